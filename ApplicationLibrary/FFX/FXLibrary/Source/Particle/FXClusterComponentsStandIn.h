// Stand-in for: particle library cluster emitters and movements
// The eleven start-up registrations of the particle library's cluster emitters (ids 28, 29, 30,
// 31, 32, 117, 33, 45) and movements (55, 84, 105), in the order the start-up runs them. Each
// emitter registers a placeholder BuildParam, which allocates a zeroed 32-byte block (16-aligned)
// that starts with the id and clears the emitter output record, and a placeholder Create, which
// counts the call and builds no component; the movements register the real ones. Delete when
// the particle library lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

typedef bool (*FXStartupRegistrationFn)();

// The registrations in start-up order; count receives 11.
const FXStartupRegistrationFn* FXGetClusterComponentRegistrations(zk_int32* count);
// Placeholder Create calls so far.
zk_int32 FXGetClusterComponentCreateCalls();

}  // namespace FFX
