// The snapshot data of the three most recent areas over a map manager with a recording host (its
// area-release hook and transition code) and the state-act manager's block record: slot order
// under Touch and Reserve, stores into held and free slots, what a flush hands on, the transition
// codes that flush, and the map manager's calls; then the objects' two-entry snap record.
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Game/Map/Object/MapSnapDataRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/IdleMapManagerHost.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace MapSnapDataManagerTest {

constexpr zk_int32 kM1 = 0x0A000000, kM2 = 0x0A010000, kM3 = 0x0A020000, kM4 = 0x0B000000;

using Host = ZKTest::IdleMapManagerHost;

std::vector<zk_uint8> ObjectBlock(zk_int32 mapId, zk_uint32 dataWord, zk_uint8 fill = 0x5A) {
    std::vector<zk_uint8> block(MapSnapDataManager::kObjectSnapshotSize, fill);
    ZKUT::StoreLittleEndian32(block.data(), static_cast<zk_uint32>(mapId));
    ZKUT::StoreLittleEndian32(block.data() + 4, dataWord);
    return block;
}

std::vector<zk_uint8> EnemyBlock(zk_int32 mapId, zk_uint8 fill = 0x33) {
    std::vector<zk_uint8> block(MapSnapDataManager::kEnemySnapshotSize, fill);
    ZKUT::StoreLittleEndian32(block.data(), static_cast<zk_uint32>(mapId));
    block[MapSnapDataManager::kEnemyFlagOffset] = 0;
    return block;
}

bool IsZero(const zk_uint8* bytes, zk_size_t size) {
    for (zk_size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

class SnapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        maps.SetHost(&host);
        maps.CreateSubSystems();  // the state-act table the flushes fold into
    }
    void TearDown() override { SetNetManagerRegistry(nullptr); }
    std::vector<zk_int32> Ids() const {
        zk_int32 ids[MapSnapDataManager::kSlotCount];
        snaps.GetSlotIds(ids);
        return {ids[0], ids[1], ids[2]};
    }
    Host host;
    MapManager maps;
    MapSnapDataManager snaps{ZKKR::GetFallbackHeap(), &maps};
};

TEST_F(SnapDataTest, TouchKeepsTheThreeMostRecentAreasAndFlushesTheOldest) {
    for (zk_int32 id : {kM1, kM2, kM3}) snaps.Touch(id);
    ASSERT_TRUE(snaps.StoreObjectSnapshot(kM1, ObjectBlock(kM1, 1).data(), MapSnapDataManager::kObjectSnapshotSize));
    EXPECT_TRUE(host.released.empty());
    snaps.Touch(kM4);
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM4, kM3, kM2}));
    EXPECT_EQ(host.released, std::vector<zk_int32>{kM1});
    EXPECT_NE(maps.GetStateActManager()->FindBlockRecord(kM1), nullptr);
    EXPECT_EQ(snaps.GetObjectSnapshot(kM1), nullptr);
    // m4 took m1's buffers, cleared by the flush.
    EXPECT_TRUE(IsZero(snaps.GetObjectSnapshot(kM4), MapSnapDataManager::kObjectSnapshotSize));
    // A held area moves to the front; -1 changes nothing.
    snaps.Touch(kM2);
    snaps.Touch(-1);
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM2, kM4, kM3}));
    EXPECT_EQ(host.released.size(), 1u);
}

TEST_F(SnapDataTest, ReserveInsertsBehindTheCurrentArea) {
    snaps.Reserve(kM2);  // slot 0 free: position 0
    snaps.Touch(kM1);
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM1, kM2, -1}));
    snaps.Reserve(kM3);
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM1, kM3, kM2}));
    snaps.Reserve(kM1);  // in slot 0: exchanges with slot 1
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM3, kM1, kM2}));
    snaps.Reserve(kM1);  // at the insert position: stays
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM3, kM1, kM2}));
    snaps.Reserve(kM2);  // behind it: moves up
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM3, kM2, kM1}));
    snaps.Reserve(kM4);  // absent: the last slot is flushed
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM3, kM4, kM2}));
    EXPECT_EQ(host.released, std::vector<zk_int32>{kM1});
}

TEST_F(SnapDataTest, NothingMovesForAGuestInAnotherWorld) {
    NetRegistryStandIn registry;
    host.guest = true;
    SetNetManagerRegistry(&registry);
    snaps.Touch(kM1);
    snaps.Reserve(kM2);
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{-1, -1, -1}));
    host.guest = false;
    snaps.Touch(kM1);
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM1, -1, -1}));
}

TEST_F(SnapDataTest, StoresFillHeldThenFreeSlotsAndRefuseTheRest) {
    const std::vector<zk_uint8> enemy = EnemyBlock(kM2);
    snaps.Touch(kM1);
    EXPECT_TRUE(snaps.StoreEnemySnapshot(kM2, enemy.data(), enemy.size()));
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM1, kM2, -1}));
    EXPECT_EQ(std::vector<zk_uint8>(snaps.GetEnemySnapshot(kM2), snaps.GetEnemySnapshot(kM2) + enemy.size()), enemy);
    // Map id -1 writes into the first free slot, which stays free.
    EXPECT_TRUE(snaps.StoreEnemySnapshot(-1, enemy.data(), enemy.size()));
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM1, kM2, -1}));
    EXPECT_EQ(snaps.GetEnemySnapshot(-1), nullptr);
    EXPECT_TRUE(snaps.StoreObjectSnapshot(kM3, ObjectBlock(kM3, 1).data(), MapSnapDataManager::kObjectSnapshotSize));
    // A fourth area is refused and nothing changes.
    const std::vector<zk_uint8> fourth = EnemyBlock(kM4, 0x77);
    EXPECT_FALSE(snaps.StoreEnemySnapshot(kM4, fourth.data(), fourth.size()));
    EXPECT_FALSE(snaps.StoreEnemySnapshot(-1, fourth.data(), fourth.size()));
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{kM1, kM2, kM3}));
    EXPECT_EQ(snaps.GetEnemySnapshot(kM2)[8], 0x33);
    EXPECT_EQ(snaps.GetEnemySnapshot(kM4), nullptr);
    // A block of any other size is refused.
    EXPECT_FALSE(snaps.StoreEnemySnapshot(kM2, fourth.data(), fourth.size() - 1));
    EXPECT_FALSE(snaps.StoreObjectSnapshot(kM3, fourth.data(), fourth.size()));
    EXPECT_FALSE(snaps.StoreEnemySnapshot(kM2, nullptr, fourth.size()));
    EXPECT_EQ(snaps.GetEnemySnapshot(kM2)[8], 0x33);
}

TEST_F(SnapDataTest, AFlushHandsOnOnlyTheAreasOwnObjectSnapshotWithData) {
    struct Case {
        zk_int32 blockMapId;
        zk_uint32 dataWord;
        bool handedOn;
    };
    const Case cases[] = {{kM1, 1, true}, {kM2, 1, false}, {kM1, 0, false}};
    for (const Case& c : cases) {
        MapManager own;
        own.SetHost(&host);
        own.CreateSubSystems();
        MapSnapDataManager data(ZKKR::GetFallbackHeap(), &own);
        data.Touch(kM1);
        const std::vector<zk_uint8> enemy = EnemyBlock(kM1);
        ASSERT_TRUE(data.StoreEnemySnapshot(kM1, enemy.data(), enemy.size()));
        ASSERT_TRUE(data.StoreObjectSnapshot(kM1, ObjectBlock(c.blockMapId, c.dataWord).data(),
                                             MapSnapDataManager::kObjectSnapshotSize));
        data.Flush(0);
        EXPECT_EQ(own.GetStateActManager()->FindBlockRecord(kM1) != nullptr, c.handedOn) << c.blockMapId;
        EXPECT_TRUE(IsZero(data.GetObjectSnapshot(kM1), MapSnapDataManager::kObjectSnapshotSize));
        EXPECT_TRUE(IsZero(data.GetEnemySnapshot(kM1), MapSnapDataManager::kEnemySnapshotSize));
        data.Flush(3);
        data.Flush(-1);
    }
}

TEST_F(SnapDataTest, FlushAllReleasesFromTheOldestAndFreesEverySlot) {
    for (zk_int32 id : {kM1, kM2, kM3}) snaps.Touch(id);
    snaps.Reserve(kM1);
    snaps.FlushAll();
    EXPECT_EQ(host.released, (std::vector<zk_int32>{kM2, kM1, kM3}));
    EXPECT_EQ(Ids(), (std::vector<zk_int32>{-1, -1, -1}));
    snaps.FlushAll();
    EXPECT_EQ(host.released.size(), 3u);
}

TEST_F(SnapDataTest, MarkingSetsTheFlagOfEnemySnapshotsOfAMap) {
    snaps.Touch(kM1);
    snaps.Touch(kM2);
    const std::vector<zk_uint8> none = EnemyBlock(-1);
    ASSERT_TRUE(snaps.StoreEnemySnapshot(kM1, none.data(), none.size()));
    snaps.MarkEnemySnapshots();
    EXPECT_EQ(snaps.GetEnemySnapshot(kM1)[MapSnapDataManager::kEnemyFlagOffset], 0);
    EXPECT_EQ(snaps.GetEnemySnapshot(kM2)[MapSnapDataManager::kEnemyFlagOffset], 1);
}

TEST(SnapDataTransition, OnlyTheLeavingCodesFlush) {
    struct Case {
        zk_int32 code;
        zk_int32 onlineState;
        bool flushes;
    };
    const Case cases[] = {{-3, 0, false}, {-2, 0, true}, {-1, 0, false}, {0, 0, false}, {1, 0, true},
                          {2, 0, true},   {3, 0, true},  {4, 0, false},  {4, 6, true},  {5, 0, true},
                          {6, 0, true},   {7, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MapSnapDataManager::TransitionFlushes(c.code, c.onlineState), c.flushes) << c.code;
}

// The map manager creates the snapshot data with its sub-systems, touches the player's new map,
// flushes on a leaving transition before the world is entered and at shutdown.
TEST(SnapDataMapManager, TheMapManagerDrivesTheSnapshots) {
    Host host;
    MapManager maps;
    maps.SetHost(&host);
    EXPECT_EQ(maps.GetSnapDataManager(), nullptr);
    maps.CreateSubSystems();
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    ASSERT_NE(snaps, nullptr);
    maps.OnMapChanged(-1, kM1);
    maps.OnMapChanged(kM1, kM2);
    zk_int32 ids[3];
    snaps->GetSlotIds(ids);
    EXPECT_EQ(ids[0], kM2);
    EXPECT_EQ(ids[1], kM1);
    maps.EnterWorld(kM2);
    EXPECT_TRUE(host.released.empty());
    maps.LeaveWorld();
    host.transitionCode = 1;
    maps.EnterWorld(kM2);
    EXPECT_EQ(host.released, (std::vector<zk_int32>{kM1, kM2}));
    maps.OnMapChanged(-1, kM3);
    maps.Finalize();
    EXPECT_EQ(host.released.back(), kM3);
    EXPECT_EQ(maps.GetSnapDataManager(), nullptr);
}

// ---- The snap record: fade in 0.5 s, fade out 1.0 s, frames of 1/8 s.
constexpr zk_float32 kFrame = 0.125f;

TEST(SnapDataRecordTest, ARefreshedEntryFadesInAndHoldsThenFadesOutWhenNoLongerRefreshed) {
    MapSnapDataRecord record;
    record.Clear();
    zk_uint8 colours[2] = {9, 9};
    record.Advance(kFrame, colours);  // nothing active: nothing written
    EXPECT_EQ(colours[0], 9);
    record.SetUp(0, 0.5f, 1.0f);
    std::vector<zk_int32> values;
    for (int frame = 0; frame < 6; ++frame) {
        if (frame > 0) record.Refresh(0, 1.0f);
        record.Advance(kFrame, colours);
        values.push_back(colours[0]);
    }
    EXPECT_EQ(values, (std::vector<zk_int32>{0, 64, 128, 191, 255, 255}));
    EXPECT_EQ(colours[1], 9);  // entry 1 leaves its byte alone
    // No refresh: the fade-out starts at full value and ends after 1.0 s.
    values.clear();
    for (int frame = 0; frame < 9; ++frame) {
        record.Advance(kFrame, colours);
        values.push_back(colours[0]);
    }
    EXPECT_EQ(values, (std::vector<zk_int32>{255, 223, 191, 159, 128, 96, 64, 32, 0}));
    EXPECT_FALSE(record.IsActive(0));
}

TEST(SnapDataRecordTest, ARefreshStoppingMidFadeInJumpsToFullThenFadesOut) {
    MapSnapDataRecord record;
    zk_uint8 colours[2] = {0, 0};
    record.SetUp(1, 0.5f, 1.0f);
    record.Advance(kFrame, colours);
    record.Refresh(1, 1.0f);
    record.Advance(kFrame, colours);
    EXPECT_EQ(colours[1], 64);
    record.Advance(kFrame, colours);
    EXPECT_EQ(colours[1], 255);
    EXPECT_EQ(record.GetEntry(1)->state, MapSnapDataRecord::kFadingOut);
    // Without a model instance nothing runs.
    record.Advance(kFrame, nullptr);
    EXPECT_EQ(record.GetEntry(1)->time, kFrame);
}

TEST(SnapDataRecordTest, AnEntryIndexOfTwoOrMoreChangesNothing) {
    MapSnapDataRecord record;
    record.SetUp(2, 0.5f, 1.0f);
    record.Refresh(5, 1.0f);
    record.SetUp(-1, 0.5f, 1.0f);
    EXPECT_FALSE(record.IsActive(2));
    EXPECT_FALSE(record.IsActive(0));
    EXPECT_FALSE(record.IsActive(1));
    EXPECT_EQ(record.GetEntry(2), nullptr);
}

}  // namespace MapSnapDataManagerTest
