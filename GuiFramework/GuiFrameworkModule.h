// Start-up registration of the debug GUI's runtime classes, reflected methods and signals. Runs
// once (later calls do nothing); needs the reflection module's registration first.
#pragma once

namespace GuiFramework {
void RegisterGuiFrameworkModule();
}
