/*
 * Links the rope component to its runtime class for reflection.
 */
#include "Title/Source/Game/Map/MapObjRopeComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* MapObjRopeComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjRopeComponent>();
}
