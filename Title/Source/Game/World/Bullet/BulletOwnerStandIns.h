// Stand-in for what the bullet packets read of a map object that owns bullets, until the map
// objects' own pieces land (delete it when the real one lands): MapBulletSlotComponent, a map
// object's bullet-slot component, with the 16-bit collision group of the bullets the object fires
// and the object's model. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/EntityStandIns.h"

class ModelCtrl;

class MapBulletSlotComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_uint16 collisionGroup = 0;
    // The map object's model (not owned), or null.
    ModelCtrl* model = nullptr;
};
