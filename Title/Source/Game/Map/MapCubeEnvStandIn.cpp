/*
 * Supplies the component's runtime class and registers its name and its link to
 * GameEntityComponent.
 */
#include "Title/Source/Game/Map/MapCubeEnvStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* MapCubeEnvUpdateComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>();
}

void RegisterCharacterStandIns() {
    ZKRF::NameClass<MapCubeEnvUpdateComponent>(ZKRF_NAMES("MapCubeEnvUpdateComponent"));
    ZKRF::LinkBaseClass<MapCubeEnvUpdateComponent, GameEntityComponent>();
}
