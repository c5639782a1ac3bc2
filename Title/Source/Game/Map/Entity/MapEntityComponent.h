// The base of the map layer's components: a game entity component with the map layer's runtime
// class. The update group is -1 (never stepped by group) or the entity's group 0-31 in which its
// Update runs. For map entities, Initialize is the set-up step the entity factory runs on every
// component once all are attached and the cache is built (components find their siblings there),
// and Finalize the teardown that undoes it, run last first before any component is detached.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

class MapEntityComponent : public GameEntityComponent {
public:
    explicit MapEntityComponent(zk_int32 updateGroup = -1) : GameEntityComponent(updateGroup) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The world matrix of the component's entity (the identity without one).
    void GetWorldMatrix(Matrix44* out) const { GetEntityWorldMatrix(out, GetOwner()); }
};
