/*
 * Defines the component's destructor out of line and looks up its runtime class by type.
 */
#include "Title/Source/Game/Map/MapNvmInfoComponent.h"

MapNvmInfoComponent::~MapNvmInfoComponent() = default;

ZKRF::ZKRuntimeClass* MapNvmInfoComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapNvmInfoComponent>();
}
