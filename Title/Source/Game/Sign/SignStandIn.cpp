#include "Title/Source/Game/Sign/SignStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

ZKRF::ZKRuntimeClass* SignKeyGuideEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<SignKeyGuideEntity>();
}

void RegisterSignStandIns() {
    ZKRF::NameClass<SignKeyGuideEntity>(ZKRF_NAMES("SignKeyGuideEntity"));
    ZKRF::LinkBaseClass<SignKeyGuideEntity, GameEntity>();
}
