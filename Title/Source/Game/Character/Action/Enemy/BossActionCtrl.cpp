/*
 * Builds, steps and tears down the set of controls that make a boss act. Initialize makes them on
 * the character's allocator after the base's set-up, and Finalize frees them before the base's own
 * clean-up. Each frame Update first turns the operator's bits and the ladder, rope and jump states
 * into one category stored in the status record, dispatches it, and then steps the controls in a
 * fixed order. The attack controller is owned by a small wrapper, while the movement control only
 * borrows a pointer to it, so that link has to be set after creation and cleared before release.
 * Controls held by pointer are tested before use, because creating one may have failed.
 */
#include "Title/Source/Game/Character/Action/Enemy/BossActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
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
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

// ---- The attack control

BossAttackCtrl::~BossAttackCtrl() {
    Release();
}

bool BossAttackCtrl::SetCharacter(CharacterCtrl* character, EnemyAttackOwnerHooks* hooks) {
    m_character = character;
    if (character == nullptr) return true;
    // A failed allocation leaves the pointer null and still reports success; Update and Release
    // then skip the controller.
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
    // The character supplies the allocator that frees the controller, so it must still exist when
    // this runs, also when the call comes from the destructor.
    if (m_attackCtrl == nullptr || m_character == nullptr) return;
    m_attackCtrl->Release();
    DeleteGameObject(m_character->GetAllocator(), m_attackCtrl);
}

// ---- The action control

BossActionCtrl::BossActionCtrl(CharacterCtrl* character) : EnemyKindActionCtrl(character) {}

BossActionCtrl::~BossActionCtrl() {
    // The qualified name states which version runs: inside a destructor a virtual call cannot
    // reach a subclass's override, because that part of the object is already gone. A subclass
    // must therefore clean up its own additions itself.
    BossActionCtrl::Finalize();
}

bool BossActionCtrl::Initialize() {
    if (!CharacterActionCtrl::Initialize()) return false;
    CharacterCtrl* character = GetCharacter();
    // Without a character there is no allocator, so the base's set-up is all that happens and it
    // still counts as success.
    if (!character) return true;
    ZKKR::ZKAllocator* allocator = character->GetAllocator();
    // Unlike an ordinary enemy, a boss always has a rigid body.
    m_rigidBody = NewGameObject<CharacterRigidBody>(allocator, "CharacterRigidBody", allocator);
    if (m_rigidBody) m_rigidBody->Initialize(character);
    // The parts damage reaction takes the base's slot, so the base's update, hit handling and
    // release serve it.
    if (m_damageCtrl) {
        // The control already in the slot is finalised and freed first; overwriting the pointer
        // would leak it.
        m_damageCtrl->Finalise();
        DeleteGameObject(allocator, m_damageCtrl);
    }
    m_damageCtrl = NewGameObject<EnemyPartsDamageActionCtrl>(allocator, "EnemyPartsDamageActionCtrl");
    if (m_damageCtrl) m_damageCtrl->Initialise(character);
    // The boss's movement control is the enemy's under its own name.
    m_movementCtrl = NewGameObject<BossMovementCtrl>(allocator, "BossMovementCtrl");
    if (m_movementCtrl) m_movementCtrl->Initialize(character);
    MakeDodgeJumpLookAt(character, allocator);
    m_equipWeaponCtrl = NewGameObject<BossEquipWeaponCtrl>(allocator, "BossEquipWeaponCtrl");
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Initialize(character);
    // The boss passes itself as the owner hooks, so the attack controller holds a pointer back to
    // this object and must be released before it goes.
    m_attackCtrl.SetCharacter(character, this);
    // Has to follow the attack control's set-up, since before that there is no controller to hand
    // over. If its allocation failed, the movement control is given null.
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
    return true;
}

// Undoes Initialize roughly from last to first, so that controls made later go before those they
// may lean on. Without a character no allocator can be reached, and only the base's clean-up runs.
void BossActionCtrl::Finalize() {
    if (CharacterCtrl* character = GetCharacter()) {
        ZKKR::ZKAllocator* allocator = character->GetAllocator();
        if (m_quickTurnCtrl) m_quickTurnCtrl->Reset();
        DeleteGameObject(allocator, m_quickTurnCtrl);
        m_uniqueCtrl.Finalize();
        m_sfxCtrl.Clear();
        if (m_moveIkCtrl) m_moveIkCtrl->Unbind();
        DeleteGameObject(allocator, m_moveIkCtrl);
        m_enemyGeneratorCtrl.Finalize();
        DeleteGameObject(allocator, m_partsModelCtrl);
        // The movement control's borrowed pointer is cleared before the next line frees the
        // controller, or it would be left dangling.
        if (m_movementCtrl) m_movementCtrl->SetAttackCtrl(nullptr);
        m_attackCtrl.Release();
        FreeWeaponsLookAt(allocator);
        if (m_jumpCtrl) m_jumpCtrl->Finalize();
        DeleteGameObject(allocator, m_jumpCtrl);
        if (m_dodgeCtrl) m_dodgeCtrl->Finalize();
        DeleteGameObject(allocator, m_dodgeCtrl);
        // The movement control and the rigid body go last of the boss's own controls, as they were
        // among the first made.
        FreeMovementBody(allocator);
    }
    CharacterActionCtrl::Finalize();
}

// ---- The frame

void BossActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterCtrl* character = GetCharacter();
    if (!character) return;
    const zk_float32 dt = frame.frameTime;
    // The category is written to the status record before the dispatch, so the dispatch runs with
    // this frame's value in place and not the last one's.
    ClassifyCategory();
    DispatchCategory();
    UpdateMovementBits();
    if (m_movementCtrl) m_movementCtrl->Update(dt);
    if (m_dodgeCtrl) m_dodgeCtrl->Update(dt);
    if (m_jumpCtrl) m_jumpCtrl->Update(dt);
    if (m_quickTurnCtrl) m_quickTurnCtrl->Update(dt);
    ApplyJumpMove(character);
    if (m_lookAtCtrl) m_lookAtCtrl->Update(dt);
    if (m_equipWeaponCtrl) m_equipWeaponCtrl->Update(dt);
    m_attackCtrl.Update(dt);
    if (m_damageCtrl) m_damageCtrl->Update(dt);
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateTerrainWeights(dt);
    if (m_rigidBody) m_rigidBody->Update(dt);
    if (m_partsModelCtrl) m_partsModelCtrl->Update();
    m_sfxCtrl.Flush();
    m_uniqueCtrl.Update(dt);
    CharacterActionCtrl::Update(frame);
}

void BossActionCtrl::UpdateEffects(const GameFrameRecord& frame) {
    m_enemyGeneratorCtrl.Update(frame.frameTime);
    if (m_moveIkCtrl) m_moveIkCtrl->UpdateBodyTilt(frame.frameTime);
    CharacterActionCtrl::UpdateEffects(frame);
}

// The rows form a priority list in which the first match wins. With the dodge and step bits both
// set the result is the dodge; with the quick-turn bit set during a climb, the ladder category
// wins and the turn is not looked at. Adding or moving a row therefore changes which action wins
// when several are asked for in one frame.
zk_int32 BossActionCtrl::ClassifyCategory() {
    CharacterCtrl* character = GetCharacter();
    ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    // Returns before anything is stored or any stance event is applied.
    if (!status) return kCategoryNone;
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // Without a manipulator every bit reads as unset, but the ladder and rope rows still work,
    // since they depend on the controls' own states.
    const auto action = [manipulator](zk_int32 n) { return manipulator && manipulator->TestBit1(n); };
    const ChrLadderCtrl* ladder = GetLadderCtrl();
    const zk_int32 climb = ladder ? ladder->GetClimbState() : ChrLadderCtrl::kClimbIdle;
    zk_int32 category = kCategoryNone;
    // A jump the jump control refuses leaves the bit to the later rows.
    if (action(kBitJump) && m_jumpCtrl && m_jumpCtrl->HasMoveInput()) {
        category = kCategoryJump;
    } else if (action(kBitStandingJump) && m_jumpCtrl && m_jumpCtrl->HasNoMoveInput()) {
        category = kCategoryStandingJump;
    } else if (m_dodgeCtrl && action(kBitDodge)) {
        category = kCategoryDodge;
    } else if (m_dodgeCtrl && action(kBitStep)) {
        category = kCategoryStep;
    } else if (ladder && ladder->IsSliding()) {
        category = kCategoryLadderSpecial;
    } else if (m_ropeCtrl.GetState() != ChrRopeCtrl::kStateOff) {
        category = kCategoryRope;
    } else if (climb != ChrLadderCtrl::kClimbIdle) {
        // The ladder states come before the event bits; a state above the four gives none.
        category = LadderCategory(climb);
    } else if (ApplyStanceEvent(status, manipulator)) {
        // A stance event gives no category.
    } else if (action(kBitQuickTurn)) {
        category = kCategoryQuickTurn;
    }
    // Stored even when nothing matched, so an earlier frame's action does not linger in the
    // record.
    status->actionKind = category;
    return category;
}

// ---- Hits

void BossActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    (void)result;
    CharacterCtrl* character = GetCharacter();
    // A hit that arrives once the vital has reached zero is dropped here, so it cannot start a
    // damage reaction.
    if (!character || !character->IsVitalAboveZero() || !record) return;
    ReceiveHitDamage(record, nullptr);
}

// ---- Movement

Vector4 BossActionCtrl::PredictPosition(zk_float32 t) const {
    if (!m_movementCtrl) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4& p = m_movementCtrl->GetAccumulatedPosition();
    const Vector4& v = m_movementCtrl->GetMoveVector();
    // A straight line at the current velocity, with no turning or collision: x at 10 moving at 4
    // gives 12 for t = 0.5. A negative t looks backwards, and w is carried over unchanged.
    return Vector4{p.x + t * v.x, p.y + t * v.y, p.z + t * v.z, p.w};
}
