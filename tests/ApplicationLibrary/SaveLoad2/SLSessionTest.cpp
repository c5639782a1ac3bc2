// Save and load sessions on the session thread, driven through their handles on a manual clock
// (the thread's waits advance it instead of sleeping), and the question and storage steps of a
// session run directly on the test's thread.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLOperation.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSession.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSystemImpl.h"
#include "ApplicationLibrary/SaveLoad2/Source/SaveLoad2.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "Fixtures/TraceCapture.h"
#include "SaveLoadTestSupport.h"

namespace SLSessionTest {

using SaveLoad2::SLLoadContent;
using SaveLoad2::SLSaveContent;
using SaveLoad2::SLSessionHandle;
using SaveLoadTestSupport::Bytes;
using SaveLoadTestSupport::MakeFormat;
using SaveLoadTestSupport::Pattern;
using SaveLoadTestSupport::ScopedProperty;

// The steps of a session, on the calling thread.
class ProbeSession : public SaveLoad2::SLSession {
public:
    ProbeSession(SaveLoad2::SLStorage* storage, SaveLoad2::detail::SLSessionResultInfo* result)
        : SLSession(storage, 0, SaveLoad2::kModeAskAll, nullptr, result), m_name(u"GREYVII") {}
    void Body() override {}
    const ZKTX::ZKWString& GetBaseName() const override { return m_name; }
    using SLSession::RunStorageCheck;
    using SLSession::SelectStorageFolder;

private:
    ZKTX::ZKWString m_name;
};

class ClockScope {
public:
    // The storage checks reach the process's disk device, which exists only when the disk module
    // was registered before the device manager was first built.
    ClockScope() {
        ZKIOD::RegisterDiskModule();
        ZKKR::SetClock(&clock);
    }
    ~ClockScope() { ZKKR::SetClock(nullptr); }
    ZKKR::ZKManualClock clock;
};

TEST(SLQuestionOperation, ConfirmationsWaitAPeriodAndErrorsTakeAnAnswerAlreadyGiven) {
    ClockScope time;
    SaveLoad2::detail::SLSessionResultInfo* result = SaveLoad2::detail::SLSessionResultInfo::Create();
    ProbeSession session(nullptr, result);
    result->Unref();

    session.Answer(SaveLoad2::kAnswerRetry);
    EXPECT_EQ(SaveLoad2::SLSaveErrorOperation().Run(session), SaveLoad2::kStepDone);
    EXPECT_EQ(time.clock.GetSleepCount(), 0u);
    EXPECT_EQ(session.GetState(), 16);
    EXPECT_EQ(session.GetAnswer(), SaveLoad2::kAnswerNone);  // taken

    session.Answer(SaveLoad2::kAnswerYes);
    EXPECT_EQ(SaveLoad2::SLSaveErrorOperation().Run(session), SaveLoad2::kStepStopped);  // errors go on only on retry
    session.Answer(SaveLoad2::kAnswerYes);
    EXPECT_EQ(SaveLoad2::SLOverwriteConfirmOperation().Run(session), SaveLoad2::kStepDone);
    EXPECT_EQ(time.clock.GetSleepCount(), 1u);
    EXPECT_EQ(time.clock.GetTotalSleepMilliseconds(), 17u);  // 16666 microseconds, rounded up
    session.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(SaveLoad2::SLSavedNotifyOperation().Run(session), SaveLoad2::kStepStopped);
    EXPECT_EQ(session.GetState(), 5);

    session.Cancel();
    EXPECT_EQ(session.GetState(), SaveLoad2::kStateRunning);
    EXPECT_EQ(SaveLoad2::SLLoadConfirmOperation().Run(session), SaveLoad2::kStepStopped);
    session.Answer(SaveLoad2::kAnswerRetry);  // ignored once cancelled: the cancel's own answer stays
    EXPECT_EQ(session.GetAnswer(), SaveLoad2::kAnswerYes);
    EXPECT_EQ(session.GetOperationResult(), 7);
}

TEST(SLSession, TheFolderAnswerGetsASeparatorUnlessItHasOneOrIsOneCharacter) {
    ClockScope time;
    SaveLoad2::SLStorage* storage = SaveLoad2::SLStorage::Create();
    SaveLoad2::detail::SLSessionResultInfo* result = SaveLoad2::detail::SLSessionResultInfo::Create();
    ProbeSession session(storage, result);
    struct Case {
        const char16_t* text;
        const char16_t* stored;
    } cases[] = {{u"dir", u"dir\\"}, {u"x", u"x"}, {u"dir\\", u"dir\\"}, {u"/home/u/saves/", u"/home/u/saves/"}};
    for (const Case& c : cases) {
        bool gaveUp = true;
        session.AnswerWithText(SaveLoad2::kAnswerYes, c.text);
        EXPECT_EQ(session.SelectStorageFolder(gaveUp), SaveLoad2::kStepDone);
        EXPECT_FALSE(gaveUp);
        EXPECT_EQ(std::u16string(storage->GetFolder().c_str()), std::u16string(c.stored));
    }
    EXPECT_EQ(session.GetState(), SaveLoad2::kStateSelectingStorage);
    bool gaveUp = false;
    session.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(session.SelectStorageFolder(gaveUp), SaveLoad2::kStepStopped);
    EXPECT_TRUE(gaveUp);
    // The storage check asks until the folder exists: "x" does not.
    session.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(session.RunStorageCheck(gaveUp), SaveLoad2::kStepStopped);
    EXPECT_EQ(session.GetState(), 11);
    EXPECT_EQ(result->Get(), SaveLoad2::kResultNoStorage);
    result->Unref();
    storage->Unref();
}

// The library initialised over a fresh file system, with a user signed in and a key of the test's.
class SessionTest : public SaveLoadTestSupport::ContainerTest {
protected:
    SessionTest() {
        folder.MakeFolder("saves");
        savesFolder = folder.WideNative("saves");
        user = users.Add();
        EXPECT_TRUE(SaveLoad2::Initialize(ZKKR::GetDefaultHeap()));
    }
    ~SessionTest() override {
        SaveLoad2::Finalize();
        SaveLoad2::SetFreeSpaceQuery(nullptr);
        SaveLoad2::detail::SetSizeCheckHook(nullptr);
    }

    // Waits (without sleeping; the session thread's waits move the manual clock) until the handle
    // reports the state; false when it never does.
    static bool WaitForState(const SLSessionHandle& handle, zk_int32 state) {
        for (zk_uint32 i = 0; i < 20000000u; ++i) {
            const zk_int32 now = handle.GetState();
            if (now == state) return true;
            if (now == SaveLoad2::kStateFinished) return false;
            std::this_thread::yield();
        }
        return false;
    }
    static zk_int32 ResultWhenGone(const SLSessionHandle& handle) {
        for (zk_uint32 i = 0; i < 20000000u && handle.GetState() != SaveLoad2::kStateFinished; ++i) std::this_thread::yield();
        EXPECT_EQ(handle.GetState(), SaveLoad2::kStateFinished);
        return handle.GetResult();
    }
    // Answers the first storage question with the saves folder.
    void GiveFolder(const SLSessionHandle& handle) {
        ASSERT_TRUE(WaitForState(handle, 11));
        handle.Answer(SaveLoad2::kAnswerYes);
        ASSERT_TRUE(WaitForState(handle, SaveLoad2::kStateSelectingStorage));
        handle.AnswerWithText(SaveLoad2::kAnswerYes, savesFolder.c_str());
    }
    SaveLoad2::SLContentFormat Format() { return MakeFormat({{6, 0}, {7, 0}, {8, 0}}); }
    void Fill(SLSaveContent& content, zk_uint8 seed) {
        for (zk_int32 i = 6; i <= 8; ++i) {
            const Bytes data = Pattern(20 + 10 * static_cast<size_t>(i), static_cast<zk_uint8>(seed + i));
            ASSERT_TRUE(content.SetEntryData(i, data.data(), zk_uint32(data.size())));
        }
    }
    // A quiet save of the content into the saves folder (answering the first storage question).
    zk_int32 Save(SLSaveContent& content, bool firstOfUser) {
        const SLSessionHandle handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet);
        EXPECT_EQ(handle.GetKind(), SaveLoad2::kSessionSave);
        if (firstOfUser) GiveFolder(handle);
        return ResultWhenGone(handle);
    }
    std::string SavePath() const { return folder.Native("saves") + "/GREYVII0000.sl2"; }

    ClockScope time;
    SaveLoadTestSupport::ScriptedUsers users;
    ScopedProperty keyText{u"SaveLoad2.Title.EncryptionKey", SaveLoadTestSupport::Wide(ZKTest::SaveKeyText(key)).c_str()};
    std::u16string savesFolder;
    ZKUP::UserHandle user = ZKUP::kInvalidUserHandle;
};

TEST_F(SessionTest, AQuietSaveAsksForAMissingFolderThenWritesTheFileForALoad) {
    SLSaveContent content(Format());
    Fill(content, 1);
    const SLSessionHandle handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet);
    ASSERT_TRUE(WaitForState(handle, 11));  // no storage yet: the storage question, even in mode 2
    EXPECT_EQ(handle.GetResult(), SaveLoad2::kResultFailed);  // while the session exists
    EXPECT_FALSE(content.SetEntryData(6, "x", 1));  // in use
    handle.Answer(SaveLoad2::kAnswerYes);
    ASSERT_TRUE(WaitForState(handle, SaveLoad2::kStateSelectingStorage));
    handle.AnswerWithText(SaveLoad2::kAnswerYes, savesFolder.c_str());  // no trailing separator: one is added
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultSuccess);
    EXPECT_EQ(SaveLoad2::SLSystemImpl::GetInstance()->GetStorageCount(users.IndexOf(user)), 1u);

    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(SavePath()), key);
    ASSERT_TRUE(view.parsed) << view.error;
    ASSERT_EQ(view.records.size(), 3u);
    EXPECT_EQ(view.records[2].data, Pattern(100, 9));

    SLLoadContent load(Format());
    ASSERT_TRUE(load.RequestEntry(7));
    ASSERT_TRUE(load.RequestEntry(8));
    const SLSessionHandle loading = SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeQuiet);
    EXPECT_EQ(loading.GetKind(), SaveLoad2::kSessionLoad);
    EXPECT_EQ(ResultWhenGone(loading), SaveLoad2::kResultSuccess);  // the folder is remembered
    const Bytes expected = Pattern(90, 8);
    ASSERT_EQ(load.GetEntryDataSize(7), expected.size());
    EXPECT_EQ(Bytes(static_cast<const zk_uint8*>(load.GetEntryData(7)), static_cast<const zk_uint8*>(load.GetEntryData(7)) + 90),
              expected);
    EXPECT_EQ(load.GetEntryData(6), nullptr);  // not requested
}

TEST_F(SessionTest, ASaveWhoseEntriesFitRewritesThemInPlace) {
    SLSaveContent first(Format());
    Fill(first, 1);
    ASSERT_EQ(Save(first, true), SaveLoad2::kResultSuccess);
    const Bytes before = ZKTest::ReadFileBytes(SavePath());

    // The session thread's state while it rewrites an entry, seen from the size check it passes.
    // The session may get there before StartSave has handed the handle over: the hook waits for it.
    static std::atomic<const SLSessionHandle*> s_running{nullptr};
    static std::vector<zk_int32> s_states;
    s_states.clear();
    SaveLoad2::detail::SetSizeCheckHook([](SaveLoad2::detail::SLSizeCheck check, zk_uint64&) {
        if (check != SaveLoad2::detail::SLSizeCheck::kUpdateEncryptedSize) return;
        while (s_running.load() == nullptr) std::this_thread::yield();
        s_states.push_back(s_running.load()->GetState());
    });
    SLSaveContent second(Format());
    Fill(second, 50);
    const SLSessionHandle handle = SaveLoad2::StartSave(user, 0, second, SaveLoad2::kModeQuiet);
    s_running.store(&handle);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultSuccess);
    SaveLoad2::detail::SetSizeCheckHook(nullptr);
    s_running.store(nullptr);
    EXPECT_EQ(s_states, (std::vector<zk_int32>{2, 2, 2}));
    const Bytes after = ZKTest::ReadFileBytes(SavePath());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 0xE0), Bytes(before.begin(), before.begin() + 0xE0));  // header, records, names
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(after, key);
    EXPECT_EQ(view.records[1].data, Pattern(90, 57));

    // An entry the old container lacks: the whole container is written anew.
    SaveLoad2::SLContentFormat grown = MakeFormat({{6, 0}, {7, 0}, {8, 0}, {9, 0}});
    SLSaveContent more(grown);
    Fill(more, 60);
    const Bytes ninth = Pattern(10, 3);
    ASSERT_TRUE(more.SetEntryData(9, ninth.data(), 10));
    ASSERT_EQ(Save(more, true), SaveLoad2::kResultSuccess);  // another description: a record of its own
    const ZKTest::SaveContainerView whole = ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(SavePath()), key);
    ASSERT_EQ(whole.records.size(), 4u);
    EXPECT_EQ(whole.records[3].data, ninth);
}

TEST_F(SessionTest, AFailureAfterTheFirstRewriteInPlaceSaysWhichEntriesHoldTheNewData) {
    SLSaveContent first(Format());
    Fill(first, 1);
    ASSERT_EQ(Save(first, true), SaveLoad2::kResultSuccess);
    // While the second entry is rewritten, a folder takes the file's place: its write fails.
    static std::string s_path;
    static int s_calls = 0;
    s_path = SavePath();
    s_calls = 0;
    SaveLoad2::detail::SetSizeCheckHook([](SaveLoad2::detail::SLSizeCheck check, zk_uint64&) {
        if (check != SaveLoad2::detail::SLSizeCheck::kUpdateEncryptedSize || ++s_calls != 2) return;
        std::rename(s_path.c_str(), (s_path + ".moved").c_str());
        mkdir(s_path.c_str(), 0700);
    });
    ZKTest::TraceCapture trace;
    ZKKR::TraceSetEnabled(true);
    SLSaveContent second(Format());
    Fill(second, 50);
    EXPECT_EQ(ResultWhenGone(SaveLoad2::StartSave(user, 0, second, SaveLoad2::kModeQuiet)), SaveLoad2::kResultFailed);
    ZKKR::TraceSetEnabled(false);
    SaveLoad2::detail::SetSizeCheckHook(nullptr);
    EXPECT_NE(trace.Text().find("rewriting entry 7 in place failed (6); rewritten before it: 6"), std::string::npos)
        << trace.Text();
    rmdir(s_path.c_str());
    // The entry rewritten before the failure holds the new data, the others the old.
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(s_path + ".moved"), key);
    ASSERT_EQ(view.records.size(), 3u);
    EXPECT_EQ(view.records[0].data, Pattern(80, 56));
    EXPECT_EQ(view.records[1].data, Pattern(90, 8));
}

TEST_F(SessionTest, ATitleThatEnciphersItsSavesWithoutAKeySavesAndLoadsNothing) {
    SLSaveContent first(Format());
    Fill(first, 1);
    ASSERT_EQ(Save(first, true), SaveLoad2::kResultSuccess);
    const Bytes before = ZKTest::ReadFileBytes(SavePath());
    EXPECT_FALSE(SaveLoad2::IsKeyMissing());
    SaveLoad2::Finalize();
    {
        const ScopedProperty required(u"SaveLoad2.Title.EncryptionRequired", u"true");
        const ScopedProperty noKey(u"SaveLoad2.Title.EncryptionKey", u"");
        ASSERT_TRUE(SaveLoad2::Initialize(ZKKR::GetDefaultHeap()));
        EXPECT_TRUE(SaveLoad2::IsKeyMissing());
        SLSaveContent second(Format());
        Fill(second, 50);
        EXPECT_EQ(Save(second, true), SaveLoad2::kResultFailed);
        EXPECT_EQ(ZKTest::ReadFileBytes(SavePath()), before);
        SLLoadContent load(Format());
        ASSERT_TRUE(load.RequestEntry(7));
        EXPECT_EQ(ResultWhenGone(SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeQuiet)), SaveLoad2::kResultFailed);
        EXPECT_EQ(load.GetEntryData(7), nullptr);
        SaveLoad2::Finalize();
    }
    // With the key the title's saves work again; without the switch a keyless title saves plain.
    ASSERT_TRUE(SaveLoad2::Initialize(ZKKR::GetDefaultHeap()));
    EXPECT_FALSE(SaveLoad2::IsKeyMissing());
}

TEST_F(SessionTest, GivingUpTheFolderEndsWithNoStorageFirstAndDeclinedLater) {
    SLSaveContent content(Format());
    Fill(content, 1);
    SLSessionHandle handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet);
    ASSERT_TRUE(WaitForState(handle, 11));
    handle.Answer(SaveLoad2::kAnswerYes);
    ASSERT_TRUE(WaitForState(handle, SaveLoad2::kStateSelectingStorage));
    handle.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultNoStorage);

    // No space for a new file: the no-space question, then a new folder, given up.
    SaveLoad2::SetFreeSpaceQuery([](const ZKTX::ZKWString&, zk_uint64* freeBytes) {
        *freeBytes = 10;
        return true;
    });
    handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeErrorsOnly);
    GiveFolder(handle);
    ASSERT_TRUE(WaitForState(handle, 13));
    handle.Answer(SaveLoad2::kAnswerYes);
    ASSERT_TRUE(WaitForState(handle, SaveLoad2::kStateSelectingStorage));
    handle.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultDeclined);
    // In mode 2 no space ends the save at once.
    handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultNoSpace);
}

TEST_F(SessionTest, ModeZeroAsksEveryConfirmationAndNotice) {
    SLSaveContent content(Format());
    Fill(content, 1);
    SLSessionHandle handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeAskAll);
    GiveFolder(handle);
    for (zk_int32 question : {8, 5}) {  // save, then saved
        ASSERT_TRUE(WaitForState(handle, question));
        handle.Answer(SaveLoad2::kAnswerYes);
    }
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultSuccess);
    handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeAskAll);
    ASSERT_TRUE(WaitForState(handle, 9));  // overwrite
    handle.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultDeclined);

    SLLoadContent load(Format());
    ASSERT_TRUE(load.RequestEntry(6));
    handle = SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeAskAll);
    for (zk_int32 question : {7, 4}) {  // load, then loaded
        ASSERT_TRUE(WaitForState(handle, question));
        handle.Answer(SaveLoad2::kAnswerYes);
    }
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultSuccess);
    EXPECT_EQ(load.GetEntryDataSize(6), 80u);
}

TEST_F(SessionTest, LoadsOfAMissingOrForeignFileEndWithTheirCodes) {
    SLLoadContent load(Format());
    ASSERT_TRUE(load.RequestEntry(7));
    SLSessionHandle handle = SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeQuiet);
    GiveFolder(handle);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultNoFile);

    // Mode 0: the no-file error, retried once, then given up.
    handle = SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeAskAll);
    ASSERT_TRUE(WaitForState(handle, 7));
    handle.Answer(SaveLoad2::kAnswerYes);
    ASSERT_TRUE(WaitForState(handle, 18));
    handle.Answer(SaveLoad2::kAnswerRetry);
    ASSERT_TRUE(WaitForState(handle, SaveLoad2::kStateRunning) || handle.GetState() == 18);
    ASSERT_TRUE(WaitForState(handle, 18));
    handle.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultNoFile);

    ZKTest::SaveContainerOptions options;
    options.key = key;
    options.titleId = "AnotherTitle";
    ASSERT_TRUE(ZKTest::WriteFileBytes(SavePath(), ZKTest::WriteSaveContainer({{7, Pattern(8, 1)}}, options)));
    handle = SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeQuiet);
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultBrokenFile);
}

TEST_F(SessionTest, CancellingAtAnyQuestionEndsTheSessionCancelled) {
    SLSaveContent content(Format());
    Fill(content, 1);
    SLLoadContent load(Format());
    ASSERT_TRUE(load.RequestEntry(7));
    SLSessionHandle handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeAskAll);
    ASSERT_TRUE(WaitForState(handle, 11));
    EXPECT_FALSE(SaveLoad2::CancelAndPoll(true));
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultCancelled);
    EXPECT_TRUE(SaveLoad2::CancelAndPoll(true));

    struct Case {
        bool save;
        std::vector<zk_int32> answered;  // questions answered yes before the one cancelled
        zk_int32 cancelledAt;
    } cases[] = {
        {true, {11}, SaveLoad2::kStateSelectingStorage},
        {true, {11, 24}, 8},
        {true, {11, 24, 8}, 5},
        {false, {}, 7},
        {false, {7}, 4},  // the file the save above wrote loads
    };
    bool folderGiven = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelledAt);
        handle = c.save ? SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeAskAll)
                        : SaveLoad2::StartLoad(user, 0, load, SaveLoad2::kModeAskAll);
        for (zk_int32 question : c.answered) {
            if (folderGiven && (question == 11 || question == 24)) continue;  // the folder is remembered
            ASSERT_TRUE(WaitForState(handle, question));
            if (question == 24) {
                handle.AnswerWithText(SaveLoad2::kAnswerYes, savesFolder.c_str());
                folderGiven = true;
            } else {
                handle.Answer(SaveLoad2::kAnswerYes);
            }
        }
        ASSERT_TRUE(WaitForState(handle, c.cancelledAt));
        SaveLoad2::CancelAndPoll(true);
        EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultCancelled);
        if (c.cancelledAt == 5) {
            EXPECT_TRUE(ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(SavePath()), key).parsed);
        }
    }
}

TEST_F(SessionTest, HandlesAnswerWithoutAManagerAndAfterTheSessionIsGone) {
    const SLSessionHandle empty;
    EXPECT_EQ(empty.GetKind(), SaveLoad2::kSessionNone);
    EXPECT_EQ(empty.GetState(), SaveLoad2::kStateNoManager);
    EXPECT_EQ(empty.GetResult(), SaveLoad2::kResultFailed);
    empty.Answer(SaveLoad2::kAnswerYes);  // nothing to answer

    // A user outside the sign-in list starts nothing.
    SLSaveContent content(Format());
    Fill(content, 1);
    EXPECT_EQ(SaveLoad2::StartSave(users.AddInactive(), 0, content, SaveLoad2::kModeQuiet).GetKind(), SaveLoad2::kSessionNone);
    EXPECT_FALSE(content.IsInUse());

    // A session queued behind a waiting one and dropped never ran: its result says cancelled.
    const SLSessionHandle waiting = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet);
    const SLSessionHandle queued = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet);
    ASSERT_TRUE(WaitForState(waiting, 11));
    EXPECT_EQ(queued.GetState(), SaveLoad2::kStateQueued);
    EXPECT_FALSE(SaveLoad2::CancelAndPoll(false));
    EXPECT_EQ(queued.GetState(), SaveLoad2::kStateFinished);
    EXPECT_EQ(queued.GetResult(), SaveLoad2::kResultCancelled);
    EXPECT_EQ(waiting.GetState(), 11);  // not cancelled
    // Finalize does not wait for an answer that never comes.
    const SLSessionHandle copy = waiting;
    SaveLoad2::Finalize();
    EXPECT_EQ(copy.GetState(), SaveLoad2::kStateFinished);
    EXPECT_EQ(copy.GetResult(), SaveLoad2::kResultCancelled);
    EXPECT_FALSE(content.IsInUse());
    EXPECT_EQ(SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet).GetKind(), SaveLoad2::kSessionNone);
}

TEST_F(SessionTest, ASignedInUserWithoutAStorageSlotGetsTheNullStorage) {
    SLSaveContent content(Format());
    Fill(content, 1);
    const ZKUP::UserHandle signedOut = users.Add(false);  // index 1, its status signed out
    users.Add(false);
    users.Add(false);
    const ZKUP::UserHandle fifth = users.Add();  // in the sign-in list, no index left
    ASSERT_EQ(users.IndexOf(signedOut), 1);
    ASSERT_EQ(users.IndexOf(fifth), -1);
    SaveLoad2::SLSystemImpl* system = SaveLoad2::SLSystemImpl::GetInstance();
    for (ZKUP::UserHandle who : {signedOut, fifth}) {
        // The session runs and asks its storage question (state 3), but a folder given has no
        // record to go into: it ends with "no storage", and nothing is written or remembered.
        const SLSessionHandle handle = SaveLoad2::StartSave(who, 0, content, SaveLoad2::kModeQuiet);
        ASSERT_EQ(handle.GetKind(), SaveLoad2::kSessionSave);
        GiveFolder(handle);
        EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultNoStorage);
        EXPECT_FALSE(folder.Exists("saves/GREYVII0000.sl2"));
    }
    for (zk_int32 index = 0; index < SaveLoad2::SLSystemImpl::kUserCount; ++index) EXPECT_EQ(system->GetStorageCount(index), 0u);
    SLLoadContent load(Format());
    ASSERT_TRUE(load.RequestEntry(7));
    const SLSessionHandle loading = SaveLoad2::StartLoad(fifth, 0, load, SaveLoad2::kModeQuiet);
    ASSERT_TRUE(WaitForState(loading, 11));
    loading.Answer(SaveLoad2::kAnswerNo);
    EXPECT_EQ(ResultWhenGone(loading), SaveLoad2::kResultNoStorage);
    // The user with a slot is served as before, and the queue was never blocked.
    EXPECT_EQ(Save(content, true), SaveLoad2::kResultSuccess);
    EXPECT_EQ(system->GetStorageCount(users.IndexOf(user)), 1u);
}

TEST_F(SessionTest, ASignInChangeRefusesStartsUntilResumeAndASignOutForgetsTheFolders) {
    SLSaveContent content(Format());
    Fill(content, 1);
    ASSERT_EQ(Save(content, true), SaveLoad2::kResultSuccess);
    const zk_int32 index = users.IndexOf(user);
    EXPECT_EQ(SaveLoad2::SLSystemImpl::GetInstance()->GetStorageCount(index), 1u);

    SaveLoad2::SetFreeSpaceQuery([](const ZKTX::ZKWString&, zk_uint64* freeBytes) {
        *freeBytes = 0;
        return true;
    });
    ASSERT_EQ(std::remove(SavePath().c_str()), 0);
    SLSessionHandle handle = SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeErrorsOnly);
    ASSERT_TRUE(WaitForState(handle, 13));
    users.SignInStatusChanged();
    EXPECT_EQ(ResultWhenGone(handle), SaveLoad2::kResultCancelled);
    EXPECT_EQ(SaveLoad2::StartSave(user, 0, content, SaveLoad2::kModeQuiet).GetKind(), SaveLoad2::kSessionNone);
    SaveLoad2::Resume(false);
    SaveLoad2::SetFreeSpaceQuery(nullptr);
    EXPECT_EQ(Save(content, false), SaveLoad2::kResultSuccess);

    // The storage generation moves only when folders are forgotten.
    const zk_uint32 generation = SaveLoad2::GetStorageGeneration();
    SaveLoad2::Resume(false);
    EXPECT_EQ(SaveLoad2::GetStorageGeneration(), generation);
    users.StateChanged(user, ZKUP::kSignedOut);
    EXPECT_EQ(SaveLoad2::SLSystemImpl::GetInstance()->GetStorageCount(index), 0u);
    EXPECT_NE(SaveLoad2::GetStorageGeneration(), generation);
    users.StateChanged(user, 2);
    EXPECT_EQ(Save(content, true), SaveLoad2::kResultSuccess);  // asks for the folder again
    const zk_uint32 afterSignIn = SaveLoad2::GetStorageGeneration();
    SaveLoad2::Resume(true);
    EXPECT_EQ(SaveLoad2::SLSystemImpl::GetInstance()->GetStorageCount(index), 0u);
    EXPECT_NE(SaveLoad2::GetStorageGeneration(), afterSignIn);
}

}  // namespace SLSessionTest
