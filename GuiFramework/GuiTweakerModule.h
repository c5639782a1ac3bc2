// Start-up registration of the tweaker classes of the debug GUI: range data, the numeric edit box,
// the tweaker model and dialog, the tweakers with their widgets, and the texture viewer and list.
// Called once from RegisterGuiFrameworkModule (later calls do nothing).
#pragma once

namespace GuiFramework {
void RegisterGuiTweakerClasses();
}
