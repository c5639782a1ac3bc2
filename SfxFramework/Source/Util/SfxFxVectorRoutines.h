// Free vector routines of the cluster vertex builders: lengths and splats, bitwise selection,
// products, point transforms and the byte-offset loads and stores of vertex buffers. Vectors are
// the class library's four-float Vector4; a 4x4 matrix is used with row vectors. No state, each
// O(1); out pointers may alias inputs.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace SfxFxVectorRoutines {

// sqrt(x^2 + y^2 + z^2); w ignored.
zk_float32 Vector4Length3(const Vector4& v);
// (L, L, L, L) with L the length over x, y, z.
Vector4* Vector4SplatLength(Vector4* out, const Vector4& v);
Vector4* Vector4SplatY(Vector4* out, const Vector4& v);
// Bitwise over all 128 bits: a and b; (first and not mask) or (second and mask).
Vector4* Vector4And(Vector4* out, const Vector4& a, const Vector4& b);
Vector4* SelectBits(Vector4* out, const Vector4& first, const Vector4& second, const Vector4& mask);
// a x b over x, y, z; w 0.
Vector4* Vector4Cross3(Vector4* out, const Vector4& a, const Vector4& b);
zk_float32 Vector4Dot4(const Vector4& a, const Vector4& b);
Vector4* Vector4Dot4Splat(Vector4* out, const Vector4& a, const Vector4& b);
// a * b + c lane by lane.
Vector4* Vector4MultiplyAdd(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& c);
// All four lanes compare equal (a NaN lane makes it false).
bool Vector4Equals(const Vector4& a, const Vector4& b);
// Four points as X, Y, Z lane vectors through a 3x3 matrix of nine splatted vectors m0..m8:
// X' = m0 X + m3 Y + m6 Z, Y' = m1 X + m4 Y + m7 Z, Z' = m2 X + m5 Y + m8 Z.
void TransformSoA3x3(Vector4* x, Vector4* y, Vector4* z, const Vector4 m[9]);
// 16 bytes to or from buffer + byte offset (no alignment needed).
void StoreVector4At(void* buffer, zk_size_t offset, const Vector4& v);
Vector4 LoadVector4At(const void* buffer, zk_size_t offset);
// One 32-bit word at a byte offset; two, three or four consecutive words at a byte offset.
zk_uint32 ReadWordAt(const void* block, zk_size_t offset);
void StoreWordsAt(void* block, zk_size_t offset, const zk_uint32* words, zk_uint32 count);
// (R, G, B, A) / 255 from a colour stored as bytes B, G, R, A.
Vector4 ColorFromBgraBytes(const zk_uint8 bgra[4]);
// out[0] = (a.x, a.y, a.z, 1), out[1] = (b.x, b.y, b.z, 1).
void MakePointPair(Vector4 out[2], const Vector4& a, const Vector4& b);
// Cross product of (ax, ay, az) and (bx, by, bz) into out[0..2].
void Cross3(zk_float32 out[3], zk_float32 ax, zk_float32 ay, zk_float32 az, zk_float32 bx, zk_float32 by,
            zk_float32 bz);
// p times the 4x3 matrix of rows x axis, y axis, z axis, translation (three floats each).
void TransformPoint4x3(zk_float32 out[3], const zk_float32 p[3], const zk_float32 m[12]);
// Three four-float rows to four three-float rows.
void Transpose3x4(zk_float32 out[12], const zk_float32 rows[12]);

}  // namespace SfxFxVectorRoutines
