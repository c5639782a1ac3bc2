/*
 * Builds the convex volume swept by a view volume when it is extended towards a light, and
 * classifies points, spheres and boxes against it. Build keeps the faces turned away from the
 * light, moves the others towards it, and closes the sides with planes through the silhouette
 * edges. The tests then share those planes and a bounding box, so Build must run first. Plane
 * normals point outwards: a positive distance is outside. Results are 0 for outside, 1 for
 * crossing and 2 for inside.
 */
#include "Framework/Source/Draw/GX/GXLightViewVolume.h"

#include <cmath>

#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace GXLightViewVolumeDetail {
Vector4 Sub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0}; }
Vector4 AddScaled(const Vector4& a, const Vector4& d, zk_float32 s) {
    return Vector4{a.x + d.x * s, a.y + d.y * s, a.z + d.z * s, 1};
}
using ZKVectorHelpers::Cross;
using ZKVectorHelpers::Dot3;
Vector4 Normalise(const Vector4& v) {
    const zk_float32 length = std::sqrt(Dot3(v, v));
    // A zero vector comes back for zero length instead of a division by zero. PlaneOf then yields
    // an all-zero plane, and Build uses the zero normal to spot degenerate edges.
    if (!(length > 0.0f)) return Vector4{0, 0, 0, 0};
    return Vector4{v.x / length, v.y / length, v.z / length, 0};
}
// The plane with normal normalise((p - q) x (r - q)) through q.
Vector4 PlaneOf(const Vector4& p, const Vector4& q, const Vector4& r) {
    const Vector4 n = Normalise(Cross(Sub(p, q), Sub(r, q)));
    return Vector4{n.x, n.y, n.z, -Dot3(n, q)};
}

// Corner indices around each face. The first three fix the plane, and their order decides which
// way its normal points, so it must not be reversed.
constexpr int kFaces[6][4] = {{4, 5, 7, 6}, {5, 1, 3, 7}, {4, 0, 1, 5}, {2, 0, 4, 6}, {2, 6, 7, 3}, {0, 2, 3, 1}};
// Two adjacent faces, then the two corners they share: {0, 1, 5, 7} says faces 0 and 1 meet along
// corners 5 and 7. The corner order sets the sign of the silhouette normal.
constexpr int kEdges[12][4] = {{0, 1, 5, 7}, {0, 2, 4, 5}, {0, 3, 6, 4}, {0, 4, 7, 6}, {1, 2, 5, 1}, {2, 3, 4, 0},
                               {3, 4, 6, 2}, {4, 1, 7, 3}, {5, 1, 3, 1}, {5, 2, 1, 0}, {5, 3, 0, 2}, {5, 4, 2, 3}};
}  // namespace GXLightViewVolumeDetail

GXLightViewVolume::GXLightViewVolume() { GXVolumeMath::MakeEmpty(m_boxMin, m_boxMax); }

zk_uint32 GXLightViewVolume::Build(const GXViewVolume& view, const Vector4& toLight, zk_float32 length,
                                   zk_float32 farSide) {
    using namespace GXLightViewVolumeDetail;
    Vector4 corners[8];
    view.GetCorners(corners);
    Vector4 boxMin, boxMax;
    GXVolumeMath::MakeEmpty(boxMin, boxMax);
    for (Vector4& corner : corners) {
        // Planes and box end up in the space the camera matrix maps to, so toLight must be given
        // in that space.
        corner = GXVolumeMath::TransformPoint(corner, view.GetCameraMatrix());
        GXVolumeMath::Extend(boxMin, boxMax, corner);
    }
    Vector4 facePlanes[6];
    bool facesLight[6];
    for (int f = 0; f < 6; ++f) {
        facePlanes[f] = PlaneOf(corners[kFaces[f][0]], corners[kFaces[f][1]], corners[kFaces[f][2]]);
        // A face exactly edge-on to the light gives 0 and counts as turned away, so it keeps its
        // plane.
        facesLight[f] = Dot3(facePlanes[f], toLight) > 0.0f;
    }
    Vector4 silhouette[6];
    zk_uint32 silhouetteCount = 0;
    for (const auto& edge : kEdges) {
        // The local array has room for six planes, so this bounds the write below.
        if (silhouetteCount >= 6) break;
        // Only an edge between a facing and an averted face lies on the silhouette.
        if (facesLight[edge[0]] == facesLight[edge[1]]) continue;
        const int i = edge[2], j = edge[3];
        const Vector4 a = AddScaled(corners[i], toLight, length);
        // The edge's ends swap with the side that faces the light, which keeps the normal pointing
        // outwards in both cases.
        const Vector4& e = facesLight[edge[0]] ? corners[j] : corners[i];
        const Vector4& b = facesLight[edge[0]] ? corners[i] : corners[j];
        const Vector4 n = Normalise(Cross(Sub(e, a), Sub(b, a)));
        // The normal is either unit or zero. Zero arises when the edge is parallel to toLight or
        // length is 0, and such an edge adds no plane.
        if (std::fabs(std::sqrt(Dot3(n, n)) - 1.0f) > 0.001f) continue;
        silhouette[silhouetteCount++] = Vector4{n.x, n.y, n.z, -Dot3(n, a)};
    }
    for (int f = 0; f < 6; ++f) {
        if (!facesLight[f]) {
            m_planes[f] = facePlanes[f];
            continue;
        }
        Vector4 moved[4];
        for (int k = 0; k < 4; ++k) {
            const int c = kFaces[f][k];
            // With length 100 and farSide 0.5, corners 4 to 7 move by 100 times toLight and
            // corners 0 to 3 by 50 times.
            moved[k] = AddScaled(corners[c], toLight, c >= 4 ? length : length * farSide);
            GXVolumeMath::Extend(boxMin, boxMax, moved[k]);
        }
        m_planes[f] = PlaneOf(moved[0], moved[1], moved[2]);
    }
    for (zk_uint32 k = 0; k < silhouetteCount; ++k) m_planes[6 + k] = silhouette[k];
    m_count = 6 + silhouetteCount;
    m_boxMin = boxMin;
    m_boxMax = boxMax;
    return m_count;
}

zk_int32 GXLightViewVolume::TestPointSet(const GXTestPointSet& set) const {
    return GXVolumeMath::ClassifyPointSet(set, m_planes, m_count);
}

zk_int32 GXLightViewVolume::TestPoint(const Vector4& point) const {
    if (!GXVolumeMath::InsideBox(m_boxMin, m_boxMax, point)) return 0;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        if (GXVolumeMath::PlaneDistance(m_planes[i], point) > 0.0f) return 0;
    }
    // A point cannot straddle a plane, so 1 is never returned; a point exactly on a plane counts
    // as inside.
    return 2;
}

zk_int32 GXLightViewVolume::TestSphere(const Vector4& sphere) const {
    bool crossing = false;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        const zk_float32 d = GXVolumeMath::PlaneDistance(m_planes[i], sphere);
        // With radius 2, a distance of 3 is outside, -1 is crossing, and -2 is still wholly behind
        // the plane.
        if (d > sphere.w) return 0;
        if (d > -sphere.w) crossing = true;
    }
    return crossing ? 1 : 2;
}

zk_int32 GXLightViewVolume::TestOrientedBox(const GXOrientedBox& box) const {
    using namespace GXLightViewVolumeDetail;
    const Vector4& h = box.halfExtents;
    const Vector4 *x = &box.matrix.row[0], *y = &box.matrix.row[1], *z = &box.matrix.row[2];
    const Vector4& centre = box.matrix.row[3];
    Vector4 cornerMin, cornerMax;
    GXVolumeMath::MakeEmpty(cornerMin, cornerMax);
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the signs: k = 5 takes +x, -y, +z.
        const zk_float32 sx = (k & 1) ? h.x : -h.x, sy = (k & 2) ? h.y : -h.y, sz = (k & 4) ? h.z : -h.z;
        const Vector4 c{centre.x + x->x * sx + y->x * sy + z->x * sz, centre.y + x->y * sx + y->y * sy + z->y * sz,
                        centre.z + x->z * sx + y->z * sy + z->z * sz, 1};
        GXVolumeMath::Extend(cornerMin, cornerMax, c);
    }
    if (!GXVolumeMath::BoxesOverlap(cornerMin, cornerMax, m_boxMin, m_boxMax)) return 0;
    bool crossing = false;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        const Vector4& n = m_planes[i];
        // This is the box's reach along the normal. For unit axes, half extents (1, 2, 3) and a
        // normal along the box's x axis it is 1, so a centre at distance 1.5 is outside and one at
        // 0.5 crosses.
        const zk_float32 r = std::fabs(Dot3(n, *x)) * h.x + std::fabs(Dot3(n, *y)) * h.y + std::fabs(Dot3(n, *z)) * h.z;
        const zk_float32 d = GXVolumeMath::PlaneDistance(n, centre);
        if (r < d) return 0;
        if (-r < d) crossing = true;
    }
    return crossing ? 1 : 2;
}

zk_int32 GXLightViewVolume::TestBox(const Vector4& minimum, const Vector4& maximum) const {
    if (!GXVolumeMath::BoxesOverlap(minimum, maximum, m_boxMin, m_boxMax)) return 0;
    GXOrientedBox box{};
    const Vector4 centre{(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f, (minimum.z + maximum.z) * 0.5f,
                         1};
    // Corners (0, 0, 0) and (4, 2, 6) give centre (2, 1, 3) and half extents (2, 1, 3).
    box.halfExtents = Vector4{maximum.x - centre.x, maximum.y - centre.y, maximum.z - centre.z, 0};
    box.matrix = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, centre}};
    return TestOrientedBox(box);
}
