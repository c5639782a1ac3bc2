// The pad manipulator's press gate and guard predicates. The gate tells a short press of logical
// button 8 (released before the long-press time) from a long one (held past it: reported once,
// while still held); the predicates combine the guard button 7 with the character's status. Both
// read the logical input's three button sets and the status record's hold counters (an animation
// event holding counter n blocks what it guards).
//
// O(1), no allocation; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ChrLogicalInput;

class PressGate {
public:
    // The logical buttons the gate reads.
    static constexpr zk_int32 kButtonLongPress = 8;
    static constexpr zk_int32 kButtonItem1 = 11;
    static constexpr zk_int32 kButtonItem2 = 10;
    // The hold counters that block them.
    static constexpr zk_int32 kCounterButton8 = 53;
    static constexpr zk_int32 kCounterButton11 = 51;
    static constexpr zk_int32 kCounterButton10 = 52;

    PressGate() = default;

    // The character whose status and equipment the gate reads (not owned; none reads as no
    // block and no long-press time); the timer and bytes to 0.
    void Reset(CharacterCtrl* character = nullptr);
    // Clears both press bytes. A press of button 8 starts the timer at PlayerCommonParam's
    // long-press time and blocks the gate while the hands hold one weapon in both or paired
    // weapons (holding style 2, 3, 5 or 6). While held the timer counts down and the frame it
    // falls below 0 is the long press; a release with the timer still at 0 or more is the short
    // press. An unheld button clears the timer.
    void Update(zk_float32 frameTime, const ChrLogicalInput* input);

    bool IsLongPress() const;
    bool IsShortPress() const;
    // Button 8, 11 or 10 went down this frame and its hold counter is 0.
    bool IsPressed8(const ChrLogicalInput* input) const;
    bool IsPressed11(const ChrLogicalInput* input) const;
    bool IsPressed10(const ChrLogicalInput* input) const;

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_float32 GetTimer() const { return m_timer; }
    bool IsBlocked() const { return m_blocked != 0; }

private:
    bool CounterClear(zk_int32 counter) const;

    CharacterCtrl* m_character = nullptr;
    zk_float32 m_timer = 0.0f;
    zk_uint8 m_blocked = 0;
    zk_uint8 m_longPress = 0;
    zk_uint8 m_shortPress = 0;
};

// The guard predicates: status flag 76 of the character's status record answers true for each;
// button 7 is the guard button; hold counters 20, 28, 29 and 50 come from item and guard events.
namespace PadGuardPredicates {

constexpr zk_int32 kGuardButton = 7;

bool GuardPressedNow(const CharacterCtrl* character, const ChrLogicalInput* input);
bool GuardHeld(const CharacterCtrl* character, const ChrLogicalInput* input);
bool GuardPressedWhileGuardable(const CharacterCtrl* character, const ChrLogicalInput* input);
bool GuardPressedWhileFree(const CharacterCtrl* character, const ChrLogicalInput* input);
bool IsGuardActive(const CharacterCtrl* character);

}  // namespace PadGuardPredicates
