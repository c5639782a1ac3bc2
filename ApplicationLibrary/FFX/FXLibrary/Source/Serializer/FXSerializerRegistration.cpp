#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializerRegistration.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXDebugManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollectionStandIn.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace FFX {

void RegisterEffectSerializerModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterSerializableEffect();
    ZKRF::NameClass<FXObjectTypeCollection>(ZKRF_NAMES("FXObjectTypeCollection"));
    ZKRF::LinkBaseClass<FXObjectTypeCollection, FXCreatableEffect>();
    ZKRF::NameClass<FXSerializableStateMap>(ZKRF_NAMES("FXSerializableStateMap"));
    RegisterSerializableParamList();
    RegisterSerializableParam();
    RegisterSerializablePrimitives();
    RegisterSerializableEvaluatables();
    RegisterExpressionNodes();
    ZKRF::NameClass<FXSerializableValueTemplates>(ZKRF_NAMES("FXSerializableValueTemplates"));
    ZKRF::NameClass<FXSerializableParamTable>(ZKRF_NAMES("FXSerializableParamTable"));
    ZKRF::NameClass<FXDebugManager>(ZKRF_NAMES("FXDebugManager"));
    ZKRF::LinkBaseClass<FXDebugManager, FXManager>();
}

}  // namespace FFX
