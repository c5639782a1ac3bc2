/*
 * Adds only the runtime-class lookup; set-up, clean-up and reactions are the gimmick base's.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjRopeComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* MapObjRopeComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjRopeComponent>();
}
