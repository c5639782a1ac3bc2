/*
 * Works on four-float vectors, plain float triples and raw vertex bytes. Results are gathered in
 * locals or a temporary before they are written wherever an output could overlap an input. Bitwise
 * operations and buffer access go through memcpy, so bit patterns pass unchanged and offsets need
 * no alignment.
 */
#include "SfxFramework/Source/Util/SfxFxVectorRoutines.h"

#include <cmath>
#include <cstring>

namespace SfxFxVectorRoutines {

zk_float32 Vector4Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector4* Vector4SplatLength(Vector4* out, const Vector4& v) {
    // The length is taken before the write, so out may be v itself.
    const zk_float32 l = Vector4Length3(v);
    *out = Vector4{l, l, l, l};
    return out;
}

Vector4* Vector4SplatY(Vector4* out, const Vector4& v) {
    const zk_float32 y = v.y;
    *out = Vector4{y, y, y, y};
    return out;
}

Vector4* Vector4And(Vector4* out, const Vector4& a, const Vector4& b) {
    // The lanes are handled as integer words because masks of all ones are NaN patterns as floats.
    zk_uint32 wa[4], wb[4];
    std::memcpy(wa, &a, 16);
    std::memcpy(wb, &b, 16);
    for (int i = 0; i < 4; ++i) wa[i] &= wb[i];
    std::memcpy(out, wa, 16);
    return out;
}

Vector4* SelectBits(Vector4* out, const Vector4& first, const Vector4& second, const Vector4& mask) {
    zk_uint32 f[4], s[4], m[4];
    std::memcpy(f, &first, 16);
    std::memcpy(s, &second, 16);
    std::memcpy(m, &mask, 16);
    // Each bit is chosen on its own: a mask word of all ones takes second, zero takes first, and a
    // mixed word blends the two bit patterns.
    for (int i = 0; i < 4; ++i) f[i] = (f[i] & ~m[i]) | (s[i] & m[i]);
    std::memcpy(out, f, 16);
    return out;
}

// The temporary is complete before the assignment, so out may be a or b.
Vector4* Vector4Cross3(Vector4* out, const Vector4& a, const Vector4& b) {
    *out = Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    return out;
}

zk_float32 Vector4Dot4(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Vector4* Vector4Dot4Splat(Vector4* out, const Vector4& a, const Vector4& b) {
    const zk_float32 d = Vector4Dot4(a, b);
    *out = Vector4{d, d, d, d};
    return out;
}

Vector4* Vector4MultiplyAdd(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& c) {
    *out = Vector4{a.x * b.x + c.x, a.y * b.y + c.y, a.z * b.z + c.z, a.w * b.w + c.w};
    return out;
}

// This is float comparison, not a bit match: 0 and -0 count as equal.
bool Vector4Equals(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

void TransformSoA3x3(Vector4* x, Vector4* y, Vector4* z, const Vector4 m[9]) {
    // Stepping from x through four floats relies on x, y, z and w lying next to each other in that
    // order.
    const zk_float32* xs = &x->x;
    const zk_float32* ys = &y->x;
    const zk_float32* zs = &z->x;
    // Each output needs all three inputs, so nothing is written back until the four points are
    // done.
    zk_float32 nx[4], ny[4], nz[4];
    for (int i = 0; i < 4; ++i) {
        // The matrix entries are splatted: lane 0 of each holds the value.
        nx[i] = m[0].x * xs[i] + m[3].x * ys[i] + m[6].x * zs[i];
        ny[i] = m[1].x * xs[i] + m[4].x * ys[i] + m[7].x * zs[i];
        nz[i] = m[2].x * xs[i] + m[5].x * ys[i] + m[8].x * zs[i];
    }
    std::memcpy(x, nx, 16);
    std::memcpy(y, ny, 16);
    std::memcpy(z, nz, 16);
}

void StoreVector4At(void* buffer, zk_size_t offset, const Vector4& v) {
    std::memcpy(static_cast<zk_uint8*>(buffer) + offset, &v, 16);
}

Vector4 LoadVector4At(const void* buffer, zk_size_t offset) {
    Vector4 v;
    std::memcpy(&v, static_cast<const zk_uint8*>(buffer) + offset, 16);
    return v;
}

zk_uint32 ReadWordAt(const void* block, zk_size_t offset) {
    zk_uint32 w;
    std::memcpy(&w, static_cast<const zk_uint8*>(block) + offset, 4);
    return w;
}

void StoreWordsAt(void* block, zk_size_t offset, const zk_uint32* words, zk_uint32 count) {
    // The count is in words and the offset in bytes; the caller must provide room for 4 * count
    // bytes from the offset.
    std::memcpy(static_cast<zk_uint8*>(block) + offset, words, 4u * count);
}

Vector4 ColorFromBgraBytes(const zk_uint8 bgra[4]) {
    const zk_float32 k = 1.0f / 255.0f;
    // Red and blue swap places on the way: the bytes 0, 0, 255, 255 are opaque red.
    return Vector4{bgra[2] * k, bgra[1] * k, bgra[0] * k, bgra[3] * k};
}

void MakePointPair(Vector4 out[2], const Vector4& a, const Vector4& b) {
    // Both points are copied before the first write, so b may be out[0].
    const Vector4 first{a.x, a.y, a.z, 1.0f}, second{b.x, b.y, b.z, 1.0f};
    out[0] = first;
    out[1] = second;
}

void Cross3(zk_float32 out[3], zk_float32 ax, zk_float32 ay, zk_float32 az, zk_float32 bx, zk_float32 by,
            zk_float32 bz) {
    // The components arrive by value, so out may be the array they were read from.
    out[0] = ay * bz - az * by;
    out[1] = az * bx - ax * bz;
    out[2] = ax * by - ay * bx;
}

void TransformPoint4x3(zk_float32 out[3], const zk_float32 p[3], const zk_float32 m[12]) {
    zk_float32 r[3];
    // Summing into r lets out and p be the same array. The last term adds the translation, which
    // makes this a point and not a direction transform.
    for (int k = 0; k < 3; ++k) r[k] = p[0] * m[k] + p[1] * m[3 + k] + p[2] * m[6 + k] + m[9 + k];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

void Transpose3x4(zk_float32 out[12], const zk_float32 rows[12]) {
    zk_float32 t[12];
    // Entry (r, c) moves from 4r + c to 3c + r. The last column, at 3, 7 and 11, lands at 9 to 11,
    // where TransformPoint4x3 reads the translation.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) t[3 * c + r] = rows[4 * r + c];
    std::memcpy(out, t, sizeof(t));
}

}  // namespace SfxFxVectorRoutines
