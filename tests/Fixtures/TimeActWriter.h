// Writes TimeAct (".tae") files for tests, fuzz corpora and the sample data set: a 32-byte header
// (a relocated-only block at +0x10, the set count and offset at +0x14/+0x18, a trailer index at
// +0x1C), set records of 32 bytes (references, id index, a relocated-only block, animation
// records), animation records of 48 bytes with their events (16 bytes; start and end times are
// offsets of floats), event bodies (type, parameter offset), tracks (32 bytes: event count, offset
// of the event-offset list, offset of the track header) and a timing block. Every set is a copy
// of the first. Unused bytes are zero.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct TimeActEventDescription {
    float start = 0.0f;
    float end = 0.0f;
    bool hasBody = true;
    zk_int32 type = 0;
    Bytes parameters;  // written after the body when not empty
};

struct TimeActTrackDescription {
    zk_int32 type = 0;
    // Indices into the animation's events; -1 writes an empty (zero) entry.
    std::vector<zk_int32> events;
    bool hasHeader = true;
};

struct TimeActAnimationDescription {
    std::vector<TimeActEventDescription> events;
    std::vector<TimeActTrackDescription> tracks;
    bool hasTiming = true;
    zk_int8 frameRate = 30;
    zk_int32 frameCount = 60;
};

struct TimeActRangeDescription {
    zk_uint32 firstId = 0;
    zk_uint32 lastId = 0;
    zk_uint32 firstReference = 0;  // index into the references
};

struct TimeActDescription {
    std::vector<TimeActAnimationDescription> animations;
    // One per reference: the index of its animation, or -1 for a reference without one.
    std::vector<zk_int32> references;
    std::vector<TimeActRangeDescription> ranges;
    bool hasIdIndex = true;
    zk_uint32 setCount = 1;
    // Faults: an offset written in place of a range's reference offset (by range index).
    std::vector<std::pair<zk_uint32, zk_uint32>> rangeReferenceOffsets;
    // Faults: (animation, other) makes the animation's record claim the other's event and track
    // arrays in place of its own.
    std::vector<std::pair<zk_uint32, zk_uint32>> sharedArrays;
};

// Where the writer put the records, for tests that patch a file.
struct TimeActLayout {
    zk_uint32 setOffset = 0;
    zk_uint32 referencesOffset = 0;
    zk_uint32 rangesOffset = 0;
    std::vector<zk_uint32> animationOffsets;
    std::vector<zk_uint32> eventOffsets;  // first event record of each animation
    std::vector<zk_uint32> trackOffsets;  // first track record of each animation
};

Bytes WriteTimeAct(const TimeActDescription& description, TimeActLayout* layout = nullptr);

// One animation per id (ids consecutive from firstId, one range), each with one track of type
// 0 holding one event per span, of type 100 + its index, with a 4-byte parameter block.
TimeActDescription MakeTimeActSample(zk_uint32 firstId, zk_uint32 idCount,
                                     const std::vector<std::pair<float, float>>& spans);

// One track of a character animation: its type and its events with their argument blocks.
struct TimeActTrackPlan {
    zk_int32 type = 0;
    std::vector<TimeActEventDescription> events;
};

// Ids firstId, firstId + 1, ... one per entry of animations, each animation (30 frames per second,
// frameCount frames) holding the tracks of its plan in order.
TimeActDescription MakeTimeActTracks(zk_uint32 firstId, const std::vector<std::vector<TimeActTrackPlan>>& animations,
                                     zk_int32 frameCount = 60);

// Ids 1 to animations: animation 0 as MakeTimeActSample with eight one-second events from 0 to
// 8, every other animation an empty record that claims animation 0's event and track arrays.
TimeActDescription MakeTimeActSharing(zk_uint32 animations);

std::vector<std::pair<std::string, Bytes>> TimeActSeedImages();

}  // namespace ZKTest
