// The save system's own decisions, without a session: the smallest requested code wins, the
// periodic request at 300 s, the user tag that may name the storage folder, the size a save file
// needs, and the polls of a system that is neither saving nor loading. Then the system against
// the library's session thread: the answers it gives, the poll results, the write kinds, the
// retry of a refused start and the waits of its shutdown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/SaveLoadTestSupport.h"
#include "ApplicationLibrary/SaveLoad2/Source/SaveLoad2.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ScopedEnv.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/Services/AppUserRecord.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace SaveLoadSystemTest {

class SaveLoadSystemTest : public ::testing::Test {
protected:
    SaveLoadSystemTest() : clock(1000) { ZKKR::SetClock(&clock); }
    ~SaveLoadSystemTest() override { ZKKR::SetClock(nullptr); }
    ZKKR::ZKManualClock clock;
};

TEST_F(SaveLoadSystemTest, TheSmallestCodeWinsAndAStartClearsIt) {
    SaveLoadSystem saves;
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kNoRequest);
    saves.SetPeriodicSaveEnabled(false);
    EXPECT_EQ(saves.RequestSave(SaveRequestCode::SoulsChanged), SaveRequestCode::SoulsChanged);
    saves.RequestSave(SaveRequestCode::WorldChange);
    saves.RequestSave(SaveRequestCode::MapChanged);
    EXPECT_EQ(saves.GetPendingCode(), 4);
    EXPECT_TRUE(saves.HasRequestPending());
    // Held while an enable flag is cleared.
    saves.Update(1.0f);
    EXPECT_EQ(saves.GetPendingCode(), 4);
    saves.SetPeriodicSaveEnabled(true);
    saves.Update(1.0f);
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kNoRequest);
    EXPECT_FALSE(saves.HasRequestPending());
    // Nothing was running (no session without a user folder): the next frame ends the attempt.
    EXPECT_TRUE(saves.HasPendingWrite());
    saves.Update(1.0f);
    EXPECT_FALSE(saves.HasPendingWrite());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
}

TEST_F(SaveLoadSystemTest, EachRequestCodeHasItsNumberAndClass) {
    constexpr SaveRequestClass kAtOnce = SaveRequestClass::AtOnce;
    constexpr SaveRequestClass kWaits = SaveRequestClass::AfterCoolDown;
    const struct {
        SaveRequestCode code;
        zk_int32 number;
        SaveRequestClass kind;
    } cases[] = {{SaveRequestCode::EndOfPlaythrough, 0, kAtOnce}, {SaveRequestCode::ReturnToTitle, 1, kAtOnce},
                 {SaveRequestCode::OwnDeath, 2, kAtOnce},         {SaveRequestCode::LeavingWorld, 3, kAtOnce},
                 {SaveRequestCode::WorldChange, 4, kAtOnce},      {SaveRequestCode::Multiplay, 5, kAtOnce},
                 {SaveRequestCode::ItemAcquired, 7, kWaits},      {SaveRequestCode::OnlineMessage, 8, kWaits},
                 {SaveRequestCode::SoulsChanged, 9, kWaits},      {SaveRequestCode::MenuClosed, 10, kWaits},
                 {SaveRequestCode::MapChanged, 11, kWaits},       {SaveRequestCode::BuildUpFired, 12, kWaits},
                 {SaveRequestCode::Periodic, 13, kWaits},         {SaveRequestCode::WhiteDoorGate, 20, kWaits},
                 {SaveRequestCode::WhiteDoorPassed, 100, kWaits}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<zk_int32>(c.code), c.number);
        EXPECT_EQ(SaveRequestClassOf(c.number), c.kind) << c.number;
    }
    EXPECT_EQ(SaveRequestClassOf(6), kWaits);
    EXPECT_EQ(SaveRequestClassOf(SaveLoadSystem::kNoRequest), kWaits);
    EXPECT_EQ(SaveLoadSystem::kPeriodicCode, 13);

    // The white doors' codes lie above "no request": the flag rises, the pending code stays.
    SaveLoadSystem saves;
    saves.SetAllowMark(false);
    saves.RequestSave(SaveRequestCode::WhiteDoorPassed);
    EXPECT_TRUE(saves.HasRequestPending());
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kNoRequest);
    saves.RequestSave(SaveRequestCode::WhiteDoorGate);
    saves.RequestSave(SaveRequestCode::MenuClosed);
    EXPECT_EQ(saves.GetPendingCode(), 10);
}

TEST_F(SaveLoadSystemTest, ThePeriodicRequestComesAt300Seconds) {
    SaveLoadSystem saves;
    saves.SetAllowMark(false);
    for (int i = 0; i < 299; ++i) saves.Update(1.0f);
    EXPECT_FALSE(saves.HasRequestPending());
    saves.Update(1.0f);
    EXPECT_TRUE(saves.HasRequestPending());
    EXPECT_EQ(saves.GetPendingCode(), SaveLoadSystem::kPeriodicCode);
    // A smaller code already asked for stays.
    SaveLoadSystem other;
    other.SetAllowMark(false);
    other.RequestSave(SaveRequestCode::ItemAcquired);
    for (int i = 0; i < 400; ++i) other.Update(1.0f);
    EXPECT_EQ(other.GetPendingCode(), 7);
    // Resetting the timer starts the 300 s again.
    SaveLoadSystem reset;
    reset.SetAllowMark(false);
    for (int i = 0; i < 200; ++i) reset.Update(1.0f);
    reset.ResetRequestTimer();
    for (int i = 0; i < 200; ++i) reset.Update(1.0f);
    EXPECT_FALSE(reset.HasRequestPending());
}

TEST_F(SaveLoadSystemTest, OnlyASixteenHexDigitTagNamesTheFolder) {
    const struct {
        const zk_wchar* tag;
        bool valid;
    } cases[] = {{u"0110000100ABCDEF", true}, {u"0110000100abcdef", true}, {u"0110000100ABCDE", false},
                 {u"0110000100ABCDEF0", false}, {u"../../../etc/xx", false}, {u"0110000100ABCDE/", false},
                 {u"", false}, {nullptr, false}};
    for (const auto& c : cases) EXPECT_EQ(SaveLoadSystem::IsValidUserTag(c.tag), c.valid);
    // Refused without a valid tag (and without the library): nothing starts.
    SaveLoadSystem saves;
    saves.SetUserTag(u"..\\escape");
    EXPECT_FALSE(saves.StartCharacterSave(false, false));
    EXPECT_FALSE(saves.CreateBlankSave());
    EXPECT_FALSE(saves.SaveRegulation());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
}

TEST_F(SaveLoadSystemTest, IdlePollsAndTheRequiredSize) {
    SaveLoadSystem saves;
    EXPECT_EQ(saves.PollSave(), 4);
    EXPECT_EQ(saves.PollLoad(), 4);
    EXPECT_FALSE(saves.IsBusy());
    EXPECT_FALSE(saves.ApplyLoadedSlot());
    EXPECT_FALSE(saves.CancelLoad());
    EXPECT_FALSE(saves.LoadSlot(0));
    EXPECT_EQ(saves.RequiredKiB(), 1024u);
    EXPECT_EQ(saves.CurrentSlot(), 0);
}

}  // namespace SaveLoadSystemTest

namespace SaveLoadSystemSessionTest {

using SaveLoadTestSupport::ScopedProperty;

// A manual clock that also keeps the sleeps of the thread that made it (the game's main thread),
// so a test tells the system's own waits from the session thread's.
class MainThreadSleepClock : public ZKKR::ZKManualClock {
public:
    MainThreadSleepClock() : ZKKR::ZKManualClock(1000), m_main(std::this_thread::get_id()) {}
    void SleepMilliseconds(zk_uint32 milliseconds) override {
        if (std::this_thread::get_id() == m_main) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_mainSleeps.push_back(milliseconds);
        }
        ZKKR::ZKManualClock::SleepMilliseconds(milliseconds);
    }
    std::vector<zk_uint32> MainSleeps() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mainSleeps;
    }

private:
    std::thread::id m_main;
    std::mutex m_mutex;
    std::vector<zk_uint32> m_mainSleeps;
};

// The save system initialised over a fresh file system with a user signed in, the user folder in
// a temporary configuration home and a save key made for the test; the sections save a game data
// manager of the test's. Sessions run on the library's thread, whose waits move the manual clock.
class SaveSessionTest : public SaveLoadTestSupport::ContainerTest {
protected:
    static constexpr const zk_wchar* kTag = u"0110000100ABCDEF";

    SaveSessionTest() : heap(8u << 20), data(heap.get()) {
        ResetAppUserState();
        ZKIOD::RegisterDiskModule();
        ZKKR::SetClock(&clock);
        folder.MakeFolder("config");
        user = users.Add();
        data.Setup();
        EXPECT_TRUE(saves.Initialize());
        if (SaveDataSectionContext* context = saves.GetSectionContext()) context->gameData = &data;
        saves.SetUserTag(kTag);
    }
    ~SaveSessionTest() override {
        LetSessionGo();
        saves.Shutdown();
        SaveLoad2::SetFreeSpaceQuery(nullptr);
        ZKKR::SetClock(nullptr);
        ResetAppUserState();
    }

    // Polls once a loop (without sleeping) until the poll no longer reports a running session.
    template <class Poll>
    static zk_int32 PollUntilDone(Poll poll) {
        for (zk_uint32 i = 0; i < 20000000u; ++i) {
            const zk_int32 r = poll();
            if (r != 1) return r;
            std::this_thread::yield();
        }
        ADD_FAILURE() << "the session never ended";
        return -1;
    }
    zk_int32 FinishSave() { return PollUntilDone([this] { return saves.PollSave(); }); }
    zk_int32 FinishLoad() { return PollUntilDone([this] { return saves.PollLoad(); }); }
    std::string SavePath() const { return folder.Native("config/GreyvaultII/0110000100ABCDEF/GREYVII0000.sl2"); }
    bool SaveFileExists() const { return ::access(SavePath().c_str(), F_OK) == 0; }
    SaveSlotSummaryTable& Summary() { return *data.GetSaveSlotSummaries(); }

    // A free-space answer that holds the session on the library's thread until the clock has moved
    // 8 s past the moment it is installed, then reports plenty of space. It does not move the clock
    // itself: only the main thread's waits do.
    static void HoldSessionForEightSeconds() {
        s_holdUntil = ZKKR::GetClock().GetCounter() + 8 * ZKKR::GetClock().GetFrequency();
        SaveLoad2::SetFreeSpaceQuery([](const ZKTX::ZKWString&, zk_uint64* freeBytes) {
            while (ZKKR::GetClock().GetCounter() < s_holdUntil.load()) std::this_thread::yield();
            *freeBytes = 1ull << 40;
            return true;
        });
    }
    static inline std::atomic<zk_uint64> s_holdUntil{0};
    // A free-space answer that holds the session on the library's thread until the test lets it
    // go, then reports plenty of space: what the test does meanwhile happens before the session
    // can end, however the threads are scheduled.
    static void HoldSessionUntilLetGo() {
        s_holding = true;
        SaveLoad2::SetFreeSpaceQuery([](const ZKTX::ZKWString&, zk_uint64* freeBytes) {
            while (s_holding.load()) std::this_thread::yield();
            *freeBytes = 1ull << 40;
            return true;
        });
    }
    static void LetSessionGo() { s_holding = false; }
    static inline std::atomic<bool> s_holding{false};

    MainThreadSleepClock clock;
    ZKTest::ScopedEnv configHome{"XDG_CONFIG_HOME", folder.Native("config").c_str()};
    SaveLoadTestSupport::ScriptedUsers users;
    ScopedProperty keyText{u"SaveLoad2.Title.EncryptionKey", SaveLoadTestSupport::Wide(ZKTest::SaveKeyText(key)).c_str()};
    ZKTest::BufferHeap heap;
    GameDataManager data;
    ZKUP::UserHandle user = ZKUP::kInvalidUserHandle;
    SaveLoadSystem saves;
};

TEST_F(SaveSessionTest, SavesByWriteKindIntoTheUserFolderAndLoadsThemBack) {
    ASSERT_TRUE(saves.IsInitialized());
    // Urgent: write kind 3 (the summary's first option byte 1). The first save of the user offers
    // the folder named by the tag.
    ASSERT_TRUE(saves.StartCharacterSave(true, false));
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kSavingCharacter);
    EXPECT_TRUE(saves.IsBusy());
    EXPECT_FALSE(saves.StartCharacterSave(true, false));  // one at a time
    EXPECT_EQ(FinishSave(), 0);
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    EXPECT_EQ(saves.GetSaveCount(), 1);
    EXPECT_EQ(saves.GetCoolDown(), SaveLoadSystem::kCoolDownSeconds);
    EXPECT_EQ(saves.PollSave(), 4);
    ASSERT_TRUE(SaveFileExists());
    EXPECT_EQ(Summary().GetOptionByte(0), 1);

    // Not urgent: kind 4. The file is read back from entry 7 over what the table holds now.
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    Summary().SetOptionByte(0, 9);
    ASSERT_TRUE(saves.LoadSystemEntry());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kLoadingSystem);
    EXPECT_FALSE(saves.IsBusy());
    EXPECT_EQ(FinishLoad(), 0);
    EXPECT_EQ(saves.GetLoadKind(), 0);
    EXPECT_EQ(Summary().GetOptionByte(0), 0);

    // The code-2 flag: kind 5 marks the current entry; the slot load keeps it for the applying pass.
    ASSERT_TRUE(saves.StartCharacterSave(false, true));
    EXPECT_EQ(FinishSave(), 0);
    EXPECT_EQ(saves.GetSaveCount(), 3);
    ASSERT_TRUE(saves.LoadSlot(0));
    EXPECT_EQ(saves.GetLoadKind(), 1);
    EXPECT_FALSE(saves.ApplyLoadedSlot());  // still loading
    EXPECT_EQ(FinishLoad(), 0);
    EXPECT_EQ(saves.GetLoadKind(), 1);
    EXPECT_FALSE(saves.LoadSlot(1));  // the loaded slot waits to be applied
    EXPECT_TRUE(saves.ApplyLoadedSlot());
    EXPECT_EQ(saves.GetLoadKind(), 0);
    EXPECT_NE(Summary().GetCurrentFlags() & SaveSlotSummaryTable::kFlagKind5, 0u);
    EXPECT_FALSE(saves.HasStorageProblem());
}

TEST_F(SaveSessionTest, TheUserRecordLivesFromInitializeToShutdownAndListens) {
    AppUserRecord* record = GetAppUserRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, saves.GetUserRecord());
    EXPECT_EQ(record->GetCurrentUser(), user);
    users.StateChanged(user, 3);
    EXPECT_TRUE(IsSigninStatusChanged());
    EXPECT_EQ(GetSigninStatus(), 3);
    saves.Shutdown();
    EXPECT_EQ(GetAppUserRecord(), nullptr);
    EXPECT_EQ(saves.GetUserRecord(), nullptr);
}

TEST_F(SaveSessionTest, TheRegulationIsWrittenIntoEntry28Alone) {
    // No game, so no regulation resource: nothing to save.
    EXPECT_FALSE(saves.SaveRegulation());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    saves.SetRegulationWriter([](zk_uint8* buffer, zk_uint32 size) {
        for (zk_uint32 i = 0; i < size; ++i) buffer[i] = static_cast<zk_uint8>(i * 13 + 5);
        return true;
    });
    ASSERT_TRUE(saves.SaveRegulation());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kSavingRegulation);
    EXPECT_EQ(FinishSave(), 0);
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(SavePath()), key);
    ASSERT_TRUE(view.parsed) << view.error;
    // Every entry of the description is in a new file; only the regulation's holds data.
    size_t regulations = 0;
    for (const ZKTest::SaveContainerRecord& record : view.records) {
        const bool zero = std::all_of(record.data.begin(), record.data.end(), [](zk_uint8 b) { return b == 0; });
        if (record.data.size() != SaveLoadSystem::kRegulationSize) {
            EXPECT_TRUE(zero) << record.name;
            continue;
        }
        ++regulations;
        for (size_t i = 0; i < record.data.size(); i += 4099)
            EXPECT_EQ(record.data[i], static_cast<zk_uint8>(i * 13 + 5)) << i;
    }
    EXPECT_EQ(regulations, 1u);
}

TEST_F(SaveSessionTest, AFinishedSaveHoldsCodesAbove5ForTheCoolDownButNotCode3) {
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    ASSERT_EQ(saves.GetCoolDown(), SaveLoadSystem::kCoolDownSeconds);
    saves.RequestSave(SaveRequestCode::MenuClosed);
    saves.Update(10.0f);
    saves.Update(19.5f);
    EXPECT_TRUE(saves.HasRequestPending());  // 0.5 s of the cool-down left
    EXPECT_EQ(saves.GetPendingCode(), 10);
    saves.RequestSave(SaveRequestCode::LeavingWorld);
    saves.Update(0.1f);
    EXPECT_FALSE(saves.HasRequestPending());  // taken at once
    EXPECT_EQ(saves.GetCoolDown(), 0.0f);

    // After another finished save, code 10 is taken once the 30 s have run out.
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    saves.RequestSave(SaveRequestCode::MenuClosed);
    saves.Update(29.5f);
    EXPECT_TRUE(saves.HasRequestPending());
    saves.Update(0.5f);
    EXPECT_FALSE(saves.HasRequestPending());
}

TEST_F(SaveSessionTest, TheFolderIsOfferedOnceAndAskedAgainItIsDeclinedUntilTheLibraryForgetsIt) {
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    // The folder the library holds is gone: the next session asks again and is told no.
    std::filesystem::remove_all(folder.Native("config/GreyvaultII/0110000100ABCDEF"));
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 8);
    EXPECT_TRUE(saves.HasStorageProblem());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    EXPECT_EQ(saves.GetSaveCount(), 1);
    // A load asked the same way ends for want of storage too: 5, and nothing is kept.
    ASSERT_TRUE(saves.LoadSlot(0));
    EXPECT_EQ(FinishLoad(), 5);
    EXPECT_EQ(saves.GetLoadKind(), 0);
    EXPECT_FALSE(saves.CancelLoad());

    // Once the library forgets its folders (a clearing resume, or the user signing out and in
    // again), the question is a new one: the folder is offered (and made) again and saves go on.
    SaveLoad2::Resume(true);
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    EXPECT_TRUE(SaveFileExists());
    users.StateChanged(user, ZKUP::kSignedOut);
    users.StateChanged(user, 2);
    ASSERT_EQ(std::remove(SavePath().c_str()), 0);
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    EXPECT_TRUE(SaveFileExists());
    EXPECT_EQ(saves.GetSaveCount(), 3);
}

TEST_F(SaveSessionTest, ARefusedStartIsRetriedOnceAfterResume) {
    // A change of the sign-in status makes the library refuse new sessions until resumed.
    users.SignInStatusChanged();
    ASSERT_TRUE(saves.StartCharacterSave(true, false));
    EXPECT_EQ(FinishSave(), 0);
    // Nobody signed in: both tries are refused and nothing starts.
    ZKUP::ZKUserPreferenceService::GetInstance()->DestroyAllUsers();
    EXPECT_FALSE(saves.StartCharacterSave(true, false));
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    EXPECT_FALSE(saves.LoadSlot(0));
    EXPECT_EQ(saves.GetLoadKind(), 0);
}

TEST_F(SaveSessionTest, SessionResultsMapToPollResults) {
    // Cancelled (9): the same save starts again and then succeeds.
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    SaveLoad2::CancelAndPoll(true);
    EXPECT_EQ(FinishSave(), 0);
    EXPECT_EQ(saves.GetSaveCount(), 1);

    // Cancelled and the new start refused (nobody signed in): the save ends as failed. The folder
    // is known now, so nothing would wait for the main thread: the session is held at the new
    // file's free-space question until it has been cancelled.
    ASSERT_EQ(std::remove(SavePath().c_str()), 0);
    HoldSessionUntilLetGo();
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    ZKUP::ZKUserPreferenceService::GetInstance()->DestroyAllUsers();
    SaveLoad2::CancelAndPoll(true);
    LetSessionGo();
    EXPECT_EQ(FinishSave(), 10);
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    EXPECT_EQ(saves.PollSave(), 4);
    EXPECT_FALSE(SaveFileExists());  // cancelled before it wrote
    user = users.Add();

    // No space for a new file (3): 7, the cool-down starts all the same.
    SaveLoad2::SetFreeSpaceQuery([](const ZKTX::ZKWString&, zk_uint64* freeBytes) {
        *freeBytes = 0;
        return true;
    });
    saves.Update(40.0f);  // the cool-down runs out (no request is pending)
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 7);
    EXPECT_EQ(saves.GetCoolDown(), SaveLoadSystem::kCoolDownSeconds);
    EXPECT_FALSE(saves.HasStorageProblem());
    SaveLoad2::SetFreeSpaceQuery(nullptr);

    // Loads: no file (6) gives 3, a broken file (7) gives 2; neither keeps anything.
    ASSERT_TRUE(saves.LoadSlot(0));
    EXPECT_EQ(FinishLoad(), 3);
    EXPECT_EQ(saves.GetLoadKind(), 0);
    ASSERT_TRUE(ZKTest::WriteFileBytes(SavePath(), SaveLoadTestSupport::Pattern(4096, 3)));
    ASSERT_TRUE(saves.LoadSlot(0));
    EXPECT_EQ(FinishLoad(), 2);
    EXPECT_EQ(saves.GetLoadKind(), 0);
    EXPECT_FALSE(saves.HasStorageProblem());
}

// The game's log lines from here to the next GetCapturedStdout, whatever an earlier test left the
// log switched to.
void CaptureLog() {
    AppLog::SetEnabled(true);
    testing::internal::CaptureStdout();
}

TEST_F(SaveSessionTest, ASaveThatIsNotWrittenSaysInOneLineWhereAndWhyAndIsCounted) {
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    ASSERT_EQ(FinishSave(), 0);
    ASSERT_EQ(std::remove(SavePath().c_str()), 0);
    // A folder where the save file should be; then the user's save folder a plain file. Neither
    // depends on permissions, which do not hold back a test run as root.
    const std::string tagFolder = folder.Native("config/GreyvaultII/0110000100ABCDEF");
    struct Case {
        const char* what;
        std::function<void()> damage;
        zk_int32 poll;
        std::string reason;
    } cases[] = {
        {"a folder at the file", [&] { std::filesystem::create_directory(SavePath()); }, 10,
         "a folder stands where the save file should be"},
        {"a file at the folder",
         [&] {
             std::filesystem::remove_all(tagFolder);
             ASSERT_TRUE(ZKTest::WriteFileBytes(tagFolder, SaveLoadTestSupport::Pattern(4, 1)));
         },
         8, "\"" + tagFolder + "\" is not a folder"},
    };
    zk_int32 failed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        CaptureLog();
        ASSERT_TRUE(saves.StartCharacterSave(false, false));
        EXPECT_EQ(FinishSave(), c.poll);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Greyvault2: save failed: \"" + SavePath() + "\": " + c.reason + "\n");
        EXPECT_EQ(saves.GetFailedSaveCount(), ++failed);
        EXPECT_EQ(saves.GetSaveCount(), 1);
    }
    // Without the user's platform id there is no folder to name: the save does not start.
    saves.SetUserTag(u"not a tag");
    CaptureLog();
    EXPECT_FALSE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Greyvault2: save failed: \"GREYVII0000.sl2\": the local user has no platform id to name the save folder\n");
    EXPECT_EQ(saves.GetFailedSaveCount(), ++failed);
}

TEST_F(SaveSessionTest, WithoutAKeyNoSaveStartsAndOneLineSaysSavesAreOff) {
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    ASSERT_EQ(FinishSave(), 0);
    const ZKTest::Bytes before = ZKTest::ReadFileBytes(SavePath());
    saves.Shutdown();
    const ScopedProperty required(u"SaveLoad2.Title.EncryptionRequired", u"true");
    const ScopedProperty noKey(u"SaveLoad2.Title.EncryptionKey", u"");
    CaptureLog();
    ASSERT_TRUE(saves.Initialize());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Greyvault2: saves are off: no usable save-data key is configured (the environment variable "
              "GREYVAULT2_SAVE_KEY or the title folder's \"SaveDataKey.txt\"), so the play is not saved\n");
    if (SaveDataSectionContext* context = saves.GetSectionContext()) context->gameData = &data;
    saves.SetUserTag(kTag);
    EXPECT_TRUE(saves.AreSavesOff());
    CaptureLog();
    EXPECT_FALSE(saves.StartCharacterSave(false, false));
    EXPECT_FALSE(saves.SaveSystemEntry(false));
    EXPECT_FALSE(saves.CreateBlankSave());
    EXPECT_FALSE(saves.SaveRegulation());
    saves.RequestSave(SaveRequestCode::EndOfPlaythrough);
    saves.Update(0.1f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "saves that are off are no failures";
    EXPECT_EQ(saves.GetFailedSaveCount(), 0);
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    EXPECT_EQ(ZKTest::ReadFileBytes(SavePath()), before) << "nothing is written in the clear";

    // With the key the saves are on again.
    saves.Shutdown();
    const ScopedProperty key2(u"SaveLoad2.Title.EncryptionKey", SaveLoadTestSupport::Wide(ZKTest::SaveKeyText(key)).c_str());
    ASSERT_TRUE(saves.Initialize());
    EXPECT_FALSE(saves.AreSavesOff());
}

TEST_F(SaveSessionTest, ASlotWithASectionNewerThanTheProgramLoadsAs9AndKeepsNothing) {
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    // The same container written again with the first section of slot 0's character list one
    // version ahead.
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(SavePath()), key);
    ASSERT_TRUE(view.parsed) << view.error;
    std::vector<ZKTest::SaveContainerEntry> entries;
    for (const ZKTest::SaveContainerRecord& record : view.records) {
        zk_int32 index = -1;
        for (zk_int32 i = 0; i <= 28 && index < 0; ++i)
            if (ZKTest::SaveEntryName(i) == record.name) index = i;
        ASSERT_GE(index, 0) << record.name;
        entries.push_back({index, record.data});
        if (index == 8) ++entries.back().data[4];
    }
    ZKTest::SaveContainerOptions options;
    options.key = key;
    ASSERT_TRUE(ZKTest::WriteFileBytes(SavePath(), ZKTest::WriteSaveContainer(entries, options)));
    ASSERT_TRUE(saves.LoadSlot(0));
    EXPECT_EQ(FinishLoad(), 9);
    EXPECT_EQ(saves.GetLoadKind(), 0);
    EXPECT_FALSE(saves.ApplyLoadedSlot());
}

TEST_F(SaveSessionTest, ShutdownWaitsInStepsOf100MsAndCancelsOnlyABlankSaveAfter7Seconds) {
    // The folder is known and no file is there, so each save below checks the free space, which
    // holds it for 8 s.
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    EXPECT_EQ(FinishSave(), 0);
    ASSERT_EQ(std::remove(SavePath().c_str()), 0);

    HoldSessionForEightSeconds();
    const zk_uint64 start = clock.GetCounter();
    ASSERT_TRUE(saves.CreateBlankSave());
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kWritingBlank);
    const size_t sleptBefore = clock.MainSleeps().size();
    saves.Shutdown();
    EXPECT_EQ(saves.GetState(), SaveLoadSystem::kIdle);
    EXPECT_FALSE(saves.IsInitialized());
    EXPECT_GE(clock.GetCounter() - start, 7000u);
    const std::vector<zk_uint32> slept = clock.MainSleeps();
    ASSERT_GT(slept.size(), sleptBefore);
    for (size_t i = sleptBefore; i < slept.size(); ++i) EXPECT_EQ(slept[i], 100u);
    EXPECT_FALSE(SaveFileExists());  // cancelled before it wrote

    // A character save is waited for to its end, however long it takes (a system of its own: the
    // library asks for the folder again after it was finalised).
    user = users.Add();  // the record's shutdown let the users go
    SaveLoadSystem second;
    ASSERT_TRUE(second.Initialize());
    second.GetSectionContext()->gameData = &data;
    second.SetUserTag(kTag);
    HoldSessionForEightSeconds();
    ASSERT_TRUE(second.StartCharacterSave(false, false));
    second.Shutdown();
    EXPECT_TRUE(SaveFileExists());
}

TEST_F(SaveSessionTest, ShutdownAnswersASessionThatWaitsForItsFolder) {
    // The first save of the user asks for the folder; the game ends before polling it once.
    ASSERT_TRUE(saves.StartCharacterSave(false, false));
    saves.Shutdown();
    EXPECT_TRUE(SaveFileExists());
}

}  // namespace SaveLoadSystemSessionTest
