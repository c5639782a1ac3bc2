// The building blocks of the particle vertex builders, which build four particles at a time.
// A lane vector is four floats (or four 32-bit words), 16-byte aligned, that carry the same
// quantity of four particles; every "Lanes" routine works on each lane independently with SSE
// and no per-lane branches. No state, no allocation, safe on any thread. Outputs may not overlap
// inputs unless a routine says so.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

// inv = 1 / sqrt(x² + y² + z²) in single precision, 0 when that is infinite (zero length); the
// outputs are the inputs times inv. The inputs are read before anything is written, so outputs
// may be the inputs. Answers outX.
zk_float32* NormalizeScalar3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* x,
                             const zk_float32* y, const zk_float32* z);
void NormalizeLanes3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* x, const zk_float32* y,
                     const zk_float32* z);

// Each component c in [-1, 1] becomes the byte trunc(c × 127 + 127): x in bits 0-7, y in 8-15, z
// in 16-23, the top byte 0. Out-of-range components spill as the truncations give them (the
// scalar form saturates, NaN gives 0).
zk_uint32 PackNormalScalar(zk_float32 x, zk_float32 y, zk_float32 z);
void PackNormalLanes(zk_uint32* out, const zk_float32* x, const zk_float32* y, const zk_float32* z);

// Each channel clamped to [0, 1], × 255 and truncated to a byte b0..b3 (NaN gives 0); the result
// is (b3 << 24) | (b0 << 16) | (b1 << 8) | b2, the A8R8G8B8 colour of channels R, G, B, A.
zk_uint32 PackColorScalar(const zk_float32* c0, const zk_float32* c1, const zk_float32* c2, const zk_float32* c3);
void PackColorLanes(zk_uint32* out, const zk_float32* c0, const zk_float32* c1, const zk_float32* c2,
                    const zk_float32* c3);

void DotLanes3(zk_float32* out, const zk_float32* ax, const zk_float32* ay, const zk_float32* az, const zk_float32* bx,
               const zk_float32* by, const zk_float32* bz);
// (ay·bz − by·az, bx·az − ax·bz, ax·by − ay·bx).
void CrossLanes3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* ax, const zk_float32* ay,
                 const zk_float32* az, const zk_float32* bx, const zk_float32* by, const zk_float32* bz);
void LengthSquaredLanes3(zk_float32* out, const zk_float32* x, const zk_float32* y, const zk_float32* z);
// matrix: twelve lane vectors m0..m11 (48 floats), each one element splatted;
// out = (x·m0 + y·m3 + z·m6 + m9, x·m1 + y·m4 + z·m7 + m10, x·m2 + y·m5 + z·m8 + m11).
void TransformLanes3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* x, const zk_float32* y,
                     const zk_float32* z, const zk_float32* matrix);

// Floor of each lane; lanes of magnitude 2^23 or more (and infinities, NaN) are whole already and
// pass unchanged.
void FloorLanes(zk_float32* out, const zk_float32* value);
// Truncation toward zero; out-of-range lanes and NaN give 0x80000000 (the processor's answer).
void FloatToIntLanes(zk_int32* out, const zk_float32* value);
// One xorshift step (<< 13, >> 17, << 5) of each state, written back; out = the float with
// mantissa (s & 0x7FFFFF) and the exponent of 1.0, minus 1.0: uniform in [0, 1), never 1.
void RandomLanes(zk_float32* out, zk_uint32* state);

// Vertex i (0..3) at buffer + offset + i × stride receives lane i of a, b, c (and d): 16, 12 or 8
// bytes of 32-bit values per vertex. The vertex fields need no alignment. Answers the stride.
zk_uint32 ScatterLanes4(void* buffer, zk_uint32 offset, zk_uint32 stride, const void* a, const void* b, const void* c,
                        const void* d);
zk_uint32 ScatterLanes3(void* buffer, zk_uint32 offset, zk_uint32 stride, const void* a, const void* b, const void* c);
zk_uint32 ScatterLanes2(void* buffer, zk_uint32 offset, zk_uint32 stride, const void* a, const void* b);

// out = A × B per lane for 3×3 matrices stored as nine lane vectors in row order (36 floats
// each): out[i][j] = A[i][0]·B[0][j] + A[i][1]·B[1][j] + A[i][2]·B[2][j]. out may not be A or B.
void ComposeTransformLanes(zk_float32* out, const zk_float32* a, const zk_float32* b);

}  // namespace FFX
