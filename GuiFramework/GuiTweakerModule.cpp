#include "GuiFramework/GuiTweakerModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

void RegisterGuiTweakerClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    ZKRF::NameClass<GUIRangeDataBase>(ZKRF_NAMES("GUIRangeDataBase"));
    ZKRF::LinkBaseClass<GUIRangeDataBase, GUIObject>();

    ZKRF::NameClass<GUINumericEditBox>(ZKRF_NAMES("GUINumericEditBox"));
    ZKRF::LinkBaseClass<GUINumericEditBox, GUIEditBox>();
    static const auto spinningUpdate = ZKRF::MakeMethodInvoker(&GUINumericEditBox::OnSpinningUpdate);
    ZKRF::RegisterMethodOf<GUINumericEditBox>(&spinningUpdate, ZKRF_NAMES("OnSpinningUpdate"));
    // One of the descriptors named "signalOnValueChanged": each is its own signal.
    ZKRF::SetSignalDescriptor(GUINumericEditBox::signalOnValueChanged, "signalOnValueChanged", 0);
}

}  // namespace GuiFramework
