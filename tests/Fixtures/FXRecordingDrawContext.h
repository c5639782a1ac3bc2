// A draw context that records every draw from memory with a copy of its vertices and indices,
// and the effect draw context around it (holder, shader-context record and a fake Sfx system) as
// an appearance's Draw receives it. Its allocator takes blocks from the C library's heap one by
// one, exactly sized, so the address sanitizer sees any write past a block as the draw sized it;
// refuseFrom makes the allocations fail from the n-th one on (0: all).
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"

namespace ZKTest {

class FXRecordingDrawContext final : public IDrawContext {
public:
    struct DrawRecord {
        zk_int32 primitiveKind;
        zk_uint32 vertexCount;
        zk_uint32 stride;
        std::vector<unsigned char> vertices;
        std::vector<zk_uint16> indices;
        bool hadIndices;
    };

    // Exact-size blocks from the C library; the other slots go to the system heap.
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

    FXRecordingDrawContext() { draw.holder = &holder; }
    FXRecordingDrawContext(const FXRecordingDrawContext&) = delete;
    FXRecordingDrawContext& operator=(const FXRecordingDrawContext&) = delete;

    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        Record(type, count, stride, data, nullptr, 0);
        return true;
    }
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32, const void* vertexData, zk_uint32 stride) override {
        Record(type, maxVertex + 1, stride, vertexData, static_cast<const zk_uint16*>(indexData), indexCount);
        return true;
    }

    // What an appearance's Draw is given.
    FX4CG::FXCGDrawContext* Context() { return &draw; }

    ExactAllocator allocator;
    std::vector<DrawRecord> draws;
    SfxPassTestSupport::FakeSystem system;
    SfxShaderContextRecord record{nullptr, &system, this};
    SfxDrawHolder holder{0, &record};
    FX4CG::FXCGDrawContext draw;

private:
    void Record(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride, const void* vertices,
                const zk_uint16* indices, zk_uint32 indexCount) {
        DrawRecord r{type, vertexCount, stride, {}, {}, indices != nullptr};
        const auto* bytes = static_cast<const unsigned char*>(vertices);
        r.vertices.assign(bytes, bytes + static_cast<zk_size_t>(vertexCount) * stride);
        if (indices != nullptr) r.indices.assign(indices, indices + indexCount);
        draws.push_back(std::move(r));
    }
};

}  // namespace ZKTest
