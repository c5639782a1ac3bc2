// Overlap tests of swept spheres (capsules, lozenges) and spheres against rectangles, triangles,
// planes and boxes. Pure, allocation-free. Each test is a handful of distance queries: O(1), from
// one query (rectangle-capsule) to sixteen (box-lozenge), stopping at the first that decides.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// The capsule's segment comes strictly nearer than its radius to the rectangle.
bool RectangleCapsuleOverlap(const Rectangle3* rectangle, const Capsule3* capsule);
// A vertex lies in the closed ball, or the triangle comes strictly nearer than the radius.
bool SphereTriangleOverlap(const Sphere* sphere, const Triangle3* triangle);
// An edge of the triangle strictly crosses the plane (unit normal expected); a triangle parallel
// to the plane (unit normals within FLT_EPSILON of parallel) never does, even lying in it.
bool PlaneTriangleCrosses(const Vector4* plane, const Triangle3* triangle);
// The capsule and the box overlap in each of the three coordinate-plane projections: the
// projected segment meets the flattened box or comes within the radius of its outline. A capsule
// inside the box overlaps.
bool AabbCapsuleOverlap(const Aabb* box, const Capsule3* capsule);
// A rectangle edge swept by the radius overlaps the box (AabbCapsuleOverlap), or a box edge comes
// strictly within the radius of the rectangle.
bool AabbLozengeOverlap(const Aabb* box, const Lozenge3* lozenge);
// No separating axis among the three box axes and the three (segment × box axis) axes, and either
// the segment comes strictly within the radius of a face or it lies inside the box.
bool ObbCapsuleOverlap(const Obb* box, const Capsule3* capsule);
// A rectangle edge swept by the radius passes ObbCapsuleOverlap, or a box edge comes strictly
// within the radius of the rectangle.
bool ObbLozengeOverlap(const Obb* box, const Lozenge3* lozenge);
