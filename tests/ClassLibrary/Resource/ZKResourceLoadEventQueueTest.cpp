// The load-event queues with the resource manager and its scheduler thread, driven by scripted
// transfer tasks that post their final result through their queue when they finish, then let go
// of the slot (the task-done mark), as every task kind does once.
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/ScriptedTransferTask.h"
#include "Fixtures/SharedBufferHeap.h"
#include "ResourceTestSupport.h"

namespace ZKResourceLoadEventQueueTest {

using ZKRS::ZKResourceFileHandle;
using ZKRS::ZKResourceFileLoadEvent;
using ZKRS::ZKResourceFileLoadEventQueue;
using ZKRS::ZKResourceFileRequest;
using ZKRS::ZKResourceManagerImpl;
using ZKRS::ZKResourceStreamLoadEventQueue;
using ZKTest::ScriptedTransferTask;
namespace RM = ZKRS::ZKResourceManager;

// Polls without sleeping; a test that waits longer than this has lost an event.
constexpr long kPollLimit = 200000000;

using ResourceTestSupport::FileQueue;
using ResourceTestSupport::StreamQueue;

// Scripted tasks in both pools; each task takes its script from `script` (by the request's user
// data) and reports through its queue.
class QueueSchedulingTest : public ::testing::Test {
protected:
    QueueSchedulingTest() : heap(32 << 20), properties(ZKKR::GetDefaultHeap()) {}

    void SetUp() override {
        ZKResourceManagerImpl::SetProperties(&properties);
        const auto kind = ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>();
        ZKResourceManagerImpl::SetTaskKinds(kind, kind);
        ScriptedTransferTask::onInitialize = [this](ScriptedTransferTask& task, const ZKRSD::TransferTaskEntry& entry) {
            Configure(task, entry);
        };
    }
    void TearDown() override {
        EXPECT_TRUE(RM::Finalize());
        ScriptedTransferTask::onInitialize = nullptr;
        ZKResourceManagerImpl::ResetTaskKinds();
        ZKResourceManagerImpl::SetProperties(nullptr);
    }

    // The pending entry goes after this call: the hooks keep what they report by value.
    void Configure(ScriptedTransferTask& task, const ZKRSD::TransferTaskEntry& entry) {
        ScriptedTransferTask::Script s = script ? script(entry) : ScriptedTransferTask::Script{};
        task.Configure(s, 0, nullptr);
        ZKRS::ZKResourceLoadEventQueue* queue = entry.queue;
        ZKResourceManagerImpl* manager = entry.manager;
        ZKRS::ZKResourceInfo* info = entry.info;
        const ZKRS::ZKResourceKey key = entry.request->key;
        void* userData = entry.request->userData;
        task.onFinished = [=](ScriptedTransferTask&, zk_int32 code) {
            queue->PostEvent(key, code, userData);
            manager->MarkTaskDone(info);
        };
        std::lock_guard<std::mutex> lock(tasksMutex);
        tasks.push_back(&task);
    }

    bool Start(zk_uint32 slots) {
        if (!RM::Initialize(heap.get(), 0, 0, slots, 896, 6)) return false;
        RM::SetLoaderThreadPriority(2, 0);  // no idle sleep: passes follow each other at once
        return true;
    }
    ZKResourceManagerImpl* Impl() { return ZKRS::GetResourceManagerImpl(); }
    ScriptedTransferTask* TaskAt(size_t index) {
        std::lock_guard<std::mutex> lock(tasksMutex);
        return index < tasks.size() ? tasks[index] : nullptr;
    }

    // Pops every event of the queue; answers the final ones by user data.
    template <class Queue, class Event>
    static void Drain(Queue& queue, std::map<void*, std::vector<zk_int32>>& finals) {
        Event event;
        while (queue.PeekEvent(event)) {
            if (ZKRS::IsLoadFinal(event.GetResult())) finals[event.GetUserData()].push_back(event.GetResult());
            event = Event();
            queue.PopEvent();
        }
    }

    // Starts the manager, posts one stream request whose task holds once it is loading to a new
    // stream queue and kicks that queue twice.
    StreamQueue PostHeldStreamKickedTwice(int* user, ZKRS::ZKResourceStreamHandle& handle) {
        script = [](const ZKRSD::TransferTaskEntry&) {
            ScriptedTransferTask::Script s;
            s.stream = true;
            s.holdLoading = true;
            return s;
        };
        EXPECT_TRUE(Start(8));
        StreamQueue queue(RM::CreateStreamLoadEventQueue());
        EXPECT_NE(queue, nullptr);
        if (queue == nullptr) return queue;
        handle = queue->PostStreamRequest(ZKRS::ZKResourceStreamRequest(u"title:/music.bin", user));
        EXPECT_EQ(handle.GetQueue(), queue.get());
        EXPECT_TRUE(queue->Kick());
        EXPECT_TRUE(queue->Kick());
        return queue;
    }

    ZKTest::SharedBufferHeap heap;
    ZKSY::SettingsTable properties;
    std::function<ScriptedTransferTask::Script(const ZKRSD::TransferTaskEntry&)> script;
    std::mutex tasksMutex;
    std::vector<ScriptedTransferTask*> tasks;
};

TEST_F(QueueSchedulingTest, SamePathTwiceGetsTwoSlotsTasksAndEvents) {
    ASSERT_TRUE(Start(8));
    FileQueue queue(RM::CreateFileLoadEventQueue());
    int first = 1, second = 2;
    ZKResourceFileHandle a = queue->PostFileRequest(ZKResourceFileRequest(u"title:/same.bin", &first));
    ZKResourceFileHandle b = queue->PostFileRequest(ZKResourceFileRequest(u"title:/same.bin", &second));
    ASSERT_NE(a.GetInfo(), b.GetInfo());
    EXPECT_TRUE(queue->Kick());
    std::map<void*, std::vector<zk_int32>> finals;
    for (long i = 0; i < kPollLimit && finals.size() < 2; ++i) {
        Drain<ZKResourceFileLoadEventQueue, ZKResourceFileLoadEvent>(*queue, finals);
        std::this_thread::yield();
    }
    EXPECT_EQ(finals[&first], std::vector<zk_int32>{ZKRS::kLoadResultComplete});
    EXPECT_EQ(finals[&second], std::vector<zk_int32>{ZKRS::kLoadResultComplete});
    ASSERT_NE(TaskAt(1), nullptr);
    EXPECT_NE(TaskAt(0), TaskAt(1));
    // Each task gives its task-done mark just after its final event.
    for (long i = 0; i < kPollLimit && RM::IsFileLoadBusy(); ++i) std::this_thread::yield();
    EXPECT_TRUE(a.GetInfo()->IsTaskDone());
    a.Release();
    b.Release();
    EXPECT_EQ(Impl()->GetFreeSlotCount(), 8u);
}

// A stream queue registers on every kick: kicked twice while its task holds, it is listed twice.
TEST_F(QueueSchedulingTest, StreamQueueIsListedOncePerKick) {
    int user = 0;
    StreamQueue queue;
    ZKRS::ZKResourceStreamHandle handle;  // goes before the queue
    queue = PostHeldStreamKickedTwice(&user, handle);
    ASSERT_TRUE(handle.IsValid());
    ZKRSD::TransferTaskManager* manager = Impl()->GetTransferTaskManager();
    EXPECT_EQ(manager->GetStreamEntryCount(), 2u);
    EXPECT_EQ(queue->GetRegistrationState(), ZKRS::ZKResourceLoadEventQueue::kStateRegistered);

    // Pausing and resuming reach the stream's task through the queue. The task is released only
    // once it holds in loading: on its way there it forgets any earlier release.
    ScriptedTransferTask* task = nullptr;
    for (long i = 0; i < kPollLimit && (task == nullptr || task->GetState() != ZKRSD::TransferTask::kStateLoading);
         ++i) {
        task = TaskAt(0);
        std::this_thread::yield();
    }
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->GetState(), ZKRSD::TransferTask::kStateLoading);
    handle.PauseStream();
    EXPECT_TRUE(task->HasTaskFlags(ZKRSD::TransferTask::kFlagStreamPaused));
    handle.ResumeStream();
    EXPECT_FALSE(task->HasTaskFlags(ZKRSD::TransferTask::kFlagStreamPaused));

    task->Release();
    std::map<void*, std::vector<zk_int32>> finals;
    for (long i = 0; i < kPollLimit && (finals.empty() || manager->GetStreamEntryCount() != 0); ++i) {
        Drain<ZKResourceStreamLoadEventQueue, ZKRS::ZKResourceStreamLoadEvent>(*queue, finals);
        std::this_thread::yield();
    }
    EXPECT_EQ(manager->GetStreamEntryCount(), 0u);
    EXPECT_EQ(queue->GetRegistrationState(), ZKRS::ZKResourceLoadEventQueue::kStateReleased);
    EXPECT_EQ(finals[&user], std::vector<zk_int32>{ZKRS::kLoadResultComplete});
}

// A stream queue destroyed while the scheduler lists it (twice, after two kicks) leaves no entry
// behind: the scheduler must never step a queue that is gone.
TEST_F(QueueSchedulingTest, ADestroyedStreamQueueLeavesNoListingBehind) {
    int user = 0;
    StreamQueue queue;
    ZKRS::ZKResourceStreamHandle handle;  // goes before the queue
    queue = PostHeldStreamKickedTwice(&user, handle);
    ASSERT_TRUE(handle.IsValid());
    ZKRSD::TransferTaskManager* manager = Impl()->GetTransferTaskManager();
    ASSERT_EQ(manager->GetStreamEntryCount(), 2u);
    handle = ZKRS::ZKResourceStreamHandle();
    queue.reset();
    EXPECT_EQ(manager->GetStreamEntryCount(), 0u);
}

// Many requests posted at once from several threads, more than there are slots, some handles
// dropped at once so cancellation races completion: every request ends with exactly one final
// event, and every slot comes back.
TEST_F(QueueSchedulingTest, StressEveryRequestEndsOnceAndEverySlotReturns) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    constexpr zk_uint32 kSlots = 896;
    script = [](const ZKRSD::TransferTaskEntry& entry) {
        ScriptedTransferTask::Script s;
        const zk_uintptr id = reinterpret_cast<zk_uintptr>(entry.request->userData);
        s.loadSteps = static_cast<zk_uint32>(id % 3);
        s.failLoading = id % 7 == 0;
        return s;
    };
    ASSERT_TRUE(Start(kSlots));
    FileQueue heavy(RM::CreateFileLoadEventQueue());
    FileQueue light(RM::CreateFileLoadEventQueue());
    heavy->SetWeight(40);
    light->SetWeight(10);

    std::vector<std::vector<ZKResourceFileHandle>> kept(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            ZKResourceFileLoadEventQueue& queue = t % 2 == 0 ? *heavy : *light;
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                const zk_uintptr id = static_cast<zk_uintptr>(t * kPerThread + i + 1);
                ZKResourceFileRequest request(u"title:/stress.bin", reinterpret_cast<void*>(id));
                ZKResourceFileHandle handle = queue.PostFileRequest(request);
                // Every fifth handle goes at once: its release cancels a task that may be done. The
                // others hold their slots until the end, more than there are slots.
                if (id % 5 != 0) kept[t].push_back(handle);
                if (i % 50 == 49) queue.Kick();
            }
            queue.Kick();
        });
    }
    for (std::thread& poster : posters) poster.join();

    std::map<void*, std::vector<zk_int32>> finals;
    constexpr size_t kRequests = kThreads * kPerThread;
    for (long i = 0; i < kPollLimit && finals.size() < kRequests; ++i) {
        Drain<ZKResourceFileLoadEventQueue, ZKResourceFileLoadEvent>(*heavy, finals);
        Drain<ZKResourceFileLoadEventQueue, ZKResourceFileLoadEvent>(*light, finals);
        std::this_thread::yield();
    }
    ASSERT_EQ(finals.size(), kRequests);
    int refused = 0;
    for (const auto& [user, codes] : finals) {
        if (codes.size() != 1) {
            ADD_FAILURE() << "request " << reinterpret_cast<zk_uintptr>(user) << " ended " << codes.size() << " times";
            continue;
        }
        const zk_int32 code = codes[0];
        if (code == ZKRS::kLoadResultNoSlot) ++refused;
        const zk_uintptr id = reinterpret_cast<zk_uintptr>(user);
        // Scripted failures never end as complete.
        if (code == ZKRS::kLoadResultComplete) {
            EXPECT_NE(id % 7, 0u);
        }
        EXPECT_TRUE(code == ZKRS::kLoadResultComplete || code == ZKRS::kLoadResultNoSlot ||
                    code == ScriptedTransferTask::kResultFailed || code == ScriptedTransferTask::kResultCancelled)
            << code;
    }
    // 960 handles held their slots to the end: at least 64 requests were refused.
    EXPECT_GE(refused, 64);

    // A task posts its final event before it lets go of its slot: only once no task is left has
    // every task-done mark been given.
    for (long i = 0; i < kPollLimit && RM::IsFileLoadBusy(); ++i) std::this_thread::yield();
    EXPECT_FALSE(RM::IsFileLoadBusy());
    kept.clear();
    EXPECT_EQ(Impl()->GetFreeSlotCount(), kSlots);
}

}  // namespace ZKResourceLoadEventQueueTest
