// NGP navigation graph files through the graph data's Load; an accepted image must survive every
// read the navigation code makes of it: translation there and back, the spatial queries from
// points in and outside the parts, walks from triangles, arbitrary ids and arbitrary nodes and
// sides, neighbour and across look-ups, profile tables, link states and triangle flag edits.
// The query points, capability bits, ids, nodes and step limits come from the input's own bytes
// (read backwards from its end, so the file's header stays what the seeds made it); one work
// budget bounds the run over all parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

namespace NgpFileFuzz {

// Walks and per-element look-ups over the whole file.
constexpr zk_int32 kWork = 3000;

// Bytes of the input from its end, wrapping around.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    zk_uint8 Byte() {
        if (m_size == 0) return 0;
        const zk_uint8 value = m_data[m_size - 1 - (m_at % m_size)];
        ++m_at;
        return value;
    }
    zk_uint32 U32() {
        zk_uint32 value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
        return value;
    }
    // Any float, infinities and NaN included.
    zk_float32 Raw() {
        const zk_uint32 bits = U32();
        zk_float32 value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // A point in or a little around the box, or (one time in eight) any three floats.
    Vector4 Point(const Vector4& min, const Vector4& max) {
        if ((Byte() & 7) == 0) return Vector4{Raw(), Raw(), Raw(), 1.0f};
        const auto lane = [&](zk_float32 lo, zk_float32 hi) { return lo + (hi - lo) * (Byte() / 200.0f - 0.14f); };
        return Vector4{lane(min.x, max.x), lane(min.y, max.y), lane(min.z, max.z), 1.0f};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void QueryArea(NvNaviGraphData* graph, ZKTest::CappedAllocator& heap, Choices& choices, const Vector4& min,
               const Vector4& max) {
    const Vector4 at = choices.Point(min, max);
    const zk_uint32 bits = choices.U32() & 0xFFFu;
    const zk_float32 radius = static_cast<zk_float32>(choices.Byte()) * 0.25f;
    zk_float32 distance = 0.0f;
    (void)NvFindNearestPart(graph, at, radius, bits, &distance);
    const Segment3 down{Vector4{at.x, at.y + 5.0f, at.z, 1.0f}, Vector4{0.0f, -10.0f, 0.0f, 0.0f}};
    (void)NvFindTriangleOnSegment(graph, down, &distance);
    const Segment3 any{at, Vector4{choices.Raw(), choices.Raw(), choices.Raw(), 0.0f}};
    (void)NvFindTriangleOnSegment(graph, any, &distance);
    ZKUT::PODVector<zk_int32> found(&heap);
    NvCollectTrianglesInBox(graph, Aabb{min, max}, -1, found);
    NvCollectTrianglesInSphere(graph, Sphere{Vector4{at.x, at.y, at.z, radius}}, static_cast<zk_int32>(bits & 0x78u),
                               found);
}

void QueryPart(NvNaviGraphData* graph, const NvNaviGraphParts& part, ZKTest::CappedAllocator& heap, Choices& choices,
               const NvNaviGraphCostEstimator& estimator, zk_int32& work) {
    const Vector4 min = part.GetBoundsMin();
    const Vector4 max = part.GetBoundsMax();
    const zk_uint32 bits = choices.U32() & 0xFFFu;
    const Vector4 at = choices.Point(min, max);
    ZKUT::PODVector<zk_uint16> near(&heap);
    NvCollectTrianglesNear(part, at, static_cast<zk_float32>(choices.Byte()) * 0.5f, near);
    zk_float32 best = kNvImpassableCost;
    (void)NvFindNearestTriangleInPart(part, at, 30.0f, bits, &best);

    for (zk_int32 t = 0; t < part.GetTriangleCount() && work > 0; ++t, --work) {
        const zk_int32 id = NvMakeTriangleId(part.GetPartKey(), t);
        zk_int32 node = kNvNoId;
        (void)NvWalkStraight(part, id, part.GetTriangleCentroid(t), choices.Point(min, max), bits, estimator, &node);
        (void)part.GetTriangleAcross(t, static_cast<zk_int32>(choices.Byte() % 5) - 1);
        const zk_uint32 flags = choices.U32();
        switch (choices.Byte() % 3) {
            case 0: graph->SetTriangleFlags(&id, 1, flags); break;
            case 1: graph->ClearTriangleFlags(&id, 1, flags); break;
            default: graph->SetTriangleKind(&id, 1, flags & 0x78u); break;
        }
    }
    // Walks from any node on any side, and ids that need not name a triangle of this part.
    const zk_int32 nodes = part.GetNodeCount() > 0 ? part.GetNodeCount() : 1;
    for (zk_int32 n = 0; n < 8 && work > 0; ++n, --work) {
        zk_int32 node = static_cast<zk_int32>(choices.U32() % static_cast<zk_uint32>(nodes + 2)) - 1;
        const zk_int32 side = choices.Byte() & 1;
        (void)part.GetNeighbourNode(node, side, choices.Byte() & 1);
        (void)part.GetNodeSideFlags(node, side);
        const zk_int32 limit = choices.Byte();
        (void)NvWalkAcross(part, &node, side, part.GetNodePosition(node), choices.Point(min, max), bits, limit, estimator);
        zk_int32 out = kNvNoId;
        const zk_int32 id = static_cast<zk_int32>(choices.U32());
        (void)NvWalkStraight(part, id, at, choices.Point(min, max), bits, estimator, &out);
    }
}

}  // namespace NgpFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NgpFileFuzz;
    ZKTest::CappedAllocator heap;
    NvNaviGraphData* graph = NvNaviGraphData::Create(&heap);
    graph->AddRef();
    if (graph->Load(data, static_cast<zk_int64>(size)) && graph->IsLoaded()) {
        Choices choices(data, size);
        const zk_int32 profiles[2] = {0x20, static_cast<zk_int32>(choices.U32() & 0x7F7u)};
        for (const zk_int32 key : profiles) graph->AddProfile(key);
        const Vector4 offset{3.0f, -1.0f, 2.0f, 0.0f};
        graph->Translate(offset);
        graph->Translate(Vector4{-offset.x, -offset.y, -offset.z, 0.0f});
        NvNaviGraphCostEstimator estimator;
        zk_int32 work = kWork;
        for (zk_int32 p = 0; p < graph->GetPartCount() && work > 0; ++p) {
            const NvNaviGraphParts& part = *graph->GetPart(p);
            if (p < 4) QueryArea(graph, heap, choices, part.GetBoundsMin(), part.GetBoundsMax());
            QueryPart(graph, part, heap, choices, estimator, work);
        }
        graph->RefreshDirty();
        (void)graph->FindDirtyProfile();
        for (zk_int32 g = 0; g < graph->GetGateCount(); ++g) {
            const NvNaviGraphGate& gate = *graph->GetGate(g);
            for (zk_int32 l = 0; l < gate.GetLinkCount(); ++l) (void)graph->GetGateLink(gate.GetFirstLink() + l);
            for (zk_int32 c = 0; c < gate.GetCandidateCount(); ++c) (void)graph->GetGateNode(gate.GetFirstCandidate(1) + c);
        }
        for (const zk_int32 key : profiles) {
            const NvProfileCostTable* table = graph->FindProfile(key);
            const bool answers = table != nullptr && table->stateCount != 0;
            for (zk_int32 l = -1; l <= graph->GetGateLinkCount(); ++l) {
                NvLinkState* state = graph->GetLinkState(key, l);
                const bool inside = l >= 0 && l < graph->GetGateLinkCount();
                // A table with its states answers for every link and for no other index.
                if ((state != nullptr) != (answers && inside)) std::abort();
                if (state != nullptr) state->flags = 0;
            }
            (void)graph->GetLinkState(key + 1, 0);
        }
        graph->RefreshDirty();
        for (const zk_int32 key : profiles) graph->ReleaseProfile(key);
    } else if (graph->IsLoaded()) {
        std::abort();  // a refused file leaves nothing loaded
    }
    graph->Unref();
    return 0;
}
