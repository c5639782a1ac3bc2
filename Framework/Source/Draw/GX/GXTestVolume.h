// What visibility is decided against: a volume that classifies a convex point set, a point, a
// sphere, an oriented box and an axis-aligned box as outside (0), crossing (1) or inside (2); the
// point test answers 0 or 2. Planes are (n, d) with n·p + d < 0 inside.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

// A point list tested as a convex body: points (w ignored) taken to world space by the matrix.
class GXTestPointSet {
public:
    GXTestPointSet() = default;
    GXTestPointSet(const Vector4* points, zk_uint32 count) : m_points(points), m_count(count) {}

    void Set(const Vector4* points, zk_uint32 count) {
        m_points = points;
        m_count = count;
    }
    void SetMatrix(const Matrix44& matrix) { m_matrix = matrix; }
    const Matrix44& GetMatrix() const { return m_matrix; }
    zk_uint32 GetCount() const { return m_count; }

    // 0 when every point lies in front of the plane (distance above 0), 1 when some do, 2 when
    // none does; no points gives 0.
    zk_int32 ClassifyPlane(const Vector4& plane) const;

private:
    const Vector4* m_points = nullptr;
    zk_uint32 m_count = 0;
    Matrix44 m_matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

// An oriented box as the volumes take it: half extents, then rows X, Y, Z (axes) and the centre.
struct GXOrientedBox {
    Vector4 halfExtents;
    Matrix44 matrix;
};

class GXTestVolume {
public:
    virtual ~GXTestVolume() = default;
    virtual zk_int32 TestPointSet(const GXTestPointSet& set) const = 0;
    virtual zk_int32 TestPoint(const Vector4& point) const = 0;
    // Centre in x, y, z; radius in w.
    virtual zk_int32 TestSphere(const Vector4& sphere) const = 0;
    virtual zk_int32 TestOrientedBox(const GXOrientedBox& box) const = 0;
    virtual zk_int32 TestBox(const Vector4& minimum, const Vector4& maximum) const = 0;
};

// Shared helpers of the volumes.
namespace GXVolumeMath {
inline zk_float32 PlaneDistance(const Vector4& plane, const Vector4& p) {
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}
inline bool InsideBox(const Vector4& minimum, const Vector4& maximum, const Vector4& p) {
    return p.x >= minimum.x && p.x <= maximum.x && p.y >= minimum.y && p.y <= maximum.y && p.z >= minimum.z &&
           p.z <= maximum.z;
}
inline bool BoxesOverlap(const Vector4& aMin, const Vector4& aMax, const Vector4& bMin, const Vector4& bMax) {
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}
// Point (w taken as 1) times matrix.
inline Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
    return Vector4{p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x,
                   p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y,
                   p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z, 1.0f};
}
// Grows the box (minimum, maximum) by p.
void Extend(Vector4& minimum, Vector4& maximum, const Vector4& p);
void MakeEmpty(Vector4& minimum, Vector4& maximum);
// Point-set classification over planes: 0 at the first plane all points are in front of.
zk_int32 ClassifyPointSet(const GXTestPointSet& set, const Vector4* planes, zk_uint32 count);
}  // namespace GXVolumeMath
