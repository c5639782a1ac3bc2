/*
 * Builds, steps and releases the controls of an ordinary enemy. Initialize makes them on the
 * character's allocator and Finalize gives them back to it. Each Update first picks one action
 * category from the manipulator's bits and the ladder and rope states, stores it in the status
 * record, starts the matching control from that word, and then steps the controls in a fixed
 * order, with movement first and the base last. Hits go through the base's helpers, and the
 * remaining methods answer from the movement control.
 */
#include "Title/Source/Game/Character/Action/EnemyActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Damage/EnemyDamageActionCtrl.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/GameObjectCreation.h"

namespace EnemyActionCtrlParts {
// Takes the pointer by reference and clears it, so that a second Finalize, such as the
// destructor's after an explicit one, finds null and skips that control's release call.
template <class T>
void Free(ZKKR::ZKAllocator* allocator, T*& part) {
    DeleteGameObject(allocator, part);
    part = nullptr;
}
}  // namespace EnemyActionCtrlParts

// Gives null for no character, for a character without an action control, and for one whose action
// control is not an enemy's, so callers have to test the result.
EnemyActionCtrlBase* EnemyActionCtrlBase::Of(const CharacterCtrl* character) {
    return character ? dynamic_cast<EnemyActionCtrlBase*>(character->GetActionCtrl()) : nullptr;
}

EnemyActionCtrl::EnemyActionCtrl(CharacterCtrl* character) : EnemyActionCtrlBase(character) {
    // This class's own Update steps the damage control, at a set place ahead of the quick turn.
    m_kindUpdatesDamage = 1;
}

EnemyActionCtrl::~EnemyActionCtrl() {
    // Named with its class because virtual dispatch no longer reaches a derived class during
    // destruction; a derived class has to release its own parts in its own destructor.
    EnemyActionCtrl::Finalize();
}

bool EnemyActionCtrl::Initialize() {
    // When the base fails, nothing of this class has been made yet. After this point a control
    // that cannot be made does not fail the set-up: its pointer stays null and the users of it
    // test for that.
    if (!CharacterActionCtrl::Initialize()) return false;
    CharacterCtrl* character = GetCharacter();
    // Without a character there is no allocator, so the control counts as initialised but has no
    // parts.
    if (!character) return true;
    ZKKR::ZKAllocator* allocator = character->GetAllocator();

    // 1. A character of the special modes has no rigid body.
    if (!character->IsModeSpecial()) {
        m_rigidBody = NewGameObject<CharacterRigidBody>(allocator, "CharacterRigidBody", allocator);
        if (m_rigidBody) m_rigidBody->Initialize(character);
    }
    // 2. The movement control.
    m_movementCtrl = NewGameObject<EnemyMovementCtrl>(allocator, "EnemyMovementCtrl");
    if (m_movementCtrl) m_movementCtrl->Initialize(character);
    // 3. The enemy's damage reaction takes the base's slot, so the base's hit handling and
    // release serve it; this control's update steps it.
    if (m_damageCtrl) {
        // The base's damage control has to be finished and deleted before the pointer is
        // overwritten below, or it could no longer be reached to free it.
        m_damageCtrl->Finalise();
        DeleteGameObject(allocator, m_damageCtrl);
    }
    m_damageCtrl = NewGameObject<EnemyDamageActionCtrl>(allocator, "EnemyDamageActionCtrl");
    if (m_damageCtrl) m_damageCtrl->Initialise(character);
    // 4. The attack control; it tells this control the attack id, special-move kind and category,
    // and the movement control reads its attack moves.
    m_attackCtrl = NewGameObject<EnemyAttackCtrl>(allocator, "EnemyAttackCtrl");
    if (m_attackCtrl) {
        m_attackCtrl->SetCharacter(character);
        // The hooks point back at this object, so the attack control must not outlive it; Finalize
        // releases and frees it.
        m_attackCtrl->SetOwnerHooks(this);
    }
    // Done here because the movement control is made before the attack control exists. A failed
    // attack control is passed on as null.
    if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(m_attackCtrl);
    // 5. The dodge. 6. The jump. 7. The head. 8. The weapon slots.
    m_dodgeCtrl = NewGameObject<EnemyDodgeCtrl>(allocator, "EnemyDodgeCtrl");
    if (m_dodgeCtrl) m_dodgeCtrl->Initialize(character);
    m_jumpCtrl = NewGameObject<ChrJumpCtrl>(allocator, "ChrJumpCtrl");
    if (m_jumpCtrl) m_jumpCtrl->Initialize(character);
    m_lookAtCtrl = NewGameObject<EnemyLookAtCtrl>(allocator, "EnemyLookAtCtrl");
    if (m_lookAtCtrl) m_lookAtCtrl->Attach(character);
    m_equipWeaponCtrl = NewGameObject<EnemyEquipWeaponCtrl>(allocator, "EnemyEquipWeaponCtrl");
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Initialize(character);
    // 9. The event action. 10. The weapon breaking. 11. The parts model.
    m_eventActionCtrl.Initialize(character);
    m_equipBrokenCtrl = NewGameObject<EnemyEquipBrokenActionCtrl>(allocator, "EnemyEquipBrokenActionCtrl");
    if (m_equipBrokenCtrl) m_equipBrokenCtrl->Initialise(character);
    m_partsModelCtrl = NewGameObject<EnemyPartsModelCtrl>(allocator, "EnemyPartsModelCtrl");
    if (m_partsModelCtrl) m_partsModelCtrl->Initialise(character);
    // 12. The move IK. 13. The quick turn.
    m_moveIkCtrl = NewGameObject<ChrMoveIkCtrl>(allocator, "ChrMoveIkCtrl");
    if (m_moveIkCtrl) m_moveIkCtrl->Bind(character);
    m_quickTurnCtrl = NewGameObject<EnemyQuickTurnCtrl>(allocator, "EnemyQuickTurnCtrl");
    if (m_quickTurnCtrl) m_quickTurnCtrl->Init(character);
    // 14. The action effects; their answer is the result.
    return m_sfxCtrl.Initialise(character);
}

void EnemyActionCtrl::Finalize() {
    using EnemyActionCtrlParts::Free;
    // Without a character there is no allocator to return the parts to, and only the base is
    // finalised.
    if (CharacterCtrl* character = GetCharacter()) {
        ZKKR::ZKAllocator* allocator = character->GetAllocator();
        m_sfxCtrl.Clear();
        if (m_quickTurnCtrl) m_quickTurnCtrl->Reset();
        Free(allocator, m_quickTurnCtrl);
        if (m_moveIkCtrl) m_moveIkCtrl->Unbind();
        Free(allocator, m_moveIkCtrl);
        // The parts model holds nothing to release.
        Free(allocator, m_partsModelCtrl);
        if (m_equipBrokenCtrl) m_equipBrokenCtrl->Finalise();
        Free(allocator, m_equipBrokenCtrl);
        m_eventActionCtrl.Finalize();
        if (m_attackCtrl) m_attackCtrl->Release();
        // The movement control lives on for a few more steps, so its pointer to the attack control
        // is cleared before that control is freed.
        if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(nullptr);
        Free(allocator, m_attackCtrl);
        if (m_equipWeaponCtrl) m_equipWeaponCtrl->Release();
        Free(allocator, m_equipWeaponCtrl);
        if (m_lookAtCtrl) m_lookAtCtrl->Detach();
        Free(allocator, m_lookAtCtrl);
        if (m_dodgeCtrl) m_dodgeCtrl->Finalize();
        Free(allocator, m_dodgeCtrl);
        if (m_jumpCtrl) m_jumpCtrl->Finalize();
        Free(allocator, m_jumpCtrl);
        if (m_movementCtrl) m_movementCtrl->Finalize();
        Free(allocator, m_movementCtrl);
        // The body is taken out of the physics world before its memory goes, and last of the parts
        // made here, after the movement control.
        if (m_rigidBody) m_rigidBody->RemoveFromWorld();
        Free(allocator, m_rigidBody);
    }
    // The damage control is not freed above; it sits in the base's slot and is left to the base's
    // release, so this call must stay even when there is no character.
    CharacterActionCtrl::Finalize();
}

// ---- The frame

void EnemyActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    const zk_float32 dt = frame.frameTime;
    // 1. The category and what it starts; 2. and 3. the status flag and the movement bits.
    ClassifyCategory();
    DispatchCategory();
    // Sets the fast, dash and landed inputs ahead of the movement update, so that update works
    // with this frame's values.
    UpdateMovementBits();
    // 4. The movement, before every other control reads it.
    if (m_movementCtrl) m_movementCtrl->Update(dt);
    // 5.
    if (m_lookAtCtrl) m_lookAtCtrl->Update(dt);
    if (m_attackCtrl) m_attackCtrl->Update(dt);
    if (m_equipBrokenCtrl) m_equipBrokenCtrl->Update(dt);
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Update(dt);
    if (m_dodgeCtrl) m_dodgeCtrl->Update(dt);
    // Stepped before the velocity is asked for below, so the move uses the jump as it stands after
    // this frame's step.
    if (m_jumpCtrl) m_jumpCtrl->Update(dt);
    // 6. While the jump's airborne state is raised, the jump's velocity moves the character.
    ChrStatusRecord* status = character->GetStatusRecord();
    // Comes after the movement control's own update, so the jump's velocity replaces the move
    // vector which that update left. Outside kinds 4 and 5, or with bit 0x02 of the byte down,
    // that vector stays.
    if (m_jumpCtrl && status && (ChrActionBytes::Get(character->GetMotionStateRecord(), kJumpMoveByte) & 0x02) &&
        (status->jumpKind == kMoveActionJump || status->jumpKind == kMoveActionStandingJump)) {
        Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
        if (status->jumpKind == kMoveActionJump)
            m_jumpCtrl->GetKind4JumpVelocity(&velocity);
        else
            m_jumpCtrl->GetKind5JumpVelocity(&velocity);
        if (m_movementCtrl) m_movementCtrl->SetMoveVector(velocity);
        // The status record gets the velocity even when there is no movement control to carry it
        // out.
        status->jumpVector = velocity;
    }
    // 7. The damage turn posts its facing before the quick turn, whose facing then wins.
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateTerrainWeights(dt);
    m_eventActionCtrl.Update(dt);
    if (m_damageCtrl) m_damageCtrl->Update(dt);
    if (m_partsModelCtrl) m_partsModelCtrl->Update();
    m_sfxCtrl.Flush();
    if (m_quickTurnCtrl) m_quickTurnCtrl->Update(dt);
    if (m_rigidBody) m_rigidBody->Update(dt);
    // 8. The common controls.
    CharacterActionCtrl::Update(frame);
}

void EnemyActionCtrl::UpdateEffects(const GameFrameRecord& frame) {
    // The body tilt belongs to this later pass, while the terrain weights are updated in Update;
    // it runs before the base's effects.
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateBodyTilt(frame.frameTime);
    CharacterActionCtrl::UpdateEffects(frame);
}

// Picks the category by the first row that matches, so the order of the rows is their priority:
// with the jump bit 13 and the dodge bit 5 both raised, the result is 4 and the dodge is not
// started.
zk_int32 EnemyActionCtrl::ClassifyCategory() {
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    if (!status) return kCategoryNone;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // A missing manipulator reads as no bit raised, which still lets the ladder and rope rows give
    // a category.
    const auto action = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit1(n); };
    const auto event = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit2(n); };
    zk_int32 category = kCategoryNone;
    // With no vitality left the rows are skipped as a whole, stance events and stop points
    // included, and the category becomes 0.
    if (character->IsVitalAboveZero()) {
        const ChrLadderCtrl* ladder = GetLadderCtrl();
        // The jump rows come before the dodge rows, unlike the player's order.
        if (action(kBitJump)) {
            category = kCategoryJump;
        } else if (action(kBitStandingJump)) {
            category = kCategoryStandingJump;
        } else if (m_dodgeCtrl && action(kBitDodge)) {
            // Without a dodge control the two dodge bits are passed over and later rows may still
            // match. The jump rows have no such test: they give 4 or 5 even when there is no jump
            // control, and then nothing is started.
            category = kCategoryDodge;
        } else if (m_dodgeCtrl && action(kBitStep)) {
            category = kCategoryStep;
        } else if (ladder && ladder->IsSliding()) {
            category = kCategoryLadderSpecial;
        } else if (m_ropeCtrl.GetState() != ChrRopeCtrl::kStateOff) {
            category = kCategoryRope;
        } else if (event(kEventSetFlag30)) {
            // A stance event gives no category but still ends the search, so a quick-turn or
            // stop-point bit raised in the same frame is not read.
            status->SetStatusFlag(ChrStatusFlag::GuardStance, true);
        } else if (event(kEventClearFlag30)) {
            status->SetStatusFlag(ChrStatusFlag::GuardStance, false);
        } else if (event(kEventSetFlag32)) {
            status->SetStatusFlag(ChrStatusFlag::ParryStance, true);
        } else if (event(kEventClearFlag32)) {
            status->SetStatusFlag(ChrStatusFlag::ParryStance, false);
        } else if (ladder && ladder->GetClimbState() != ChrLadderCtrl::kClimbIdle) {
            // A climb state other than these four leaves the category at 0, yet being on the
            // ladder still keeps the quick-turn and stop-point rows from being reached.
            switch (ladder->GetClimbState()) {
                case ChrLadderCtrl::kClimbUp: category = kCategoryLadderUp; break;
                case ChrLadderCtrl::kClimbAtTop: category = kCategoryLadderTop; break;
                case ChrLadderCtrl::kClimbDown: category = kCategoryLadderDown; break;
                case ChrLadderCtrl::kClimbAtBottom: category = kCategoryLadderBottom; break;
                default: break;
            }
        } else if (action(kBitQuickTurn)) {
            category = kCategoryQuickTurn;
        } else if (action(kBitStopPoint)) {
            // A stop point of higher priority already taken this frame keeps its point; the
            // movement stops either way.
            status->RequestForcedPosition(character->GetWorldMatrix().row[3], 0);
            // The stop point also leaves the category at 0: it acts at once through the position
            // request and this zero move, not through DispatchCategory.
            SetForcedMoveVector(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
        }
    }
    // Written even when no row matched, so the last frame's category does not linger and start its
    // action again.
    status->actionKind = category;
    return category;
}

void EnemyActionCtrl::DispatchCategory() {
    const ChrStatusRecord* status = GetCharacter() ? GetCharacter()->GetStatusRecord() : nullptr;
    if (!status) return;
    // Works from the stored word and not from ClassifyCategory's result, so each control is tested
    // again here. A quick-turn bit that stays raised calls Start every frame, and each Start
    // measures its goal afresh from the forward axis of that moment.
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

void EnemyActionCtrl::UpdateMovementBits() {
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    if (ChrStatusRecord* status = character->GetStatusRecord())
        status->SetStatusFlag(ChrStatusFlag::IdleRequest, manipulator && manipulator->TestBit1(kBitStatusFlag50));
    if (!m_movementCtrl) return;
    // No manipulator counts as a zero move, which clears both the fast and the dash bit below.
    const Vector4 move = manipulator ? manipulator->GetVector(0) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // Compares the length of the move input: (0.6, 0, 0) is fast and (0.3, 0, 0.3), about 0.42
    // long, is not.
    const bool fast = std::sqrt(ChrMovementMath::Dot(move, move)) >= kFastInputLength;
    const ChrFallCtrl* fall = GetFallCtrl();
    const bool landed = fall && fall->landingPending != 0;
    // Dash needs a fast input as well as its action bit, so the dash flag is not set without the
    // fast flag; a pending landing suppresses it.
    const bool dash = !landed && fast && manipulator && manipulator->TestBit1(kBitDash);
    constexpr zk_uint8 kFast = EnemyMovementCtrl::kFlagFastInput;
    constexpr zk_uint8 kDash = EnemyMovementCtrl::kFlagDashInput;
    zk_uint8 flags = m_movementCtrl->GetMovementFlags();
    // Each bit is set or cleared outright, so neither keeps last frame's state, and the other bits
    // pass through unchanged.
    flags = static_cast<zk_uint8>(fast ? (flags | kFast) : (flags & ~kFast));
    flags = static_cast<zk_uint8>(dash ? (flags | kDash) : (flags & ~kDash));
    m_movementCtrl->SetMovementFlags(flags);
    m_movementCtrl->fallLanded = landed;
}

// ---- Hits

void EnemyActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    (void)result;
    CharacterCtrl* character = GetCharacter();
    // Vitality is tested once, before the damage step; the interruption and the grab notice below
    // follow whatever that step does to it. A hit on a character already at zero is ignored.
    if (!character || !character->IsVitalAboveZero() || !record) return;
    ReceiveHitDamage(record, nullptr);
    InterruptByHit(*record, m_eventActionCtrl);
    TellGrabOfHit(*record);
}

void EnemyActionCtrl::FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) {
    // Writes into the caller's modifiers only when both pointers are there; otherwise they keep
    // their values.
    if (m_attackCtrl && modifiers) m_attackCtrl->BuildDamageValues(damageParamId, modifiers);
}

// ---- Movement

void EnemyActionCtrl::SetForcedMoveVector(const Vector4& vector) {
    // ClassifyCategory uses this too, to halt the enemy at a stop point.
    if (m_movementCtrl) m_movementCtrl->SetForcedMoveVector(vector);
}

void EnemyActionCtrl::SetMoveVector(const Vector4& vector) {
    if (m_movementCtrl) m_movementCtrl->SetMoveVector(vector);
}

Vector4 EnemyActionCtrl::GetMoveVelocity() const {
    return m_movementCtrl ? m_movementCtrl->GetMoveVector() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

zk_float32 EnemyActionCtrl::GetTurnRate() const {
    return m_movementCtrl ? m_movementCtrl->GetCurrentTurnSpeed() : 0.0f;
}

Vector4 EnemyActionCtrl::GetInputDirection() const {
    Vector4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_movementCtrl) m_movementCtrl->GetAuxVectorC(&out);
    return out;
}

Vector4 EnemyActionCtrl::GetMoveDirection() const {
    Vector4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    // Reads vector A, where GetInputDirection reads vector C; the two are separate values of the
    // movement control.
    if (m_movementCtrl) m_movementCtrl->GetAuxVectorA(&out);
    return out;
}

Vector4 EnemyActionCtrl::GetFloatingVelocity() const {
    return m_movementCtrl ? m_movementCtrl->GetFloatingVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 EnemyActionCtrl::GetMoveForward() const {
    // The zero vector for a missing movement control is no direction, so a caller that normalises
    // the result has to check its length first.
    return m_movementCtrl ? m_movementCtrl->GetFacingDirection() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

bool EnemyActionCtrl::IsMoving() const {
    const Vector4 velocity = GetMoveVelocity();
    // Compares the squared speed, which saves a square root; the epsilon is therefore in squared
    // units too.
    return ChrMovementMath::Dot(velocity, velocity) > kMovingEpsilon;
}

// Tells whether the enemy, keeping its present velocity, comes within the radius of the point, and
// when it is closest. From the origin at (2, 0, 0) towards (10, 0, 1) with radius 1.5: the dot
// product 20 over 4 gives t = 5, the miss is (0, 0, 1), and 1 <= 2.25, so the answer is true with
// 5.
bool EnemyActionCtrl::PredictPassTime(zk_float32* outTime, const Vector4& point, zk_float32 radius) const {
    using ChrMovementMath::Dot;
    if (!m_movementCtrl) return false;
    const Vector4& origin = m_movementCtrl->GetAccumulatedPosition();
    const Vector4& velocity = m_movementCtrl->GetMoveVector();
    const zk_float32 speedSquared = Dot(velocity, velocity);
    // Standing still, the enemy never passes anything (and t would divide by zero).
    if (!(speedSquared > 0.0f)) return false;
    const Vector4 offset = {point.x - origin.x, point.y - origin.y, point.z - origin.z, 0.0f};
    // Projects the offset onto the path; t is in the time unit of the move vector. What is left
    // after removing that part is the sideways miss, height included.
    const zk_float32 t = Dot(velocity, offset) / speedSquared;
    const Vector4 miss = {offset.x - t * velocity.x, offset.y - t * velocity.y, offset.z - t * velocity.z, 0.0f};
    // A negative t means the closest approach already lies behind the enemy. The negated
    // comparison also turns down a miss that is not a number.
    if (!(Dot(miss, miss) <= radius * radius) || t < 0.0f) return false;
    // The time is optional, and is written only on success; after false the caller's variable is
    // unchanged.
    if (outTime) *outTime = t;
    return true;
}
