/*
 * Names the decal archive class and then links it to its base in the runtime class system; a
 * static flag, set before the work, makes later calls return at once.
 */
#include "Framework/Source/Draw/GX/FrameworkDrawGXModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Resource/FileResourceObject.h"

void RegisterFrameworkDrawGXModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<AppDecalResourceObject>(ZKRF_NAMES("AppDecalResourceObject"));
    ZKRF::LinkBaseClass<AppDecalResourceObject, FileResourceObject>();
}
