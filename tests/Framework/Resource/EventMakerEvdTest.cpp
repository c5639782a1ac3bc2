#include "Framework/Source/Resource/EventMakerEvd.h"

#include <gtest/gtest.h>

#include <functional>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/EventMakerWriter.h"

namespace EventMakerEvdTest {

using ZKTest::EventMakerDescription;
using ZKTest::MakeEventMakerSample;
using ZKTest::WriteEventMaker;

zk_uint32 Word(const zk_uint8* p) { return ZKUT::LoadLittleEndian32(p); }

class EventMakerEvdTest : public ::testing::Test {
protected:
    ZKTest::BufferHeap heap{64 * 1024, 5150};
};

TEST_F(EventMakerEvdTest, LoadLocatesTheSevenSectionsOfACopyOrOfTheCallersBytes) {
    const ZKTest::EventMakerFile file = WriteEventMaker(MakeEventMakerSample({10, 20}));
    for (bool copy : {true, false}) {
        EventMakerEvd evd(heap.get());
        ASSERT_TRUE(evd.Load(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), copy));
        EXPECT_EQ(evd.GetBlock().IsOwned(), copy);
        EXPECT_EQ(evd.GetHeader() == file.bytes.data(), !copy);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), copy ? 1u : 0u);
        EXPECT_EQ(evd.GetSize(), file.bytes.size());
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(evd.GetSection(i), evd.GetHeader() + file.sections[i - 1]) << "section " << i;
        evd.Free();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
}

TEST_F(EventMakerEvdTest, OnlyVersion204IsAccepted) {
    for (zk_uint32 version : {203u, 204u, 205u, 0u}) {
        EventMakerDescription description = MakeEventMakerSample({1});
        description.version = version;
        const ZKTest::Bytes bytes = WriteEventMaker(description).bytes;
        EventMakerRes res(heap.get());
        EXPECT_EQ(res.Load(bytes.data(), static_cast<zk_uint32>(bytes.size()), true), version == 204);
        EXPECT_EQ(res.GetData() != nullptr, version == 204) << version;
        EXPECT_EQ(res.GetEvd().FindEvent(1) != nullptr, version == 204);
        EXPECT_EQ(res.GetEvd().GetSize(), version == 204 ? bytes.size() : 0u);
    }
}

TEST_F(EventMakerEvdTest, EventsInstructionsAndArguments) {
    // Event i holds i + 1 instructions tagged 100 * (i + 1) + k; two events share the id 50.
    const ZKTest::EventMakerFile file = WriteEventMaker(MakeEventMakerSample({7, 50, 50, -1}));
    EventMakerEvd evd(heap.get());
    ASSERT_TRUE(evd.Load(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), false));

    const zk_uint8* fifty = evd.FindEvent(50);
    ASSERT_EQ(fifty, evd.GetSection(1) + 1 * EventMakerEvd::kEventSize);  // the first of the two
    EXPECT_EQ(evd.FindEvent(-1), evd.GetSection(1) + 3 * EventMakerEvd::kEventSize);
    EXPECT_EQ(evd.FindEvent(8), nullptr);

    EXPECT_EQ(Word(evd.GetInstruction(fifty, 0)), 200u);
    EXPECT_EQ(Word(evd.GetInstruction(fifty, 1)), 201u);
    EXPECT_EQ(evd.GetInstruction(fifty, 2), nullptr);  // the event's instruction count
    EXPECT_EQ(Word(evd.GetInstruction(evd.FindEvent(-1), 3)), 403u);
    EXPECT_EQ(evd.GetInstruction(nullptr, 0), nullptr);
    // Only the header's events have checked ranges: an instruction, or an address between two
    // events, read as an event would take its words for a count and an offset.
    EXPECT_EQ(evd.GetInstruction(evd.GetInstruction(fifty, 0), 0), nullptr);
    EXPECT_EQ(evd.GetInstruction(fifty + 4, 0), nullptr);

    EXPECT_EQ(evd.GetArgument(-1), nullptr);
    EXPECT_EQ(evd.GetArgument(0), evd.GetSection(6));
    EXPECT_EQ(*evd.GetArgument(15), 15);

    // The header's event count bounds the search even when section 1 holds more.
    EventMakerDescription hidden = MakeEventMakerSample({7, 50});
    hidden.eventCount = 0;
    const ZKTest::Bytes none = WriteEventMaker(hidden).bytes;
    EventMakerEvd empty(heap.get());
    ASSERT_TRUE(empty.Load(none.data(), static_cast<zk_uint32>(none.size()), true));
    EXPECT_EQ(empty.FindEvent(7), nullptr);
    EXPECT_EQ(empty.FindEvent(50), nullptr);
}

TEST_F(EventMakerEvdTest, ArgumentsOutsideTheFileAreNull) {
    // The arguments area (16 bytes) is followed by section 7's 4 bytes, the end of the file.
    const ZKTest::EventMakerFile file = WriteEventMaker(MakeEventMakerSample({1}));
    EventMakerEvd evd(heap.get());
    ASSERT_TRUE(evd.Load(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), false));
    const auto toEnd = static_cast<zk_int32>(file.bytes.size() - file.sections[5]);
    const auto toStart = -static_cast<zk_int32>(file.sections[5]);
    EXPECT_EQ(evd.GetArgument(toEnd - 1), file.bytes.data() + file.bytes.size() - 1);
    EXPECT_EQ(evd.GetArgument(toEnd), file.bytes.data() + file.bytes.size());
    EXPECT_EQ(evd.GetArgument(toEnd + 1), nullptr);
    EXPECT_EQ(evd.GetArgument(0x7FFFFFFF), nullptr);
    EXPECT_EQ(evd.GetArgument(toStart), file.bytes.data());
    EXPECT_EQ(evd.GetArgument(toStart - 1), nullptr);

    // An empty arguments area last in the file still starts at its end.
    EventMakerDescription bare = MakeEventMakerSample({1});
    bare.arguments.clear();
    bare.otherSections[3].clear();
    const ZKTest::Bytes endBytes = WriteEventMaker(bare).bytes;
    EventMakerEvd atEnd(heap.get());
    ASSERT_TRUE(atEnd.Load(endBytes.data(), static_cast<zk_uint32>(endBytes.size()), false));
    ASSERT_EQ(atEnd.GetSection(6), endBytes.data() + endBytes.size());
    EXPECT_EQ(atEnd.GetArgument(0), atEnd.GetSection(6));
    EXPECT_EQ(atEnd.GetArgument(1), nullptr);
}

TEST_F(EventMakerEvdTest, AfterFreeOrARefusedLoadEveryQueryIsNull) {
    const ZKTest::Bytes good = WriteEventMaker(MakeEventMakerSample({1, 2})).bytes;
    EventMakerDescription old = MakeEventMakerSample({1, 2});
    old.version = 203;
    const ZKTest::Bytes refused = WriteEventMaker(old).bytes;

    for (bool free : {true, false}) {
        EventMakerRes res(heap.get());
        ASSERT_TRUE(res.Load(good.data(), static_cast<zk_uint32>(good.size()), true));
        const zk_uint8* event = res.GetEvd().FindEvent(2);
        ASSERT_NE(event, nullptr);
        // A refused load replaces the block, so nothing located in the old one may be handed out.
        if (free)
            res.Free();
        else
            EXPECT_FALSE(res.Load(refused.data(), static_cast<zk_uint32>(refused.size()), false));
        const EventMakerEvd& evd = res.GetEvd();
        EXPECT_EQ(res.GetData(), nullptr);
        EXPECT_EQ(evd.GetSize(), 0u);
        EXPECT_EQ(evd.FindEvent(2), nullptr);
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(evd.GetSection(i), nullptr);
        EXPECT_EQ(evd.GetArgument(0), nullptr);
        EXPECT_EQ(EventMakerEventRef::Make(&res, 2).address, nullptr);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        // The event's bytes are gone: nothing may read them once section 2 is forgotten.
        EXPECT_EQ(evd.GetInstruction(event, 0), nullptr);
    }
}

TEST_F(EventMakerEvdTest, LoadRefusesOffsetsCountsAndRangesPastTheEnd) {
    struct Case {
        const char* what;
        std::function<void(EventMakerDescription&)> change;
        std::size_t cut;  // bytes removed from the end
        bool valid;
    };
    const Case cases[] = {
        {"as written", {}, 0, true},
        {"header only, no events", [](auto& d) { d = EventMakerDescription(); }, 0, true},
        {"header of 79 bytes", [](auto& d) { d = EventMakerDescription(); }, 1, false},
        // Offsets of 0 all lie inside the cut file: only its size shows the header is cut short.
        {"header of 79 bytes with sections at 0", [](auto& d) {
             d = EventMakerDescription();
             d.sectionOffsets.fill(0);
         }, 1, false},
        {"an empty last section at the file's end", [](auto& d) { d.otherSections[3].clear(); }, 0, true},
        {"the last section one byte past the end", [](auto& d) { d.otherSections[3].clear(); }, 1, false},
        {"a section far past the end", [](auto& d) { d.sectionOffsets[2] = 0x7FFFFFFF; }, 0, false},
        {"negative event count", [](auto& d) { d.eventCount = -1; }, 0, false},
        {"events past the end", [](auto& d) { d.eventCount = 0x7FFFFFFF; }, 0, false},
        {"instruction count past the end", [](auto& d) { d.events[1].instructionCount = 0x40000000; }, 0, false},
        // Added in 32 bits, section 2's offset and this one would wrap to a place inside the file.
        {"first instruction past the end", [](auto& d) { d.events[0].firstInstruction = 0xFFFFFFE8; }, 0, false},
        // Only instructions after the events: the last event's run ends at the file's end. The
        // later sections are placed at the events so that only the run can pass the end.
        {"instructions up to the end", [](auto& d) {
             d.arguments.clear();
             d.otherSections = {};
             for (int i = 2; i < 7; ++i) d.sectionOffsets[i] = 80;
         }, 0, true},
        {"instructions one byte past the end", [](auto& d) {
             d.arguments.clear();
             d.otherSections = {};
             for (int i = 2; i < 7; ++i) d.sectionOffsets[i] = 80;
         }, 1, false},
    };
    for (const Case& c : cases) {
        EventMakerDescription description = MakeEventMakerSample({1, 2});
        if (c.change) c.change(description);
        ZKTest::EventMakerFile file = WriteEventMaker(description);
        file.bytes.resize(file.bytes.size() - c.cut);
        for (bool copy : {true, false}) {
            EventMakerEvd evd(heap.get());
            EXPECT_EQ(evd.Load(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), copy), c.valid) << c.what;
            EXPECT_EQ(evd.GetHeader() != nullptr, c.valid) << c.what;
            EXPECT_EQ(evd.GetSize(), c.valid ? file.bytes.size() : 0u) << c.what;
        }
    }
}

TEST_F(EventMakerEvdTest, ReferencesNameAnEventAndItsInstructions) {
    const ZKTest::Bytes bytes = WriteEventMaker(MakeEventMakerSample({4, 9})).bytes;
    EventMakerRes res(heap.get());
    ASSERT_TRUE(res.Load(bytes.data(), static_cast<zk_uint32>(bytes.size()), true));

    const EventMakerEventRef event = EventMakerEventRef::Make(&res, 9);
    EXPECT_FALSE(event.IsEmpty());
    EXPECT_EQ(event.res, &res);
    EXPECT_EQ(event.evd, &res.GetEvd());
    EXPECT_EQ(event.address, res.GetEvd().FindEvent(9));
    const EventMakerEventRef second = event.GetInstructionRef(1);
    EXPECT_EQ(second.res, &res);
    EXPECT_EQ(second.evd, &res.GetEvd());
    EXPECT_EQ(Word(second.address), 201u);
    EXPECT_EQ(event.GetInstructionRef(2).address, nullptr);

    // An id the file lacks still names the resource, with no event and so no instruction.
    const EventMakerEventRef missing = EventMakerEventRef::Make(&res, 5);
    EXPECT_FALSE(missing.IsEmpty());
    EXPECT_EQ(missing.address, nullptr);
    EXPECT_EQ(missing.GetInstructionRef(0).address, nullptr);

    const EventMakerEventRef empty = EventMakerEventRef::Make(nullptr, 9);
    EXPECT_TRUE(empty.IsEmpty());
    const EventMakerEventRef fromEmpty = empty.GetInstructionRef(0);
    EXPECT_TRUE(fromEmpty.IsEmpty());
    EXPECT_EQ(fromEmpty.evd, nullptr);
    EXPECT_EQ(fromEmpty.address, nullptr);
}

}  // namespace EventMakerEvdTest
