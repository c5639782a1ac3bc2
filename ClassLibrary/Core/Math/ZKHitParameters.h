// Where a segment, ray or line (Segment3: S + t·D) hits a triangle or a rectangle, with the hit
// parameters: S + t·D = P0 + u·E0 + v·E1 for the shape's corner P0 and edges E0, E1. Solved by
// cofactors of the 3x3 Gram matrix of (D, -E0, -E1), every bound scaled by |det| so that a hit
// costs one reciprocal. Every boundary is inclusive (ends of the component, edges and vertices of
// the shape). |det| at most four units in the last place of c·b·a (the product of the squared
// lengths) counts as parallel or degenerate: no hit.
//
// Rectangle forms take the edges to be perpendicular (a skewed parallelogram is not valid input).
// t, u, v are written only on a hit; the out pointers must not be null. O(1).
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// 0 <= t <= 1 (segment), t >= 0 (ray) or any t (line); u, v >= 0 and u + v <= 1.
bool SegmentTriangleIntersect(const Segment3* segment, const Triangle3* triangle, zk_float32* outT, zk_float32* outU,
                              zk_float32* outV);
bool RayTriangleIntersect(const Segment3* ray, const Triangle3* triangle, zk_float32* outT, zk_float32* outU,
                          zk_float32* outV);
bool LineTriangleIntersect(const Segment3* line, const Triangle3* triangle, zk_float32* outT, zk_float32* outU,
                           zk_float32* outV);
// The same t ranges; 0 <= u, v <= 1.
bool SegmentRectangleIntersect(const Segment3* segment, const Rectangle3* rectangle, zk_float32* outT,
                               zk_float32* outU, zk_float32* outV);
bool RayRectangleIntersect(const Segment3* ray, const Rectangle3* rectangle, zk_float32* outT, zk_float32* outU,
                           zk_float32* outV);
bool LineRectangleIntersect(const Segment3* line, const Rectangle3* rectangle, zk_float32* outT, zk_float32* outU,
                            zk_float32* outV);

// The ends of the segment along which a rectangle and a triangle cross: the rectangle's four edges
// against the triangle, then the triangle's three edges against the rectangle; the first hit goes
// to point0, the second to point1 (w = 1), and the second ends the search with true. Fewer than
// two hits is false (a single hit is still left in point0). The same point may be found twice.
bool RectangleTriangleIntersect(const Rectangle3* rectangle, const Triangle3* triangle, Vector4* outPoint0,
                                Vector4* outPoint1);
