/*
 * Answers what the attack components ask of their owner by passing each question on to the bound
 * character, or to the record, model or controller of the character that knows the answer. Nothing
 * is cached, so an answer holds for the moment of the call. The character pointer is tested in
 * every query that uses it, and a missing record or controller is treated like a missing
 * character. The caller then gets a neutral value such as null, zero, false, the identity matrix
 * or an empty handle. Lock-on parameters are the exception and answer -1.
 */
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

// Hit acceptance and bullet emission both use this value instead of the raw team byte, so a remap
// flag changes which hits the character takes as well as the attribute its bullets carry.
zk_int32 GetChrTypeRemapped(const ChrAttributeRecord& attributes) {
    return ChrAttributeTable::GetEffectiveAttribute(attributes.teamByte, attributes.firstRemapFlag,
                                                    attributes.secondRemapFlag);
}

ChrAttackOwner::~ChrAttackOwner() = default;

ZKKR::ZKAllocator* CharacterAttackOwner::GetAllocator() const {
    return m_character ? m_character->GetAllocator() : nullptr;
}

Matrix44 CharacterAttackOwner::GetWorldMatrix() const {
    return m_character ? m_character->GetWorldMatrix() : Matrix44::Identity();
}

GameEntityHandle CharacterAttackOwner::GetEntityHandle() const {
    return m_character ? GameEntityHandle::FromCharacter(m_character) : GameEntityHandle();
}

const ChrAttributeRecord* CharacterAttackOwner::GetAttributeRecord() const {
    return m_character ? m_character->GetAttributeRecord() : nullptr;
}

zk_int32 CharacterAttackOwner::GetRequestCounter(zk_int32 n) const {
    const ChrStatusRecord* status = m_character ? m_character->GetStatusRecord() : nullptr;
    // The range test covers both ends, because n indexes a fixed array directly; an unknown
    // counter reads as zero, which callers take as not requested.
    if (!status || n < 0 || n >= ChrStatusRecord::kRequestCounterCount) return 0;
    return status->requestCounters[n];
}

bool CharacterAttackOwner::GetOwnDummyPoly(zk_int32 id, Matrix44* out) {
    return m_character && m_character->GetDummyPolyMatrix(id, out, true);
}

bool CharacterAttackOwner::GetEquipDummyPoly(zk_int32 id, zk_int32 slot, Matrix44* out) {
    return m_character && m_character->GetDummyPolyMatrixOfPart(id, slot, out);
}

zk_int32 CharacterAttackOwner::GetCollisionGroup() const {
    return m_character ? static_cast<zk_int32>(m_character->GetCollisionSystemGroup()) : 0;
}

void CharacterAttackOwner::CollectOwnDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    ModelCtrl* model = m_character ? m_character->GetModel() : nullptr;
    // Without a character or a model the collector is left as it came, and the caller gets no
    // separate sign of failure.
    if (model) model->CollectDummyPolys(id, collector, m_character->GetWorldMatrix());
}

void CharacterAttackOwner::CollectEquipDummyPolys(zk_int32 id, zk_int32 slot,
                                                  ModelDummyPolyCollector* collector) {
    if (m_character) m_character->CollectPartDummyPolys(id, slot, collector);
}

void CharacterAttackOwner::FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) {
    CharacterActionCtrl* action = m_character ? m_character->GetActionCtrl() : nullptr;
    // With no action controller the modifier block keeps the values the caller put there.
    if (action) action->FillAttackModifiers(damageParamId, modifiers);
}

GameEntity* CharacterAttackOwner::GetAutoAimTarget() const {
    CharacterActionCtrl* action = m_character ? m_character->GetActionCtrl() : nullptr;
    return action ? action->GetAutoAimTarget() : nullptr;
}

bool CharacterAttackOwner::HasLockOnCtrl() const {
    return m_character && m_character->GetLockTargetCtrl() != nullptr;
}

zk_float32 CharacterAttackOwner::GetLockOnParameter(zk_int32 index) const {
    const CharacterLockTargetCtrl* lock = m_character ? m_character->GetLockTargetCtrl() : nullptr;
    // The negative answer marks a missing controller or an index outside the table. It is not
    // neutral in a product, so a caller that multiplies by it should ask HasLockOnCtrl first.
    if (!lock || index < 0 || index >= CharacterLockTargetCtrl::kLockOnParamCount) return -1.0f;
    return lock->GetLockOnParams()[index];
}

const TargetCtrl* CharacterAttackOwner::GetLockedTarget() const {
    const CharacterLockTargetCtrl* lock = m_character ? m_character->GetLockTargetCtrl() : nullptr;
    // The entry is tested before its target, so null covers both nothing being locked and a locked
    // target that is gone.
    if (!lock || !lock->GetLockedEntry()) return nullptr;
    return lock->GetLockedTarget();
}
