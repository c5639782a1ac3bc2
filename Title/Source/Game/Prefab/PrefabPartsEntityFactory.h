// What builds the entities of a prefab instance: the prefab owner asks it, during its set-up, for a
// new entity for each part of its prefab.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameEntity;

class PrefabPartsEntityFactory {
public:
    virtual ~PrefabPartsEntityFactory() = default;
    // A new entity for the part (the prefab node of that index) of the owner entity's prefab; null
    // when none can be made.
    virtual GameEntity* CreatePartsEntity(GameEntity* owner, zk_uint32 partIndex) = 0;
};
