/*
 * Counts start-up and shutdown calls in two integers that the getters read back; no creator is
 * registered.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleRegistryStandIn.h"

namespace FFX {

namespace FXParticleRegistryStandIn {
zk_int32 rounds = 0;
zk_int32 finalizations = 0;
}  // namespace FXParticleRegistryStandIn

bool FXRegisterStartupCreators(ZKKR::ZKAllocator* instanceHeap) {
    (void)instanceHeap;
    // Finalising does not reset this count: two start-ups with a shutdown between them give 2.
    ++FXParticleRegistryStandIn::rounds;
    return true;
}

void FXFinalizeStartupCreators() { ++FXParticleRegistryStandIn::finalizations; }
zk_int32 FXGetStartupCreatorRounds() { return FXParticleRegistryStandIn::rounds; }
zk_int32 FXGetStartupCreatorFinalizations() { return FXParticleRegistryStandIn::finalizations; }

}  // namespace FFX
