// The small integer forms that packet bodies carry angles, positions and fractions in, and back.
// All conversions to integers truncate toward zero and keep the low 8 or 16 bits of a value out of
// the target's range (so callers wrap angles into -pi..pi first); a value too large for any
// integer, or NaN, becomes 0. Pi is the single-precision 3.1415927, used in double precision.
// Every dequantised value is rounded to single precision. Pure computations except the two
// current-block forms, which ask the game for the local player's map block.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// A position relative to a map block's origin in 1/32 units, and a 16-bit yaw: four signed 16-bit
// values, 8 bytes little-endian in a body (this struct's memory on the machines the game runs on).
struct NetPackedPosition {
    zk_int16 x = 0;
    zk_int16 y = 0;
    zk_int16 z = 0;
    zk_int16 yaw = 0;
};
static_assert(sizeof(NetPackedPosition) == 8, "a packed position is 8 bytes on the wire");

// int(angle / pi x 127): pi gives 127, 1.5 pi gives 190, stored as -66.
zk_int8 NetQuantizeAngle8(zk_float32 angle);
zk_float32 NetDequantizeAngle8(zk_int8 value);
// int(angle / (pi / 2) x 127).
zk_int8 NetQuantizeHalfAngle8(zk_float32 angle);
zk_float32 NetDequantizeHalfAngle8(zk_int8 value);
// int(angle / pi x 32767).
zk_int16 NetQuantizeAngle16(zk_float32 angle);
zk_float32 NetDequantizeAngle16(zk_int16 value);
// int(value x 2^bits) in single precision; 2^bits is the integer 1 << (bits mod 32) as a float
// (so 31 bits scale by -2^31).
zk_int16 NetQuantizeFixed(zk_float32 value, zk_int32 bits);
zk_float32 NetDequantizeFixed(zk_int16 value, zk_int32 bits);

// The angle wrapped into -pi..pi: r = fmod(|a|, 2 pi); r for a at or above 0 (r - 2 pi when r is
// at least pi), -r below 0 (2 pi - r when r is at least pi), so pi becomes -pi and -pi becomes pi.
// In float arithmetic with pi = 3.1415927, as the packets quantise it.
zk_float32 NetWrapAngle(zk_float32 angle);
// NetWrapAngle(atan2(x, z)) and NetWrapAngle(atan2(y, sqrt(x² + z²))) of a direction.
zk_float32 NetYawFromDirection(const Vector4& direction);
zk_float32 NetPitchFromDirection(const Vector4& direction);

// The packed position's yaw in radians.
zk_float32 NetDequantizeYaw16(const NetPackedPosition& packed);

// The position relative to the translation row of the block's world matrix, in 1/32 units (about
// +-1024 units are usable), and NetQuantizeAngle16(yaw).
NetPackedPosition NetPackBlockPosition(const Matrix44& blockWorld, const Vector4& position, zk_float32 yaw);
// The block origin plus the packed offset, w 1; yaw (may be null) gets the dequantised yaw.
Vector4 NetUnpackBlockPosition(const Matrix44& blockWorld, const NetPackedPosition& packed, zk_float32* yaw);

// What the quantisers ask of the game: the world matrix of the map block the local player stands
// in. The game installs it when online play starts; without it there is no current block.
struct NetQuantizerGameHooks {
    // False when the local player is in no block.
    bool (*currentBlockWorld)(Matrix44* out) = nullptr;
};
void NetSetQuantizerGameHooks(const NetQuantizerGameHooks& hooks);

// Packed relative to the current block; all zero without one.
NetPackedPosition NetPackCurrentBlockPosition(const Vector4& position, zk_float32 yaw);
// Unpacked relative to the current block (yaw may be null); the zero vector (and yaw 0) without
// one.
Vector4 NetUnpackCurrentBlockPosition(const NetPackedPosition& packed, zk_float32* yaw);

// The forward axis (third row) of the rotation about the vertical axis by yaw: (sin, 0, cos, 0).
Vector4 NetYawDirection(zk_float32 yaw);
// The forward axis of the rotation built from the angles (a, b, 0).
Vector4 NetAnglesDirection(zk_float32 a, zk_float32 b);
