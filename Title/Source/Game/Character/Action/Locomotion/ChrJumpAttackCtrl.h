// The jump attack: launches the character toward its lock-on target when the owner sets the
// request byte, and watches the landing. The launch vector rises by the move row's height for the
// target's height class and runs forward at a speed between the slow and fast values by the
// target's distance (between the near and far distances), each scaled by the weapon's factors
// and the calculator's rates. Phases: 0 idle, 1 launched, 2 released, 3 airborne; one step per
// update. O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class alignas(16) ChrJumpAttackCtrl {
public:
    enum Phase : zk_int32 { kIdle = 0, kLaunched = 1, kReleased = 2, kAirborne = 3 };
    // How far below the start height the character may fall while a hit slot is active.
    static constexpr zk_float32 kFallLimit = 0.5f;
    static constexpr zk_int32 kCounterAirborne = 83;
    static constexpr zk_int32 kFirstHitSlot = 35;
    static constexpr zk_int32 kLastHitSlot = 38;

    ChrJumpAttackCtrl() = default;
    ChrJumpAttackCtrl(const ChrJumpAttackCtrl&) = delete;
    ChrJumpAttackCtrl& operator=(const ChrJumpAttackCtrl&) = delete;
    virtual ~ChrJumpAttackCtrl();
    // Stores the character; false for none.
    virtual bool Initialise(CharacterCtrl* character);
    virtual void Finalise();
    virtual void Update(zk_float32 dt);
    // The launch vector: (speed x facing.x, height, speed x facing.z, speed x facing.w).
    virtual Vector4 ComputeJumpVector() const;

    // Set by the owner to start a jump attack; taken (cleared) by the next update.
    zk_uint8 requestByte = 0;

    zk_int32 GetPhase() const { return m_phase; }
    const Vector4& GetStartPosition() const { return m_startPosition; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    // The point the jump aims at; false without a character target.
    bool GetTargetPoint(Vector4* point) const;
    bool AnyHitSlotActive() const;

    CharacterCtrl* m_character = nullptr;
    Vector4 m_startPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_phase = kIdle;
};
