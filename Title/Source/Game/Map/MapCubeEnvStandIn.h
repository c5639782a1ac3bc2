// Stand-in for: map environment cubes
#pragma once

#include "Title/Source/Game/World/GameEntity.h"

// The map's environment-cube follower added to the character's components when the map manager
// exists.
class MapCubeEnvUpdateComponent : public GameEntityComponent {
public:
    MapCubeEnvUpdateComponent() : GameEntityComponent(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// Names the stand-ins' runtime classes; called by the character module's registration.
void RegisterCharacterStandIns();
