#include "Title/Source/Game/Map/Object/MapObjDamageComponent.h"

#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

ZKRF::ZKRuntimeClass* MapObjDamageComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjDamageComponent>();
}

void MapObjDamageComponent::OnDamage(HitDamageResult* result, const HitDamageInfo* info) {
    if (m_damage == nullptr || info == nullptr) return;
    m_damage->OnDamage(info);
    if (result == nullptr) return;
    // The hit manager reads the result kind by its own meanings (3 keeps the linked hit), so only a
    // handled hit says so there; the object's own kind travels in the first receiver byte.
    const MapObjDamageResult& own = m_damage->GetResult();
    result->kind = own.kind == MapObjDamageResult::kHandled ? 1 : 0;
    result->receiverBytes[0] = static_cast<zk_uint8>(own.kind);
    result->receiverValue = own.amount;
    result->receiverByte = own.broke;
}
