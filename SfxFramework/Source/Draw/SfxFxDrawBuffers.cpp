/*
 * Turns counts and strides into 16-byte aligned blocks for one draw, submits them, and gives them
 * back to the allocator. AllocateDrawBuffers succeeds only when every block the draw needs is
 * there. DrawAndReleaseDrawBuffers accepts empty slots: it skips the draw but still frees whatever
 * block is present. The caller's two slots carry all the state between the calls.
 */
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"

namespace SfxFxDrawBuffersDetail {

constexpr zk_size_t kBlockAlignment = 16;

// Negative counts or strides ask for nothing rather than wrap to a huge block.
zk_size_t Bytes(zk_int32 count, zk_int32 size) {
    if (count <= 0 || size <= 0) return 0;
    // Widening both factors first keeps the product out of signed 32-bit arithmetic; 100 vertices
    // of 64 bytes give 6400.
    return static_cast<zk_size_t>(count) * static_cast<zk_size_t>(size);
}

void FreeSlot(void** slot, ZKKR::ZKAllocator* allocator) {
    if (slot == nullptr || *slot == nullptr) return;
    if (allocator != nullptr) allocator->Free(*slot);
    *slot = nullptr;
}

}  // namespace SfxFxDrawBuffersDetail

bool AllocateDrawBuffers(SfxDrawHolder*, zk_int32, zk_int32 indexCount, zk_int32 vertexCount, zk_int32 vertexStride,
                         void** indexBlock, void** vertexBlock, ZKKR::ZKAllocator* allocator) {
    using namespace SfxFxDrawBuffersDetail;
    if (vertexBlock == nullptr || allocator == nullptr) return false;
    const zk_size_t vertexBytes = Bytes(vertexCount, vertexStride);
    *vertexBlock = vertexBytes != 0 ? allocator->AllocateAligned(vertexBytes, kBlockAlignment) : nullptr;
    // A size of 0 lands here too, so an empty vertex request fails instead of succeeding without a
    // block.
    if (*vertexBlock == nullptr) return false;
    if (indexCount == 0) return true;
    const zk_size_t indexBytes = Bytes(indexCount, static_cast<zk_int32>(sizeof(zk_uint16)));
    // A negative index count or a null index slot ends as a refusal, since only indexCount 0 means
    // a draw without indices.
    void* indices = indexBytes != 0 && indexBlock != nullptr ? allocator->AllocateAligned(indexBytes, kBlockAlignment)
                                                             : nullptr;
    if (indexBlock != nullptr) *indexBlock = indices;
    if (indices == nullptr) {
        FreeSlot(vertexBlock, allocator);
        return false;
    }
    return true;
}

void DrawAndReleaseDrawBuffers(SfxDrawHolder* draw, zk_int32 primitiveType, zk_int32 indexCount, zk_int32 vertexCount,
                               zk_int32 vertexStride, void** indexBlock, void** vertexBlock,
                               ZKKR::ZKAllocator* allocator) {
    using namespace SfxFxDrawBuffersDetail;
    void* vertices = vertexBlock != nullptr ? *vertexBlock : nullptr;
    const zk_uint32 count = vertexCount > 0 ? static_cast<zk_uint32>(vertexCount) : 0u;
    const zk_uint32 stride = vertexStride > 0 ? static_cast<zk_uint32>(vertexStride) : 0u;
    if (indexCount == 0) {
        if (draw != nullptr && vertices != nullptr) draw->DrawPrimitiveUp(primitiveType, count, vertices, stride);
        FreeSlot(vertexBlock, allocator);
        return;
    }
    void* indices = indexBlock != nullptr ? *indexBlock : nullptr;
    // The count test protects count - 1, the highest vertex index, which would wrap to 0xFFFFFFFF
    // for 0.
    if (draw != nullptr && vertices != nullptr && indices != nullptr && count > 0 && indexCount > 0)
        draw->DrawIndexedPrimitiveUp(primitiveType, 0, count - 1, static_cast<zk_uint32>(indexCount), indices, 0,
                                     vertices, stride);
    // Reached whether or not the draw was made, so skipping it does not keep the blocks.
    FreeSlot(indexBlock, allocator);
    FreeSlot(vertexBlock, allocator);
}
