#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"
#include "Fixtures/PanicText.h"

namespace ZKTemporaryHeapTest {

using ZKTest::PanicText;

// Runs the action on a fresh thread, which starts without a temporary heap and releases
// everything it made when it ends.
void OnFreshThread(const std::function<void()>& action) {
    std::thread thread(action);
    thread.join();
}

TEST(ZKTemporaryHeap, ADefaultHeapOffersTheBlockLessItsManagement) {
    zk_uint32 total = 0;
    bool hadHeapBefore = true;
    OnFreshThread([&] {
        hadHeapBefore = ZKKR::IsInTemporaryHeap(&total);
        total = ZKKR::TemporaryHeapGetTotalSize();
    });
    EXPECT_FALSE(hadHeapBefore);
    EXPECT_EQ(ZKKR::GetDefaultTemporaryHeapSize(), 16384);
    EXPECT_EQ(total, 16384u - ZKKR::kTemporaryHeapManagementSize);
    EXPECT_EQ(ZKKR::kTemporaryHeapManagementSize, 56u);  // the linear heap and two faces, 64-bit
}

TEST(ZKTemporaryHeap, NestedScopesRewindOnlyTheirOwnBlocks) {
    void* before = ZKKR::TemporaryHeapGetMark();
    {
        ZKKR::ZKTemporaryHeap outer;
        void* a = ZKKR::TemporaryHeapAllocate(100);
        void* afterA = ZKKR::TemporaryHeapGetMark();
        {
            ZKKR::ZKTemporaryHeap inner;
            ZKKR::TemporaryHeapAllocate(200);
            ZKKR::TemporaryHeapAllocateAligned(10, 64);
        }
        EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), afterA);
        EXPECT_EQ(static_cast<unsigned char*>(a) + 100, afterA);
    }
    EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), before);
}

TEST(ZKTemporaryHeap, SettingsAndSizes) {
    std::string tooSmall, outOfMemory;
    zk_uint32 custom = 0;
    OnFreshThread([&] {
        ZKKR::SetTemporaryHeapSize(static_cast<zk_int32>(ZKKR::kTemporaryHeapManagementSize) - 1);
        tooSmall = PanicText([] { ZKKR::TemporaryHeapAllocate(1); });
        ZKKR::SetTemporaryHeapSize(512 * 1024 * 1024);
        outOfMemory = PanicText([] { ZKKR::GetTemporaryAllocator(); });
        ZKKR::SetTemporaryHeapSize(1024);
        custom = ZKKR::TemporaryHeapGetTotalSize();
    });
    EXPECT_EQ(tooSmall, "Temporary heap setting is too small.");
    EXPECT_EQ(outOfMemory, "Could not allocate temporary heap for thread. Out of memory.");
    EXPECT_EQ(custom, 1024u - ZKKR::kTemporaryHeapManagementSize);
}

TEST(ZKTemporaryHeap, FacesActOnTheCallingThreadsHeap) {
    ZKKR::ZKAllocator* back = ZKKR::GetTemporaryAllocator();
    ZKKR::ZKAllocator* front = ZKKR::TemporaryHeapGetFrontAllocator();
    zk_uint32 word = 0;
    EXPECT_EQ(back->GetHeapId(), 1026);
    EXPECT_EQ(front->GetHeapId(), 1026);
    EXPECT_EQ(front->GetCapabilities(word, false), 0x11u);
    EXPECT_EQ(back->GetCapabilities(word, false), 0x33u);

    // The main thread's faces, used on another thread, reach that thread's own heap.
    void* mine = back->Allocate(16);
    bool elsewhere = false, sawMine = true, noHeapAnswers = false;
    OnFreshThread([&] {
        noHeapAnswers = front->CheckHeap() && !front->IsAllocatedBlock(mine) && front->CheckBlock(mine) == nullptr;
        ZKKR::ZKHeapWalkRecord record = {};
        noHeapAnswers = noHeapAnswers && !front->WalkBlocks(record);
        void* theirs = back->Allocate(16);
        elsewhere = ZKKR::IsInTemporaryHeap(theirs);
        sawMine = ZKKR::IsInTemporaryHeap(mine);
        back->Free(theirs);
    });
    EXPECT_TRUE(noHeapAnswers);
    EXPECT_TRUE(elsewhere);
    EXPECT_FALSE(sawMine);
    back->Free(mine);
}

TEST(ZKTemporaryHeap, BackBlocksServeObjectsAndContainers) {
    ZKKR::ZKAllocator* back = ZKKR::GetTemporaryAllocator();
    const zk_uint32 freeBefore = back->GetFreeSize();
    {
        std::vector<int, ZKStdAllocator<int>> numbers{ZKStdAllocator<int>(back)};
        for (int i = 0; i < 300; ++i) numbers.push_back(i);
        EXPECT_TRUE(ZKKR::IsInTemporaryHeap(numbers.data()));
        EXPECT_EQ(numbers[299], 299);
    }
    EXPECT_EQ(back->GetFreeSize(), freeBefore);

    // Reallocation keeps the bytes the old block had.
    auto* text = static_cast<char*>(back->Allocate(6));
    std::memcpy(text, "hello", 6);
    text = static_cast<char*>(back->Reallocate(text, 2000));
    EXPECT_STREQ(text, "hello");
    back->Free(text);
    EXPECT_EQ(back->GetFreeSize(), freeBefore);

    // A release without the heap finds the front face: the back block stays taken.
    void* p = back->Allocate(32);
    EXPECT_EQ(ZKKR::GetAllocatorOf(p), ZKKR::TemporaryHeapGetFrontAllocator());
    ZKKR::GlobalDelete(p);
    EXPECT_LT(back->GetFreeSize(), freeBefore);
    back->Free(p);
    EXPECT_EQ(back->GetFreeSize(), freeBefore);
    EXPECT_EQ(PanicText([&] { back->FreeAll(); }), "Operation not supported");
}

TEST(ZKTemporaryHeap, FrontReallocationCopiesWhatTheBlockHas) {
    ZKKR::ZKTemporaryHeap scope;
    ZKKR::ZKAllocator* front = ZKKR::TemporaryHeapGetFrontAllocator();
    auto* text = static_cast<char*>(front->Allocate(4));
    std::memcpy(text, "abc", 4);
    auto* grown = static_cast<char*>(front->Reallocate(text, 64));
    EXPECT_STREQ(grown, "abc");
    EXPECT_EQ(front->Reallocate(grown, 0), nullptr);
}

TEST(ZKTemporaryHeap, AThreadsEndGivesEverythingBack) {
    ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
    const auto useEverything = [] {
        ZKKR::TemporaryHeapAllocate(10);
        ZKKR::GetTemporaryAllocator()->Allocate(10);
        ZKKR::GetAllocationSiteNote();
    };
    // What the process makes once, on the first thread to need it, stays; only the thread's own
    // blocks are counted, whichever test ran first.
    OnFreshThread(useEverything);
    const zk_uint32 blocks = system->GetAllocatedBlockCount();
    OnFreshThread(useEverything);
    EXPECT_EQ(system->GetAllocatedBlockCount(), blocks);

    // Released by hand (as the class library's own threads do), nothing is left for the exit.
    zk_uint32 afterRelease = 0;
    OnFreshThread([&] {
        ZKKR::TemporaryHeapAllocate(10);
        ZKKR::ReleaseTemporaryHeap();
        EXPECT_FALSE(ZKKR::IsInTemporaryHeap(nullptr));
        ZKKR::TLS::ReleaseThreadObjects();
        afterRelease = system->GetAllocatedBlockCount();
    });
    EXPECT_EQ(afterRelease, blocks);
    EXPECT_EQ(system->GetAllocatedBlockCount(), blocks);
}

// The fast path reads the heap from a thread_local that must say what the thread's slot says at
// every step: none before first use, its own heap while it has one (two live threads, two heaps),
// none after a release, and none once the thread's TLS objects are gone.
TEST(ZKTemporaryHeap, TheFastPathAgreesWithTheThreadsSlot) {
    namespace Detail = ZKKR::ZKTemporaryHeapDetail;
    const auto agrees = [] { return Detail::t_threadBlock == Detail::FindBlockInSlot(); };
    ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
    OnFreshThread([] { ZKKR::TemporaryHeapAllocate(8); });  // what the process makes once
    ZKKR::TemporaryHeapAllocate(8);
    Detail::TemporaryHeapBlock* const mainBlock = Detail::t_threadBlock;
    const zk_uint32 blocks = system->GetAllocatedBlockCount();
    Detail::TemporaryHeapBlock* made[2] = {};
    bool sound[2] = {};
    std::latch bothMade(2);
    const auto work = [&](int i) {
        bool ok = Detail::t_threadBlock == nullptr && agrees();
        void* block = ZKKR::TemporaryHeapAllocate(8);
        made[i] = Detail::t_threadBlock;
        ok = ok && made[i] != nullptr && agrees() && ZKKR::IsInTemporaryHeap(block);
        bothMade.arrive_and_wait();  // both heaps live at once
        sound[i] = ok;
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    EXPECT_TRUE(sound[0] && sound[1]);
    EXPECT_NE(made[0], made[1]);
    EXPECT_NE(made[0], mainBlock);
    EXPECT_NE(made[1], mainBlock);
    EXPECT_EQ(system->GetAllocatedBlockCount(), blocks);  // both released at their threads' end

    bool released = false, remade = false, forgotten = false;
    OnFreshThread([&] {
        ZKKR::TemporaryHeapAllocate(8);
        ZKKR::ReleaseTemporaryHeap();
        released = Detail::t_threadBlock == nullptr && agrees();
        void* block = ZKKR::TemporaryHeapAllocate(8);
        remade = Detail::t_threadBlock != nullptr && agrees();
        // Releasing the objects without the heap first leaves the heap behind, unreachable.
        Detail::TemporaryHeapBlock* left = Detail::t_threadBlock;
        ZKKR::TLS::ReleaseThreadObjects();
        forgotten = Detail::t_threadBlock == nullptr && agrees() && !ZKKR::IsInTemporaryHeap(block);
        left->heap.Clear();
        left->~TemporaryHeapBlock();
        system->Free(left);
    });
    EXPECT_TRUE(released);
    EXPECT_TRUE(remade);
    EXPECT_TRUE(forgotten);
}

// The platform clears the values of older slots before the thread-exit release runs; a heap whose
// slot was the process's first must still be given back. Run in a new process, where this test's
// heap slot is the first one made.
TEST(ZKTemporaryHeapDeathTest, AThreadsEndGivesTheHeapBackWhenItsSlotCameFirst) {
    EXPECT_EXIT(
        {
            OnFreshThread([] { ZKKR::TemporaryHeapAllocate(10); });
            ZKKR::ZKAllocator* system = ZKKR::GetDefaultHeap();
            const zk_uint32 blocks = system->GetAllocatedBlockCount();
            OnFreshThread([] { ZKKR::TemporaryHeapAllocate(10); });
            std::_Exit(system->GetAllocatedBlockCount() == blocks ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace ZKTemporaryHeapTest
