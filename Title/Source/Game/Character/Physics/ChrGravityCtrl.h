// The character's gravity-scale control: once per frame, right after the physics control's own
// update, it hands the calculator's gravity rate (the jump's while the jump node is active) to the
// physics control when it changed, sets the body's scale input to 1.0 once, and turns the target
// record's gravity request and the manipulator's request bit 0 of group 3 into gravity-off counts.
// For the request bit it holds exactly one count while the bit is set.
//
// Plain record made by the character after its physics, on its allocator; O(1) per frame, main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrGravityCtrl {
public:
    // The manipulator's request bit (group 3) that holds gravity off.
    static constexpr zk_int32 kGravityOffRequestBit = 0;

    // Stores the character, clears both values and the hold byte and writes gravity 0 into the
    // physics control; false without a character (the character's creation then fails).
    bool Initialize(CharacterCtrl* character);
    void Update();

    CharacterCtrl* GetCharacter() const { return character; }

    // Not owned.
    CharacterCtrl* character = nullptr;
    // The last value written to the physics control.
    zk_float32 lastGravity = 0.0f;
    // The last value of the body's scale input (written once as 1.0).
    zk_float32 lastScale = 0.0f;
    // 1 while this control holds one gravity-off count for the request bit.
    zk_uint8 attributeHold = 0;
};
