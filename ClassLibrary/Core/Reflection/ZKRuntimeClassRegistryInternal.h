// The registry's tables themselves, writable. Only the registry and tests that inspect its order
// use them; everyone else goes through the registration, lookup and iteration calls of
// ZKRuntimeClassRegistry.h, which keep the tables' order intact.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKRF {

// Direct access to the tables, built on first use.
ZKUT::PODVector<ZKClassNameEntry>& GetRuntimeClassTable();
ZKUT::PODVector<ZKTypeKeyEntry>& GetTypeKeyTable();
ZKUT::PODVector<ZKFunctionEntry>& GetFunctionTable();

}  // namespace ZKRF
