// The staging pair of the effect draws: block sizes and alignment, the refusals, the draw that
// goes out and the order in which the blocks go back.
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "SfxFramework/SfxPassTestSupport.h"

namespace SfxFxDrawBuffersTestDetail {

using Log = std::vector<std::string>;

// The default heap, logging every aligned request and free; refuses request number `refuse`
// (counting from 0; negative: none).
class RecordingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RecordingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // Logged before the refusal is decided, so a refused request still shows up in the log.
        log.push_back("alloc " + std::to_string(size) + "/" + std::to_string(alignment));
        // The counter moves on with every request, granted or not. It starts at 0, so the default
        // of -1 never matches.
        if (requests++ == refuse) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        // The position in this list is the number that "free" logs. Refused requests get no entry,
        // so these numbers count granted blocks, not requests.
        blocks.push_back(block);
        return block;
    }
    void Free(void* block) override {
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i] == block) log.push_back("free " + std::to_string(i));
        // Blocks that were not handed out by AllocateAligned are passed on as well, just without a
        // log line.
        ZKForwardingAllocatorTo::Free(block);
    }
    Log log;
    std::vector<void*> blocks;
    zk_int32 requests = 0;
    zk_int32 refuse = -1;
};

class DrawLog : public SfxPassTestSupport::StateLog {
public:
    // Reports false for every draw. The tests still expect the blocks to be freed, so the release
    // must not depend on the result of the draw.
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void*, zk_uint32 stride) override {
        log.push_back("up " + std::to_string(type) + " " + std::to_string(count) + " " + std::to_string(stride));
        return false;
    }
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 low, zk_uint32 high, zk_uint32 count, const void* indices,
                                zk_int32 format, const void*, zk_uint32 stride) override {
        log.push_back("indexed " + std::to_string(type) + " " + std::to_string(low) + "-" + std::to_string(high) +
                      " " + std::to_string(count) + " f" + std::to_string(format) + " " + std::to_string(stride));
        // The indices are copied during the call because their block is freed before the test gets
        // to look at them.
        firstIndices.assign(static_cast<const zk_uint16*>(indices), static_cast<const zk_uint16*>(indices) + count);
        return false;
    }
    std::vector<zk_uint16> firstIndices;
};

// Everything one draw needs. The same heap has to be passed to the allocating and the releasing
// call, or the log would not pair them up.
struct Draw {
    SfxPassTestSupport::FakeSystem system;
    DrawLog context;
    SfxShaderContextRecord record{nullptr, &system, &context};
    SfxDrawHolder holder{0, &record};
    RecordingHeap heap;
};

TEST(SfxFxDrawBuffers, IndexedDrawTakesAlignedBlocksDrawsTheFullRangeAndFreesIndicesFirst) {
    Draw d;
    void* indices = nullptr;
    void* vertices = nullptr;
    ASSERT_TRUE(AllocateDrawBuffers(&d.holder, 5, 6, 5, 20, &indices, &vertices, &d.heap));
    // The vertices come first with 5 x 20 = 100 bytes, then 6 indices of two bytes each, 12 in
    // all. Both ask for 16-byte alignment.
    EXPECT_EQ(d.heap.log, (Log{"alloc 100/16", "alloc 12/16"}));
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(vertices) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(indices) % 16, 0u);
    const zk_uint16 fan[6] = {0, 1, 2, 4, 3, 1};
    for (int i = 0; i < 6; ++i) static_cast<zk_uint16*>(indices)[i] = fan[i];
    DrawAndReleaseDrawBuffers(&d.holder, 5, 6, 5, 20, &indices, &vertices, &d.heap);
    // The range 0-4 covers all five vertices.
    EXPECT_EQ(d.context.log, (Log{"indexed 5 0-4 6 f0 20"}));
    EXPECT_EQ(d.context.firstIndices, (std::vector<zk_uint16>{0, 1, 2, 4, 3, 1}));
    // The blocks go back in the reverse order of their allocation: the indices, block 1, before
    // the vertices, block 0.
    EXPECT_EQ(d.heap.log, (Log{"alloc 100/16", "alloc 12/16", "free 1", "free 0"}));
    EXPECT_EQ(indices, nullptr);
    EXPECT_EQ(vertices, nullptr);
}

TEST(SfxFxDrawBuffers, WithoutIndicesTheIndexSlotIsNeverTouchedAndMayBeAbsent) {
    Draw d;
    // Any non-null value would do here; it only has to show whether the slot was written.
    void* untouched = &d;
    void* vertices = nullptr;
    ASSERT_TRUE(AllocateDrawBuffers(&d.holder, 4, 0, 8, 48, &untouched, &vertices, &d.heap));
    EXPECT_EQ(untouched, &d);
    DrawAndReleaseDrawBuffers(&d.holder, 4, 0, 8, 48, &untouched, &vertices, &d.heap);
    EXPECT_EQ(untouched, &d);
    // With an index count of zero the slot itself may be null, both here and in the release.
    ASSERT_TRUE(AllocateDrawBuffers(&d.holder, 1, 0, 2, 16, nullptr, &vertices, &d.heap));
    DrawAndReleaseDrawBuffers(&d.holder, 1, 0, 2, 16, nullptr, &vertices, &d.heap);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(d.context.log, (Log{"up 4 8 48", "up 1 2 16"}));
    // 8 x 48 = 384 and 2 x 16 = 32 bytes. Block numbers run on over both draws, so the second
    // block is number 1.
    EXPECT_EQ(d.heap.log, (Log{"alloc 384/16", "free 0", "alloc 32/16", "free 1"}));
}

TEST(SfxFxDrawBuffers, RefusedBlocksLeaveNothingHeld) {
    {
        // The index block is refused: the vertex block goes back and its slot is cleared.
        Draw d;
        // Request 0 is the vertex block, so this refuses the index block.
        d.heap.refuse = 1;
        void* indices = &d;
        void* vertices = nullptr;
        EXPECT_FALSE(AllocateDrawBuffers(&d.holder, 3, 6, 4, 16, &indices, &vertices, &d.heap));
        EXPECT_EQ(d.heap.log, (Log{"alloc 64/16", "alloc 12/16", "free 0"}));
        EXPECT_EQ(vertices, nullptr);
        // The slot started as &d, so the refused request did overwrite it with null.
        EXPECT_EQ(indices, nullptr);
    }
    {
        // The vertex block is refused: no index block is asked for and its slot keeps its value.
        Draw d;
        d.heap.refuse = 0;
        void* indices = &d;
        void* vertices = &d;
        EXPECT_FALSE(AllocateDrawBuffers(&d.holder, 3, 6, 4, 16, &indices, &vertices, &d.heap));
        EXPECT_EQ(d.heap.log, (Log{"alloc 64/16"}));
        // The vertex slot also started as &d and is cleared on refusal, so a caller never keeps a
        // stale pointer in it.
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(indices, &d);
    }
    {
        // Counts that ask for no memory or a negative amount draw nothing.
        Draw d;
        void* vertices = nullptr;
        EXPECT_FALSE(AllocateDrawBuffers(&d.holder, 4, 0, 0, 48, nullptr, &vertices, &d.heap));
        EXPECT_FALSE(AllocateDrawBuffers(&d.holder, 4, 0, -3, 48, nullptr, &vertices, &d.heap));
        // A missing heap is refused too, even though the counts are fine.
        EXPECT_FALSE(AllocateDrawBuffers(&d.holder, 4, 0, 4, 48, nullptr, &vertices, nullptr));
        EXPECT_TRUE(d.heap.log.empty());
    }
}

TEST(SfxFxDrawBuffers, OwnVertexBlockIsDrawnAndFreedWithoutAnIndexSlot) {
    Draw d;
    // This block does not come from AllocateDrawBuffers. The releasing call only needs it to
    // belong to the heap it is given.
    void* vertices = d.heap.AllocateAligned(40, 16);
    DrawAndReleaseDrawBuffers(&d.holder, 4, 0, 2, 20, nullptr, &vertices, &d.heap);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(d.context.log, (Log{"up 4 2 20"}));
    EXPECT_EQ(d.heap.log, (Log{"alloc 40/16", "free 0"}));
}

}  // namespace SfxFxDrawBuffersTestDetail
