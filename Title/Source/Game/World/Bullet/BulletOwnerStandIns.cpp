#include "Title/Source/Game/World/Bullet/BulletOwnerStandIns.h"

#include "Title/Source/Game/Character/CharacterCtrlBase.h"

ZKRF::ZKRuntimeClass* MapBulletSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapBulletSlotComponent>();
}

std::vector<std::pair<const CharacterCtrlBase*, zk_int32>>& GetChrCollisionGroupTable() {
    static std::vector<std::pair<const CharacterCtrlBase*, zk_int32>> table;
    return table;
}

zk_int32 GetChrCollisionSystemGroup(const CharacterCtrlBase* character) {
    for (const auto& entry : GetChrCollisionGroupTable())
        if (entry.first == character) return entry.second;
    return 0;
}

std::vector<std::pair<zk_int8, zk_uint8>>& GetChrTypeRemapTable() {
    static std::vector<std::pair<zk_int8, zk_uint8>> table;
    return table;
}

zk_uint8 GetChrTypeRemapped(const CharacterCtrlBase* character) {
    if (!character) return 0;
    const zk_int8 type = character->GetChrType();
    for (const auto& entry : GetChrTypeRemapTable())
        if (entry.first == type) return entry.second;
    return static_cast<zk_uint8>(type);
}
