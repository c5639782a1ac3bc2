#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterDrawBuffersStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

FXClusterDrawContext::~FXClusterDrawContext() = default;

FXClusterDrawSource::~FXClusterDrawSource() = default;

bool FXDrawClusterBuffers(FXClusterDrawContext* context, FXClusterDrawSource* source,
                          const FXClusterDrawRequest& request) {
    if (context == nullptr || source == nullptr || request.count == 0) return true;
    ZKKR::ZKAllocator* allocator = context->GetBufferAllocator();
    if (allocator == nullptr) return false;
    const zk_size_t vertexCount = static_cast<zk_size_t>((request.count + 3u) & ~3u) * request.verticesPerParticle;
    const zk_size_t indexCount = static_cast<zk_size_t>(request.count) * request.indicesPerParticle;
    void* vertices = allocator->AllocateAligned(vertexCount * kFXClusterVertexSize, 16);
    if (vertices == nullptr) return false;
    zk_uint16* indices = nullptr;
    if (indexCount > 0) {
        indices = static_cast<zk_uint16*>(allocator->AllocateAligned(indexCount * sizeof(zk_uint16), 16));
        if (indices == nullptr) {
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

}  // namespace FFX
