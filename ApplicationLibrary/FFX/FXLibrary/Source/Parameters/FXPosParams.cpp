/*
 * Blends two placements for the linear sequences: Blend mixes the positions itself and leaves the
 * rotations to Slerp.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"

#include <cmath>

namespace FFX {

Vector4 FXPosDirSequenceParam::Slerp(const Vector4& a, const Vector4& b, zk_float32 x) {
    zk_float32 cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation: take the shorter way round.
    const zk_float32 sign = cosine < 0.0f ? -1.0f : 1.0f;
    cosine *= sign;
    zk_float32 wa = 1.0f - x;
    zk_float32 wb = x;
    // Nearly equal rotations keep the plain weights, because sin(theta) goes to zero there and is
    // the divisor below. With a raw cosine of -0.5 and x = 0.5, theta is 60 degrees and the
    // weights are 0.577 and, after the sign, -0.577.
    if (cosine < 0.99999f) {
        const zk_float32 theta = std::acos(cosine);
        const zk_float32 s = std::sin(theta);
        wa = std::sin((1.0f - x) * theta) / s;
        wb = std::sin(x * theta) / s;
    }
    wb *= sign;
    return Vector4{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

void FXPosDirSequenceParam::Blend(PosQuat* out, const PosQuat& a, const PosQuat& b, zk_float32 x) {
    const Vector4& pa = a.position;
    const Vector4& pb = b.position;
    const zk_float32 px = pa.x + (pb.x - pa.x) * x;
    // Built in a local so that out may be a or b.
    PosQuat r;
    r.position = Vector4{px, pa.y + (pb.y - pa.y) * x, pa.z + (pb.z - pa.z) * x, px};
    r.rotation = Slerp(a.rotation, b.rotation, x);
    *out = r;
}

}  // namespace FFX
