/*
 * Holds the debug drawing flag in a function-local static, false until set, which the getter and
 * setter share by reference.
 */
#include "Title/Source/Game/World/Manager/DebugSettingsStandIn.h"

namespace DebugSettingsStandIn {
bool& AppDebugDrawingSwitch() {
    static bool enabled = false;
    return enabled;
}
}  // namespace DebugSettingsStandIn

bool IsAppDebugDrawingEnabled() { return DebugSettingsStandIn::AppDebugDrawingSwitch(); }
void SetAppDebugDrawingEnabled(bool enabled) { DebugSettingsStandIn::AppDebugDrawingSwitch() = enabled; }
