// The face generation manager: its heap and thread, the state machine and modes over the resident
// caches, presets, and the jobs with their deferred release. The thread is driven without timing:
// Finalize joins it after it handled every message posted before, and the job step is run
// directly on the test's thread where a test needs the job lock taken meanwhile.
#include "Title/Source/Game/FaceGen/FaceGenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKThreadMessage.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/App/RunReport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

// Gives the tests the manager's job step, locks and flags directly, so that they can stand in for
// its thread, or keep a lock from the manager, without depending on timing.
struct FaceGenManagerTestAccess {
    // The thread's geometry step, run on the calling thread.
    static void RunGeometryJobs(FaceGenManager& manager) { manager.RunJobs(manager.m_geometry, false); }
    // The tests take this lock on a helper thread, so that manager calls made on the test's own
    // thread find it owned by somebody else.
    static ZKKR::ZKPlainLightMutex& GeometryLock(FaceGenManager& manager) { return manager.m_geometryLock; }
    static ZKKR::ZKPlainLightMutex& TextureLock(FaceGenManager& manager) { return manager.m_textureLock; }
    // Only looks at the flag; clearing it is left to Draw, which is what the bake test wants to
    // observe.
    static bool IsBakeRequested(const FaceGenManager& manager) { return manager.m_bakeRequest.load(); }
    // The flag the thread raises while it runs a job message.
    static void SetThreadBusy(FaceGenManager& manager, bool busy) { manager.m_threadBusy.store(busy); }
};

namespace FaceGenManagerTest {

// A "FaceGen Heap" (application heap 25) of 1 MiB for a manager made without the game.
class FaceGenManagerTest : public ::testing::Test {
protected:
    static constexpr zk_size_t kHeapSize = 0x100000;

    // The heap has to be registered before a test constructs its manager: the manager finds the
    // heap object by its id, and without it gets no control heap and cannot start its thread.
    void SetUp() override {
        void* block = std::malloc(kHeapSize);
        ASSERT_TRUE(faceGenHeap.CreateOnBuffer(block, kHeapSize, "FaceGen Heap"));
        // The malloc block has no matching free in this fixture; TearDown relies on this mark and
        // on Release to give it back.
        faceGenHeap.MarkBlockOwned();
        ASSERT_TRUE(AppMemoryManager::RegisterHeap(&faceGenHeap));
    }
    // Runs after the test body, whose local managers are destroyed by then, so nothing of theirs
    // is still on the heap. Unregistering comes first so that a lookup by id cannot return a heap
    // that was already released.
    void TearDown() override {
        AppMemoryManager::UnregisterHeap(&faceGenHeap);
        faceGenHeap.Release();
    }
    // Steps until the state or the bound.
    static bool UpdateUntil(FaceGenManager& manager, zk_int32 state) {
        // Steps at most 8 times, so a manager that is stuck fails the test instead of hanging it.
        // If the state already matches, no Update is made at all; a caller waiting for a round
        // trip back to the same state must first make the manager leave it.
        for (int i = 0; i < 8 && manager.GetState() != state; ++i) manager.Update();
        return manager.GetState() == state;
    }

    RegularHeapMemory faceGenHeap{FaceGenManager::kFaceGenHeapId};
};

TEST_F(FaceGenManagerTest, StartRunsTheNamedThreadOnTheControlHeapAndFinalizeJoinsIt) {
    // The counters are static and other tests in the process start threads too, so only the
    // differences from these starting values are checked.
    const zk_uint32 started = FaceGenManager::GetThreadsStarted();
    const zk_uint32 running = FaceGenManager::GetThreadsRunning();
    {
        FaceGenManager manager(faceGenHeap.GetAllocator());
        EXPECT_EQ(FaceGenManager::GetInstance(), &manager);
        HeapMemory& control = manager.GetControlHeap();
        ASSERT_TRUE(control.IsLive());
        EXPECT_STREQ(control.GetName(), "FaceGenControl");
        EXPECT_EQ(control.GetParent(), &faceGenHeap);
        // The control heap is carved out of the FaceGen heap by the constructor, before any thread
        // exists, and stays allocated until the manager is destroyed.
        EXPECT_GE(faceGenHeap.GetUsedSize(), FaceGenManager::kControlHeapSize);
        EXPECT_EQ(manager.GetControlAllocator(), control.GetAllocator());
        EXPECT_EQ(manager.GetThread(), nullptr);
        ASSERT_TRUE(manager.Start());
        ASSERT_NE(manager.GetThread(), nullptr);
        EXPECT_STREQ(manager.GetThread()->GetName(), "FaceGenManager::Thread");
        EXPECT_EQ(manager.GetThread()->GetPriority(), 2);
        EXPECT_TRUE(manager.IsThreadRunning());
        EXPECT_EQ(FaceGenManager::GetThreadsStarted(), started + 1);
        EXPECT_EQ(FaceGenManager::GetThreadsRunning(), running + 1);
        EXPECT_FALSE(manager.Start()) << "one thread only";
        // The run report shows the thread while it runs and after it was joined.
        RunReport::Clear();
        RunReport::Sample(RunReport::Phase::AfterLastFrame);
        EXPECT_NE(RunReport::ToJson().find("\"faceGenThreadAfterLastFrame\": \"running\""), std::string::npos)
            << RunReport::ToJson();
        // The closing quote and colon in the search text matter: without them it would also match
        // the longer key for the sample after the last frame. The plain key must be absent until
        // the sample after shutdown writes it.
        EXPECT_EQ(RunReport::ToJson().find("\"faceGenThread\":"), std::string::npos) << RunReport::ToJson();
        // A second stop request must not disturb the join: Finalize still has to end with no
        // thread object and the running count back at its starting value.
        manager.RequestStop();
        manager.RequestStop();
        manager.Finalize();
        EXPECT_EQ(manager.GetThread(), nullptr);
        EXPECT_FALSE(manager.IsThreadRunning());
        EXPECT_EQ(FaceGenManager::GetThreadsRunning(), running);
        RunReport::Sample(RunReport::Phase::AfterShutdown);
        EXPECT_NE(RunReport::ToJson().find("\"faceGenThread\": \"stopped\""), std::string::npos)
            << RunReport::ToJson();
        EXPECT_NE(RunReport::ToJson().find("\"faceGenThreadAfterLastFrame\": \"running\""), std::string::npos)
            << "the after-last-frame sample stays" << RunReport::ToJson();
        // The report is static, so the samples taken here are dropped before other tests read it.
        RunReport::Clear();
        const zk_int8 limits[FaceGenManager::kCoefficientLimitCount] = {-50, 50, 0, 0, -125, 125};
        for (zk_uint32 i = 0; i < FaceGenManager::kCoefficientLimitCount; ++i)
            EXPECT_EQ(manager.GetCoefficientLimit(i), limits[i]);
        // Index 6 is one past the six limits and gives 0 instead of reading beyond the table.
        EXPECT_EQ(manager.GetCoefficientLimit(6), 0);
    }
    EXPECT_EQ(FaceGenManager::GetInstance(), nullptr);
    EXPECT_EQ(faceGenHeap.GetUsedSize(), 0u) << "the control heap went back to the FaceGen heap";

    // Without the FaceGen heap object there is no control heap, and no thread.
    AppMemoryManager::UnregisterHeap(&faceGenHeap);
    // The allocator passed in still works; what is missing is the registered heap object the
    // control heap needs as its parent. Stopping and finalizing must therefore also cope with a
    // manager that has no thread.
    FaceGenManager orphan(faceGenHeap.GetAllocator());
    EXPECT_EQ(orphan.GetControlAllocator(), nullptr);
    EXPECT_FALSE(orphan.Start());
    orphan.RequestStop();
    orphan.Finalize();
    EXPECT_EQ(orphan.GetThread(), nullptr);
    // Registered again because TearDown unregisters the heap once more after the test body.
    EXPECT_TRUE(AppMemoryManager::RegisterHeap(&faceGenHeap));
}

TEST_F(FaceGenManagerTest, BusyUntilReadyInTheRequestedModeThenTheHold) {
    FaceGenManager manager(faceGenHeap.GetAllocator());
    ASSERT_TRUE(manager.Start());
    EXPECT_EQ(manager.GetMode(), FaceGenManager::kModeNone);
    EXPECT_TRUE(manager.IsBusy());
    manager.Update();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateWaiting) << "waits for Begin";
    // A hold outside state 4 only stores the flag.
    manager.SetHold(true);
    EXPECT_TRUE(manager.IsHeld());
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateWaiting);
    manager.SetHold(false);

    // Begin moves the waiting manager on within the call, without an Update. A second Begin before
    // the next Update leaves it in the same state.
    manager.Begin();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateModeCheck);
    manager.Begin();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateModeCheck);
    // One Update makes one transition. No game runs here, so no binder load keeps the manager in
    // the loading state and the third Update already reaches ready; busy has to hold before each
    // of the three steps.
    for (zk_int32 state :
         {FaceGenManager::kStatePreload, FaceGenManager::kStateLoading, FaceGenManager::kStateReady}) {
        EXPECT_TRUE(manager.IsBusy());
        manager.Update();
        EXPECT_EQ(manager.GetState(), state);
    }
    EXPECT_EQ(manager.GetMode(), FaceGenManager::kModeFull);
    EXPECT_FALSE(manager.IsBusy());

    manager.SetHold(true);
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateHeld);
    EXPECT_TRUE(manager.IsBusy());
    manager.Update();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateHeld) << "held";
    // Taking the hold changes a ready manager's state at once, but releasing it only clears the
    // flag. The way back to ready is made by the next Update, which gives the manager a point at
    // which to check that its thread and jobs allow it.
    manager.SetHold(false);
    manager.Update();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateReady);
    EXPECT_FALSE(manager.IsBusy());

    // Another mode is busy at once, and not taken while the manager is held.
    manager.RequestMode(FaceGenManager::kModeLow);
    // The state is still ready here; the manager counts as busy because the requested mode differs
    // from the current one. A caller must therefore ask IsBusy and not compare the state alone.
    EXPECT_TRUE(manager.IsBusy());
    manager.SetHold(true);
    manager.Update();
    EXPECT_EQ(manager.GetMode(), FaceGenManager::kModeFull);
    manager.SetHold(false);
    // This Update only returns from the hold, with the mode request still pending.
    manager.Update();
    ASSERT_EQ(manager.GetState(), FaceGenManager::kStateReady);
    // Takes the manager out of ready to begin the mode change. Without this step UpdateUntil would
    // find the ready state already there, return without stepping, and the mode would still be the
    // full one.
    manager.Update();
    ASSERT_TRUE(UpdateUntil(manager, FaceGenManager::kStateReady));
    EXPECT_EQ(manager.GetMode(), FaceGenManager::kModeLow);
    // The hold is taken and released with no Update between. The manager has entered the held
    // state all the same and has to find its own way back.
    manager.SetHold(true);
    manager.SetHold(false);
    ASSERT_TRUE(UpdateUntil(manager, FaceGenManager::kStateReady));
    manager.Finalize();
}

TEST_F(FaceGenManagerTest, PresetsAreHandedOutLoadedInRangeAndWhole) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    FaceGenManager manager(faceGenHeap.GetAllocator());
    manager.LoadFaceEditData(&resources);
    BinderMemoryResourceObject* entries[2];
    for (zk_int32 i = 0; i < 2; ++i) {
        const std::u16string name = i == 0 ? u"NetworkTest_Preset00.bin" : u"NetworkTest_Preset08.bin";
        // Asks for the same path and entry names as the manager did in LoadFaceEditData and so
        // receives the shared objects the manager holds. Filling them below takes the place of
        // reading the binder from disk.
        entries[i] = resources.GetBinderMemoryResourceObject(u"parts:/model/parts/FacePreset.bnd",
                                                             name.c_str(), nullptr, nullptr);
        ASSERT_NE(entries[i], nullptr);
    }
    EXPECT_EQ(manager.GetPreset(0), nullptr) << "not loaded yet";
    ZKTest::Bytes whole(FaceGenManager::kPresetMinimumSize, 7);
    // One byte below the minimum. Both entries are marked loaded, so their length is the only
    // reason why preset 0 is handed out and preset 8 is not.
    ZKTest::Bytes cut(FaceGenManager::kPresetMinimumSize - 1, 7);
    entries[0]->OnFileRead(whole.data(), static_cast<zk_uint32>(whole.size()));
    entries[0]->SetLoadState(kResourceLoadLoaded);
    entries[1]->OnFileRead(cut.data(), static_cast<zk_uint32>(cut.size()));
    entries[1]->SetLoadState(kResourceLoadLoaded);
    ASSERT_NE(manager.GetPreset(0), nullptr);
    EXPECT_EQ(manager.GetPreset(0)[161], 7);
    EXPECT_EQ(manager.GetPreset(8), nullptr) << "shorter than a face record";
    // The range check must come before the lookup: -1 lies below the first preset and 9 just above
    // preset 8, the highest one used here.
    for (zk_int32 index : {-1, 9, 1000}) EXPECT_EQ(manager.GetPreset(index), nullptr) << index;
    manager.Finalize();
    // Finalize gives up the presets while the resource manager and its loaded entries still exist,
    // so null here comes from the manager having let go and not from the data being gone.
    EXPECT_EQ(manager.GetPreset(0), nullptr) << "released";
}

TEST_F(FaceGenManagerTest, TheThreadRunsPostedGeometryJobsAndAReleaseDestroysThem) {
    const zk_uint32 baseline = faceGenHeap.GetUsedSize();
    {
        FaceGenManager manager(faceGenHeap.GetAllocator());
        EXPECT_EQ(manager.CreateGeometryJob(nullptr, nullptr, 0, 0), nullptr) << "before Start";
        ASSERT_TRUE(manager.Start());
        // Measured after Start so that the control heap and whatever the thread needs are already
        // included; what is used beyond this value belongs to the jobs.
        const zk_uint32 started = faceGenHeap.GetUsedSize();
        EXPECT_EQ(manager.GetJobAllocator(), faceGenHeap.GetAllocator()) << "no mode yet";
        FaceGenGeometry* posted = manager.CreateGeometryJob(nullptr, nullptr, 0, 0);
        FaceGenGeometry* kept = manager.CreateGeometryJob(nullptr, nullptr, 0, 0);
        FaceGenGeometry* dropped = manager.CreateGeometryJob(nullptr, nullptr, 0, 0);
        ASSERT_NE(posted, nullptr);
        EXPECT_FALSE(posted->IsRequested()) << "returned before it is requested";
        EXPECT_EQ(manager.GetLiveGeometryJobCount(), 3u);
        // A pending job goes at once.
        manager.ReleaseGeometryJob(dropped);
        // The job was not yet taken over by a job step, so its release needs no Update and no
        // waiting for the thread.
        EXPECT_EQ(manager.GetLiveGeometryJobCount(), 2u);
        manager.PostGeometryJob(nullptr);
        // Posting both sets the request and sends the thread its message. Creation leaves the
        // request unset, so a job that is created but not posted stays idle even when the thread
        // runs the whole list.
        manager.PostGeometryJob(posted);
        // Finalize's quit is handled after the geometry message.
        manager.Finalize();
        // The job can be read without a lock here because Finalize has joined the thread that
        // worked on it.
        EXPECT_EQ(posted->GetState(), FaceGenGeometry::kComputed);
        EXPECT_FALSE(posted->IsRequested());
        EXPECT_EQ(kept->GetState(), FaceGenGeometry::kIdle) << "not requested";
        manager.ReleaseGeometryJob(posted);
        // Releasing the same pointer again must not take another job off the count: of the three
        // jobs only the one in kept is left.
        manager.ReleaseGeometryJob(posted);
        EXPECT_EQ(manager.GetLiveGeometryJobCount(), 1u);
        manager.ReleaseGeometryJob(kept);
        EXPECT_EQ(manager.GetLiveGeometryJobCount(), 0u);
        EXPECT_EQ(faceGenHeap.GetUsedSize(), started);
        // A job its owner never released goes with the manager.
        ASSERT_NE(manager.CreateGeometryJob(nullptr, nullptr, 0, 0), nullptr);
    }
    // The job created after Finalize was not released by the test. The count returning to the
    // value from before the manager existed shows that the destructor frees leftover jobs as well
    // as the control heap.
    EXPECT_EQ(faceGenHeap.GetUsedSize(), baseline);
}

TEST_F(FaceGenManagerTest, AReleaseWhileTheThreadHoldsTheActiveListIsReapedByALaterUpdate) {
    FaceGenManager manager(faceGenHeap.GetAllocator());
    ASSERT_TRUE(manager.Start());
    const zk_uint32 started = faceGenHeap.GetUsedSize();
    FaceGenGeometry* job = manager.CreateGeometryJob(nullptr, nullptr, 0, 0);
    ASSERT_NE(job, nullptr);
    // Requested directly and not posted, so the manager's own thread gets no message and cannot
    // race with the step on the next line.
    job->Request();
    // Besides computing the job, the step moves it to the active list. That is what makes its
    // release depend on the geometry lock; a job that is still pending would be destroyed at once
    // and the deferral would go untested.
    FaceGenManagerTestAccess::RunGeometryJobs(manager);
    ASSERT_EQ(job->GetState(), FaceGenGeometry::kComputed);

    // Another thread holds the geometry lock, as the face thread does while it runs the jobs.
    std::promise<void> locked;
    std::promise<void> unlock;
    // The helper thread locks and unlocks by itself, since a mutex must be released by the thread
    // that took it. The first promise tells the test that the lock is really held, the second
    // tells the helper to let go, so no step depends on timing.
    std::thread holder([&] {
        FaceGenManagerTestAccess::GeometryLock(manager).Lock(ZKKR::kSyncInfinite);
        locked.set_value();
        unlock.get_future().wait();
        FaceGenManagerTestAccess::GeometryLock(manager).Unlock();
    });
    locked.get_future().wait();
    // The release may only try the lock. If it waited, the test would hang here, because the lock
    // is let go further down by this same thread's signal.
    manager.ReleaseGeometryJob(job);
    EXPECT_EQ(manager.GetLiveGeometryJobCount(), 1u) << "deferred, the main thread does not wait";
    manager.Update();
    EXPECT_EQ(manager.GetLiveGeometryJobCount(), 1u) << "the lock is still taken";
    unlock.set_value();
    holder.join();
    // The join guarantees that the lock is free by now, so a single Update must be enough to
    // destroy the job and give its memory back.
    manager.Update();
    EXPECT_EQ(manager.GetLiveGeometryJobCount(), 0u);
    EXPECT_EQ(faceGenHeap.GetUsedSize(), started);
    manager.Finalize();
}

TEST_F(FaceGenManagerTest, TextureJobsStepOnlyWhileTheManagerIsHeld) {
    struct Case {
        bool held;
    };
    // Both cases post and wake in the same way; only the hold differs. The thread gets the
    // messages either way, and what is tested is whether it acts on them.
    for (const Case& c : {Case{false}, Case{true}}) {
        FaceGenManager manager(faceGenHeap.GetAllocator());
        ASSERT_TRUE(manager.Start());
        FaceGenTextureSetup setup;
        setup.width = 256;
        setup.height = 256;
        FaceGenTexture* job = manager.CreateTextureJob(setup);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(job) % 16, 0u);
        // Begin was not called, so this only stores the flag. The flag alone is enough to let
        // texture jobs step; the held state is not needed.
        manager.SetHold(c.held);
        manager.PostTextureJob(job);
        manager.WakeTextureThread();
        manager.Finalize();
        // A held step takes the request (a job without a model set drops it, not ready).
        EXPECT_EQ(job->IsRequested(), !c.held) << c.held;
        // The job ends idle in both cases, which makes the request flag the only sign of whether
        // the thread stepped it.
        EXPECT_EQ(job->GetState(), FaceGenTexture::kStateIdle);
        manager.ReleaseTextureJob(job);
        EXPECT_EQ(manager.GetLiveTextureJobCount(), 0u);
    }
}

// ---- With the game: the resident caches load through its resource manager --------------------

using GameTestSupport::GameTest;

// Marks every cached binder of both caches loaded (or failed).
void SetCachedLoadStates(FaceGenManager& manager, ResourceLoadState state) {
    // The model cache and the FaceGen cache offer the same three operations under different names.
    // Member function pointers let one loop serve both.
    struct Cache {
        zk_size_t (FaceGenManager::*size)() const;
        const zk_wchar* (FaceGenManager::*name)(zk_size_t) const;
        AppFgResource* (FaceGenManager::*lookup)(const zk_wchar*);
    };
    for (const Cache& cache :
         {Cache{&FaceGenManager::GetModelCacheSize, &FaceGenManager::GetModelCacheName,
                &FaceGenManager::GetResidentModel},
          Cache{&FaceGenManager::GetFaceGenCacheSize, &FaceGenManager::GetFaceGenCacheName,
                &FaceGenManager::GetResidentFaceGen}}) {
        for (zk_size_t i = 0; i < (manager.*cache.size)(); ++i) {
            // Looks up names that are already cached, so the call adds no entry and the size the
            // loop runs against does not change.
            AppFgResource* resource = (manager.*cache.lookup)((manager.*cache.name)(i));
            ASSERT_NE(resource, nullptr);
            ASSERT_NE(resource->GetResourceObject(), nullptr);
            resource->GetResourceObject()->SetLoadState(state);
            // The lookup hands out a counted reference. Kept here, it would spoil the exact count
            // of 3 checked later and keep the binder alive after its cache was emptied.
            resource->Unref();
        }
    }
}

// The counterpart of the fixture's own helper for tests that run with the game. It too returns at
// once when the manager is already ready, so a test must first cause the change it wants to wait
// for.
bool UpdateUntilReady(FaceGenManager& manager) {
    for (int i = 0; i < 8 && manager.GetState() != FaceGenManager::kStateReady; ++i) manager.Update();
    return manager.GetState() == FaceGenManager::kStateReady;
}

TEST_F(GameTest, TheWorldsFaceGenerationManagerRunsItsThreadOnTheFaceGenHeap) {
    GameManagerImp* game = Start(0xFFC01FF7);
    ASSERT_NE(game, nullptr);
    FaceGenManager* manager = game->GetFaceGenManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsThreadRunning());
    EXPECT_EQ(manager->GetControlHeap().GetParent(),
              AppMemoryManager::GetHeap(FaceGenManager::kFaceGenHeapId));
    // Without the flag there is none.
    DestroyGameManager(GetGlobalHeapAllocator());
    EXPECT_EQ(FaceGenManager::GetInstance(), nullptr);
    // Clears one bit of the start flags, turning 0xFFC01FF7 into 0xDFC01FF7. The game itself still
    // starts, only without a face generation manager, so users of the getter have to expect null.
    game = Start(0xFFC01FF7u & ~0x20000000u);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetFaceGenManager(), nullptr);
}

TEST_F(GameTest, CachedBindersAreSharedInAnyCaseAndTheModesSwapTheirNames) {
    GameManagerImp* game = Start(0xFFC01FF7);
    ASSERT_NE(game, nullptr);
    FaceGenManager* manager = game->GetFaceGenManager();
    ASSERT_NE(manager, nullptr);
    // Begin leads to the mode check, the first Update takes the mode and the second fills the
    // caches by requesting the preloaded names. The manager then stays in the loading state, since
    // nothing has marked the binders loaded yet.
    manager->Begin();
    manager->Update();
    manager->Update();
    ASSERT_EQ(manager->GetState(), FaceGenManager::kStateLoading);
    EXPECT_EQ(manager->GetModelCacheSize(), 1u);
    EXPECT_EQ(std::u16string(manager->GetModelCacheName(0)), u"FG_3001_A");
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 3u);
    manager->Update();
    EXPECT_TRUE(manager->IsBusy()) << "until every binder has loaded";
    SetCachedLoadStates(*manager, kResourceLoadLoaded);
    ASSERT_TRUE(UpdateUntilReady(*manager));

    // One entry per name in any case; the cache's reference and the callers' are counted.
    AppFgResource* first = manager->GetResidentModel(u"FG_3001_A");
    AppFgResource* second = manager->GetResidentModel(u"fg_3001_a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Three references: one held by the cache and one for each of the two lookups. A caller that
    // forgets its Unref keeps the binder in memory.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(manager->GetModelCacheSize(), 1u);
    first->Unref();
    second->Unref();
    // 31 characters are kept; a longer name is refused, not cut.
    AppFgResource* longest = manager->GetResidentModel(u"FG_0123456789012345678901234567");
    ASSERT_NE(longest, nullptr);
    longest->Unref();
    // The prefix of 3 plus 29 digits makes 32 characters, one more than is kept. Cutting the name
    // instead could make two different long names share one entry.
    EXPECT_EQ(manager->GetResidentModel(u"FG_01234567890123456789012345678"), nullptr);
    EXPECT_EQ(manager->GetResidentModel(nullptr), nullptr);
    // The first model and the name of 31 characters; neither the overlong name nor null has left
    // an entry behind.
    EXPECT_EQ(manager->GetModelCacheSize(), 2u);
    // A new name sends the ready manager back to loading.
    AppFgResource* added = manager->GetResidentFaceGen(u"FG_9999_M");
    ASSERT_NE(added, nullptr);
    added->Unref();
    // The lookup itself changes the state, before any Update. Asking a ready manager for a new
    // name therefore makes it busy again until that binder has loaded or failed.
    EXPECT_EQ(manager->GetState(), FaceGenManager::kStateLoading);
    // A binder that failed does not hold the manager back.
    SetCachedLoadStates(*manager, kResourceLoadFailed);
    ASSERT_TRUE(UpdateUntilReady(*manager));

    // The same mode again reloads nothing.
    manager->RequestMode(FaceGenManager::kModeFull);
    manager->Update();
    EXPECT_EQ(manager->GetState(), FaceGenManager::kStateReady);
    // The 3 preloaded names and the one added above. Had the mode been taken again, the added one
    // would be gone.
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 4u);

    // 0 -> 1 empties both caches and preloads the 42 + 20 low-detail names.
    manager->RequestMode(FaceGenManager::kModeLow);
    // Three steps from ready to loading: the first leaves ready for the mode check, the second
    // takes the new mode, the third preloads.
    for (int i = 0; i < 3; ++i) manager->Update();
    ASSERT_EQ(manager->GetState(), FaceGenManager::kStateLoading);
    EXPECT_EQ(manager->GetMode(), FaceGenManager::kModeLow);
    EXPECT_EQ(manager->GetModelCacheSize(), 42u);
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 20u);
    // Spelled in lower case on purpose. The model cache still holds 42 entries afterwards, so the
    // lookup found a preloaded one and did not add another.
    AppFgResource* low = manager->GetResidentModel(u"fg_7030_f_l");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->GetResourceObject()->GetFaceGenDataAllocator(), manager->GetFaceGenHeap());
    low->Unref();
    EXPECT_EQ(manager->GetModelCacheSize(), 42u);
    EXPECT_EQ(manager->GetJobAllocator(), manager->GetFaceGenHeap());
    SetCachedLoadStates(*manager, kResourceLoadLoaded);
    ASSERT_TRUE(UpdateUntilReady(*manager));

    // 1 -> 0 empties only the FaceGen cache and preloads "FG_3001_A" and the three FaceGen names.
    manager->RequestMode(FaceGenManager::kModeFull);
    for (int i = 0; i < 3; ++i) manager->Update();
    // The 42 low-detail models stay cached and FG_3001_A joins them.
    EXPECT_EQ(manager->GetModelCacheSize(), 43u);
    ASSERT_EQ(manager->GetFaceGenCacheSize(), 3u);
    for (zk_size_t i = 0; i < 3; ++i) {
        const std::u16string name = manager->GetFaceGenCacheName(i);
        // Compares against all three names because the order of the cache entries is not part of
        // what is promised.
        EXPECT_TRUE(name == u"FaceGen_FG" || name == u"FG_3001_A_FG" || name == u"FG_6001_M") << i;
    }
    // Jobs take their memory by mode: from the FaceGen heap in the low mode, from the global heap
    // in the full mode.
    EXPECT_EQ(manager->GetJobAllocator(), GetHeapAllocator(kAppHeapGlobal));
    SetCachedLoadStates(*manager, kResourceLoadLoaded);
    ASSERT_TRUE(UpdateUntilReady(*manager));

    // Releasing a hold in mode 0 lets go of the FaceGen data; a plain reload does too, release-all
    // also of the models; neither fills the caches again.
    manager->SetHold(true);
    manager->SetHold(false);
    // One Update both returns from the hold and empties the FaceGen cache. The manager is ready
    // again with nothing cached there, and a face that needs such data has to ask for it by name.
    manager->Update();
    EXPECT_EQ(manager->GetState(), FaceGenManager::kStateReady);
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 0u);
    EXPECT_EQ(manager->GetModelCacheSize(), 43u);
    manager->RequestReload(true);
    manager->Update();
    EXPECT_EQ(manager->GetState(), FaceGenManager::kStateModeCheck);
    ASSERT_TRUE(UpdateUntilReady(*manager));
    // The mode has not changed, so the way back to ready leads past the preload and both caches
    // stay empty.
    EXPECT_EQ(manager->GetModelCacheSize(), 0u);
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 0u);
}

TEST_F(FaceGenManagerTest, DrawClearsABakeRequestAndDefersItWhileTheThreadHoldsTheTextureLock) {
    FaceGenManager manager(faceGenHeap.GetAllocator());
    ASSERT_TRUE(manager.Start());
    ASSERT_NE(manager.CreateTextureJob(FaceGenTextureSetup{}), nullptr);
    // Without a request Draw leaves the jobs alone, and since nothing is baked here it gets along
    // with a null argument.
    manager.Draw(nullptr);
    EXPECT_FALSE(FaceGenManagerTestAccess::IsBakeRequested(manager)) << "nothing asked";

    manager.RequestBake();
    std::promise<void> locked;
    std::promise<void> unlock;
    std::thread holder([&] {
        FaceGenManagerTestAccess::TextureLock(manager).Lock(ZKKR::kSyncInfinite);
        locked.set_value();
        unlock.get_future().wait();
        FaceGenManagerTestAccess::TextureLock(manager).Unlock();
    });
    locked.get_future().wait();
    // Draw may only try the texture lock. Waiting for it would hang the test, as the holder is
    // released only two statements later, and in a running game it would stall the frame. The
    // request stays set so that a later Draw can serve it.
    manager.Draw(nullptr);
    EXPECT_TRUE(FaceGenManagerTestAccess::IsBakeRequested(manager)) << "kept for a later frame";
    unlock.set_value();
    holder.join();
    manager.Draw(nullptr);
    EXPECT_FALSE(FaceGenManagerTestAccess::IsBakeRequested(manager)) << "baked and cleared";
    manager.Finalize();
}

TEST_F(FaceGenManagerTest, AnUnknownModeTakesTheFaceGenHeapAtBeginButLeavesTheAllocatorWhenTaken) {
    // The FaceGen allocator is global to the process. It is saved here and put back at the end so
    // that later tests do not allocate through this fixture's heap.
    ZKKR::ZKAllocator* const before = GetFaceGenAllocator();
    // An allocator that differs from the FaceGen heap's. Setting it before a call shows afterwards
    // whether the call replaced it.
    ZKKR::ZKAllocator* const marker = ZKKR::GetFallbackHeap();
    FaceGenManager manager(faceGenHeap.GetAllocator());
    ASSERT_TRUE(manager.Start());
    // 7 is neither the full nor the low mode. It is accepted as a request and becomes the current
    // mode, but has no allocator rule of its own when it is taken.
    manager.RequestMode(7);
    SetFaceGenAllocator(marker);
    manager.Begin();
    EXPECT_EQ(GetFaceGenAllocator(), faceGenHeap.GetAllocator()) << "no mode yet: the FaceGen heap";
    // Set again because Begin has just replaced it; otherwise an Update that wrongly chose the
    // FaceGen heap could not be told from one that changes nothing.
    SetFaceGenAllocator(marker);
    manager.Update();
    ASSERT_EQ(manager.GetMode(), 7);
    EXPECT_EQ(GetFaceGenAllocator(), marker) << "taking an unknown mode changes nothing";
    manager.Begin();
    EXPECT_EQ(GetFaceGenAllocator(), faceGenHeap.GetAllocator()) << "Begin: any other mode, the FaceGen heap";
    manager.Finalize();
    SetFaceGenAllocator(before);
}

TEST_F(FaceGenManagerTest, NothingIsPostedAfterTheQuitSoNoMessageIsLeft) {
    // Messages come from their own allocator, outside the FaceGen heap, so the heap checks of the
    // other tests would not notice a message that was left over.
    ZKKR::ZKAllocator* const messages = ZKKR::GetThreadMessageAllocator();
    const zk_uint32 baseline = messages->GetAllocatedBlockCount();
    {
        FaceGenManager manager(faceGenHeap.GetAllocator());
        ASSERT_TRUE(manager.Start());
        FaceGenGeometry* job = manager.CreateGeometryJob(nullptr, nullptr, 0, 0);
        ASSERT_NE(job, nullptr);
        manager.RequestStop();
        // The thread has ended at the quit and answered what it found queued: a message posted
        // now would never be answered nor freed.
        const_cast<ZKKR::ZKThread*>(manager.GetThread())->Wait(ZKKR::kSyncInfinite);
        // These calls must see that the quit was sent and post nothing. They come before Finalize,
        // so the thread object still exists and cannot serve as the sign that posting is over.
        manager.PostGeometryJob(job);
        manager.WakeTextureThread();
        manager.Finalize();
        // The job is still alive at this point; it was not released and goes only with the manager
        // at the end of the block.
        EXPECT_EQ(job->GetState(), FaceGenGeometry::kIdle) << "not run after the quit";
    }
    // Equal counts mean that the quit message was freed as well and that the two late calls left
    // nothing queued.
    EXPECT_EQ(messages->GetAllocatedBlockCount(), baseline);
}

TEST_F(FaceGenManagerTest, MontageCameraRowsOwnTheirSevenValuesAndFaceEditRowsTellTheirSize) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    FaceGenManager manager(faceGenHeap.GetAllocator());
    manager.LoadFaceEditData(&resources);
    // Builds a table with a single row of id 3 and hands it to the resource the manager already
    // holds for that path, in place of a file load. The bytes are written to a variable of the
    // caller, because with copying switched off the resource may go on reading them after the
    // lambda has returned.
    auto load = [&](const zk_wchar* path, zk_size_t rowSize, ZKTest::ParamTableFile& file) {
        ZKTest::ParamTableDescription table;
        table.rows.push_back({3, ZKTest::Bytes(rowSize, 1), "", {}, {}});
        table.namedRows = false;
        file = ZKTest::WriteParamTable(table);
        ParamFileResourceObject* resource = resources.GetParamFileResourceObject(path, nullptr, 0);
        ASSERT_NE(resource, nullptr);
        resource->SetCopy(false);
        ASSERT_TRUE(resource->OnFileRead(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size())));
        resource->SetLoadState(kResourceLoadLoaded);
    };
    ZKTest::ParamTableFile camera;
    load(u"param:/FaceEditParamMontageCamera.param", FaceGenManager::kMontageCameraRowSize - 4, camera);
    EXPECT_EQ(manager.FindMontageCamera(3), nullptr) << "a row shorter than its seven values";
    // Loads a second file into the same resource. The row is found now, so the earlier refusal was
    // not remembered and the size is judged from the table loaded at present.
    load(u"param:/FaceEditParamMontageCamera.param", FaceGenManager::kMontageCameraRowSize, camera);
    EXPECT_NE(manager.FindMontageCamera(3), nullptr);

    ZKTest::ParamTableFile edit;
    load(u"param:/FaceEditParam.param", 12, edit);
    const void* row = manager.FindFaceEditParam(3);
    ASSERT_NE(row, nullptr);
    // The 12 is the row size the table was written with a few lines above; the manager works it
    // out from the loaded table, so a reader of the row can tell how many bytes it may touch.
    EXPECT_EQ(manager.GetFaceEditParamRowBytes(row), 12u);
    // The pointer is valid memory but belongs to the camera table. It has to be recognised as
    // foreign and get size 0, not the 12 of the edit table.
    EXPECT_EQ(manager.GetFaceEditParamRowBytes(camera.bytes.data()), 0u) << "not a row of the table";
    manager.Finalize();
}

TEST_F(FaceGenManagerTest, AReleasedHoldWaitsWhileTheThreadIsBusy) {
    // The thread gets no message here, so the busy flag is the test's alone.
    FaceGenManager manager(faceGenHeap.GetAllocator());
    ASSERT_TRUE(manager.Start());
    manager.Begin();
    ASSERT_TRUE(UpdateUntil(manager, FaceGenManager::kStateReady));
    manager.SetHold(true);
    FaceGenManagerTestAccess::SetThreadBusy(manager, true);
    manager.SetHold(false);
    // Two updates are made so that a return from the hold that is merely one step late would be
    // noticed too. While the thread is busy the manager must stay held, since returning empties
    // the FaceGen cache in mode 0 and the thread could still be reading that data.
    manager.Update();
    manager.Update();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateHeld) << "the thread still works";
    FaceGenManagerTestAccess::SetThreadBusy(manager, false);
    manager.Update();
    EXPECT_EQ(manager.GetState(), FaceGenManager::kStateReady);
    manager.Finalize();
}

TEST_F(FaceGenManagerTest, AJobReleasedWhileTheThreadStepsItKeepsTheCachesAndTheHoldBack) {
    // Whether the hold was taken when the job was released: the held state then waits for the
    // reap before it returns (and empties the cache); the ready state neither reloads nor lets a
    // face take the hold meanwhile.
    for (const bool held : {true, false}) {
        // Names the case in the output of a failure, as both run through the same lines.
        SCOPED_TRACE(held ? "held" : "ready");
        FaceGenManager manager(faceGenHeap.GetAllocator());
        ASSERT_TRUE(manager.Start());
        manager.Begin();
        ASSERT_TRUE(UpdateUntil(manager, FaceGenManager::kStateReady));
        FaceGenGeometry* job = manager.CreateGeometryJob(nullptr, nullptr, 0, 0);
        ASSERT_NE(job, nullptr);
        // The job is not requested and stays idle, but the step still puts it on the active list.
        // Its release then needs the geometry lock, which the helper thread takes below.
        FaceGenManagerTestAccess::RunGeometryJobs(manager);
        if (held) manager.SetHold(true);
        std::promise<void> locked;
        std::promise<void> unlock;
        std::thread holder([&] {
            FaceGenManagerTestAccess::GeometryLock(manager).Lock(ZKKR::kSyncInfinite);
            locked.set_value();
            unlock.get_future().wait();
            FaceGenManagerTestAccess::GeometryLock(manager).Unlock();
        });
        locked.get_future().wait();
        // The lock is taken, so the job is only marked for a later reap. Until then it may still
        // use cached data, and this is what has to block the two changes asked for next.
        manager.ReleaseGeometryJob(job);
        if (held) manager.SetHold(false);
        manager.RequestReload(true);
        manager.Update();
        manager.Update();
        // Two updates and a pending reload change nothing in either case. The held manager does
        // not return and the ready one does not go to its mode check, because both steps would
        // empty caches.
        EXPECT_EQ(manager.GetState(), held ? FaceGenManager::kStateHeld : FaceGenManager::kStateReady);
        // In the ready case the state alone would let a face start; the job waiting for its reap
        // is what keeps the manager busy.
        EXPECT_TRUE(manager.IsBusy()) << "no face starts before the released job is gone";
        unlock.set_value();
        holder.join();
        // The reap, the return from the hold, the reload and its mode check.
        for (int i = 0; i < 4; ++i) manager.Update();
        // The ready case has no hold to return from and needs fewer steps; the updates left over
        // must not take it out of ready again.
        EXPECT_EQ(manager.GetState(), FaceGenManager::kStateReady);
        EXPECT_EQ(manager.GetLiveGeometryJobCount(), 0u);
        EXPECT_FALSE(manager.IsBusy());
        manager.Finalize();
    }
}

TEST_F(GameTest, APlainReloadEmptiesOnlyTheFaceGenCacheAndModeOneKeepsItAfterAHold) {
    GameManagerImp* game = Start(0xFFC01FF7);
    ASSERT_NE(game, nullptr);
    FaceGenManager* manager = game->GetFaceGenManager();
    ASSERT_NE(manager, nullptr);
    manager->Begin();
    // Mode check, preload, and one step in the loading state, which does not get any further until
    // the binders are marked loaded on the next line.
    for (int i = 0; i < 3; ++i) manager->Update();
    SetCachedLoadStates(*manager, kResourceLoadLoaded);
    ASSERT_TRUE(UpdateUntilReady(*manager));
    ASSERT_EQ(manager->GetModelCacheSize(), 1u);
    ASSERT_EQ(manager->GetFaceGenCacheSize(), 3u);

    manager->RequestReload(false);
    manager->Update();
    // Only the argument true reaches the model cache. With false the single Update drops the
    // FaceGen entries and keeps the one model.
    EXPECT_EQ(manager->GetModelCacheSize(), 1u) << "the models stay";
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 0u);
    ASSERT_TRUE(UpdateUntilReady(*manager));
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 0u) << "not filled again";

    manager->RequestMode(FaceGenManager::kModeLow);
    for (int i = 0; i < 3; ++i) manager->Update();
    ASSERT_EQ(manager->GetMode(), FaceGenManager::kModeLow);
    SetCachedLoadStates(*manager, kResourceLoadLoaded);
    ASSERT_TRUE(UpdateUntilReady(*manager));
    // Filled again this time, since a changed mode does preload its names, unlike the plain reload
    // above. The 20 entries give the hold below something to lose.
    ASSERT_EQ(manager->GetFaceGenCacheSize(), 20u);
    manager->SetHold(true);
    manager->SetHold(false);
    // The same hold and single Update as in the full mode, where the FaceGen cache ends empty;
    // here the low mode returns to ready with its entries in place.
    manager->Update();
    EXPECT_EQ(manager->GetState(), FaceGenManager::kStateReady);
    EXPECT_EQ(manager->GetFaceGenCacheSize(), 20u) << "only mode 0 drops its FaceGen data";
}

}  // namespace FaceGenManagerTest
