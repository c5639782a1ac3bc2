/*
 * Runs the Morpheme memory hooks, the start and stop of MorphemeSystem and the allocators a
 * network uses against a heap that logs each request. The hooks, the NMP memory layer and
 * MR::Manager are process-wide, so the fixture drains the hook count after each test and fails a
 * test that leaves the memory layer up. Leaks are found by comparing live block counts, or NMP's
 * byte total, before and after. The last test joins the pieces: a system is started, a network is
 * built on a persistent and a temporary allocator, stepped once and taken down in order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MorphemeWriter.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeLookUpAnimation.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSkeletonMapper.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MorphemeSystemTestSupport {

// A heap of the test's own behind a face that records the sizes asked of it and can refuse.
class RecordingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // The default is 1 MiB (1 << 20); tests that need more pass 3 or 4 MiB. The target is set in
    // the body because m_heap, a member, is built only after the base class.
    explicit RecordingHeap(zk_size_t size = 1u << 20) : m_heap(size) { SetTarget(m_heap.get()); }
    // The size is logged before the refusal is decided, so refused requests appear in m_sizes too.
    void* Allocate(zk_size_t size) override {
        m_sizes.push_back(size);
        return m_refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
    }
    // Only aligned requests add to m_alignments, so an index in it need not match the same index
    // in m_sizes. The two back() values belong together only right after an aligned request.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        m_sizes.push_back(size);
        m_alignments.push_back(alignment);
        return m_refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    zk_uint32 Live() { return GetAllocatedBlockCount(); }

    // While set, both allocation calls answer null without reaching m_heap. Freeing is not
    // overridden, so blocks handed out earlier can still be given back.
    bool m_refuse = false;
    std::vector<zk_size_t> m_sizes;
    std::vector<zk_size_t> m_alignments;

private:
    ZKTest::BufferHeap m_heap;
};

// Every test leaves the hooks as it found them: none installed.
class MorphemeSystemTest : public ::testing::Test {
protected:
    // Installs are counted, so one release is needed for each. This also runs after a failed
    // ASSERT has cut a test short, and before the fixture's heap is destroyed, so the hooks let go
    // of the heap while it still exists.
    void TearDown() override {
        while (GetMorphemeMemoryHookInstallCount() > 0) ReleaseMorphemeMemoryHooks();
        EXPECT_FALSE(NMP::Memory::isInitialised());
    }
    RecordingHeap heap;
};

}  // namespace MorphemeSystemTestSupport

using MorphemeSystemTestSupport::MorphemeSystemTest;
using MorphemeSystemTestSupport::RecordingHeap;

TEST_F(MorphemeSystemTest, HooksNestAndOnlyTheLastReleaseShutsTheMemoryLayerDown) {
    RecordingHeap other;
    InstallMorphemeMemoryHooks(&heap);
    InstallMorphemeMemoryHooks(&other);  // counts only: the first allocator stays
    ReleaseMorphemeMemoryHooks();
    EXPECT_TRUE(NMP::Memory::isInitialised());
    EXPECT_EQ(GetMorphemeMemoryAllocator(), &heap);
    // One install is still outstanding here. The allocation shows which heap serves it: the second
    // one must have logged nothing.
    void* block = NMP::Memory::memAlloc(40);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(other.m_sizes.empty());
    EXPECT_GE(NMP::Memory::memSize(block), 40u);
    NMP::Memory::memFree(block);
    EXPECT_EQ(heap.Live(), 0u);
    ReleaseMorphemeMemoryHooks();
    EXPECT_FALSE(NMP::Memory::isInitialised());
    EXPECT_EQ(GetMorphemeMemoryAllocator(), nullptr);

    // A stray release cannot push the count below zero: the next install hands the hooks over.
    ReleaseMorphemeMemoryHooks();
    InstallMorphemeMemoryHooks(&heap);
    EXPECT_TRUE(NMP::Memory::isInitialised());
    // Had the stray release taken the count from 0 to -1, this install would only bring it back to
    // 0. TearDown undoes this install.
    EXPECT_EQ(GetMorphemeMemoryHookInstallCount(), 1);
}

TEST_F(MorphemeSystemTest, HooksRouteToTheHeapAndHandleTheirEdges) {
    InstallMorphemeMemoryHooks(&heap);
    EXPECT_EQ(NMP::Memory::memSize(nullptr), 0u);

    void* aligned = NMP::Memory::memAllocAligned(24, 64);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(aligned) % 64, 0u);
    EXPECT_EQ(heap.m_alignments.back(), 64u);
    NMP::Memory::memFree(aligned);

    // A zeroed block is cleared even where an earlier block left bytes behind.
    void* dirty = NMP::Memory::memAlloc(64);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, 64);
    NMP::Memory::memFree(dirty);
    // The same size is asked for again so that the heap can hand back the block just filled with
    // 0xAB. Without that fill, memory that happened to be zero could pass the check by luck.
    auto* zeroed = static_cast<unsigned char*>(NMP::Memory::memAllocZeroed(64));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(zeroed[i], 0) << i;
    NMP::Memory::memFree(zeroed);

    heap.m_refuse = true;
    // The refusal has to be noticed before the clearing step, which would otherwise write 64 bytes
    // through a null pointer.
    EXPECT_EQ(NMP::Memory::memAllocZeroed(64), nullptr);

    // The 16-byte-block copy copies whole blocks: 17 bytes copy 32.
    unsigned char source[48];
    unsigned char target[48];
    // The values run from 1 to 48, so none equals the 0xEE fill and a copied byte cannot be
    // mistaken for an untouched one.
    for (int i = 0; i < 48; ++i) source[i] = static_cast<unsigned char>(i + 1);
    std::memset(target, 0xEE, sizeof target);
    // Both buffers need room up to the next multiple of 16, here 32, though only 17 bytes are
    // asked for. Byte 32 is the first one that must keep the fill.
    NMP::Memory::memcpy128(target, source, 17);
    EXPECT_EQ(std::memcmp(target, source, 32), 0);
    EXPECT_EQ(target[32], 0xEE);
    // The fill is renewed because the block copy has overwritten byte 17, which must now show that
    // the plain copy stops after bytes 0 to 16.
    std::memset(target, 0xEE, sizeof target);
    NMP::Memory::memcpy(target, source, 17);
    EXPECT_EQ(std::memcmp(target, source, 17), 0);
    EXPECT_EQ(target[17], 0xEE);
}

TEST_F(MorphemeSystemTest, InitializeTwiceRestartsAndKeepsExactlyOneMapperCache) {
    // Taken before the system exists, so the final comparison covers the constructor and
    // destructor as well.
    const zk_uint32 before = heap.Live();
    {
        MorphemeSystem system(&heap);
        EXPECT_FALSE(system.IsInitialized());
        EXPECT_EQ(system.GetMapperCache(), nullptr);
        ASSERT_TRUE(system.Initialize());
        EXPECT_TRUE(system.IsInitialized());
        ASSERT_NE(system.GetMapperCache(), nullptr);
        EXPECT_EQ(GetMorphemeMemoryAllocator(), &heap);
        EXPECT_TRUE(MR::Manager::isInitialised());
        EXPECT_NE(MR::Manager::getDispatcher(), nullptr);
        EXPECT_EQ(MR::Manager::getRequestAnimFn(), &LookUpAnimation);
        // The baseline for the restart: a second start that kept the old mapper cache beside a new
        // one would push the count above this.
        const zk_uint32 afterFirst = heap.Live();

        // The restart stops the runtime: what was registered with it is gone.
        static int asset = 0;
        // Only the address of asset matters; 3 and 77 are the key that the look-up after the
        // restart repeats.
        ASSERT_TRUE(MR::Manager::registerObject(&asset, 3, 77));
        ASSERT_TRUE(system.Initialize());
        EXPECT_TRUE(MR::Manager::isInitialised());
        EXPECT_EQ(MR::Manager::getObjectPtrFromObjectID(3, 77), nullptr);
        EXPECT_NE(MR::Manager::getDispatcher(), nullptr);
        EXPECT_TRUE(system.IsInitialized());
        ASSERT_NE(system.GetMapperCache(), nullptr);
        EXPECT_EQ(system.GetMapperCache()->GetMapperCount(), 0u);
        // Two starts leave one install, not two, so the single Finalize below is enough to shut
        // the memory layer down.
        EXPECT_EQ(GetMorphemeMemoryHookInstallCount(), 1);
        EXPECT_EQ(heap.Live(), afterFirst);

        system.Finalize();
        EXPECT_FALSE(system.IsInitialized());
        EXPECT_FALSE(MR::Manager::isInitialised());
        EXPECT_EQ(MR::Manager::getDispatcher(), nullptr);
        EXPECT_EQ(system.GetMapperCache(), nullptr);
        EXPECT_FALSE(NMP::Memory::isInitialised());
        EXPECT_EQ(heap.Live(), before);
        system.Finalize();  // harmless when stopped

        // Destroying a started system stops it.
        ASSERT_TRUE(system.Initialize());
    }
    EXPECT_FALSE(NMP::Memory::isInitialised());
    EXPECT_EQ(heap.Live(), before);
}

TEST_F(MorphemeSystemTest, InitializeAnswersTrueWithoutAMapperCacheWhenMemoryIsShort) {
    MorphemeSystem system(&heap);
    // Refusal begins after construction, so it is Initialize that meets the shortage.
    heap.m_refuse = true;
    EXPECT_TRUE(system.Initialize());
    EXPECT_TRUE(system.IsInitialized());
    // A started system does not imply a cache: callers have to test this pointer even after
    // Initialize answered true.
    EXPECT_EQ(system.GetMapperCache(), nullptr);
    system.Finalize();
    EXPECT_FALSE(NMP::Memory::isInitialised());
}

TEST_F(MorphemeSystemTest, RegisteredAssetCountAddsAndSubtracts) {
    MorphemeSystem system(&heap);
    EXPECT_EQ(system.GetRegisteredAssetCount(), 0);
    // The argument is a signed change, not a new total: 0 + 5 - 2 = 3.
    system.AddRegisteredAssetCount(5);
    system.AddRegisteredAssetCount(-2);
    EXPECT_EQ(system.GetRegisteredAssetCount(), 3);
}

TEST_F(MorphemeSystemTest, MorphemeAllocatorServesSmallRequestsFromPagesAndLargeOnesFromTheHeap) {
    InstallMorphemeMemoryHooks(&heap);
    const zk_uint32 before = heap.Live();
    const int64_t totalBefore = NMP::Memory::totalBytesAllocated();
    MorphemeAllocator* allocator = CreateMorphemeAllocator();
    ASSERT_NE(allocator, nullptr);
    // The byte total grows by the size the heap reports for the block, which is why the expected
    // value is asked of the heap and not taken from sizeof.
    EXPECT_EQ(NMP::Memory::totalBytesAllocated() - totalBefore,
              static_cast<int64_t>(heap.GetBlockSize(allocator)));
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(allocator) % alignof(MorphemeAllocator), 0u);

    // Drops the requests made while creating the allocator, so that entries 0 and 1 below are the
    // page and the large block.
    heap.m_sizes.clear();
    // 208 is the largest request served from a page; 209 below already goes to the heap, with its
    // size unchanged. The two small blocks together cost one heap request of 2048 bytes.
    void* small = allocator->Allocate(208, 4);
    void* small2 = allocator->Allocate(205, 4);  // rounds to the same size class: same page
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small2, nullptr);
    ASSERT_EQ(heap.m_sizes.size(), 1u);
    EXPECT_EQ(heap.m_sizes[0], 2048u);
    EXPECT_EQ(allocator->GetSmallObjectAllocator().GetLiveBlockCount(), 2u);

    void* large = allocator->Allocate(209, 4);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(heap.m_sizes.size(), 2u);
    EXPECT_EQ(heap.m_sizes[1], 209u);
    allocator->Free(large);
    allocator->Free(small2);

    // The small block is still out: ending the allocator gives its page back all the same.
    DestroyMorphemeAllocator(allocator);
    EXPECT_EQ(heap.Live(), before);
    EXPECT_EQ(NMP::Memory::totalBytesAllocated(), totalBefore);
}

TEST_F(MorphemeSystemTest, AllocatorsAnswerNullWithoutTheirBlock) {
    EXPECT_EQ(CreateMorphemeAllocator(), nullptr);  // no hooks installed
    InstallMorphemeMemoryHooks(&heap);
    heap.m_refuse = true;
    const int64_t totalBefore = NMP::Memory::totalBytesAllocated();
    EXPECT_EQ(CreateMorphemeAllocator(), nullptr);
    // A creation that got no memory must not have been added to the total.
    EXPECT_EQ(NMP::Memory::totalBytesAllocated(), totalBefore);
    EXPECT_EQ(CreateMorphemeTempAllocator(&heap, 0x1000), nullptr);
}

TEST_F(MorphemeSystemTest, TempAllocatorTakesCapacityPlus32BytesAlignedTo16) {
    // Large enough for either capacity with its 32 extra bytes; each allocator is freed before the
    // next is made.
    RecordingHeap large(3u << 20);
    for (const size_t capacity : {kMorphemeNetworkTempCapacity, kMorphemeUpdateTempCapacity}) {
        NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(&large, capacity);
        ASSERT_NE(temp, nullptr);
        // The extra bytes are not part of the usable capacity: a capacity of 0x10000 asks the heap
        // for 65536 + 32 = 65568 bytes, and getCapacity still reports 65536.
        EXPECT_EQ(large.m_sizes.back(), capacity + 32);
        EXPECT_EQ(large.m_alignments.back(), 16u);
        EXPECT_EQ(temp->getCapacity(), capacity);
        void* block = temp->Allocate(100, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % 16, 0u);
        // destroy returns the address to free. The 100-byte block lies inside that one heap block,
        // so it needs no free of its own.
        large.Free(temp->destroy());
        EXPECT_EQ(large.Live(), 0u);
    }
}

TEST_F(MorphemeSystemTest, ANetworkRunsOnTheAllocatorsAndGivesItsTemporaryAllocatorBack) {
    RecordingHeap large(4u << 20);
    const zk_uint32 before = large.Live();
    MorphemeSystem system(&large);
    ASSERT_TRUE(system.Initialize());
    const std::vector<uint8_t> file = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork(1));
    // The definition is located in a copy aligned to 16 bytes, which the vector's storage does not
    // promise. The copy must stay until the definition is released below.
    void* defBytes = large.AllocateAligned(file.size(), 16);
    ASSERT_NE(defBytes, nullptr);
    std::memcpy(defBytes, file.data(), file.size());
    MR::NetworkDef* def = MR::NetworkDef::locate(defBytes, file.size());
    ASSERT_NE(def, nullptr);

    MorphemeAllocator* persistent = CreateMorphemeAllocator();
    NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(&large, 0x10000);
    ASSERT_NE(persistent, nullptr);
    ASSERT_NE(temp, nullptr);
    const NMP::Memory::Format format = MR::Network::getMemoryRequirements(def);
    // The alignment is raised to at least 16: a format asking for 4 gets 16, one asking for 64
    // keeps 64.
    void* block = large.AllocateAligned(format.size, format.alignment < 16 ? 16 : format.alignment);
    MR::Network* network = MR::Network::init(block, format.size, def, MR::Manager::getDispatcher(), temp, persistent);
    ASSERT_NE(network, nullptr);
    // Building the network already draws blocks from the persistent allocator, which therefore has
    // to outlive it.
    EXPECT_GT(persistent->GetSmallObjectAllocator().GetLiveBlockCount(), 0u);
    network->startUpdate(1.0f / 30.0f, true, true, true, true);
    // One step may take several update calls; the loop repeats them until the result is no longer
    // in progress.
    while (network->update() == MR::Network::EXECUTE_RESULT_IN_PROGRESS) {
    }
    // Read now because the release below destroys the allocator; the release must answer this same
    // amount.
    const size_t reported = temp->getReportedAmount();
    EXPECT_GT(reported, 0u);

    const zk_uint32 live = large.Live();
    EXPECT_EQ(ReleaseNetworkTempAllocator(network, &large), reported);
    EXPECT_EQ(network->getTempMemoryAllocator(), nullptr);
    // The temporary allocator and its buffer are a single heap block, so the count falls by
    // exactly one.
    EXPECT_EQ(large.Live(), live - 1);
    // With the network's pointer already null there is nothing to give back, and the answer is 0.
    EXPECT_EQ(ReleaseNetworkTempAllocator(network, &large), 0u);

    // The order matters: the network goes before the allocator and the memory it lives on, the
    // definition before its bytes, and the system last, because stopping it removes the hooks the
    // persistent allocator was made through.
    network->releaseAndDestroy();
    DestroyMorphemeAllocator(persistent);
    large.Free(block);
    MR::NetworkDef::release(def);
    large.Free(defBytes);
    system.Finalize();
    EXPECT_EQ(large.Live(), before);
}
