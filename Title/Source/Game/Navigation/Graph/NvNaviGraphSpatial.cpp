#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"

void NvCollectTrianglesNear(const NvNaviGraphParts&, const Vector4&, zk_float32, ZKUT::PODVector<zk_uint16>&) {}

zk_int32 NvFindNearestTriangleInPart(const NvNaviGraphParts&, const Vector4&, zk_float32, zk_uint32, zk_float32*) {
    return kNvNoId;
}

zk_int32 NvFindNearestPart(const NvNaviGraphData*, const Vector4&, zk_float32, zk_uint32, zk_float32*) {
    return kNvNoId;
}

zk_int32 NvFindTriangleOnSegment(const NvNaviGraphData*, const Segment3&, zk_float32*) { return kNvNoId; }

void NvCollectTrianglesInBox(const NvNaviGraphData*, const Aabb&, zk_int32, ZKUT::PODVector<zk_int32>&) {}

void NvCollectTrianglesInSphere(const NvNaviGraphData*, const Sphere&, zk_int32, ZKUT::PODVector<zk_int32>&) {}

bool NvSegmentCrossesEdge(const Vector4&, const Vector4&, const Vector4&, const Vector4&) { return false; }

bool NvWalkStraight(const NvNaviGraphParts&, zk_int32, const Vector4&, const Vector4&, zk_uint32,
                    const NvNaviGraphCostEstimator&, zk_int32* outNode) {
    if (outNode != nullptr) *outNode = kNvNoId;
    return false;
}

bool NvWalkAcross(const NvNaviGraphParts&, zk_int32*, zk_int32, const Vector4&, const Vector4&, zk_uint32, zk_int32,
                  const NvNaviGraphCostEstimator&) {
    return false;
}
