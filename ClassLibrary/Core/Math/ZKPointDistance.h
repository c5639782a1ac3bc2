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

// Squared distance from a point to the axis-aligned box between minimum and maximum, 0 inside or
// on it; when asked, the nearest point of the box (the point itself inside, its w kept). Only x,
// y and z count.
zk_float32 ClosestPointOnAabb(const Vector4* point, const Vector4* minimum, const Vector4* maximum,
                              Vector4* outPoint);
// The same for an oriented box; the nearest point takes the centre's w. The Euclidean distance
// when the box's axes are unit vectors at right angles.
zk_float32 ClosestPointOnObb(const Vector4* point, const Obb* box, Vector4* outPoint);
