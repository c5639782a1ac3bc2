// The small maths the action handlers and the particle kernels share: a polynomial sine and
// cosine that the four-lane kernels reproduce lane for lane, quaternion and direction helpers, the
// millisecond tick and the resource kind codes the framework's resource manager uses. Counts and
// angles from effect data go to integers through SaturateToInt (FXParam.h): NaN gives 0 and out of
// range saturates. All O(1), allocation-free and thread-safe.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

// Odd and even polynomials fitted on [-pi, pi] (outside that range the error grows quickly):
// sine = x - 0.16652186 x^3 + 0.0081999134 x^5 - 0.00016147594 x^7,
// cosine = 1 - 0.49534801 x^2 + 0.0387826 x^4 - 0.00092458795 x^6.
void FXSinCos(zk_float32* sine, zk_float32* cosine, zk_float32 angle);

// (x, y, z, 0) of v times m as a row vector; the translation row is ignored.
void RotateDirection(Vector4* out, const Vector4& v, const Matrix44& m);
// q becomes r × q (Hamilton product): the rotation q followed by r.
void PreMultiplyRotation(Vector4* q, const Vector4& r);
// milliseconds / 1000.
void MillisecondsToTick(FXTick* tick, zk_int32 milliseconds);
// The z axis of the placement's rotation: the direction an effect faces and spawns along.
void GetForwardDirection(const PosQuat& placement, Vector4* out);
// The framework's code for an effect resource kind: 0 the default, 1 → 0, 2 → 1, 3 → 4, 4 → 2,
// 5 → 3, any other 0.
zk_int32 MapResourceKind(zk_int32 kind, zk_int32 defaultCode);

}  // namespace FFX
