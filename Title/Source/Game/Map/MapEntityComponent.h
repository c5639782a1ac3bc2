// The base of the map layer's components: a game entity component with the map layer's runtime
// class. Its runtime class sits with the map layer (MapStandIns.cpp) until the map components land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameEntity.h"

class MapEntityComponent : public GameEntityComponent {
public:
    explicit MapEntityComponent(zk_int32 updateGroup = -1) : GameEntityComponent(updateGroup) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The world matrix of the component's entity (the identity without one).
    void GetWorldMatrix(Matrix44* out) const { GetEntityWorldMatrix(out, GetOwner()); }
};
