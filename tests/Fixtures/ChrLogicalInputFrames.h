// The byte form in which the logical input's fuzz target, its corpus writer and its benchmark
// describe a player's key map and a run of pad frames, little-endian: the key map's 32 button and
// 8 axis entries (signed 32-bit, 160 bytes; missing entries are unassigned), then frames of 80
// bytes each: held, pressed and released input masks (64-bit), the 8 analog values (floats), the
// mouse counts x and y (signed 32-bit), the filter's blocked-input mask (64-bit), its
// blocked-analog mask (32-bit) and its 20 block entries as the low bits of a 32-bit word. A
// trailing partial frame is ignored.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"

namespace ZKTest {

constexpr zk_size_t kLogicalInputKeyMapBytes = 160;
constexpr zk_size_t kLogicalInputFrameBytes = 80;

struct LogicalInputFrame {
    zk_uint64 held = 0;
    zk_uint64 pressed = 0;
    zk_uint64 released = 0;
    zk_float32 analog[8] = {};
    zk_int32 mouseDx = 0;
    zk_int32 mouseDy = 0;
    zk_uint64 blockedInputs = 0;
    zk_uint32 blockedAnalogs = 0;
    zk_uint32 blockEntries = 0;
};

struct LogicalInputRun {
    PadKeyAssignSet keyMap;
    std::vector<LogicalInputFrame> frames;
};

Bytes WriteLogicalInputRun(const LogicalInputRun& run);
// At most maxFrames frames are read.
LogicalInputRun ReadLogicalInputRun(const zk_uint8* data, zk_size_t size, zk_size_t maxFrames);
// The frame as the pad state it describes.
void FillPadState(const LogicalInputFrame& frame, AppPadState& pad);
// Named seeds: the identity map with movement, toggles and mouse runs, bindings outside 0-63,
// analog indexes outside the array, blocked inputs and mouse look, a map without frames.
std::vector<std::pair<std::string, Bytes>> LogicalInputSeedImages();

}  // namespace ZKTest
