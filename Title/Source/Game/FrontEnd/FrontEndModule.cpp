/*
 * Names four menu item classes for runtime reflection and links them into one chain, from
 * FeObjectWriteWordSelectButton up through FeObjectButton and FeObjectButtonEx to FeObjectBase.
 */
#include "Title/Source/Game/FrontEnd/FrontEndModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/InGame/FeObjectWriteWordSelectButton.h"

void RegisterTitleFrontEndModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<FeObjectBase>(ZKRF_NAMES("FeObjectBase"));
    ZKRF::NameClass<FeObjectButtonEx>(ZKRF_NAMES("FeObjectButtonEx"));
    // Both classes of a link are named before it is made; a class added to the chain follows suit.
    ZKRF::LinkBaseClass<FeObjectButtonEx, FeObjectBase>();
    ZKRF::NameClass<FeObjectButton>(ZKRF_NAMES("FeObjectButton"));
    ZKRF::LinkBaseClass<FeObjectButton, FeObjectButtonEx>();
    ZKRF::NameClass<FeObjectWriteWordSelectButton>(ZKRF_NAMES("FeObjectWriteWordSelectButton"));
    ZKRF::LinkBaseClass<FeObjectWriteWordSelectButton, FeObjectButton>();
}
