// Where a segment, ray or line (Segment3: the points S + t·D) meets a sphere's surface or a plane.
// O(1) and allocation-free. Out values are written only as each routine states; out pointers may
// be null. The sphere routines expect a non-zero direction.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// Entry and exit parameters t[0] <= t[1] and how many of them lie on the component (0, 1 or 2).
// When the start lies inside, t[0] becomes the exit and the count is 1. A miss (disc < 0) writes
// only the count; a tangent writes only t[0].
bool SegmentSphereIntersect(const Segment3* segment, const Sphere* sphere, zk_float32* outT, zk_int32* outCount);
bool RaySphereIntersect(const Segment3* ray, const Sphere* sphere, zk_float32* outT, zk_int32* outCount);
bool LineSphereIntersect(const Segment3* line, const Sphere* sphere, zk_float32* outT, zk_int32* outCount);

// True when the ends lie strictly on opposite sides; t unclamped, the point at t clamped to [0, 1]
// (w = 1). False writes nothing.
bool SegmentPlaneIntersect(const Segment3* segment, const Vector4* plane, zk_float32* outT, Vector4* outPoint);
// True when the ray moves toward the plane from its side (an origin on the plane hits only when
// moving to the negative side). No epsilon: a tiny approach gives a huge t. False writes nothing.
bool RayPlaneIntersect(const Segment3* ray, const Vector4* plane, zk_float32* outT, Vector4* outPoint);
// True unless |n·D| < FLT_EPSILON; t may be negative. False writes nothing.
bool LinePlaneIntersect(const Segment3* line, const Vector4* plane, zk_float32* outT, Vector4* outPoint);
