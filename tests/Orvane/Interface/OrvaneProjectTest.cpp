/*
 * Checks how Orvane projects are read and written as archives, and how their events are turned
 * into records for the script machine. Most archive tests build an XML text from small string
 * helpers, load it through the fixture and compare the status and the resulting object graph; a
 * few save a built project first and read the bytes back. The record tests measure an event, write
 * it into a block of that size and resolve the offsets against the block, once going on to run the
 * result on a machine. The remaining tests watch heap block counts, so the order in which objects,
 * archives and heaps are destroyed is part of what they check.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneProjectBuilder.h"
#include "Fixtures/XmlArchiveIO.h"
#include "Orvane/Interface/OrvaneMachineTestSupport.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"

using namespace Orvane23Loader;

namespace OrvaneProjectTestSupport {

// Objects, archives and byte blocks in these tests draw on the one heap held here. GoogleTest
// makes a new fixture for each test, so no allocation carries over from one test to the next.
class OrvaneProjectTest : public ::testing::Test {
protected:
    // The archives find classes by name when they read a pointer element, so registration has to
    // come before the first load.
    void SetUp() override { ZKTest::RegisterOrvaneProjectClasses(); }

    // Kind 1 selects XML; any other kind goes to the binary writer, which receives the number as
    // its own variant. Load uses the same rule, so one kind value serves both halves of a round
    // trip.
    ZKTest::SavedArchive Save(OrvaneProject& project, zk_int32 kind) {
        return kind == 1 ? ZKTest::SaveXml(project, heap.get()) : ZKTest::SaveBinary(project, heap.get(), kind);
    }
    // A template because tests read not just whole projects but also a single state, transition or
    // event as the root object.
    template <class T>
    zk_int32 Load(const std::vector<std::uint8_t>& bytes, T& object, zk_int32 kind) {
        return kind == 1 ? ZKTest::LoadXml(bytes, object, heap.get()) : ZKTest::LoadBinary(bytes, object, heap.get(), kind);
    }
    std::string Xml(OrvaneProject& project) { return ToNarrow(ZKTest::XmlBytesAsText(Save(project, 1).bytes)); }
    // Cuts each 16-bit unit down to one char. That is lossless for the ASCII markup searched for
    // here, but would garble other text.
    static std::string ToNarrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    // 16 << 20 is 16 MiB. Tests that need an exact block count or a shortage of memory make a
    // separate heap instead.
    ZKTest::BufferHeap heap{16 << 20};
};


std::vector<std::uint8_t> Document(const std::string& content) { return ZKTest::OrvaneXmlDocument(content); }
std::string Empty(const char* type) { return ZKTest::OrvaneEmptyPointerXml(type); }
std::string NoEvents() { return "<ZKVector size=\"0\"/>"; }

// The flag in the table says whether the class can be built from one allocator argument.
// Construction without arguments has to work for the whole table, whatever the flag.
TEST_F(OrvaneProjectTest, SeventeenClassesRegisterUnderTheirNamesWithTheirConstructors) {
    const struct {
        const char* name;
        bool allocator;
    } classes[] = {
        {"OrvaneProject", true},
        {"OrvaneMap", true},
        {"OrvaneMapState", true},
        {"OrvaneTransition", true},
        {"Orvane::detail::OrvaneCondition", true},
        {"OrvaneEvaluator", true},
        {"OrvaneEventImpl", false},
        {"OrvaneExternalEvent", true},
        {"OrvaneExternalEventT<OV_EVENT_PARAM_NUM_6>", true},
        {"OrvaneExternalEventT<OV_EVENT_PARAM_NUM_14>", true},
        {"OrvaneExternalEventT<OV_EVENT_PARAM_NUM_22>", true},
        {"OrvaneExternalEventT<OV_EVENT_PARAM_NUM_30>", true},
        {"OrvaneInternalEvent", false},
        {"OrvaneSpawnChildEvent", false},
        {"OrvaneKillChildEvent", false},
        {"OrvaneRegisterSetEvent", true},
        {"OrvaneTransitionHostEvent", false},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(c.name);
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->FindMethod("_Serialize"), nullptr);
        // The allocator constructor is tried first; the one without arguments refuses any argument.
        ZKRF::ZKRuntimeConstructionContext withAllocator(heap.get());
        // Sets argument 0 to null, so the context carries one argument. A class with just the
        // argumentless constructor must then yield no object, which the comparison with the flag
        // checks in both directions.
        withAllocator.SetNullArgument(0);
        ZKRF::ZKInstancePair made = cls->CreateInstance(&withAllocator);
        EXPECT_EQ(made.object != nullptr, c.allocator);
        if (made.object != nullptr) cls->DestroyInstance(made, heap.get());
        ZKRF::ZKRuntimeConstructionContext plain(heap.get());
        // The variable is reused, so the first instance has to be destroyed before this line or
        // its pointer is lost.
        made = cls->CreateInstance(&plain);
        ASSERT_NE(made.object, nullptr);
        cls->DestroyInstance(made, heap.get());
    }
    // Lookup goes by the exact registered name: the condition class is known as
    // "Orvane::detail::OrvaneCondition", and its unqualified name must find nothing.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("OrvaneEvent"), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("OrvaneCondition"), nullptr);
}

TEST_F(OrvaneProjectTest, SerializeInvokerNeedsExactlyTwoArguments) {
    ZKRF::ZKRuntimeClass* cls = OrvaneSpawnChildEvent::GetRuntimeClass();
    OrvaneSpawnChildEvent event;
    const ZKRF::ZKInstancePair target = {cls, &event};
    ZKRF::ZKMethodInvokeContext context(target, cls->FindMethod("_Serialize"));
    // Fills one argument of the two that the method takes, so Invoke has to report false instead
    // of running with a gap.
    context.SetArgument(0, static_cast<zk_int32>(1));
    EXPECT_FALSE(cls->FindMethod("_Serialize")->Invoke(&context));
}

// Equality is checked twice: through a textual description of the object graph, and by saving the
// loaded project again and comparing bytes. The second catches differences that the description
// leaves out.
TEST_F(OrvaneProjectTest, ProjectRoundTripsThroughXmlAndBinaryAndWritesCurrentVersions) {
    OrvaneProject* project = ZKTest::BuildOrvaneProject(heap.get());
    const std::string expected = ZKTest::DescribeOrvaneProject(*project);
    for (zk_int32 kind : {0, 1}) {
        SCOPED_TRACE(kind);
        const ZKTest::SavedArchive saved = Save(*project, kind);
        ASSERT_EQ(saved.code, 0);
        // A fresh project for each kind, so nothing from the binary pass can make the XML pass
        // look right.
        OrvaneProject loaded(heap.get());
        ASSERT_EQ(Load(saved.bytes, loaded, kind), 0);
        EXPECT_EQ(ZKTest::DescribeOrvaneProject(loaded), expected);
        // Shared transitions come back as one object in the state's and the map's lists.
        EXPECT_EQ(loaded.maps[0]->states[0]->transitions[0], loaded.maps[0]->transitions[0]);
        EXPECT_EQ(Save(loaded, kind).bytes, saved.bytes);
    }
    const std::string xml = Xml(*project);
    // Class names containing angle brackets appear in element names with .lt; and .gt; in their
    // place, so the search strings must use that spelling.
    for (const char* version : {"<OrvaneProject version=\"3\">", "<OrvaneMap version=\"2\">", "<OrvaneMapState version=\"3\">",
                                "<OrvaneTransition version=\"3\">", "<OrvaneExternalEvent version=\"2\">",
                                "<OrvaneExternalEventT.lt;OV_EVENT_PARAM_NUM_30.gt; version=\"2\">",
                                "<OrvaneRegisterSetEvent version=\"1\">", "<OrvaneEvaluator version=\"1\">"})
        EXPECT_NE(xml.find(version), std::string::npos) << version;
    // The built project is a raw pointer and is still needed by the XML check above, so it is
    // released last.
    ZKTest::DestroyOrvaneProject(project);
}

TEST_F(OrvaneProjectTest, VersionOneMapRebuildsItsTransitionListFromItsStates) {
    // Two states; a version-1 transition (condition object, then target, then events) that both
    // states list, and a version-2 one.
    const std::string text = ZKTest::OrvaneVersionOneMapXml();
    OrvaneProject loaded(heap.get());
    ASSERT_EQ(Load(Document(text), loaded, 1), 0);
    ASSERT_EQ(loaded.maps.size(), 1u);
    const OrvaneMap& map = *loaded.maps[0];
    ASSERT_EQ(map.states.size(), 2u);
    // The map still has no initial state after this read; the null is expected and is not a
    // failure of the load.
    EXPECT_EQ(map.initialState, nullptr);
    // Concatenation of the states' lists, the shared transition once.
    ASSERT_EQ(map.transitions.size(), 2u);
    // With A the shared transition and B the other, the states list [A] and [B, A]. Joined in
    // state order that is A, B, A; dropping the repeat leaves [A, B], which these three pointer
    // comparisons pin down.
    EXPECT_EQ(map.transitions[0], map.states[0]->transitions[0]);
    EXPECT_EQ(map.transitions[1], map.states[1]->transitions[0]);
    EXPECT_EQ(map.states[1]->transitions[1], map.transitions[0]);
    // The version-1 transition's target came inline; its condition's code was copied out.
    EXPECT_EQ(map.transitions[0]->targetState, map.states[0]);
    ASSERT_EQ(map.transitions[0]->condition.length, 2u);
    EXPECT_EQ(map.transitions[0]->condition.data[0], 7);
    // The version-2 transition's target waited for the delayed pass, which named none.
    EXPECT_EQ(map.transitions[1]->targetState, nullptr);
    EXPECT_EQ(map.transitions[1]->condition.length, 0u);
}

// Version 2 stores a 64-bit number where version 3 has a 16-byte array and a name. The number -2
// is FE followed by seven FF bytes in little-endian order, and the other eight identifier bytes
// must become zero.
TEST_F(OrvaneProjectTest, VersionTwoProjectKeepsItsValueInTheFirstEightIdentifierBytes) {
    const std::string text = "<OrvaneProject version=\"2\"><ZKVector size=\"0\"/><zk_int64 value=\"-2\"/></OrvaneProject>";
    OrvaneProject loaded(heap.get());
    // The name and identifier are filled beforehand so that a reader which merely skips them is
    // caught: the old name or the 0x55 bytes would remain.
    loaded.name = u"stale";
    std::memset(loaded.identifier, 0x55, sizeof loaded.identifier);
    ASSERT_EQ(Load(Document(text), loaded, 1), 0);
    // Eight values are given for sixteen elements; the language sets the rest to zero, which gives
    // the expected upper half.
    const zk_uint8 expected[16] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(loaded.identifier, expected, 16), 0);
    EXPECT_TRUE(loaded.name.empty());
}

TEST_F(OrvaneProjectTest, VersionTwoTransitionGetsItsTargetOnlyInTheDelayedPass) {
    // A transition read on its own: its target is listed after the root object.
    const std::string text =
        "<OrvaneTransition version=\"2\">" + Empty("Orvane::detail::OrvaneCondition") + NoEvents() +
        "</OrvaneTransition>"
        "<pointer type=\"OrvaneMapState\" id=\"1\"><OrvaneMapState version=\"3\"><zk_uint32 value=\"4\"/>" +
        NoEvents() + NoEvents() + NoEvents() + NoEvents() + "</OrvaneMapState></pointer>";
    OrvaneTransition loaded(heap.get());
    ASSERT_EQ(Load(Document(text), loaded, 1), 0);
    ASSERT_NE(loaded.targetState, nullptr);
    EXPECT_EQ(loaded.targetState->stateId, 4u);
    // The read allocated this state and no map owns it, so the test has to free it. The transition
    // is destroyed afterwards and must not free its target as well.
    ZKSZ::DestroyOwned(loaded.targetState);
}

// The stored parameter count is one more than the number of arguments: the second 3 in the text
// announces two evaluators. The first 3 is the event id.
TEST_F(OrvaneProjectTest, VersionOneExternalEventCopiesItsArgumentsOutOfEvaluators) {
    const std::string text =
        "<OrvaneExternalEventT.lt;OV_EVENT_PARAM_NUM_14.gt; version=\"1\"><zk_uint32 value=\"3\"/><zk_uint32 value=\"3\"/>"
        "<OrvaneEvaluator version=\"1\"><ZKVector size=\"1\"><zk_uint8 value=\"5\"/></ZKVector></OrvaneEvaluator>"
        "<OrvaneEvaluator version=\"1\"><ZKVector size=\"0\"/></OrvaneEvaluator>"
        "</OrvaneExternalEventT.lt;OV_EVENT_PARAM_NUM_14.gt;>";
    OrvaneExternalEventT<14> loaded;
    const zk_uint8 stale[2] = {9, 9};
    // Gives the second slot an old block, so that the empty evaluator read into it has something
    // to replace.
    ASSERT_TRUE(AssignByteBlock(loaded.arguments[1], stale, 2, heap.get()));
    ASSERT_EQ(Load(Document(text), loaded, 1), 0);
    EXPECT_EQ(loaded.eventId, 3u);
    ASSERT_EQ(loaded.arguments[0].length, 1u);
    EXPECT_EQ(loaded.arguments[0].data[0], 5);
    // The earlier block was freed; an empty expression leaves an empty argument.
    EXPECT_EQ(loaded.arguments[1].length, 0u);
    EXPECT_EQ(loaded.arguments[1].data, nullptr);
}

// The first number of each pair is the stored count and the second the expected status. Both texts
// are well formed, so the count alone decides the outcome.
TEST_F(OrvaneProjectTest, StoredParameterCountBeyondTheSlotsAbandonsTheRead) {
    // Six slots hold a parameter count of up to 7; 8 would write past them.
    for (const auto& [count, code] : {std::pair{7, 0}, std::pair{8, 7}}) {
        std::string text = "<OrvaneExternalEvent version=\"2\"><zk_uint32 value=\"1\"/><zk_uint32 value=\"" +
                           std::to_string(count) + "\"/>";
        // Writes count - 1 one-byte buffers, in keeping with the count's extra one: 7 gives six
        // buffers, which just fill the slots, and 8 gives seven.
        for (int i = 0; i < count - 1; ++i) text += "<buffer size=\"1\"><buffer value=\"0a\"/></buffer>";
        text += "</OrvaneExternalEvent>";
        OrvaneExternalEvent loaded;
        EXPECT_EQ(Load(Document(text), loaded, 1), code) << count;
    }
}

// The identifier has exactly 16 bytes, so a stored size of 15 ends the read with status 7 and is
// not padded out.
TEST_F(OrvaneProjectTest, ProjectArrayOfOtherThanSixteenItemsAbandonsTheRead) {
    const std::string text = "<OrvaneProject version=\"3\"><ZKVector size=\"0\"/><array size=\"15\"/>"
                             "<ZKString value=\"x\"/></OrvaneProject>";
    OrvaneProject loaded(heap.get());
    EXPECT_EQ(Load(Document(text), loaded, 1), 7);
}

// A state (version 3) whose entry events hold the given pointer elements.
std::string StateWithEntryEvents(const std::string& events, int count, const std::string& after = "") {
    // A version-3 state is its id followed by four lists: transitions, entry events and two more,
    // left empty here. The count must match the number of elements in the events text. The last
    // parameter goes behind the state, where pointers read in the delayed pass belong.
    return "<OrvaneMapState version=\"3\"><zk_uint32 value=\"1\"/>" + NoEvents() + "<ZKVector size=\"" +
           std::to_string(count) + "\">" + events + "</ZKVector>" + NoEvents() + NoEvents() + "</OrvaneMapState>" + after;
}

TEST_F(OrvaneProjectTest, EventPointerElements) {
    const std::string plainBody = "<OrvaneSpawnChildEvent version=\"1\"><zk_uint32 value=\"3\"/></OrvaneSpawnChildEvent>";
    // In the case of the id pointing back, the first list defines id 1 as a transition and the
    // second refers to it as an event, so the mismatch shows only on the reference. The closing id
    // 0 pointer serves the transition's delayed target.
    const struct {
        const char* what;
        std::string text;
        zk_int32 code;
        const char* firstClass;  // of entry event 0 when the read succeeds
    } cases[] = {
        // An unknown class read directly gives the plain event, whose body is empty.
        {"unknown class", StateWithEntryEvents("<pointer type=\"NoSuchEvent\" id=\"1\"><NoSuchEvent version=\"1\"/></pointer>", 1),
         0, "OrvaneEventImpl"},
        // A class that has only the constructor without arguments is made on the second attempt.
        {"plain constructor", StateWithEntryEvents("<pointer type=\"OrvaneSpawnChildEvent\" id=\"1\">" + plainBody + "</pointer>", 1),
         0, "OrvaneSpawnChildEvent"},
        // A registered class outside the event tree is refused.
        {"other tree", StateWithEntryEvents("<pointer type=\"OrvaneMap\" id=\"1\"><OrvaneMap version=\"2\"/></pointer>", 1), 7,
         nullptr},
        // An id that points back at an object of another class is refused.
        {"id pointing back", "<OrvaneMapState version=\"3\"><zk_uint32 value=\"1\"/><ZKVector size=\"1\"><pointer type=\"OrvaneTransition\" id=\"1\">"
                             "<OrvaneTransition version=\"3\"><buffer size=\"0\"><buffer value=\"\"/></buffer>" + NoEvents() +
                             "</OrvaneTransition></pointer></ZKVector><ZKVector size=\"1\"><pointer type=\"OrvaneTransition\" ref_id=\"1\"/></ZKVector>" +
                             NoEvents() + NoEvents() + "</OrvaneMapState><pointer type=\"OrvaneMapState\" id=\"0\"/>",
         7, nullptr},
        // One event under two owners would be freed twice.
        {"two owners", StateWithEntryEvents("<pointer type=\"OrvaneSpawnChildEvent\" id=\"1\">" + plainBody +
                                                "</pointer><pointer type=\"OrvaneSpawnChildEvent\" ref_id=\"1\"/>", 2),
         7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case keeps the events and ids of one read out of the next.
        OrvaneMapState loaded(heap.get());
        ASSERT_EQ(Load(Document(c.text), loaded, 1), c.code);
        // Refused cases end here, because the contents of a state after a failed read are not part
        // of this test.
        if (c.firstClass == nullptr) continue;
        ASSERT_EQ(loaded.entryEvents.size(), 1u);
        EXPECT_STREQ(loaded.entryEvents[0]->GetObjectRuntimeClass()->GetName(), c.firstClass);
    }
}

TEST_F(OrvaneProjectTest, DelayedPointerHasNoFallbackAndIdZeroLeavesTheMember) {
    const std::string host = "<OrvaneTransitionHostEvent version=\"1\"/>";
    OrvaneTransitionHostEvent unknown;
    EXPECT_EQ(Load(Document(host + "<pointer type=\"NoSuchTransition\" id=\"1\"><NoSuchTransition version=\"3\"/></pointer>"),
                   unknown, 1),
              7);
    EXPECT_EQ(unknown.transition, nullptr);

    // This transition lives on the stack and is declared before the event, so the event is
    // destroyed first. The event must therefore not free the transition it points to.
    OrvaneTransition kept(heap.get());
    OrvaneTransitionHostEvent empty;
    empty.transition = &kept;
    ASSERT_EQ(Load(Document(host + "<pointer type=\"OrvaneTransition\" id=\"0\"/>"), empty, 1), 0);
    EXPECT_EQ(empty.transition, &kept);
}

TEST_F(OrvaneProjectTest, ReadingAnOwnedVectorFirstFreesWhatItHeld) {
    // The two events come from a heap of their own while the read uses the fixture's. The block
    // count then moves by the two frees alone, whatever the archive allocates.
    ZKTest::BufferHeap own{1 << 20, 5001};
    OrvaneTransition loaded(heap.get());
    loaded.events.push_back(new (own.get()) OrvaneKillChildEvent());
    loaded.events.push_back(new (own.get()) OrvaneEventImpl());
    // Taken after both events are in place, so it includes them and the final count must be
    // exactly two lower.
    const zk_uint32 before = own->GetAllocatedBlockCount();
    const std::string text = "<OrvaneTransition version=\"3\"><buffer size=\"0\"><buffer value=\"\"/></buffer>" + NoEvents() +
                             "</OrvaneTransition><pointer type=\"OrvaneMapState\" id=\"0\"/>";
    ASSERT_EQ(Load(Document(text), loaded, 1), 0);
    EXPECT_TRUE(loaded.events.empty());
    EXPECT_EQ(own->GetAllocatedBlockCount(), before - 2);
}

// A version-1 transition whose target state is read inline, that state's transition likewise, and
// so on for the given number of states.
std::string InlineChain(int states) {
    std::string open, close;
    for (int k = 0; k < states; ++k) {
        // State k takes id 2k + 1 and its transition 2k + 2: the first pair is 1 and 2, the second
        // 3 and 4. Ids must stay unique, or a later element would clash with an earlier object.
        open += "<pointer type=\"OrvaneMapState\" id=\"" + std::to_string(2 * k + 1) +
                "\"><OrvaneMapState version=\"2\"><zk_uint32 value=\"1\"/><ZKVector size=\"1\"><pointer type=\"OrvaneTransition\" id=\"" +
                std::to_string(2 * k + 2) + "\"><OrvaneTransition version=\"1\">" + Empty("Orvane::detail::OrvaneCondition");
        // The new closing text goes in front of the old, so the innermost elements close first. A
        // version-2 state ends after two further lists, which makes three in total against four in
        // version 3.
        close = NoEvents() + "</OrvaneTransition></pointer></ZKVector>" + NoEvents() + NoEvents() + "</OrvaneMapState></pointer>" + close;
    }
    // The root transition takes the first state as its target, and the innermost transition gets
    // an empty pointer, which ends the chain.
    return "<OrvaneTransition version=\"1\">" + Empty("Orvane::detail::OrvaneCondition") + open + Empty("OrvaneMapState") + close +
           NoEvents() + "</OrvaneTransition>";
}

TEST_F(OrvaneProjectTest, ObjectsNestedWithoutEndAbandonTheRead) {
    // Each state brings two levels: 200 states stay inside the limit, 600 pass it.
    for (const auto& [states, code] : {std::pair{200, 0}, std::pair{600, 7}}) {
        OrvaneTransition loaded(heap.get());
        EXPECT_EQ(Load(Document(InlineChain(states)), loaded, 1), code) << states;
        if (code == 0) {
            EXPECT_NE(loaded.targetState, nullptr);
        }
    }
}

// Measures and writes one event's record into a block of exactly the measured size.
struct WrittenRecord {
    bool ok;
    Orvane::OrvaneEventRecord record;
    std::vector<zk_uint8> block;
    // Bytes the event needed beyond the start offset, including any alignment padding.
    zk_uint32 measured;
};
// Runs the two passes in the order that writing depends on: measure first, then write into a block
// of that size. The record holds offsets from the start of the block, so callers resolve them
// against the returned block and they survive its being moved.
WrittenRecord Write(const OrvaneEventImpl& event, zk_uint32 start = 0) {
    WrittenRecord out{};
    // Measuring begins at the start offset, not at zero, because the padding depends on where the
    // record begins.
    zk_uint32 size = start;
    event.MeasureRecord(size);
    out.measured = size - start;
    // The 0xEE fill keeps unwritten bytes from passing as zeros.
    out.block.assign(size, 0xEE);
    OrvaneRecordCursor cursor;
    cursor.block = out.block.data();
    cursor.offset = start;
    // The capacity is the end offset within the block, not the room left after the start.
    cursor.capacity = size;
    out.ok = event.WriteRecord(cursor, out.record);
    // A non-fatal check is required here: GoogleTest's ASSERT macros return without a value, which
    // does not compile in a function that returns a record.
    EXPECT_EQ(cursor.offset, size) << "measured size and written extent";
    return out;
}

TEST_F(OrvaneProjectTest, EventsWriteTheirRecords) {
    OrvaneExternalEvent none;
    none.eventId = 12;
    WrittenRecord r = Write(none);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.measured, 0u);
    EXPECT_EQ(r.record.kind, 1);
    EXPECT_EQ(r.record.idOrOperand, 12);
    EXPECT_EQ(r.record.argumentCount, 0u);
    EXPECT_TRUE(r.record.arguments.IsNull());

    OrvaneExternalEventT<22> two;
    two.eventId = 5;
    // The count is again one above the two arguments filled below, and the record's argument count
    // must come out as 2.
    two.parameterCount = 3;
    const zk_uint8 code[3] = {1, 2, 0xA1};
    ASSERT_TRUE(AssignByteBlock(two.arguments[0], code, 3, heap.get()));
    ASSERT_TRUE(AssignByteBlock(two.arguments[1], code, 1, heap.get()));
    // Starting at offset 1 forces padding. The array then begins at 4 and takes 16 bytes up to 20,
    // and the four code bytes end the block at 24, which is 1 + 23.
    r = Write(two, 1);
    ASSERT_TRUE(r.ok);
    // The array is aligned to 4 from offset 1: 3 bytes of padding, 2 records of 8, then 3 + 1 bytes.
    EXPECT_EQ(r.measured, 3u + 16u + 4u);
    EXPECT_EQ(r.record.argumentCount, 2u);
    ASSERT_EQ(r.record.arguments.offset, 4u);
    const Orvane::OrvaneEvaluatorRecord* args = r.record.GetArguments(r.block.data());
    EXPECT_EQ(args[0].codeLength, 3u);
    EXPECT_EQ(std::memcmp(args[0].GetCode(r.block.data()), code, 3), 0);
    EXPECT_EQ(args[1].codeLength, 1u);
    EXPECT_EQ(args[1].GetCode(r.block.data())[0], 1);

    // Both expressions are empty, yet their two 8-byte records are still written, hence 16 bytes
    // with zero lengths and null code offsets.
    OrvaneRegisterSetEvent emptySet;
    r = Write(emptySet);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.record.kind, 4);
    EXPECT_EQ(r.record.argumentCount, 2u);
    EXPECT_EQ(r.measured, 16u);
    // Fetched again because assigning to r replaced the block that the old pointer referred to.
    args = r.record.GetArguments(r.block.data());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(args[i].codeLength, 0u);
        EXPECT_TRUE(args[i].code.IsNull());
    }

    OrvaneSpawnChildEvent spawn;
    spawn.operand = 8;
    OrvaneKillChildEvent kill;
    kill.operand = 9;
    // The first element spells out the tuple type and the second takes it over, so both events are
    // handled through base pointers.
    for (const auto& [event, kind, operand] : {std::tuple<const OrvaneEventImpl*, int, int>{&spawn, 2, 8}, {&kill, 3, 9}}) {
        r = Write(*event);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.measured, 0u);
        EXPECT_EQ(r.record.kind, kind);
        EXPECT_EQ(r.record.idOrOperand, operand);
        EXPECT_EQ(r.record.argumentCount, 0u);
    }
}

// The written records, laid into a script image by the test script builder, are what the machine
// executes: their argument blocks decode and evaluate as the events' expressions.
TEST_F(OrvaneProjectTest, WrittenRecordsRunOnTheMachine) {
    OrvaneExternalEventT<6> withArguments;
    withArguments.eventId = 20;
    withArguments.parameterCount = 3;
    const OrvaneRun::Code one = OrvaneRun::Const(1);
    const OrvaneRun::Code text = OrvaneRun::Cat({OrvaneRun::Text(u"s"), OrvaneRun::Op({161})});
    ASSERT_TRUE(AssignByteBlock(withArguments.arguments[0], one.data(), static_cast<zk_uint32>(one.size()), heap.get()));
    ASSERT_TRUE(AssignByteBlock(withArguments.arguments[1], text.data(), static_cast<zk_uint32>(text.size()), heap.get()));
    OrvaneExternalEvent bare;
    bare.eventId = 21;

    OrvaneRun::StateSpec state;
    state.id = 10;
    // The casts give both list elements the same pointer type, which the braced list needs to
    // deduce its own.
    for (const OrvaneEventImpl* event : {static_cast<const OrvaneEventImpl*>(&withArguments), static_cast<const OrvaneEventImpl*>(&bare)}) {
        const WrittenRecord written = Write(*event);
        ASSERT_TRUE(written.ok);
        OrvaneRun::EventSpec spec{written.record.kind, written.record.idOrOperand, {}};
        const Orvane::OrvaneEvaluatorRecord* args = written.record.GetArguments(written.block.data());
        // The bare event has a null argument offset and a count of 0, so this loop must be bounded
        // by the count before it touches an element.
        for (zk_uint32 i = 0; i < written.record.argumentCount; ++i) {
            const zk_uint8* code = args[i].GetCode(written.block.data());
            // Copies the code bytes out, since the written block is gone at the end of this pass
            // of the loop.
            spec.arguments.emplace_back(code, code + args[i].codeLength);
        }
        state.whileEvents.push_back(spec);
    }
    OrvaneRun::ScriptSpec script;
    script.maps.push_back({1, {state}, 0});
    OrvaneRun::BuiltScript built(script, heap.get());
    OrvaneRun::RecordingListener listener;
    Orvane::OrvaneMachine* machine = built.Create(1, true);
    machine->AddListener(&listener);
    machine->Update(1);
    // Events must arrive in the order they were added to the state, with the arguments already
    // evaluated.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"20(1,\"s\")", "21()"}));
    // Destroyed while the built script and the listener still exist; both are locals that go only
    // when the test returns.
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
}

// In the second case offset 5 rounds up to 8, and two elements of 8 end at 24. In the last, 1
// rounds up to 4 and the size 3 to 4, so two elements end at 12.
TEST_F(OrvaneProjectTest, StorageReservation) {
    const struct {
        zk_uint32 offset, count, size, alignment, reserved, after;
    } cases[] = {
        {5, 0, 8, 4, 0xFFFFFFFFu, 5},  // nothing for a count of 0
        {5, 2, 8, 0, 8, 24},           // alignment 0 means 4
        {5, 3, 1, 1, 5, 8},
        {1, 2, 3, 4, 4, 12},           // each element rounded up to the alignment
    };
    for (const auto& c : cases) {
        OrvaneRecordCursor cursor;
        cursor.offset = c.offset;
        cursor.capacity = 64;
        // Starts at 0, so the all-ones value expected for an empty reservation must come from the
        // call itself.
        zk_uint32 reserved = 0;
        ASSERT_TRUE(ReserveRecordStorage(cursor, c.count, c.size, c.alignment, reserved));
        EXPECT_EQ(reserved, c.reserved);
        EXPECT_EQ(cursor.offset, c.after);
    }
    OrvaneRecordCursor small;
    small.capacity = 8;
    zk_uint32 reserved = 0;
    // Two elements of 8 need 16 bytes against a capacity of 8. A refused reservation leaves the
    // cursor where it was.
    EXPECT_FALSE(ReserveRecordStorage(small, 2, 8, 4, reserved));
    EXPECT_EQ(small.offset, 0u);
    // 0x20000000 times 8 is 2 to the power 32, which wraps to 0 in 32 bits. A capacity check on
    // the wrapped product would let this request through.
    EXPECT_FALSE(ReserveRecordStorage(small, 0x20000000u, 8, 4, reserved));
}

TEST_F(OrvaneProjectTest, HeapTooSmallForAReadEndsItWithAStatus) {
    // Binary kind 0 keeps ids in a table sized from the header; XML keeps them in a growing store.
    for (const zk_int32 kind : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        OrvaneProject* project = ZKTest::BuildOrvaneProject(heap.get(), 2, 6);
        const ZKTest::SavedArchive saved = Save(*project, kind);
        // Only the saved bytes are needed from here on.
        ZKTest::DestroyOrvaneProject(project);
        ASSERT_EQ(saved.code, 0);
        // Every heap size up to one that holds the whole read: whichever allocation runs short
        // first (an object, a container, the archive's record of ids or owned objects) ends the
        // read with a code.
        bool loadedWhole = false;
        // The heap grows by 96 bytes a step so that the point of failure moves through the read,
        // and the loop stops at the first size that succeeds.
        for (zk_size_t size = 4096; !loadedWhole && size < (1u << 20); size += 96) {
            SCOPED_TRACE(testing::Message() << "heap " << size);
            ZKTest::BufferHeap small{size};
            // Neither success nor a status from the read, so a load that never assigned it cannot
            // count as a success.
            zk_int32 code = -1;
            {
                // The inner scope destroys the project before the small heap, from which the
                // objects it read were taken.
                OrvaneProject loaded(heap.get());
                ASSERT_NO_THROW(code = kind == 1 ? ZKTest::LoadXml(saved.bytes, loaded, small.get())
                                                 : ZKTest::LoadBinary(saved.bytes, loaded, small.get(), 0));
            }
            loadedWhole = code == 0;
        }
        // Without this the test would also pass if every size failed, and the loop would not have
        // covered the whole read.
        EXPECT_TRUE(loadedWhole);
    }
}

}  // namespace OrvaneProjectTestSupport

namespace OrvaneProjectTestSupport {

// Inputs the fuzzer found leaking: a failed read of a transition whose events were already read,
// and a transition that no owning member takes. After the project goes, its heap holds nothing.
TEST_F(OrvaneProjectTest, FailedOrUnclaimedReadsGiveEveryObjectBack) {
    const char* sourceDir = std::getenv("ZK_SOURCE_DIR");
    // An unset or empty variable skips the test, since the input files are found relative to that
    // directory.
    if (sourceDir == nullptr || *sourceDir == 0) GTEST_SKIP() << "ZK_SOURCE_DIR is not set";
    const std::filesystem::path corpus = std::filesystem::path(sourceDir) / "tests/Fuzz/corpus/OrvaneProjectFuzz";
    for (const char* name : {"leaked-transition-events-a.bin", "leaked-transition-events-b.bin"}) {
        std::ifstream file(corpus / name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Both kinds go to the binary reader here; 1 does not mean XML as it does in the fixture's
        // Load.
        for (const zk_int32 kind : {0, 1}) {
            SCOPED_TRACE(testing::Message() << name << " kind " << kind);
            ZKTest::BufferHeap own{1 << 20};
            zk_int32 code = -1;
            {
                // The project and the archive share one heap, and the project's scope ends before
                // the count. Any block left at that point is an object that neither of them gave
                // back.
                OrvaneProject project(own.get());
                code = ZKTest::LoadBinary(bytes, project, own.get(), kind);
            }
            EXPECT_NE(code, 0);
            EXPECT_EQ(own->GetAllocatedBlockCount(), 0u);
        }
    }
}

}  // namespace OrvaneProjectTestSupport

namespace OrvaneProjectTestSupport {

// Outside a project read nothing sweeps up: the owned vector itself gives back the state it was
// reading when the read failed, with the event the state already took.
TEST_F(OrvaneProjectTest, FailedReadGivesBackTheHalfReadObjectOfAnOwnedVector) {
    const std::string spawn = "<pointer type=\"OrvaneSpawnChildEvent\" id=\"2\"><OrvaneSpawnChildEvent version=\"1\">"
                              "<zk_uint32 value=\"3\"/></OrvaneSpawnChildEvent></pointer>";
    // A registered class that is not an event. Placed second in the list, it makes the read fail
    // only after the state has taken the first event.
    const std::string otherTree = "<pointer type=\"OrvaneMap\" id=\"3\"><OrvaneMap version=\"2\"/></pointer>";
    const std::string text = "<OrvaneMap version=\"2\"><zk_uint32 value=\"1\"/>" + Empty("OrvaneMapState") +
                             "<ZKVector size=\"1\"><pointer type=\"OrvaneMapState\" id=\"1\">" +
                             StateWithEntryEvents(spawn + otherTree, 2) + "</pointer></ZKVector>" + NoEvents() + "</OrvaneMap>";
    ZKTest::BufferHeap own{1 << 20};
    {
        // The map must be gone before the blocks are counted, as it may hold memory of its own
        // from this heap.
        OrvaneMap map(own.get());
        EXPECT_EQ(ZKTest::LoadXml(Document(text), map, own.get()), 7);
        // The vector holds only objects read whole: the freed state never reached it.
        EXPECT_TRUE(map.states.empty());
    }
    EXPECT_EQ(own->GetAllocatedBlockCount(), 0u);
}

}  // namespace OrvaneProjectTestSupport
