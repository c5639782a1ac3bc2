// The transfer task base: state names, the closing-group rule, cancellation, the open hand-over
// with its patch and disk-cache fall-backs, the loader's error statuses, and the task pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"
#include "ClassLibrary/Resource/TransferTaskPool.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FakeFileLoader.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/ScriptedTransferTask.h"
#include "Fixtures/SharedBufferHeap.h"

namespace TransferTaskTest {

using ZKRSD::TransferTask;
using ZKTest::ScriptedTransferTask;
// Numbers of the states a task enters, in order. Read them with the table in
// StateNamesFollowTheOpenStatus: {5, 6, 8, 4, 0} is PREPARE, LOADING, LOOPEND, WAIT_FILE_CLOSE,
// NONE.
typedef std::vector<zk_int32> States;

// A task on two fake loaders: the ROM loader it selects and the HDD loader of the disk cache.
struct LoaderRig {
    ZKTest::FakeFileLoader rom;
    ZKTest::FakeFileLoader hdd;
    ScriptedTransferTask task;

    // Only configures and binds; nothing is opened yet. A test can therefore still change the
    // fakes' answers after building the rig and before it calls SetupTransfer or Run.
    explicit LoaderRig(const ScriptedTransferTask::Script& script, ZKRS::ZKResourceInfo* info = nullptr) {
        task.Configure(script, 1, nullptr);
        task.BindForTest(u"data:/a.bin", nullptr, info);
        task.UseLoaders(&rom, &hdd);
    }
    // Sets up and steps until the task finishes (each step answers what the loaders hold).
    void Run() {
        // A failed ASSERT returns from Run alone, so the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(task.SetupTransfer());
        // The limit of 32 steps turns a task that never finishes into a failed assertion instead
        // of an endless loop.
        for (int i = 0; i < 32 && !task.IsFinished(); ++i) task.Step();
        ASSERT_TRUE(task.IsFinished());
    }
};

ScriptedTransferTask::Script LoaderScript(zk_int32 readMode, bool patch) {
    ScriptedTransferTask::Script script;
    script.useLoader = true;
    script.readMode = readMode;
    script.patch = patch;
    return script;
}

// Cuts each 16-bit unit down to one char, so the result is right for ASCII text only. The text
// must be non-null and zero-terminated.
std::string Narrow(const zk_wchar* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// In states 1 to 3 the open status picks between the waiting and the opened name, with 12 meaning
// opened: state 3 gives WAIT_FILE_OPEN for 13 and FILE_OPENED for 12. State 4 keeps its waiting
// name even with 12. The numbers 7 and 12 are gaps inside the range and must answer the unknown
// name, as must -1 and 16 outside it.
TEST(TransferTask, StateNamesFollowTheOpenStatus) {
    const struct {
        zk_int32 state;
        zk_uint32 openStatus;
        const char* name;
    } cases[] = {
        {0, 0, "NONE"},
        {1, 1, "WAIT_PATCH_FILE_OPEN"},
        {1, 12, "PATCH_FILE_OPENED"},
        {2, 0, "WAIT_CACHE_FILE_OPEN"},
        {2, 12, "CACHE_FILE_OPENED"},
        {3, 13, "WAIT_FILE_OPEN"},
        {3, 12, "FILE_OPENED"},
        {4, 12, "WAIT_FILE_CLOSE"},
        {5, 0, "PREPARE"},
        {6, 0, "LOADING"},
        {7, 0, "**UNKNOWN**"},
        {8, 0, "LOOPEND"},
        {9, 0, "SUSPEND"},
        {10, 0, "ERROR"},
        {11, 0, "FORCE_TERMINATE"},
        {12, 0, "**UNKNOWN**"},
        {13, 0, "WAIT_NEXT_BUFFER_EMPTY"},
        {14, 0, "WAIT_UNLOCK_BUFFER"},
        {15, 0, "CHALLENGE_SETUP"},
        {16, 0, "**UNKNOWN**"},
        {-1, 0, "**UNKNOWN**"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(TransferTask::GetStateName(c.state, c.openStatus)), c.name) << c.state;
}

// States 4, 8, 10 and 11 form the closing group. Moving into it or within it needs no force (6 to
// 8, 8 to 4), and states outside it may step back freely (5 to 3). Leaving it panics unless
// forced, and that includes the last step from 4 to 0.
TEST(TransferTask, NoUnforcedStepBackOutOfTheClosingGroup) {
    const struct {
        zk_int32 from, to;
        bool force, panics;
    } cases[] = {
        {8, 5, false, true},  {8, 5, true, false},  {4, 0, false, true},   {10, 6, false, true},
        {11, 3, false, true}, {10, 11, false, false}, {8, 4, false, false}, {6, 8, false, false},
        {5, 3, false, false}, {11, 0, true, false},
    };
    for (const auto& c : cases) {
        ScriptedTransferTask task;
        // Forced, so that reaching the start state cannot itself trip the rule under test.
        task.SetState(c.from, true);
        const std::string text = ZKTest::PanicText([&] { task.SetState(c.to, c.force); });
        EXPECT_EQ(text, c.panics ? "Tried to shift into lower priority." : "(no panic)") << c.from << "->" << c.to;
        // A refused change must leave the old state in place, not a half-made move.
        EXPECT_EQ(task.GetState(), c.panics ? c.from : c.to);
    }
}

// The cancel word collects bits: a plain request sets one, and a request with true adds a second
// beside it. Once the data is marked complete the word no longer takes either bit.
TEST(TransferTask, CancelIsRefusedOnceTheDataIsComplete) {
    ScriptedTransferTask task;
    EXPECT_TRUE(task.RequestCancel(false));
    EXPECT_EQ(task.GetCancelWord(), TransferTask::kCancelRequested);
    task.RequestCancel(true);
    EXPECT_EQ(task.GetCancelWord(), TransferTask::kCancelRequested | TransferTask::kCancelFlag);

    ScriptedTransferTask complete;
    complete.MarkDataComplete();
    // The answer is true here too although the word does not change, so the return value does not
    // tell whether the cancel took hold.
    EXPECT_TRUE(complete.RequestCancel(true));
    EXPECT_EQ(complete.GetCancelWord(), TransferTask::kCancelDataComplete);
}

TEST(TransferTask, BindClearsTheLastRequestAndMarksTheInfoLoading) {
    ZKRS::ZKResourceInfo info;
    ScriptedTransferTask task;
    // Leaves the task as a finished, cancelled request would, so that each check after the bind
    // proves a value was cleared and was not merely at its default.
    task.SetTaskFlags(TransferTask::kFlagFinished | TransferTask::kFlagBufferAllocated);
    task.RequestCancel(true);
    task.SetMayAllocate(false);
    task.SetState(TransferTask::kStateLoopEnd, true);
    task.BindForTest(u"data:/b.bin", nullptr, &info);
    EXPECT_EQ(task.GetTaskFlags(), 0u);
    EXPECT_EQ(task.GetCancelWord(), 0u);
    EXPECT_TRUE(task.MayAllocate());
    EXPECT_EQ(task.GetState(), TransferTask::kStateNone);
    EXPECT_EQ(task.GetInfo(), &info);
    EXPECT_EQ(info.GetLoadState(), ZKRS::ZKResourceInfo::kLoadLoading);
}

TEST(TransferTask, OpenedFileLoadsAndCloses) {
    LoaderRig rig(LoaderScript(TransferTask::kReadFile, false));
    rig.Run();
    // The history starts after the first wait for the open, which SetupTransfer has already
    // entered, so WAIT_FILE_OPEN is not in the list. The extra parentheses keep the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(rig.task.GetStateHistory(), (States{5, 6, 8, 4, 0}));
    EXPECT_EQ(rig.task.GetFinalResult(), ScriptedTransferTask::kResultSuccess);
    EXPECT_EQ(rig.rom.CloseCount(), 1);
    EXPECT_TRUE(rig.task.HasTaskFlags(TransferTask::kFlagFileOpened | TransferTask::kFlagFileClosed));
}

// With no file opened there is nothing to close, so the path runs ERROR, FORCE_TERMINATE, NONE and
// skips WAIT_FILE_CLOSE.
TEST(TransferTask, FailedOpenEndsInErrorWithReasonFour) {
    LoaderRig rig(LoaderScript(TransferTask::kReadFile, false));
    rig.rom.defaultOpen = false;
    rig.Run();
    EXPECT_EQ(rig.task.GetStateHistory(), (States{10, 11, 0}));
    EXPECT_EQ(rig.task.GetErrorReason(), 4);
    EXPECT_EQ(rig.task.GetFinalResult(), ScriptedTransferTask::kResultOpenFailed);
}

TEST(TransferTask, MissingPatchFallsBackToTheRequestedFile) {
    LoaderRig rig(LoaderScript(TransferTask::kReadFile, true));
    // Answers are used up in order of the opens: the patch is refused, then the requested file is
    // granted.
    rig.rom.openAnswers = {false, true};
    rig.Run();
    const auto opens = rig.rom.Opens();
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].patchFlag, 1);
    EXPECT_EQ(opens[1].patchFlag, 0);
    EXPECT_EQ(opens[1].readMode, TransferTask::kReadFile);
    // The leading 3 is the second open. The wait for the patch came first and is not listed.
    EXPECT_EQ(rig.task.GetStateHistory(), (States{3, 5, 6, 8, 4, 0}));
    EXPECT_EQ(rig.task.GetFinalResult(), ScriptedTransferTask::kResultSuccess);
}

TEST(TransferTask, MissingPatchWithACacheReadModeGoesBackThroughTheDiskCache) {
    // Cache copy missing, then the patch missing: the task tries the cache copy again without the
    // patch, then reads the requested file into the cache.
    LoaderRig rig(LoaderScript(TransferTask::kReadCacheCopy, true));
    // The loaders are asked in turn: disk cache with patch, ROM with patch, disk cache without,
    // ROM without. Each list therefore covers that loader's two opens, and only the last of the
    // four succeeds.
    rig.hdd.openAnswers = {false, false};
    rig.rom.openAnswers = {false, true};
    rig.Run();
    const auto hdd = rig.hdd.Opens();
    const auto rom = rig.rom.Opens();
    ASSERT_EQ(hdd.size(), 2u);
    ASSERT_EQ(rom.size(), 2u);
    EXPECT_EQ(hdd[0].readMode, TransferTask::kReadCacheCopy);
    EXPECT_EQ(hdd[0].patchFlag, 1);
    EXPECT_EQ(rom[0].readMode, TransferTask::kReadFileFillCache);
    EXPECT_EQ(rom[0].patchFlag, 1);
    EXPECT_EQ(hdd[1].readMode, TransferTask::kReadCacheCopy);
    EXPECT_EQ(hdd[1].patchFlag, 0);
    EXPECT_EQ(rom[1].readMode, TransferTask::kReadFileFillCache);
    EXPECT_EQ(rom[1].patchFlag, 0);
    // States 1, 2 and 3 are the second, third and fourth opens; the wait for the first one is not
    // listed.
    EXPECT_EQ(rig.task.GetStateHistory(), (States{1, 2, 3, 5, 6, 8, 4, 0}));
    // The read mode stays switched after the fall-back, so it no longer shows the mode the script
    // asked for.
    EXPECT_EQ(rig.task.GetReadMode(), TransferTask::kReadFileFillCache);
}

TEST(TransferTask, MissingCacheCopyReopensTheFileInCacheWriteMode) {
    LoaderRig rig(LoaderScript(TransferTask::kReadCacheCopy, false));
    // One refusal is enough, as the ROM loader is left at its default of granting opens.
    rig.hdd.openAnswers = {false};
    rig.Run();
    ASSERT_EQ(rig.rom.Opens().size(), 1u);
    EXPECT_EQ(rig.rom.Opens()[0].readMode, TransferTask::kReadFileFillCache);
    // The task started on the HDD loader and must have moved back, or loading and closing would go
    // to a loader that opened nothing.
    EXPECT_EQ(rig.task.GetCurrentLoader(), &rig.rom);
    EXPECT_EQ(rig.task.GetStateHistory(), (States{3, 5, 6, 8, 4, 0}));
    EXPECT_EQ(rig.task.GetFinalResult(), ScriptedTransferTask::kResultSuccess);
}

// The HDD loader grants by default, so the first open succeeds and the ROM loader is never asked.
TEST(TransferTask, PresentCacheCopyIsRead) {
    LoaderRig rig(LoaderScript(TransferTask::kReadCacheCopy, false));
    rig.Run();
    EXPECT_TRUE(rig.rom.Opens().empty());
    EXPECT_EQ(rig.task.GetStateHistory(), (States{5, 6, 8, 4, 0}));
}

// When the file is already in the disk cache there is nothing to fill. The task learns this either
// from a granted open on the HDD loader or, if that open is refused, from the cache entry the
// loader reports. Both rounds must end the same way.
TEST(TransferTask, CacheFillOfACachedFileEndsWithoutReading) {
    for (bool byEntry : {false, true}) {
        LoaderRig rig(LoaderScript(TransferTask::kReadFileFillCache, false));
        // Only its address is used, as a non-null cache entry.
        int entry = 0;
        if (byEntry) {
            // The disk cache device holds the file although the open itself was refused.
            rig.hdd.openAnswers = {false};
            rig.hdd.diskCacheEntry = &entry;
        }
        ASSERT_TRUE(rig.task.SetupTransfer());
        // A single step has to be enough; Run would hide a task that needed more.
        rig.task.Step();
        ASSERT_TRUE(rig.task.IsFinished()) << byEntry;
        EXPECT_TRUE(rig.task.HasTaskFlags(TransferTask::kFlagServedByCache));
        EXPECT_EQ(rig.task.GetStateHistory().front(), TransferTask::kStateForceTerminate);
        // Ending before a buffer is allocated is what sets this path apart from a normal load.
        EXPECT_FALSE(rig.task.HasTaskFlags(TransferTask::kFlagBufferAllocated));
        EXPECT_TRUE(rig.rom.Opens().empty());
    }
}

// A refusal with one of the first three statuses goes straight to FORCE_TERMINATE and sets a flag
// that tells the cause. The open-failed status alone would go through ERROR with reason 4, as in
// FailedOpenEndsInErrorWithReasonFour; with a cancelled info it takes the forced path too and the
// reason stays 0.
TEST(TransferTask, LoaderStatusesEndTheOpenThroughForceTerminate) {
    const struct {
        zk_uint32 status;
        bool cancelInfo;
        zk_uint32 flags;
    } cases[] = {
        {TransferTask::kLoaderStopping, false, TransferTask::kFlagTerminated},
        {TransferTask::kLoaderStreamError21, false, TransferTask::kFlagStreamError21},
        {TransferTask::kLoaderStreamError, false, TransferTask::kFlagReadFailed},
        {TransferTask::kLoaderOpenFailed, true, TransferTask::kFlagForcedTermination | TransferTask::kFlagTerminated},
    };
    for (const auto& c : cases) {
        ZKRS::ZKResourceInfo info;
        // Set before the rig binds the info, so the expected flags also show that binding keeps
        // the cancel mark.
        if (c.cancelInfo) info.SetCancelled();
        LoaderRig rig(LoaderScript(TransferTask::kReadFile, false), &info);
        rig.rom.defaultOpen = false;
        rig.rom.refusalStatus = c.status;
        rig.Run();
        // The mask limits the comparison to the flags under test; others may be set without
        // failing it.
        EXPECT_EQ(rig.task.GetTaskFlags() & 0x2038u, c.flags) << c.status;
        EXPECT_EQ(rig.task.GetStateHistory(), (States{11, 0})) << c.status;
        EXPECT_EQ(rig.task.GetErrorReason(), 0);
    }
}

// Opening and closing are both requests that the loader answers later. Steps taken before an
// answer must leave the state alone, however many there are.
TEST(TransferTask, UnansweredOpenWaitsWithoutChange) {
    LoaderRig rig(LoaderScript(TransferTask::kReadFile, false));
    rig.rom.answerImmediately = false;
    ASSERT_TRUE(rig.task.SetupTransfer());
    EXPECT_TRUE(rig.task.IsRequestOutstanding());
    rig.task.Step();
    rig.task.Step();
    EXPECT_EQ(rig.task.GetState(), TransferTask::kStateWaitFileOpen);
    // AnswerPending returns how many requests it answered, so 1 also proves that the idle steps
    // did not send the open again.
    EXPECT_EQ(rig.rom.AnswerPending(), 1u);
    EXPECT_FALSE(rig.task.IsRequestOutstanding());
    // One step carries the task from the answered open through loading up to the close request,
    // where it has to wait again.
    rig.task.Step();
    EXPECT_EQ(rig.task.GetState(), TransferTask::kStateWaitFileClose);
    rig.rom.AnswerPending();
    rig.task.Step();
    EXPECT_TRUE(rig.task.IsFinished());
}

TEST(TransferTask, CancelDuringTheOpenEndsAfterClosing) {
    LoaderRig rig(LoaderScript(TransferTask::kReadFile, false));
    rig.rom.answerImmediately = false;
    ASSERT_TRUE(rig.task.SetupTransfer());
    // The cancel arrives while the open is still unanswered. The file is then opened all the same,
    // so the task must go through WAIT_FILE_CLOSE before it ends, or the handle would stay open.
    rig.task.RequestCancel(false);
    rig.rom.AnswerPending();
    rig.task.Step();
    rig.rom.AnswerPending();
    rig.task.Step();
    EXPECT_EQ(rig.task.GetStateHistory(), (States{11, 4, 0}));
    EXPECT_EQ(rig.task.GetFinalResult(), ScriptedTransferTask::kResultCancelled);
}

// Hands out a distinct object per open and records what it was asked and given back.
class RecordingBinderUtility : public ZKIO::ZKEncryptedBinderLightUtilityInterface {
public:
    // The result is the address of an int in disguise: good for comparing, never for calling
    // through. The path is recorded first, so the index is size minus one and the first open
    // yields objects[0].
    ZKIO::ZKEncryptedBinderLightObjectInterface* OpenObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator) override {
        opened.push_back(Narrow(path));
        allocators.push_back(allocator);
        return reinterpret_cast<ZKIO::ZKEncryptedBinderLightObjectInterface*>(&objects[opened.size() - 1]);
    }
    void CloseObject(ZKIO::ZKEncryptedBinderLightObjectInterface* object, ZKKR::ZKAllocator* allocator) override {
        closed.push_back(object);
        allocators.push_back(allocator);
    }
    // Gives the same pointer that open number i returned, counted from 0.
    ZKIO::ZKEncryptedBinderLightObjectInterface* Object(int i) {
        return reinterpret_cast<ZKIO::ZKEncryptedBinderLightObjectInterface*>(&objects[i]);
    }

    // Sets the limit of four opens per utility; a fifth would index past the end.
    int objects[4] = {};
    std::vector<std::string> opened;
    std::vector<ZKIO::ZKEncryptedBinderLightObjectInterface*> closed;
    // Opens and closes share this list in call order, so one open and one close leave two entries.
    std::vector<ZKKR::ZKAllocator*> allocators;
};

TEST(TransferTask, BindTakesTheDecryptionObjectAndRecycleReleasesIt) {
    ZKIOD::RegisterDiskModule();
    ZKTest::SharedBufferHeap heap(16 << 20);
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    ZKRS::ZKResourceManagerImpl::SetProperties(&properties);
    ASSERT_TRUE(ZKRS::ZKResourceManager::Initialize(heap.get(), 0, 0, 8, 16, 2));
    ZKKR::ZKAllocator* requestAllocator = ZKRS::GetResourceManagerImpl()->GetRequestAllocator();
    {
        // The inner scope destroys the task and the utility before the manager is finalized.
        ScriptedTransferTask task;
        // Without a utility the task reads plain files.
        task.BindForTest(u"data:/plain.bin", nullptr, nullptr);
        EXPECT_EQ(task.GetDecryptionObject(), nullptr);
        task.Recycle(nullptr);

        RecordingBinderUtility utility;
        // Installed after the first bind, which shows that the utility is looked up at each bind
        // and not once per task.
        ZKRS::ZKResourceManager::SetEncryptedBinderUtility(&utility);
        task.BindForTest(u"data:/sealed.bin", nullptr, nullptr);
        EXPECT_EQ(task.GetDecryptionObject(), utility.Object(0));
        EXPECT_EQ(utility.opened, (std::vector<std::string>{"data:/sealed.bin"}));
        task.Recycle(nullptr);
        EXPECT_EQ(task.GetDecryptionObject(), nullptr);
        EXPECT_EQ(utility.closed, (std::vector<ZKIO::ZKEncryptedBinderLightObjectInterface*>{utility.Object(0)}));
        // Both on the request allocator.
        EXPECT_EQ(utility.allocators, (std::vector<ZKKR::ZKAllocator*>{requestAllocator, requestAllocator}));
        // Taken out before the utility goes out of scope, so the manager is not left with a
        // dangling pointer.
        ZKRS::ZKResourceManager::SetEncryptedBinderUtility(nullptr);
    }
    EXPECT_TRUE(ZKRS::ZKResourceManager::Finalize());
    // The settings table is a local as well, so the manager must let go of it before the test
    // returns.
    ZKRS::ZKResourceManagerImpl::SetProperties(nullptr);
}

// ---- Pool -------------------------------------------------------------------------------------

TEST(TransferTaskPool, GrowsInChunksOf32AndReusesReturnedTasks) {
    ZKRSD::TransferTaskPool pool;
    ASSERT_TRUE(pool.Initialize(ZKKR::GetDefaultHeap(), ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>()));
    std::vector<TransferTask*> tasks;
    // One more than a chunk holds: the 33rd request forces a second chunk, and 2 * 32 - 33 leaves
    // 31 free.
    for (int i = 0; i < 33; ++i) tasks.push_back(pool.GetTask());
    for (TransferTask* task : tasks) ASSERT_NE(dynamic_cast<ScriptedTransferTask*>(task), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 31u);
    // Tasks 1 to 31 of a chunk are handed out in order after task 0.
    EXPECT_EQ(reinterpret_cast<char*>(tasks[2]) - reinterpret_cast<char*>(tasks[1]),
              reinterpret_cast<char*>(tasks[1]) - reinterpret_cast<char*>(tasks[0]));
    pool.ReturnTask(tasks[5]);
    // With 31 other tasks free, getting this one back shows that the task returned last is handed
    // out first.
    EXPECT_EQ(pool.GetTask(), tasks[5]);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
}

TEST(TransferTaskPool, AnswersNullWhenAChunkCannotBeAllocated) {
    // Too small for a chunk of 32 tasks, so the very first request fails. The chunk count must
    // then stay 0.
    ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy> heap(4096);
    ZKRSD::TransferTaskPool pool;
    ASSERT_TRUE(pool.Initialize(heap.get(), ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>()));
    EXPECT_EQ(pool.GetTask(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    // A pool that was never initialized answers null as well, and one given no allocator refuses
    // to initialize.
    ZKRSD::TransferTaskPool unset;
    EXPECT_EQ(unset.GetTask(), nullptr);
    EXPECT_FALSE(unset.Initialize(nullptr, ZKRSD::TransferTaskPool::KindOf<ScriptedTransferTask>()));
}

}  // namespace TransferTaskTest
