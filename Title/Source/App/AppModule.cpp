/*
 * Gives four GUI classes their reflection names and links each to its GuiFramework base class, at
 * most once per process.
 */
#include "Title/Source/App/AppModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUITextureBase.h"
#include "Title/Source/App/CustomGUIHeapList.h"
#include "Title/Source/App/GUITimeGraph.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"

void RegisterTitleAppModule() {
    // A plain flag without a lock: two threads entering together could both pass the test and
    // register twice, so the calls belong on one thread.
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<GUITimeGraph>(ZKRF_NAMES("GUITimeGraph"));
    ZKRF::LinkBaseClass<GUITimeGraph, GuiFramework::GUIWidget>();
    ZKRF::NameClass<GUITimeGraphLine>(ZKRF_NAMES("GUITimeGraphLine"));
    ZKRF::LinkBaseClass<GUITimeGraphLine, GuiFramework::GUIObject>();
    ZKRF::NameClass<CustomGUIHeapList>(ZKRF_NAMES("CustomGUIHeapList"));
    ZKRF::LinkBaseClass<CustomGUIHeapList, GuiFramework::GUIHeapList>();
    ZKRF::NameClass<AppFlverIblTextureGUIProxy>(ZKRF_NAMES("AppFlverIblTextureGUIProxy"));
    ZKRF::LinkBaseClass<AppFlverIblTextureGUIProxy, GuiFramework::GUITextureBase>();
}
