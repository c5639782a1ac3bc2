// Distances between linear components (Segment3 read as segment, ray or line), planes, rectangles
// and triangles, with the parameters of one closest pair; every out pointer may be null.
// Squared distances unless the name says Distance (then the unsigned distance).
//
// The linear-to-shape routines solve the 3x3 normal equations once and then measure only the edges
// and end points that border the region of the unconstrained solution, so a query costs one solve
// and one to three inner distance calls. Candidates are kept in a fixed order and a later one wins
// only when strictly nearer. Rectangle routines take the two edges to be perpendicular.
// "Parallel" is |det| < FLT_EPSILON on the unnormalised determinant, so it depends on scale: keep
// shapes away from sizes far below one unit.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// Plane values use the plane's own scale (unit normals expected). t in [0, 1]; outPoint is the
// closest point on the plane (four lanes). A segment lying in the plane gives 0 with t = 0/0.
zk_float32 SegmentPlaneDistance(const Segment3* segment, const Vector4* plane, zk_float32* outT, Vector4* outPoint);
// t >= 0 when approaching (written unclamped); a parallel or receding ray measures from its origin.
zk_float32 RayPlaneDistance(const Segment3* ray, const Vector4* plane, zk_float32* outT, Vector4* outPoint);

// u on the component, s and t on the rectangle (along edge0 and edge1).
zk_float32 SegmentRectangleDistanceSq(const Segment3* segment, const Rectangle3* rectangle, zk_float32* outU,
                                      zk_float32* outS, zk_float32* outT);
zk_float32 RayRectangleDistanceSq(const Segment3* ray, const Rectangle3* rectangle, zk_float32* outU,
                                  zk_float32* outS, zk_float32* outT);
zk_float32 LineRectangleDistanceSq(const Segment3* line, const Rectangle3* rectangle, zk_float32* outU,
                                   zk_float32* outS, zk_float32* outT);
// u on the component, s and t the triangle parameters along edge0 and edge1.
zk_float32 SegmentTriangleDistanceSq(const Segment3* segment, const Triangle3* triangle, zk_float32* outU,
                                     zk_float32* outS, zk_float32* outT);
zk_float32 RayTriangleDistanceSq(const Segment3* ray, const Triangle3* triangle, zk_float32* outU, zk_float32* outS,
                                 zk_float32* outT);
zk_float32 LineTriangleDistanceSq(const Segment3* line, const Triangle3* triangle, zk_float32* outU,
                                  zk_float32* outS, zk_float32* outT);

// Planar shape against planar shape, by the edges of each against the other; ties keep the
// earlier edge. Rectangle edges in the order (O, A) (O, B) (O + B, A) (O + A, B); triangle edges
// (V, E0) (V, E1) (V + E0, E1 - E0).
zk_float32 RectangleRectangleDistanceSq(const Rectangle3* a, const Rectangle3* b, zk_float32* outAS,
                                        zk_float32* outAT, zk_float32* outBS, zk_float32* outBT);
// Note the rectangle comes first.
zk_float32 TriangleRectangleDistanceSq(const Rectangle3* rectangle, const Triangle3* triangle, zk_float32* outRS,
                                       zk_float32* outRT, zk_float32* outTS, zk_float32* outTT);
zk_float32 TriangleTriangleDistanceSq(const Triangle3* a, const Triangle3* b, zk_float32* outAS, zk_float32* outAT,
                                      zk_float32* outBS, zk_float32* outBT);
// Unsigned distance; outPoint is the closest point on the plane.
zk_float32 RectanglePlaneDistance(const Rectangle3* rectangle, const Vector4* plane, zk_float32* outS,
                                  zk_float32* outT, Vector4* outPoint);
// Note the plane comes first and the point is the first out value.
zk_float32 TrianglePlaneDistance(const Vector4* plane, const Triangle3* triangle, Vector4* outPoint, zk_float32* outS,
                                 zk_float32* outT);
