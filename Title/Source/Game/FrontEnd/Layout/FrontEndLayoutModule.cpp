/*
 * Registers two resource classes as a chain, the memory resource based on the file resource and
 * that on FileResourceObject, naming each class before linking its base.
 */
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"

void RegisterTitleFrontEndLayoutModule() {
    // A plain flag without a lock, which is enough only while calls stay on one thread.
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<FeBindResourceFileResourceObject>(ZKRF_NAMES("FeBindResourceFileResourceObject"));
    ZKRF::LinkBaseClass<FeBindResourceFileResourceObject, FileResourceObject>();
    ZKRF::NameClass<FeBindResourceMemoryResourceObject>(ZKRF_NAMES("FeBindResourceMemoryResourceObject"));
    ZKRF::LinkBaseClass<FeBindResourceMemoryResourceObject, FeBindResourceFileResourceObject>();
}
