#include "GuiFramework/GuiFrameworkModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUICallbackObjectBase.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace GuiFramework {

void RegisterGuiFrameworkModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    ZKRF::NameClass<GUIObject>(ZKRF_NAMES("GUIObject"));

    ZKRF::NameClass<GUIMsgReceiver>(ZKRF_NAMES("GUIMsgReceiver"));
    ZKRF::LinkBaseClass<GUIMsgReceiver, GUIObject>();

    ZKRF::NameClass<GUICallbackObjectBase>(ZKRF_NAMES("GUICallbackObjectBase"));
    ZKRF::LinkBaseClass<GUICallbackObjectBase, GUIMsgReceiver>();
    static const auto invoke = ZKRF::MakeMethodInvoker(&GUICallbackObjectBase::Invoke);
    ZKRF::RegisterMethodOf<GUICallbackObjectBase>(&invoke, ZKRF_NAMES("Invoke"));

    ZKRF::NameClass<GUITimer>(ZKRF_NAMES("GUITimer"));
    ZKRF::LinkBaseClass<GUITimer, GUIMsgReceiver>();
    static const auto onUpdate = ZKRF::MakeMethodInvoker(&GUITimer::OnUpdate);
    ZKRF::RegisterMethodOf<GUITimer>(&onUpdate, ZKRF_NAMES("OnUpdate"));

    ZKRF::NameClass<GUITextureBase>(ZKRF_NAMES("GUITextureBase"));
    ZKRF::LinkBaseClass<GUITextureBase, GUIObject>();

    ZKRF::NameClass<GUIFont>(ZKRF_NAMES("GUIFont"));
    ZKRF::LinkBaseClass<GUIFont, GUIObject>();

    // The argument types signals carry must be known by key, so a handler taking one can be told
    // from one that does not.
    ZKRF::NameClass<GUISignalInfo>(ZKRF_NAMES("GUISignalInfo"));
    ZKRF::NameClass<TGUI_RECT<zk_int32>>(ZKRF_NAMES("TGUI_RECT<int>"));
    ZKRF::NameClass<TGUI_SIZE<zk_int32>>(ZKRF_NAMES("TGUI_SIZE<int>"));

    ZKRF::SetSignalDescriptor(GUISystem::signalOnUpdate, "signalOnUpdate", kGUISignalPeriodic);
    ZKRF::SetSignalDescriptor(GUITimer::signalOnElapsed, "signalOnElapsed", kGUISignalPeriodic);
}

}  // namespace GuiFramework
