// The front end's record of three pointer buttons with key repeat: each frame it turns the held
// buttons into pulses (on the first held frame, after the repeat delay, then every repeat
// interval), reads the pointer, and publishes one flag word per button. Whoever feeds the input
// sets the held bits and adds to the wheel total before each Update; Update clears them again.
// Plain data, O(1) per frame, main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FePointerState;

struct PointerButtonRecord {
    static constexpr zk_int32 kButtonCount = 3;
    // Bits of the output flag words.
    static constexpr zk_int32 kFlagHeld = 0x2000;
    static constexpr zk_int32 kFlagPulse = 0x8000;
    static constexpr zk_int32 kFlagMoved = 0x10000;
    static constexpr zk_int32 kFlagPointerDisabled = 0x20000;
    static constexpr zk_int32 kFlagWheelDown = 0x100000;
    static constexpr zk_int32 kFlagWheelUp = 0x200000;

    // Holds button i (0 to 2) for this frame; others are ignored.
    void SetHeld(zk_int32 button) {
        if (button >= 0 && button < kButtonCount) heldBits |= 1u << button;
    }
    // One frame of dt seconds with the front end's pointer state (null: the pointer is disabled
    // and the position stays).
    void Update(zk_float32 dt, const FePointerState* pointer);

    zk_uint32 heldBits = 0;
    // Set for a button on the frame it fires.
    zk_uint32 pulseBits = 0;
    zk_float32 repeatCountdowns[kButtonCount] = {0.0f, 0.0f, 0.0f};
    zk_float32 repeatDelay = 0.5f;
    zk_float32 repeatInterval = 0.1f;
    zk_int32 pointerX = 0;
    zk_int32 pointerY = 0;
    zk_int32 previousX = 0;
    zk_int32 previousY = 0;
    zk_int32 wheelTotal = 0;
    // Button 0's word also carries the pointer and wheel bits.
    zk_int32 outputFlags[kButtonCount] = {0, 0, 0};
    // Current x, y and previous x, y; zero while the pointer is disabled.
    zk_int32 pointerCopies[4] = {0, 0, 0, 0};
};
