/*
 * Registers the runtime class by which WordCheckerHolder looks its file up, once per process; the
 * plain static flag relies on calls from one thread.
 */
#include "Title/Source/Game/Regulation/RegulationModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"

void RegisterTitleRegulationModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<WordCheckerFileCap>("WordCheckerFileCap", u"WordCheckerFileCap");
    ZKRF::LinkBaseClass<WordCheckerFileCap, FileResourceObject>();
}
