// Two-sided hit tests of segments, rays and lines (Segment3) against triangles and rectangles, and
// the shape-against-shape tests built from them. Pure, O(1), no division in the determinant
// methods: bounds are scaled by |det| and |det| < FLT_EPSILON (absolute, unnormalised) counts as
// parallel or too short, so very small shapes or directions always miss.
//
// Rectangles here may be any parallelogram origin + a·edge0 + b·edge1 with 0 <= a, b < 1: the two
// edges through the origin belong to it, the opposite two do not.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// 0 <= t < 1 and the point lies in the rectangle.
bool SegmentRectangleTest(const Segment3* segment, const Rectangle3* rectangle);
// t >= 0 and the point lies in the rectangle.
bool RayRectangleTest(const Segment3* ray, const Rectangle3* rectangle);
// The line's point lies in the rectangle.
bool LineRectangleTest(const Segment3* line, const Rectangle3* rectangle);
// A ray test despite its name (no upper bound on t): t >= 0 and the point lies strictly inside all
// three edges. Needs no epsilon; a direction parallel to the plane misses.
bool SegmentTriangleTest(const Segment3* segment, const Triangle3* triangle);
// t >= 0 and the point lies in the triangle; the edges through vertex0 count, the far edge does not.
bool RayTriangleTest(const Segment3* ray, const Triangle3* triangle);
bool LineTriangleTest(const Segment3* line, const Triangle3* triangle);
// An edge of either rectangle meets the other; parallel rectangles never hit.
bool RectangleRectangleTest(const Rectangle3* a, const Rectangle3* b);
// A rectangle edge meets the triangle (by SegmentTriangleTest, so an edge's extension beyond its
// end counts too) or a triangle edge meets the rectangle; coplanar shapes never hit.
bool RectangleTriangleTest(const Rectangle3* rectangle, const Triangle3* triangle);
