// Reads arbitrary bytes as a player's key map and a run of pad frames (Fixtures/
// ChrLogicalInputFrames.h) and updates a logical input with each frame through its filter: no
// binding reaches outside the 64 inputs or the analog array, actions 9 and 25-31 never appear, an
// action never comes from a blocked input, the toggles never hold together, and the mouse memories
// only ever hold -1, 0 or 1 (0 while mouse look is blocked).
#include <cstdint>
#include <cstdlib>

#include "Fixtures/ChrLogicalInputFrames.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"

namespace ChrLogicalInputFuzzDetail {

constexpr std::uint32_t kNeverMapped = (1u << 9) | 0xFE000000u;

bool IsMemory(zk_float32 value) {
    return value == 0.0f || value == 1.0f || value == -1.0f;
}

// The actions whose binding names an unblocked input of the mask.
std::uint32_t Reachable(const PadKeyAssignSet& keys, zk_uint64 inputs, zk_uint64 blocked) {
    std::uint32_t actions = 0;
    for (zk_int32 action = 0; action < 32; ++action) {
        const zk_int32 index = keys.buttons[action];
        if (index < 0 || index >= 64) continue;
        const zk_uint64 bit = zk_uint64{1} << index;
        if ((bit & inputs) != 0 && (bit & blocked) == 0) actions |= 1u << action;
    }
    return actions;
}

}  // namespace ChrLogicalInputFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrLogicalInputFuzzDetail;
    if (size > (1u << 16)) return 0;
    const ZKTest::LogicalInputRun run = ZKTest::ReadLogicalInputRun(data, size, 256);
    ChrLogicalInput input;
    AppPadState pad;
    for (const ZKTest::LogicalInputFrame& frame : run.frames) {
        ZKTest::FillPadState(frame, pad);
        // The entries recompute the unions; the frame's own masks are blocked on top of them.
        for (zk_int32 i = 0; i < ChrLogicalInputFilter::kEntryCount; ++i)
            input.filter.SetEntry(i, ((frame.blockEntries >> i) & 1u) != 0);
        input.filter.blockedInputs |= frame.blockedInputs;
        input.filter.blockedAnalogs |= frame.blockedAnalogs;
        const zk_uint64 blocked = input.filter.blockedInputs;
        input.ClearFrame();
        input.Update(&pad, &run.keyMap);

        if (((input.pressed | input.held | input.released) & kNeverMapped) != 0) std::abort();
        if ((input.pressed & ~Reachable(run.keyMap, frame.pressed, blocked)) != 0) std::abort();
        if ((input.held & ~Reachable(run.keyMap, frame.held, blocked)) != 0) std::abort();
        if ((input.released & ~Reachable(run.keyMap, frame.released, blocked)) != 0) std::abort();
        if (input.toggleA && input.toggleB) std::abort();
        if (!IsMemory(input.mouseMemoryX) || !IsMemory(input.mouseMemoryY)) std::abort();
        if (input.filter.AnyEnabled() && (input.mouseMemoryX != 0.0f || input.mouseMemoryY != 0.0f))
            std::abort();
    }
    return 0;
}
