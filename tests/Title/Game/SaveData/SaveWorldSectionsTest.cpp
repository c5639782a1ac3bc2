// The world list in a game in play: the event flags (global, area and loaded-map blocks) and the
// enemy generators' dead counter come back from it in the applying pass and only then, also into
// a new play before its map is entered; a kind 5 save keeps the loaded maps' flags; damaged event
// or generator sections are refused with the list's broken verdict and change nothing, while the
// other sections still read.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/EnemyGeneratorDeadCounterWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace SaveWorldSectionsTest {

using Bytes = std::vector<zk_uint8>;

constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00
constexpr zk_int32 kAreaSlot = 0;
// A flag of block 10, one of the map's first area block (kept for every map) and one of its second
// (kept in the loaded map's entry).
constexpr zk_uint32 kGlobalFlag = 100100;
constexpr zk_uint32 kAreaFlag = 102000003;
constexpr zk_uint32 kLoadedMapFlag = 102010005;
constexpr zk_uint16 kGenerator = 7;

// Where the world list puts its sections: the generators' table first, then the enemies, then the
// events.
constexpr zk_size_t kHeader = SaveDataSections::kHeaderSize;
constexpr zk_size_t kGeneratorBlockAt = kHeader;
constexpr zk_size_t kEventHeaderAt = kHeader + EnemyGeneratorDeadCounter::kTableSize + kHeader + 39984;

class SaveWorldSectionsTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        events = game->GetEventManager();
        maps = game->GetMapManager();
        EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager();
        ASSERT_TRUE(events != nullptr && maps != nullptr && generators != nullptr);
        counter = generators->GetDeadCounter();
        ASSERT_NE(counter, nullptr);
        ASSERT_NE(game->GetSaveLoadSystem(), nullptr);
        lists = game->GetSaveLoadSystem()->GetSectionLists();
        ASSERT_NE(lists, nullptr);
        lists->context.gameData = game->GetGameDataManager();
        lists->context.events = events;
        lists->context.generators = generators;

        ZKTest::SetMapTable(maps, {kMap});
        area.mapId = kMap;
        area.buildStep = MapAreaCtrl::kBuildStepCount;
        ZKTest::SetMapAreaCtrl(maps, kAreaSlot, &area);
        events->Initialize();
        events->OnMapEnter();
        events->OnAreaLoaded(kMap);
        const Bytes block = ZKTest::WriteDeadCounterBlock(kMap, {{kGenerator, 3, 0x11, 0x00800000}});
        ASSERT_EQ(counter->LoadBlock(block.data(), block.size()), EnemyGeneratorDeadCounter::LoadResult::Loaded);
        for (zk_uint32 flag : {kGlobalFlag, kAreaFlag, kLoadedMapFlag}) ASSERT_TRUE(SetFlag(flag, true)) << flag;
    }
    void TearDown() override {
        if (maps != nullptr) ZKTest::SetMapAreaCtrl(maps, kAreaSlot, nullptr);
        GameTest::TearDown();
    }

    bool SetFlag(zk_uint32 flag, bool value) { return events->GetFlagManager()->SetEventFlag(flag, value); }
    bool Flag(zk_uint32 flag) const { return events->GetFlagManager()->GetFlag(flag); }
    zk_int32 Deaths() const { return counter->GetCount(kAreaSlot, kGenerator); }

    Bytes WriteWorld(zk_int32 kind = 4) {
        Bytes bytes(lists->world.totalSize, 0);
        ZKIO::ZKMemoryOutputStream out(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        WriteSections(out, lists->world, kind);
        return bytes;
    }
    zk_int32 ReadWorld(const Bytes& bytes, zk_int32 pass) {
        ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        return ReadSections(in, lists->world, pass);
    }
    // What a new play holds before the save is applied.
    void Forget() {
        for (zk_uint32 flag : {kGlobalFlag, kAreaFlag, kLoadedMapFlag}) SetFlag(flag, false);
        counter->ResetCount(kAreaSlot, kGenerator);
        ASSERT_EQ(Deaths(), 0);
    }

    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
    MapManager* maps = nullptr;
    EnemyGeneratorDeadCounter* counter = nullptr;
    SaveDataSectionLists* lists = nullptr;
    MapAreaCtrl area;
};

TEST_F(SaveWorldSectionsTest, TheFlagsAndTheDeathsComeBackInTheApplyingPassOnly) {
    const Bytes saved = WriteWorld();
    Forget();
    EXPECT_EQ(ReadWorld(saved, SaveDataSections::kPassCheck), SaveDataSections::kLoadable);
    EXPECT_FALSE(Flag(kGlobalFlag)) << "the checking pass applies nothing";
    EXPECT_EQ(Deaths(), 0);

    EXPECT_EQ(ReadWorld(saved, SaveDataSections::kPassApply), SaveDataSections::kLoadable);
    for (zk_uint32 flag : {kGlobalFlag, kAreaFlag, kLoadedMapFlag}) EXPECT_TRUE(Flag(flag)) << flag;
    EXPECT_EQ(Deaths(), 3);
    const EnemyGeneratorDeadCounter::Block* block = counter->GetBlock(kAreaSlot);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->wordsA[0], 0x11u);
    EXPECT_EQ(block->wordsB[0], 0x00800000u);

    // A blank list carries neither.
    const Bytes blank = WriteWorld(SaveDataSections::kWriteBlank);
    EXPECT_EQ(Bytes(blank.begin() + kGeneratorBlockAt, blank.begin() + kGeneratorBlockAt + 64), Bytes(64, 0));
}

// As a continued play applies it: into a fresh event manager before the map is entered and its
// area loaded, which then finds its flags in place.
TEST_F(SaveWorldSectionsTest, ANewPlayGetsTheFlagsBeforeItsMapIsEntered) {
    const Bytes saved = WriteWorld();
    events->OnMapLeave();
    events->Initialize();
    EXPECT_EQ(ReadWorld(saved, SaveDataSections::kPassApply), SaveDataSections::kLoadable);
    EXPECT_TRUE(events->GetFlagManager()->IsLoadedFromSave());
    events->OnMapEnter();
    events->OnAreaLoaded(kMap);
    for (zk_uint32 flag : {kGlobalFlag, kAreaFlag, kLoadedMapFlag}) EXPECT_TRUE(Flag(flag)) << flag;
}

TEST_F(SaveWorldSectionsTest, AnEventResultsSaveKeepsTheLoadedMapsFlags) {
    const Bytes saved = WriteWorld(5);
    Forget();
    GameDataManager* data = game->GetGameDataManager();
    SaveSlotSummaryTable* slots = data->GetSaveSlotSummaries();
    ASSERT_NE(slots, nullptr);
    zk_uint8* entry = slots->GetEntry(slots->GetCurrentSlot());
    ASSERT_NE(entry, nullptr);
    entry[SaveSlotSummaryTable::kFlagsAt] |= SaveSlotSummaryTable::kFlagKind5;
    ASSERT_NE(slots->GetCurrentFlags() & SaveSlotSummaryTable::kFlagKind5, 0u);

    EXPECT_EQ(ReadWorld(saved, SaveDataSections::kPassApply), SaveDataSections::kLoadable);
    EXPECT_TRUE(Flag(kGlobalFlag));
    EXPECT_TRUE(Flag(kAreaFlag));
    EXPECT_FALSE(Flag(kLoadedMapFlag)) << "the loaded map's own flags stay as the play has them";
}

TEST_F(SaveWorldSectionsTest, ADamagedSectionIsRefusedAndChangesNothingWhileTheOthersRead) {
    const Bytes saved = WriteWorld();
    const zk_uint32 eventSize = ZKUT::LoadLittleEndian32(&saved[kEventHeaderAt + 8]);
    ASSERT_EQ(ZKUT::LoadLittleEndian32(&saved[kEventHeaderAt]), 8u);
    ASSERT_EQ(eventSize, EventManager::kSaveBlockSize);
    const zk_size_t eventEnd = kEventHeaderAt + kHeader + eventSize;

    // The list up to the event section's header, then the given event section, then the rest.
    auto withEvent = [&](zk_uint32 version, const Bytes& block) {
        Bytes bytes(saved.begin(), saved.begin() + kEventHeaderAt);
        Bytes header(kHeader, 0);
        ZKUT::StoreLittleEndian32(&header[0], 8);
        ZKUT::StoreLittleEndian32(&header[4], version);
        ZKUT::StoreLittleEndian32(&header[8], static_cast<zk_uint32>(block.size()));
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), block.begin(), block.end());
        bytes.insert(bytes.end(), saved.begin() + eventEnd, saved.end());
        return bytes;
    };
    const Bytes eventBlock(saved.begin() + kEventHeaderAt + kHeader, saved.begin() + eventEnd);
    Bytes malformedTable = saved;
    // Block 5 of the generators' table claims 300 entries.
    ZKUT::StoreLittleEndian16(&malformedTable[kGeneratorBlockAt + 5 * EnemyGeneratorDeadCounter::kBlockSize + 4], 300);

    struct Case {
        const char* what;
        Bytes bytes;
        bool flagsBack, deathsBack;
    };
    const Case cases[] = {
        {"an event block cut short", withEvent(107, Bytes(eventBlock.begin(), eventBlock.begin() + 4000)), false, true},
        {"an event block of another version", withEvent(106, eventBlock), false, true},
        {"a generators' table with a malformed block", malformedTable, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forget();
        EXPECT_EQ(ReadWorld(c.bytes, SaveDataSections::kPassApply), SaveDataSections::kBroken);
        EXPECT_EQ(Flag(kGlobalFlag), c.flagsBack);
        EXPECT_EQ(Deaths(), c.deathsBack ? 3 : 0);
    }

    // A list cut off inside the generators' table is broken before anything is read.
    Forget();
    const Bytes cut(saved.begin(), saved.begin() + kGeneratorBlockAt + 1000);
    EXPECT_EQ(ReadWorld(cut, SaveDataSections::kPassApply), SaveDataSections::kBroken);
    EXPECT_FALSE(Flag(kGlobalFlag));
    EXPECT_EQ(Deaths(), 0);
}

TEST_F(SaveWorldSectionsTest, WithoutTheEventManagerOrTheGeneratorsTheirSectionsWriteNothingAndFail) {
    lists->context.events = nullptr;
    lists->context.generators = nullptr;
    const Bytes bytes = WriteWorld();
    EXPECT_EQ(Bytes(bytes.begin() + kEventHeaderAt + kHeader, bytes.begin() + kEventHeaderAt + kHeader + 64), Bytes(64, 0));
    EXPECT_EQ(Bytes(bytes.begin() + kGeneratorBlockAt, bytes.begin() + kGeneratorBlockAt + 64), Bytes(64, 0));
    EXPECT_EQ(ReadWorld(bytes, SaveDataSections::kPassCheck), SaveDataSections::kLoadable);
    EXPECT_EQ(ReadWorld(bytes, SaveDataSections::kPassApply), SaveDataSections::kBroken);
}

}  // namespace SaveWorldSectionsTest
