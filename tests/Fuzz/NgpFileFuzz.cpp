// NGP navigation graph files through the graph data's Load; an accepted image must survive every
// read the navigation code makes of it: translation there and back, the spatial queries, walks
// from every triangle, profile tables and triangle flag edits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKTest::CappedAllocator heap;
    NvNaviGraphData* graph = NvNaviGraphData::Create(&heap);
    graph->AddRef();
    if (graph->Load(data, static_cast<zk_int64>(size)) && graph->IsLoaded()) {
        graph->AddProfile(0x28);
        graph->AddProfile(0x40);
        const Vector4 offset{3.0f, -1.0f, 2.0f, 0.0f};
        graph->Translate(offset);
        graph->Translate(Vector4{-offset.x, -offset.y, -offset.z, 0.0f});
        NvNaviGraphCostEstimator estimator;
        for (zk_int32 p = 0; p < graph->GetPartCount() && p < 8; ++p) {
            const NvNaviGraphParts& part = *graph->GetPart(p);
            const Vector4 min = part.GetBoundsMin();
            const Vector4 max = part.GetBoundsMax();
            const Vector4 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f, 1.0f};
            zk_float32 distance = 0.0f;
            (void)NvFindNearestPart(graph, centre, 20.0f, 0x28, &distance);
            const Segment3 down{Vector4{centre.x, centre.y + 5.0f, centre.z, 1.0f}, Vector4{0.0f, -10.0f, 0.0f, 0.0f}};
            (void)NvFindTriangleOnSegment(graph, down, &distance);
            ZKUT::PODVector<zk_int32> found(&heap);
            NvCollectTrianglesInBox(graph, Aabb{min, max}, -1, found);
            NvCollectTrianglesInSphere(graph, Sphere{Vector4{centre.x, centre.y, centre.z, 2.0f}}, 0x48, found);
            for (zk_int32 t = 0; t < part.GetTriangleCount() && t < 16; ++t) {
                zk_int32 node = -1;
                (void)NvWalkStraight(part, NvMakeTriangleId(part.GetPartKey(), t), part.GetTriangleCentroid(t), max,
                                     0x28, estimator, &node);
                const zk_int32 id = NvMakeTriangleId(part.GetPartKey(), t);
                graph->SetTriangleFlags(&id, 1, 0x100);
                graph->SetTriangleKind(&id, 1, 0x40);
            }
        }
        graph->RefreshDirty();
        (void)graph->FindDirtyProfile();
        for (zk_int32 g = 0; g < graph->GetGateCount(); ++g) {
            const NvNaviGraphGate& gate = *graph->GetGate(g);
            for (zk_int32 l = 0; l < gate.GetLinkCount(); ++l) (void)graph->GetGateLink(gate.GetFirstLink() + l);
            for (zk_int32 c = 0; c < gate.GetCandidateCount(); ++c) (void)graph->GetGateNode(gate.GetFirstCandidate(1) + c);
        }
        graph->ReleaseProfile(0x28);
        graph->ReleaseProfile(0x40);
    } else if (graph->IsLoaded()) {
        std::abort();  // a refused file leaves nothing loaded
    }
    graph->Unref();
    return 0;
}
