// Separating-axis overlap tests against axis-aligned boxes (Aabb) and oriented boxes (Obb):
// segments, rays and lines (Segment3), triangles and rectangles, and box against box. Pure and
// allocation-free. Touching counts as overlap in every box test: all separations are strict and
// no epsilon widens them.
//
// Cost: the linear tests are O(1) with three face axes and three cross axes, tested three lanes at
// a time; the triangle tests add a plane test and nine cross axes (the oriented form first inverts
// the box matrix); the rectangle tests try four rectangle edges and twelve box edges and stop at
// the first hit; the box-box tests are fifteen axes in three SIMD comparisons.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// The segment (t in [0, 1]), ray (t >= 0) or line touches the box.
bool SegmentBoxTest(const Segment3* segment, const Aabb* box);
bool SegmentObbTest(const Segment3* segment, const Obb* box);
bool RayBoxTest(const Segment3* ray, const Aabb* box);
bool RayObbTest(const Segment3* ray, const Obb* box);
bool LineBoxTest(const Segment3* line, const Aabb* box);
bool LineObbTest(const Segment3* line, const Obb* box);

// The triangle touches the box: bounding boxes, the triangle's plane, then the nine axes formed
// by the box axes and the triangle edges. The oriented form reads the box as half extents and the
// box-to-world matrix and works in the box frame through the matrix inverse.
bool TriangleBoxTest(const Aabb* box, const Triangle3* triangle);
bool TriangleObbTest(const Obb* box, const Triangle3* triangle);

// An edge of the rectangle strictly crosses the plane (an end on the plane does not count); a
// rectangle parallel to the plane (its unit normal within FLT_EPSILON of ±the plane normal) never
// crosses. Expects a unit plane normal.
bool RectanglePlaneTest(const Rectangle3* rectangle, const Vector4* plane);
// A rectangle edge touches the box, or a box edge meets the rectangle (SegmentRectangleTest).
bool RectangleBoxTest(const Rectangle3* rectangle, const Aabb* box);
bool RectangleObbTest(const Rectangle3* rectangle, const Obb* box);

// The boxes overlap or touch, by the fifteen axes of the two boxes (three faces of each, nine
// edge-edge cross products), worked in the first box's frame. Parallel edges give a zero cross
// axis, which never separates.
bool AabbObbOverlap(const Aabb* a, const Obb* b);
bool ObbObbOverlap(const Obb* a, const Obb* b);
