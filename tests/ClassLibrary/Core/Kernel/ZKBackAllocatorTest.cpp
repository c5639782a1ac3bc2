#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSegregatedBiHeap.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKBackAllocatorTest {

using ZKKR::ZKBackAllocator;

using ZKTest::PanicText;

// A two-sided heap with the capability words of a thread's temporary heap (front 0x11, back 0x33)
// that logs the slot each call arrives at.
class TwoSidedHeap : public ZKKR::ZKAllocator {
public:
    TwoSidedHeap(ZKKR::ZKAllocator* management, void* area, zk_size_t size) : m_heap(management, area, size) {}

    std::vector<std::string> log;
    ZKKR::ZKSegregatedBiHeap m_heap;

    zk_int32 GetHeapId() override { return 1026; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override { return word = back ? 0x33 : 0x11; }
    zk_uint32 GetTotalSize() override { return Note("GetTotalSize", m_heap.GetTotalSize()); }
    zk_uint32 GetFreeSize() override { return Note("GetFreeSize", m_heap.GetFreeSize()); }
    zk_uint32 GetMaxFreeBlockSize() override { return Note("GetMaxFreeBlockSize", m_heap.GetMaxFreeBlockSize()); }
    zk_uint32 GetAllocatedBlockCount() override { return Note("GetAllocatedBlockCount", m_heap.GetAllocatedBlockCount()); }
    zk_uint32 GetBlockSize(void* block) override { return Note("GetBlockSize", m_heap.GetBlockSize(block)); }
    void* Allocate(zk_size_t size) override { return Note("Allocate", m_heap.Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t a) override { return Note("AllocateAligned", m_heap.AllocateAligned(size, a)); }
    void* Reallocate(void* block, zk_size_t size) override { return Note("Reallocate", m_heap.Reallocate(block, size)); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t a) override {
        return Note("ReallocateAligned", m_heap.ReallocateAligned(block, size, a));
    }
    void Free(void* block) override { Note("Free", 0), m_heap.Free(block); }
    void FreeAll() override { Note("FreeAll", 0); }
    void* AllocateBack(zk_size_t size) override { return Note("AllocateBack", m_heap.AllocateBack(size)); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t a) override {
        return Note("AllocateAlignedBack", m_heap.AllocateAlignedBack(size, a));
    }
    void* ReallocateBack(void*, zk_size_t) override { return Note("ReallocateBack", static_cast<void*>(nullptr)); }
    void* ReallocateAlignedBack(void*, zk_size_t, zk_size_t) override {
        return Note("ReallocateAlignedBack", static_cast<void*>(nullptr));
    }
    void FreeBack(void* block) override { Note("FreeBack", 0), m_heap.FreeBack(block); }
    bool CheckHeap() override { return Note("CheckHeap", m_heap.CheckHeap()); }
    bool IsAllocatedBlock(void* address) override { return Note("IsAllocatedBlock", m_heap.IsAllocatedBlock(address)); }
    bool WalkBlocks(ZKKR::ZKHeapWalkRecord& record) override { return Note("WalkBlocks", m_heap.WalkBlocks(record)); }
    void Lock() override { Note("Lock", 0); }
    void Unlock() override { Note("Unlock", 0); }
    void* CheckBlock(void*) override { return Note("CheckBlock", static_cast<void*>(nullptr)); }

private:
    template <class T>
    T Note(const char* slot, T result) {
        log.push_back(slot);
        return result;
    }
};

class ZKBackAllocatorTest : public ::testing::Test {
protected:
    ZKTest::BufferHeap management{16 * 1024};
    alignas(16) unsigned char area[2048];
    TwoSidedHeap wrapped{management.get(), area, sizeof(area)};
    ZKBackAllocator back{&wrapped};
};

TEST_F(ZKBackAllocatorTest, ReportsTheBackCapabilityWord) {
    zk_uint32 word = 0;
    EXPECT_EQ(back.GetCapabilities(word, false), 0x33u);
    EXPECT_EQ(word, 0x33u);
    EXPECT_EQ(back.GetCapabilities(word, true), 0x33u);
    EXPECT_EQ(back.GetHeapId(), 1026);
    EXPECT_EQ(back.GetAllocatorId(), -1);
}

TEST_F(ZKBackAllocatorTest, FrontSlotsReachTheBackSide) {
    void* block = back.Allocate(40);
    EXPECT_EQ(block, area + sizeof(area) - 48);  // from the top
    void* aligned = back.AllocateAligned(16, 256);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(aligned) % 256, 0u);
    back.Reallocate(block, 8);
    back.ReallocateAligned(block, 8, 16);
    back.Free(aligned);
    back.Free(block);
    EXPECT_EQ(wrapped.log, (std::vector<std::string>{"AllocateBack", "AllocateAlignedBack", "ReallocateBack",
                                                     "ReallocateAlignedBack", "FreeBack", "FreeBack"}));
    EXPECT_EQ(wrapped.m_heap.GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKBackAllocatorTest, QueriesAndChecksAreTheWrappedHeaps) {
    ZKKR::ZKHeapWalkRecord record = {};
    back.GetTotalSize();
    back.GetFreeSize();
    back.GetMaxFreeBlockSize();
    back.GetAllocatedBlockCount();
    back.GetBlockSize(area);
    back.CheckHeap();
    back.IsAllocatedBlock(area);
    back.WalkBlocks(record);
    back.Lock();
    back.Unlock();
    back.CheckBlock(area);
    EXPECT_EQ(wrapped.log, (std::vector<std::string>{"GetTotalSize", "GetFreeSize", "GetMaxFreeBlockSize",
                                                     "GetAllocatedBlockCount", "GetBlockSize", "CheckHeap",
                                                     "IsAllocatedBlock", "WalkBlocks", "Lock", "Unlock", "CheckBlock"}));
}

TEST_F(ZKBackAllocatorTest, ItsOwnBackSlotsAndFreeAllAreRefused) {
    const std::vector<std::function<void()>> refused = {
        [&] { back.FreeAll(); },
        [&] { back.AllocateBack(16); },
        [&] { back.AllocateAlignedBack(16, 16); },
        [&] { back.ReallocateBack(nullptr, 16); },
        [&] { back.ReallocateAlignedBack(nullptr, 16, 16); },
        [&] { back.FreeBack(nullptr); },
    };
    for (const auto& call : refused) EXPECT_EQ(PanicText(call), "Operation not supported");
    EXPECT_TRUE(wrapped.log.empty());
}

TEST_F(ZKBackAllocatorTest, ContainersAndObjectsLiveOnTheBackSide) {
    {
        std::vector<int, ZKStdAllocator<int>> numbers{ZKStdAllocator<int>(&back)};
        for (int i = 0; i < 20; ++i) numbers.push_back(i);
        EXPECT_GE(reinterpret_cast<unsigned char*>(numbers.data()), area + sizeof(area) / 2);
        int* object = new (static_cast<ZKKR::ZKAllocator*>(&back)) int(5);
        ZKKR::DeleteObject(object, &back);
    }
    EXPECT_EQ(wrapped.m_heap.GetAllocatedBlockCount(), 0u);
    // Ending the face leaves the wrapped heap as it was.
    {
        auto* face = new (management.get()) ZKBackAllocator(&wrapped);
        void* kept = face->Allocate(16);
        ZKKR::DeleteObject(face, management.get());
        EXPECT_TRUE(wrapped.m_heap.IsAllocatedBlock(kept));
        wrapped.m_heap.FreeBack(kept);
    }
}

}  // namespace ZKBackAllocatorTest
