/*
 * Collects the registration functions of the cluster emitters and movements in one constant table
 * and hands it out with its length, so that a caller can run them in order without knowing the
 * classes behind them.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterComponents.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterArea.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterBox.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterCone.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovement.h"

namespace FFX {

namespace FXClusterComponents {

// Emitters register through static class members and movements through free functions; both fit
// one pointer type because neither needs an object.
const FXStartupRegistrationFn kRegistrations[] = {
    &FXClusterEmitter_Cone::Register,          &FXClusterEmitter_Square::Register,
    &FXClusterEmitter_Circle::Register,        &FXClusterEmitter_Sphere::Register,
    &FXClusterEmitter_Box::Register,           &FXClusterEmitter_EqualDistance::Register,
    &FXClusterEmitter_EllipticCone::Register,  &FXClusterEmitter_FoursidedPyramid::Register,
    &FXRegisterClusterMovement_Acceleration,   &FXRegisterClusterMovement_Yurayura,
    &FXRegisterClusterMovement_PartialFollow,
};

}  // namespace FXClusterComponents

const FXStartupRegistrationFn* FXGetClusterComponentRegistrations(zk_int32* count) {
    using FXClusterComponents::kRegistrations;
    // The length is taken from the table itself, so an added entry is counted; a null count is
    // skipped.
    if (count != nullptr) *count = static_cast<zk_int32>(sizeof(kRegistrations) / sizeof(kRegistrations[0]));
    return kRegistrations;
}

}  // namespace FFX
