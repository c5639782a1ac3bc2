// What builds the entities of a prefab instance; the prefab owner asks it for the entity built for
// one of the prefab's nodes.
#pragma once

class GameEntity;

namespace PrefabLib {
class PfPrefabNode;
}

class PrefabPartsEntityFactory {
public:
    virtual ~PrefabPartsEntityFactory() = default;
    // The entity built for the node of the owner's prefab; null when there is none.
    virtual GameEntity* FindEntity(GameEntity* owner, const PrefabLib::PfPrefabNode& node) = 0;
};
