// The graphics layer's foundations that need no device: counted objects going back to their
// allocator, the process-wide allocator holder and the per-thread graphics record.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/SharedBufferHeap.h"

namespace ZKGraphicsBaseTest {

// Notes its destruction so the test can see the destructor ran before the memory went back.
class Probe : public ZKGR::ZKSharedMemoryObject {
public:
    // The allocator goes to the base class, which GetAllocator() answers from. The counter is only
    // borrowed, so it must outlive the probe.
    Probe(ZKKR::ZKAllocator* allocator, int* destroyed) : ZKSharedMemoryObject(allocator), m_destroyed(destroyed) {}
    ~Probe() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Runs action on a thread of its own, so every case starts from a fresh thread-local record, and
// answers the panic text it raised ("(no panic)" when none).
template <class F>
std::string OnFreshThread(F action) {
    std::string text;
    // PanicText runs inside the worker, so a panic is collected on the thread that raised it. The
    // worker writes text and the caller reads it only after join(), so no lock is needed.
    std::thread worker([&] { text = ZKTest::PanicText(action); });
    worker.join();
    return text;
}

// Sets the resource allocator for one test and clears it afterwards.
struct ResourceAllocatorScope {
    explicit ResourceAllocatorScope(ZKKR::ZKAllocator* allocator) {
        ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(allocator);
    }
    // The holder is process-wide, so a pointer left in it would reach later tests after the heap
    // is gone.
    ~ResourceAllocatorScope() { ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(nullptr); }
};

TEST(ZKGfxReferenceCountObject, LastReferenceDestroysAndFreesThroughTheObjectsAllocator) {
    ZKTest::SharedBufferHeap heap(4096, 5201);
    int destroyed = 0;
    {
        // The heap is passed twice: the first argument is where the object's memory comes from,
        // the second is forwarded to Probe's constructor together with the counter.
        Probe* probe = ZKGR::NewGfxObject<Probe>(heap.get(), heap.get(), &destroyed);
        ASSERT_NE(probe, nullptr);
        // A new object starts at 0, not 1. The first ZKGfxRefPtr takes it to 1 and the copy to 2,
        // the count checked below.
        EXPECT_EQ(probe->GetRefCount(), 0);
        EXPECT_EQ(probe->GetAllocator(), heap.get());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
        ZKGR::ZKGfxRefPtr<Probe> first(probe);
        ZKGR::ZKGfxRefPtr<Probe> second = first;
        EXPECT_EQ(probe->GetRefCount(), 2);
        // Drops the count from 2 to 1, so the probe lives on until second leaves the block and
        // takes it to 0.
        first.Reset(nullptr);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    // Without an allocator there is no object, and the caller gets null to check for.
    EXPECT_EQ(ZKGR::NewGfxObject<Probe>(nullptr, nullptr, &destroyed), nullptr);
}

TEST(GraphicsAllocators, OneHolderForEveryThreadWithFourIndependentSlots) {
    // Sized before any thread starts, so the elements don't move and each thread writes only its
    // own.
    std::vector<ZKGR::GraphicsAllocators*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = ZKGR::GraphicsAllocators::GetInstance(); });
    for (auto& thread : threads) thread.join();
    ZKGR::GraphicsAllocators* holder = ZKGR::GraphicsAllocators::GetInstance();
    for (ZKGR::GraphicsAllocators* instance : seen) EXPECT_EQ(instance, holder);

    // Two different heaps, so a value landing in the wrong slot shows. Slot 2 is left unset to
    // prove its neighbours' setters don't touch it.
    ZKTest::SharedBufferHeap a(1024, 5202), b(1024, 5203);
    holder->SetAllocator1(a.get());
    holder->SetAllocator3(b.get());
    EXPECT_EQ(holder->GetAllocator1(), a.get());
    EXPECT_EQ(holder->GetAllocator2(), nullptr);
    EXPECT_EQ(holder->GetAllocator3(), b.get());
    // Cleared while a and b still exist, because the holder outlives both.
    holder->SetAllocator1(nullptr);
    holder->SetAllocator3(nullptr);
}

TEST(ZKGraphicsThreadLocalSystem, InitializeRecordsModesZeroAndOnePerThread) {
    ZKTest::SharedBufferHeap heap(1024, 5204);
    // Declared after the heap and so destroyed before it: the holder is cleared while the heap is
    // still alive.
    ResourceAllocatorScope scope(heap.get());
    for (zk_int32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Each starts at a value the checks below reject, so a step that didn't run can't pass.
        bool answered = false, initialized = false, otherThreadInitialized = true;
        zk_int32 recorded = -1;
        EXPECT_EQ(OnFreshThread([&] {
                      answered = ZKGraphicsThreadLocalSystem::Initialize(&mode, false);
                      initialized = ZKGraphicsThreadLocalSystem::IsInitialized();
                      recorded = ZKGraphicsThreadLocalSystem::GetCopyMode();
                      // Runs while the outer thread is still initialized, so a false here means
                      // the record belongs to one thread and is not shared.
                      OnFreshThread([&] { otherThreadInitialized = ZKGraphicsThreadLocalSystem::IsInitialized(); });
                  }),
                  "(no panic)");
        EXPECT_TRUE(answered);
        EXPECT_TRUE(initialized);
        EXPECT_EQ(recorded, mode);
        EXPECT_FALSE(otherThreadInitialized);
    }
}

TEST(ZKGraphicsThreadLocalSystem, RefusalsAndPanics) {
    ZKTest::SharedBufferHeap heap(1024, 5205);
    struct Case {
        const char* name;
        zk_int32 mode;
        bool withAllocator;
        bool skipCheck;
        bool answer;
        // An empty string stands for a panic raised without text, which differs from "(no panic)".
        const char* panic;
    };
    // Modes 2 and 3 are refused with false, while values outside 0 to 3 panic. A missing allocator
    // is also refused, unless skipCheck is set: then mode 0 succeeds without one.
    const Case cases[] = {
        {"no resource allocator", 0, false, false, false, "(no panic)"},
        {"no allocator, check skipped", 0, false, true, true, "(no panic)"},
        {"mode 2", 2, true, false, false, "(no panic)"},
        {"mode 3", 3, true, false, false, "(no panic)"},
        {"unknown mode", 4, true, false, false, ""},
        {"negative mode", -1, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on the test's thread before the worker starts. The worker sees it because the
        // holder, unlike the graphics record, is shared by all threads.
        ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(c.withAllocator ? heap.get() : nullptr);
        bool answer = !c.answer, initialized = true;
        const std::string panic = OnFreshThread([&] {
            // Replaces the true set outside once the worker runs. If Initialize panics, the query
            // after it is not reached and this false remains.
            initialized = false;
            answer = ZKGraphicsThreadLocalSystem::Initialize(&c.mode, c.skipCheck);
            initialized = ZKGraphicsThreadLocalSystem::IsInitialized();
        });
        EXPECT_EQ(panic, c.panic);
        // After a panic Initialize has returned nothing, and answer still holds its inverted start
        // value, so it is compared only when the call came back.
        if (panic == "(no panic)") {
            EXPECT_EQ(answer, c.answer);
        }
        EXPECT_EQ(initialized, c.answer);
    }
    ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(nullptr);
}

TEST(ZKGraphicsThreadLocalSystem, SecondInitializePanicsUntilFinalize) {
    ZKTest::SharedBufferHeap heap(1024, 5206);
    ResourceAllocatorScope scope(heap.get());
    const zk_int32 mode = 0;
    bool afterFinalize = false, reinitialized = false;
    const std::string panic = OnFreshThread([&] {
        ZKGraphicsThreadLocalSystem::Initialize(&mode, false);
        // The inner PanicText takes the expected panic, so the action goes on to Finalize and the
        // outer text stays "(no panic)".
        const std::string second = ZKTest::PanicText([&] { ZKGraphicsThreadLocalSystem::Initialize(&mode, false); });
        EXPECT_EQ(second, "ZKGraphicsThreadLocalSystem is already initialized.");
        ZKGraphicsThreadLocalSystem::Finalize();
        afterFinalize = ZKGraphicsThreadLocalSystem::IsInitialized();
        // Uses the same thread again, which shows that Finalize clears the record and a new thread
        // isn't needed.
        reinitialized = ZKGraphicsThreadLocalSystem::Initialize(&mode, false);
    });
    EXPECT_EQ(panic, "(no panic)");
    EXPECT_FALSE(afterFinalize);
    EXPECT_TRUE(reinitialized);
}

TEST(ZKGraphicsThreadLocalSystem, CopyGraphicsMemoryCopiesTheBytes) {
    const unsigned char source[5] = {1, 2, 3, 4, 5};
    unsigned char destination[6] = {};
    ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(destination, source, 5);
    // The sixth byte lies past the five copied and must keep its 0, so a copy that runs too far is
    // noticed.
    EXPECT_EQ(std::vector<unsigned char>(destination, destination + 6), (std::vector<unsigned char>{1, 2, 3, 4, 5, 0}));
}

}  // namespace ZKGraphicsBaseTest
