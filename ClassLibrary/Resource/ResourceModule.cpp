#include "ClassLibrary/Resource/ResourceModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"

namespace ZKRS {

void RegisterResourceModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ZKRF::WakeUpSyncObject(GetResourceTransferMutex());
}

}  // namespace ZKRS
