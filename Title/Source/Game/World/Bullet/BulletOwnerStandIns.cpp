#include "Title/Source/Game/World/Bullet/BulletOwnerStandIns.h"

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
