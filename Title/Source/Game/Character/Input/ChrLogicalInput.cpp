/*
 * Translates one frame of raw pad state into logical action masks and stick values by way of the
 * key map and the input filter. Update first maps the buttons, then flips the toggles from the
 * fresh presses, then adds digital and analog movement, and last lets mouse movement override the
 * camera stick. The caller runs ClearFrame before it, because mapping only adds bits to the masks.
 */
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"

#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"

namespace ChrLogicalInputDetail {

// The mapping order; actions 9 and 25-31 are never mapped.
constexpr zk_int32 kActionOrder[] = {0, 1,  2,  3,  10, 11, 12, 13, 4,  8,  5,  6,
                                     7, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr zk_int32 kAnalogCount = static_cast<zk_int32>(sizeof(AppPadState::floats) / sizeof(zk_float32));

zk_float32 HeldValue(zk_uint32 held, zk_int32 action) {
    return ((held >> action) & 1u) != 0 ? 1.0f : 0.0f;
}

}  // namespace ChrLogicalInputDetail

void ChrLogicalInput::ClearFrame() {
    pressed = held = released = 0;
    moveX = moveY = cameraX = cameraY = 0.0f;
}

void ChrLogicalInput::MapAction(zk_int32 action, const AppPadState& pad, const PadKeyAssignSet& keyMap) {
    if (action < 0 || action >= PadKeyAssignSet::kButtonCount) return;
    const zk_int32 index = keyMap.buttons[action];
    // A 64-bit mask cannot name an input outside 0-63: such a binding is ignored.
    if (index < 0 || index >= 64) return;
    const zk_uint64 bit = zk_uint64{1} << index;
    // With one input per action, this drops the action when the filter blocks its input. A blocked
    // input yields no release either.
    if ((bit & ~filter.blockedInputs) == 0) return;
    // Inputs 0 and 1 are ignored while inputs 2 or 3 are held.
    if ((bit == 0x1u || bit == 0x2u) && (pad.buttons & 0xCu) != 0) return;
    const zk_uint32 mask = 1u << action;
    if ((bit & pad.pressed) != 0) pressed |= mask;
    if ((bit & pad.buttons) != 0) held |= mask;
    if ((bit & pad.released) != 0) released |= mask;
}

zk_float32 ChrLogicalInput::Analog(zk_int32 channel, const AppPadState& pad,
                                   const PadKeyAssignSet& keyMap) const {
    const zk_int32 index = keyMap.axes[channel];
    if (index < 0 || index >= ChrLogicalInputDetail::kAnalogCount) return 0.0f;
    // The mask has 32 bits, so an index of 32 or more cannot be blocked and must not be used as a
    // shift count.
    if (index < 32 && ((filter.blockedAnalogs >> index) & 1u) != 0) return 0.0f;
    return pad.floats[index];
}

void ChrLogicalInput::Update(const AppPadState* pad, const PadKeyAssignSet* keyMap) {
    if (!pad || !keyMap) return;
    for (zk_int32 action : ChrLogicalInputDetail::kActionOrder) MapAction(action, *pad, *keyMap);

    // Each toggle turns the other off. When both are pressed in one frame, A flips first and
    // clears B, then B goes on and clears A, so B wins.
    if (IsPressed(kActionToggleA)) {
        toggleA = toggleA ? 0 : 1;
        toggleB = 0;
    }
    if (IsPressed(kActionToggleB)) {
        toggleB = toggleB ? 0 : 1;
        toggleA = 0;
    }

    const zk_float32 scale = (toggleA || IsHeld(kActionSlowWalk)) ? kSlowScale : 1.0f;
    using ChrLogicalInputDetail::HeldValue;
    // Opposite keys cancel to 0. Digital and analog parts add up, so a held key with the stick at
    // 0.5 gives 1.5; the pad manipulator limits the length later.
    moveX = (HeldValue(held, kActionRight) - HeldValue(held, kActionLeft)) * scale + Analog(0, *pad, *keyMap);
    moveY =
        (HeldValue(held, kActionForward) - HeldValue(held, kActionBack)) * scale + Analog(1, *pad, *keyMap);
    cameraX = Analog(2, *pad, *keyMap);
    cameraY = Analog(3, *pad, *keyMap);

    // Forgetting the mouse deflection here keeps an old one from resuming when the lock ends. The
    // analog camera values stay.
    if (filter.AnyEnabled()) {
        mouseMemoryX = mouseMemoryY = 0.0f;
        return;
    }
    // A fast flick latches: 120 counts set the stick to 1, a next frame of 40 keeps it at 1, and
    // 10 clears the memory and leaves the analog value in place.
    const zk_int32 dx = pad->mouseDx;
    if (dx > kMouseFullCounts) {
        cameraX = mouseMemoryX = 1.0f;
    } else if (dx < -kMouseFullCounts) {
        cameraX = mouseMemoryX = -1.0f;
    } else if ((dx > kMouseHoldCounts && mouseMemoryX > 0.0f) ||
               (dx < -kMouseHoldCounts && mouseMemoryX < 0.0f)) {
        cameraX = mouseMemoryX;
    } else {
        mouseMemoryX = 0.0f;
    }
    // Mouse y is inverted: moving down looks up.
    const zk_int32 dy = pad->mouseDy;
    if (dy > kMouseFullCounts) {
        cameraY = mouseMemoryY = -1.0f;
    } else if (dy < -kMouseFullCounts) {
        cameraY = mouseMemoryY = 1.0f;
    } else if ((dy > kMouseHoldCounts && mouseMemoryY < 0.0f) ||
               (dy < -kMouseHoldCounts && mouseMemoryY > 0.0f)) {
        cameraY = mouseMemoryY;
    } else {
        mouseMemoryY = 0.0f;
    }
}
