// Stand-in for: effects — effect cluster emitter rate parameters
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterRateStandIn.h"

namespace FFX {

bool FXFindClusterEmitterRate(const FXClusterDrawData* data, zk_float32* value) {
    (void)data;
    (void)value;
    return false;
}

}  // namespace FFX
