/*
 * Supplies the runtime class of two map component types and registers a group of map component
 * classes under their names and bases. The base links are what lets a search for a class accept
 * the types derived from it, so searches by a base class depend on the registration having run.
 */
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Model/MapTextureManager.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

ZKRF::ZKRuntimeClass* MapEntityComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapEntityComponent>();
}

ZKRF::ZKRuntimeClass* MapPhantomComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPhantomComponent>();
}

void RegisterMapEntityComponentClasses() {
    ZKRF::NameClass<MapModelComponent>(ZKRF_NAMES("MapModelComponent"));
    ZKRF::LinkBaseClass<MapModelComponent, MapEntityComponent>();
    RegisterMapAnimationComponents();
    RegisterMapTextureResourceClasses();
    ZKRF::NameClass<MapHitConnectComponent>(ZKRF_NAMES("MapHitConnectComponent"));
    ZKRF::LinkBaseClass<MapHitConnectComponent, MapEntityComponent>();
    // Both physics classes are linked beneath MapPhysicsComponent and not directly to
    // MapEntityComponent, so a search for MapPhysicsComponent accepts either one, while a search
    // for one of the two does not return the other.
    ZKRF::NameClass<MapHitPhysicsComponent>(ZKRF_NAMES("MapHitPhysicsComponent"));
    ZKRF::LinkBaseClass<MapHitPhysicsComponent, MapPhysicsComponent>();
    ZKRF::NameClass<MapObjPhysicsComponent>(ZKRF_NAMES("MapObjPhysicsComponent"));
    ZKRF::LinkBaseClass<MapObjPhysicsComponent, MapPhysicsComponent>();
    ZKRF::NameClass<MapNvmInfoComponent>(ZKRF_NAMES("MapNvmInfoComponent"));
    ZKRF::LinkBaseClass<MapNvmInfoComponent, MapEntityComponent>();
    ZKRF::NameClass<MapPhantomComponent>(ZKRF_NAMES("MapPhantomComponent"));
    ZKRF::LinkBaseClass<MapPhantomComponent, MapEntityComponent>();
    RegisterMapCubeEnvUpdateComponent();
}
