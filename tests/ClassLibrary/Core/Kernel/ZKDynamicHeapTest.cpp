#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSegregatedBiHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Fixtures/HeapWalk.h"
#include "Fixtures/PanicText.h"

namespace ZKDynamicHeapTest {

using ZKKR::ZKAllocator;
using ZKKR::ZKDefaultHeapStrategy;
using ZKKR::ZKDynamicHeap;
using ZKKR::ZKMultiThreadingPolicy;
using ZKKR::ZKRegularHeap;
using ZKKR::ZKSingleThreadingPolicy;

using ZKTest::PanicText;

typedef ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy> SharedHeap;
typedef ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKSingleThreadingPolicy> LocalHeap;

// The segregated bi-heap keeps its descriptors on a management heap: the default heap here.
struct DefaultManagedBiHeap : ZKKR::ZKSegregatedBiHeap {
    bool Initialize(void* area, zk_size_t size) {
        return ZKKR::ZKSegregatedBiHeap::Initialize(ZKKR::GetDefaultHeap(), area, size);
    }
};

// The algorithm rules hold at compile time: the bi-heap needs its management heap at Initialize,
// so only the wrapper fits, and only a two-sided algorithm takes the bi-heap strategy.
static_assert(ZKKR::ZKDynamicHeapAlgorithm<ZKRegularHeap>);
static_assert(ZKKR::ZKDynamicHeapAlgorithm<DefaultManagedBiHeap>);
static_assert(!ZKKR::ZKDynamicHeapAlgorithm<ZKKR::ZKSegregatedBiHeap>);
static_assert(ZKKR::ZKHeapStrategyFor<ZKKR::ZKBiHeapStrategy, DefaultManagedBiHeap>);
static_assert(!ZKKR::ZKHeapStrategyFor<ZKKR::ZKBiHeapStrategy, ZKRegularHeap>);
static_assert(ZKKR::ZKHeapStrategyFor<ZKKR::ZKDefaultHeapStrategy, ZKRegularHeap>);

struct WalkSummary {
    zk_uint64 total = 0;
    zk_uint32 used = 0;
    bool contiguous = true;
};

// The walk must tile the heap exactly with blocks in address order.
WalkSummary Walk(ZKAllocator* heap) {
    WalkSummary summary;
    zk_uintptr next = 0;
    for (const ZKTest::WalkedBlock& block : ZKTest::WalkHeap(*heap)) {
        if (next != 0 && block.header != next) summary.contiguous = false;
        next = block.header + block.size;
        summary.total += block.size;
        if (!block.free) ++summary.used;
    }
    return summary;
}

TEST(ZKDynamicHeap, CarvedFromAParentAndGivenBack) {
    ZKTest::BufferHeap parent(64 * 1024, 7200);
    const zk_uint32 parentFree = parent->GetFreeSize();
    {
        SharedHeap heap(ZKKR::ZKHeapManager::NewHeapId());
        ASSERT_TRUE(heap.CreateFromParent(parent.get(), 16 * 1024, 0x5));
        ZKAllocator* face = heap.GetAllocator();
        EXPECT_LT(parent->GetFreeSize(), parentFree);
        EXPECT_EQ(heap.GetFlags(), 0x5u);
        EXPECT_GE(face->GetHeapId(), 4096);
        zk_uint32 word = 0;
        EXPECT_EQ(face->GetCapabilities(word, false), 0x73u);
        EXPECT_EQ(face->GetCapabilities(word, true), 0x73u);
        EXPECT_FALSE(heap.CreateFromParent(parent.get(), 1024, 0));  // already live

        void* front = face->Allocate(100);
        void* back = face->AllocateBack(100);  // the default strategy: the same kind of block
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(face->IsAllocatedBlock(back));
        EXPECT_EQ(face->GetBlockSize(back), face->GetBlockSize(front));
        EXPECT_EQ(ZKKR::GetAllocatorOf(back), face);
        std::memset(back, 3, 100);
        back = face->ReallocateBack(back, 300);
        EXPECT_EQ(static_cast<unsigned char*>(back)[99], 3);
        face->FreeBack(back);
        face->Free(front);
        EXPECT_EQ(face->GetAllocatedBlockCount(), 0u);
        EXPECT_EQ(PanicText([&] { face->FreeAll(); }), "Operation unsupported");

        heap.Release();
        EXPECT_EQ(parent->GetFreeSize(), parentFree);
        EXPECT_EQ(ZKKR::GetAllocatorOf(front), parent.get());
        heap.Release();  // a second release does nothing
    }
    // A parent that cannot give the buffer: false, nothing taken, nothing registered.
    LocalHeap tooBig(7201);
    EXPECT_FALSE(tooBig.CreateFromParent(parent.get(), 1024 * 1024, 0));
    EXPECT_EQ(parent->GetFreeSize(), parentFree);
    EXPECT_EQ(ZKKR::FindHeapById(7201), ZKKR::GetFallbackHeap());
}

TEST(ZKDynamicHeap, LaidOnACallersBlock) {
    alignas(16) unsigned char block[2048];
    LocalHeap heap(7210);
    EXPECT_FALSE(ZKKR::HeapInitializeOnBlock(heap, nullptr, sizeof block, 0));
    ASSERT_TRUE(ZKKR::HeapInitializeOnBlock(heap, block, sizeof block, 0));
    zk_uint32 word = 0;
    EXPECT_EQ(heap.GetAllocator()->GetCapabilities(word, false), 0x63u);
    EXPECT_EQ(ZKKR::FindHeapById(7210), heap.GetAllocator());
    void* p = heap.GetAllocator()->Allocate(64);
    EXPECT_EQ(ZKKR::GetAllocatorOf(p), heap.GetAllocator());
    ZKKR::GlobalDelete(p);
    EXPECT_EQ(heap.GetAllocator()->GetAllocatedBlockCount(), 0u);
    heap.Release();
    EXPECT_EQ(ZKKR::GetAllocatorOf(block + 100), ZKKR::GetFallbackHeap());

    // A block too small for the algorithm: false and nothing registered.
    EXPECT_FALSE(ZKKR::HeapInitializeOnBlock(heap, block, 16, 0));
    EXPECT_EQ(ZKKR::FindHeapById(7210), ZKKR::GetFallbackHeap());
}

TEST(ZKDynamicHeap, DestroyingALiveHeapUnregistersIt) {
    alignas(16) unsigned char block[1024];
    {
        LocalHeap heap(7220);
        ASSERT_TRUE(ZKKR::HeapInitializeOnBlock(heap, block, sizeof block, 0));
    }
    EXPECT_EQ(ZKKR::FindHeapById(7220), ZKKR::GetFallbackHeap());
    EXPECT_EQ(ZKKR::GetAllocatorOf(block + 64), ZKKR::GetFallbackHeap());
}

TEST(ZKDynamicHeap, BiHeapStrategyTakesBackBlocksFromTheTop) {
    std::vector<unsigned char> buffer(8192 + 16);
    ZKDynamicHeap<DefaultManagedBiHeap, ZKKR::ZKBiHeapStrategy> heap(7230);
    ASSERT_TRUE(ZKKR::HeapInitializeOnBlock(heap, buffer.data(), 8192, 0));
    ZKAllocator* face = heap.GetAllocator();
    void* front = face->Allocate(64);
    void* back = face->AllocateBack(64);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_LT(front, back);
    EXPECT_GT(static_cast<unsigned char*>(back), buffer.data() + 8192 - 128);
    std::memset(back, 9, 64);
    void* moved = face->ReallocateBack(back, 128);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[63], 9);
    EXPECT_EQ(face->GetAllocatedBlockCount(), 2u);
    EXPECT_TRUE(face->CheckHeap());
    face->FreeBack(moved);
    face->Free(front);
    EXPECT_EQ(face->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(face->GetFreeSize(), face->GetTotalSize());
}

TEST(ZKDynamicHeap, SharedHeapStaysConsistentUnderThreads) {
    ZKTest::SharedBufferHeap heap(256 * 1024, 7240);
    ZKAllocator* face = heap.get();
    constexpr int kThreads = 4, kRounds = 3000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(t + 1);
            std::vector<std::pair<unsigned char*, size_t>> live;
            for (int i = 0; i < kRounds; ++i) {
                if (live.size() < 32 && random() % 3 != 0) {
                    const size_t size = 1 + random() % 500;
                    auto* p = static_cast<unsigned char*>(random() % 2 ? face->Allocate(size) : face->AllocateBack(size));
                    if (p == nullptr) continue;
                    std::memset(p, t, size);
                    live.emplace_back(p, size);
                } else if (!live.empty()) {
                    const size_t k = random() % live.size();
                    auto [p, size] = live[k];
                    if (p[0] != t || p[size - 1] != t) ++failures[t];  // another thread wrote here
                    face->Free(p);
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            for (auto& [p, size] : live) face->Free(p);
        });
    }
    // Meanwhile a walk under the heap's lock sees a consistent heap.
    face->Lock();
    const WalkSummary during = Walk(face);
    const zk_uint32 countDuring = face->GetAllocatedBlockCount();
    face->Unlock();
    for (auto& thread : threads) thread.join();

    EXPECT_TRUE(during.contiguous);
    EXPECT_EQ(during.total, face->GetTotalSize());
    EXPECT_EQ(during.used, countDuring);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_TRUE(face->CheckHeap());
    const WalkSummary after = Walk(face);
    EXPECT_TRUE(after.contiguous);
    EXPECT_EQ(after.used, 0u);
    EXPECT_EQ(face->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(face->GetFreeSize(), face->GetTotalSize());
}

TEST(ZKFallbackHeap, AlignedBlocksKeepTheirBytesAndTheLockReenters) {
    ZKAllocator* fallback = ZKKR::GetFallbackHeap();
    EXPECT_EQ(fallback->GetFreeSize(), 0xFFFFFFFFu);
    EXPECT_EQ(fallback->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(fallback->GetBlockSize(nullptr), 0u);
    EXPECT_TRUE(fallback->CheckHeap());
    ZKKR::ZKHeapWalkRecord record = {};
    EXPECT_FALSE(fallback->WalkBlocks(record));

    auto* p = static_cast<unsigned char*>(fallback->AllocateAligned(20, 256));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(p) % 256, 0u);
    std::memset(p, 5, 20);
    // Growing copies what the block had; shrinking copies only the new size.
    p = static_cast<unsigned char*>(fallback->ReallocateAligned(p, 4000, 128));
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(p) % 128, 0u);
    EXPECT_EQ(p[19], 5);
    p = static_cast<unsigned char*>(fallback->Reallocate(p, 8));
    EXPECT_EQ(p[7], 5);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(p) % 16, 0u);

    // The owner of the lock may take it again through the back slots.
    fallback->Lock();
    void* q = fallback->AllocateBack(32);
    q = fallback->ReallocateBack(q, 64);
    fallback->FreeBack(q);
    fallback->Unlock();
    fallback->Free(p);
    fallback->Free(nullptr);
}

}  // namespace ZKDynamicHeapTest
