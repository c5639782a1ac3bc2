// The pad manipulator's evasion input: a short window opens when the evasion button is pressed
// (and the character may evade); releasing the button inside the window with the stick tilted is
// a roll, with the stick neutral while standing still a back step; pressing the jump button while
// running fast enough on a holding proxy is a jump. The manipulator owns one, steps it each frame
// and turns its answers into request bits; the equipment-load class (0 light, 1 medium, 2 heavy)
// it combines them with is here too. Every operation is O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ChrLogicalInput;

class PadEvasionInput {
public:
    // The logical buttons of the evasion and the jump.
    static constexpr zk_int32 kButtonEvasion = 5;
    static constexpr zk_int32 kButtonJump = 6;
    // The squared stick length above which the stick counts as tilted.
    static constexpr zk_float32 kStickEpsilon = 1.1920929e-7f;
    // While status flag 31 is set the status record's action kind is valid; kind 1 may evade
    // through the block word.
    static constexpr zk_int32 kActionKindEvasionAllowed = 1;

    PadEvasionInput() = default;
    // Stores the character (not owned) and clears the window; false for none.
    bool Init(CharacterCtrl* character);
    // Clears the window.
    void Reset() { m_windowTimer = 0.0f; }

    // A press opens the window (its length from the player's common row, 0 without it) unless
    // the front end holds the input or the character may not start an evasion; then, outside the
    // frames of a press or a release, the window runs down while the button is held and closes
    // when it is not.
    void Update(zk_float32 frameTime, const ChrLogicalInput* input);

    // Not blocked (or in action kind 1), status flag 49 (damage) clear, the input not captured by the
    // front end, and the character may start an evasion.
    bool CanEvade() const;
    bool CannotEvade() const { return !CanEvade(); }
    bool IsRollRelease(const ChrLogicalInput* input) const;
    bool IsStepRelease(const ChrLogicalInput* input) const;
    bool IsJumpPress(const ChrLogicalInput* input) const;
    // Both the action control's velocity and the physical proxy's are at least the running
    // threshold (the status record's override while its override bit is set, else the common
    // row's) scaled by the first speed rate.
    bool IsRunningFast() const;
    // Both velocities are below the common row's standing threshold.
    bool IsStandingStill() const;

    // 0 while the ratio is at most the light limit of ChrEquipLoadParam row 1 (percent), 1 while
    // at most its medium limit, else 2; 0 without the row.
    static zk_int32 GetEquipLoadClass(zk_float32 ratio);

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_float32 GetWindowTimer() const { return m_windowTimer; }

private:
    // The lengths of the action control's velocity and of the physical proxy's (0 for a missing
    // one).
    void GetSpeeds(zk_float32* action, zk_float32* proxy) const;

    CharacterCtrl* m_character = nullptr;
    zk_float32 m_windowTimer = 0.0f;
};
