/*
 * Gives each of the four back-read components its own runtime class, and registers their names and
 * base links in one call. Each override names its own type, so an object seen through a base
 * pointer still reports its exact class.
 */
#include "Title/Source/Game/Map/MapEntityBackreadStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* MapPartsBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPartsBackreadComponent>();
}
ZKRF::ZKRuntimeClass* MapHitBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitBackreadComponent>();
}
ZKRF::ZKRuntimeClass* MapObjBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjBackreadComponent>();
}
ZKRF::ZKRuntimeClass* MapPrefabPartsBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPrefabPartsBackreadComponent>();
}

void RegisterMapEntityBackreadStandIn() {
    ZKRF::NameClass<MapPartsBackreadComponent>(ZKRF_NAMES("MapPartsBackreadComponent"));
    // The link goes straight to MapBackreadComponent, although the C++ base is
    // MapEntityBackreadStandIn; that middle class is neither named nor linked here, and the other
    // three follow the same pattern.
    ZKRF::LinkBaseClass<MapPartsBackreadComponent, MapBackreadComponent>();
    ZKRF::NameClass<MapHitBackreadComponent>(ZKRF_NAMES("MapHitBackreadComponent"));
    ZKRF::LinkBaseClass<MapHitBackreadComponent, MapBackreadComponent>();
    ZKRF::NameClass<MapObjBackreadComponent>(ZKRF_NAMES("MapObjBackreadComponent"));
    ZKRF::LinkBaseClass<MapObjBackreadComponent, MapBackreadComponent>();
    ZKRF::NameClass<MapPrefabPartsBackreadComponent>(ZKRF_NAMES("MapPrefabPartsBackreadComponent"));
    ZKRF::LinkBaseClass<MapPrefabPartsBackreadComponent, MapBackreadComponent>();
}
