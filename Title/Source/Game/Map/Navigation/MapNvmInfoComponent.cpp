/*
 * Supplies the out-of-line destructor and the runtime class used in type lookups.
 */
#include "Title/Source/Game/Map/Navigation/MapNvmInfoComponent.h"

MapNvmInfoComponent::~MapNvmInfoComponent() = default;

ZKRF::ZKRuntimeClass* MapNvmInfoComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapNvmInfoComponent>();
}
