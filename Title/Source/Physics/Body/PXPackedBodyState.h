// The 8-byte packed body state that map objects hand in for their model bodies, and the block
// that carries one per body. Decoding is plain arithmetic on the bytes; the block reader checks
// the count and the length before any state is read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// What one packed state asks of its body.
struct PXPackedBodyState {
    // How the body's velocities are left.
    enum Motion : zk_int32 {
        kWakeFalling = 0,  // woken, linear velocity (0, -0.01, 0), angular zero
        kRestAsleep = 1,   // both velocities zeroed, not woken
        kWakeAtRest = 2,   // woken, both velocities zero
    };
    Vector4 rotation;  // unit quaternion (x, y, z, w)
    Vector4 position;  // origin + decoded offset, w = 1
    Motion motion;

    static constexpr zk_size_t kStateSize = 8;
    static constexpr zk_size_t kHeaderSize = 16;
    static constexpr zk_size_t kCountOffset = 12;

    // Decodes eight bytes relative to the origin.
    static PXPackedBodyState Decode(const zk_uint8* bytes, const Vector4& origin);
    // The state count of a block of the given length, or -1 when the block is shorter than its
    // header or than the states its count announces.
    static zk_int64 CountOfBlock(const zk_uint8* block, zk_size_t length);
    // Writes the eight bytes that decode to the given rotation axis (any length), angle
    // (radians, [0, pi]), offset from the origin and moving flag; test fixtures and tools use it.
    static void Encode(zk_uint8* out, const Vector4& axis, zk_float32 angle, const Vector4& offset, bool moving);
};
