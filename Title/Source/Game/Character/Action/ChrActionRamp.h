// The action ramp of a character: a value that rises along a quarter sine to an amplitude and falls
// back to 0, which the movement side reads while a short action (a landing, a light hit) slows the
// character. Its kind says where the amplitude and the two times come from: kind 4 takes them from
// the common row (the light-hit ramp), kinds 0 to 3 from the move row, scaled by the equipment
// load. Held by the character's action control, which updates it every frame. O(1), main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrActionRamp {
public:
    static constexpr zk_int32 kStateIdle = 0;
    static constexpr zk_int32 kStateRising = 1;
    static constexpr zk_int32 kStateFalling = 2;
    static constexpr zk_int32 kKindLightHit = 4;

    explicit ChrActionRamp(CharacterCtrl* character = nullptr) : m_character(character) {}

    // Starts rising from 0 with the kind's amplitude and times; input is what the kind scales by
    // (the height of the fall that ended for kinds 1 to 3). Kind 4 also sets the status record's
    // ramp-end byte and its time; kinds 0 to 3 clear the byte. Another kind runs with the values
    // of the last start.
    void Start(zk_int32 kind, zk_float32 input);
    // Moves the running phase on by dt; a phase whose time is not above 0 ends at once.
    void Update(zk_float32 dt);
    // A light-hit ramp is running.
    bool IsKind4Active() const { return m_state != kStateIdle && m_kind == kKindLightHit; }

    zk_float32 GetValue() const { return m_value; }
    zk_int32 GetState() const { return m_state; }
    zk_int32 GetKind() const { return m_kind; }
    zk_float32 GetAmplitude() const { return m_amplitude; }
    zk_float32 GetRiseTime() const { return m_riseTime; }
    zk_float32 GetFallTime() const { return m_fallTime; }
    zk_float32 GetElapsed() const { return m_elapsed; }

private:
    // One phase step: true when the phase ended.
    bool Step(zk_float32 time, zk_float32 dt);

    CharacterCtrl* m_character;
    zk_float32 m_elapsed = 0.0f;
    zk_float32 m_progress = 0.0f;
    zk_float32 m_amplitude = 0.0f;
    zk_float32 m_riseTime = 0.0f;
    zk_float32 m_fallTime = 0.0f;
    zk_float32 m_rate = 0.0f;
    zk_int32 m_state = kStateIdle;
    zk_int32 m_kind = 0;
    zk_float32 m_value = 0.0f;
    // Degrees of the sine a whole phase covers.
    zk_float32 m_angle = 90.0f;
};
