// The player's quick stop: when the stick is released while the character moves faster than the
// common row's threshold, status flag 16 is raised once after the common row's delay (a new
// deflection cancels it). A remotely driven player takes the flag from its logical input instead.
// Holds its character without owning it; Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class PlayerQuickStopCtrl {
public:
    // A stick length at or below this is released.
    static constexpr zk_float32 kReleasedLength = 1.1920929e-7f;
    // The logical input bit of a remote quick stop: set 3, bit 8.
    static constexpr zk_int32 kRemoteBitSet = 3;
    static constexpr zk_int32 kRemoteBit = 8;

    enum State : zk_uint8 { kIdle = 0, kArmed = 1 };

    explicit PlayerQuickStopCtrl(CharacterCtrl* character = nullptr) : m_character(character) {}
    void SetCharacter(CharacterCtrl* character) { m_character = character; }
    void Update(zk_float32 dt);

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_float32 GetTimer() const { return m_timer; }
    zk_uint8 GetState() const { return m_state; }

private:
    CharacterCtrl* m_character = nullptr;
    zk_float32 m_timer = 0.0f;
    zk_uint8 m_state = kIdle;
};
