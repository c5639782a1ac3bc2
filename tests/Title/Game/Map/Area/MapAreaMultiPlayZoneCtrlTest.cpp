// The multiplayer zones of an area: which play-area rows belong to the map, grouping by zone id,
// weights and what a lowered weight tells the online side.
#include "Title/Source/Game/Map/Area/MapAreaMultiPlayZoneCtrl.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

namespace MapAreaMultiPlayZoneCtrlTest {

// Builds play-area param tables in memory and checks how MapAreaMultiPlayZoneCtrl picks a map's
// rows, groups them into zones and keeps a weight for each zone. ZoneRow makes a row, Table turns
// rows into a loaded view, and the control is constructed from that view and a map id. The first
// two tests need no running game. The weight test starts one, because lowered weights are reported
// through the game's net manager to the context set there.
constexpr zk_int32 kMap12_01 = 0x0C010000;  // m12_01_00_00

// The zone id goes into the first four bytes, lowest byte first, so zone 7 becomes 07 00 00 00. A
// size below 4 cuts the id short, which the short-row test uses.
ZKTest::ParamTableRow ZoneRow(zk_uint32 id, zk_int32 zoneId, zk_size_t size = 8) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.assign(size, 0);
    const auto value = static_cast<zk_uint32>(zoneId);
    for (zk_size_t i = 0; i < size && i < 4; ++i) row.data[i] = static_cast<zk_uint8>(value >> (8 * i));
    return row;
}

// The written bytes are kept beside the view that was given their address. They are declared first
// and so outlive it.
struct Table {
    explicit Table(std::vector<ZKTest::ParamTableRow> rows) {
        ZKTest::ParamTableDescription description;
        description.rows = std::move(rows);
        description.namedRows = false;
        bytes = ZKTest::WriteParamTable(description).bytes;
        view.SetData(bytes.data(), bytes.size());
    }
    ZKTest::Bytes bytes;
    ParamTable view;
};

TEST(MultiPlayZoneCtrl, OnlyTheMapsRowsAreGroupedByZoneInAscendingOrder) {
    Table table({ZoneRow(120099, 1), ZoneRow(120100, 7), ZoneRow(120101, 3), ZoneRow(120150, 7),
                 ZoneRow(120199, 3), ZoneRow(120200, 9), ZoneRow(130100, 4)});
    MapAreaMultiPlayZoneCtrl zones(ZKKR::GetDefaultHeap(), kMap12_01, &table.view);
    // Map 12, 1 owns the row ids 12 * 10000 + 1 * 100 = 120100 up to 120199. Rows 120099, 120200
    // and 130100 fall outside, which leaves zones 3 and 7 with two rows each.
    ASSERT_EQ(zones.GetZoneCount(), 2);
    const MapAreaMultiPlayZoneCtrl::Zone* three = zones.GetZone(0);
    const MapAreaMultiPlayZoneCtrl::Zone* seven = zones.GetZone(1);
    EXPECT_EQ(three->zoneId, 3);
    EXPECT_EQ(seven->zoneId, 7);
    ASSERT_EQ(seven->rowCount, 2);
    EXPECT_EQ(seven->rowIds[0], 120100u);
    EXPECT_EQ(seven->rowIds[1], 120150u);
    ASSERT_EQ(three->rowCount, 2);
    // The sum checks that both rows are present without fixing their order.
    EXPECT_EQ(three->rowIds[0] + three->rowIds[1], 120101u + 120199u);
    // No event flags carry weights, so every zone starts at 0.
    EXPECT_EQ(zones.GetWeight(7), 0.0f);
    EXPECT_EQ(zones.GetZone(2), nullptr);

    // The top two bytes of the map id choose the hundred: 0x0A02 gives 100200 to 100299, and
    // 0x0014 gives 2000 to 2099. The low two bytes do not matter, as 0x0A021234 shows.
    const struct {
        zk_uint32 rowId;
        zk_int32 mapId;
        bool belongs;
    } cases[] = {{100200, 0x0A020000, true},  {100299, 0x0A020000, true},  {100300, 0x0A020000, false},
                 {100199, 0x0A020000, false}, {100250, 0x0A021234, true},  {2050, 0x00140000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowId);
        EXPECT_EQ(MapAreaMultiPlayZoneCtrl::IsRowOfMap(c.rowId, c.mapId), c.belongs);
    }
}

TEST(MultiPlayZoneCtrl, NoTableNoAllocatorOrShortRowsGiveNoZones) {
    MapAreaMultiPlayZoneCtrl none(ZKKR::GetDefaultHeap(), kMap12_01, nullptr);
    EXPECT_EQ(none.GetZoneCount(), 0);
    ParamTable unloaded;
    MapAreaMultiPlayZoneCtrl empty(ZKKR::GetDefaultHeap(), kMap12_01, &unloaded);
    EXPECT_EQ(empty.GetZoneCount(), 0);
    Table table({ZoneRow(120100, 5), ZoneRow(120101, 6, 2)});
    MapAreaMultiPlayZoneCtrl noHeap(nullptr, kMap12_01, &table.view);
    EXPECT_EQ(noHeap.GetZoneCount(), 0);
    // With no zones there is nothing to add to, and an unknown zone reads as weight 0.
    noHeap.AddWeight(5, 1.0f);
    EXPECT_EQ(noHeap.GetWeight(5), 0.0f);
    // The last row owns two bytes only: it cannot hold a zone id and is not read past its end.
    MapAreaMultiPlayZoneCtrl zones(ZKKR::GetDefaultHeap(), kMap12_01, &table.view);
    ASSERT_EQ(zones.GetZoneCount(), 1);
    EXPECT_EQ(zones.GetZone(0)->zoneId, 5);
}

class ZoneWeightTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        // A fatal failure in SetUp skips the test body, so the test can use game without checking
        // it again.
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetNetBasicManager(), nullptr);
    }
    void TearDown() override {
        // The game goes first, while the heaps it was built on still exist. The global clock
        // pointer is then reset because the clock is a member that dies with the fixture.
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
};

TEST_F(ZoneWeightTest, LoweringAWeightIsReportedOnlineRaisingItIsNot) {
    Table table({ZoneRow(120100, 7), ZoneRow(120101, 3)});
    MapAreaMultiPlayZoneCtrl zones(ZKKR::GetDefaultHeap(), kMap12_01, &table.view);
    // Without an online context nothing is reported, and nothing fails.
    zones.AddWeight(3, -1.0f);
    EXPECT_EQ(zones.GetWeight(3), -1.0f);

    NetManagerContext context;
    game->GetNetBasicManager()->SetNetContext(&context);
    zones.AddWeight(7, -2.5f);
    EXPECT_EQ(zones.GetWeight(7), -2.5f);
    EXPECT_EQ(context.zoneWeightReports, 1);
    // The tally takes the size of the drop as a positive number: -2.5 adds 2.5.
    EXPECT_EQ(context.zoneWeightTally, 2.5f);
    zones.AddWeight(7, 2.5f);
    EXPECT_EQ(zones.GetWeight(7), 0.0f);
    EXPECT_EQ(context.zoneWeightReports, 1);
    // An unknown zone changes nothing and reports nothing.
    zones.AddWeight(8, -4.0f);
    EXPECT_EQ(zones.GetWeight(8), 0.0f);
    EXPECT_EQ(zones.GetWeight(3), -1.0f);
    EXPECT_EQ(context.zoneWeightReports, 1);
    // The context is a local that ends before TearDown destroys the game, so the manager must let
    // go of it here.
    game->GetNetBasicManager()->SetNetContext(nullptr);
}

}  // namespace MapAreaMultiPlayZoneCtrlTest
