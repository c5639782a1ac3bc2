/*
 * Keeps the switches in one function-local static array, zero from its first use, that reading,
 * setting, toggling and resetting all reach through the same accessor.
 */
#include "Title/Source/Game/World/Manager/AppDebugSwitches.h"

namespace AppDebugSwitchesState {
bool* Values() {
    static bool values[AppDebugSwitches::kCount] = {};
    return values;
}
}  // namespace AppDebugSwitchesState

bool AppDebugSwitches::IsOn(zk_int32 index) {
    return index >= 0 && index < kCount && AppDebugSwitchesState::Values()[index];
}

void AppDebugSwitches::Set(zk_int32 index, bool on) {
    if (index >= 0 && index < kCount) AppDebugSwitchesState::Values()[index] = on;
}

// Out of range, IsOn reads false and Set drops the resulting true.
void AppDebugSwitches::Toggle(zk_int32 index) { Set(index, !IsOn(index)); }

void AppDebugSwitches::ResetAll() {
    for (zk_int32 i = 0; i < kCount; ++i) AppDebugSwitchesState::Values()[i] = false;
}
