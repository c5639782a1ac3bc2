/*
 * Answers the runtime-class query with this class instead of the gimmick base's.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjDisplayComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* MapObjDisplayComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjDisplayComponent>();
}
