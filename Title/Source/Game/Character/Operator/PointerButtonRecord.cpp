/*
 * Turns held bits into repeating pulses, then publishes flags and pointer copies, and last clears
 * the frame's input, so held bits must be set again before every call.
 */
#include "Title/Source/Game/Character/Operator/PointerButtonRecord.h"

#include "Title/Source/Game/FrontEnd/FePointerState.h"

void PointerButtonRecord::Update(zk_float32 dt, const FePointerState* pointer) {
    for (zk_int32 i = 0; i < kButtonCount; ++i) {
        const zk_uint32 bit = 1u << i;
        zk_float32& countdown = repeatCountdowns[i];
        // A countdown of zero marks a fresh press. With the default times and dt 0.25, the first
        // frame pulses and loads 0.5, the second leaves 0.25, the third reaches 0, pulses and
        // loads 0.1. A button pulses at most once a frame, however long dt is.
        if ((heldBits & bit) == 0) {
            countdown = 0.0f;
        } else if (countdown > 0.0f) {
            countdown -= dt;
            if (countdown <= 0.0f) {
                pulseBits |= bit;
                countdown = repeatInterval;
            }
        } else {
            pulseBits |= bit;
            countdown = repeatDelay;
        }
    }

    const bool enabled = pointer != nullptr && pointer->IsEnabled();
    if (pointer != nullptr) {
        pointerX = pointer->GetX();
        pointerY = pointer->GetY();
    }
    for (zk_int32& flags : outputFlags) flags = 0;
    pointerCopies[0] = pointerX;
    pointerCopies[1] = pointerY;
    pointerCopies[2] = previousX;
    pointerCopies[3] = previousY;
    if (pointerX != previousX || pointerY != previousY) outputFlags[0] |= kFlagMoved;
    if (!enabled) {
        // Only the published copies are zeroed; pointerX and pointerY keep the real position for
        // the next comparison.
        for (zk_int32& copy : pointerCopies) copy = 0;
        outputFlags[0] |= kFlagPointerDisabled;
    }
    for (zk_int32 i = 0; i < kButtonCount; ++i) {
        if ((heldBits >> i) & 1u) outputFlags[i] |= kFlagHeld;
        if ((pulseBits >> i) & 1u) outputFlags[i] |= kFlagPulse;
    }
    if (wheelTotal > 0) outputFlags[0] |= kFlagWheelUp;
    if (wheelTotal < 0) outputFlags[0] |= kFlagWheelDown;

    heldBits = 0;
    pulseBits = 0;
    previousX = pointerX;
    previousY = pointerY;
    wheelTotal = 0;
}
