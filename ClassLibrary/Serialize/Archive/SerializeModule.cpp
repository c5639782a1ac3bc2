/*
 * Registers the loading and then the saving archive class on the first call; a static flag, set
 * beforehand, makes later calls do nothing.
 */
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Serialize/Archive/ZKArchive.h"

namespace ZKSZ {

void RegisterSerializeModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ZKRF::RegisterRuntimeClass(ZKIArchive::GetRuntimeClass());
    ZKRF::RegisterRuntimeClass(ZKOArchive::GetRuntimeClass());
}

}  // namespace ZKSZ
