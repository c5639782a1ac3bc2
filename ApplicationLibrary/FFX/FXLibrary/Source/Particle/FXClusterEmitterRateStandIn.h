// Stand-in for: effects — effect cluster emitter rate parameters
// The value of a cluster emitter's rate parameter (kind 76), as far as the framework's cluster
// appearances read it: the framework's billboards grow their particles' dissolve by it each frame.
// No emitter keeps a rate parameter yet, so every cluster answers none and no particle dissolves
// over time (a dissolve curve still applies). Delete when the emitters keep their rate parameter.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

struct FXClusterDrawData;

// False, value untouched: no cluster's emitter has a rate parameter of kind 76.
bool FXFindClusterEmitterRate(const FXClusterDrawData* data, zk_float32* value);

}  // namespace FFX
