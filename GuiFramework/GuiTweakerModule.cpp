#include "GuiFramework/GuiTweakerModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

void RegisterGuiTweakerClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    ZKRF::NameClass<GUIRangeDataBase>(ZKRF_NAMES("GUIRangeDataBase"));
    ZKRF::LinkBaseClass<GUIRangeDataBase, GUIObject>();
}

}  // namespace GuiFramework
