/*
 * Gathers the effect file's class registrations into one guarded call, handing most record classes
 * to their own Register functions and naming two classes directly through ZKRF.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializerRegistration.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXDebugManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollection.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableAction.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableStateMap.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableTrigger.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace FFX {

void RegisterEffectSerializerModule() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, not after it, so a call that comes back in while the
    // registrations below run returns at once instead of registering twice.
    registered = true;
    RegisterSerializableEffect();
    ZKRF::NameClass<FXObjectTypeCollection>(ZKRF_NAMES("FXObjectTypeCollection"));
    // FXSerializer::Load hands its root out as an FXCreatableEffect pointer, and a set of
    // definitions can be that root, so the set is tied to this base.
    ZKRF::LinkBaseClass<FXObjectTypeCollection, FXCreatableEffect>();
    RegisterSerializableStateMap();
    RegisterSerializableParamList();
    RegisterSerializableState();
    RegisterSerializableParam();
    RegisterSerializableTrigger();
    RegisterSerializableAction();
    RegisterSerializablePrimitives();
    RegisterSerializableEvaluatables();
    RegisterExpressionNodes();
    // Not a record of the effect file: it gets just a name and its FXManager base here.
    ZKRF::NameClass<FXDebugManager>(ZKRF_NAMES("FXDebugManager"));
    ZKRF::LinkBaseClass<FXDebugManager, FXManager>();
}

}  // namespace FFX
