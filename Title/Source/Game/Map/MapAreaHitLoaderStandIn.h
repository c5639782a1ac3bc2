// Stand-in for: collision builder
// One collision shape of one collision model as the entity factory sees it: its model entry and
// the physics component of the collision entity that the loaded shape reaches (not owned).
#pragma once

#include "Title/Source/Game/Map/MsbData.h"

class MapHitPhysicsComponent;

struct MapAreaHitLoader {
    MsbModelEntry model;
    MapHitPhysicsComponent* physics = nullptr;
};
