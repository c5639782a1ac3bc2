// The transfer task manager: set-up from the properties, admission and the buffer chain, weights,
// hand-over order, cache fills, suspension, unregistration, and its thread on the process clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/Resource/CacheableFileLoader.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/TransferTaskPool.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/FakeFileLoader.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/ScriptedTransferTask.h"
#include "Fixtures/SharedBufferHeap.h"

namespace TransferTaskManagerTest {

using ZKRSD::TaskGroup;
using ZKRSD::TransferTask;
using ZKTest::ScriptedTransferTask;

// The managers' heap. Their work buffers are large and live as long as the manager; on the default
// heap they would push the small blocks that other code keeps for good into its middle.
ZKKR::ZKAllocator* LoaderHeap() {
    // Built on the first call and shared by every manager the tests set up on it, so its 8 MiB
    // must cover managers alive together: the property test has two Rigs at once, each with its
    // own work buffers.
    static ZKTest::SharedBufferHeap heap(8u << 20);
    return heap.get();
}
typedef ScriptedTransferTask::Script Script;
// The pairs hold bare pointers, so the strings must live until the Rig constructor has passed them
// on. The tests use literals, which live for the whole run.
typedef std::vector<std::pair<const zk_wchar*, const zk_wchar*>> Settings;

// Stands in for a load-event queue: its pending tasks become the group's incoming tasks.
class FakeSource : public ZKRSD::TransferTaskSource {
public:
    FakeSource() : group(ZKKR::GetDefaultHeap()) {}
    // The manager calls this to fetch new work. Tasks keep their pending order in the incoming
    // list, and the hand-over order the tests check rests on that.
    void ProcessPending() override {
        ++processCount;
        // The lock covers the group's lists only; pending has none. A test with a running manager
        // thread must therefore fill pending before it registers the source.
        group.lock.Lock(ZKKR::kSyncInfinite);
        for (TransferTask* task : pending) group.lists[TaskGroup::kIncoming].push_back(task);
        group.lock.Unlock();
        // Emptying the list keeps a task from entering the group twice and makes
        // HasPendingRequests false, without which the source would never count as idle.
        pending.clear();
    }
    bool HasPendingRequests() override { return !pending.empty(); }
    void OnReleasedByTaskManager() override {
        // Counted before the callback runs, so a test woken by the callback already sees the new
        // value.
        ++released;
        if (onReleased) onReleased();
    }
    // Reads the list without the lock, which is fine between passes on the thread that runs them.
    size_t Count(int list) { return group.lists[list].size(); }

    TaskGroup group;
    // Bare pointers to tasks taken from the pool; the source does not own them.
    std::vector<TransferTask*> pending;
    int processCount = 0;
    int released = 0;
    // Optional hook, run on whichever thread drops the queue: the test's own under RunPass, or the
    // manager's thread.
    std::function<void()> onReleased;
};

// A threadless manager (the test runs its passes), a task pool and the shared log.
class Rig {
public:
    // The order matters: properties are filled before Initialize reads them, and threadless mode
    // is chosen before Initialize could start a thread. 896 and 6 are the file and stream entry
    // capacities that the first test reads back.
    explicit Rig(const Settings& settings = Settings())
        : properties(ZKKR::GetDefaultHeap()) {
        // Binding a task asks the file-device manager for the path's medium: the disk module comes
        // first, as at start-up.
        ZKIOD::RegisterDiskModule();
        for (const auto& s : settings) properties.Set(s.first, s.second);
        pool.Initialize(ZKKR::GetDefaultHeap(), ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>());
        manager.SetThreadless(true);
        EXPECT_TRUE(manager.Initialize(FakeResourceManager(), LoaderHeap(), 896, 6, nullptr, &properties));
    }
    // Runs before any member is destroyed, so the sources, log and pool still exist while the
    // manager stops.
    ~Rig() { manager.StopThread(); }

    // Initialize refuses a null resource manager, so this gives it the address of a static int. It
    // serves as a non-null pointer only; there is no manager object behind it to call.
    static ZKRS::ZKResourceManagerImpl* FakeResourceManager() {
        static int stand;
        return reinterpret_cast<ZKRS::ZKResourceManagerImpl*>(&stand);
    }
    FakeSource& AddSource() {
        // Each source has its own heap block, so the references handed to the tests stay valid
        // when the vector grows.
        sources.push_back(std::make_unique<FakeSource>());
        FakeSource& source = *sources.back();
        // The group takes its load limit from the manager, so this can only follow a successful
        // Initialize.
        source.group.Setup(896, manager.GetMaxFileLoadNum(), false, &pool);
        return source;
    }
    // Ids count up from 0 in call order across all sources of the rig, and the log checks depend
    // on that. The task is only made pending here; it enters the group when the manager, or a
    // test, calls ProcessPending.
    ScriptedTransferTask* AddTask(FakeSource& source, const Script& script, bool cacheFill = false) {
        // The cast holds because the constructor set the pool up with the ScriptedTransferTask
        // kind.
        auto* task = static_cast<ScriptedTransferTask*>(pool.GetTask());
        task->Configure(script, nextId++, &log);
        task->BindForTest(u"data:/file.bin", &manager, nullptr);
        task->SetCacheFill(cacheFill);
        source.pending.push_back(task);
        return task;
    }
    // Lists the ids of the records with one tag, in log order. The tests read 'H' for a hand-over,
    // 'F' for a finish and 'R' for a return to the pool.
    std::vector<int> Ids(char what) {
        std::vector<int> ids;
        for (const auto& r : log.Of(what)) ids.push_back(r.id);
        return ids;
    }

    ZKSY::SettingsTable properties;
    ZKRSD::TransferTaskPool pool;
    ZKRSD::TransferTaskManager manager;
    ScriptedTransferTask::Log log;
    std::vector<std::unique_ptr<FakeSource>> sources;
    int nextId = 0;
};

// A task with this script stays in loading until the test calls Release on it, so it can be kept
// active over as many passes as a check needs.
Script Held() {
    Script script;
    script.holdLoading = true;
    return script;
}

TEST(TransferTaskManager, InitializeReadsTheLoaderProperties) {
    {
        Rig rig;
        // With an empty table the defaults apply: 16 loads, no termination of cache requests, and
        // four work buffers of 64 KiB.
        EXPECT_EQ(rig.manager.GetMaxFileLoadNum(), 16);
        EXPECT_FALSE(rig.manager.GetTerminateCacheRequests());
        EXPECT_EQ(rig.manager.GetWorkBufferPool()->GetBufferSize(), 65536u);
        EXPECT_EQ(rig.manager.GetWorkBufferPool()->GetBufferCount(), 4u);
        EXPECT_EQ(rig.manager.GetFileEntryCapacity(), 896u);
        EXPECT_EQ(rig.manager.GetStreamEntryCapacity(), 6u);
        // A second initialisation is refused and changes nothing.
        EXPECT_FALSE(rig.manager.Initialize(Rig::FakeResourceManager(), LoaderHeap(), 1, 1, nullptr,
                                            &rig.properties));
        EXPECT_EQ(rig.manager.GetFileEntryCapacity(), 896u);
    }
    Rig rig(Settings{{u"Core.Resource.MaxFileLoadNum", u"3.9"},
             {u"Core.Resource.WorkBufferNum", u"3.5"},
             {u"Core.Resource.OnceReadSize", u"4096"},
             {u"Core.Resource.TerminateCacheRequest", u"true"}});
    // Fractions are cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(rig.manager.GetMaxFileLoadNum(), 3);
    EXPECT_TRUE(rig.manager.GetTerminateCacheRequests());
    EXPECT_EQ(rig.manager.GetWorkBufferPool()->GetBufferSize(), 4096u);
    // The pool holds two buffers for each one asked for, and the fraction goes first: 3.5 becomes
    // 3, then 6. Doubling before the cut would give 7.
    EXPECT_EQ(rig.manager.GetWorkBufferPool()->GetBufferCount(), 6u);
    // A number beyond the 32-bit range gives the default.
    Rig huge(Settings{{u"Core.Resource.MaxFileLoadNum", u"1e10"}});
    EXPECT_EQ(huge.manager.GetMaxFileLoadNum(), 16);
    // A buffer count whose block the pool cannot hold fails the set-up instead of wrapping.
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    // At the default 65536 bytes a buffer, two billion buffers come to about 1.3e14 bytes, far
    // past a 32-bit size.
    properties.Set(u"Core.Resource.WorkBufferNum", u"2000000000");
    ZKRSD::TransferTaskManager manager;
    manager.SetThreadless(true);
    EXPECT_FALSE(manager.Initialize(Rig::FakeResourceManager(), LoaderHeap(), 1, 1, nullptr, &properties));
    EXPECT_EQ(manager.GetWorkBufferPool()->GetBufferCount(), 0u);
}

// The system cache is used only when the property asks for it and the runtime has the cache
// storage mounted; otherwise the HDD loader copies nothing and makes no folder.
TEST(TransferTaskManager, SystemCacheNeedsTheCacheStorageMounted) {
    // With the cache storage mounted the property would be enough to turn the cache on, and the
    // checks below would not apply.
    if (ZKSY::ZKRuntime::GetInstance()->IsCacheMounted()) GTEST_SKIP() << "the process runtime mounted its cache";
    // Made before the rig, so it is in place while the manager sets up its loaders and is removed
    // only after the manager is gone.
    ZKTest::DiskTestFolder folder;
    Rig rig(Settings{{u"Core.Resource.UseSystemCache", u"true"}, {u"Core.Resource.SystemCacheSubDirNum", u"2"}});
    EXPECT_FALSE(rig.manager.GetHddLoader()->IsCacheEnabled());
    EXPECT_FALSE(folder.Exists("00"));
}

TEST(TransferTaskManager, InitializePreconditions) {
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    ZKRSD::TransferTaskManager manager;
    manager.SetThreadless(true);
    // A refused Initialize must leave the manager fit for another try: the same object fails twice
    // here, for a missing resource manager and a missing heap, and is then set up properly below.
    EXPECT_FALSE(manager.Initialize(nullptr, LoaderHeap(), 4, 4, nullptr, &properties));
    EXPECT_FALSE(manager.Initialize(Rig::FakeResourceManager(), nullptr, 4, 4, nullptr, &properties));
    EXPECT_FALSE(manager.RegisterFileQueue(nullptr, nullptr, 0));  // not running
    // A file-queue capacity of 0 reserves 64 entries.
    ASSERT_TRUE(manager.Initialize(Rig::FakeResourceManager(), LoaderHeap(), 0, 6, nullptr, &properties));
    EXPECT_EQ(manager.GetFileEntryCapacity(), 64u);
    // The thread is stopped before Finalize, which then forgets the resource manager.
    manager.StopThread();
    EXPECT_TRUE(manager.Finalize());
    EXPECT_EQ(manager.GetResourceManager(), nullptr);
}

TEST(TransferTaskManager, FileQueueIsListedOnceStreamQueueOncePerKick) {
    Rig rig;
    FakeSource& file = rig.AddSource();
    FakeSource& stream = rig.AddSource();
    // Both calls succeed, but the second finds the queue already listed and adds no entry. A
    // stream queue gets a new entry on every call, hence the counts of 1 and 2.
    EXPECT_TRUE(rig.manager.RegisterFileQueue(&file, &file.group, 10));
    EXPECT_TRUE(rig.manager.RegisterFileQueue(&file, &file.group, 10));
    EXPECT_TRUE(rig.manager.RegisterStreamQueue(&stream, &stream.group));
    EXPECT_TRUE(rig.manager.RegisterStreamQueue(&stream, &stream.group));
    EXPECT_EQ(rig.manager.GetFileEntryCount(), 1u);
    EXPECT_EQ(rig.manager.GetStreamEntryCount(), 2u);
    // Idle queues are released in the next pass: the stream queue once per listing.
    EXPECT_TRUE(rig.manager.RunPass());
    EXPECT_EQ(file.released, 1);
    EXPECT_EQ(stream.released, 1);  // the listing moved into the freed place waits a pass
    EXPECT_TRUE(rig.manager.RunPass());
    EXPECT_EQ(stream.released, 2);
    // With both lists empty a pass has nothing to do and says so by returning false.
    EXPECT_FALSE(rig.manager.RunPass());
}

TEST(TransferTaskManager, StreamTasksJoinTheActiveListAtOnceUnlinked) {
    // With room for a single load task, the second load has to wait, which shows that the stream
    // tasks behind it neither wait nor use up the limit.
    Rig rig(Settings{{u"Core.Resource.MaxFileLoadNum", u"1"}});
    FakeSource& source = rig.AddSource();
    Script stream = Held();
    stream.stream = true;
    ScriptedTransferTask* load = rig.AddTask(source, Held());
    ScriptedTransferTask* waitingLoad = rig.AddTask(source, Held());
    rig.AddTask(source, stream);
    rig.AddTask(source, stream);
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    // One load task plus the two stream tasks; only the second load is left waiting.
    EXPECT_EQ(source.Count(TaskGroup::kActive), 3u);
    EXPECT_EQ(source.Count(TaskGroup::kWaiting), 1u);
    EXPECT_EQ(source.group.lists[TaskGroup::kWaiting][0], waitingLoad);
    // Streams admitted after the load are not chained to it, so the load has no successor whose
    // buffer would depend on it.
    EXPECT_EQ(load->GetNextTask(), nullptr);
}

TEST(TransferTaskManager, TaskBehindAnotherAllocatesOnlyOnceThatOneHoldsItsBuffer) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    Script slow = Held();
    // Keeps the first task from taking its destination buffer until Release, which holds up the
    // task chained behind it.
    slow.holdBuffer = true;
    ScriptedTransferTask* first = rig.AddTask(source, slow);
    ScriptedTransferTask* second = rig.AddTask(source, Held());
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    EXPECT_EQ(first->GetNextTask(), second);
    // The second task is stepped, but a step without leave to allocate gets it no further than the
    // prepare state.
    EXPECT_EQ(second->GetStepCount(), 1);
    EXPECT_FALSE(second->MayAllocate());
    EXPECT_FALSE(second->HasDestinationBuffer());
    EXPECT_EQ(second->GetState(), TransferTask::kStatePrepare);

    first->Release();
    // One pass is enough for both: the first task is stepped earlier, takes its buffer and so
    // clears the second, which allocates in its own step of the same pass.
    rig.manager.RunPass();
    EXPECT_TRUE(first->HasDestinationBuffer());
    EXPECT_TRUE(second->HasDestinationBuffer());
    EXPECT_EQ(second->GetState(), TransferTask::kStateLoading);
}

TEST(TransferTaskManager, OnlyTheHeaviestFileQueueIsServedUntilItRunsDry) {
    Rig rig;
    FakeSource& light = rig.AddSource();
    FakeSource& heavy = rig.AddSource();
    // Two load steps make the heavy queue last more than one pass, so there is time to see the
    // light one being passed over.
    Script twoSteps;
    twoSteps.loadSteps = 2;
    ScriptedTransferTask* lightTask = rig.AddTask(light, twoSteps);
    rig.AddTask(heavy, twoSteps);
    rig.AddTask(heavy, twoSteps);
    // The light queue is registered first and has the lowest task id, so only the weight of 40
    // against 10 can put the heavy one ahead.
    rig.manager.RegisterFileQueue(&light, &light.group, 10);
    rig.manager.RegisterFileQueue(&heavy, &heavy.group, 40);
    int passes = 0;
    // The pass limit turns a queue that is never released into a failed check instead of an
    // endless loop.
    while (heavy.released == 0 && passes < 20) {
        rig.manager.RunPass();
        ++passes;
        // Also checked after the pass that releases the heavy queue: the light one gets its first
        // step in a later pass at the earliest.
        EXPECT_EQ(lightTask->GetStepCount(), 0) << passes;
    }
    EXPECT_EQ(heavy.released, 1);
    EXPECT_EQ(rig.manager.GetFileEntryCount(), 1u);
    EXPECT_EQ(rig.Ids('H'), (std::vector<int>{1, 2}));
    // The counter carries on from the first loop, so 40 bounds both phases together.
    while (light.released == 0 && passes < 40) {
        rig.manager.RunPass();
        ++passes;
    }
    EXPECT_GT(lightTask->GetStepCount(), 0);
    EXPECT_EQ(rig.Ids('H'), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(rig.manager.GetFileEntryCount(), 0u);
}

TEST(TransferTaskManager, AdmitsAtMostMaxFileLoadNumAndRefillsFromTheFront) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    std::vector<ScriptedTransferTask*> tasks;
    for (int i = 0; i < 20; ++i) tasks.push_back(rig.AddTask(source, Held()));
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    // Twenty tasks against the default limit of 16 leave four waiting, and tasks[16] is the first
    // of them.
    EXPECT_EQ(source.Count(TaskGroup::kActive), 16u);
    EXPECT_EQ(source.Count(TaskGroup::kWaiting), 4u);
    EXPECT_EQ(tasks[16]->GetStepCount(), 0);

    // A finished task behind the front does not make room.
    tasks[5]->Release();
    rig.manager.RunPass();
    rig.manager.RunPass();
    // Finished, yet still in the active list: tasks leave it from the front only, which keeps the
    // hand-over order. So the count stays at 16 and nobody is admitted.
    EXPECT_TRUE(tasks[5]->IsFinished());
    EXPECT_EQ(source.Count(TaskGroup::kActive), 16u);
    EXPECT_EQ(source.Count(TaskGroup::kWaiting), 4u);

    tasks[0]->Release();
    rig.manager.RunPass();  // the front finishes and leaves
    // Admission comes before finished tasks are removed within a pass, so the freed place stays
    // empty until the next pass.
    EXPECT_EQ(source.Count(TaskGroup::kActive), 15u);
    rig.manager.RunPass();  // the next waiting task is admitted
    EXPECT_EQ(source.Count(TaskGroup::kActive), 16u);
    EXPECT_EQ(source.Count(TaskGroup::kWaiting), 3u);
    EXPECT_GT(tasks[16]->GetStepCount(), 0);
    // Task 5 has finished but is not back in the pool, since tasks 1 to 4 are still ahead of it.
    EXPECT_EQ(rig.Ids('R'), (std::vector<int>{0}));
}

TEST(TransferTaskManager, ResultsAreHandedOverInAdmissionOrder) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    ScriptedTransferTask* first = rig.AddTask(source, Held());
    ScriptedTransferTask* second = rig.AddTask(source, Held());
    ScriptedTransferTask* third = rig.AddTask(source, Held());
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    second->Release();
    rig.manager.RunPass();
    // The second task has its data, but the hand-over waits for the first, which is still loading.
    EXPECT_TRUE(second->IsDataComplete());
    EXPECT_TRUE(rig.Ids('H').empty());
    first->Release();
    rig.manager.RunPass();
    // Once the first task completes, the one queued up behind it is handed over in the same pass.
    EXPECT_EQ(rig.Ids('H'), (std::vector<int>{0, 1}));
    third->Release();
    for (int i = 0; i < 3; ++i) rig.manager.RunPass();
    EXPECT_EQ(rig.Ids('H'), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rig.Ids('R'), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(source.released, 1);
}

TEST(TransferTaskManager, CacheFillsWaitWhileAnyLoadTaskIsActive) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    ScriptedTransferTask* load = rig.AddTask(source, Held());
    // The fill is not held, so nothing but the active load task can keep it from running.
    ScriptedTransferTask* fill = rig.AddTask(source, Script{}, true);
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    rig.manager.RunPass();
    EXPECT_EQ(source.Count(TaskGroup::kCacheWaiting), 1u);
    EXPECT_EQ(fill->GetStepCount(), 0);
    load->Release();
    rig.manager.RunPass();  // the load task finishes and leaves
    // Whether a fill may start was settled before the load task left, so it gets its turn one pass
    // later.
    EXPECT_EQ(fill->GetStepCount(), 0);
    rig.manager.RunPass();
    // An unheld fill may run to its end within this one pass, so either sign of progress is
    // accepted.
    EXPECT_TRUE(fill->IsFinished() || fill->GetStepCount() > 0);
    for (int i = 0; i < 3; ++i) rig.manager.RunPass();
    EXPECT_EQ(rig.Ids('R'), (std::vector<int>{0, 1}));
    EXPECT_EQ(source.released, 1);
}

TEST(TransferTaskManager, FailedSetUpIsFinishedAndRecycledWithoutBeingStepped) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    Script failing;
    failing.setupSucceeds = false;
    ScriptedTransferTask* task = rig.AddTask(source, failing);
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    // A single pass takes the failed task all the way: finished, returned to the pool, and the
    // queue, now idle, released.
    rig.manager.RunPass();
    EXPECT_EQ(task->GetStepCount(), 0);
    EXPECT_EQ(rig.Ids('F'), (std::vector<int>{0}));
    EXPECT_EQ(rig.Ids('R'), (std::vector<int>{0}));
    EXPECT_EQ(source.released, 1);
    // The pool hands out tasks from chunks of 32, so 32 free means the one taken has come back.
    EXPECT_EQ(rig.pool.GetFreeCount(), 32u);
}

TEST(TransferTaskManager, SuspendStopsOnlyTheMakingOfNewFileTasks) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    ScriptedTransferTask* running = rig.AddTask(source, Held());
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    rig.manager.Suspend();
    rig.AddTask(source, Held());
    // Taken after Suspend, so any increase shows that the running task is still stepped while
    // suspended.
    const int steps = running->GetStepCount();
    rig.manager.RunPass();
    // The new task has not even left the source: a suspended manager does not call ProcessPending
    // on a file queue.
    EXPECT_EQ(source.pending.size(), 1u);
    EXPECT_GT(running->GetStepCount(), steps);
    EXPECT_EQ(source.Count(TaskGroup::kActive), 1u);
    rig.manager.Resume();
    EXPECT_FALSE(rig.manager.IsSuspended());
    rig.manager.RunPass();
    EXPECT_TRUE(source.pending.empty());
    EXPECT_EQ(source.Count(TaskGroup::kActive), 2u);
}

TEST(TransferTaskManager, UnregistrationCancelsAndDrainsEveryTask) {
    // A limit of 2 spreads the tasks over the lists: ids 0 and 1 become active, 2 and 3 wait, and
    // the cache fill, id 4, is parked in its own list.
    Rig rig(Settings{{u"Core.Resource.MaxFileLoadNum", u"2"}});
    FakeSource& source = rig.AddSource();
    for (int i = 0; i < 4; ++i) rig.AddTask(source, Held());
    rig.AddTask(source, Script{}, true);
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    rig.manager.RunPass();
    ScriptedTransferTask* incoming = rig.AddTask(source, Held());
    // Called directly with no pass after it, so id 5 reaches the incoming list and is not
    // admitted.
    source.ProcessPending();  // a task still incoming
    EXPECT_TRUE(rig.manager.IsFileLoadBusy());
    EXPECT_FALSE(rig.manager.IsStreamLoadBusy());
    EXPECT_TRUE(rig.manager.UnregisterFileQueue(&source));
    // The first call drained the group and dropped the entry, so there is nothing left to find.
    // The group is already empty when that call returns; no further pass is needed.
    EXPECT_FALSE(rig.manager.UnregisterFileQueue(&source));
    EXPECT_EQ(source.group.GetTaskCount(), 0u);
    // Four loads, one cache fill and the incoming task: six in all, each with a finish record.
    EXPECT_EQ(rig.log.Of('F').size(), 6u);
    // Admitted and waiting tasks end cancelled; the incoming one is finished without a step.
    for (const auto& r : rig.log.Of('F')) {
        if (r.id != 5) {
            EXPECT_EQ(r.code, ScriptedTransferTask::kResultCancelled) << r.id;
        }
    }
    EXPECT_EQ(incoming->GetStepCount(), 0);
    EXPECT_EQ(rig.pool.GetFreeCount(), 32u);
    EXPECT_FALSE(rig.manager.IsBusy());
}

TEST(TransferTaskManager, IdleEntryWithoutQueuePanics) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    // Registration takes the null queue. The trouble comes only when the empty group is found idle
    // and the pass has no queue to tell of its release.
    rig.manager.RegisterFileQueue(nullptr, &source.group, 10);
    EXPECT_EQ(ZKTest::PanicText([&] { rig.manager.RunPass(); }), "Invalid Parameter...");
}

TEST(TransferTaskManager, TerminationSetsTheStateBitAndStopsTheLoaders) {
    Rig rig;
    EXPECT_FALSE(rig.manager.IsTerminationRequested());
    rig.manager.RequestTermination();
    EXPECT_TRUE(rig.manager.IsTerminationRequested());
    EXPECT_TRUE(rig.manager.GetHddLoader()->IsStopRequested());
    EXPECT_TRUE(rig.manager.GetRomLoader()->IsStopRequested());
    // Pausing is separate from stopping and still takes effect after termination was requested.
    rig.manager.PauseLoaders(true);
    EXPECT_TRUE(rig.manager.GetRomLoader()->IsPaused());
}

// Loader answers and cancellations arrive from other threads while the passes run: every task ends
// exactly once, and exactly the tasks whose data completed are handed over (a cancel that comes
// after the data is refused).
TEST(TransferTaskManager, CancellationRacingLoaderAnswersEndsEveryTaskOnce) {
    Rig rig;
    FakeSource& source = rig.AddSource();
    ZKTest::FakeFileLoader loader;
    // Requests then pile up in the fake until AnswerPending is called, here from a second thread,
    // so answers can arrive at any point of a pass.
    loader.answerImmediately = false;
    constexpr int kTasks = 200;
    std::vector<ScriptedTransferTask*> tasks;
    Script script;
    script.useLoader = true;
    script.loadSteps = 1;
    for (int i = 0; i < kTasks; ++i) {
        ScriptedTransferTask* task = rig.AddTask(source, script);
        // Set while the task is only pending and the queue is not yet registered, so no other
        // thread is using the task. One fake serves as both loaders.
        task->UseLoaders(&loader, &loader);
        tasks.push_back(task);
    }
    rig.manager.RegisterFileQueue(&source, &source.group, 10);
    std::atomic<bool> done{false};
    std::thread answering([&] {
        while (!done.load()) loader.AnswerPending();
    });
    std::thread cancelling([&] {
        // Only even ids are cancelled, with the flag true for 0, 4, 8 and false for 2, 6, 10, so
        // both forms of the request take part in the race.
        for (int i = 0; i < kTasks; i += 2) tasks[i]->RequestCancel(i % 4 == 0);
    });
    // The cap keeps a lost task from hanging the run; the check on released then reports it.
    for (long pass = 0; source.released == 0 && pass < 10000000; ++pass) rig.manager.RunPass();
    cancelling.join();
    // The cancelling thread ends by itself, but the answering one loops until this flag is set, so
    // joining it any earlier would never return.
    done.store(true);
    answering.join();
    // Placed after both joins because a failing ASSERT returns from the test, and destroying a
    // std::thread that is still joinable ends the process.
    ASSERT_EQ(source.released, 1);

    std::map<int, int> finals;
    std::map<int, int> handedOver;
    std::map<int, zk_int32> codes;
    for (const auto& r : rig.log.Of('F')) {
        ++finals[r.id];
        codes[r.id] = r.code;
    }
    for (const auto& r : rig.log.Of('H')) ++handedOver[r.id];
    // With 200 different ids on record, no task went without a finish; the loop below then rules
    // out a second one.
    ASSERT_EQ(finals.size(), size_t(kTasks));
    for (int id = 0; id < kTasks; ++id) {
        EXPECT_EQ(finals[id], 1) << id;
        const bool success = codes[id] == ScriptedTransferTask::kResultSuccess;
        EXPECT_TRUE(success || codes[id] == ScriptedTransferTask::kResultCancelled) << id;
        // An id that was never handed over has no entry in the map, and the lookup gives 0, as
        // expected for a cancelled task.
        EXPECT_EQ(handedOver[id], success ? 1 : 0) << id;
        // Odd ids were never cancelled, so any result but success would mean that a cancel hit the
        // wrong task.
        if (id % 2 == 1) {
            EXPECT_TRUE(success) << id;
        }
    }
    // The 200 tasks need at least seven chunks of 32. All places in them must be free again, so no
    // task was kept back.
    EXPECT_EQ(rig.pool.GetFreeCount(), rig.pool.GetChunkCount() * 32);
}

// A file queue that posts entries of any type, as a damaged pending list would hold them.
class AnyTypeFileQueue : public ZKRS::ZKResourceFileLoadEventQueue {
public:
    using ZKRS::ZKResourceFileLoadEventQueue::ZKResourceFileLoadEventQueue;
    // Posts through the queue's own PostRequest, so the entry is an ordinary one but for its type.
    // The callback ties the info to this queue before the handle is made from it.
    ZKRS::ZKResourceFileHandle PostTyped(const ZKRS::ZKResourceFileRequest& request, zk_uint32 type) {
        return PostRequest<ZKRS::ZKResourceFileHandle>(request, type, [this](ZKRS::ZKResourceInfo* info) {
            info->SetFileQueue(this);
            return ZKRS::ZKResourceFileHandle(info);
        });
    }
};

// Turning pending requests into tasks knows only the load (0) and cache-fill (4) entries.
TEST(TransferTaskManager, PendingEntryOfAnotherTypePanics) {
    ZKIOD::RegisterDiskModule();
    ZKTest::SharedBufferHeap heap(16 << 20);
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    // Properties and task kinds are static settings of the implementation and have to be in place
    // before Initialize uses them.
    ZKRS::ZKResourceManagerImpl::SetProperties(&properties);
    ZKRS::ZKResourceManagerImpl::SetTaskKinds(ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>(),
                                              ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>());
    ASSERT_TRUE(ZKRS::ZKResourceManager::Initialize(heap.get(), 0, 0, 8, 16, 2));
    ZKRS::ZKResourceManagerImpl* impl = ZKRS::GetResourceManagerImpl();
    // The values between the two known types, and the one just above them.
    for (zk_uint32 type : {1u, 2u, 3u, 5u}) {
        // Made anew for each type, so an entry left by one panic cannot affect the next. The queue
        // goes out of scope inside the loop, before the manager is finalised.
        AnyTypeFileQueue queue(impl, impl->GetBackAllocator());
        ASSERT_TRUE(queue.Setup(16, impl->GetFileTaskPool()));
        ZKRS::ZKResourceFileHandle handle = queue.PostTyped(ZKRS::ZKResourceFileRequest(u"title:/odd.bin", nullptr), type);
        ASSERT_TRUE(handle.IsValid());
        EXPECT_EQ(ZKTest::PanicText([&] { queue.ProcessPending(); }), "Logical error. See message above.") << type;
        // The panic comes before a task is added, so the group stays empty.
        EXPECT_EQ(queue.GetTaskGroup()->GetTaskCount(), 0u);
    }
    EXPECT_TRUE(ZKRS::ZKResourceManager::Finalize());
    // Put back so that later tests in the process do not inherit them; the properties table is
    // also a local that ends with this test.
    ZKRS::ZKResourceManagerImpl::ResetTaskKinds();
    ZKRS::ZKResourceManagerImpl::SetProperties(nullptr);
}

// The thread: the idle sleep goes through the process clock, so a manual clock lets it run
// without waiting; the test waits only for the queue's release.
TEST(TransferTaskManager, ThreadServesAQueueAndSleepsOnTheProcessClock) {
    ZKIOD::RegisterDiskModule();
    ZKKR::ZKManualClock clock;
    // Installed before the manager starts its thread. The inner block ends the manager before the
    // clock is taken out again, so the thread never sleeps on a clock that is gone.
    ZKKR::SetClock(&clock);
    {
        ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
        ZKRSD::TransferTaskPool pool;
        pool.Initialize(ZKKR::GetDefaultHeap(), ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>());
        ZKRSD::TransferTaskManager manager;
        // Without SetThreadless, Initialize starts the thread itself, so from here on the manager
        // runs its own passes.
        ASSERT_TRUE(manager.Initialize(Rig::FakeResourceManager(), LoaderHeap(), 4, 4, nullptr,
                                       &properties));
        ASSERT_NE(manager.GetThread(), nullptr);
        EXPECT_STREQ(manager.GetThread()->GetName(), "Core.Res.TaskManager");
        manager.SetThreadPriority(4, 2000);
        EXPECT_EQ(manager.GetIdleSleep(), 2000u);
        EXPECT_EQ(manager.GetThread()->GetPriority(), ZKKR::ZKThread::kPriorityTable[4]);

        FakeSource source;
        source.group.Setup(8, manager.GetMaxFileLoadNum(), false, &pool);
        // A promise can be set only once, so the hook also relies on the queue being released a
        // single time.
        std::promise<void> released;
        source.onReleased = [&] { released.set_value(); };
        Script script;
        script.loadSteps = 3;
        ScriptedTransferTask::Log log;
        auto* task = static_cast<ScriptedTransferTask*>(pool.GetTask());
        task->Configure(script, 7, &log);
        task->BindForTest(u"data:/thread.bin", &manager, nullptr);
        // Filled before registration, as the manager's thread may look at the list as soon as the
        // queue is registered.
        source.pending.push_back(task);
        // Suspended: the thread keeps passing without taking the pending task; Resume lets it.
        manager.Suspend();
        ASSERT_TRUE(manager.RegisterFileQueue(&source, &source.group, 10));
        manager.Resume();
        // The wait ends when the manager's thread drops the queue. By then the hand-over is
        // logged, and the future makes that record visible to this thread. The 60 seconds only
        // limit a failing run.
        ASSERT_EQ(released.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(log.Of('H').size(), 1u);
        EXPECT_GT(clock.GetSleepCount(), 0u);
        // The idle sleep is set in microseconds while the clock counts milliseconds: 2000 becomes
        // 2.
        EXPECT_EQ(clock.GetLastSleepMilliseconds(), 2u);
        manager.StopThread();
        EXPECT_EQ(manager.GetThread(), nullptr);
        // A stopped manager takes no queues, just like one that was never initialised.
        EXPECT_FALSE(manager.RegisterFileQueue(&source, &source.group, 10));
        manager.Finalize();
    }
    ZKKR::SetClock(nullptr);
}

}  // namespace TransferTaskManagerTest
