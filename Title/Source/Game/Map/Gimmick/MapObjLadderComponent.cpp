/*
 * Chooses the update slot once, at construction: kind 26 gets slot 10, any other kind, the default
 * 0 included, gets -1.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

MapObjLadderComponent::MapObjLadderComponent(zk_uint8 instanceKind)
    : MapObjGimmickComponent(instanceKind == kUpdatingKind ? kActiveTaskSlot : static_cast<zk_int8>(-1), 0) {}

ZKRF::ZKRuntimeClass* MapObjLadderComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjLadderComponent>();
}
