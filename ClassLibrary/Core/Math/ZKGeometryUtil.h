// Small box, plane and vector utilities: in-bounds lane masks, box overlap, planes through points,
// and the segment-against-plane crossing test. Pure O(1) functions without allocation.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// d = point - centre and e = halfExtent, each in the lane order (x, y, z, x): lane i of outMask is
// all ones when -e_i <= d_i <= e_i (bounds inclusive; NaN fails), else zero. outRecord gets
// kComparisonInBounds when all four lanes are set, else 0. Returns outMask.
Vector4* PointInBoxMask(Vector4* outMask, ComparisonRecord* outRecord, const Vector4* point, const Vector4* center,
                        const Vector4* halfExtent);

// True when the boxes overlap or touch on x, y and z (w ignored).
bool AabbAabbOverlap(const Aabb* a, const Aabb* b);

// The plane through a, b, c with its normal towards the side from which they run counter-clockwise;
// three collinear points give (0, 0, 0, 0), an infinite normal gives NaN. Returns out.
Vector4* PlaneFromPoints(Vector4* out, const Vector4* a, const Vector4* b, const Vector4* c);

// True exactly when the segment's two ends lie strictly on opposite sides of the plane.
bool SegmentCrossesPlane(const Segment3* segment, const Vector4* plane);
