// The player's damage reaction: the character's damage reaction controller, plus a turn towards
// the attack during the reactions whose control row asks for one, and the owner's rule for
// player-like characters (their hits are classified by who drives attacker and defender; the
// damage of one that another machine drives goes to the player that owns it).
//
// The turn: a hit of damage type 1 or 4 whose control row has a positive turn speed (and a level
// other than 0, 1 and 23) stores the attack direction and speed; while the damage motion plays
// the character turns towards the direction by at most speed x frame time x the guard's turn
// factor per update, never past it, and asks the status record to face the result at priority 0.
// The turn ends when the damage motion ends, when the character is grabbed or held, or when its
// physics controller leaves the states 0 and -1.
//
// Holds its character without owning it. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageTurnRule.h"

class PlayerDamageActionCtrl : public ChrDamageActionCtrl {
public:
    // The control-row levels that never turn the player.
    static constexpr zk_uint8 kUnturnedLevels[3] = {0, 1, 23};
    // The status record's reaction kind word that holds the turn.
    static constexpr zk_int32 kHeldReactionKind = ChrDamageTurnRule::kHeldReactionKind;

    PlayerDamageActionCtrl() = default;
    ~PlayerDamageActionCtrl() override;

    // The base's processing, then the turn the result and the hit's control row ask for.
    void ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit) override;
    // The turn's step, then the base's update.
    void Update(zk_float32 dt) override;
    // Characters of a type with column 3 (player-like characters driven elsewhere) classify by
    // who drives attacker and defender; others as the base.
    ProcessingFlags ClassifyAttacker(GameEntity* root, GameEntity* attacker,
                                     const ChrDamageHitRecord& hit) const override;

    // ---- The turn, also callable on its own (tests, the benchmark).
    // Starts the turn for a hit of the damage type with the control row (null: none).
    void StartTurn(zk_int32 damageType, const zk_uint8* controlRow, const Vector4& direction);
    // One turn step (the update's first part).
    void StepTurn(zk_float32 dt);
    void EndTurn() {
        m_inReaction = 0;
        m_turnActive = 0;
    }

    bool IsTurnActive() const { return m_turnActive != 0; }
    bool IsInReaction() const { return m_inReaction != 0; }
    const Vector4& GetTurnDirection() const { return m_turnDirection; }
    zk_float32 GetTurnSpeed() const { return m_turnSpeed; }

protected:
    // Remotely driven characters of a type with column 3 send the damage to their owner instead
    // of applying it; every other character applies it as the base does.
    void ApplyDamageValues(DamageResult* result, const ChrDamageValues& values, const HitContext& context,
                           const ChrAttackPower& power) override;

    // Whether this character's type has column 3 set.
    bool IsOwnedElsewhereType() const;

    zk_uint8 m_inReaction = 0;
    zk_uint8 m_turnActive = 0;
    Vector4 m_turnDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 m_turnSpeed = 0.0f;
    // The hit being processed (ReceiveHit to ApplyDamageValues).
    zk_int32 m_pendingDamageRowId = -1;
};
