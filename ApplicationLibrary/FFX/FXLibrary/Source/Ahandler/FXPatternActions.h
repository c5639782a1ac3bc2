// The child-pattern actions: each creates a number of children of the running instance, placed by
// a random pattern (cone 4, disc 8, rectangle 9, sphere 10, box faces 18, box faces along the
// travelled path 116, elliptic cone 25, pyramid 26). The effect to create comes as the run
// argument (an FXRunEffect); without one, or with the root's chaining off, nothing is made.
// O(children) each, drawing from the calling thread's generator; at most kMaxChildrenPerRun
// children per run.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {
namespace FXPatternActions {

// No run makes more children than this: action 116 stops its path there, and a count above it
// from effect data is cut to it rather than hold the thread for billions of draws.
constexpr zk_int32 kMaxChildrenPerRun = 5000;
// Action 116 keeps its path history in the float store of local value slots 3 to 9.
constexpr zk_int32 kPathFirstSlot = 3;
constexpr zk_int32 kPathSlotCount = 7;

// The sphere's tilt axis, perpendicular to the unit direction d: k - d, with k where d's line
// meets the plane z = 1 (else y = 1). Along a coordinate axis that is zero (or, for d along x,
// d itself), so an axis of another plane is taken instead: (0, 1, 0), or (1, 0, 0) for d along y.
// Not normalised.
Vector4 GetTiltAxis(const Vector4& d);

zk_int32 Cone(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 Disc(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 Rectangle(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 Sphere(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 BoxFaces(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 BoxFacesAlongPath(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 EllipticCone(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 Pyramid(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);

}  // namespace FXPatternActions
}  // namespace FFX
