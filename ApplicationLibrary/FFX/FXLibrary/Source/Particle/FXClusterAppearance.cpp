/*
 * Supplies the base's out-of-line destructor and the default refusal of option queries.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"

namespace FFX {

FXClusterAppearance::~FXClusterAppearance() = default;

bool FXClusterAppearance::QueryOption(zk_int32, void*) { return false; }

}  // namespace FFX
