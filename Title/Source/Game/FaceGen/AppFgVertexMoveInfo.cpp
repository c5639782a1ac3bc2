/*
 * Measures how far chosen points of a face have moved, by comparing the positions stored in a
 * vertex map with those a geometry job holds. Record checks that both sides are present and hands
 * over to RecordPoints, which files each point and its move under the map's move-set index.
 * Recording appends, so Clear has to come first when earlier results must not remain.
 */
#include "Title/Source/Game/FaceGen/AppFgVertexMoveInfo.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FaceGen/AppFgFlverTransformer.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"

AppFgVertexMoveInfo::~AppFgVertexMoveInfo() {
    for (MoveSet*& set : m_sets) {
        if (set != nullptr) ZKKR::DeleteObject(set, m_allocator);
        set = nullptr;
    }
}

void AppFgVertexMoveInfo::Clear() {
    for (MoveSet* set : m_sets) {
        if (set == nullptr) continue;
        set->points.clear();
        set->moves.clear();
    }
}

AppFgVertexMoveInfo::MoveSet* AppFgVertexMoveInfo::GetOrCreateSet(zk_uint32 index) {
    // The index is not checked here; RecordPoints tests it against kMoveSetCount before calling.
    if (m_sets[index] == nullptr) m_sets[index] = new (m_allocator) MoveSet(m_allocator);
    return m_sets[index];
}

void AppFgVertexMoveInfo::Record(const FaceGenFlv2Tri& map, const AppFgFlverTransformer& transformer) {
    const FaceGenGeometry* job = transformer.GetGeometryJob();
    if (map.GetPointSetCount() == 0 || map.GetVersion() < 2 || job == nullptr) return;
    RecordPoints(map, job->GetPositions(), job->GetVertexCount());
}

void AppFgVertexMoveInfo::RecordPoints(const FaceGenFlv2Tri& map, const float* positions, zk_uint32 vertexCount) {
    if (positions == nullptr) return;
    for (zk_uint32 s = 0; s < map.GetPointSetCount(); ++s) {
        const zk_uint32 index = map.GetMoveSet(s);
        if (index >= kMoveSetCount) continue;
        // Point sets that name the same move-set index share one MoveSet and add to it in turn.
        MoveSet* set = GetOrCreateSet(index);
        if (set == nullptr) continue;
        FaceGenFlv2Tri::Point point{};
        for (zk_uint32 i = 0; map.GetPoint(s, i, point); ++i) {
            // The map's vertex index comes from the file: one the job does not have moves nothing.
            if (point.vertex < 0 || static_cast<zk_uint32>(point.vertex) >= vertexCount) continue;
            const float* p = positions + 3 * static_cast<zk_size_t>(point.vertex);
            // A point whose move cannot be kept is not kept either, so the lists stay paired.
            if (!set->points.TryPushBack(Point{point.x, point.y, point.z})) continue;
            // The job's z has the opposite sign to the map's, hence the negation: point (1, 2, 3)
            // against job position (1.5, 2, -3.25) gives the move (0.5, 0, 0.25).
            if (!set->moves.TryPushBack(Point{p[0] - point.x, p[1] - point.y, -p[2] - point.z}))
                set->points.pop_back();
        }
    }
}
