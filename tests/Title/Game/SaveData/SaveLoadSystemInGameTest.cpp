// The game's own save system in the running application, its sessions on the library's thread:
// a save made while the event system holds the save lock writes the player and leaves the world
// entry alone, the regulation the game loaded from its title folder is what entry 28 holds, a
// continued play gets the saved event flags and generator deaths back when it applies the slot,
// and a save file that cannot be read is kept aside before a new game saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "ApplicationLibrary/SaveLoad2/SaveLoadTestSupport.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/EnemyGeneratorDeadCounterWriter.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Fixtures/SaveContainerWriter.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace SaveLoadSystemInGameTest {

using ZKTest::Bytes;

constexpr zk_uint8 kRegulationKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
constexpr zk_uint32 kRegulationVersion = 304561;

// The application on a title folder whose regulation is sealed under the test's key, played into
// the game; then a signed-in user, a save key made for the test and the user's tag.
class SaveInGameTest : public GameTestSupport::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        RegulationResourceObject::SetRegulationKey(kRegulationKey);
        image = ZKTest::WriteVersionedRegulation({{"GameParam.param", ZKTest::MakeRegulationParamTable(3, 10)}},
                                                 kRegulationVersion);
        ZKTest::TitleFolderOptions options;
        options.files.push_back({"enc_regulation.bnd.dcx", ZKTest::WriteEncryptedRegulation(kRegulationKey, image)});
        // The library takes the save key when the world starts it.
        key = ZKTest::RandomSaveKey();
        keyText.emplace(u"SaveLoad2.Title.EncryptionKey", SaveLoadTestSupport::Wide(ZKTest::SaveKeyText(key)).c_str());
        TitleStartsPlay();
        ASSERT_TRUE(Start(options)) << AppLog::GetStartupFailure();
        ASSERT_TRUE(RunFrames(200, [&] { return Game()->IsInGame(); })) << "state " << Game()->GetState();
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        saves = Game()->GetSaveLoadSystem();
        ASSERT_TRUE(saves != nullptr && saves->IsInitialized());
        users.emplace();
        users->Add();
        saves->SetUserTag(u"0110000100ABCDEF");
    }
    void TearDown() override {
        GameAppTest::TearDown();
        users.reset();
        keyText.reset();
        RegulationResourceObject::SetRegulationKey(nullptr);
    }

    zk_int32 FinishSave() {
        for (zk_uint32 i = 0; i < 20000000u; ++i) {
            const zk_int32 r = saves->PollSave();
            if (r != 1) return r;
            std::this_thread::yield();
        }
        ADD_FAILURE() << "the session never ended";
        return -1;
    }
    // The entries of the save file by their index.
    std::vector<Bytes> ReadEntries() {
        std::vector<Bytes> entries(29);
        const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(
            ZKTest::ReadFileBytes(folder.Native("config/GreyvaultII/0110000100ABCDEF/GREYVII0000.sl2")), key);
        EXPECT_TRUE(view.parsed) << view.error;
        for (const ZKTest::SaveContainerRecord& record : view.records)
            for (zk_int32 i = 0; i < 29; ++i)
                if (ZKTest::SaveEntryName(i) == record.name) entries[i] = record.data;
        return entries;
    }
    static bool AllZero(const Bytes& bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](zk_uint8 b) { return b == 0; });
    }

    Bytes image;
    Bytes key;
    SaveLoadSystem* saves = nullptr;
    std::optional<SaveLoadTestSupport::ScopedProperty> keyText;
    std::optional<SaveLoadTestSupport::ScriptedUsers> users;
};

TEST_F(SaveInGameTest, WhileTheEventSystemHoldsTheSaveLockTheWorldEntryIsNotWritten) {
    EventManager* events = Game()->GetEventManager();
    ASSERT_NE(events, nullptr);
    events->LockSave();
    ASSERT_EQ(events->GetSaveLockCount(), 1);
    ASSERT_TRUE(saves->StartCharacterSave(false, false));
    ASSERT_EQ(FinishSave(), 0);
    std::vector<Bytes> entries = ReadEntries();
    const zk_int32 slot = saves->CurrentSlot();
    ASSERT_FALSE(entries[8 + slot].empty());
    EXPECT_FALSE(AllZero(entries[8 + slot])) << "the character list is written";
    EXPECT_TRUE(AllZero(entries[18 + slot])) << "the new file's world entry stays blank";

    events->UnlockSave();
    ASSERT_EQ(events->GetSaveLockCount(), 0);
    ASSERT_TRUE(saves->StartCharacterSave(false, false));
    ASSERT_EQ(FinishSave(), 0);
    entries = ReadEntries();
    EXPECT_FALSE(AllZero(entries[8 + slot]));
    EXPECT_FALSE(AllZero(entries[18 + slot])) << "the world list is written";
}

TEST_F(SaveInGameTest, TheSavedRegulationIsTheOneTheGameLoaded) {
    AppResourceManager* resources = Game()->GetResourceManager();
    ASSERT_TRUE(resources != nullptr && resources->IsRegulationLoaded());
    auto* regulation = static_cast<RegulationResourceObject*>(resources->GetRegulationHolder().Get());
    ASSERT_EQ(regulation->GetVersion(), kRegulationVersion);
    ZKIO::ZKMemoryOutputStream slot(ZKKR::GetFallbackHeap(), 1 << 16, true, 1 << 16);
    ASSERT_TRUE(regulation->WriteToSave(slot));
    const Bytes expected(slot.GetData(), slot.GetData() + slot.GetSize());

    ASSERT_TRUE(saves->SaveRegulation());
    ASSERT_EQ(FinishSave(), 0);
    const std::vector<Bytes> entries = ReadEntries();
    ASSERT_EQ(entries[28].size(), SaveLoadSystem::kRegulationSize);
    EXPECT_TRUE(entries[28] == expected);
    // The slot's header gives the size of the image it holds.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(entries[28].data() + 4), image.size());
}

TEST_F(SaveInGameTest, ACharacterSaveUnderThePlatformUsersTagIsCountedWithItsSlotAndFileSize) {
    ZKTX::ZKWString tag;
    ASSERT_TRUE(SaveLoadSystem::FormatPlatformUserTag(tag));
    EXPECT_TRUE(SaveLoadSystem::IsValidUserTag(tag.c_str()));
    saves->SetUserTagFromPlatform();
    ASSERT_TRUE(saves->HasUserTag());
    EXPECT_EQ(saves->GetCharacterSaveCount(), 0);
    EXPECT_EQ(saves->GetLastSavedSlot(), -1);
    EXPECT_EQ(saves->GetLastSaveFileSize(), -1);

    ASSERT_TRUE(saves->StartCharacterSave(false, false));
    ASSERT_EQ(FinishSave(), 0);
    const std::string path =
        folder.Native("config/GreyvaultII/" + plat::win32::NativePath(tag.c_str()) + "/GREYVII0000.sl2");
    const Bytes file = ZKTest::ReadFileBytes(path);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(saves->GetCharacterSaveCount(), 1);
    EXPECT_EQ(saves->GetLastSavedSlot(), saves->CurrentSlot());
    EXPECT_EQ(saves->GetLastSaveFileSize(), static_cast<zk_int64>(file.size()));
    ZKTX::ZKWString named;
    ASSERT_TRUE(saves->GetSaveFilePath(named));
    EXPECT_EQ(plat::win32::NativePath(named.c_str()), path);

    // Only character saves count as written.
    ASSERT_TRUE(saves->SaveRegulation());
    ASSERT_EQ(FinishSave(), 0);
    EXPECT_EQ(saves->GetCharacterSaveCount(), 1);
    EXPECT_EQ(saves->GetSaveCount(), 2);
}

TEST_F(SaveInGameTest, SettlingASaveWaitsForItsEnd) {
    ASSERT_TRUE(saves->StartCharacterSave(true, false));
    EXPECT_EQ(saves->SettleSave(), 0);
    EXPECT_FALSE(saves->IsBusy());
    EXPECT_EQ(saves->GetCharacterSaveCount(), 1);
    // Nothing running: the poll's answer at once.
    EXPECT_EQ(saves->SettleSave(), 4);
    EXPECT_EQ(saves->SettleLoad(), 4);
}

// A play that continues from the save goes through the title: its system-data load, its Load
// Game (the slot loaded behind its message) and, for a save that cannot be read, the creation of a
// new save file, which keeps the old one aside. The title's steps run here over the game's save
// system with a title context of the test's own. Loads mount the container as a binder image: the
// file device manager is made afresh with the binder module's providers, as the game's entry makes
// it.
class ContinueInGameTest : public SaveInGameTest {
protected:
    struct RegisterFirst {
        RegisterFirst() { ZKIOD::RegisterBinderModule(); }
    } registered;
    ZKTest::FreshFileDeviceManager fresh;
    // The new manager's disk device serves the test's folder again.
    struct Refolder {
        explicit Refolder(const ZKTest::DiskTestFolder& folder) {
            ZKTest::DiskTestFolder::Disk()->SetTitleFolder(folder.wideRoot.c_str());
            ZKTest::DiskTestFolder::Disk()->SetInstallFolder(folder.wideRoot.c_str());
            ZKTest::DiskTestFolder::Disk()->SetTempFolder(folder.wideRoot.c_str());
        }
    } refolder{folder};

    // The running game's title services without a front end, over the test's title context.
    class TitleServices : public FeTitleFlowServices {
    public:
        FeTitleContext* GetContext() override { return &context; }
        FeManager* GetFrontEnd() override { return nullptr; }
        const zk_wchar* GetText(const FeTextId&) override { return u""; }
        FeTitleContext context;
    };

    void TearDown() override {
        SaveLoadSystem::SetSettling(false);
        SaveInGameTest::TearDown();
    }
    template <class Done>
    bool Step(FeSubStateBase& step, Done done) {
        for (zk_uint32 i = 0; i < 20000000u && !done(); ++i) {
            step.Update(0.25f);
            if (!done()) std::this_thread::yield();
        }
        return done();
    }
    // The title's Load Game on the slot; the load-profile step's result (0 loaded, 1 not).
    zk_int32 LoadThroughTitle(zk_int32 slot) {
        services.context.selectedSlot = slot;
        FeSubStateTitleLoadProfile step(63, {{0, 69}, {1, 64}}, &services);
        step.OnEnter();
        EXPECT_TRUE(Step(step, [&] { return step.GetResult() >= 0; })) << "the load never ended";
        return step.GetResult();
    }
    // The title's system-data load; the state it ends in (6 or 7 loaded, 8 no file, 9 or 10 not
    // readable).
    zk_int32 LoadSystemDataThroughTitle() {
        FeSubStateTitleSteamLoadSystemData step(4, {{6, 24}, {7, 5}, {8, 6}, {9, 8}, {10, 10}}, &services);
        step.OnEnter();
        const auto ended = [&] { return step.GetState() >= 6 && step.GetState() != 13; };
        EXPECT_TRUE(Step(step, ended)) << "the load never ended";
        const zk_int32 state = step.GetState();
        step.OnLeave();
        return state;
    }
    // The title's creation of the save file; the state it ends in (4 created).
    zk_int32 CreateThroughTitle() {
        FeSubStateTitleSaveFirst step(6, {{4, 24}, {5, 7}}, &services);
        step.OnEnter();
        EXPECT_TRUE(Step(step, [&] { return step.GetState() == 4 || step.GetState() >= 5; }));
        return step.GetState();
    }
    std::string SavePath() const {
        return folder.Native("config/GreyvaultII/0110000100ABCDEF/GREYVII0000.sl2");
    }
    // A character save of the current slot, marked as past the prologue, so the title loads it.
    void Save() {
        GameDataManager* data = Game()->GetGameDataManager();
        SaveSlotSummaryTable* slots = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
        ASSERT_NE(slots, nullptr);
        if (zk_uint8* entry = slots->GetEntry(saves->CurrentSlot()))
            entry[SaveSlotSummaryTable::kFlagsAt] |= SaveSlotSummaryTable::kFlagUsed | SaveSlotSummaryTable::kFlagWithPlayer;
        ASSERT_TRUE(saves->StartCharacterSave(false, false));
        ASSERT_EQ(FinishSave(), 0);
    }

    TitleServices services;
};

TEST_F(ContinueInGameTest, TheTitlesLoadGameLoadsTheSavedSlotForThePlayAndWithoutAFileTheTitleCreatesOne) {
    EXPECT_EQ(LoadSystemDataThroughTitle(), 8) << "no file: the title goes on to create one";
    EXPECT_EQ(services.context.systemDataLoadResult, 3u);

    Save();
    const zk_int32 slot = saves->CurrentSlot();
    EXPECT_EQ(LoadThroughTitle(slot), 0);
    EXPECT_EQ(services.context.profileLoadResult, 0u);
    EXPECT_EQ(saves->GetLoadKind(), 1) << "the slot waits to be applied";
    EXPECT_TRUE(saves->ApplyLoadedSlot());

    // Settling, the loads end in the frames the title's message stays.
    SaveLoadSystem::SetSettling(true);
    EXPECT_EQ(LoadThroughTitle(slot), 0);
    EXPECT_EQ(saves->GetLoadKind(), 1);
    EXPECT_TRUE(saves->CancelLoad());
}

TEST_F(ContinueInGameTest, TheAppliedSlotBringsBackTheEventFlagsAndTheGeneratorsDeaths) {
    EventFlagManager* flags = Game()->GetEventManager() != nullptr ? Game()->GetEventManager()->GetFlagManager() : nullptr;
    EnemyGeneratorManager* generators = Game()->GetEnemyGeneratorManager();
    ASSERT_TRUE(flags != nullptr && generators != nullptr && generators->GetDeadCounter() != nullptr);
    EnemyGeneratorDeadCounter* counter = generators->GetDeadCounter();
    constexpr zk_int32 kMap = 0x0A020000;
    const Bytes block = ZKTest::WriteDeadCounterBlock(kMap, {{7, 2, 0, 0}});
    // The block takes the first slot's place; a saved block finds it again by its map id.
    EnemyGeneratorDeadCounter::Block* first = counter->GetBlock(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(EnemyGeneratorDeadCounter::ReadBlock(block.data(), block.size(), first));
    ASSERT_TRUE(flags->SetEventFlag(100100, true));
    Save();
    ASSERT_TRUE(flags->SetEventFlag(100100, false));
    counter->ResetCount(0, 7);

    ASSERT_EQ(LoadThroughTitle(saves->CurrentSlot()), 0);
    EXPECT_FALSE(flags->GetFlag(100100)) << "not before the slot is applied";
    EXPECT_TRUE(saves->ApplyLoadedSlot());
    EXPECT_TRUE(flags->GetFlag(100100));
    EXPECT_EQ(counter->GetCount(0, 7), 2);
}

TEST_F(ContinueInGameTest, ADamagedOrTruncatedSaveOrOneUnderAnotherKeyIsKeptAsideWhenTheTitleCreatesANewOne) {
    Save();
    const Bytes good = ZKTest::ReadFileBytes(SavePath());
    ASSERT_GT(good.size(), 0x10000u);
    zk_int32 kept = 0;
    // The title cannot load it (the system data, or else the slot): the file is kept aside whole,
    // under the next free number, with one line naming it, and the title's new save file is
    // written in its place.
    auto expectKeptAndCreated = [&](const char* what, const Bytes& unreadable) {
        testing::internal::CaptureStdout();
        AppLog::SetEnabled(true);
        const zk_int32 state = LoadSystemDataThroughTitle();
        if (state == 6 || state == 7) EXPECT_EQ(LoadThroughTitle(saves->CurrentSlot()), 1) << what;
        AppLog::SetEnabled(false);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(saves->GetLoadKind(), 0) << what << ": nothing is kept";
        const std::string keptPath = SavePath() + ".unreadable-" + std::to_string(++kept);
        EXPECT_EQ(ZKTest::ReadFileBytes(keptPath), unreadable) << what;
        EXPECT_NE(out.find("Greyvault2: the save file \"" + SavePath() + "\" cannot be read ("), std::string::npos) << out;
        EXPECT_NE(out.find("): it is kept as \"" + keptPath + "\", and the play saves into a new one\n"), std::string::npos)
            << out;
        EXPECT_LT(saves->MeasureSaveFile(), 0) << what;
        EXPECT_EQ(CreateThroughTitle(), 4) << what;
        EXPECT_GE(saves->MeasureSaveFile(), 0) << what << ": the new save file";
        EXPECT_EQ(LoadSystemDataThroughTitle() <= 7, true) << what << ": the new file loads";
        Save();
        EXPECT_EQ(ZKTest::ReadFileBytes(keptPath), unreadable) << what << ": the new game's save leaves it alone";
    };
    Bytes damaged = good;
    for (zk_size_t i = 0x8000; i < 0x8100; ++i) damaged[i] ^= 0x5A;
    ASSERT_TRUE(ZKTest::WriteFileBytes(SavePath(), damaged));
    expectKeptAndCreated("damaged", damaged);
    const Bytes truncated(good.begin(), good.begin() + 100);
    ASSERT_TRUE(ZKTest::WriteFileBytes(SavePath(), truncated));
    expectKeptAndCreated("truncated", truncated);

    ASSERT_TRUE(ZKTest::WriteFileBytes(SavePath(), good));
    saves->Shutdown();
    keyText.reset();
    keyText.emplace(u"SaveLoad2.Title.EncryptionKey",
                    SaveLoadTestSupport::Wide(ZKTest::SaveKeyText(ZKTest::RandomSaveKey())).c_str());
    ASSERT_TRUE(saves->Initialize());
    // The shutdown took the users with it: the load is asked for a signed-in user again.
    users->Add();
    saves->SetUserTag(u"0110000100ABCDEF");
    expectKeptAndCreated("another key", good);
}

TEST_F(ContinueInGameTest, AReadableSaveLoadsWithoutAWordAndIsLeftAsItIs) {
    Save();
    const Bytes good = ZKTest::ReadFileBytes(SavePath());
    testing::internal::CaptureStdout();
    AppLog::SetEnabled(true);
    const zk_int32 state = LoadSystemDataThroughTitle();
    AppLog::SetEnabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(state == 6 || state == 7) << state;
    EXPECT_EQ(services.context.systemDataLoadResult, 0u);
    EXPECT_EQ(saves->GetLoadKind(), 0) << "the system data applies nothing of a slot";
    EXPECT_EQ(ZKTest::ReadFileBytes(SavePath()), good);
}

}  // namespace SaveLoadSystemInGameTest
