/*
 * Finds the game entity behind a physics entity through its user data, and registers the runtime
 * classes this relies on. ToGameEntity checks the class reported by the virtual GetRuntimeClass
 * before it casts, so the base links made at registration decide which derived classes are
 * accepted.
 */
#include "Title/Source/Physics/PXUserData.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"
#include "Title/Source/Physics/Body/PXEntity.h"

ZKRF::ZKRuntimeClass* PXUserData::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<PXUserData>(); }

PXUserData::~PXUserData() = default;

ZKRF::ZKRuntimeClass* PXUserDataGameEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PXUserDataGameEntity>();
}

PXUserDataGameEntity::~PXUserDataGameEntity() = default;

GameEntity* PXUserData::ToGameEntity(const PXEntity* entity) {
    if (entity == nullptr) return nullptr;
    const PXUserData* userData = entity->GetUserData();
    if (userData == nullptr) return nullptr;
    // The runtime class's base chain decides, so an unregistered derived class (no base link)
    // resolves to no entity rather than being trusted blindly.
    if (!ZKRF::IsInChain(userData->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<PXUserDataGameEntity>())) {
        return nullptr;
    }
    // The cast is valid only because of the chain check above. The result may still be null if the
    // user data holds no entity.
    return static_cast<const PXUserDataGameEntity*>(userData)->GetEntity();
}

void RegisterTitlePhysicsModule() {
    static bool s_registered = false;
    // Later calls return at once, so the names and links are made a single time.
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<PXUserData>(ZKRF_NAMES("PXUserData"));
    ZKRF::NameClass<PXUserDataGameEntity>(ZKRF_NAMES("PXUserDataGameEntity"));
    ZKRF::LinkBaseClass<PXUserDataGameEntity, PXUserData>();
    // PXSystem::Initialize makes this call as well.
    hkRegisterPhysicsDataClasses();
    ZKRF::NameClass<PXBreakobjResourceObject>(ZKRF_NAMES("PXBreakobjResourceObject"));
    ZKRF::LinkBaseClass<PXBreakobjResourceObject, FileResourceObject>();
    ZKRF::NameClass<HkxPhysFileCap>(ZKRF_NAMES("HkxPhysFileCap"));
    ZKRF::LinkBaseClass<HkxPhysFileCap, FileResourceObject>();
}
