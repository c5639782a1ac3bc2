/*
 * Turns the manipulator's requests and the status record's category word into calls on the
 * controls an enemy owns. DispatchCategory reads the category that has to be in the record
 * already, UpdateMovementBits passes the move input on as flags, and ApplyJumpMove puts the jump's
 * velocity into the movement control. The make and free helpers cover only part of the controls,
 * so a derived kind fits them into its own set-up and release order. The movement accessors answer
 * with zero when there is no movement control.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyKindActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

EnemyKindActionCtrl::EnemyKindActionCtrl(CharacterCtrl* character) : EnemyActionCtrlBase(character) {
    m_kindUpdatesDamage = 1;
}

// ---- Making and releasing

void EnemyKindActionCtrl::MakeDodgeJumpLookAt(CharacterCtrl* character, ZKKR::ZKAllocator* allocator) {
    // Each pointer is tested straight after creation, since a control that could not be made stays
    // null and the next one is still tried.
    m_dodgeCtrl = NewGameObject<EnemyDodgeCtrl>(allocator, "EnemyDodgeCtrl");
    if (m_dodgeCtrl) m_dodgeCtrl->Initialize(character);
    m_jumpCtrl = NewGameObject<ChrJumpCtrl>(allocator, "ChrJumpCtrl");
    if (m_jumpCtrl) m_jumpCtrl->Initialize(character);
    m_lookAtCtrl = NewGameObject<EnemyLookAtCtrl>(allocator, "EnemyLookAtCtrl");
    if (m_lookAtCtrl) m_lookAtCtrl->Attach(character);
}

void EnemyKindActionCtrl::FreeWeaponsLookAt(ZKKR::ZKAllocator* allocator) {
    // Both controls let go of what they hold before their memory is returned; the allocator has to
    // be the one they were made on.
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Release();
    DeleteGameObject(allocator, m_equipWeaponCtrl);
    if (m_lookAtCtrl) m_lookAtCtrl->Detach();
    DeleteGameObject(allocator, m_lookAtCtrl);
}

void EnemyKindActionCtrl::FreeMovementBody(ZKKR::ZKAllocator* allocator) {
    if (m_movementCtrl) m_movementCtrl->Finalize();
    DeleteGameObject(allocator, m_movementCtrl);
    // The body leaves the physics world before it is deleted, so the world is not left with a body
    // whose memory is gone.
    if (m_rigidBody) m_rigidBody->RemoveFromWorld();
    DeleteGameObject(allocator, m_rigidBody);
}

// ---- The frame

void EnemyKindActionCtrl::ApplyJumpMove(CharacterCtrl* character) {
    // The character must not be null here; only its status record is checked.
    ChrStatusRecord* status = character->GetStatusRecord();
    // Three things must hold: a jump control, bit 0x02 of the jump-move byte, and a jump kind of 4
    // or 5. The kind test is what lets the plain else below stand for the standing jump.
    if (!m_jumpCtrl || !status || !(ChrActionBytes::Get(character->GetMotionStateRecord(), kJumpMoveByte) & 0x02) ||
        (status->jumpKind != kMoveActionJump && status->jumpKind != kMoveActionStandingJump))
        return;
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    if (status->jumpKind == kMoveActionJump)
        m_jumpCtrl->GetKind4JumpVelocity(&velocity);
    else
        m_jumpCtrl->GetKind5JumpVelocity(&velocity);
    if (m_movementCtrl) m_movementCtrl->SetMoveVector(velocity);
    // Recorded even without a movement control, so the status record still shows the jump's
    // velocity.
    status->jumpVector = velocity;
}

bool EnemyKindActionCtrl::ApplyStanceEvent(ChrStatusRecord* status, const ChrManipulator* manipulator) {
    // Without a manipulator no event counts as raised, so the function falls through to false and
    // changes no flag.
    const auto event = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit2(n); };
    // At most one row acts per call, and setting comes before clearing: with events 23 and 24 both
    // raised the guard flag ends up set, and events 25 and 26 are not looked at.
    if (event(kEventSetFlag30)) {
        status->SetStatusFlag(ChrStatusFlag::GuardStance, true);
    } else if (event(kEventClearFlag30)) {
        status->SetStatusFlag(ChrStatusFlag::GuardStance, false);
    } else if (event(kEventSetFlag32)) {
        status->SetStatusFlag(ChrStatusFlag::ParryStance, true);
    } else if (event(kEventClearFlag32)) {
        status->SetStatusFlag(ChrStatusFlag::ParryStance, false);
    } else {
        return false;
    }
    return true;
}

zk_int32 EnemyKindActionCtrl::LadderCategory(zk_int32 climb) {
    // The category numbers do not follow the order of these cases (up 12, top 14, down 13, bottom
    // 15), so each state is mapped by name and not by an offset.
    switch (climb) {
        case ChrLadderCtrl::kClimbUp: return kCategoryLadderUp;
        case ChrLadderCtrl::kClimbAtTop: return kCategoryLadderTop;
        case ChrLadderCtrl::kClimbDown: return kCategoryLadderDown;
        case ChrLadderCtrl::kClimbAtBottom: return kCategoryLadderBottom;
        default: return kCategoryNone;
    }
}

void EnemyKindActionCtrl::DispatchCategory() {
    const ChrStatusRecord* status = GetCharacter() ? GetCharacter()->GetStatusRecord() : nullptr;
    if (!status) return;
    // Nothing here remembers the previous call: while the word keeps the same category, the action
    // is started again each time. Ladder, rope and empty categories reach the default and start
    // nothing.
    switch (status->actionKind) {
        case kCategoryStep:
            if (m_dodgeCtrl) m_dodgeCtrl->StartStep();
            break;
        case kCategoryDodge:
            if (m_dodgeCtrl) m_dodgeCtrl->StartDodge();
            break;
        case kCategoryJump:
            if (m_jumpCtrl) m_jumpCtrl->PrepareKind4Jump();
            break;
        case kCategoryStandingJump:
            if (m_jumpCtrl) m_jumpCtrl->PrepareKind5Jump();
            break;
        case kCategoryQuickTurn:
            if (m_quickTurnCtrl) m_quickTurnCtrl->Start();
            break;
        default:
            break;
    }
}

void EnemyKindActionCtrl::UpdateMovementBits() {
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // Written on each call, so the flag drops again as soon as the action bit does, or when there
    // is no manipulator.
    if (ChrStatusRecord* status = character->GetStatusRecord())
        status->SetStatusFlag(ChrStatusFlag::IdleRequest, manipulator && manipulator->TestBit1(kBitStatusFlag50));
    if (!m_movementCtrl) return;
    const Vector4 move = manipulator ? manipulator->GetVector(0) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const bool fast = std::sqrt(ChrMovementMath::Dot(move, move)) >= kFastInputLength;
    const ChrFallCtrl* fall = GetFallCtrl();
    // A pending landing holds back the dash bit alone; the fast-input bit still follows the stick.
    const bool landed = fall && fall->landingPending != 0;
    const bool dash = !landed && fast && manipulator && manipulator->TestBit1(kBitDash);
    constexpr zk_uint8 kFast = EnemyMovementCtrl::kFlagFastInput;
    constexpr zk_uint8 kDash = EnemyMovementCtrl::kFlagDashInput;
    // Read, changed and written back, so the flag bits other than these two keep their values.
    zk_uint8 flags = m_movementCtrl->GetMovementFlags();
    flags = static_cast<zk_uint8>(fast ? (flags | kFast) : (flags & ~kFast));
    flags = static_cast<zk_uint8>(dash ? (flags | kDash) : (flags & ~kDash));
    m_movementCtrl->SetMovementFlags(flags);
    m_movementCtrl->fallLanded = landed;
}

// ---- Hits

void EnemyKindActionCtrl::FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) {
    // Without an attack controller the caller's modifiers stay as they were passed in.
    if (EnemyAttackCtrl* attack = GetAttackCtrl(); attack && modifiers) attack->BuildDamageValues(damageParamId, modifiers);
}

// ---- Movement

void EnemyKindActionCtrl::SetForcedMoveVector(const Vector4& vector) {
    // Without a movement control the vector is dropped, not kept for later.
    if (m_movementCtrl) m_movementCtrl->SetForcedMoveVector(vector);
}

void EnemyKindActionCtrl::SetMoveVector(const Vector4& vector) {
    if (m_movementCtrl) m_movementCtrl->SetMoveVector(vector);
}

Vector4 EnemyKindActionCtrl::GetMoveVelocity() const {
    return m_movementCtrl ? m_movementCtrl->GetMoveVector() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

zk_float32 EnemyKindActionCtrl::GetTurnRate() const {
    return m_movementCtrl ? m_movementCtrl->GetCurrentTurnSpeed() : 0.0f;
}

Vector4 EnemyKindActionCtrl::GetInputDirection() const {
    // Zeroed first, so that a missing movement control gives a zero vector and not unset values.
    Vector4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_movementCtrl) m_movementCtrl->GetAuxVectorC(&out);
    return out;
}
