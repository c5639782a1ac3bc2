// The gimmick of a rope object (instance kind 5). The characters' rope control finds it on the
// object and drives the climbing itself, from the rope's dummy polygon 191; the rope never updates.
// Main thread only.
#pragma once

#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

class MapObjRopeComponent : public MapObjGimmickComponent {
public:
    MapObjRopeComponent() : MapObjGimmickComponent(-1, 0) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};
