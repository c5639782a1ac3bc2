// The start-up registrations of the particle library's cluster emitters (ids 28, 29, 30, 31, 32,
// 117, 33, 45) and movements (55, 84, 105), in the order the start-up runs them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

typedef bool (*FXStartupRegistrationFn)();

// The registrations in start-up order; count receives 11.
const FXStartupRegistrationFn* FXGetClusterComponentRegistrations(zk_int32* count);

}  // namespace FFX
