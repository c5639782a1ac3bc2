// The records in a running game: the option settings reach the pad assignment and the vibration,
// the user record's camera inversion goes into the options, the playthrough round is the
// progress record's, and a loaded progress record places the player.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Services/AppUserRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"

namespace SaveRecordsInGameTest {

// The fixture adds nothing to GameTest and only names the suite. gtest builds a new fixture object
// for each test, so each test calls StartInPlay itself before it touches the records.
class SaveRecordsInGameTest : public GameTestSupport::GameTest {};

TEST_F(SaveRecordsInGameTest, TheGameSettingsReachThePadAssignmentAndTheVibration) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    ASSERT_NE(options, nullptr);
    // With both switches at 0, entries 4 and 6 are 12 and 13. Assign 1 swaps them to 13 and 12,
    // while keySwitch 1 keeps entry 4 at 12 and turns entry 6 into 10. The vibration byte is in
    // hundredths of the strength, so 40 gives 0.4. The rows share one running game, and the last
    // also shows the strength rising again after 0.
    const struct {
        zk_uint8 assign, keySwitch, vibration;
        zk_int32 entry4, entry6;
        zk_float32 strength;
    } cases[] = {{1, 0, 40, 13, 12, 0.4f}, {0, 1, 0, 12, 10, 0.0f}, {0, 0, 100, 12, 13, 1.0f}};
    for (const auto& c : cases) {
        // The casts make the bytes print as digits rather than characters, so a failure in the
        // first row is labelled 10.
        SCOPED_TRACE(testing::Message() << int(c.assign) << int(c.keySwitch));
        options->SetGameByte(GameOptionsRecord::kButtonAssignByte, c.assign);
        options->SetGameByte(GameOptionsRecord::kKeySwitchByte, c.keySwitch);
        options->SetGameByte(GameOptionsRecord::kVibrationByte, c.vibration);
        options->ApplyGameSettings();
        // A missing table becomes a null set here, so the assertion below stops the test instead
        // of a null table being dereferenced.
        const PadKeyAssignSet* set = game->GetPadKeyAssignTable() != nullptr ? game->GetPadKeyAssignTable()->GetSet(0) : nullptr;
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->buttons[4], c.entry4);
        EXPECT_EQ(set->buttons[6], c.entry6);
        ASSERT_NE(game->GetRumbleManager(), nullptr);
        EXPECT_FLOAT_EQ(game->GetRumbleManager()->GetStrength(), c.strength);
    }
}

TEST_F(SaveRecordsInGameTest, TheUserRecordWritesItsCameraInversionIntoTheOptions) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    // The byte starts at 1, the opposite of the expected result, so the 0 read later shows that
    // Init wrote it.
    options->SetGameByte(GameOptionsRecord::kReverseVerticalByte, 1);
    // The heap holds 262144 bytes and is declared before the service that uses it, so it is
    // destroyed after it.
    ZKTest::BufferHeap heap(1 << 18);
    ZKUP::ZKUserPreferenceService service(heap.get());
    service.ActivateUser(service.CreateUser());
    AppUserRecord record;
    ASSERT_TRUE(record.Init(&service));
    // The built-in inversion is off.
    EXPECT_EQ(options->GetGameBlock()[GameOptionsRecord::kReverseVerticalByte], 0);
    record.Shutdown();
    ResetAppUserState();
}

TEST_F(SaveRecordsInGameTest, TheRoundIsTheProgressRecordsAndZeroWithoutOne) {
    // This has to come before StartInPlay, while there is no progress record to ask. A started
    // game reports 1, so 0 stands apart from a first round.
    EXPECT_EQ(GetCurrentRound(), 0);
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GetCurrentRound(), 1);
    game->GetGameDataManager()->GetPlayerStatus()->SetRound(4);
    EXPECT_EQ(GetCurrentRound(), 4);
}

TEST_F(SaveRecordsInGameTest, ALoadedProgressRecordPlacesThePlayerAtItsOldestPosition) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetSaveLoadSystem(), nullptr);
    SaveDataSectionLists* lists = game->GetSaveLoadSystem()->GetSectionLists();
    ASSERT_NE(lists, nullptr);
    // The context is given the game data before any section is written or read.
    lists->context.gameData = game->GetGameDataManager();
    PlayerStatusRecord* progress = game->GetGameDataManager()->GetPlayerStatus();
    // The character list written and read back in the applying pass.
    auto roundTrip = [&] {
        // The buffer has exactly the list's total size, and both streams run over the same bytes,
        // so the reader sees just what the writer left.
        std::vector<zk_uint8> bytes(lists->character.totalSize, 0);
        ZKIO::ZKMemoryOutputStream out(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        WriteSections(out, lists->character, 4);
        ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        ReadSections(in, lists->character, 1);
    };
    // No valid history: no saved area, the start stays.
    const MapEntryRequest before = game->GetStartRecord();
    ASSERT_FALSE(progress->IsHistoryValid());
    roundTrip();
    EXPECT_EQ(game->GetStartRecord().mapId, before.mapId);
    EXPECT_EQ(game->GetStartRecord().placementKind, before.placementKind);

    // A sample after the restart fills the whole history.
    ProgressPlacementSample sample;
    // The whole mask is set, and this one sample is enough to turn the history from invalid to
    // valid.
    sample.stateWord = PlayerStatusRecord::kSampleStateMask;
    sample.position[0] = 1.0f;
    sample.position[1] = 2.0f;
    sample.position[2] = 3.0f;
    sample.direction[0] = 1.0f;
    sample.direction[2] = 0.0f;
    // The area number splits by hundreds into the first two parts of the map id: 1002 / 100 = 10
    // and 1002 % 100 = 2.
    sample.areaNumber = 1002;
    progress->Sample(sample);
    ASSERT_TRUE(progress->IsHistoryValid());
    roundTrip();
    const MapEntryRequest& start = game->GetStartRecord();
    EXPECT_EQ(start.placementKind, 0);
    EXPECT_EQ(start.transitionType, 0);
    EXPECT_EQ(start.mapId, MapWorldHooks::MakeMapId(10, 2, 0, 0));
    EXPECT_EQ(start.areaByte, 3);
    // The start record is first matched with the loaded placement in all four components, then
    // with the sample's own numbers, so an error shared by both records still shows.
    const ProgressLoadPlacement& loaded = progress->GetLoadedPlacement();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(start.position[i], loaded.position[i]) << i;
        EXPECT_FLOAT_EQ(start.rotation[i], loaded.rotation[i]) << i;
    }
    EXPECT_FLOAT_EQ(start.position[0], 1.0f);
    EXPECT_FLOAT_EQ(start.position[2], 3.0f);
    // Facing +x: a quarter turn about the vertical axis.
    EXPECT_NEAR(start.rotation[1], 0.70710678f, 1e-5f);
}

// The character list carries the map's dropped item packs and the store's stamps: written, the
// packs cleared, and read back in the applying pass, the pack rests where it lay.
TEST_F(SaveRecordsInGameTest, TheDroppedItemPacksAndStampsComeBackFromTheSave) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetSaveLoadSystem(), nullptr);
    SaveDataSectionLists* lists = game->GetSaveLoadSystem()->GetSectionLists();
    ASSERT_NE(lists, nullptr);
    lists->context.gameData = game->GetGameDataManager();
    MapManager* map = game->GetMapManager();
    ASSERT_NE(map, nullptr);
    MapItemPackSystem* packs = map->GetItemPackSystem();
    MapItemPackRequest request;
    // The kind is also the index of the pool that holds the pack, hence GetPool(2) further down.
    request.kind = 2;
    MapItemPackEntry entry;
    entry.itemId = 4321;
    entry.quantity = 2;
    request.contents.Append(entry);
    // Row 3 is the translation, so the pack lies at (5, 6, 7).
    request.matrix.row[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    ASSERT_FALSE(packs->Create(request).IsNull());
    map->GetItemPackStore()->SetStamp(77, 9);

    std::vector<zk_uint8> bytes(lists->character.totalSize, 0);
    ZKIO::ZKMemoryOutputStream out(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    WriteSections(out, lists->character, 4);
    // The pool and the store are emptied only after writing. Otherwise the live pack and stamp
    // could satisfy the checks without anything being read back.
    packs->GetPool(2)->ClearAll();
    map->GetItemPackStore()->Reset();
    ASSERT_TRUE(packs->GetPool(2)->GetActive().empty());
    ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    ReadSections(in, lists->character, 1);

    // Exactly one pack is expected, which also rules out a duplicate, and the assertion guards the
    // index 0 access below.
    ASSERT_EQ(packs->GetPool(2)->GetActive().size(), 1u);
    const MapItemPack* back = packs->GetPool(2)->GetActive()[0];
    EXPECT_EQ(back->contents.entries[0].itemId, 4321u);
    EXPECT_EQ(back->state, MapItemPack::kResting);
    MapItemPackPlacement placement;
    // The placement is looked up by the restored pack's own id, not the one Create returned, so
    // the test does not require the id to survive the save.
    packs->GetPlacement(back->id, &placement);
    EXPECT_FLOAT_EQ(placement.GetMatrix().row[3].x, 5.0f);
    EXPECT_EQ(map->GetItemPackStore()->GetStamp(77), 9);
}

}  // namespace SaveRecordsInGameTest
