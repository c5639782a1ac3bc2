// Triangle-triangle intersection by plane sides and the overlap of the two crossing intervals on
// the planes' common line. O(1): two normals, six plane values and four interpolated points.
//
// A plane value within FLT_EPSILON of zero counts as zero. A triangle whose three values against
// the other's plane are all <= 0, or all > 0, is apart: so a triangle touching the other's plane
// from its negative side, and coplanar triangles, are reported apart, while one touching from the
// positive side goes on to the interval test. Intervals that meet at one point intersect.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

bool TriangleTriangleIntersect(const Triangle3* a, const Triangle3* b);
// The same test; on true also writes the two ends of the crossing segment (w = 1) and clears the
// coplanar flag. False writes nothing. Out pointers may be null.
bool TriangleTriangleIntersectSegment(const Triangle3* a, const Triangle3* b, Vector4* outP, Vector4* outQ,
                                      zk_uint8* outCoplanar);
