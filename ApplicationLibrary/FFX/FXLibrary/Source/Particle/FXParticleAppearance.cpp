/*
 * Holds the base's out-of-line destructor and a Command that refuses every id.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"

namespace FFX {

FXParticleAppearance::~FXParticleAppearance() = default;

bool FXParticleAppearance::Command(zk_int32, const void*) { return false; }

}  // namespace FFX
