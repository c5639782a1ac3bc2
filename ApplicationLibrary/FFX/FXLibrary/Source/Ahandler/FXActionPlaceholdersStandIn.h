// Stand-in for: effect action handlers
// The entries of the basic action table whose handlers are not built yet (child patterns, spawn,
// particle assembly, entity, control, placement, variable and framework actions). Each takes its
// action and only counts it, so the table answers as it will and tests can see which entry ran.
// Delete when those handlers land. The counts may be bumped from any thread.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

namespace FFX {

// Counts one run of the placeholder of actionId.
void CountPlaceholderAction(zk_uint32 actionId);
// Runs of the placeholder of actionId since the last reset (0 for ids without one).
zk_uint32 GetPlaceholderActionCount(zk_uint32 actionId);
void ResetPlaceholderActionCounts();

template <zk_uint32 Id>
zk_int32 PlaceholderAction(FXBasicActionHandler*, FXEffectInstance*, FXParamList*, void*) {
    CountPlaceholderAction(Id);
    return 0;
}

}  // namespace FFX
