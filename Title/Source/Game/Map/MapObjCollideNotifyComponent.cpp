/*
 * Gives the collision-notify component its runtime class and an empty collision handler, and
 * registers names and base classes for both it and the damage component.
 */
#include "Title/Source/Game/Map/MapObjCollideNotifyComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapObjCollideReaction.h"
#include "Title/Source/Game/Map/MapObjDamageComponent.h"

ZKRF::ZKRuntimeClass* MapObjCollideNotifyComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjCollideNotifyComponent>();
}

// A collision reported here changes nothing; the casts to void only keep the compiler from warning
// about unused parameters.
void MapObjCollideNotifyComponent::OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position,
                                             const Vector4* normal, const Vector4* pointA, const Vector4* pointB,
                                             zk_int32 value) {
    (void)entityA;
    (void)entityB;
    (void)position;
    (void)normal;
    (void)pointA;
    (void)pointB;
    (void)value;
}

void RegisterMapObjCollideComponents() {
    ZKRF::NameClass<MapObjCollideNotifyComponent>(ZKRF_NAMES("MapObjCollideNotifyComponent"));
    // The reflection link is stated by hand, so a change of C++ base class must be repeated here.
    ZKRF::LinkBaseClass<MapObjCollideNotifyComponent, GameEntityCollideNotifyInterface>();
    ZKRF::NameClass<MapObjDamageComponent>(ZKRF_NAMES("MapObjDamageComponent"));
    ZKRF::LinkBaseClass<MapObjDamageComponent, GameEntityDamageInterface>();
}
