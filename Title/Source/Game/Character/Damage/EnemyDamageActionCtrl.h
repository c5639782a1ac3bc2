// The ordinary enemy's damage reaction: the parts damage reaction, plus a turn towards the
// direction of a heavy hit while its damage motion plays. A hit of damage type 1 or 4 whose
// control row's level is at least 2 and not 23 arms the turn with the attack direction (a later
// such hit replaces it); each update while the damage state plays and is not blending out (and
// the reaction kind is not the held one) turns the enemy by the shared facing step at its
// EnemyMoveParam damage-turn rate (full speed from 30 degrees), never past the direction. The
// turn ends with the damage motion, a grab, a hold or a physics state of its own.
//
// Holds its character without owning it. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Damage/ChrDamageTurnRule.h"
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"

class EnemyDamageActionCtrl : public EnemyPartsDamageActionCtrl {
public:
    // The status record's reaction kind word that holds the turn.
    static constexpr zk_int32 kHeldReactionKind = ChrDamageTurnRule::kHeldReactionKind;
    // The action flag byte of the damage node.
    static constexpr zk_int32 kDamageNodeByte = 61;
    // Below this angle (degrees) the turn slows down.
    static constexpr zk_float32 kFullSpeedAngle = 30.0f;

    EnemyDamageActionCtrl() = default;
    ~EnemyDamageActionCtrl() override;

    // The parts damage binding; true in every case.
    bool Initialise(CharacterCtrl* character) override;
    // The turn's step, then the parts damage update.
    void Update(zk_float32 dt) override;
    // The base's processing, then the arming of the turn.
    void ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit) override;

    // ---- The turn, also callable on its own (tests).
    // Arms the turn for a hit of the damage type and level towards the direction.
    void ArmTurn(zk_int32 damageType, zk_uint8 level, const Vector4& direction);
    void StepTurn(zk_float32 dt);
    void EndTurn() {
        m_inReaction = 0;
        m_turnActive = 0;
    }

    bool IsTurnActive() const { return m_turnActive != 0; }
    bool IsInReaction() const { return m_inReaction != 0; }
    const Vector4& GetTurnDirection() const { return m_turnDirection; }

protected:
    zk_uint8 m_inReaction = 0;
    zk_uint8 m_turnActive = 0;
    Vector4 m_turnDirection = {0.0f, 0.0f, 1.0f, 0.0f};
};
