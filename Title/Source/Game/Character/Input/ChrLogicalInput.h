// The pad side of a character's input: one frame of a pad's (or the keyboard's and mouse's) state,
// seen through the player's key map, becomes masks of logical actions (pressed, held, released),
// a movement stick, a camera stick and two latched toggles. The pad manipulator owns one, clears
// it at the start of every frame and updates it; its detectors read the fields directly.
//
// The toggles and the mouse memories carry over between frames; everything else is per frame.
// Key-map entries come from the player's configuration: a button index outside 0-63 or an analog
// index outside the pad state's analog array binds nothing. Update is O(25); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInputFilter.h"

class AppPadState;
struct PadKeyAssignSet;

class ChrLogicalInput {
public:
    // Logical actions whose use is fixed here: digital movement (held), slow walk (held) and the
    // two toggles (pressed).
    static constexpr zk_int32 kActionForward = 17;
    static constexpr zk_int32 kActionBack = 18;
    static constexpr zk_int32 kActionLeft = 19;
    static constexpr zk_int32 kActionRight = 20;
    static constexpr zk_int32 kActionSlowWalk = 21;
    static constexpr zk_int32 kActionToggleA = 22;
    static constexpr zk_int32 kActionToggleB = 23;
    // The digital movement's scale while walking slowly.
    static constexpr zk_float32 kSlowScale = 0.3f;
    // Mouse counts per frame: beyond the full deflection the stick is full and remembered; beyond
    // the hold a remembered deflection in the same direction stays.
    static constexpr zk_int32 kMouseFullCounts = 100;
    static constexpr zk_int32 kMouseHoldCounts = 25;

    ChrLogicalInput() = default;

    // The three masks and the four stick values to 0.
    void ClearFrame();
    // Nothing when either is missing.
    void Update(const AppPadState* pad, const PadKeyAssignSet* keyMap);
    // One action's mapping into the three masks.
    void MapAction(zk_int32 action, const AppPadState& pad, const PadKeyAssignSet& keyMap);

    bool IsPressed(zk_int32 action) const { return Bit(pressed, action); }
    bool IsHeld(zk_int32 action) const { return Bit(held, action); }
    bool IsReleased(zk_int32 action) const { return Bit(released, action); }

    ChrLogicalInputFilter filter;
    zk_uint32 pressed = 0;
    zk_uint32 held = 0;
    zk_uint32 released = 0;
    zk_float32 moveX = 0.0f;
    zk_float32 moveY = 0.0f;
    zk_float32 cameraX = 0.0f;
    zk_float32 cameraY = 0.0f;
    zk_uint8 toggleA = 0;
    zk_uint8 toggleB = 0;
    // The last full mouse deflection per axis: 0, 1 or -1.
    zk_float32 mouseMemoryX = 0.0f;
    zk_float32 mouseMemoryY = 0.0f;

private:
    static bool Bit(zk_uint32 mask, zk_int32 action) {
        return action >= 0 && action < 32 && ((mask >> action) & 1u) != 0;
    }
    // The pad's analog value for the key map's analog channel; 0 when the channel's index is
    // blocked or outside the array.
    zk_float32 Analog(zk_int32 channel, const AppPadState& pad, const PadKeyAssignSet& keyMap) const;
};
