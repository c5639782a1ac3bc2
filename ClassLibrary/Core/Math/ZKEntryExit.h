// Where a segment, ray or line (Segment3: S + t·D) enters and leaves a box, and where a plane cuts
// a triangle. The boxes use the slab method (three slabs, one division each): O(1), no
// allocation. outT (two floats) and outCount must not be null; read them only after a true result.
// The capsule form is RayCapsuleIntersect in ZKCapsuleIntersect.h.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// Segment forms (t in [0, 1]): the count is the number of real boundary crossings, (t0 > 0) +
// (t1 < 1), with an exit-only crossing moved to slot 0; a segment inside the box is true with
// count 0. False when the segment misses.
bool SegmentAabbIntersect(const Segment3* segment, const Aabb* box, zk_float32* outT, zk_int32* outCount);
bool SegmentObbIntersect(const Segment3* segment, const Obb* box, zk_float32* outT, zk_int32* outCount);
// Line forms: entry and exit, count 2. A direction lane of exactly 0 outside its slab misses.
bool LineAabbIntersect(const Segment3* line, const Aabb* box, zk_float32* outT, zk_int32* outCount);
bool LineObbIntersect(const Segment3* line, const Obb* box, zk_float32* outT, zk_int32* outCount);
// Ray forms: the line's parameters that are >= 0, in order. True whenever the line meets the box,
// so a box wholly behind the ray gives true with count 0.
bool RayAabbIntersect(const Segment3* ray, const Aabb* box, zk_float32* outT, zk_int32* outCount);
bool RayObbIntersect(const Segment3* ray, const Obb* box, zk_float32* outT, zk_int32* outCount);

// The points where the plane strictly crosses the triangle's edges (vertex0, edge0), (vertex0,
// edge1), (vertex0 + edge0, edge1 - edge0), tried in that order, into A then B (w = 1). True after
// the second point, or when the third edge crosses (even as the only crossing); a single crossing
// of the first or second edge is written but gives false. A triangle parallel to the plane gives
// false.
bool PlaneTriangleIntersect(const Vector4* plane, const Triangle3* triangle, Vector4* outA, Vector4* outB);
