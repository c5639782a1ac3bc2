// A navigation-mesh entity's links: the navigation graph's mesh record that the area's
// navigation-mesh builder binds to it, and the area point-cloud record the area's point-cloud data
// binds. Neither is owned; the binders clear their link before the record goes. No update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class MapNvmInfoComponent : public MapEntityComponent {
public:
    MapNvmInfoComponent() : MapEntityComponent(-1) {}
    ~MapNvmInfoComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Null until bound, and again once unbound.
    const void* naviMeshRecord = nullptr;
    const void* pointCloudRecord = nullptr;
};
