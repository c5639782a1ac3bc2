// The thread debugger, driven directly: events come from real threads that run one step at a
// time on request, so every check sees the thread ids it would see in use.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/ZKThreadDebugger.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKThreadDebuggerTest {

// A thread that runs the steps it is given, one at a time, and answers when each is done. It stays
// alive until destroyed, so its id is not reused while a test refers to it.
class StepThread {
public:
    // The first Run returns only after the new thread has stored its id, so Id() is valid as soon
    // as the object exists.
    StepThread() : m_thread([this] { Loop(); }) { Run([this] { m_id = ZKKR::GetCurrentThreadId(); }); }
    ~StepThread() {
        {
            // The flag changes under the mutex, so Loop can't test its condition, miss the change
            // and then sleep through the notify.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        // Joining comes before the members go: Loop still uses the mutex and the condition
        // variable, and destroying a joinable std::thread ends the process.
        m_thread.join();
    }
    // Hands over a step and blocks until the thread has finished it. A step must not call Run on
    // its own StepThread, because Loop holds m_mutex while the step runs.
    void Run(std::function<void()> step) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_step = std::move(step);
        m_changed.notify_all();
        // Waiting releases the mutex, which lets Loop take the step; an emptied m_step is the
        // answer that it is done. The mutex also orders memory, so the test can read what the step
        // wrote, such as the reports, without a lock of its own.
        m_changed.wait(lock, [this] { return !m_step; });
    }
    zk_uint32 Id() const { return m_id; }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_quit || m_step; });
            // A pending step is looked at before the quit flag, so a step already handed over
            // still runs.
            if (m_step) {
                m_step();
                // Cleared only after the call returns, since Run takes an empty m_step as "done".
                m_step = nullptr;
                m_changed.notify_all();
            } else if (m_quit) {
                return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_step;
    bool m_quit = false;
    zk_uint32 m_id = 0;
    // Declared last so that it starts last: Loop uses the members above it at once, and they must
    // already be built.
    std::thread m_thread;
};

// Report callback of the fixture: userData is the test's vector, and the text is copied into a
// std::string, so the list doesn't depend on the debugger's buffer.
zk_int32 Collect(void* userData, const char* text) {
    static_cast<std::vector<std::string>*>(userData)->push_back(text);
    return 0;
}

// Builds an expected report in printf style. Text beyond 1023 characters would be cut off.
std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// The object addresses the tests register; only their identity matters.
int g_x, g_y, g_z;

// Gives each test a fresh debugger whose reports are collected in order. The debugger is a raw
// pointer because the destructor has to delete it before it can count the blocks left on the heap.
// It is declared after the heap and the list, since its construction takes both.
class ThreadDebuggerTest : public ::testing::Test {
protected:
    ThreadDebuggerTest() : heap(1 << 20), debugger(new ZKThreadDebugger(heap.get(), &Collect, &reports)) {}
    ~ThreadDebuggerTest() override {
        delete debugger;
        // Every record and map node went back to the debugger's heap.
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }

    ZKTest::BufferHeap heap;
    std::vector<std::string> reports;
    ZKThreadDebugger* debugger;
};

// Locks one object twice from the same thread, once per kind. Kind 0 gives exactly one report and
// kind 1 none, yet the lock count reaches 2 for both.
TEST_F(ThreadDebuggerTest, ASecondLockBySameThreadIsReportedOnlyForExclusiveObjects) {
    for (const zk_int32 kind : {0, 1}) {
        SCOPED_TRACE(kind);
        // Drops whatever destroying the still locked object caused in the pass before, so the
        // comparison sees this pass alone.
        reports.clear();
        debugger->OnSyncObjectCreated(kind, &g_x, 0, 0, "a.cpp", 1);
        debugger->CheckLock(&g_x);
        debugger->OnLockEnd(&g_x, -1, true, "a.cpp", 2);
        // A finite wait: an infinite one on an exclusive object it holds would also be a deadlock.
        debugger->OnLockBegin(&g_x, 0, "a.cpp", 3);
        debugger->OnLockEnd(&g_x, 0, true, "a.cpp", 3);
        EXPECT_EQ(debugger->GetLockCount(&g_x), 2);
        const std::vector<std::string> expected =
            kind == 0 ? std::vector<std::string>{Format("Tried tolock same sync-obj multiply\nThread   : %d <Main Thread>\n"
                                                        "Sync-Obj : %016llx\n",
                                                        ZKKR::GetCurrentThreadId(), (unsigned long long)&g_x)}
                      : std::vector<std::string>{};
        EXPECT_EQ(reports, expected);
        // Ends the record, so the next pass can register the same address with the other kind.
        debugger->OnSyncObjectDestroyed(&g_x, "a.cpp", 4);
    }
}

// The cycle: A holds X and waits for Y, then B holds Y and waits for X. The report comes at B's
// wait, the event that closes the circle.
TEST_F(ThreadDebuggerTest, AWaitThatClosesACycleOfHoldsIsADeadlock) {
    StepThread a, b;
    debugger->SetThreadName(a.Id(), "Worker A");
    debugger->SetThreadName(b.Id(), "Worker B");
    debugger->OnSyncObjectCreated(0, &g_x, 0, 0, "x.cpp", 1);
    debugger->OnSyncObjectCreated(0, &g_y, 0, 0, "y.cpp", 1);
    // A begin followed by a successful end is a lock taken; a begin with no end leaves the thread
    // waiting. The timeout -1 means no limit. Nobody holds Y yet, so this wait is no deadlock.
    a.Run([&] {
        debugger->OnLockBegin(&g_x, -1, "a.cpp", 1);
        debugger->OnLockEnd(&g_x, -1, true, "a.cpp", 1);
        debugger->OnLockBegin(&g_y, -1, "a.cpp", 2);  // waits for ever on Y
    });
    EXPECT_TRUE(reports.empty());
    b.Run([&] {
        debugger->OnLockBegin(&g_y, -1, "b.cpp", 1);
        debugger->OnLockEnd(&g_y, -1, true, "b.cpp", 1);
    });
    // A finite wait is no deadlock; the infinite one is.
    b.Run([&] { debugger->OnLockBegin(&g_x, 1000, "b.cpp", 2); });
    EXPECT_TRUE(reports.empty());
    b.Run([&] { debugger->OnLockBegin(&g_x, -1, "b.cpp", 3); });
    // One report, naming the thread whose wait closed the cycle and the object it waits for, not
    // the other pair.
    EXPECT_EQ(reports, std::vector<std::string>{Format("Dead lock detected\nThread   : %d <Worker B>\nSync-obj : %016llx\n",
                                                       b.Id(), (unsigned long long)&g_x)});
}

TEST_F(ThreadDebuggerTest, UnlockingAnObjectTheThreadDoesNotHoldIsReported) {
    debugger->OnSyncObjectCreated(0, &g_x, 0, 0, "x.cpp", 1);
    debugger->OnSyncObjectCreated(1, &g_y, 0, 0, "y.cpp", 1);
    // A successful try-lock records a hold with no OnLockBegin before it.
    debugger->OnTryLockEnd(&g_x, true, "a.cpp", 1);
    // CheckUnlock and OnUnlocked form a bracket that keeps the debugger's own lock in between, so
    // the second call is needed even when the first one reports.
    debugger->CheckUnlock(&g_y);  // holds X, not Y
    debugger->OnUnlocked(&g_y);
    ASSERT_EQ(reports.size(), 1u);
    // rfind with position 0 tests only the start of the text; the lines after it hold ids and
    // addresses.
    EXPECT_EQ(reports[0].rfind("Tried tounlock sync-obj isn't locked\n", 0), 0u);
    debugger->CheckUnlock(&g_x);
    debugger->OnUnlocked(&g_x);
    // Z was never registered, which gives a different report from an object that is known but not
    // held.
    debugger->CheckUnlock(&g_z);
    debugger->OnUnlocked(&g_z);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].rfind("Tried tounlock nonexistent sync object\n", 0), 0u);
    // Only the unlock of X took a hold away: 1 down to 0, with no change from the two reported
    // ones.
    EXPECT_EQ(debugger->GetHoldCount(ZKKR::GetCurrentThreadId()), 0);
    // The bracket gave the debugger's lock back: another thread gets through.
    StepThread other;
    // If this thread still had the debugger's lock, the step would block and Run would not return.
    other.Run([&] { debugger->CheckLock(&g_x); });
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ThreadDebuggerTest, AThreadEndingWithLocksHeldIsReportedOnceAndLosesThem) {
    StepThread worker;
    debugger->OnThreadCreated(worker.Id(), 1, 2);
    debugger->OnSyncObjectCreated(0, &g_x, 0, 0, "x.cpp", 1);
    debugger->OnSyncObjectCreated(0, &g_y, 0, 0, "y.cpp", 1);
    worker.Run([&] {
        debugger->OnTryLockEnd(&g_x, true, "w.cpp", 1);
        debugger->OnTryLockEnd(&g_y, true, "w.cpp", 2);
    });
    EXPECT_EQ(debugger->GetHoldCount(worker.Id()), 2);
    debugger->OnThreadTerminated(worker.Id());
    // Two holds give one report, and it names X, the object locked first.
    EXPECT_EQ(reports, std::vector<std::string>{Format("Thread terminated leaving lock\nThread      : %d <No name>\n"
                                                       "Sync Object : %016llx\n",
                                                       worker.Id(), (unsigned long long)&g_x)});
    // The holds went with the thread: destroying the objects finds them free.
    debugger->OnSyncObjectDestroyed(&g_x, "x.cpp", 9);
    debugger->OnSyncObjectDestroyed(&g_y, "y.cpp", 9);
    // A hold left behind would have made a destroy above report an object that is still locked.
    EXPECT_EQ(reports.size(), 1u);
    // The first call removed the thread's record, so a repeat is reported as a thread that doesn't
    // exist.
    debugger->OnThreadTerminated(worker.Id());
    EXPECT_EQ(reports.back(), Format("Tried todestroy nonexistent thread\nThread : %d\n", worker.Id()));
}

TEST_F(ThreadDebuggerTest, NamesUnknownNamesAndUnknownFiles) {
    const zk_uint32 self = ZKKR::GetCurrentThreadId();
    EXPECT_STREQ(debugger->GetThreadName(self), "Main Thread");
    // A name can be set for an id with no creation event. It is cut to 31 characters: of the 40
    // given here, the last nine are lost.
    debugger->SetThreadName(77, "0123456789012345678901234567890123456789");
    EXPECT_STREQ(debugger->GetThreadName(77), "0123456789012345678901234567890");
    // An unknown id gives null here, while report texts print <No name> instead, as the next check
    // shows.
    EXPECT_EQ(debugger->GetThreadName(78), nullptr);

    StepThread unnamed;
    unnamed.Run([&] { debugger->CheckManipulate(&g_z); });
    EXPECT_EQ(reports.back(), Format("Tried tomanupulate nonexistent sync obj\nThread   : %d <No name>\nSync-Obj : %016llx\n",
                                     unnamed.Id(), (unsigned long long)&g_z));

    // A null file name is printed as <Unknown>, but its line number is kept: 34 for the destroy
    // and 12 for the lock.
    debugger->OnSyncObjectCreated(0, &g_x, 0, 0, nullptr, 0);
    debugger->OnTryLockEnd(&g_x, true, nullptr, 12);
    debugger->OnSyncObjectDestroyed(&g_x, nullptr, 34);
    EXPECT_EQ(reports.back(), Format("Tried todestroy sync obj locked yet\nObject      : %016llx\nFile        : <Unknown>\n"
                                     "Line        : 34\nLocked File : <Unknown>\nLocked Line : 12\n",
                                     (unsigned long long)&g_x));
    // Destroying a locked object also takes it from the thread that held it.
    EXPECT_EQ(debugger->GetHoldCount(self), 0);
}

// The callback itself causes a report: that one is dropped, the debugger's lock being recursive.
struct Reentrant {
    // Filled in after construction, because the debugger is built with the address of this struct.
    ZKThreadDebugger* debugger = nullptr;
    std::vector<std::string> texts;
};
zk_int32 ReportAgain(void* userData, const char* text) {
    Reentrant* state = static_cast<Reentrant*>(userData);
    state->texts.push_back(text);
    // Raises a report from inside a report. If it were delivered, this function would call itself
    // without end.
    state->debugger->CheckLock(&g_z);
    return 0;
}

// Two outer checks give exactly two texts: the inner reports are dropped, and dropping stops once
// the callback returns, or the second check would be lost too.
TEST(ThreadDebuggerReports, AReportRaisedInsideTheCallbackIsDropped) {
    ZKTest::BufferHeap heap(1 << 16);
    Reentrant state;
    {
        ZKThreadDebugger debugger(heap.get(), &ReportAgain, &state);
        state.debugger = &debugger;
        debugger.CheckLock(&g_y);
        debugger.CheckLock(&g_y);
    }
    ASSERT_EQ(state.texts.size(), 2u);
    EXPECT_NE(state.texts[0].find("Tried tolock nonexistent sync object"), std::string::npos);
}

// Follows two messages from the main thread to a worker. Only their addresses matter, so the sync
// object variables serve again.
TEST_F(ThreadDebuggerTest, MessagesFollowTheirOwners) {
    StepThread worker;
    debugger->OnThreadCreated(worker.Id(), 0, 0);
    debugger->OnMessageCreated(&g_x, "m.cpp", 5);
    debugger->OnMessageCreated(&g_y, "m.cpp", 6);
    debugger->OnMessageSent(worker.Id(), &g_x);
    debugger->OnMessageSent(worker.Id(), &g_y);
    // These run on the worker because the debugger takes the calling thread as the receiver.
    worker.Run([&] {
        debugger->OnMessageReceived(&g_x);
        debugger->OnMessageDetached(&g_x);
        debugger->OnMessageReceived(&g_y);
    });
    EXPECT_TRUE(reports.empty());
    // Received by a thread that does not own it; sent to a thread that does not exist.
    debugger->OnMessageReceived(&g_y);
    EXPECT_EQ(reports.back().rfind("Message owner link broken in debugger\n", 0), 0u);
    // No thread 4242 was registered. The failed send leaves X with the worker, whose dump below
    // still counts two messages.
    debugger->OnMessageSent(4242, &g_x);
    EXPECT_EQ(reports.back().rfind("Tried tosend message to nonexistent thread\n", 0), 0u);
    std::ostringstream dump;
    debugger->DumpThreads(dump, 1);
    // A thread that was never named shows as such in the dump too.
    EXPECT_NE(dump.str().find(Format("Thread %d : <No name>\n\tLocking objects : 0\n\tOwning messages : 2\n\n",
                                     worker.Id())),
              std::string::npos);
    reports.clear();
    debugger->OnThreadTerminated(worker.Id());
    // The worker still owns X and Y, but one report comes, for X, with the file and line given
    // when the message was created.
    EXPECT_EQ(reports, std::vector<std::string>{Format("Thread terminated holding message yet\nThread   : %d\n"
                                                       "Message  : %016llx\nMessage created : m.cpp\n           line : 5\n",
                                                       worker.Id(), (unsigned long long)&g_x)});
    // The messages' records went with their thread, so a later delete doesn't find X.
    debugger->OnMessageDeleted(&g_x);
    EXPECT_EQ(reports.back().rfind("Tried todelete nonexistent message\n", 0), 0u);
}

// ---- The process's debugger ----

int g_releasedHeaps = 0;
// Only counts the call and leaves the heap alone, so the test can still inspect the heap after the
// debugger is finalized.
void CountRelease(ZKKR::ZKAllocator*) { ++g_releasedHeaps; }

// Works on process-wide state: it expects no debugger at the start and leaves none installed at
// the end.
TEST(ThreadDebuggerInstance, FinalizeDestroysTheInstalledDebuggerAndReleasesItsHeap) {
    EXPECT_FALSE(ZKSY::IsThreadDebuggerEnabled());
    EXPECT_STREQ(ZKSY::GetDisabledThreadName(), "<ThreadDebugger disabled>");
    // Asking for the configuration while no debugger is installed panics instead of returning a
    // default.
    EXPECT_EQ(ZKTest::PanicText([] { ZKSY::GetDefaultThreadDebuggerConfiguration(); }),
              "Logical error. Default thread debugger configuration called while it is disabled.");
    ZKTest::BufferHeap heap(1 << 16);
    // The object itself lies on the heap it manages, so the block count reaches zero only if
    // finalizing frees the object as well as its records.
    ZKThreadDebugger* debugger = new (heap.get()) ZKThreadDebugger(heap.get(), nullptr, nullptr);
    ASSERT_TRUE(ZKSY::InstallThreadDebugger(debugger, heap.get(), &CountRelease));
    // While one debugger is installed another install is refused, even with the same pointer.
    EXPECT_FALSE(ZKSY::InstallThreadDebugger(debugger, heap.get(), &CountRelease));
    EXPECT_TRUE(ZKSY::IsThreadDebuggerEnabled());
    EXPECT_EQ(ZKSY::GetDefaultThreadDebuggerConfiguration().bufferSize, 0u);
    // Set to zero just before finalizing, so the count of 1 below belongs to that call alone.
    g_releasedHeaps = 0;
    ZKSY::FinalizeThreadDebugger();
    EXPECT_EQ(g_releasedHeaps, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    EXPECT_FALSE(ZKSY::IsThreadDebuggerEnabled());
    EXPECT_EQ(ZKSY::GetThreadDebugger(), nullptr);
}

}  // namespace ZKThreadDebuggerTest
