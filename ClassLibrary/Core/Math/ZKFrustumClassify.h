// Classification of points, spheres, segments, rectangles, capsules, lozenges and triangles
// against a view volume (FrustumPlanes, inside on the negative side of all six planes). Results
// are the culling codes of ZKCulling.h: kCullOutside 0, kCullCrossing 1, kCullInside 2.
//
// Cost: the point and segment tests are a few dozen flops and stop at the first decisive plane;
// the sphere test scales and measures all six planes together, four to a SIMD operation, with no
// branch before the answer. The rectangle test adds up to twelve segment-rectangle tests; the
// capsule, lozenge and triangle tests build the frustum's twelve face triangles on the stack and
// measure the shape against each, stopping at the first that decides.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// 2 when n·p + d < 0 for all six planes (the point taken with w = 1), else 0: a point on a plane
// is outside.
zk_int32 FrustumPointTest(const FrustumPlanes* frustum, const Vector4* point);
// Signed distances to the planes scaled to unit normals: 0 when the centre lies at least the
// radius outside some plane, 1 when it lies within [-r, r) of some plane, else 2.
zk_int32 FrustumSphereTest(const FrustumPlanes* frustum, const Sphere* sphere);
// 2 when both ends are inside, 1 when one is or when the segment strictly crosses a plane at a
// point strictly inside the four planes of the other two pairs, else 0.
zk_int32 FrustumSegmentTest(const FrustumPlanes* frustum, const Segment3* segment);
// 2 when all four corners are inside; 1 when an edge classifies non-zero or a frustum edge meets
// the rectangle; else 0.
zk_int32 FrustumRectangleTest(const FrustumPlanes* frustum, const Rectangle3* rectangle);
// 1 when the segment comes strictly nearer than the radius to a face triangle; otherwise 2 when
// the segment is inside, else 0.
zk_int32 FrustumCapsuleTest(const FrustumPlanes* frustum, const Capsule3* capsule);
// 1 when the rectangle comes strictly nearer than the radius to a face triangle; otherwise 2 when
// the rectangle is inside, else 0.
zk_int32 FrustumLozengeTest(const FrustumPlanes* frustum, const Lozenge3* lozenge);
// 2 when the three corners are inside; 1 when a face triangle intersects the triangle
// (TriangleTriangleIntersect); else 0.
zk_int32 FrustumTriangleTest(const FrustumPlanes* frustum, const Triangle3* triangle);
