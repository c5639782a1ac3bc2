/*
 * Draws a cluster through buffers that live for one call only: allocated from the context, filled
 * by the source, drawn and freed. Two helpers serve line and tracer draws, one storing each
 * particle's direction afterwards, the other choosing the passes.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterDrawBuffersStandIn.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

FXClusterDrawContext::~FXClusterDrawContext() = default;

FXClusterDrawSource::~FXClusterDrawSource() = default;

bool FXDrawClusterBuffers(FXClusterDrawContext* context, FXClusterDrawSource* source,
                          const FXClusterDrawRequest& request) {
    if (context == nullptr || source == nullptr || request.count == 0) return true;
    ZKKR::ZKAllocator* allocator = context->GetBufferAllocator();
    if (allocator == nullptr) return false;
    // The builders write four particles at a time, so vertex space is rounded up: 5 particles with
    // 4 vertices each get (5 + 3) & ~3 = 8 places, which is 32 vertices or 1536 bytes.
    const zk_size_t vertexCount = static_cast<zk_size_t>((request.count + 3u) & ~3u) * request.verticesPerParticle;
    const zk_size_t indexCount = static_cast<zk_size_t>(request.count) * request.indicesPerParticle;
    void* vertices = allocator->AllocateAligned(vertexCount * kFXClusterVertexSize, 16);
    if (vertices == nullptr) return false;
    zk_uint16* indices = nullptr;
    if (indexCount > 0) {
        indices = static_cast<zk_uint16*>(allocator->AllocateAligned(indexCount * sizeof(zk_uint16), 16));
        if (indices == nullptr) {
            // The vertex buffer is already held at this point and has to go back before the early
            // return.
            allocator->Free(vertices);
            return false;
        }
    }
    FXDrawLightSet light{};
    const bool lit = request.lightSet >= 0 && context->GetLightSet(request.lightSet, &light);
    source->BuildVertices(vertices, lit ? &light : nullptr);
    if (indices != nullptr) {
        if (request.sorted)
            source->BuildSortedIndices(indices, context->GetViewMatrix());
        else
            source->BuildIndices(indices);
    }
    context->Draw(request.primitiveKind, vertices, static_cast<zk_uint32>(vertexCount), indices,
                  static_cast<zk_uint32>(indexCount));
    if (indices != nullptr) allocator->Free(indices);
    allocator->Free(vertices);
    return true;
}

void FXWriteBackClusterDirections(const FXClusterDrawData* data, zk_float32* const direction[3]) {
    if (data == nullptr || direction == nullptr || direction[0] == nullptr) return;
    const Matrix34& m = data->reference;
    const zk_float32* v[3] = {data->arrays[FXClusterDrawData::kVelocityX], data->arrays[FXClusterDrawData::kVelocityY],
                              data->arrays[FXClusterDrawData::kVelocityZ]};
    // Only x, y and z of each row are applied, so a translation stays out. The direction arrays
    // must not be the velocity arrays: row 0's result is stored before rows 1 and 2 read the same
    // velocity.
    for (zk_int32 i = 0; i < data->count; ++i)
        for (int r = 0; r < 3; ++r)
            direction[r][i] = m.row[r].x * v[0][i] + m.row[r].y * v[1][i] + m.row[r].z * v[2][i];
}

zk_int32 FXTracerDrawModes(zk_int32 orientation, zk_int32 modes[2]) {
    if (orientation == 4) {
        modes[0] = 3;
        modes[1] = 2;
        return 2;
    }
    // An unknown orientation leaves modes untouched, and a single pass leaves modes[1] untouched,
    // so a caller may read only as many entries as the result says.
    if (orientation < 0 || orientation > 3) return 0;
    modes[0] = orientation;
    return 1;
}

}  // namespace FFX
