/*
 * Drives threads through queueing, start, waiting, naming, priorities and destruction, with their
 * bodies given as lambdas. In the message tests a body takes messages from its port and hands them
 * to ReplyThreadMessage, while the test posts or sends from outside. Results travel back in plain
 * captured locals, which are read only after a wait, a join or a delete has seen the thread
 * finish. A process-wide atomic count of destroyed messages shows that none was lost or left
 * behind, so the fixture zeroes it before each of its tests.
 */
#include "ClassLibrary/Core/Kernel/ZKThread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <climits>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKKR {
// Looks at what only the thread itself sees.
struct ZKThreadTestAccess {
    static bool IsNotEmptySignalled(ZKThread& thread) { return thread.m_notEmpty.TryLock() == kSyncSuccess; }
};
}  // namespace ZKKR

namespace ZKThreadTest {

using ZKTest::PanicText;

using ZKKR::ZKThread;
using ZKKR::ZKThreadMessage;
using ZKKR::ZKThreadMessagePort;
using ZKKR::ZKThreadTestAccess;

// A message that counts its destructions, created as every message is: on the thread-message
// heap, releasing its own block. The count is atomic: a thread and the sender it wakes may
// destroy their messages at the same time.
struct CountedMessage : ZKThreadMessage {
    static std::atomic<int> destroyed;
    explicit CountedMessage(zk_int32 id) : ZKThreadMessage(id) {}
    ~CountedMessage() override { destroyed.fetch_add(1, std::memory_order_relaxed); }
};
std::atomic<int> CountedMessage::destroyed = 0;

// Builds the message in a block from the thread-message heap and records that block with SetData,
// so the message can give it back when destroyed. Callers hand the result to a post or send and
// never delete it themselves.
CountedMessage* NewMessage(zk_int32 id) {
    void* block = ZKKR::GetThreadMessageAllocator()->Allocate(sizeof(CountedMessage));
    CountedMessage* message = new (block) CountedMessage(id);
    message->SetData(block);
    return message;
}

// Lets a test write a thread body inline. The thread holds a pointer to the runnable, so the
// runnable is declared before the thread and destroyed after it; even a thread's destructor may
// still run it.
struct FunctionRunnable : ZKKR::ZKRunnable {
    explicit FunctionRunnable(std::function<void(ZKThreadMessagePort&)> body) : body(std::move(body)) {}
    void Run(ZKThreadMessagePort& port) override { body(port); }
    std::function<void(ZKThreadMessagePort&)> body;
};

// A one-shot handshake between the test and a thread.
struct Gate {
    std::promise<void> promise;
    // Has to stay below promise, because members are initialised in declaration order and this one
    // takes its future from it. Opening twice would throw, while passing an open gate returns at
    // once.
    std::shared_future<void> future = promise.get_future().share();
    void Open() { promise.set_value(); }
    void Pass() const { future.wait(); }
};

class ZKThreadTest : public ::testing::Test {
protected:
    void SetUp() override { CountedMessage::destroyed.store(0); }
};

TEST_F(ZKThreadTest, PortTakesMessagesByRangeThenOldestAndResetsTheSignal) {
    std::vector<int> taken;  // ids in the order the steps below took them, -1 for null
    bool signalledBeforeLast = false;
    bool signalledAtEnd = true;
    ZKThread* self = nullptr;
    FunctionRunnable runnable([&](ZKThreadMessagePort& port) {
        // Reads the id before replying, since the reply can destroy the message. Null is passed on
        // to ReplyThreadMessage as well.
        auto take = [&](ZKThreadMessage* message) {
            taken.push_back(message != nullptr ? message->GetMessageId() : -1);
            ZKKR::ReplyThreadMessage(message);
        };
        take(port.ReceiveRange(6, 0));  // a count of 0 never matches
        // Covers ids 6 and 7. With 5, 6, 7 queued it skips 5 and takes 6, the older match.
        take(port.ReceiveRange(6, 2));
        take(port.ReceiveRange(7, 1));
        ZKThreadMessage* peeked = port.Peek(false);  // stays queued
        taken.push_back(peeked->GetMessageId());
        signalledBeforeLast = ZKThreadTestAccess::IsNotEmptySignalled(*self);
        take(port.Receive(false));
        signalledAtEnd = ZKThreadTestAccess::IsNotEmptySignalled(*self);
        take(port.Receive(false));  // empty: null, without waiting
    });
    ZKThread thread(&runnable, 0x2000u, 0, "Test.Port", 0);
    // The body dereferences self, so it must be set before Start. The runnable has to exist before
    // the thread does, hence the pointer.
    self = &thread;
    for (int id : {5, 6, 7}) thread.PostMessage(NewMessage(id));  // queued before the thread runs
    thread.Start();
    ASSERT_TRUE(thread.Wait(-1));

    // The 5 appears twice because Peek leaves it queued for the Receive that follows. It is still
    // destroyed once, which makes three destructions for three messages.
    EXPECT_EQ(taken, (std::vector<int>{-1, 6, 7, 5, 5, -1}));
    EXPECT_TRUE(signalledBeforeLast);
    EXPECT_FALSE(signalledAtEnd);
    EXPECT_EQ(CountedMessage::destroyed.load(), 3);
}

TEST_F(ZKThreadTest, ReceiveRangeBounds) {
    struct Case {
        std::vector<int> queued;
        zk_int32 first;
        zk_int32 count;
        int expected;  // -1: null
    };
    // A range covers first up to first + count - 1, so first 7 and count 2 match 7 and 8. For
    // INT_MAX with count 2 the end would overflow to INT_MIN in 32 bits; INT_MIN is queued first
    // in that case so that a wrapped comparison would wrongly pick it.
    const Case cases[] = {
        {{5, 6, 7}, 6, 1, 6},
        {{9, 7, 8}, 7, 2, 7},                  // the oldest match, not the lowest id
        {{9, 8, 7}, 7, 2, 8},
        {{5, 6, 7}, 8, 3, -1},                 // nothing in range
        {{5, 6, 7}, 5, -1, -1},
        {{INT_MIN, INT_MAX}, INT_MAX, 2, INT_MAX},  // a range past the largest id does not wrap
        {{INT_MIN, INT_MAX - 1}, INT_MAX, 2, -1},
    };
    for (const Case& c : cases) {
        std::vector<int> rest;
        // Differs from -1, so a body that never ran is not mistaken for one that received null.
        int got = -2;
        FunctionRunnable runnable([&](ZKThreadMessagePort& port) {
            ZKThreadMessage* match = port.ReceiveRange(c.first, c.count);
            got = match != nullptr ? match->GetMessageId() : -1;
            ZKKR::ReplyThreadMessage(match);
            // Drains what the range left, to show that taking a message from the middle keeps the
            // others in order.
            while (ZKThreadMessage* message = port.Receive(false)) {
                rest.push_back(message->GetMessageId());
                ZKKR::ReplyThreadMessage(message);
            }
        });
        ZKThread thread(&runnable, 0x2000u, 0, "Test.Range", 0);
        // Everything is queued before Start, so the body sees the complete queue in a known order.
        for (int id : c.queued) thread.PostMessage(NewMessage(id));
        thread.Start();
        ASSERT_TRUE(thread.Wait(-1));
        EXPECT_EQ(got, c.expected) << "first " << c.first << " count " << c.count;
        std::vector<int> expectedRest;
        bool removed = false;
        for (int id : c.queued) {
            // Drops only the first queued id equal to the expected one: 9, 7, 8 with 7 taken
            // leaves 9, 8. An expected -1 equals no queued id, so the whole queue must remain.
            if (!removed && id == c.expected) {
                removed = true;
            } else {
                expectedRest.push_back(id);
            }
        }
        EXPECT_EQ(rest, expectedRest) << "first " << c.first << " count " << c.count;
    }
}

TEST_F(ZKThreadTest, SendWaitsForTheAnswerAndSendersAreRecorded) {
    constexpr zk_int32 kQuit = 4096;
    std::vector<std::pair<int, ZKThread*>> received;
    FunctionRunnable runnable([&](ZKThreadMessagePort& port) {
        for (;;) {
            ZKThreadMessage* message = port.Receive(true);
            // Copied because the loop still needs the id after the reply, when the message may be
            // gone.
            const int id = message->GetMessageId();
            received.emplace_back(id, message->GetSender());
            ZKKR::ReplyThreadMessage(message);
            if (id == kQuit) return;
        }
    });
    ZKThread worker(&runnable, 0x2000u, 0, "Test.Worker", 0);
    worker.Start();

    // A second thread whose port talks to the worker.
    FunctionRunnable clientBody([&](ZKThreadMessagePort& port) {
        port.Post(&worker, NewMessage(1));
        port.PostAnonymous(&worker, NewMessage(2));
        // Sent last on purpose: the worker answers in arrival order, so once this returns,
        // messages 1 and 2 have been answered too.
        port.Send(&worker, NewMessage(3));
    });
    ZKThread client(&clientBody, 0x2000u, 0, "Test.Client", 0);
    client.Start();
    ASSERT_TRUE(client.Wait(-1));
    // The client's send returned: its message was answered and released by then.
    EXPECT_EQ(CountedMessage::destroyed.load(), 3);

    worker.SendMessage(NewMessage(kQuit));
    EXPECT_EQ(CountedMessage::destroyed.load(), 4);
    ASSERT_TRUE(worker.Wait(-1));
    // The port's Post and Send record the port's own thread and PostAnonymous records null.
    // SendMessage on a thread object records that same thread, so the quit message names the
    // worker although the test's thread sent it.
    const std::vector<std::pair<int, ZKThread*>> expected = {
        {1, &client}, {2, nullptr}, {3, &client}, {kQuit, &worker}};
    EXPECT_EQ(received, expected);
}

TEST_F(ZKThreadTest, EndingThreadWakesTheWaitingSenderAndReleasesTheRest) {
    Gate syncQueued;
    Gate release;
    FunctionRunnable runnable([&](ZKThreadMessagePort& port) {
        // Waits for a message without taking it, so the sender stays blocked until the thread
        // ends.
        port.Peek(true);  // the synchronous message has arrived
        syncQueued.Open();
        release.Pass();   // returns with both messages still queued
    });
    ZKThread thread(&runnable, 0x2000u, 0, "Test.Ending", 0);
    thread.Start();
    // SendMessage blocks until it is answered or the thread ends, so it needs a thread of its own;
    // called here directly, it would never let the test reach release.Open().
    std::thread sender([&] { thread.SendMessage(NewMessage(1)); });
    syncQueued.Pass();
    // Posted only after the gate opens. Earlier, it could arrive first and satisfy the Peek before
    // the synchronous message was queued.
    thread.PostMessage(NewMessage(2));
    release.Open();

    sender.join();  // woken by the thread's end
    ASSERT_TRUE(thread.Wait(-1));
    EXPECT_EQ(CountedMessage::destroyed.load(), 2);
}

TEST_F(ZKThreadTest, WaitTimesOutWhileTheThreadRuns) {
    Gate release;
    FunctionRunnable runnable([&](ZKThreadMessagePort&) { release.Pass(); });
    ZKThread thread(&runnable, 0x2000u, 0, "Test.Wait", 0);
    EXPECT_FALSE(thread.IsStarted());
    thread.Start();
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_FALSE(thread.Wait(500));  // waits 0 ms: the thread is held at the gate
    EXPECT_FALSE(thread.Wait(0));
    release.Open();
    EXPECT_TRUE(thread.Wait(-1));
    // A finished thread stays signalled, so a further wait succeeds without any delay.
    EXPECT_TRUE(thread.Wait(0));
}

TEST_F(ZKThreadTest, NeverStartedThreadRunsItsRunnableOnDestruction) {
    bool ran = false;
    FunctionRunnable runnable([&](ZKThreadMessagePort&) { ran = true; });
    ZKThread* thread = new ZKThread(&runnable, 0x2000u, 0, "Test.Unstarted", 0);
    EXPECT_FALSE(ran);
    // The flag is read right after this, so the destructor may return only once the body has run.
    delete thread;
    EXPECT_TRUE(ran);

    // Without a runnable there is nothing to run: the thread just ends.
    delete new ZKThread(0u, 0x2000u, 0, "Test.Empty", 0);
}

TEST_F(ZKThreadTest, NamesInTheObjectAndTheSystem) {
    struct Case {
        const char* name;
        const char* objectName;
        const char* systemName;
    };
    // Linux limits a thread name to 16 bytes with its terminator, so the system keeps 15
    // characters: "DrawCommandThread" has 17 and loses its last two. The object keeps the full
    // name.
    const Case cases[] = {
        {nullptr, "unnamed", "unnamed"},
        {"Core.Logging.AsyncStrategy", "Core.Logging.AsyncStrategy", "Core.Logging.As"},
        {"DrawCommandThread", "DrawCommandThread", "DrawCommandThre"},
        {"Short", "Short", "Short"},
    };
    for (const Case& c : cases) {
        char systemName[32] = {};
        FunctionRunnable runnable(
            [&](ZKThreadMessagePort&) { pthread_getname_np(pthread_self(), systemName, sizeof systemName); });
        ZKThread thread(&runnable, 0x2000u, 0, c.name, 0);
        EXPECT_STREQ(thread.GetName(), c.objectName);
        thread.Start();
        ASSERT_TRUE(thread.Wait(-1));
        EXPECT_STREQ(systemName, c.systemName);
    }
    ZKThread renamed(0u, 0u, 0, "First", 0);
    renamed.SetName(nullptr);
    EXPECT_STREQ(renamed.GetName(), "unnamed");
    renamed.SetName("Second");
    EXPECT_STREQ(renamed.GetName(), "Second");
}

TEST_F(ZKThreadTest, ThreadSetsUpAndReleasesItsClassLibraryState) {
    struct Seen {
        // Starts as true, so the false expected later has to come from the thread itself.
        bool foreign = true;
        zk_uint32 id = 0;
        zk_uint32 temporaryTotal = 0;
        size_t stackSize = 0;
    };
    auto runOnce = [](zk_uint32 stackSize, zk_int32 temporaryHeapSize) {
        Seen seen;
        FunctionRunnable runnable([&](ZKThreadMessagePort&) {
            seen.foreign = ZKThread::IsForeignThread();
            seen.id = ZKKR::GetCurrentThreadId();
            seen.temporaryTotal = ZKKR::TemporaryHeapGetTotalSize();  // creates the heap
            pthread_attr_t attributes;
            pthread_getattr_np(pthread_self(), &attributes);
            pthread_attr_getstacksize(&attributes, &seen.stackSize);
            // pthread_getattr_np can allocate memory inside the attributes, which this call frees.
            pthread_attr_destroy(&attributes);
        });
        ZKThread thread(&runnable, stackSize, 3, "Test.State", temporaryHeapSize);
        thread.Start();
        EXPECT_TRUE(thread.Wait(-1));
        EXPECT_EQ(seen.id, thread.GetThreadId());
        return seen;
    };
    runOnce(0, 0);  // first use of the thread-local variables
    // Counted after a warm-up run, so blocks made once per process are already included and any
    // growth belongs to the second run.
    const zk_uint32 blocksBefore = ZKKR::GetSystemHeapAllocatedBlockCount();
    const Seen seen = runOnce(0x2000, 0x800);
    // The temporary heap and every thread-local object went back to the default heap.
    EXPECT_EQ(ZKKR::GetSystemHeapAllocatedBlockCount(), blocksBefore);

    EXPECT_FALSE(seen.foreign);
    EXPECT_NE(seen.id, 0u);
    EXPECT_NE(seen.id, ZKKR::GetCurrentThreadId());
    // With the 56 management bytes of a 64-bit build, 0x800 leaves 2048 - 56 = 1992.
    EXPECT_EQ(seen.temporaryTotal, 0x800 - ZKKR::kTemporaryHeapManagementSize);
    // The request was only 0x2000 (8192) bytes; the minimum applies whatever size is asked for.
    EXPECT_GE(seen.stackSize, size_t{ZKKR::ZKWin32ThreadHandle::kMinimumStackSize});
}

TEST_F(ZKThreadTest, ForeignThreadsAreThoseWithoutTheFlag) {
    // A plain std::thread starts without the class library's flag, and using a short-lived one
    // keeps the marking away from the test's main thread.
    std::thread([] {
        EXPECT_TRUE(ZKThread::IsForeignThread());
        EXPECT_TRUE(ZKThread::IsForeignThread());  // asking creates no state
        ZKThread::MarkMainThread();
        EXPECT_FALSE(ZKThread::IsForeignThread());
        // Comes before the first use of the heap, because the size query below creates it with the
        // size set by then.
        ZKThread::SetTemporaryHeapSize(0x1000);
        EXPECT_EQ(ZKKR::TemporaryHeapGetTotalSize(), 0x1000 - ZKKR::kTemporaryHeapManagementSize);
        void* block = ZKKR::TemporaryHeapAllocate(16);
        EXPECT_TRUE(ZKKR::IsInTemporaryHeap(block));
        ZKThread::ReleaseThreadResources();
        EXPECT_FALSE(ZKKR::IsInTemporaryHeap(block));
        EXPECT_TRUE(ZKThread::IsForeignThread());
    }).join();
}

TEST_F(ZKThreadTest, PriorityIndicesAreRecordedAsSystemPriorities) {
    ZKThread thread(0u, 0u, 0, "Test.Priority", 0);
    EXPECT_EQ(thread.GetPriority(), 0);
    // Follows index - 3 for indices 1 to 5 only; the ends jump to -15 and 15, the Win32 idle and
    // time-critical levels.
    const zk_int32 expected[] = {-15, -2, -1, 0, 1, 2, 15};
    for (zk_int32 index = 0; index < 7; ++index) {
        thread.SetPriority(index);
        EXPECT_EQ(thread.GetPriority(), expected[index]) << index;
    }
    EXPECT_EQ(PanicText([&] { thread.SetPriority(7); }), "Invalid thread priority index 7.");
    EXPECT_EQ(PanicText([&] { thread.SetPriority(-1); }), "Invalid thread priority index -1.");
    // Still the value from index 6: a rejected index leaves the recorded priority unchanged.
    EXPECT_EQ(thread.GetPriority(), 15);
}

TEST(ZKThreadDeathTest, StartingWithoutARunnableStops) {
    // The statement runs in a child process, so the changed panic mode does not reach other tests.
    // The endless wait keeps the child alive until the started thread has stopped it.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            ZKThread thread(0u, 0u, 0, "Test.NoRunnable", 0);
            thread.Start();
            thread.Wait(-1);
        },
        "Runtime error. Thread has no runnable target on execution.");
}

}  // namespace ZKThreadTest
