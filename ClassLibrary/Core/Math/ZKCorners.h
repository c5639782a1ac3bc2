// Corners, edges, faces and screen outlines of frustums (six planes) and axis-aligned boxes.
// Corner routines are O(1) and allocation-free; the tables are constant data.
//
// Frustum corner k meets plane 0 or 1 (bit 0 clear or set), plane 3 or 2 (bit 1) and plane 4 or 5
// (bit 2). Box corner k: 0 min, 1 (max.x, min.y, min.z), 2 (max.x, max.y, min.z),
// 3 (min.x, max.y, min.z), 4 (min.x, min.y, max.z), 5 (max.x, min.y, max.z), 6 max,
// 7 (min.x, max.y, max.z).
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

struct Matrix44;

// Writes the eight corners (w = 1), each the meeting point of three planes; a corner whose three
// normals are dependent (|det| < FLT_EPSILON) is left as it was. False only for a null output.
bool FrustumCorners(const FrustumPlanes* frustum, Vector4* outCorners);
// The twelve face triangles, two per face, each as corner a (w = 1) and the edges to corners b and
// c (w = 0). Corners skipped by FrustumCorners count as the origin. False for a null output.
bool FrustumEdges(const FrustumPlanes* frustum, Triangle3* outTriangles);
// The twelve frustum edges as corner pairs: the face on plane 4, the face on plane 5, the four
// edges between them.
const CornerIndexPair* FrustumEdgePairs();
// Copies the twelve corner-index triples of the face triangles (144 bytes). False for null.
bool CopyFrustumTriangleTable(zk_int32* outTriples);

// Writes the eight corners; every w is min.w except corner 6, which takes max.w.
bool BoxCorners(const Aabb* box, Vector4* outCorners);
// Eight unit directions from a cube's centre towards its corners (w = 1).
const Vector4* BoxCornerDirections();
// The twelve box edges as corner pairs.
const CornerIndexPair* BoxEdgePairs();
// Per edge of BoxEdgePairs, the unit direction bisecting the two faces that meet there (w = 1).
const Vector4* BoxEdgeDirections();
// The six faces as rectangles (two edges, w = 0, then a corner, w = 1) in the order min y, min z,
// max x, max z, min x, max y; edge0 × edge1 points into the box. False for a null output.
bool BoxFaces(const Aabb* box, Rectangle3* outFaces);
// Keeps the six normals and sets each d so the plane passes through the centre of the face in
// direction +x, -x, +y, -y, +z, -z. False for null planes.
bool FitBoxPlanes(const Aabb* box, Vector4* planes);
// The row of the outline table for the viewpoint's outcode: up to seven corner indices (the first
// repeated after the last, 255 after that) and, in byte 7, their count (4 or 6). Null with count 0
// when the viewpoint is inside the box. outCount may be null.
const zk_uint8* BoxSilhouette(const Aabb* box, const zk_float32* viewpoint, zk_int32* outCount);
// Signed area in pixels of the box's outline on screen through the view-projection matrix, or -1
// when the viewpoint is inside the box. The sign follows the outline's winding on screen.
zk_float32 BoxProjectedArea(const Aabb* box, const zk_float32* viewpoint, const Matrix44* viewProjection,
                            zk_float32 width, zk_float32 height);

// The smallest axis-aligned box that holds the eight corners of the box (minimum, maximum), each
// transformed as the point (x, y, z, 1) × m; w of both corners is 1. The outputs may be the inputs.
void TransformBox(Vector4* outMinimum, Vector4* outMaximum, const Vector4* minimum, const Vector4* maximum,
                  const Matrix44* m);
