// A cluster draw context that records every draw with a copy of its vertices and indices, answers
// the light sets a test gives it, and takes its buffers from the C library's heap block by block,
// exactly sized, so the address sanitizer sees any write past a buffer as the draw sized it.
// refuseFrom makes the buffer allocations fail from the n-th one on (0: all).
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterDrawBuffersStandIn.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKTest {

class FXRecordingDrawContext final : public FFX::FXClusterDrawContext {
public:
    struct DrawRecord {
        zk_int32 primitiveKind;
        zk_uint32 vertexCount;
        std::vector<unsigned char> vertices;
        std::vector<zk_uint16> indices;
        bool hadIndices;
    };

    // Exact-size blocks from the C library; the other slots go to the system heap and are not used
    // by the draw.
    class ExactAllocator final : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
    public:
        ExactAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
        void* Allocate(zk_size_t size) override { return AllocateAligned(size, 16); }
        void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
            if (refuseFrom >= 0 && taken >= refuseFrom) return nullptr;
            void* block = nullptr;
            if (posix_memalign(&block, alignment < sizeof(void*) ? sizeof(void*) : alignment, size) != 0) return nullptr;
            ++taken;
            ++live;
            return block;
        }
        void Free(void* block) override {
            if (block == nullptr) return;
            --live;
            std::free(block);
        }
        zk_int32 refuseFrom = -1;
        zk_int32 taken = 0;
        zk_int32 live = 0;
    };

    ZKKR::ZKAllocator* GetBufferAllocator() override { return &allocator; }
    const Matrix44* GetViewMatrix() override { return &view; }
    bool GetLightSet(zk_int32 lightSet, FFX::FXDrawLightSet* out) override {
        const auto found = lightSets.find(lightSet);
        if (found == lightSets.end()) return false;
        *out = found->second;
        return true;
    }
    void Draw(zk_int32 primitiveKind, const void* vertices, zk_uint32 vertexCount, const zk_uint16* indices,
              zk_uint32 indexCount) override {
        DrawRecord record{primitiveKind, vertexCount, {}, {}, indices != nullptr};
        const auto* bytes = static_cast<const unsigned char*>(vertices);
        record.vertices.assign(bytes, bytes + static_cast<zk_size_t>(vertexCount) * FFX::kFXClusterVertexSize);
        if (indices != nullptr) record.indices.assign(indices, indices + indexCount);
        draws.push_back(std::move(record));
    }

    ExactAllocator allocator;
    Matrix44 view = Matrix44::Identity();
    std::map<zk_int32, FFX::FXDrawLightSet> lightSets;
    std::vector<DrawRecord> draws;
};

}  // namespace ZKTest
