/*
 * Builds, runs and takes down the parts that make up a boss's actions. Initialize creates them,
 * and Finalize releases them in reverse, with the damage control left to the base class. Each
 * Update turns the manipulator's bits into one category in the status record, starts the matching
 * action, refreshes the movement flags, then updates the parts and last the base. A part that
 * could not be created stays null without failing Initialize, so every use of a pointer part tests
 * it first. The remaining methods forward hits and movement requests to the part concerned.
 */
#include "Title/Source/Game/Character/Action/BossActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/BossEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/BossMovementCtrl.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/GameObjectCreation.h"

namespace BossActionCtrlParts {
// Takes the pointer by reference and nulls it, so a second release finds nothing to delete.
// Finalize also passes parts that were never created, so it relies on DeleteGameObject taking
// null.
template <class T>
void Free(ZKKR::ZKAllocator* allocator, T*& part) {
    DeleteGameObject(allocator, part);
    part = nullptr;
}
}  // namespace BossActionCtrlParts

// ---- The attack control

BossAttackCtrl::~BossAttackCtrl() {
    Release();
}

// Returns true on every path, also without a character or when the creation fails; whether a
// control exists shows only in GetAttackCtrl.
bool BossAttackCtrl::SetCharacter(CharacterCtrl* character, EnemyAttackOwnerHooks* hooks) {
    m_character = character;
    if (character == nullptr) return true;
    m_attackCtrl = NewGameObject<EnemyAttackCtrl>(character->GetAllocator(), "EnemyAttackCtrl");
    if (m_attackCtrl) {
        m_attackCtrl->SetCharacter(character);
        m_attackCtrl->SetOwnerHooks(hooks);
    }
    return true;
}

void BossAttackCtrl::Update(zk_float32 dt) {
    if (m_attackCtrl) m_attackCtrl->Update(dt);
}

void BossAttackCtrl::Release() {
    // The character supplies the allocator, so nothing can be freed without it. After a first
    // Release the control is null and the destructor's call ends here.
    if (m_attackCtrl == nullptr || m_character == nullptr) return;
    m_attackCtrl->Release();
    BossActionCtrlParts::Free(m_character->GetAllocator(), m_attackCtrl);
}

// ---- The action control

BossActionCtrl::BossActionCtrl(CharacterCtrl* character) : EnemyActionCtrlBase(character) {
    m_kindUpdatesDamage = 1;
}

BossActionCtrl::~BossActionCtrl() {
    // Virtual calls in a destructor stop at this class, and the qualified name makes that plain.
    // If Finalize ran before, the pointer parts are null and their steps are skipped.
    BossActionCtrl::Finalize();
}

EnemyMovementCtrl* BossActionCtrl::GetMovementCtrl() const {
    return m_movementCtrl;
}

bool BossActionCtrl::Initialize() {
    // The base goes first because it may fill m_damageCtrl, which is replaced further down.
    if (!CharacterActionCtrl::Initialize()) return false;
    CharacterCtrl* character = GetCharacter();
    // Without a character there is no allocator, so the control stays without parts and still
    // reports success.
    if (!character) return true;
    ZKKR::ZKAllocator* allocator = character->GetAllocator();
    // Unlike an ordinary enemy, a boss always has a rigid body.
    m_rigidBody = NewGameObject<CharacterRigidBody>(allocator, "CharacterRigidBody", allocator);
    if (m_rigidBody) m_rigidBody->Initialize(character);
    // The parts damage reaction takes the base's slot, so the base's update, hit handling and
    // release serve it.
    if (m_damageCtrl) {
        // The base's own damage control is finalised and deleted before the slot is reused, or it
        // would leak.
        m_damageCtrl->Finalise();
        DeleteGameObject(allocator, m_damageCtrl);
    }
    m_damageCtrl = NewGameObject<EnemyPartsDamageActionCtrl>(allocator, "EnemyPartsDamageActionCtrl");
    if (m_damageCtrl) m_damageCtrl->Initialise(character);
    m_movementCtrl = NewGameObject<BossMovementCtrl>(allocator, "BossMovementCtrl");
    if (m_movementCtrl) m_movementCtrl->Initialize(character);
    m_dodgeCtrl = NewGameObject<EnemyDodgeCtrl>(allocator, "EnemyDodgeCtrl");
    if (m_dodgeCtrl) m_dodgeCtrl->Initialize(character);
    m_jumpCtrl = NewGameObject<ChrJumpCtrl>(allocator, "ChrJumpCtrl");
    if (m_jumpCtrl) m_jumpCtrl->Initialize(character);
    m_lookAtCtrl = NewGameObject<EnemyLookAtCtrl>(allocator, "EnemyLookAtCtrl");
    if (m_lookAtCtrl) m_lookAtCtrl->Attach(character);
    m_equipWeaponCtrl = NewGameObject<BossEquipWeaponCtrl>(allocator, "BossEquipWeaponCtrl");
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Initialize(character);
    // This object serves as the attack control's owner hooks, so the attack control must not
    // outlive it; Finalize releases it in time.
    m_attackCtrl.SetCharacter(character, this);
    // Has to follow SetCharacter above, which creates the attack control; before that the movement
    // control would be handed null.
    if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(m_attackCtrl.GetAttackCtrl());
    m_partsModelCtrl = NewGameObject<EnemyPartsModelCtrl>(allocator, "EnemyPartsModelCtrl");
    if (m_partsModelCtrl) m_partsModelCtrl->Initialise(character);
    m_enemyGeneratorCtrl.Initialize(character);
    m_moveIkCtrl = NewGameObject<ChrMoveIkCtrl>(allocator, "ChrMoveIkCtrl");
    if (m_moveIkCtrl) m_moveIkCtrl->Bind(character);
    m_sfxCtrl.Initialise(character);
    m_uniqueCtrl.Initialize(character);
    // The quick turn's answer is not the result.
    m_quickTurnCtrl = NewGameObject<EnemyQuickTurnCtrl>(allocator, "EnemyQuickTurnCtrl");
    if (m_quickTurnCtrl) m_quickTurnCtrl->Init(character);
    // True even when some parts could not be created; their work is then skipped each frame.
    return true;
}

void BossActionCtrl::Finalize() {
    using BossActionCtrlParts::Free;
    if (CharacterCtrl* character = GetCharacter()) {
        ZKKR::ZKAllocator* allocator = character->GetAllocator();
        if (m_quickTurnCtrl) m_quickTurnCtrl->Reset();
        Free(allocator, m_quickTurnCtrl);
        m_uniqueCtrl.Finalize();
        m_sfxCtrl.Clear();
        if (m_moveIkCtrl) m_moveIkCtrl->Unbind();
        Free(allocator, m_moveIkCtrl);
        m_enemyGeneratorCtrl.Finalize();
        Free(allocator, m_partsModelCtrl);
        // The movement control lives on until further down and holds a plain pointer to the attack
        // control, so the pointer is cleared before its target is released.
        if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(nullptr);
        m_attackCtrl.Release();
        if (m_equipWeaponCtrl) m_equipWeaponCtrl->Release();
        Free(allocator, m_equipWeaponCtrl);
        if (m_lookAtCtrl) m_lookAtCtrl->Detach();
        Free(allocator, m_lookAtCtrl);
        if (m_jumpCtrl) m_jumpCtrl->Finalize();
        Free(allocator, m_jumpCtrl);
        if (m_dodgeCtrl) m_dodgeCtrl->Finalize();
        Free(allocator, m_dodgeCtrl);
        if (m_movementCtrl) m_movementCtrl->Finalize();
        Free(allocator, m_movementCtrl);
        if (m_rigidBody) m_rigidBody->RemoveFromWorld();
        Free(allocator, m_rigidBody);
    }
    // Runs with or without a character, after the parts above are gone. The damage control in the
    // base's slot is left to it.
    CharacterActionCtrl::Finalize();
}

// ---- The frame

void BossActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterCtrl* character = GetCharacter();
    // Without a character the base's update is skipped too.
    if (!character) return;
    const zk_float32 dt = frame.frameTime;
    // The order matters: ClassifyCategory stores the category that DispatchCategory reads, and an
    // action started here gets its first update in this same frame. UpdateMovementBits comes
    // before the movement control's update so that it runs with this frame's flags.
    ClassifyCategory();
    DispatchCategory();
    UpdateMovementBits();
    if (m_movementCtrl) m_movementCtrl->Update(dt);
    if (m_dodgeCtrl) m_dodgeCtrl->Update(dt);
    if (m_jumpCtrl) m_jumpCtrl->Update(dt);
    if (m_quickTurnCtrl) m_quickTurnCtrl->Update(dt);
    // While the jump's airborne state is raised, the jump's velocity moves the boss.
    ChrStatusRecord* status = character->GetStatusRecord();
    // Both tests are needed: the motion state bit tells that the jump is moving the boss, and
    // jumpKind picks which of the two velocities to take. With any other kind the move vector is
    // left alone.
    if (m_jumpCtrl && status &&
        (ChrActionBytes::Get(character->GetMotionStateRecord(), EnemyActionCtrl::kJumpMoveByte) & 0x02) &&
        (status->jumpKind == EnemyActionCtrl::kMoveActionJump ||
         status->jumpKind == EnemyActionCtrl::kMoveActionStandingJump)) {
        Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
        if (status->jumpKind == EnemyActionCtrl::kMoveActionJump)
            m_jumpCtrl->GetKind4JumpVelocity(&velocity);
        else
            m_jumpCtrl->GetKind5JumpVelocity(&velocity);
        // The jump control was updated above, so the velocity is this frame's. The movement
        // control was updated before it, so its own update meets this vector in the next frame at
        // the earliest.
        if (m_movementCtrl) m_movementCtrl->SetMoveVector(velocity);
        status->jumpVector = velocity;
    }
    if (m_lookAtCtrl) m_lookAtCtrl->Update(dt);
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Update(dt);
    m_attackCtrl.Update(dt);
    if (m_damageCtrl) m_damageCtrl->Update(dt);
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateTerrainWeights(dt);
    if (m_rigidBody) m_rigidBody->Update(dt);
    if (m_partsModelCtrl) m_partsModelCtrl->Update();
    m_sfxCtrl.Flush();
    m_uniqueCtrl.Update(dt);
    // The base comes last, when all parts have been updated for this frame.
    CharacterActionCtrl::Update(frame);
}

void BossActionCtrl::UpdateEffects(const GameFrameRecord& frame) {
    m_enemyGeneratorCtrl.Update(frame.frameTime);
    // The move IK control's work is split: the terrain weights run in Update, the body tilt here.
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateBodyTilt(frame.frameTime);
    CharacterActionCtrl::UpdateEffects(frame);
}

// Picks at most one category by a fixed priority: the first row that matches wins and the later
// ones are not looked at. With the dodge and quick turn bits both set, the result is the dodge.
zk_int32 BossActionCtrl::ClassifyCategory() {
    using E = EnemyActionCtrl;
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    if (!status) return E::kCategoryNone;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // Both tests are false without a manipulator; the ladder and rope rows can still match then,
    // as they read their own controls.
    const auto action = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit1(n); };
    const auto event = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit2(n); };
    const ChrLadderCtrl* ladder = GetLadderCtrl();
    const zk_int32 climb = ladder ? ladder->GetClimbState() : ChrLadderCtrl::kClimbIdle;
    zk_int32 category = E::kCategoryNone;
    // A jump the jump control refuses leaves the bit to the later rows.
    if (action(E::kBitJump) && m_jumpCtrl && m_jumpCtrl->HasMoveInput()) {
        // The move input must agree with the bit. A jump bit without move input fails here, so a
        // dodge bit set in the same frame takes effect instead.
        category = E::kCategoryJump;
    } else if (action(E::kBitStandingJump) && m_jumpCtrl && m_jumpCtrl->HasNoMoveInput()) {
        category = E::kCategoryStandingJump;
    } else if (m_dodgeCtrl && action(E::kBitDodge)) {
        // The dodge control is part of the condition, so without it the dodge and step bits fall
        // through to the later rows.
        category = E::kCategoryDodge;
    } else if (m_dodgeCtrl && action(E::kBitStep)) {
        category = E::kCategoryStep;
    } else if (ladder && ladder->IsSliding()) {
        category = E::kCategoryLadderSpecial;
    } else if (m_ropeCtrl.GetState() != ChrRopeCtrl::kStateOff) {
        category = E::kCategoryRope;
    } else if (climb != ChrLadderCtrl::kClimbIdle) {
        // The ladder states come before the event bits; a state above the four gives none.
        switch (climb) {
            case ChrLadderCtrl::kClimbUp: category = E::kCategoryLadderUp; break;
            case ChrLadderCtrl::kClimbAtTop: category = E::kCategoryLadderTop; break;
            case ChrLadderCtrl::kClimbDown: category = E::kCategoryLadderDown; break;
            case ChrLadderCtrl::kClimbAtBottom: category = E::kCategoryLadderBottom; break;
            // The climb row has matched all the same, so stance events and the quick turn are not
            // looked at while the ladder is in use.
            default: break;
        }
    } else if (event(E::kEventSetFlag30)) {
        // The stance events change a status flag and leave the category at none, so
        // DispatchCategory starts nothing. Only one is handled per call: if set and clear arrive
        // together, set wins.
        status->SetStatusFlag(ChrStatusFlag::GuardStance, true);
    } else if (event(E::kEventClearFlag30)) {
        status->SetStatusFlag(ChrStatusFlag::GuardStance, false);
    } else if (event(E::kEventSetFlag32)) {
        status->SetStatusFlag(ChrStatusFlag::ParryStance, true);
    } else if (event(E::kEventClearFlag32)) {
        status->SetStatusFlag(ChrStatusFlag::ParryStance, false);
    } else if (action(E::kBitQuickTurn)) {
        // The lowest priority. The control is not tested here; DispatchCategory does nothing when
        // it is missing.
        category = E::kCategoryQuickTurn;
    }
    // Written on every call, none included, so an action is not started again from an old
    // category.
    status->actionKind = category;
    return category;
}

void BossActionCtrl::DispatchCategory() {
    using E = EnemyActionCtrl;
    const ChrStatusRecord* status = GetCharacter() ? GetCharacter()->GetStatusRecord() : nullptr;
    if (!status) return;
    // Only these five categories start something here. The ladder and rope categories report a
    // state that is already running and end in the default case.
    switch (status->actionKind) {
        case E::kCategoryStep:
            if (m_dodgeCtrl) m_dodgeCtrl->StartStep();
            break;
        case E::kCategoryDodge:
            if (m_dodgeCtrl) m_dodgeCtrl->StartDodge();
            break;
        case E::kCategoryJump:
            if (m_jumpCtrl) m_jumpCtrl->PrepareKind4Jump();
            break;
        case E::kCategoryStandingJump:
            if (m_jumpCtrl) m_jumpCtrl->PrepareKind5Jump();
            break;
        case E::kCategoryQuickTurn:
            if (m_quickTurnCtrl) m_quickTurnCtrl->Start();
            break;
        default:
            break;
    }
}

void BossActionCtrl::UpdateMovementBits() {
    using E = EnemyActionCtrl;
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // Set or cleared on each call, and cleared without a manipulator. It stands before the
    // movement control's test because it does not need that control.
    if (ChrStatusRecord* status = character->GetStatusRecord())
        status->SetStatusFlag(ChrStatusFlag::IdleRequest, manipulator && manipulator->TestBit1(E::kBitStatusFlag50));
    if (!m_movementCtrl) return;
    const Vector4 move = manipulator ? manipulator->GetVector(0) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // A move vector exactly at the limit counts as fast.
    const bool fast = std::sqrt(ChrMovementMath::Dot(move, move)) >= E::kFastInputLength;
    const ChrFallCtrl* fall = GetFallCtrl();
    const bool landed = fall && fall->landingPending != 0;
    // A dash needs fast input and no pending landing. With a fast stick, the dash bit and a
    // landing pending, the fast flag is set and the dash flag cleared.
    const bool dash = !landed && fast && manipulator && manipulator->TestBit1(E::kBitDash);
    constexpr zk_uint8 kFast = EnemyMovementCtrl::kFlagFastInput;
    constexpr zk_uint8 kDash = EnemyMovementCtrl::kFlagDashInput;
    // Only the two input bits are replaced; the other movement flags go back as they were read.
    zk_uint8 flags = m_movementCtrl->GetMovementFlags();
    flags = static_cast<zk_uint8>(fast ? (flags | kFast) : (flags & ~kFast));
    flags = static_cast<zk_uint8>(dash ? (flags | kDash) : (flags & ~kDash));
    m_movementCtrl->SetMovementFlags(flags);
    m_movementCtrl->fallLanded = landed;
}

// ---- Hits

void BossActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    (void)result;
    CharacterCtrl* character = GetCharacter();
    // A boss whose vital is already at zero takes no further hit, and a hit without a record is
    // dropped.
    if (!character || !character->IsVitalAboveZero() || !record) return;
    ReceiveHitDamage(record, nullptr);
}

void BossActionCtrl::FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) {
    // Without an attack control the modifiers keep the values the caller put in.
    if (EnemyAttackCtrl* attack = m_attackCtrl.GetAttackCtrl(); attack && modifiers)
        attack->BuildDamageValues(damageParamId, modifiers);
}

// ---- Movement

void BossActionCtrl::SetForcedMoveVector(const Vector4& vector) {
    // Without a movement control the request is dropped, and the getters below answer zero.
    if (m_movementCtrl) m_movementCtrl->SetForcedMoveVector(vector);
}

void BossActionCtrl::SetMoveVector(const Vector4& vector) {
    if (m_movementCtrl) m_movementCtrl->SetMoveVector(vector);
}

Vector4 BossActionCtrl::GetMoveVelocity() const {
    return m_movementCtrl ? m_movementCtrl->GetMoveVector() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

zk_float32 BossActionCtrl::GetTurnRate() const {
    return m_movementCtrl ? m_movementCtrl->GetCurrentTurnSpeed() : 0.0f;
}

Vector4 BossActionCtrl::GetInputDirection() const {
    // Zeroed first, so the result is defined without a movement control.
    Vector4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_movementCtrl) m_movementCtrl->GetAuxVectorC(&out);
    return out;
}

Vector4 BossActionCtrl::PredictPosition(zk_float32 t) const {
    if (!m_movementCtrl) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4& p = m_movementCtrl->GetAccumulatedPosition();
    const Vector4& v = m_movementCtrl->GetMoveVector();
    // A straight line at the present velocity, with no turning or walls: x 2 with velocity 3 and t
    // 0.5 gives 3.5. The w is the position's own, while the result without a movement control has
    // w 0.
    return Vector4{p.x + t * v.x, p.y + t * v.y, p.z + t * v.z, p.w};
}
