/*
 * Turns a player's key map and pad frames into a flat byte image and back, and builds the named
 * seed images from the same writer. The writer and reader walk the fields in the same order with
 * no tags or counts between them, so a field added, moved or resized in one has to change in the
 * other and in the header's byte constants. FillPadState then hands a frame that was read to the
 * pad.
 */
#include "Fixtures/ChrLogicalInputFrames.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace ZKTest {

namespace ChrLogicalInputFramesDetail {

// Shifting instead of copying memory puts the low byte first whatever the host's byte order:
// 0x11223344 goes out as 44 33 22 11.
void Put32(Bytes& out, zk_uint32 value) {
    for (zk_int32 i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
}
void Put64(Bytes& out, zk_uint64 value) {
    Put32(out, static_cast<zk_uint32>(value));
    Put32(out, static_cast<zk_uint32>(value >> 32));
}
void PutF32(Bytes& out, zk_float32 value) {
    // The bit pattern is copied, not the value converted, so 1.0f goes out as 0x3F800000.
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(out, bits);
}

PadKeyAssignSet Identity() {
    PadKeyAssignSet keys;
    for (zk_int32 i = 0; i < PadKeyAssignSet::kButtonCount; ++i) keys.buttons[i] = i;
    for (zk_int32 i = 0; i < PadKeyAssignSet::kAxisCount; ++i) keys.axes[i] = i;
    return keys;
}

LogicalInputFrame Press(zk_uint64 inputs) {
    LogicalInputFrame frame;
    frame.held = frame.pressed = inputs;
    return frame;
}

}  // namespace ChrLogicalInputFramesDetail

// The image holds no frame count; the reader infers it from the length, which is 160 + 80 *
// frames. The first seed's 7 frames give 720 bytes.
Bytes WriteLogicalInputRun(const LogicalInputRun& run) {
    using namespace ChrLogicalInputFramesDetail;
    Bytes out;
    for (zk_int32 button : run.keyMap.buttons) Put32(out, static_cast<zk_uint32>(button));
    for (zk_int32 axis : run.keyMap.axes) Put32(out, static_cast<zk_uint32>(axis));
    for (const LogicalInputFrame& frame : run.frames) {
        Put64(out, frame.held);
        Put64(out, frame.pressed);
        Put64(out, frame.released);
        for (zk_float32 value : frame.analog) PutF32(out, value);
        Put32(out, static_cast<zk_uint32>(frame.mouseDx));
        Put32(out, static_cast<zk_uint32>(frame.mouseDy));
        Put64(out, frame.blockedInputs);
        Put32(out, frame.blockedAnalogs);
        Put32(out, frame.blockEntries);
    }
    return out;
}

LogicalInputRun ReadLogicalInputRun(const zk_uint8* data, zk_size_t size, zk_size_t maxFrames) {
    LogicalInputRun run;
    // Reset comes first because either loop below may return early, and the entries it did not
    // reach must still hold the unassigned value.
    run.keyMap.Reset();
    ZKUT::ZKSpanReader reader(data, size);
    for (zk_int32& button : run.keyMap.buttons) {
        if (reader.GetRemaining() < 4) return run;
        button = reader.ReadI32LE();
    }
    for (zk_int32& axis : run.keyMap.axes) {
        if (reader.GetRemaining() < 4) return run;
        axis = reader.ReadI32LE();
    }
    // Checking for a whole frame here covers each read in the body, so those need no checks of
    // their own.
    while (run.frames.size() < maxFrames && reader.GetRemaining() >= kLogicalInputFrameBytes) {
        LogicalInputFrame frame;
        frame.held = reader.ReadU64LE();
        frame.pressed = reader.ReadU64LE();
        frame.released = reader.ReadU64LE();
        for (zk_float32& value : frame.analog) value = reader.ReadF32LE();
        frame.mouseDx = reader.ReadI32LE();
        frame.mouseDy = reader.ReadI32LE();
        frame.blockedInputs = reader.ReadU64LE();
        frame.blockedAnalogs = reader.ReadU32LE();
        frame.blockEntries = reader.ReadU32LE();
        run.frames.push_back(frame);
    }
    return run;
}

// The frame's three block fields have no place in the pad state and are not copied; a caller that
// wants them takes them from the frame.
void FillPadState(const LogicalInputFrame& frame, AppPadState& pad) {
    pad.buttons = frame.held;
    pad.pressed = frame.pressed;
    pad.released = frame.released;
    for (zk_int32 i = 0; i < 8; ++i) pad.floats[i] = frame.analog[i];
    pad.mouseDx = frame.mouseDx;
    pad.mouseDy = frame.mouseDy;
}

std::vector<std::pair<std::string, Bytes>> LogicalInputSeedImages() {
    using namespace ChrLogicalInputFramesDetail;
    std::vector<std::pair<std::string, Bytes>> seeds;

    LogicalInputRun moving;
    moving.keyMap = Identity();
    LogicalInputFrame walk = Press((1ull << 17) | (1ull << 21));
    walk.analog[0] = 0.4f;
    walk.analog[1] = -0.25f;
    moving.frames = {walk, Press(1ull << 22), Press(1ull << 23), Press((1ull << 22) | (1ull << 23))};
    LogicalInputFrame mouse;
    mouse.mouseDx = 150;
    mouse.mouseDy = -150;
    moving.frames.push_back(mouse);
    mouse.mouseDx = 30;
    mouse.mouseDy = -30;
    moving.frames.push_back(mouse);
    mouse.mouseDx = 20;
    mouse.mouseDy = 0;
    moving.frames.push_back(mouse);
    seeds.emplace_back("identity-moves-toggles-mouse.bin", WriteLogicalInputRun(moving));

    LogicalInputRun outside;
    outside.keyMap = Identity();
    // 64 is the first index past the 64 input bits, and axis 8 below is the first past the 8
    // analog values.
    outside.keyMap.buttons[4] = 64;
    outside.keyMap.buttons[5] = -1;
    outside.keyMap.buttons[6] = 0x7FFFFFFF;
    outside.keyMap.axes[0] = 8;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // can't be spelled as one negated literal.
    outside.keyMap.axes[2] = -2147483647 - 1;
    LogicalInputFrame all = Press(~0ull);
    for (zk_float32& value : all.analog) value = 1.0f;
    outside.frames = {all};
    seeds.emplace_back("indexes-outside-ranges.bin", WriteLogicalInputRun(outside));

    LogicalInputRun blocked;
    blocked.keyMap = Identity();
    LogicalInputFrame held = Press((1ull << 0) | (1ull << 2) | (1ull << 40));
    // Only bit 2 of the three held inputs is blocked, so bits 0 and 40 should still come through;
    // bit 40 also exercises the high half of the mask.
    held.blockedInputs = 1ull << 2;
    held.blockedAnalogs = ~0u;
    held.blockEntries = 1u << 19;
    held.mouseDx = -101;
    blocked.frames = {held, held};
    seeds.emplace_back("blocked-inputs-and-mouse-look.bin", WriteLogicalInputRun(blocked));

    LogicalInputRun unassigned;
    unassigned.keyMap.Reset();
    seeds.emplace_back("unassigned-no-frames.bin", WriteLogicalInputRun(unassigned));
    // 17 bytes fill four button entries with 0x40404040 and leave one byte over, so the reader
    // stops inside the key map and returns no frames.
    seeds.emplace_back("short-key-map.bin", Bytes(17, 0x40));
    return seeds;
}

}  // namespace ZKTest
