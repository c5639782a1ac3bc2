/*
 * Derives corner points, edges, faces and screen outlines from a frustum given as six planes or a
 * box given as two corners. Constant index tables fix the corner numbering; the frustum and box
 * numberings differ, so an index from one must not be used with the other. FrustumEdges builds its
 * triangles on FrustumCorners, BoxFaces takes its edges from BoxCorners, and BoxProjectedArea
 * chains BoxSilhouette, BoxCorners and the matrix. The tables are the only shared state and are
 * read-only, so calls need no particular order.
 */
#include "ClassLibrary/Core/Math/ZKCorners.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// The two ends of an edge differ in exactly one index bit, because an edge lies on two planes and
// only the third choice changes: corners 1 and 3 share planes 1 and 4 and swap plane 3 for plane
// 2.
const CornerIndexPair kFrustumEdgePairs[12] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {7, 6}, {6, 4},
                                               {4, 5}, {5, 7}, {1, 5}, {6, 2}, {3, 7}, {4, 0}};

// Two triangles per face, in the plane order 4, 1, 5, 0, 3, 2. A face is the four corners that
// agree in one index bit: 0, 1, 2 and 3 have bit 2 clear, so they lie on plane 4.
const zk_int32 kFrustumTriangles[12][3] = {{0, 2, 1}, {1, 2, 3}, {5, 1, 3}, {5, 3, 7}, {5, 7, 6}, {5, 6, 4},
                                           {4, 6, 2}, {4, 2, 0}, {4, 0, 1}, {4, 1, 5}, {2, 6, 7}, {2, 7, 3}};
static_assert(sizeof(kFrustumTriangles) == 144, "the triangle table is 144 bytes");

// Box corners run round each z face in a ring, unlike the frustum's bit-coded ones.
// kBoxEdgeDirections matches this table entry for entry, so reordering one means reordering the
// other.
const CornerIndexPair kBoxEdgePairs[12] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 6}, {6, 5},
                                           {5, 4}, {4, 7}, {1, 5}, {6, 2}, {3, 7}, {4, 0}};

constexpr zk_float32 kC = 0.57735026f;
// Entry k is negative in the lanes where box corner k takes min: corner 2 is max x, max y, min z,
// hence (+, +, -). The length covers x, y and z only.
const Vector4 kBoxCornerDirections[8] = {{-kC, -kC, -kC, 1.0f}, {kC, -kC, -kC, 1.0f}, {kC, kC, -kC, 1.0f},
                                         {-kC, kC, -kC, 1.0f},  {-kC, -kC, kC, 1.0f}, {kC, -kC, kC, 1.0f},
                                         {kC, kC, kC, 1.0f},    {-kC, kC, kC, 1.0f}};

constexpr zk_float32 kE = 0.70710677f;
// The sum of the two faces' outward normals, scaled to length one; the zero lane is the axis the
// edge runs along. Entry 8 is edge 1-5, where max x meets min y, hence (kE, -kE, 0).
const Vector4 kBoxEdgeDirections[12] = {
    {0.0f, -kE, -kE, 1.0f}, {kE, 0.0f, -kE, 1.0f}, {0.0f, kE, -kE, 1.0f}, {-kE, 0.0f, -kE, 1.0f},
    {0.0f, kE, kE, 1.0f},   {kE, 0.0f, kE, 1.0f},  {0.0f, -kE, kE, 1.0f}, {-kE, 0.0f, kE, 1.0f},
    {kE, -kE, 0.0f, 1.0f},  {kE, kE, 0.0f, 1.0f},  {-kE, kE, 0.0f, 1.0f}, {-kE, -kE, 0.0f, 1.0f}};

// Outline of the box seen from each outcode region (1 x<min, 2 x>max, 4 y<min, 8 y>max, 16 z<min,
// 32 z>max). Rows that cannot occur (inside, or both bits of one axis) have count 0.
struct SilhouetteTable {
    zk_uint8 rows[64][8];
};

constexpr SilhouetteTable MakeSilhouetteTable() {
    struct Entry {
        int outcode;
        int count;
        zk_uint8 corners[6];
    };
    // One axis out of range shows one face and a four-corner outline; two or three axes give six
    // corners. Outcode 5 sees faces 0 4 7 3 and 0 1 5 4; their shared edge 0-4 falls inside the
    // outline, which leaves 0 1 5 4 7 3. With three axes, as in 21, the nearest corner 0 and the
    // farthest corner 6 both drop out.
    constexpr Entry kEntries[26] = {
        {1, 4, {0, 4, 7, 3}},          {2, 4, {1, 2, 6, 5}},          {4, 4, {0, 1, 5, 4}},
        {5, 6, {0, 1, 5, 4, 7, 3}},    {6, 6, {0, 1, 2, 6, 5, 4}},    {8, 4, {2, 3, 7, 6}},
        {9, 6, {0, 4, 7, 6, 2, 3}},    {10, 6, {1, 2, 3, 7, 6, 5}},   {16, 4, {0, 3, 2, 1}},
        {17, 6, {0, 4, 7, 3, 2, 1}},   {18, 6, {0, 3, 2, 6, 5, 1}},   {20, 6, {0, 3, 2, 1, 5, 4}},
        {21, 6, {1, 5, 4, 7, 3, 2}},   {22, 6, {0, 3, 2, 6, 5, 4}},   {24, 6, {0, 3, 7, 6, 2, 1}},
        {25, 6, {0, 4, 7, 6, 2, 1}},   {26, 6, {0, 3, 7, 6, 5, 1}},   {32, 4, {4, 5, 6, 7}},
        {33, 6, {0, 4, 5, 6, 7, 3}},   {34, 6, {1, 2, 6, 7, 4, 5}},   {36, 6, {0, 1, 5, 6, 7, 4}},
        {37, 6, {0, 1, 5, 6, 7, 3}},   {38, 6, {0, 1, 2, 6, 7, 4}},   {40, 6, {2, 3, 7, 4, 5, 6}},
        {41, 6, {0, 4, 5, 6, 2, 3}},   {42, 6, {1, 2, 3, 7, 4, 5}}};
    SilhouetteTable table{};
    for (auto& row : table.rows) {
        for (int i = 0; i < 7; ++i) row[i] = 255;
        row[7] = 0;
    }
    for (const Entry& entry : kEntries) {
        zk_uint8* row = table.rows[entry.outcode];
        for (int i = 0; i < entry.count; ++i) row[i] = entry.corners[i];
        // Closes the loop, so a reader can walk edges without wrapping. With at most six corners
        // this lands no later than byte 6, which keeps byte 7 free for the count: outcode 1
        // becomes 0 4 7 3 0 255 255 4.
        row[entry.count] = entry.corners[0];
        row[7] = static_cast<zk_uint8>(entry.count);
    }
    return table;
}

constexpr SilhouetteTable kSilhouettes = MakeSilhouetteTable();

}  // namespace

// Solves n·x + d = 0 for three planes at once by Cramer's rule with cross products: x = -(dp (q×r)
// + dq (r×p) + dr (p×q)) / det. The result is true even when some corners were skipped, so callers
// that read all eight should fill the array first.
bool FrustumCorners(const FrustumPlanes* frustum, Vector4* outCorners) {
    if (outCorners == nullptr) return false;
    for (int k = 0; k < 8; ++k) {
        const __m128 p = Load(&frustum->planes[(k & 1) ? 1 : 0]);
        const __m128 q = Load(&frustum->planes[(k & 2) ? 2 : 3]);
        const __m128 r = Load(&frustum->planes[(k & 4) ? 5 : 4]);
        const __m128 qr = Cross(q, r);
        const __m128 rp = Cross(r, p);
        const __m128 pq = Cross(p, q);
        const zk_float32 det = Dot3f(p, qr);
        if (Fabs(det) < kEpsilon) continue;  // dependent normals: no single meeting point
        // These picks must mirror those of p, q and r above, or a distance would be paired with
        // another plane's normal.
        const Vector4 d = {frustum->planes[(k & 1) ? 1 : 0].w, frustum->planes[(k & 2) ? 2 : 3].w,
                           frustum->planes[(k & 4) ? 5 : 4].w, 0.0f};
        __m128 sum = _mm_mul_ps(Splat(d.x), qr);
        sum = _mm_add_ps(sum, _mm_mul_ps(Splat(d.y), rp));
        sum = _mm_add_ps(sum, _mm_mul_ps(Splat(d.z), pq));
        const __m128 corner = _mm_mul_ps(sum, Splat(-(1.0f / det)));
        Store(&outCorners[k], OneW(corner));
    }
    return true;
}

bool FrustumEdges(const FrustumPlanes* frustum, Triangle3* outTriangles) {
    if (outTriangles == nullptr) return false;
    // Zeroed because FrustumCorners leaves a skipped corner untouched; without this the triangles
    // could be built from uninitialised memory.
    Vector4 corners[8] = {};
    if (!FrustumCorners(frustum, corners)) return false;
    for (int i = 0; i < 12; ++i) {
        const __m128 a = Load(&corners[kFrustumTriangles[i][0]]);
        Store(&outTriangles[i].vertex0, OneW(a));
        Store(&outTriangles[i].edge0, ZeroW(_mm_sub_ps(Load(&corners[kFrustumTriangles[i][1]]), a)));
        Store(&outTriangles[i].edge1, ZeroW(_mm_sub_ps(Load(&corners[kFrustumTriangles[i][2]]), a)));
    }
    return true;
}

const CornerIndexPair* FrustumEdgePairs() { return kFrustumEdgePairs; }

bool CopyFrustumTriangleTable(zk_int32* outTriples) {
    if (outTriples == nullptr) return false;
    // Copies 12 × 3 indices of four bytes, so the destination must have room for 36 values.
    std::memcpy(outTriples, kFrustumTriangles, sizeof kFrustumTriangles);
    return true;
}

bool BoxCorners(const Aabb* box, Vector4* outCorners) {
    if (outCorners == nullptr) return false;
    const Vector4& lo = box->min;
    const Vector4& hi = box->max;
    outCorners[0] = {lo.x, lo.y, lo.z, lo.w};
    outCorners[1] = {hi.x, lo.y, lo.z, lo.w};
    outCorners[2] = {hi.x, hi.y, lo.z, lo.w};
    outCorners[3] = {lo.x, hi.y, lo.z, lo.w};
    outCorners[4] = {lo.x, lo.y, hi.z, lo.w};
    outCorners[5] = {hi.x, lo.y, hi.z, lo.w};
    outCorners[6] = {hi.x, hi.y, hi.z, hi.w};
    outCorners[7] = {lo.x, hi.y, hi.z, lo.w};
    return true;
}

const Vector4* BoxCornerDirections() { return kBoxCornerDirections; }

const CornerIndexPair* BoxEdgePairs() { return kBoxEdgePairs; }

const Vector4* BoxEdgeDirections() { return kBoxEdgeDirections; }

bool BoxFaces(const Aabb* box, Rectangle3* outFaces) {
    if (outFaces == nullptr) return false;
    Vector4 c[8];
    BoxCorners(box, c);
    auto edge = [&c](int to, int from) { return ToVector(ZeroW(_mm_sub_ps(Load(&c[to]), Load(&c[from])))); };
    auto corner = [&c](int i) { return ToVector(OneW(Load(&c[i]))); };
    // Edge 7-3 runs along +z, 1-0 along +x and 3-0 along +y. The order and sign of each pair turn
    // the cross product inward: here z × x = +y, away from the min y face; the max x face uses z ×
    // y = -x.
    outFaces[0] = {edge(7, 3), edge(1, 0), corner(0)};  // min y
    outFaces[1] = {edge(1, 0), edge(3, 0), corner(0)};  // min z
    outFaces[2] = {edge(7, 3), edge(3, 0), corner(1)};  // max x
    outFaces[3] = {edge(0, 1), edge(3, 0), corner(5)};  // max z
    outFaces[4] = {edge(3, 7), edge(3, 0), corner(4)};  // min x
    outFaces[5] = {edge(1, 0), edge(7, 3), corner(3)};  // max y
    return true;
}

// The normals in planes are input and must be set before the call; only w is overwritten. Entry i
// has to face roughly along direction i, since the face is chosen by index and not by the normal.
bool FitBoxPlanes(const Aabb* box, Vector4* planes) {
    if (planes == nullptr) return false;
    const __m128 lo = Load(&box->min);
    const __m128 hi = Load(&box->max);
    const __m128 center = _mm_mul_ps(Splat(0.5f), _mm_add_ps(lo, hi));
    const __m128 half = _mm_sub_ps(hi, center);
    static const Vector4 kDirections[6] = {{1.0f, 0.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f, 0.0f},
                                           {0.0f, 1.0f, 0.0f, 0.0f},  {0.0f, -1.0f, 0.0f, 0.0f},
                                           {0.0f, 0.0f, 1.0f, 0.0f},  {0.0f, 0.0f, -1.0f, 0.0f}};
    for (int i = 0; i < 6; ++i) {
        const __m128 faceCenter = _mm_add_ps(center, _mm_mul_ps(Load(&kDirections[i]), half));
        // Makes n·p + d zero at the face centre. For x from 0 to 2, centre and half are both 1,
        // the +x face centre is at x = 2, and the normal (1, 0, 0) gets w = -2.
        planes[i].w = -Dot3f(Load(&planes[i]), faceCenter);
    }
    return true;
}

// Each axis adds at most one bit while min <= max, so the outcode stays on a filled row or on 0.
// The comparisons are strict: a viewpoint exactly on a face counts as inside for that axis. The
// returned row is static data and must not be freed.
const zk_uint8* BoxSilhouette(const Aabb* box, const zk_float32* viewpoint, zk_int32* outCount) {
    const Vector4& lo = box->min;
    const Vector4& hi = box->max;
    int outcode = 0;
    if (viewpoint[0] < lo.x) outcode += 1;
    if (viewpoint[0] > hi.x) outcode += 2;
    if (viewpoint[1] < lo.y) outcode += 4;
    if (viewpoint[1] > hi.y) outcode += 8;
    if (viewpoint[2] < lo.z) outcode += 16;
    if (viewpoint[2] > hi.z) outcode += 32;
    const zk_uint8* row = kSilhouettes.rows[outcode];
    if (outCount != nullptr) *outCount = row[7];
    return row[7] == 0 ? nullptr : row;
}

zk_float32 BoxProjectedArea(const Aabb* box, const zk_float32* viewpoint, const Matrix44* viewProjection,
                            zk_float32 width, zk_float32 height) {
    zk_int32 count = 0;
    const zk_uint8* row = BoxSilhouette(box, viewpoint, &count);
    if (count == 0) return -1.0f;
    Vector4 corners[8];
    BoxCorners(box, corners);
    zk_float32 sx[6];
    zk_float32 sy[6];
    for (int i = 0; i < count; ++i) {
        Vector4 p;
        Vector4::Transform(&p, &corners[row[i]], viewProjection);
        // Maps -1..1 after the divide by w to 0..width, and likewise for y, which is not flipped:
        // -1 gives 0 and 1 gives the full height.
        sx[i] = p.x / p.w * (width * 0.5f) + width * 0.5f;
        sy[i] = p.y / p.w * (height * 0.5f) + height * 0.5f;
    }
    // Shoelace sum over the closed outline.
    zk_float32 sum = (sy[count - 1] + sy[0]) * (sx[count - 1] - sx[0]);
    // The closing edge, last corner to first, was already added above, so this loop stops one
    // short. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives area 1, so a
    // counter-clockwise outline with y up is positive.
    for (int i = 0; i + 1 < count; ++i) sum += (sx[i] - sx[i + 1]) * (sy[i] + sy[i + 1]);
    return 0.5f * sum;
}

void TransformBox(Vector4* outMinimum, Vector4* outMaximum, const Vector4* minimum, const Vector4* maximum,
                  const Matrix44* m) {
    using namespace ZKMathInternal;
    // Copied before anything is stored, which is what lets the outputs alias the inputs.
    const Vector4 lo = *minimum, hi = *maximum;
    const __m128 r0 = Load(&m->row[0]), r1 = Load(&m->row[1]), r2 = Load(&m->row[2]), r3 = Load(&m->row[3]);
    __m128 boxMin = _mm_set1_ps(__builtin_huge_valf());
    __m128 boxMax = _mm_set1_ps(-__builtin_huge_valf());
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose max or min per axis. This is a different numbering from
        // BoxCorners (3 is max x, max y, min z here), which is harmless because only the lane-wise
        // extremes are kept.
        const __m128 x = Splat((corner & 1) != 0 ? hi.x : lo.x);
        const __m128 y = Splat((corner & 2) != 0 ? hi.y : lo.y);
        const __m128 z = Splat((corner & 4) != 0 ? hi.z : lo.z);
        const __m128 p = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, r0), _mm_mul_ps(y, r1)), _mm_add_ps(_mm_mul_ps(z, r2), r3));
        boxMin = _mm_min_ps(boxMin, p);
        boxMax = _mm_max_ps(boxMax, p);
    }
    Store(outMinimum, OneW(boxMin));
    Store(outMaximum, OneW(boxMax));
}
