/*
 * Serialises an event-maker description in one forward pass: sections are appended in file order,
 * their offsets are noted as they begin, and the header is filled in last from those notes. Fault
 * overrides replace only the stored field, so the layout and the returned section offsets stay
 * those of the real data. The seed images come from the same writer, made by changing fields of a
 * description or by cutting the finished bytes short.
 */
#include "Fixtures/EventMakerWriter.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace EventMakerWriterDetail {

// The step between fields is 8 bytes except from 44 to 60, so the positions are listed rather than
// computed.
constexpr std::size_t kSectionFields[7] = {20, 28, 36, 44, 60, 68, 76};

void Append32(Bytes& bytes, zk_uint32 value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    // The pointer is taken after the resize, which may move the buffer.
    ZKUT::StoreLittleEndian32(bytes.data() + at, value);
}

}  // namespace EventMakerWriterDetail

EventMakerFile WriteEventMaker(const EventMakerDescription& description) {
    using EventMakerWriterDetail::Append32;
    EventMakerFile file;
    Bytes& bytes = file.bytes;
    bytes.assign(80, 0);

    file.sections[0] = static_cast<zk_uint32>(bytes.size());
    // Counts bytes within section 2, not instructions, and advances by what is really stored even
    // when an event overrides its fields: events with 1, 2 and 3 instructions get 0, 24 and 72.
    zk_uint32 firstInstruction = 0;
    for (const EventMakerEvent& event : description.events) {
        Append32(bytes, static_cast<zk_uint32>(event.id));
        Append32(bytes, event.instructionCount ? *event.instructionCount : static_cast<zk_uint32>(event.instructions.size()));
        Append32(bytes, event.firstInstruction ? *event.firstInstruction : firstInstruction);
        Append32(bytes, event.parameterFlag);
        bytes.resize(bytes.size() + 12, 0);
        firstInstruction += static_cast<zk_uint32>(event.instructions.size() * 24);
    }
    file.sections[1] = static_cast<zk_uint32>(bytes.size());
    // Same event order as above, which is what makes the offsets just written point at the right
    // instructions.
    for (const EventMakerEvent& event : description.events)
        for (const EventMakerInstruction& instruction : event.instructions)
            for (zk_uint32 word : instruction) Append32(bytes, word);
    // An empty section takes no bytes, so it shares its offset with the section after it.
    for (int i = 0; i < 3; ++i) {
        file.sections[2 + i] = static_cast<zk_uint32>(bytes.size());
        bytes.insert(bytes.end(), description.otherSections[i].begin(), description.otherSections[i].end());
    }
    file.sections[5] = static_cast<zk_uint32>(bytes.size());
    bytes.insert(bytes.end(), description.arguments.begin(), description.arguments.end());
    file.sections[6] = static_cast<zk_uint32>(bytes.size());
    bytes.insert(bytes.end(), description.otherSections[3].begin(), description.otherSections[3].end());

    ZKUT::StoreLittleEndian32(bytes.data() + 8, description.version);
    const zk_int32 count = description.eventCount ? *description.eventCount : static_cast<zk_int32>(description.events.size());
    ZKUT::StoreLittleEndian32(bytes.data() + 16, static_cast<zk_uint32>(count));
    for (int i = 0; i < 7; ++i) {
        const zk_uint32 offset = description.sectionOffsets[i] ? *description.sectionOffsets[i] : file.sections[i];
        ZKUT::StoreLittleEndian32(bytes.data() + EventMakerWriterDetail::kSectionFields[i], offset);
    }
    return file;
}

EventMakerInstruction MakeEventMakerInstruction(zk_uint32 tag) {
    return {tag, tag + 1, tag + 2, tag + 3, tag + 4, tag + 5};
}

EventMakerDescription MakeEventMakerSample(const std::vector<zk_int32>& ids) {
    EventMakerDescription description;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EventMakerEvent event;
        event.id = ids[i];
        for (std::size_t k = 0; k <= i; ++k)
            event.instructions.push_back(MakeEventMakerInstruction(static_cast<zk_uint32>(100 * (i + 1) + k)));
        description.events.push_back(event);
    }
    for (zk_uint8 b = 0; b < 16; ++b) description.arguments.push_back(b);
    // Each filler byte is its section's number, so the bytes tell which section they belong to.
    description.otherSections = {Bytes(8, 3), Bytes(4, 4), Bytes(12, 5), Bytes(4, 7)};
    return description;
}

std::vector<std::pair<std::string, Bytes>> EventMakerSeedImages() {
    std::vector<std::pair<std::string, Bytes>> images;
    images.emplace_back("sample.emevd", WriteEventMaker(MakeEventMakerSample({0, 50, 50, -1, 1000})).bytes);
    images.emplace_back("empty.emevd", WriteEventMaker(EventMakerDescription()).bytes);

    EventMakerDescription noInstructions = MakeEventMakerSample({7});
    // The event record stays, with count 0, and sections 2 and 3 both start at 108 (80 + 28).
    noInstructions.events[0].instructions.clear();
    noInstructions.arguments.clear();
    images.emplace_back("no-instructions.emevd", WriteEventMaker(noInstructions).bytes);

    EventMakerDescription version = MakeEventMakerSample({1, 2});
    version.version = 205;
    images.emplace_back("version-205.emevd", WriteEventMaker(version).bytes);

    EventMakerDescription section = MakeEventMakerSample({1, 2});
    section.sectionOffsets[5] = 0x7FFFFFFF;
    images.emplace_back("section-past-end.emevd", WriteEventMaker(section).bytes);

    EventMakerDescription negative = MakeEventMakerSample({1, 2});
    negative.eventCount = -1;
    images.emplace_back("negative-count.emevd", WriteEventMaker(negative).bytes);

    EventMakerDescription tooMany = MakeEventMakerSample({1, 2});
    tooMany.eventCount = 1000;
    images.emplace_back("events-past-end.emevd", WriteEventMaker(tooMany).bytes);

    EventMakerDescription range = MakeEventMakerSample({1, 2});
    // At 24 bytes each this is 0x180000000 bytes, which cut to 32 bits is 0x80000000.
    range.events[1].instructionCount = 0x10000000;
    images.emplace_back("instructions-past-end.emevd", WriteEventMaker(range).bytes);

    EventMakerDescription first = MakeEventMakerSample({1, 2});
    // Adding the event's single 24-byte instruction wraps a 32-bit sum to 8.
    first.events[0].firstInstruction = 0xFFFFFFF0u;
    images.emplace_back("first-instruction-past-end.emevd", WriteEventMaker(first).bytes);

    Bytes shortHeader = WriteEventMaker(MakeEventMakerSample({1})).bytes;
    shortHeader.resize(79);
    images.emplace_back("short-header.emevd", shortHeader);

    EventMakerDescription zeroOffsets;
    // Fills the optionals with a present 0, so zeros are written instead of the real offset 80,
    // which would lie beyond the 79 bytes kept.
    zeroOffsets.sectionOffsets.fill(0);
    Bytes shortZero = WriteEventMaker(zeroOffsets).bytes;
    shortZero.resize(79);
    images.emplace_back("short-header-sections-at-0.emevd", shortZero);
    return images;
}

}  // namespace ZKTest
