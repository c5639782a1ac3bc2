// Start-up registration of the list view and the layout classes (runtime classes, reflected
// handlers, signal descriptors); RegisterGuiFrameworkModule calls it once.
#pragma once

namespace GuiFramework {

void RegisterGuiListViewAndLayoutClasses();

}  // namespace GuiFramework
