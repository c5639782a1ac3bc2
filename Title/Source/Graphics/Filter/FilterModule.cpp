/*
 * Puts the parameter resource class into the runtime class system once, naming it before linking
 * it to FileResourceObject; a static flag stops repeats.
 */
#include "Title/Source/Graphics/Filter/FilterModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

void RegisterTitleFilterModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<RaveloFilterParamResourceObject>(ZKRF_NAMES("RaveloFilterParamResourceObject"));
    ZKRF::LinkBaseClass<RaveloFilterParamResourceObject, FileResourceObject>();
}
