/*
 * Registers the scene binder's resource class and computes the camera's axis matrix on the first
 * call; a function-local flag, set before the work, makes later calls return at once.
 */
#include "Title/Source/Game/Demo/DemoModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"

void RegisterTitleDemoModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<DemoResourceObject>(ZKRF_NAMES("DemoResourceObject"));
    ZKRF::LinkBaseClass<DemoResourceObject, FileResourceObject>();
    MqbCutEvaluator::ComputeAxisMatrix();
}
