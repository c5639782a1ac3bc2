// The online game queries over a scripted game: map numbers, cells and their neighbours, the
// random picks, the NAT type and the matching parameter's NAT places.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrQueryTest {

struct ScriptedGame : INetSvrGameReader {
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = ownMap;
        *areaId = 1002;
        return true;
    }
    bool GetPlayerPosition(zk_float32 (&at)[3]) override {
        for (int i = 0; i < 3; ++i) at[i] = position[i];
        return true;
    }
    bool GetMapGrid(zk_uint32 mapId, zk_float32 (&origin)[3], zk_float32 (&size)[3]) override {
        if (mapId != ownMap) return false;
        for (int i = 0; i < 3; ++i) {
            origin[i] = 100.0f;
            size[i] = 10.0f;
        }
        return true;
    }
    void GetMapRecords(std::vector<MapRecord>& out) override { out = maps; }
    void GetLocationRows(std::vector<LocationRow>& out) override { out = rows; }
    bool IsSessionLayerUp() override { return sessionUp; }
    void GetNatEntries(std::vector<NatEntry>& out) override { out = nat; }
    zk_uint32 NextRandom() override { return randoms.empty() ? 0 : randoms[next++ % randoms.size()]; }

    zk_uint32 ownMap = 0x0A020000;  // m10_02_00_00
    zk_float32 position[3] = {105.0f, 105.0f, 105.0f};
    std::vector<MapRecord> maps;
    std::vector<LocationRow> rows;
    bool sessionUp = false;
    std::vector<NatEntry> nat;
    std::vector<zk_uint32> randoms;
    size_t next = 0;
};

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override { NetSvrQuery::SetGameReader(&game); }
    void TearDown() override { NetSvrQuery::SetGameReader(nullptr); }
    ScriptedGame game;
};

TEST(NetSvrQuery, MapNumbersAreTheDecimalFormOfTheMapIdBytes) {
    EXPECT_EQ(NetSvrQuery::MapNumber(0x0A020000), 10020000);
    EXPECT_EQ(NetSvrQuery::MapIdFromNumber(10020000), 0x0A020000u);
    EXPECT_EQ(NetSvrQuery::MapNumber(0x0B010203), 11010203);
    EXPECT_EQ(NetSvrQuery::MapIdFromNumber(11010203), 0x0B010203u);
}

TEST(NetSvrQuery, LanguageAndRegionSettingsMapToTheServersCodes) {
    const zk_int32 languages[][2] = {{0, 0}, {2, 2}, {3, 4}, {4, 3}, {6, 7}, {7, 6}, {10, 10}, {11, -1}, {-1, -1}};
    for (const auto& c : languages) EXPECT_EQ(NetSvrQuery::LanguageCodeOf(c[0]), c[1]) << c[0];
    const zk_int32 regions[][2] = {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& c : regions) EXPECT_EQ(NetSvrQuery::RegionOf(c[0]), c[1]) << c[0];
}

TEST(NetSvrQuery, CellsPackSignedFieldsAndRefuseOutOfRangeOnes) {
    zk_uint32 cell = 0;
    ASSERT_TRUE(NetSvrQuery::PackCell(-512, 2047, 511, &cell));
    zk_int32 x, y, z;
    NetSvrQuery::UnpackCell(cell, &x, &y, &z);
    EXPECT_EQ(x, -512);
    EXPECT_EQ(y, 2047);
    EXPECT_EQ(z, 511);
    EXPECT_FALSE(NetSvrQuery::PackCell(512, 0, 0, &cell));
    EXPECT_FALSE(NetSvrQuery::PackCell(0, -2049, 0, &cell));
    EXPECT_FALSE(NetSvrQuery::PackCell(0, 0, -513, &cell));
}

TEST_F(QueryTest, APositionsCellComesFromItsMapsGridAndIsZeroOutsideTheRange) {
    const zk_float32 inside[3] = {125.0f, 95.0f, 100.0f};  // cells 2, -1, 0
    zk_uint32 expected = 0;
    ASSERT_TRUE(NetSvrQuery::PackCell(2, -1, 0, &expected));
    EXPECT_EQ(NetSvrQuery::CellOf(game.ownMap, inside), expected);
    const zk_float32 farRight[3] = {100.0f + 512 * 10.0f, 100.0f, 100.0f};  // x cell 512
    EXPECT_EQ(NetSvrQuery::CellOf(game.ownMap, farRight), 0u);
    EXPECT_EQ(NetSvrQuery::CellOf(0x01000000, inside), 0u);  // a map without a record
    zk_uint32 own = 0;
    ASSERT_TRUE(NetSvrQuery::PackCell(0, 0, 0, &own));
    EXPECT_EQ(NetSvrQuery::OwnCell(), own);
    EXPECT_EQ(NetSvrQuery::OwnMapNumber(), 10020000);
    EXPECT_EQ(NetSvrQuery::OwnAreaId(), 1002);
}

TEST_F(QueryTest, NeighbourCellsStartWithTheOwnCellAndRepeatNone) {
    game.position[0] = game.position[1] = game.position[2] = 135.0f;  // cell (3, 3, 3)
    std::vector<zk_uint32> cells;
    NetSvrQuery::NeighbourCells(1, 0, 0, cells);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[0], NetSvrQuery::OwnCell());
    EXPECT_EQ(std::set<zk_uint32>(cells.begin(), cells.end()).size(), 9u);
    zk_int32 x, y, z;
    NetSvrQuery::UnpackCell(cells[1], &x, &y, &z);
    EXPECT_EQ(x, 2);  // dx outer, dz inner, from -1
    EXPECT_EQ(z, 2);

    // One level below and one above: 27 cells, the lower level first.
    NetSvrQuery::NeighbourCells(1, 1, 1, cells);
    ASSERT_EQ(cells.size(), 27u);
    EXPECT_EQ(std::set<zk_uint32>(cells.begin(), cells.end()).size(), 27u);
    NetSvrQuery::UnpackCell(cells[9], &x, &y, &z);
    EXPECT_EQ(y, 2);
    NetSvrQuery::UnpackCell(cells[18], &x, &y, &z);
    EXPECT_EQ(y, 4);

    // At the edge of the range the cells beyond it are left out.
    zk_uint32 edge = 0;
    ASSERT_TRUE(NetSvrQuery::PackCell(511, 0, 0, &edge));
    NetSvrQuery::NeighbourCellsOf(edge, 1, 0, 0, cells);
    EXPECT_EQ(cells.size(), 6u);
}

TEST_F(QueryTest, ChanceComparesTheNextWordModulo101) {
    game.randoms = {0, 100, 101, 0xFFFFFFFFu};
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_FALSE(NetSvrQuery::Chance(0));
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_TRUE(NetSvrQuery::Chance(101));
    game.randoms = {50};
    EXPECT_FALSE(NetSvrQuery::Chance(50));
    EXPECT_TRUE(NetSvrQuery::Chance(51));
}

TEST_F(QueryTest, TheNatTypeIsTheHeaviestEntryAndTheMatchingPlacesNeedTheSessionLayer) {
    struct Case {
        std::vector<INetSvrGameReader::NatEntry> entries;
        zk_int32 type;
        bool flag;
    };
    const Case cases[] = {
        {{}, 1, true},
        {{{1, 0}}, 1, true},                    // type 1 is skipped
        {{{2, 1}, {2, 0}}, 2, false},           // second value 0 weighs 2, 1 weighs 1
        {{{2, 0}, {2, 1}}, 2, false},
        {{{2, 0}, {3, 5}}, 3, true},            // any other type weighs 3
        {{{4, 0}, {3, 5}}, 4, false},           // the first of equal weights stays
    };
    for (const Case& c : cases) {
        game.nat = c.entries;
        zk_int32 type = 0;
        bool flag = false;
        NetSvrQuery::NatType(&type, &flag);
        EXPECT_EQ(type, c.type) << c.entries.size();
        EXPECT_EQ(flag, c.flag) << c.entries.size();
    }
    game.nat = {{3, 5}};
    NetSvrQuery::NetSvrMatchingNat nat = NetSvrQuery::MatchingNat();
    EXPECT_EQ(nat.natType, 1);
    EXPECT_FALSE(nat.natFlag);
    game.sessionUp = true;
    nat = NetSvrQuery::MatchingNat();
    EXPECT_EQ(nat.natType, 3);
    EXPECT_TRUE(nat.natFlag);
}

TEST_F(QueryTest, RandomMapsAndLocationsPickOnlyTheFlaggedOnes) {
    game.maps = {{0x0A020000, 0x10}, {0x0B010000, 0x20}, {0x0C000000, 0x30}};
    std::vector<zk_int32> numbers;
    NetSvrQuery::MapNumbersWithFlag(0x20, numbers);
    EXPECT_EQ(numbers, (std::vector<zk_int32>{11010000, 12000000}));
    NetSvrQuery::AllMapNumbers(numbers);
    EXPECT_EQ(numbers.size(), 3u);
    game.randoms = {1};
    EXPECT_EQ(NetSvrQuery::RandomMapNumber(0x20), 12000000);
    // No map with the flag: nothing to pick from, so the own map.
    game.maps = {{0x0B010000, 0x20}};
    EXPECT_EQ(NetSvrQuery::RandomMapNumber(0x10), 10020000);

    // Rows whose id / 100 is the map number / 10000 and whose flag has the bit.
    game.rows = {{100201, 2}, {100202, 1}, {100203, 3}, {110101, 2}, {1002, 2}};
    game.randoms = {0, 1, 2};
    game.next = 0;
    std::vector<zk_int32> picked;
    for (int i = 0; i < 4; ++i) picked.push_back(NetSvrQuery::RandomLocationId(10020000, 2));
    EXPECT_EQ(picked, (std::vector<zk_int32>{100201, 100203, 100201, 100201}));
    EXPECT_EQ(NetSvrQuery::RandomLocationId(10020000, 8), 0);
    EXPECT_EQ(NetSvrQuery::RandomLocationId(12000000, 2), 0);
}

TEST(NetSvrQuery, TheOwnGeneratorIsXorShift128) {
    NetSvrQuery::XorShift128 generator;
    // The reference sequence of the generator with its customary seed.
    EXPECT_EQ(generator.Next(), 3701687786u);
    EXPECT_EQ(generator.Next(), 458299110u);
}

}  // namespace NetSvrQueryTest
