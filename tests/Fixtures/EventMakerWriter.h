// Writes event-maker files (".emevd") for tests, fuzz corpora and the sample data set: an 80-byte
// header (version word at 8, event count at 16, the offsets of sections 1 to 7 at 20, 28, 36, 44,
// 60, 68, 76), then the sections in order: events (28 bytes: id, instruction count, offset of the
// first instruction from the start of section 2, the parameter flag, 12 zero bytes), instructions (24 bytes
// each, consecutive per event), sections 3, 4 and 5, the arguments area (section 6), section 7. Header bytes
// the holders do not read are zero.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// Six 32-bit words, written little-endian.
typedef std::array<zk_uint32, 6> EventMakerInstruction;

struct EventMakerEvent {
    zk_int32 id = 0;
    std::vector<EventMakerInstruction> instructions;
    // Written at byte 12 of the event (the special-effect engine's parameter flag).
    zk_uint32 parameterFlag = 0;
    // Faults: written in place of what the writer computes.
    std::optional<zk_uint32> instructionCount;
    std::optional<zk_uint32> firstInstruction;
};

struct EventMakerDescription {
    zk_uint32 version = 204;
    std::vector<EventMakerEvent> events;
    Bytes arguments;
    // Sections 3, 4, 5 and 7 (index 0 to 3), only located by the holders.
    std::array<Bytes, 4> otherSections;
    // Faults: an event count other than the events written; a section offset (index 0 for section
    // 1 ... 6 for section 7) in place of the real one.
    std::optional<zk_int32> eventCount;
    std::array<std::optional<zk_uint32>, 7> sectionOffsets;
};

struct EventMakerFile {
    Bytes bytes;
    // Each section's real offset (index 0 for section 1).
    std::array<zk_uint32, 7> sections{};
};

EventMakerFile WriteEventMaker(const EventMakerDescription& description);
// An instruction whose words are tag, tag + 1, ... tag + 5.
EventMakerInstruction MakeEventMakerInstruction(zk_uint32 tag);
// Events with the given ids; event i has i + 1 instructions tagged 100 * (i + 1) + k; a 16-byte
// arguments area counting 0 to 15.
EventMakerDescription MakeEventMakerSample(const std::vector<zk_int32>& ids);
// Named seed images for the holder's fuzz target: valid files and each refused fault.
std::vector<std::pair<std::string, Bytes>> EventMakerSeedImages();

}  // namespace ZKTest
