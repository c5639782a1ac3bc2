// The entity component through which hits reach a map object's damage reaction.
#pragma once

#include "Title/Source/Game/World/Entity/GameEntity.h"

class MapObjDmgCollideReactionCtrl;

// Hands a hit to the damage reaction and copies its result out.
class MapObjDamageComponent : public GameEntityDamageInterface {
public:
    explicit MapObjDamageComponent(MapObjDmgCollideReactionCtrl* damage)
        : GameEntityDamageInterface(-1), m_damage(damage) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDamage(HitDamageResult* result, const HitDamageInfo* info) override;

private:
    MapObjDmgCollideReactionCtrl* m_damage;
};
