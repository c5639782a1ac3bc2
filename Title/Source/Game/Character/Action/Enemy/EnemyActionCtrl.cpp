/*
 * Creates, steps and frees the controls of an ordinary enemy and turns its logical input into one
 * action category per frame. Initialize fills the control pointers and links the attack control to
 * both this object and the movement control; Finalize takes those links apart again before it
 * deletes what they point to. Update classifies and dispatches the category, moves the enemy, then
 * steps the other controls and at last the base. The category travels through the actionKind field
 * of the character's status record. Hits arrive separately through OnReceiveHit, and the movement
 * queries read from the movement control.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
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
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

EnemyActionCtrlBase* EnemyActionCtrlBase::Of(const CharacterCtrl* character) {
    // A null action control passes through the cast as null too, so callers need only one test.
    return character ? dynamic_cast<EnemyActionCtrlBase*>(character->GetActionCtrl()) : nullptr;
}

EnemyActionCtrl::EnemyActionCtrl(CharacterCtrl* character) : EnemyKindActionCtrl(character) {}

EnemyActionCtrl::~EnemyActionCtrl() {
    // Virtual calls made from a destructor do not reach a more derived class, so a class derived
    // from this one has to finalize its own controls in its own destructor.
    EnemyActionCtrl::Finalize();
}

bool EnemyActionCtrl::Initialize() {
    // The base goes first because it may already have made a damage control, which step 3
    // replaces. If it fails, none of the enemy's own controls are made.
    if (!CharacterActionCtrl::Initialize()) return false;
    CharacterCtrl* character = GetCharacter();
    // Without a character there is no allocator, so only the base is set up, and that still counts
    // as success.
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
        // The base's control has to be finalised and deleted before the slot is overwritten, as
        // the slot holds the pointer needed to free it.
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
        // This object is the owner the attack control reports to: its Reset, for example, sends
        // attack id 0 and special-move kind 0 through these hooks into m_attackId and
        // m_specialMoveKind.
        m_attackCtrl->SetOwnerHooks(this);
    }
    // Done outside the test above, so when the attack control could not be made the movement
    // control is explicitly given null.
    if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(m_attackCtrl);
    // 5. The dodge. 6. The jump. 7. The head. 8. The weapon slots.
    MakeDodgeJumpLookAt(character, allocator);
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
    // The allocator comes from the character, so without one only the base is finalized. The
    // enemy's controls go before the base, the reverse of the order in which Initialize set them
    // up.
    if (CharacterCtrl* character = GetCharacter()) {
        ZKKR::ZKAllocator* allocator = character->GetAllocator();
        m_sfxCtrl.Clear();
        if (m_quickTurnCtrl) m_quickTurnCtrl->Reset();
        DeleteGameObject(allocator, m_quickTurnCtrl);
        if (m_moveIkCtrl) m_moveIkCtrl->Unbind();
        DeleteGameObject(allocator, m_moveIkCtrl);
        // The parts model holds nothing to release.
        DeleteGameObject(allocator, m_partsModelCtrl);
        if (m_equipBrokenCtrl) m_equipBrokenCtrl->Finalise();
        DeleteGameObject(allocator, m_equipBrokenCtrl);
        m_eventActionCtrl.Finalize();
        // Release must come before the delete, because it ends the damage serials the attack
        // control still holds, and it needs the character to reach them.
        if (m_attackCtrl) m_attackCtrl->Release();
        // The movement control still exists at this point and holds a pointer to the attack
        // control, so the pointer is cleared before the object behind it goes.
        if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(nullptr);
        DeleteGameObject(allocator, m_attackCtrl);
        FreeWeaponsLookAt(allocator);
        if (m_dodgeCtrl) m_dodgeCtrl->Finalize();
        DeleteGameObject(allocator, m_dodgeCtrl);
        if (m_jumpCtrl) m_jumpCtrl->Finalize();
        DeleteGameObject(allocator, m_jumpCtrl);
        FreeMovementBody(allocator);
    }
    // The damage control is not freed above because it sits in the base's slot, and the base's
    // release serves it.
    CharacterActionCtrl::Finalize();
}

// ---- The frame

void EnemyActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    const zk_float32 dt = frame.frameTime;
    // 1. The category and what it starts; 2. and 3. the status flag and the movement bits.
    ClassifyCategory();
    // Classification has to be done first. Its return value is dropped in Update because the
    // answer has also been written to actionKind.
    DispatchCategory();
    UpdateMovementBits();
    // 4. The movement, before every other control reads it.
    if (m_movementCtrl) m_movementCtrl->Update(dt);
    // 5.
    if (m_lookAtCtrl) m_lookAtCtrl->Update(dt);
    // The attack control asks for the move velocity to decide whether moving cancels an attack, so
    // it has to run after the movement control's update.
    if (m_attackCtrl) m_attackCtrl->Update(dt);
    if (m_equipBrokenCtrl) m_equipBrokenCtrl->Update(dt);
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Update(dt);
    if (m_dodgeCtrl) m_dodgeCtrl->Update(dt);
    if (m_jumpCtrl) m_jumpCtrl->Update(dt);
    // 6. The jump's move.
    ApplyJumpMove(character);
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
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateBodyTilt(frame.frameTime);
    CharacterActionCtrl::UpdateEffects(frame);
}

// Walks a chain of rows in which the first match wins: with the jump and dodge bits both set, the
// result is the jump. Without a status record it answers none and writes nothing.
zk_int32 EnemyActionCtrl::ClassifyCategory() {
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    if (!status) return kCategoryNone;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // A missing manipulator answers false for each bit, so only the rows that read other state,
    // such as the ladder's or the rope's, can still match.
    const auto action = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit1(n); };
    // Two rows end the chain and still leave this at none: an accepted stance event and a stop
    // point do their work directly instead of naming a category.
    zk_int32 category = kCategoryNone;
    if (character->IsVitalAboveZero()) {
        const ChrLadderCtrl* ladder = GetLadderCtrl();
        // The jump rows come before the dodge rows, unlike the player's order.
        if (action(kBitJump)) {
            category = kCategoryJump;
        } else if (action(kBitStandingJump)) {
            category = kCategoryStandingJump;
        } else if (m_dodgeCtrl && action(kBitDodge)) {
            // Both dodge rows also ask for the dodge control. When it is missing the bit is passed
            // over and the rows below get their turn.
            category = kCategoryDodge;
        } else if (m_dodgeCtrl && action(kBitStep)) {
            category = kCategoryStep;
        } else if (ladder && ladder->IsSliding()) {
            category = kCategoryLadderSpecial;
        } else if (m_ropeCtrl.GetState() != ChrRopeCtrl::kStateOff) {
            category = kCategoryRope;
        } else if (ApplyStanceEvent(status, manipulator)) {
            // The event rows come before the ladder states.
        } else if (ladder && ladder->GetClimbState() != ChrLadderCtrl::kClimbIdle) {
            category = LadderCategory(ladder->GetClimbState());
        } else if (action(kBitQuickTurn)) {
            category = kCategoryQuickTurn;
        } else if (action(kBitStopPoint)) {
            // A stop point of higher priority already taken this frame keeps its point; the
            // movement stops either way.
            status->RequestForcedPosition(character->GetWorldMatrix().row[3], 0);
            SetForcedMoveVector(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
        }
    }
    // Also written when the enemy is no longer alive, so that the category of an earlier frame
    // does not linger.
    status->actionKind = category;
    return category;
}

// ---- Hits

void EnemyActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    (void)result;
    CharacterCtrl* character = GetCharacter();
    if (!character || !character->IsVitalAboveZero() || !record) return;
    // The order counts: the damage reaction gets the record first and may write to it, and the
    // interrupt and grab steps are handed the record as it then stands.
    ReceiveHitDamage(record, nullptr);
    InterruptByHit(*record, m_eventActionCtrl);
    TellGrabOfHit(*record);
}

// ---- Movement

Vector4 EnemyActionCtrl::GetMoveDirection() const {
    Vector4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_movementCtrl) m_movementCtrl->GetAuxVectorA(&out);
    return out;
}

Vector4 EnemyActionCtrl::GetFloatingVelocity() const {
    return m_movementCtrl ? m_movementCtrl->GetFloatingVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 EnemyActionCtrl::GetMoveForward() const {
    return m_movementCtrl ? m_movementCtrl->GetFacingDirection() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

bool EnemyActionCtrl::IsMoving() const {
    const Vector4 velocity = GetMoveVelocity();
    // The threshold is compared with the squared speed, which saves a square root; it corresponds
    // to a speed of about 0.000345.
    return ChrMovementMath::Dot(velocity, velocity) > kMovingEpsilon;
}

// Projects the offset to the point onto the velocity to get the time t of the closest approach,
// then measures how far off the path passes. At the origin with velocity (2, 0, 0) and the point
// (6, 1, 0), t is 12 / 4 = 3 and the miss is (0, 1, 0): radius 1 answers true with time 3, radius
// 0.5 answers false.
bool EnemyActionCtrl::PredictPassTime(zk_float32* outTime, const Vector4& point, zk_float32 radius) const {
    using ChrMovementMath::Dot;
    if (!m_movementCtrl) return false;
    const Vector4& origin = m_movementCtrl->GetAccumulatedPosition();
    const Vector4& velocity = m_movementCtrl->GetMoveVector();
    const zk_float32 speedSquared = Dot(velocity, velocity);
    // Standing still, the enemy never passes anything (and t would divide by zero).
    if (!(speedSquared > 0.0f)) return false;
    const Vector4 offset = {point.x - origin.x, point.y - origin.y, point.z - origin.z, 0.0f};
    const zk_float32 t = Dot(velocity, offset) / speedSquared;
    const Vector4 miss = {offset.x - t * velocity.x, offset.y - t * velocity.y, offset.z - t * velocity.z, 0.0f};
    // The negated comparison also turns down a miss that is not a number. A t of exactly 0, a
    // point level with the enemy, is accepted.
    if (!(Dot(miss, miss) <= radius * radius) || t < 0.0f) return false;
    // The caller may pass null when only the yes or no matters; on a false answer the value is
    // left untouched.
    if (outTime) *outTime = t;
    return true;
}
