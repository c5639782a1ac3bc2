// Geometric questions on one area's navigation mesh: the nearest eligible triangle to a point,
// the triangle a segment hits, the triangles a box or sphere covers, and whether a straight line
// can be walked on the mesh. Parts are rejected by their bounding boxes and triangles by the
// kd-tree and their own boxes before any exact test; candidate lists live on the temporary heap.
// The queries only read the graph data, so task workers may run them side by side. All are total:
// ids that name nothing and empty results give -1 or leave the lists as they were.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class NvNaviGraphData;
class NvNaviGraphParts;
class NvNaviGraphCostEstimator;

// Appends the indices of the triangles in the part's kd-tree leaves within the radius of the point
// in x and z; once the list would reach the part's triangle count it becomes every index instead.
void NvCollectTrianglesNear(const NvNaviGraphParts& part, const Vector4& point, zk_float32 radius,
                            ZKUT::PODVector<zk_uint16>& out);
// The nearest triangle of the part that an agent with the capability bits may stand on, within the
// radius and closer than *best (the largest float when best is null); -1 when none. *best is updated.
zk_int32 NvFindNearestTriangleInPart(const NvNaviGraphParts& part, const Vector4& point, zk_float32 radius,
                                     zk_uint32 bits, zk_float32* best);
// The nearest eligible triangle over all parts of the area, or -1; the squared distance is written
// when asked for. Null data finds nothing.
zk_int32 NvFindNearestPart(const NvNaviGraphData* data, const Vector4& point, zk_float32 radius, zk_uint32 bits,
                           zk_float32* squaredDistance);
// The triangle hit by origin + t x direction (t in [0, 1]) nearest to the origin, and the squared
// distance to the hit; -1 when nothing is hit.
zk_int32 NvFindTriangleOnSegment(const NvNaviGraphData* data, const Segment3& segment, zk_float32* squaredDistance);
// Append the id of every triangle of the area that meets the shape and whose kind (flags & 0x78)
// is the given one (-1: any kind).
void NvCollectTrianglesInBox(const NvNaviGraphData* data, const Aabb& box, zk_int32 kind,
                             ZKUT::PODVector<zk_int32>& out);
void NvCollectTrianglesInSphere(const NvNaviGraphData* data, const Sphere& sphere, zk_int32 kind,
                                ZKUT::PODVector<zk_int32>& out);
// The same for a box turned by its axes (unit axes); the parts are tested against the box's
// world-aligned bounds first.
void NvCollectTrianglesInObb(const NvNaviGraphData* data, const Obb& box, zk_int32 kind,
                             ZKUT::PODVector<zk_int32>& out);
// In the x-z plane, the line p-q crosses the edge e0-e1 with both parameters strictly inside (0, 1).
bool NvSegmentCrossesEdge(const Vector4& p, const Vector4& q, const Vector4& e0, const Vector4& e1);
// Whether the straight line from one point to another, starting in the triangle, stays on mesh the
// agent may cross; *outNode gets the first edge node crossed (-1 when the line ends in the start
// triangle). False when the start is not a triangle id of the part below its triangle count.
bool NvWalkStraight(const NvNaviGraphParts& part, zk_int32 startTriangle, const Vector4& from, const Vector4& to,
                    zk_uint32 bits, const NvNaviGraphCostEstimator& estimator, zk_int32* outNode);
// Continues such a walk from *node on the given side for at most stepLimit + 1 steps; *node
// follows the walk.
bool NvWalkAcross(const NvNaviGraphParts& part, zk_int32* node, zk_int32 side, const Vector4& from, const Vector4& to,
                  zk_uint32 bits, zk_int32 stepLimit, const NvNaviGraphCostEstimator& estimator);
