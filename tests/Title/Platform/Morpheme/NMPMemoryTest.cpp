// The runtime's memory layer: hooks routed as installed, and the temporary allocator of an update.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/MorphemeRuntimeFixture.h"
#include "Platform/Morpheme/NMPMemory.h"

namespace NMPMemoryTest {

TEST(MorphemeMemory, HooksAreRoutedOnlyWhileAllSevenAreInstalled) {
    NMP::Memory::Config partial;
    partial.allocate = ZKTest::MorphemeRuntimeFixtureHooks::Allocate;
    EXPECT_FALSE(NMP::Memory::init(partial));
    EXPECT_FALSE(NMP::Memory::isInitialised());
    EXPECT_EQ(NMP::Memory::memAlloc(16), nullptr);
    EXPECT_EQ(NMP::Memory::memSize(nullptr), 0u);
    {
        ZKTest::MorphemeRuntimeFixture runtime;
        ASSERT_TRUE(runtime.IsUp());
        EXPECT_FALSE(NMP::Memory::init(partial));  // already up: the installed hooks stay
        void* block = NMP::Memory::memAllocAligned(100, 64);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
        EXPECT_GE(NMP::Memory::memSize(block), 100u);
        EXPECT_EQ(runtime.LiveBlocks(), 1);
        NMP::Memory::memFree(block);
        EXPECT_EQ(runtime.LiveBlocks(), 0);
    }
    EXPECT_FALSE(NMP::Memory::isInitialised());
}

TEST(MorphemeMemory, RunningTotalAddsAndSubtracts) {
    const int64_t before = NMP::Memory::totalBytesAllocated();
    NMP::Memory::addToTotalBytesAllocated(300);
    NMP::Memory::addToTotalBytesAllocated(-100);
    EXPECT_EQ(NMP::Memory::totalBytesAllocated(), before + 200);
    NMP::Memory::addToTotalBytesAllocated(-200);
}

struct TempBlock {
    explicit TempBlock(size_t capacity) : bytes(static_cast<uint8_t*>(std::aligned_alloc(16, capacity + 32 + 16))) {}
    ~TempBlock() { std::free(bytes); }
    uint8_t* bytes;
};

TEST(MorphemeMemory, TempAllocatorServesItsCapacityAlignedAndReportsItsPeak) {
    TempBlock block(256);
    EXPECT_EQ(NMP::TempMemoryAllocator::create(block.bytes + 4, 256, 16), nullptr);  // misaligned
    NMP::TempMemoryAllocator* temp = NMP::TempMemoryAllocator::create(block.bytes, 256, 16);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(temp), block.bytes);

    uint8_t* a = static_cast<uint8_t*>(temp->Allocate(10, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a, block.bytes + NMP::TempMemoryAllocator::HeaderSize);  // never over the header
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);                 // at least the allocator's alignment
    uint8_t* b = static_cast<uint8_t*>(temp->Allocate(100, 64));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_GE(b, a + 10);
    EXPECT_EQ(temp->Allocate(256, 4), nullptr);  // past the capacity: refused, nothing moved
    const size_t used = temp->getUsedBytes();
    EXPECT_LE(used, 256u);
    EXPECT_EQ(temp->getReportedAmount(), used);

    temp->reset();
    EXPECT_EQ(temp->getUsedBytes(), 0u);
    uint8_t* whole = static_cast<uint8_t*>(temp->Allocate(256, 16));
    ASSERT_NE(whole, nullptr);  // the whole capacity fits exactly after the header
    EXPECT_EQ(whole + 256, block.bytes + 32 + 256);
    EXPECT_EQ(temp->getReportedAmount(), 256u);
    EXPECT_EQ(temp->destroy(), block.bytes);
}

}  // namespace NMPMemoryTest
