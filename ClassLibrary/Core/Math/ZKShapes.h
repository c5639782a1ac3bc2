// Shape records of the geometry library: short sequences of aligned Vector4 values that every
// distance, hit, overlap and culling routine takes by pointer. Routines read only the x, y, z lanes
// unless they say otherwise; points carry w = 1 and directions w = 0 by convention.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix44;

// Two corner indices joined by an edge.
typedef zk_int32 CornerIndexPair[2];

// The points origin + t·direction. One record, three readings chosen by the routine that takes
// it: a segment (t in [0, 1], direction = end - start), a ray (t >= 0) or a line (any t).
struct alignas(16) Segment3 {
    Vector4 origin;
    Vector4 direction;
};

// A segment by its two end points.
struct alignas(16) Segment {
    Vector4 start;
    Vector4 end;
    static Segment* Init(Segment* out, const Vector4* startPoint, const Vector4* endPoint) {
        out->start = *startPoint;
        out->end = *endPoint;
        return out;
    }
};

// The points within radius of the segment.
struct alignas(16) Capsule3 {
    Segment3 segment;
    zk_float32 radius;
};

// The points origin + s·edge0 + t·edge1 with s, t in [0, 1]; origin is a corner. The distance
// routines take the edges to be perpendicular.
struct alignas(16) Rectangle3 {
    Vector4 edge0;
    Vector4 edge1;
    Vector4 origin;
};

// The points within radius of the rectangle (a rectangle swept by a sphere).
struct alignas(16) Lozenge3 {
    Rectangle3 rectangle;
    zk_float32 radius;
};

// The points vertex0 + s·edge0 + t·edge1 with s, t >= 0 and s + t <= 1;
// edge0 = vertex1 - vertex0, edge1 = vertex2 - vertex0.
struct alignas(16) Triangle3 {
    Vector4 vertex0;
    Vector4 edge0;
    Vector4 edge1;
};

// Centre in x, y, z; radius in w.
struct alignas(16) Sphere {
    Vector4 centerRadius;
};

// Axis-aligned box between two corner points.
struct alignas(16) Aabb {
    Vector4 min;
    Vector4 max;
};

// Oriented box: centre + a·axis0 + b·axis1 + c·axis2 with |a| <= halfExtents.x, |b| <= .y,
// |c| <= .z. The four rows after the half extents form the box-to-world Matrix44 (unit axes, the
// centre with w = 1 as translation).
//
// Corners follow the box corner order, with the signs along (axis0, axis1, axis2): 0 (-,-,-),
// 1 (+,-,-), 2 (+,+,-), 3 (-,+,-), 4 (-,-,+), 5 (+,-,+), 6 (+,+,+), 7 (-,+,+). The
// operations are O(1) except the fits, which are O(n) in the point count; none allocates, and the
// output routines write nothing and return false for a null buffer.
struct alignas(16) Obb {
    Vector4 halfExtents;
    Vector4 axis0;
    Vector4 axis1;
    Vector4 axis2;
    Vector4 center;

    // The twelve edges as corner pairs (the box edge table), and per edge the unit direction from
    // the centre of a unit cube to that edge's middle (w = 1). Constant, shared data.
    static const CornerIndexPair* GetEdgeTable();
    static const Vector4* GetEdgeDirectionTable();
    // The point lies inside or on the box (ObbPointTest).
    bool Contains(const Vector4* point) const;
    // This box lies entirely inside the other; touching faces count as inside.
    bool IsInside(const Obb* other) const;
    // Six outward planes (n, d): +axis0, -axis0, +axis1, -axis1, +axis2, -axis2.
    bool GetPlanes(Vector4* outPlanes) const;
    // Eight corners in the corner order (four lanes: centre ± extents along the axes).
    bool GetCorners(Vector4* outCorners) const;
    // Six faces (edges w = 0, origin w = 1) on the sides -axis1, -axis2, +axis0, +axis2, -axis0,
    // +axis1, in that order.
    bool GetFaceRectangles(Rectangle3* outFaces) const;
    // The eight unit corner directions of a cube turned into the box's axes (w = 0); the extents
    // do not scale them.
    bool GetCornerDirections(Vector4* outDirections) const;
    // The edge direction of edge 0 to 11 turned into the box's axes, written with w = 1.
    void GetEdgeDirection(Vector4* outDirection, zk_int32 edge) const;
    // Sets this box to enclose the points, with the principal axes of the points as its axes (in
    // ascending order of variance). FitPoints reads three floats per point and writes
    // halfExtents.w = 0; FitVectors reads Vector4 points and writes halfExtents.w = 1. A count
    // below 1 leaves the box unchanged.
    void FitPoints(const zk_float32* points, zk_int32 count);
    void FitVectors(const Vector4* points, zk_int32 count);
};

// True when the point lies inside or on the box: each local coordinate (point - centre)·axis_k
// lies within [-halfExtents_k, halfExtents_k]. O(1).
bool ObbPointTest(const Vector4* point, const Obb* box);

// Six planes (n, d) bounding a view volume; planes 0 and 1, 2 and 3, 4 and 5 face each other. The
// culling tests take the inside to be the negative side of every plane.
struct alignas(16) FrustumPlanes {
    Vector4 planes[6];

    // out[i] = planes[i] · m as a row vector, for the six planes (pass the matrix that maps plane
    // coefficients, such as the inverse transpose of a point transform); out may be planes.
    Vector4* Transform(Vector4* out, const Matrix44* m) const;
};

// Summary of a four-lane comparison: every lane true, every lane false, or mixed (0). In-bounds
// tests use the 0x20 bit for "every lane within its bounds" and 0 otherwise; callers test a record
// with a mask, never by equality with one value.
typedef zk_uint32 ComparisonRecord;
constexpr ComparisonRecord kComparisonAllTrue = 0x80;
constexpr ComparisonRecord kComparisonAllFalse = 0x20;
constexpr ComparisonRecord kComparisonInBounds = 0x20;
