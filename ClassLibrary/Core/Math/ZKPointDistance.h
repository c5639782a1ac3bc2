// Squared distances from a point to a segment, ray, line, rectangle or triangle, with the
// parameters of the nearest point. Leaf routines: O(1), no allocation, branches in scalars.
// Every out pointer may be null.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// t in [0, 1]; a zero direction measures to the origin with t = 0.
zk_float32 SegmentPointDistanceSq(const Vector4* point, const Segment3* segment, zk_float32* outT);
// t >= 0, no upper clamp.
zk_float32 RayPointDistanceSq(const Vector4* point, const Segment3* ray, zk_float32* outT);
// t unbounded; a zero direction gives NaN.
zk_float32 LinePointDistanceSq(const Vector4* point, const Segment3* line, zk_float32* outT);
// s, t in [0, 1] along edge0 and edge1, each clamped on its own: exact only for perpendicular edges.
zk_float32 RectanglePointDistanceSq(const Vector4* point, const Rectangle3* rectangle, zk_float32* outS,
                                    zk_float32* outT);
// s, t along edge0 and edge1 of the nearest point (s, t >= 0, s + t <= 1); a degenerate triangle
// gives NaN.
zk_float32 TrianglePointDistanceSq(const Vector4* point, const Triangle3* triangle, zk_float32* outS,
                                   zk_float32* outT);
