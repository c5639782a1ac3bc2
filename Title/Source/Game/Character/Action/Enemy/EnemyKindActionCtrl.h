// What the action controls of ordinary enemies and of bosses do alike, on the enemies' layer: the
// controls both kinds own (movement, dodge, jump, look-at, weapon slots, move IK, quick turn, parts
// model, rigid body, action effects) with their accessors, the category numbers and input bits
// both read, the dispatch of a category, the movement bits, the jump move, the movement control's
// state, the attack controller's damage values, and the category rows both tables hold (the four
// stance events and the ladder states). Each kind keeps its own category order, frame order, set-up
// and release orders and hit handling.
//
// Any control may be missing (not made, or no memory) and is then skipped. Cost: every operation
// is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterRigidBody;
class ChrDodgeCtrl;
class ChrManipulator;
class ChrMoveIkCtrl;
class EnemyEquipWeaponCtrl;
class EnemyMovementCtrl;
class EnemyPartsModelCtrl;
class EnemyQuickTurnCtrl;
struct ChrStatusRecord;

class EnemyKindActionCtrl : public EnemyActionCtrlBase {
public:
    // The action categories written into the status record's category word.
    enum Category : zk_int32 {
        kCategoryNone = 0,
        kCategoryStep = 2,
        kCategoryDodge = 3,
        kCategoryJump = 4,
        kCategoryStandingJump = 5,
        kCategoryLadderSpecial = 11,
        kCategoryLadderUp = 12,
        kCategoryLadderDown = 13,
        kCategoryLadderTop = 14,
        kCategoryLadderBottom = 15,
        kCategoryRope = 17,
        kCategoryQuickTurn = 18,
    };
    // Action bits (the manipulator's request group 1) the category and movement bits read.
    static constexpr zk_int32 kBitDash = 0;
    static constexpr zk_int32 kBitDodge = 5;
    static constexpr zk_int32 kBitStep = 9;
    static constexpr zk_int32 kBitStandingJump = 12;
    static constexpr zk_int32 kBitJump = 13;
    static constexpr zk_int32 kBitQuickTurn = 14;
    static constexpr zk_int32 kBitStopPoint = 15;
    static constexpr zk_int32 kBitStatusFlag50 = 16;
    // Event bits (request group 2): set and clear status flags 30 and 32.
    static constexpr zk_int32 kEventSetFlag30 = 23;
    static constexpr zk_int32 kEventClearFlag30 = 24;
    static constexpr zk_int32 kEventSetFlag32 = 25;
    static constexpr zk_int32 kEventClearFlag32 = 26;
    // A move input at least this long sets the movement control's fast-input bit.
    static constexpr zk_float32 kFastInputLength = 0.5f;
    // The action flag record's byte whose raised state lets the jump move the character.
    static constexpr zk_int32 kJumpMoveByte = 50;
    // The move-action words of the two jumps.
    static constexpr zk_int32 kMoveActionJump = 4;
    static constexpr zk_int32 kMoveActionStandingJump = 5;

    // Both kinds step the damage reaction from their own update.
    explicit EnemyKindActionCtrl(CharacterCtrl* character);

    // The attack controller's damage values (nothing without one).
    void FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) override;

    // ---- The movement control's state, zero without one.
    void SetForcedMoveVector(const Vector4& vector) override;
    void SetMoveVector(const Vector4& vector) override;
    Vector4 GetMoveVelocity() const override;
    zk_float32 GetTurnRate() const override;
    // The movement control's face input direction.
    Vector4 GetInputDirection() const override;

    // ---- The controls.
    ChrLookAtCtrl* GetLookAtCtrl() const override { return m_lookAtCtrl; }
    ChrJumpCtrl* GetJumpCtrl() const override { return m_jumpCtrl; }
    ChrActionSfxCtrl* GetActionSfxCtrl() override { return &m_sfxCtrl; }
    EnemyMovementCtrl* GetMovementCtrl() const override { return m_movementCtrl; }
    ChrDodgeCtrl* GetDodgeCtrl() const { return m_dodgeCtrl; }
    EnemyEquipWeaponCtrl* GetEquipWeaponCtrl() const override { return m_equipWeaponCtrl; }
    CharacterRigidBody* GetRigidBody() const override { return m_rigidBody; }
    EnemyPartsModelCtrl* GetPartsModelCtrl() const override { return m_partsModelCtrl; }
    EnemyQuickTurnCtrl* GetQuickTurnCtrl() const { return m_quickTurnCtrl; }

    // ---- The frame's steps both kinds take alike, each callable on its own (tests).
    // Starts what the category word asks for: 2 step, 3 dodge, 4 and 5 the two jumps, 18 the
    // quick turn.
    void DispatchCategory();
    // Status flag 50 from action bit 16, the movement control's fast-input and dash bits.
    void UpdateMovementBits();

protected:
    // While the jump's airborne state is raised, the jump's velocity moves the character.
    void ApplyJumpMove(CharacterCtrl* character);
    // The four stance event rows of the category tables, in their order: true when one matched
    // (and set or cleared its status flag); it gives no category.
    static bool ApplyStanceEvent(ChrStatusRecord* status, const ChrManipulator* manipulator);
    // The category of a ladder climb state (none for a state above the four).
    static zk_int32 LadderCategory(zk_int32 climb);
    // The dodge, the jump and the look-at, made and bound in that order on the allocator.
    void MakeDodgeJumpLookAt(CharacterCtrl* character, ZKKR::ZKAllocator* allocator);
    // The weapon slots and the look-at, then (later in each kind's order) the movement and the
    // rigid body: each released, destroyed and freed.
    void FreeWeaponsLookAt(ZKKR::ZKAllocator* allocator);
    void FreeMovementBody(ZKKR::ZKAllocator* allocator);

    EnemyMovementCtrl* m_movementCtrl = nullptr;
    ChrDodgeCtrl* m_dodgeCtrl = nullptr;
    ChrJumpCtrl* m_jumpCtrl = nullptr;
    ChrLookAtCtrl* m_lookAtCtrl = nullptr;
    EnemyEquipWeaponCtrl* m_equipWeaponCtrl = nullptr;
    ChrMoveIkCtrl* m_moveIkCtrl = nullptr;
    EnemyQuickTurnCtrl* m_quickTurnCtrl = nullptr;
    EnemyPartsModelCtrl* m_partsModelCtrl = nullptr;
    CharacterRigidBody* m_rigidBody = nullptr;
    ChrActionSfxCtrl m_sfxCtrl;
};
