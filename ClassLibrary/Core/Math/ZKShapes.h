// Shape records of the geometry library: short sequences of aligned Vector4 values that every
// distance, hit, overlap and culling routine takes by pointer. Routines read only the x, y, z lanes
// unless they say otherwise; points carry w = 1 and directions w = 0 by convention.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix44;

// The points origin + t·direction. One record, three readings chosen by the routine that takes
// it: a segment (t in [0, 1], direction = end - start), a ray (t >= 0) or a line (any t).
struct alignas(16) Segment3 {
    Vector4 origin;
    Vector4 direction;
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
struct alignas(16) Obb {
    Vector4 halfExtents;
    Vector4 axis0;
    Vector4 axis1;
    Vector4 axis2;
    Vector4 center;
};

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
