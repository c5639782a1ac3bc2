/*
 * Gives the bullet emitter entity its runtime class and world matrix, and registers that class
 * with the reflection system.
 */
#include "Title/Source/Game/Event/EventPointBulletEmitter.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Event/EventModule.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

ZKRF::ZKRuntimeClass* EventPointBulletEmitter::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EventPointBulletEmitter>();
}

Matrix44 EventPointBulletEmitter::GetWorldMatrix() const {
    return m_location != nullptr ? m_location->GetWorldMatrix() : Matrix44::Identity();
}

// The base linked here must stay the same as the C++ base class.
void RegisterTitleEventModule() {
    ZKRF::NameClass<EventPointBulletEmitter>(ZKRF_NAMES("EventPointBulletEmitter"));
    ZKRF::LinkBaseClass<EventPointBulletEmitter, GameEntity>();
}
