// The geometry job of one face: on the face generation thread it morphs the base mesh of a model
// set's TRI entry by the face's shape coefficients and the EGM entry's shape modes, then packs the
// vertex normals of the result (four bytes a vertex); the morph transfer copies both into the face
// part model.
//
// Positions and packed normals are allocated and zeroed at creation, so a vertex that no triangle
// or quad uses packs as 0, 0, 0, 0. A run whose accumulation buffer cannot be allocated keeps the
// base vertices (z negated as always); one whose normal sums cannot be allocated keeps the
// previous packed normals.
//
// Contract: Run on the face generation thread under the manager's geometry lock; the main thread
// reads the results only after it saw state 2 and only writes states 3 and 0. The face parameters'
// coefficients are read without a lock. A run costs O(modes x vertices) for the positions and
// O(triangles + quads + vertices) for the normals, with two temporary buffers.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FaceGenParameter;
class FaceGenSam;
struct FaceGenTriData;
struct FaceGenEgmData;
struct FaceGenMatrix;

class FaceGenGeometry {
public:
    enum State : zk_int32 { kIdle = 0, kComputing = 1, kComputed = 2, kBeingApplied = 3 };

    // Takes a reference on the parameters (may be null); the model set is not counted and must
    // outlive the job. The vertex count is that of the TRI entry, 0 when the entry or its data is
    // missing or the buffers cannot be allocated.
    FaceGenGeometry(ZKKR::ZKAllocator* allocator, FaceGenParameter* parameters, const FaceGenSam* modelSet,
                    zk_int32 triIndex, zk_int32 egmIndex);
    virtual ~FaceGenGeometry();
    FaceGenGeometry(const FaceGenGeometry&) = delete;
    FaceGenGeometry& operator=(const FaceGenGeometry&) = delete;

    // When requested and idle: computing, the positions and normals (with parameters), computed.
    // The request is cleared in every case.
    void Run();
    void Request() { m_requested.store(1, std::memory_order_release); }

    zk_uint32 GetVertexCount() const { return m_vertexCount; }
    // x, y, z per vertex.
    const float* GetPositions() const { return m_positions; }
    // Four bytes per vertex: trunc((c x 0.49804 + 0.49804) x 255) for x, y, z, then 0.
    const zk_uint8* GetPackedNormals() const { return m_packedNormals; }
    zk_int32 GetState() const { return m_state.load(std::memory_order_acquire); }
    void SetState(zk_int32 state) { m_state.store(state, std::memory_order_release); }
    bool IsRequested() const { return m_requested.load(std::memory_order_acquire) != 0; }

    // The two computations over explicit data, for the job and its tests. Positions: the base
    // vertices plus each used mode group's offsets times the coefficients, z negated; a group is
    // used when it has modes and as many as its coefficient vector has rows, a mode when it has an
    // offset per vertex and a non-zero coefficient. False when the accumulation buffer cannot be
    // allocated (the positions are then the base vertices, z negated).
    static bool ComputePositions(ZKKR::ZKAllocator* allocator, const FaceGenTriData& tri, const FaceGenEgmData* egm,
                                 const FaceGenMatrix* gs, const FaceGenMatrix* ga, float* positions,
                                 zk_uint32 vertexCount);
    // Packs the normals of the triangles and quads over the positions; vertices whose summed
    // normal is shorter than 1e-6 keep their bytes. Indices beyond the vertex count are skipped.
    // False when the sums cannot be allocated (nothing is written).
    static bool ComputeNormals(ZKKR::ZKAllocator* allocator, const FaceGenTriData& tri, const float* positions,
                               zk_uint8* packedNormals, zk_uint32 vertexCount);

private:
    const FaceGenTriData* GetTri() const;
    const FaceGenEgmData* GetEgm() const;

    ZKKR::ZKAllocator* m_allocator;
    FaceGenParameter* m_parameters;
    const FaceGenSam* m_modelSet;
    zk_uint32 m_vertexCount;
    float* m_positions;
    zk_uint8* m_packedNormals;
    std::atomic<zk_int32> m_state;
    std::atomic<zk_uint8> m_requested;
    zk_int32 m_triIndex;
    zk_int32 m_egmIndex;
};
