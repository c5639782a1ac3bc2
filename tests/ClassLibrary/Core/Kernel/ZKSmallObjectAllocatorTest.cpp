/*
 * Checks two allocators that sort requests into fixed-size classes and send what fits no class to
 * a parent heap. The evidence is counting: the parent's allocated blocks, and the chunks or pages
 * of the classes, are compared before, during and after requests. The plain form numbers its
 * classes upward and keeps an emptied chunk in reserve, while the fast form numbers them downward
 * and hands the chunk back. Destroying an allocator must return its class array and chunks, but
 * not blocks that callers took from the parent.
 */
#include "ClassLibrary/Core/Kernel/ZKSmallObjectAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKSmallObjectAllocatorTest {

using ZKKR::ZKFastSmallObjectAllocator;
using ZKKR::ZKMultiThreadingPolicy;
using ZKKR::ZKSingleThreadingPolicy;
using ZKKR::ZKSmallObjectAllocator;

using ZKTest::PanicText;

class SmallObjectTest : public ::testing::Test {
protected:
    ZKTest::BufferHeap parent{256 * 1024};
};

TEST_F(SmallObjectTest, ClassesAndRouting) {
    typedef ZKSmallObjectAllocator<ZKSingleThreadingPolicy> Allocator;
    {
        Allocator allocator(parent.get(), 1024, 64, 8, 16);
        ASSERT_EQ(allocator.GetClassCount(), 4u);
        const zk_uint32 sizes[] = {16, 32, 48, 64};
        // A class is aligned to the lowest set bit of its block size: 48 is 32 + 16, so it
        // promises 16, although the smaller class of 32 promises 32.
        const zk_uint32 alignments[] = {16, 32, 16, 64};
        for (zk_uint32 i = 0; i < 4; ++i) {
            EXPECT_EQ(allocator.GetClass(i).GetBlockSize(), sizes[i]);
            EXPECT_EQ(allocator.GetClass(i).GetAlignment(), alignments[i]);
        }
    }

    struct Case {
        zk_size_t size, alignment;
        int classIndex;      // -1: the parent
        zk_size_t freeSize;  // what the caller gives back: the size that decides the class
    };
    // The size is rounded up to the alignment before the class is chosen: 17 at alignment 64
    // becomes 64 and lands in class 3, and 40 at alignment 128 becomes 128, past the largest
    // class. Free takes no alignment, so the caller must hand back that rounded size; 17 would
    // point to class 1.
    for (const Case& c : {Case{17, 4, 1, 17}, Case{1, 1, 0, 1}, Case{16, 16, 0, 16}, Case{33, 4, 2, 33},
                          Case{64, 4, 3, 64}, Case{17, 64, 3, 64}, Case{65, 4, -1, 65}, Case{40, 128, -1, 128}}) {
        // Each case needs a new allocator, because the chunk held in reserve would still be
        // counted in the next case.
        Allocator allocator(parent.get(), 1024, 64, 8, 16);
        const zk_uint32 baseline = parent->GetAllocatedBlockCount();  // the class array is there already
        void* block = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % c.alignment, 0u) << c.size << "/" << c.alignment;
        EXPECT_EQ(parent->GetAllocatedBlockCount(), baseline + 1) << c.size << "/" << c.alignment;
        for (zk_uint32 i = 0; i < 4; ++i)
            EXPECT_EQ(allocator.GetClass(i).GetChunkCount(), static_cast<int>(i) == c.classIndex ? 1u : 0u)
                << c.size << "/" << c.alignment << " class " << i;
        allocator.Free(block, c.freeSize);
        if (c.classIndex >= 0) {
            const ZKFixedAllocator& chosen = allocator.GetClass(static_cast<zk_uint32>(c.classIndex));
            EXPECT_EQ(chosen.GetFreeBlockCount(), chosen.GetBlocksPerChunk());  // kept as the reserve
        } else {
            EXPECT_EQ(parent->GetAllocatedBlockCount(), baseline);
        }
    }
    Allocator allocator(parent.get(), 1024, 64, 8, 16);
    allocator.Free(nullptr, 8);
}

TEST_F(SmallObjectTest, RulesAndMisuse) {
    ZKSmallObjectAllocator<ZKSingleThreadingPolicy> allocator(parent.get(), 1024, 62, 8, 10);  // step 10 becomes 16
    // 62 is rounded up to a multiple of the step, 64, and 64 / 16 gives the four classes.
    EXPECT_EQ(allocator.GetMaxObjectSize(), 64u);
    EXPECT_EQ(allocator.GetClassCount(), 4u);
    EXPECT_EQ(PanicText([&] { allocator.Allocate(8, 3); }), "align size is invalid.");
    EXPECT_EQ(PanicText([&] { allocator.Allocate(0, 4); }), "Block size must be bigger than 0.");
    EXPECT_EQ(PanicText([&] { ZKSmallObjectAllocator<ZKSingleThreadingPolicy> bad(parent.get(), 128, 64, 8, 16); }),
              "chunk size is too small. ( chunkSize 128 maxObjectSize 64)");
    // A smallest size of 0 starts the classes one step up instead of at an empty class.
    ZKSmallObjectAllocator<ZKSingleThreadingPolicy> fromZero(parent.get(), 1024, 32, 0, 16);
    EXPECT_EQ(fromZero.GetClassCount(), 2u);
    EXPECT_EQ(fromZero.GetClass(0).GetBlockSize(), 16u);
}

TEST_F(SmallObjectTest, DestructionReturnsEverything) {
    const zk_uint32 before = parent->GetAllocatedBlockCount();
    {
        ZKSmallObjectAllocator<ZKSingleThreadingPolicy> allocator(parent.get(), 512, 64, 8, 16);
        // Sizes run from 1 to 64 and then from 1 to 36, so all four classes open chunks. The
        // pointers are dropped, which leaves the destructor to reclaim the blocks.
        for (int i = 0; i < 100; ++i) allocator.Allocate(1 + i % 64, 4);
        allocator.Allocate(500, 8);  // the parent's own block stays the caller's business
        // The least possible is six: the class array, one chunk for each of the four classes, and
        // the 500-byte block.
        EXPECT_GT(parent->GetAllocatedBlockCount(), before + 5);
    }
    EXPECT_EQ(parent->GetAllocatedBlockCount(), before + 1);
}

// Two threads share one allocator on a shared parent; the light mutex keeps the classes sound.
TEST_F(SmallObjectTest, MultiThreadedFormSerialisesClassOperations) {
    ZKTest::SharedBufferHeap shared(512 * 1024, 5002);
    {
        ZKSmallObjectAllocator<ZKMultiThreadingPolicy> allocator(shared.get(), 2048, 128, 8, 16);
        auto work = [&](int seed) {
            std::vector<std::pair<unsigned char*, zk_size_t>> mine;
            for (int round = 0; round < 2000; ++round) {
                const zk_size_t size = 1 + static_cast<zk_size_t>((round * 7 + seed) % 128);
                auto* block = static_cast<unsigned char*>(allocator.Allocate(size, 4));
                ASSERT_NE(block, nullptr);
                // Each thread writes its own seed, so a block handed to both could show the wrong
                // mark when it is checked before Free.
                block[0] = static_cast<unsigned char>(seed);
                block[size - 1] = static_cast<unsigned char>(seed);
                mine.emplace_back(block, size);
                if (round % 3 == 2) {
                    for (auto& [b, s] : mine) {
                        ASSERT_EQ(b[0], static_cast<unsigned char>(seed));
                        allocator.Free(b, s);
                    }
                    mine.clear();
                }
            }
            // 2000 is not a multiple of 3: the last flush comes in round 1997, and rounds 1998 and
            // 1999 leave two blocks to free here.
            for (auto& [b, s] : mine) allocator.Free(b, s);
        };
        std::thread a(work, 1), b(work, 2);
        a.join();
        b.join();
        for (zk_uint32 i = 0; i < allocator.GetClassCount(); ++i)
            EXPECT_EQ(allocator.GetClass(i).GetChunkCount() * allocator.GetClass(i).GetBlocksPerChunk(),
                      allocator.GetClass(i).GetFreeBlockCount());
    }
    EXPECT_EQ(shared->GetAllocatedBlockCount(), 0u);
}

TEST_F(SmallObjectTest, FastFormClassesRunDownFromTheLargest) {
    const zk_uint32 before = parent->GetAllocatedBlockCount();
    {
        ZKFastSmallObjectAllocator<ZKSingleThreadingPolicy> allocator(parent.get(), 1024, 60, 8, 16, 16);
        EXPECT_EQ(allocator.GetMaxObjectSize(), 64u);
        ASSERT_EQ(allocator.GetClassCount(), 4u);  // 64, 48, 32, 16
        for (zk_uint32 k = 0; k < 4; ++k) EXPECT_EQ(allocator.GetClass(k).GetBlockSize(), 64 - 16 * k);

        struct Case {
            zk_size_t size, alignment;
            int classIndex;
        };
        // The index counts down from 64: 17 rounds up to 32 and (64 - 32) / 16 gives 2, while 1
        // rounds up to 16 and gives 3. One allocator can serve all cases, since no page stays
        // behind between them.
        for (const Case& c : {Case{17, 4, 2}, Case{1, 4, 3}, Case{64, 4, 0}, Case{33, 16, 1}, Case{65, 4, -1}}) {
            void* block = allocator.Allocate(c.size, c.alignment);
            ASSERT_NE(block, nullptr);
            for (zk_uint32 k = 0; k < 4; ++k)
                EXPECT_EQ(allocator.GetClass(k).GetPageCount(), static_cast<int>(k) == c.classIndex ? 1u : 0u)
                    << c.size << " class " << k;
            allocator.Free(block, c.size, c.alignment);  // the last block: its chunk goes back
            for (zk_uint32 k = 0; k < 4; ++k) EXPECT_EQ(allocator.GetClass(k).GetPageCount(), 0u);
        }
        allocator.Free(nullptr, 8, 4);
        // The alignment is checked even when there is nothing to free: a null block passes only
        // with a valid one.
        EXPECT_EQ(PanicText([&] { allocator.Free(nullptr, 8, 3); }), "align size is invalid.");
    }
    EXPECT_EQ(parent->GetAllocatedBlockCount(), before);
}

TEST_F(SmallObjectTest, FastFormConstructionRules) {
    typedef ZKFastSmallObjectAllocator<ZKSingleThreadingPolicy> Fast;
    EXPECT_EQ(PanicText([&] { Fast bad(parent.get(), 1024, 8, 16, 4, 4); }), "min obj size(16) > max obj size(8)");
    EXPECT_EQ(PanicText([&] { Fast bad(parent.get(), 1024, 64, 8, 12, 4); }), "objStepSize(12)が２の累乗ではありません。");
    EXPECT_EQ(PanicText([&] { Fast bad(parent.get(), 1024, 64, 8, 16, 24); }), "maxAlign(24)が２の累乗ではありません。");
    // A step of 4 up to 4096 asks for about a thousand classes, whose array cannot fit in 64
    // bytes.
    ZKTest::BufferHeap tiny(64, 5005);
    void* hog = tiny->Allocate(16);
    const std::string text = PanicText([&] { Fast bad(tiny.get(), 1024, 4096, 8, 4, 4); });
    // rfind from position 0 is a prefix test; the sizes inside the message are left uncompared.
    EXPECT_EQ(text.rfind("固定サイズアロケータ用のバッファ(", 0), 0u) << text;
    EXPECT_NE(text.find("heap id = 5005 free size = "), std::string::npos) << text;
    tiny->Free(hog);
}

}  // namespace ZKSmallObjectAllocatorTest
