// Where the point groups an F2TR vertex map names were on the face part, and how far the face's
// morph moved them: up to five move sets, each a list of points and a list of moves (one per
// point, in the same order), which the assembled model's face reads to place what follows it.
//
// Contract: main thread only. Record costs O(points); an append that finds no memory is dropped
// and recording goes on. Sets are made on first use and kept (with their storage) until the
// record goes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFgFlverTransformer;
class FaceGenFlv2Tri;

class AppFgVertexMoveInfo {
public:
    static constexpr zk_uint32 kMoveSetCount = 5;

    struct Point {
        float x;
        float y;
        float z;
    };
    struct MoveSet {
        explicit MoveSet(ZKKR::ZKAllocator* allocator) : points(allocator), moves(allocator) {}
        ZKUT::PODVector<Point> points;
        ZKUT::PODVector<Point> moves;
    };

    explicit AppFgVertexMoveInfo(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~AppFgVertexMoveInfo();
    AppFgVertexMoveInfo(const AppFgVertexMoveInfo&) = delete;
    AppFgVertexMoveInfo& operator=(const AppFgVertexMoveInfo&) = delete;

    // Every existing set's lists become empty; their storage stays.
    void Clear();
    // The map's point sets against the transformer's geometry job: only for a map of version 2
    // or more with point sets and a transformer with a job (RecordPoints).
    void Record(const FaceGenFlv2Tri& map, const AppFgFlverTransformer& transformer);
    // For every point set of the map whose move-set index is below 5 and every point whose
    // FaceGen vertex t is one of the vertexCount positions: the point, and the move
    // (P[t].x - x, P[t].y - y, -P[t].z - z). Other points are skipped.
    void RecordPoints(const FaceGenFlv2Tri& map, const float* positions, zk_uint32 vertexCount);
    // Set 0 to 4, or null when it was never used.
    const MoveSet* GetSet(zk_uint32 index) const { return index < kMoveSetCount ? m_sets[index] : nullptr; }

private:
    MoveSet* GetOrCreateSet(zk_uint32 index);

    ZKKR::ZKAllocator* m_allocator;
    MoveSet* m_sets[kMoveSetCount] = {};
};
