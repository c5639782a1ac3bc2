/*
 * Gives the item pack entity its runtime class: registration names it and links GameEntity as its
 * base, and each instance returns that class.
 */
#include "Title/Source/Game/Map/MapItemPackSystemStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* MapItemPackEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapItemPackEntity>();
}

void RegisterMapItemPackStandIns() {
    ZKRF::NameClass<MapItemPackEntity>(ZKRF_NAMES("MapItemPackEntity"));
    ZKRF::LinkBaseClass<MapItemPackEntity, GameEntity>();
}
