/*
 * Runs an enemy's attacks, from the request bits of its manipulator to damage slots, timers and
 * flags in the status record. Each Update loads the behaviour rows, lets DecideAttack start a
 * single attack, a combo or a special attack, and then drives the current one by its kind and
 * step. The start methods call Reset first and then fill the damage slots and per-step arrays that
 * Update reads in later frames. Reset also ends an attack that leaves its motion node or never
 * reaches it. SetCharacter has to come before anything else and Release at the end, while the
 * character's damage control can still be reached.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTable.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace EnemyAttackCtrlDetail {

// Manipulator request bits (group 0).
constexpr zk_int32 kRequestAttack = 0;
constexpr zk_int32 kRequestCombo = 1;
constexpr zk_int32 kRequestPeerAttack = 2;
constexpr zk_int32 kRequestPeerCombo = 3;
constexpr zk_int32 kRequestEndApproach = 4;
constexpr zk_int32 kRequestCancel = 5;
constexpr zk_int32 kRequestClearRoutes = 6;
constexpr zk_int32 kRequestContinue = 7;
// The squared horizontal speed above which a move cancels a plain attack.
constexpr zk_float32 kMoveCancelSpeedSq = 1.1920929e-7f;
constexpr zk_float32 kDegreesToRadians = 0.017453292f;
// The animation id of a single attack: base + weapon category, attack index and character id.
constexpr zk_int32 kAnimationIdBase = 80000000;
// Weapon category 2, attack 3 and character id 1234 give 80000000 + 2000000 + 30000 + 1234 =
// 82031234. The parts stay apart only while the attack index is below 100 and the character id
// below 10000.
constexpr zk_int32 kAnimationIdCategory = 1000000;
constexpr zk_int32 kAnimationIdAttack = 10000;
// The float of the damage block that the attack controller sets to 1.0 (furtherRates[3]).
constexpr zk_int32 kFixedRate = 3;
// The marker of an attack block: the entry's marker flag, or neither.
constexpr zk_int32 kMarkerSet = -1;
constexpr zk_int32 kMarkerClear = -2;
// The combo entry's category word and shot-effect id.
constexpr zk_int32 kComboCategoryOffset = 0;
constexpr zk_int32 kComboShotEffectOffset = 204;

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// A missing manipulator counts as no request, so callers may read the manipulator's values once
// this has answered true.
bool RequestBit(const ChrManipulator* manipulator, zk_int32 bit) {
    return manipulator != nullptr && manipulator->TestBit0(bit);
}

Vector4 PositionOf(const CharacterCtrl* character) {
    Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&at);
    return at;
}

zk_float32 Distance(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const TargetCtrl* LockTarget(const CharacterCtrl* character) {
    const CharacterLockTargetCtrl* lock = character->GetLockTargetCtrl();
    return lock != nullptr ? lock->GetLockedTarget() : nullptr;
}

zk_int32 ReadWord(const zk_uint8* entry, zk_int32 offset) {
    return entry != nullptr ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry + offset)) : 0;
}

GameEntity* EntityOfLink(const PXEntityLink* link) {
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

}  // namespace EnemyAttackCtrlDetail

EnemyAttackCtrl::EnemyAttackCtrl() = default;

// Takes one character, once: a second call is refused until Release has cleared the first.
bool EnemyAttackCtrl::SetCharacter(CharacterCtrl* character) {
    if (m_character != nullptr || character == nullptr) return false;
    m_character = character;
    return true;
}

void EnemyAttackCtrl::Release() {
    // The serials are ended through the character's damage control, so the character pointer may
    // be cleared only afterwards.
    ReleaseSerials();
    m_character = nullptr;
}

void EnemyAttackCtrl::KeepSerial(zk_int32 serial) {
    // A full list keeps the slot written, only its serial is not released on Reset.
    if (serial != 0 && m_serialCount < kSerialCapacity) m_serials[m_serialCount++] = serial;
}

void EnemyAttackCtrl::ReleaseSerials() {
    ChrAttackDamageCtrl* damage = m_character != nullptr ? m_character->GetAttackDamageCtrl() : nullptr;
    if (damage != nullptr)
        for (zk_int32 i = 0; i < m_serialCount; ++i) damage->EndBySerial(m_serials[i]);
    // The count is cleared even when there is no damage control, so no serial is ended twice.
    m_serialCount = 0;
}

// Adds the damage row's values, then scales the whole additive block by the status record's damage
// scale and the character row's multiplier, each left out when its source is missing. The scaling
// covers whatever the caller had already put into the block, so callers here pass a fresh one. The
// result tells whether the row was found; the scaling is done either way.
bool EnemyAttackCtrl::BuildDamageValues(zk_int32 damageId, HitDamageModifiers* values) const {
    if (values == nullptr) return false;
    const bool found = AddDamageParamValues(values, damageId);
    zk_float32 factor = 1.0f;
    if (m_character != nullptr) {
        if (const ChrStatusRecord* status = m_character->GetStatusRecord()) factor = status->damageScale;
        const CharacterManager* characters = EnemyAttackCtrlDetail::Characters();
        const void* row = characters != nullptr ? characters->GetChrParam(m_character->GetParamId()) : nullptr;
        if (row != nullptr) factor *= ReadRow(row, ChrParamRow::kDamageMultiplier);
    }
    for (zk_float32& value : values->additive) {
        // With a factor of 1.25, a value of 10 becomes 12.5 and is rounded to 13, and -10 becomes
        // -13.
        const zk_float32 scaled = value * factor;
        // Half away from zero.
        value = scaled < 0.0f ? -std::floor(-scaled + 0.5f) : std::floor(scaled + 0.5f);
    }
    values->furtherRates[EnemyAttackCtrlDetail::kFixedRate] = 1.0f;
    return found;
}

// Follows a chain: the status record's weapon category picks a weapon id from the character's row,
// the weapon's row names the behaviour id, and that id loads m_params. It runs in Update and again
// before an attack or combo starts, so both work with the rows of the current category.
void EnemyAttackCtrl::LoadParams() {
    if (m_character == nullptr) return;
    const CharacterManager* characters = EnemyAttackCtrlDetail::Characters();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const zk_int32 category = status != nullptr ? status->weaponCategory : 0;
    const void* main = characters != nullptr ? characters->GetChrParam(m_character->GetParamId()) : nullptr;
    // Categories beyond the row's six weapon ids name no weapon.
    const zk_int32 id = main != nullptr && category >= 0 && category < ChrParamRow::kEquipWeaponIdCount
                            ? ReadRow(main, ChrParamRow::kEquipWeaponIds.At(static_cast<zk_uint32>(category)))
                            : -1;
    // The weapon's row is looked up only when the id changes. A switch of category is therefore
    // picked up on the next call, and an unchanged one costs no search.
    if (id != m_cachedParamId) {
        m_cachedParamId = id;
        m_cachedParamRow = characters != nullptr ? characters->GetChrEquipWeaponParam(id) : nullptr;
    }
    const zk_int32 behaviourId =
        m_cachedParamRow != nullptr ? ReadRow(m_cachedParamRow, ChrEquipWeaponParamRow::kBehaviourId) : 0;
    GameWorld* game = GetGameWorld();
    m_params.Load(behaviourId, characters, game != nullptr ? game->GetBulletManager() : nullptr);
}

void EnemyAttackCtrl::RegisterDamage(zk_int32 slot, zk_int32 damageId, bool marker, zk_int32 bulletId,
                                     zk_float32 moveValue, bool keepSerials) {
    using namespace EnemyAttackCtrlDetail;
    ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
    if (damage == nullptr) return;
    // Both slots are emptied before the id is looked at, so a step without damage leaves nothing
    // behind from an earlier attack.
    damage->ClearAttackSlot(slot);
    damage->ClearBulletSlot(slot);
    if (damageId < 0) return;
    AttackRequest attack;
    attack.damageParamId = damageId;
    attack.sourceIndex = marker ? kMarkerSet : kMarkerClear;
    attack.computeModifiers = 1;
    BuildDamageValues(damageId, &attack.modifiers);
    const zk_int32 serial = damage->SetAttackSlot(slot, attack, 0);
    if (keepSerials) KeepSerial(serial);
    // A bullet is registered only together with an attack block: without a damage id the method
    // has already returned.
    if (bulletId < 0) return;
    ChrBulletRequest bullet;
    bullet.bulletParamId = bulletId;
    bullet.damageParamId = damageId;
    // The bullet carries the same marker value, damage id and scaled modifiers as the attack block
    // of its slot.
    bullet.attachPartId = attack.sourceIndex;
    bullet.floats[1] = moveValue;
    bullet.modifiers = attack.modifiers;
    const zk_int32 bulletSerial = damage->SetBulletSlot(slot, bullet, 0);
    if (keepSerials) KeepSerial(bulletSerial);
}

// The status record must exist, which both callers have checked before they get here. When the row
// is missing, the pair keeps its earlier values.
void EnemyAttackCtrl::ApplyShotEffect(zk_int32 shotEffectId) {
    const CharacterManager* characters = EnemyAttackCtrlDetail::Characters();
    const void* row = characters != nullptr ? characters->GetEnemyShotSfxParam(shotEffectId) : nullptr;
    if (row == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    status->shotEffectPair[0] = ReadRow(row, EnemyShotSfxParamRow::kEffectWords);
    status->shotEffectPair[1] = ReadRow(row, EnemyShotSfxParamRow::kEffectWords.At(1));
}

// Turns a dash into a plain attack when there is nothing to dash for: the target is already within
// the step's approach range, or there is no target. With a range of 3, a target at 2.5 makes it
// plain and one at 4 leaves it a dash. The kind and the approach ranges have to be filled in
// before this is called.
void EnemyAttackCtrl::DashCheck() {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    status->dashSuppressByte = 0;
    if (m_kind != kKindDash) return;
    const TargetCtrl* target = EnemyAttackCtrlDetail::LockTarget(m_character);
    bool near = target == nullptr;
    if (target != nullptr) {
        Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
        target->GetPosition(&at);
        near = EnemyAttackCtrlDetail::Distance(at, EnemyAttackCtrlDetail::PositionOf(m_character)) <=
               m_approachRange[StepIndex()];
    }
    if (near) {
        m_kind = kKindPlain;
        status->dashSuppressByte = 1;
    }
}

// All refusals come before Reset, so a request that is turned down leaves the running attack as it
// is.
bool EnemyAttackCtrl::StartAttack(zk_int32 index) {
    using namespace EnemyAttackCtrlDetail;
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return false;
    LoadParams();
    // The index can come from a peer: only the entries the rows hold start.
    if (index < 0 || index >= EnemyBehaviourSet::kAttackIndexCount || m_params.GetAttackEntry(index) == nullptr)
        return false;
    const zk_int32 kind = m_params.GetKind(index);
    if (kind == EnemyBehaviourSet::kDisabledKind || m_attackCooldowns[index] > 0.0f) return false;
    const zk_float32 cooldown = m_params.DrawCooldown(index);
    // The cool-down is set when the attack starts, not when it ends, so it already runs down while
    // the attack plays.
    if (cooldown > 0.0f) m_attackCooldowns[index] = cooldown;
    // Reset empties the damage slots and sets the kind back to plain, so everything about the new
    // attack has to be written after it.
    Reset();
    m_step = -1;
    m_kind = kind;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const bool marker = m_params.GetMarkerFlag(index);
    for (zk_int32 i = 0; i < EnemyBehaviourSet::kSlotCount; ++i) {
        const zk_int32 hitId = m_params.GetHitDamageId(index, i);
        const zk_int32 bulletId = m_params.GetBulletId(index, i);
        RegisterDamage(i, hitId, marker, hitId >= 0 ? bulletId : -1, m_params.GetMoveValue(index), true);
    }
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(m_character)) {
        // Grab blocks go to the grab control rather than the damage control, with their values
        // built the same way. Slots without a grab id are skipped.
        for (zk_int32 i = 0; i < EnemyBehaviourSet::kSlotCount; ++i) {
            const zk_int32 grabId = m_params.GetGrabDamageId(index, i);
            if (grabId < 0) continue;
            AttackRequest block;
            block.damageParamId = grabId;
            block.sourceIndex = marker ? kMarkerSet : kMarkerClear;
            block.computeModifiers = 1;
            BuildDamageValues(grabId, &block.modifiers);
            grab->SetAttackSlot(i, block);
        }
    }
    // In 32-bit words as the network stores them: a wild category wraps instead of overflowing.
    status->attackAnimationId = static_cast<zk_int32>(
        static_cast<zk_uint32>(kAnimationIdBase) +
        static_cast<zk_uint32>(status->weaponCategory) * static_cast<zk_uint32>(kAnimationIdCategory) +
        static_cast<zk_uint32>(index * kAnimationIdAttack) + static_cast<zk_uint32>(m_character->GetParamId()));
    // A single attack has one step, so only entry 0 of the per-step arrays is filled here.
    m_stepAttackIds[0] = m_params.GetAttackParamId(index);
    m_stepValue[0] = m_params.GetStepValue(index);
    m_holdThreshold[0] = m_params.GetHoldThreshold(index);
    m_stepMoveValue[0] = m_params.GetMoveValue(index);
    m_swingSpeedA[0] = m_params.GetSwingSpeedA(index);
    m_swingSpeedB[0] = m_params.GetSwingSpeedB(index);
    m_approachRange[0] = m_params.GetApproachRange(index);
    m_stepTurnAngle[0] = m_params.GetTurnAngle(index);
    m_blendFar[0] = m_params.GetBlendFar(index);
    m_blendNear[0] = m_params.GetBlendNear(index);
    m_stepTargetCheck[0] = 1;
    m_specialCheck = m_params.GetSpecialCheck(index) ? 1 : 0;
    DashCheck();
    status->shotByte = (m_kind == kKindShot || m_kind == kKindHeldShot) ? 1 : 0;
    status->attackPosition = PositionOf(m_character);
    m_attackCategory = index;
    status->SetStatusFlag(ChrStatusFlag::SingleAttack, index < 11);
    status->attackIndexByte = static_cast<zk_uint8>(index);
    ApplyShotEffect(m_params.GetShotEffectId(index));
    // Marks the attack as waiting for its motion. Update takes the mark away when the attack event
    // appears, or gives the attack up after kPendingTimeout.
    m_pending = 1;
    m_pendingTime = 0.0f;
    ++m_startedAttacks;
    return true;
}

// All steps are registered at the start, step s in damage slot s, so moving on to the next step in
// Update only has to advance m_step. As with a single attack, the refusals come before Reset and
// leave a running attack alone.
bool EnemyAttackCtrl::StartCombo(zk_int32 index) {
    using namespace EnemyAttackCtrlDetail;
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return false;
    LoadParams();
    // The index can come from a peer: only the combos the row holds and the seven cool-downs
    // cover start.
    const zk_uint8* entry = m_params.GetComboEntry(index);
    if (entry == nullptr || index >= kComboCooldownCount) return false;
    const zk_int32 kind = m_params.GetComboKind(index);
    if (kind == EnemyBehaviourSet::kDisabledKind || m_comboCooldowns[index] > 0.0f) return false;
    const zk_float32 cooldown = m_params.GetComboCooldown(index);
    if (cooldown > 0.0f) m_comboCooldowns[index] = cooldown;
    Reset();
    m_kind = kind;
    for (zk_int32 s = 0; s < kStepCount; ++s) {
        const zk_int32 hitId = m_params.GetComboHitDamageId(index, s);
        const zk_float32 moveValue = m_params.GetComboValueA(index, s);
        RegisterDamage(s, hitId, m_params.GetComboMarkerFlag(index, s),
                       hitId >= 0 ? m_params.GetComboBulletId(index, s) : -1, moveValue, true);
        m_stepAttackIds[s] = m_params.GetComboAttackParamId(index, s);
        m_stepValue[s] = m_params.GetComboByte(index, s);
        m_stepTargetCheck[s] = m_params.GetComboFlag(index, s) ? 1 : 0;
        m_stepMoveValue[s] = moveValue;
        m_holdThreshold[s] = m_params.GetComboFloat(0, index, s);
        m_approachRange[s] = m_params.GetComboFloat(1, index, s);
        m_swingSpeedA[s] = m_params.GetComboFloat(2, index, s);
        m_swingSpeedB[s] = m_params.GetComboFloat(3, index, s);
        // This column is in degrees: 90 becomes about 1.571 radians.
        m_stepTurnAngle[s] = m_params.GetComboFloat(4, index, s) * kDegreesToRadians;
        m_blendFar[s] = m_params.GetComboFloat(5, index, s);
        m_blendNear[s] = m_params.GetComboFloat(6, index, s);
    }
    DashCheck();
    // Copied after Reset, which zeroes the routes. A clear request in Update can zero them again
    // while the combo runs.
    for (zk_int32 i = 0; i < kRouteCount; ++i) m_comboRoutes[i] = m_params.GetComboRoute(index, i);
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ApplyShotEffect(ReadWord(entry, kComboShotEffectOffset));
    status->attackPosition = PositionOf(m_character);
    m_attackCategory = ReadWord(entry, kComboCategoryOffset);
    // Reset has just told the owner category 0, so the combo's own category has to be sent after
    // it.
    if (m_hooks != nullptr) m_hooks->SetComboCategory(m_attackCategory);
    status->SetStatusFlag(ChrStatusFlag::SingleAttack, false);
    m_specialCheck = 0;
    m_pending = 1;
    m_pendingTime = 0.0f;
    ++m_startedAttacks;
    return true;
}

// Uses fixed damage ids and fixed step values instead of behaviour rows, so it neither checks nor
// sets a cool-down. Any type other than the two known ones is refused before Reset.
bool EnemyAttackCtrl::StartSpecialAttack(zk_int32 type) {
    using namespace EnemyAttackCtrlDetail;
    if (type != kSpecialAttackA && type != kSpecialAttackB) return false;
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return false;
    Reset();
    m_step = -1;
    m_kind = kKindPlain;
    if (ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl()) {
        AttackRequest attack;
        attack.damageParamId = type == kSpecialAttackB ? kSpecialDamageIdB : kSpecialDamageIdA;
        attack.sourceIndex = kMarkerClear;
        attack.computeModifiers = 1;
        BuildDamageValues(attack.damageParamId, &attack.modifiers);
        // The serial is not kept. The next Reset still removes the block, because it clears this
        // slot by its index.
        damage->SetAttackSlot(0, attack, 0);
    }
    m_stepAttackIds[0] = 0;
    m_holdThreshold[0] = 0.0f;
    m_stepMoveValue[0] = 0.0f;
    m_approachRange[0] = 0.0f;
    m_stepTurnAngle[0] = 0.0f;
    m_blendFar[0] = 0.0f;
    m_blendNear[0] = 0.0f;
    m_swingSpeedA[0] = 1.0f;
    m_swingSpeedB[0] = 1.0f;
    m_specialCheck = 0;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    status->shotByte = 0;
    status->attackPosition = PositionOf(m_character);
    m_attackCategory = type;
    status->SetStatusFlag(ChrStatusFlag::SingleAttack, false);
    ++m_startedAttacks;
    return true;
}

// Brings the control back to having no attack: before each start, when the attack node is left,
// and when a pending attack times out. Cool-downs are left alone, so cutting an attack short does
// not make it available any sooner.
void EnemyAttackCtrl::Reset() {
    m_attackTime = 0.0f;
    // Minus one means that no step has begun; the first step event in Update raises it to 0.
    m_step = -1;
    m_targetReached = 0;
    // A new attack judges its own line of sight: an earlier dash's blocked answer would end its
    // approach on the first frame.
    m_obstructed = 0;
    m_obstructionTimer = 0.0f;
    ChrAttackDamageCtrl* damage = m_character != nullptr ? m_character->GetAttackDamageCtrl() : nullptr;
    for (zk_int32 s = 0; s < kStepCount; ++s) {
        if (damage != nullptr) damage->ClearAttackSlot(s);
        m_stepAttackIds[s] = 0;
        m_approachRange[s] = 0.0f;
        m_swingSpeedA[s] = 1.0f;
        m_swingSpeedB[s] = 1.0f;
    }
    m_kind = kKindPlain;
    for (zk_int32& route : m_comboRoutes) route = 0;
    ReleaseSerials();
    if (m_hooks != nullptr) {
        m_hooks->SetSpecialMoveKind(0);
        m_hooks->SetAttackId(0);
        m_hooks->SetComboCategory(0);
    }
    if (m_character != nullptr)
        if (ChrStatusRecord* status = m_character->GetStatusRecord()) status->attackIndexByte = 0;
}

// Serves at most one request per call. The enemy's own request is worked out first, and a request
// from a peer then takes its place.
void EnemyAttackCtrl::DecideAttack() {
    using namespace EnemyAttackCtrlDetail;
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    const ChrManipulator* m = GetCharacterManipulator(m_character);
    // For an enemy, flag 66 allows its two special attacks.
    const bool special = status->GetStatusFlag(ChrStatusFlag::LadderAttached);
    zk_int32 a = 0;
    zk_int32 b = 0;
    // These blocks silence only the enemy's own requests; the peer bits are tested afterwards and
    // get through regardless.
    if (status->attackBlockWord != 0 || status->attackBlockByte != 0 || status->stanceBlockByte != 0) {
        a = 0;
    } else if (RequestBit(m, kRequestAttack)) {
        b = m->GetAiValueA();
        a = special ? 2 : 1;
    } else if (RequestBit(m, kRequestCombo)) {
        b = m->GetAiValueB();
        a = 3;
    }
    // The value b is replaced along with c, so an own request and a peer's request in the same
    // frame never mix.
    zk_int32 c = a;
    bool online = false;
    if (RequestBit(m, kRequestPeerAttack)) {
        b = m->GetAiValueA();
        c = special ? 2 : 1;
        online = true;
    } else if (RequestBit(m, kRequestPeerCombo)) {
        b = m->GetAiValueB();
        if (StartCombo(b)) {
            status->attackOnlineByte = 1;
            status->attackRequestKind = b + kComboRequestBase;
        }
        return;
    }
    switch (c) {
        case 1:
            // The two special ids are refused here, because they are started only through case 2.
            if (b != kSpecialAttackA && b != kSpecialAttackB && StartAttack(b)) {
                // Shifted by one so that attack 0 is reported as 1. A plain 0 means no request,
                // the value Update writes at the start of each frame.
                status->attackRequestKind = b + 1;
                status->attackOnlineByte = online ? 1 : 0;
            }
            break;
        case 2:
            if (StartSpecialAttack(b)) {
                status->attackRequestKind = b + 1;
                status->attackOnlineByte = 0;
            }
            break;
        case 3:
            if (StartCombo(b)) {
                status->attackOnlineByte = online ? 1 : 0;
                status->attackRequestKind = b + kComboRequestBase;
            }
            break;
        default:
            break;
    }
}

// Sweeps a sphere from above the enemy to above the target and looks for anything that is neither
// of the two. Without a physics world or a target the answer is not blocked, so a dash is not
// ended for lack of a test.
bool EnemyAttackCtrl::IsSightBlocked(const TargetCtrl* target) const {
    using namespace EnemyAttackCtrlDetail;
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr || m_character == nullptr || target == nullptr) return false;
    Vector4 start = PositionOf(m_character);
    start.y += kSightHeight;
    Matrix44 dummy;
    // The start is raised to the dummy polygon only when that lies higher than the fixed height,
    // as the end is raised to the aim point below; neither end is ever lowered.
    if (m_character->GetDummyPolyMatrix(kSightDummyPoly, &dummy, true) && dummy.row[3].y > start.y)
        start.y = dummy.row[3].y;
    Vector4 end = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetPosition(&end);
    end.y += kSightHeight;
    Vector4 aim = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetTargetPoint(&aim);
    if (aim.y > end.y) end.y = aim.y;
    PXSphereCastInput input;
    // The second vector is the whole way from start to end, not a unit direction.
    input.Init({{start.x, start.y, start.z, 1.0f}, {end.x - start.x, end.y - start.y, end.z - start.z, 0.0f},
                kSightRadius},
               kSightFilter);
    TPXFixedCollisionCollector<2> hits;
    world->CastSphere(input, hits);
    const GameEntity* self = m_character;
    const GameEntity* other = target->GetEntity();
    // A touch on the enemy itself or on its target is passed over. At most two hits are looked at,
    // and the first one on something else decides.
    for (zk_int32 i = 0; i < hits.GetCount() && i < 2; ++i) {
        const PXCollisionHit* hit = hits.GetHit(i);
        GameEntity* entity = EntityOfLink(hit->linkB);
        if (entity == nullptr) entity = EntityOfLink(hit->linkA);
        // Map geometry has no entity: it blocks like anything that is neither of the two.
        if (entity == nullptr || (entity != self && entity != other)) return true;
    }
    return false;
}

// Marks the target as reached when this step checks for it and the target is dodging or has its
// first event byte set. It only ever sets the mark; Reset or a later step that checks its target
// takes it away. While the mark stands, Update holds the approach blend at 1.0.
void EnemyAttackCtrl::DecideTargetReached(const TargetCtrl* target) {
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const CharacterCtrl* other = target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
    if (other == nullptr || m_stepTargetCheck[StepIndex()] == 0 || status->sightBlockWord != 0) return;
    if (!TestHoldSetA(other)) return;
    const ChrMotionStateRecord* motion = other->GetMotionStateRecord();
    const ChrStatusRecord* otherStatus = other->GetStatusRecord();
    const bool dodging = motion != nullptr && (motion->GetNodeState(kNodeSlotDodge) & kNodeStateActive) != 0;
    if (dodging || (otherStatus != nullptr && otherStatus->firstEventByte != 0)) m_targetReached = 1;
}

// Adds one to each hold counter when a hold begins and takes it back when the hold or the approach
// ends. m_holdCounted remembers whether this control's share is in, so a hold lasting many frames
// is counted once.
void EnemyAttackCtrl::UpdateHoldCounters(bool endApproach) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const bool holding = motion != nullptr && (motion->holdWord != 0 || motion->shotWord != 0);
    if (holding && !endApproach && m_holdCounted == 0) {
        for (zk_int32& counter : status->attackHoldCounters) ++counter;
        m_holdCounted = 1;
    } else if (m_holdCounted != 0 && (endApproach || !holding)) {
        // The test keeps a counter from going below 0 if it was cleared elsewhere in the meantime.
        for (zk_int32& counter : status->attackHoldCounters)
            if (counter > 0) --counter;
        m_holdCounted = 0;
    }
}

// Runs the cool-downs down and publishes which attacks and combos are free, bit i standing for
// index i. The masks have 32 bits, so neither count may go beyond 32.
void EnemyAttackCtrl::UpdateCooldowns(zk_float32 dt) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    zk_uint32 attacks = 0;
    for (zk_int32 i = 0; i < kAttackCooldownCount; ++i) {
        zk_float32& cooldown = m_attackCooldowns[i];
        if (cooldown > 0.0f) cooldown -= dt;
        // The clamp makes the exact comparison below work: 0.02 left and a step of 0.05 gives
        // -0.03, which becomes 0 and sets the bit in the same frame.
        if (cooldown <= 0.0f) cooldown = 0.0f;
        if (cooldown == 0.0f) attacks |= 1u << i;
    }
    zk_uint32 combos = 0;
    for (zk_int32 i = 0; i < kComboCooldownCount; ++i) {
        zk_float32& cooldown = m_comboCooldowns[i];
        if (cooldown > 0.0f) cooldown -= dt;
        if (cooldown <= 0.0f) cooldown = 0.0f;
        if (cooldown == 0.0f) combos |= 1u << i;
    }
    status->availableAttackMask = attacks;
    status->availableComboMask = combos;
}

void EnemyAttackCtrl::Update(zk_float32 dt) {
    using namespace EnemyAttackCtrlDetail;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (status == nullptr || motion == nullptr) return;
    // 1-2. The previous frame's request ends; without behaviour rows nothing else happens.
    status->attackRequestKind = 0;
    status->attackStepValue = m_stepValue[StepIndex()];
    LoadParams();
    // Leaving here also skips the cool-downs, so they stand still and the masks keep their last
    // values while no rows are loaded.
    if (!m_params.HasFirstRow()) return;
    // 3-4. The attack continues while event 120 runs and the attack event ran last frame.
    const bool active = status->statusByteE120 != 0 && m_attackEventSeen != 0;
    const bool event = motion->attackActiveWord != 0;
    // The counter moves only when the event starts or stops, not on each frame it lasts, so this
    // control adds at most one to it.
    if (event != (m_attackEventCounted != 0)) {
        if (event)
            ++status->attackEventCounter;
        else if (status->attackEventCounter > 0)
            --status->attackEventCounter;
        m_attackEventCounted = event ? 1 : 0;
    }
    // Overwritten only after active has been worked out, which needs the value of the previous
    // frame.
    m_attackEventSeen = event ? 1 : 0;
    // 5. The attack node: active and settled, or a transition into it.
    const zk_uint8 node = motion->GetNodeState(kNodeSlotAttack);
    const bool inAttack = (node & 0x2a) == 0x2a || ((node & kNodeStateActive) != 0 && (node & 0x1a) != 0x1a);
    if (!inAttack && m_inAttackState != 0) {
        // The old attack is cleared before DecideAttack runs. Done later, this Reset would wipe
        // out an attack started in the same frame.
        m_pending = 0;
        Reset();
    }
    m_inAttackState = inAttack ? 1 : 0;
    // 6.
    DecideAttack();
    // 7.
    if (active) m_attackTime += dt;
    // Hold time runs while the hold word is set. For shots it also runs by itself once the attack
    // has lasted kHoldAfter; a plain shot needs the attack to be still active for that, a held
    // shot does not.
    if (motion->holdWord != 0 ||
        (m_attackTime >= kHoldAfter && (m_kind == kKindHeldShot || (m_kind == kKindShot && active))))
        m_holdTime += dt;
    // 8. An attack that never reaches its node gives up.
    if (m_pending != 0) {
        if (!event) {
            // The wait counts only outside the attack node, so an attack that has entered its node
            // but not yet raised its event is not given up.
            if (m_inAttackState == 0) m_pendingTime += dt;
            if (m_pendingTime >= kPendingTimeout) {
                status->attackRequestKind = kRequestEnd;
                m_pending = 0;
                Reset();
            }
        } else {
            m_pending = 0;
        }
    }
    // 9. Moving cancels a plain or held attack.
    if (m_pending == 0 && m_inAttackState != 0 && (m_kind == kKindPlain || m_kind == kKindHeldShot) &&
        status->cancelBlockWord == 0) {
        // Only the horizontal parts of the velocity are compared below, so rising or falling alone
        // cancels nothing.
        const CharacterActionCtrl* action = m_character->GetActionCtrl();
        const Vector4 velocity = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        if (velocity.x * velocity.x + velocity.z * velocity.z > kMoveCancelSpeedSq)
            status->SetStatusFlag(ChrStatusFlag::AttackCancel, true);
    }
    // 10.
    status->attackPendingByte = m_pending;
    // 11. The next combo step; the step stays within the four per-step entries.
    if (status->statusByteE106 != 0) {
        // Successive step events take the step from -1 to 0, 1, 2 and 3; further ones leave it at
        // 3, the last entry.
        if (m_step < kStepCount - 1) ++m_step;
        m_attackTime = 0.0f;
        m_holdTime = 0.0f;
        // At zero the timer runs out on the next dash check, so each step tests its line of sight
        // right away.
        m_obstructionTimer = 0.0f;
        // A step that does not check its target keeps the mark left by the step before.
        if (m_stepTargetCheck[StepIndex()] != 0) m_targetReached = 0;
        // Stays set over the following frames until the approach ends; the StepCarry flag is
        // written from it each frame.
        if (m_kind == kKindDash || m_kind == kKindShot) m_stepCarry = 1;
        status->attackRequestKind = kRequestEnd;
        status->attackPosition = PositionOf(m_character);
    }
    // 12.
    status->comboStep = static_cast<zk_int16>(m_step);
    // Cleared each frame and raised again by the tests below, so the flag speaks for the current
    // frame.
    status->SetStatusFlag(ChrStatusFlag::EndApproach, false);
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    // Read after the step may have advanced, so all that follows uses the values of the new step.
    const zk_int32 s = StepIndex();
    // 13.
    if (active) {
        const TargetCtrl* target = LockTarget(m_character);
        zk_float32 distance = 0.0f;
        if (target != nullptr) {
            Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
            target->GetPosition(&at);
            distance = Distance(at, PositionOf(m_character));
        }
        // A dash approaches until the target is in range, the row's approach time is over or the
        // sight is blocked. With range 3 and approach time 2, a target at 5 is approached for 2
        // seconds, while one at exactly 3 ends the approach at once.
        if (m_kind == kKindDash) {
            const CharacterManager* characters = Characters();
            const void* row = characters != nullptr ? characters->GetEnemyAttackMoveParam(m_stepAttackIds[s]) : nullptr;
            if (target == nullptr) {
                status->SetStatusFlag(ChrStatusFlag::EndApproach, true);
            } else if (row == nullptr) {
                // A step without its attack-move row has nothing to approach by: the approach ends.
                status->SetStatusFlag(ChrStatusFlag::EndApproach, true);
            } else {
                if (ReadRow(row, EnemyAttackMoveParamRow::kNoSightCheck) != 0) {
                    m_obstructed = 0;
                } else {
                    // The sight test is a physics sweep, so it runs once per kSightPeriod and its
                    // answer is used in the frames between.
                    m_obstructionTimer -= dt;
                    if (m_obstructionTimer <= 0.0f) {
                        m_obstructed = IsSightBlocked(target) ? 1 : 0;
                        m_obstructionTimer = kSightPeriod;
                    }
                }
                DecideTargetReached(target);
                if (distance > m_approachRange[s]) {
                    // Out of range, a row can ask for the whole attack to be cancelled here
                    // instead of just ending the approach.
                    if (m_attackTime >= ReadRow(row, EnemyAttackMoveParamRow::kApproachTime) || m_obstructed != 0)
                        status->SetStatusFlag(ReadRow(row, EnemyAttackMoveParamRow::kCancelInstead) != 0
                                                  ? ChrStatusFlag::AttackCancel
                                                  : ChrStatusFlag::EndApproach,
                                              true);
                } else {
                    status->SetStatusFlag(ChrStatusFlag::EndApproach, true);
                }
            }
            if (RequestBit(manipulator, kRequestEndApproach)) status->SetStatusFlag(ChrStatusFlag::EndApproach, true);
        } else if (m_kind == kKindShot || m_kind == kKindHeldShot) {
            // A shot is let go once it has been held as long as this step asks; hold time starts
            // again at each step.
            if (m_holdTime >= m_holdThreshold[s]) status->SetStatusFlag(ChrStatusFlag::EndApproach, true);
        } else {
            DecideTargetReached(target);
        }
        // The blend follows the distance, between the step's near and far values. Without a
        // target, or once the target counts as reached, it is fixed at 1.0.
        if (target != nullptr && m_targetReached == 0) {
            const zk_float32 near = m_blendNear[s];
            const zk_float32 far = m_blendFar[s];
            status->approachBlend = InverseLerpClamped(near, far, distance);
        } else {
            status->approachBlend = 1.0f;
        }
    }
    // 14.
    if (status->GetStatusFlag(ChrStatusFlag::EndApproach)) m_stepCarry = 0;
    status->stepMoveValue = active ? m_stepMoveValue[s] : 0.0f;
    // 15.
    m_swingSpeed = motion->swingSpeedSourceWords[0] != 0   ? m_swingSpeedA[s]
                   : motion->swingSpeedSourceWords[1] != 0 ? m_swingSpeedB[s]
                                                           : 1.0f;
    // 16.
    const bool shot = m_kind == kKindShot || m_kind == kKindHeldShot;
    // Shots ignore the cancel and clear-routes requests; the continue request further down applies
    // to them as well.
    if (RequestBit(manipulator, kRequestCancel) && !shot) status->SetStatusFlag(ChrStatusFlag::AttackCancel, true);
    if (RequestBit(manipulator, kRequestClearRoutes) && !shot)
        for (zk_int32& route : m_comboRoutes) route = 0;
    // Raised after the carry was settled above, so this request ends the hold count below but does
    // not itself clear m_stepCarry this frame.
    if (RequestBit(manipulator, kRequestContinue)) status->SetStatusFlag(ChrStatusFlag::EndApproach, true);
    // 17-18.
    UpdateHoldCounters(status->GetStatusFlag(ChrStatusFlag::EndApproach));
    status->SetStatusFlag(ChrStatusFlag::StepCarry, m_stepCarry != 0);
    // 19.
    UpdateCooldowns(dt);
    // 20.
    if (m_params.GetBulletFlag()) status->SetStatusFlag(ChrStatusFlag::BulletAttack, true);
    // 21. A burning coating puts out what the attack would throw.
    if (m_specialCheck != 0 && event) {
        // Repeated on each frame while the event lasts, which also catches slots that DecideAttack
        // has filled earlier in this update.
        const ChrSpEffectCtrl* effects = m_character->GetSpEffectCtrl();
        if (effects != nullptr && effects->HasCoating(SpEffect::FindCategoryByKind())) {
            if (ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl()) {
                damage->ClearAttackSlots();
                damage->ClearBulletSlots();
            }
            status->shotEffectPair[0] = 0;
            status->shotEffectPair[1] = 0;
        }
    }
}
