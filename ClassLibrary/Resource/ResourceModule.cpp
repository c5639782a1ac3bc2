#include "ClassLibrary/Resource/ResourceModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceObject.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"

void RegisterResourceModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ZKRF::WakeUpSyncObject(ZKRS::GetResourceTransferMutex());
    ZKRF::NameClass<ResourceObject>(ZKRF_NAMES("ResourceObject"));
}
