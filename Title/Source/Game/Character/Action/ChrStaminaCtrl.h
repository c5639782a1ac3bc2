// Charges and regenerates a character's stamina, the stamina gauge of its gauge record. A charge
// pauses regeneration for a short time (holding request counter 34 while the pause lasts); a
// charge that empties the stamina also starts the exhaustion timer, during which GetUsable answers
// 0, and the penalty timer, during which request counter 68 is held. Regeneration runs while
// counter 34 is 0, whoever raised it.
//
// The character's action control makes one for every character and steps it every frame; the
// jump, throw, dodge, guard and TimeAct stamina tracks charge it. Every operation is O(1). Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrStaminaCtrl {
public:
    // Charge kinds: 0 is scaled by the attribute record's stamina-cost scale, 5 is charged to every
    // character; 3 (jumps), 4 (throws) and the callers' own kinds are charged as they are.
    static constexpr zk_int32 kKindScaled = 0;
    static constexpr zk_int32 kKindJump = 3;
    static constexpr zk_int32 kKindThrow = 4;
    static constexpr zk_int32 kKindEveryone = 5;
    // A charge of at most this size changes nothing.
    static constexpr zk_float32 kNegligibleCost = 1.1920929e-7f;

    ChrStaminaCtrl() = default;
    ChrStaminaCtrl(const ChrStaminaCtrl&) = delete;
    ChrStaminaCtrl& operator=(const ChrStaminaCtrl&) = delete;
    // Gives back the counters it holds.
    ~ChrStaminaCtrl();

    // False for null.
    bool Initialize(CharacterCtrl* owner);
    // Gives back the counters it holds and forgets the owner.
    void Finalize();
    void Consume(zk_float32 amount, zk_int32 kind);
    // The timers, then regeneration.
    void Update(zk_float32 frameTime);
    bool IsEmpty() const;
    // 0 while the exhaustion timer runs, else the stamina.
    zk_float32 GetUsable() const;
    // (1 - the calculator's load reduction 29) x the special effects' recovery factor x the status
    // record's recovery override while its override word is set.
    zk_float32 GetRegenRate() const;

    zk_float32 GetPauseTimer() const { return m_pauseTimer; }
    zk_float32 GetExhaustionTimer() const { return m_exhaustionTimer; }
    zk_float32 GetPenaltyTimer() const { return m_penaltyTimer; }
    CharacterCtrl* GetOwner() const { return m_owner; }

    // How long a charge pauses regeneration, for every character (0.1 s; a tunable).
    static zk_float32 GetPauseTime() { return s_pauseTime; }
    static void SetPauseTime(zk_float32 seconds) { s_pauseTime = seconds; }

private:
    static zk_float32 s_pauseTime;

    CharacterCtrl* m_owner = nullptr;
    zk_float32 m_pauseTimer = 0.0f;
    zk_float32 m_exhaustionTimer = 0.0f;
    zk_float32 m_penaltyTimer = 0.0f;
};
