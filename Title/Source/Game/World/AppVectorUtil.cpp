/*
 * Does lane-wise vector maths, builds an oriented box from a matrix's axis lengths and normalised
 * rows, swaps bytes and manages a bit set's storage. MakeOrientedBox relies on GetAxisLengths for
 * both the widening and the axes. The bit set remembers the allocator its storage came from, so
 * Release returns it there.
 */
#include "Title/Source/Game/World/AppVectorUtil.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace AppVectorUtilDetail {

// Takes a polynomial arc sine from pi/2. The bracket is odd in x, so one set of coefficients in
// |x| serves both signs: 0 gives 1.5707964 and -1 gives about 3.14159. Inputs are not clamped.
zk_float32 AcosLane(zk_float32 x) {
    const zk_float32 b = std::fabs(x);
    const zk_float32 c = x * x * b;
    const zk_float32 p = (-0.058063675f * b + 0.61657274f) * b - 1.3692656f;
    const zk_float32 q = (-0.41861972f * b + 4.296965f) * b - 4.481793f;
    const zk_float32 r = (0.22480115f * b - 1.1894282f) * b + 1.4181067f;
    // At |x| = 1 the factor x - b * x is 0, so the root term drops out; with a plain 1 under the
    // root it would be 0 / 0.
    const zk_float32 s = (2.1733725f * b - 6.5378485f) * b + 5.4817924f;
    // 1.0000001 is the float just above 1: the root stays positive at |x| = 1.
    return 1.5707964f - ((p * c + q) * (x - b * x) / std::sqrt(1.0000001f - b) + (r * c + s) * x);
}

zk_float32 Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace AppVectorUtilDetail

Vector4 AcosVec4(const Vector4& v) {
    using AppVectorUtilDetail::AcosLane;
    return Vector4{AcosLane(v.x), AcosLane(v.y), AcosLane(v.z), AcosLane(v.w)};
}

Vector4 MergeAlternateLanes(const Vector4& a, const Vector4& b) { return Vector4{a.x, b.y, a.z, b.w}; }

Matrix44* GetAxisLengths(const Matrix44& m, Vector4* lengths, Matrix44* out) {
    using AppVectorUtilDetail::Length3;
    const Vector4 l{Length3(m.row[0]), Length3(m.row[1]), Length3(m.row[2]), 0.0f};
    if (lengths != nullptr) *lengths = l;
    if (out == nullptr) return nullptr;
    const Matrix44 source = m;  // out may be m
    const zk_float32 axis[3] = {l.x, l.y, l.z};
    for (int i = 0; i < 3; ++i) {
        const Vector4& row = source.row[i];
        // The length covers x, y and z, but w is divided too: (0, 3, 4, 10) has length 5 and
        // becomes (0, 0.6, 0.8, 2).
        out->row[i] = Vector4{row.x / axis[i], row.y / axis[i], row.z / axis[i], row.w / axis[i]};
    }
    out->row[3] = source.row[3];
    return out;
}

void MakeOrientedBox(const Aabb& box, const Matrix44& m, Obb* out) {
    if (out == nullptr) return;
    Vector4 l;
    Matrix44 n;
    GetAxisLengths(m, &l, &n);
    // Both sides move out by the same amount, so the centre stays. For x from 0 to 2 and axis
    // length 4, the sides are -2 and 4, the centre 1 and the half extent 3.
    const Vector4 lo{box.min.x - l.x * 0.5f, box.min.y - l.y * 0.5f, box.min.z - l.z * 0.5f, 1.0f};
    const Vector4 hi{box.max.x + l.x * 0.5f, box.max.y + l.y * 0.5f, box.max.z + l.z * 0.5f, 1.0f};
    const Vector4 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 1.0f};
    out->halfExtents = Vector4{hi.x - c.x, hi.y - c.y, hi.z - c.z, 0.0f};
    out->axis0 = n.row[0];
    out->axis1 = n.row[1];
    out->axis2 = n.row[2];
    Vector4 centre;
    // Row-vector transform of the centre with w = 1, so row 3 is added whole.
    centre.x = c.x * n.row[0].x + c.y * n.row[1].x + c.z * n.row[2].x + n.row[3].x;
    centre.y = c.x * n.row[0].y + c.y * n.row[1].y + c.z * n.row[2].y + n.row[3].y;
    centre.z = c.x * n.row[0].z + c.y * n.row[1].z + c.z * n.row[2].z + n.row[3].z;
    centre.w = c.x * n.row[0].w + c.y * n.row[1].w + c.z * n.row[2].w + n.row[3].w;
    out->center = centre;
}

void SwapBytes16(void* data, zk_uint32 count) {
    if (data == nullptr) return;
    zk_uint8* bytes = static_cast<zk_uint8*>(data);
    // Count is in values, so the buffer must hold twice as many bytes. Working bytewise needs no
    // 16-bit alignment.
    for (zk_uint32 i = 0; i < count; ++i, bytes += 2) {
        const zk_uint8 first = bytes[0];
        bytes[0] = bytes[1];
        bytes[1] = first;
    }
}

bool DynamicBitset::Allocate(ZKKR::ZKAllocator* allocator, zk_uint32 bitCount) {
    if (allocator == nullptr) return false;
    // In 64 bits: a count near 2^32 does not wrap to a small byte count.
    const zk_size_t bytes = (static_cast<zk_size_t>(bitCount) + 7) / 8;
    void* storage = allocator->Allocate(bytes);
    if (storage == nullptr) return false;
    // Only after the new storage is in hand, so a failure leaves the old bits usable; both blocks
    // exist for a moment. Release also resets the fields, so they are set after it.
    Release();
    m_allocator = allocator;
    m_storage = static_cast<zk_uint8*>(storage);
    m_bitCount = bitCount;
    return true;
}

void DynamicBitset::Release() {
    if (m_allocator != nullptr && m_storage != nullptr) m_allocator->Free(m_storage);
    m_allocator = nullptr;
    m_storage = nullptr;
    // With a count of 0, Test and Set turn every bit away before touching the null storage, and a
    // second Release frees nothing.
    m_bitCount = 0;
}
