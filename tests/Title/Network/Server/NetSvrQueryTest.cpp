// The online game queries over a scripted game: map numbers, cells and their neighbours, the
// random picks, the NAT type and the matching parameter's NAT places, the player's grade, ground,
// area record and target record, and the visitor notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrQueryTest {

// Stands in for the running game: the queries read it through INetSvrGameReader, and it answers
// from public fields that a test may change between two calls. Calls that it doesn't override keep
// the interface's own defaults, and the derived readers further down override more of them.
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
    // Origin 100 and cell size 10 hold on all three axes, so a coordinate's cell is floor((c -
    // 100) / 10): 125 gives 2 and 95 gives -1. Any map but the own one has no grid.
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
    // Deals the scripted words in turn and starts over at the end of the list. An empty list gives
    // 0 without moving the index, which also keeps the modulo from dividing by zero.
    zk_uint32 NextRandom() override { return randoms.empty() ? 0 : randoms[next++ % randoms.size()]; }

    zk_uint32 ownMap = 0x0A020000;  // m10_02_00_00
    // Half a cell past the grid's origin on each axis, so the default position lies in cell (0, 0,
    // 0).
    zk_float32 position[3] = {105.0f, 105.0f, 105.0f};
    std::vector<MapRecord> maps;
    std::vector<LocationRow> rows;
    bool sessionUp = false;
    std::vector<NatEntry> nat;
    std::vector<zk_uint32> randoms;
    // Counts the words drawn so far and isn't reset when a test assigns a new list. Set it to 0
    // whenever the new list has several words and the test relies on their order.
    size_t next = 0;
};

class QueryTest : public ::testing::Test {
protected:
    // The queries keep the pointer, not a copy, so a field changed in the middle of a test shows
    // in the next query. TearDown clears it while the fixture's game is still alive.
    void SetUp() override { NetSvrQuery::SetGameReader(&game); }
    void TearDown() override { NetSvrQuery::SetGameReader(nullptr); }
    ScriptedGame game;
};

// Each byte of the id becomes two decimal digits, highest byte first: 0x0B, 0x01, 0x02, 0x03 read
// 11, 01, 02, 03 and give 11010203. That second id has four different bytes, so a swapped pair
// would show, which the first id with its two zero bytes can't prove.
TEST(NetSvrQuery, MapNumbersAreTheDecimalFormOfTheMapIdBytes) {
    EXPECT_EQ(NetSvrQuery::MapNumber(0x0A020000), 10020000);
    EXPECT_EQ(NetSvrQuery::MapIdFromNumber(10020000), 0x0A020000u);
    EXPECT_EQ(NetSvrQuery::MapNumber(0x0B010203), 11010203);
    EXPECT_EQ(NetSvrQuery::MapIdFromNumber(11010203), 0x0B010203u);
}

TEST(NetSvrQuery, LanguageAndRegionSettingsMapToTheServersCodes) {
    // Pairs of setting and expected code. Settings 3 and 4 trade places, as do 6 and 7, so the
    // code can't simply be the setting; 11 and -1 lie outside the table and give -1.
    const zk_int32 languages[][2] = {{0, 0}, {2, 2}, {3, 4}, {4, 3}, {6, 7}, {7, 6}, {10, 10}, {11, -1}, {-1, -1}};
    for (const auto& c : languages) EXPECT_EQ(NetSvrQuery::LanguageCodeOf(c[0]), c[1]) << c[0];
    // Unlike the language, a region setting outside the table gives 0 and not -1.
    const zk_int32 regions[][2] = {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& c : regions) EXPECT_EQ(NetSvrQuery::RegionOf(c[0]), c[1]) << c[0];
}

// The limits fit signed fields of 10, 12 and 10 bits for x, y and z, which together fill the
// 32-bit word. The accepted cell sits on a limit in every field, and each refused one lies a
// single step beyond a limit.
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
    // The y coordinate lies below the origin: (95 - 100) / 10 is -0.5 and must round down to -1.
    // Truncation towards zero would put it into cell 0.
    const zk_float32 inside[3] = {125.0f, 95.0f, 100.0f};  // cells 2, -1, 0
    zk_uint32 expected = 0;
    ASSERT_TRUE(NetSvrQuery::PackCell(2, -1, 0, &expected));
    EXPECT_EQ(NetSvrQuery::CellOf(game.ownMap, inside), expected);
    // Works out to cell 512, one more than the largest x that PackCell takes. CellOf then answers
    // 0, which is also how the origin's own cell appears in the death notice further down, so a
    // caller can't tell the two apart by the value.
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
    // The arguments are the reach in x and z, the levels below and the levels above. Reach 1 with
    // no other level gives 3 * 3 = 9 cells. The own cell is moved to the front, so index 1 holds
    // the first offset of the scan, (-1, -1), which is x 2 and z 2.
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
    // The own level keeps the first nine places. Index 9 therefore opens the level below, 3 - 1 =
    // 2, and index 18 the level above, 3 + 1 = 4. The size of 27 also shows that the call replaces
    // the vector's old content and doesn't append to it.
    NetSvrQuery::UnpackCell(cells[9], &x, &y, &z);
    EXPECT_EQ(y, 2);
    NetSvrQuery::UnpackCell(cells[18], &x, &y, &z);
    EXPECT_EQ(y, 4);

    // At the edge of the range the cells beyond it are left out.
    zk_uint32 edge = 0;
    ASSERT_TRUE(NetSvrQuery::PackCell(511, 0, 0, &edge));
    // With x at 511 the three cells at dx = 1 would need x 512, which PackCell refuses, so 9 - 3 =
    // 6 remain.
    NetSvrQuery::NeighbourCellsOf(edge, 1, 0, 0, cells);
    EXPECT_EQ(cells.size(), 6u);
}

// A chance holds when the word modulo 101 is below the given number. The four words leave 0, 100,
// 0 and 67, so 0 never holds and 101 holds for each of them, while 100 would still fail on the
// remainder 100. Each loop of four draws goes through the list once.
TEST_F(QueryTest, ChanceComparesTheNextWordModulo101) {
    game.randoms = {0, 100, 101, 0xFFFFFFFFu};
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_FALSE(NetSvrQuery::Chance(0));
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_TRUE(NetSvrQuery::Chance(101));
    // With a single word in the list the running index no longer matters. The remainder 50 then
    // shows that the comparison is strict: 50 fails and 51 holds.
    game.randoms = {50};
    EXPECT_FALSE(NetSvrQuery::Chance(50));
    EXPECT_TRUE(NetSvrQuery::Chance(51));
}

// Each entry is a pair of type and second value. The heaviest entry gives the type, and in these
// cases the flag is true when that entry's second value isn't 0. If no entry counts, the answer is
// type 1 with the flag true.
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
        // Both start with values that differ from the default answer of 1 and true, so the first
        // two cases pass only if the call writes its results.
        zk_int32 type = 0;
        bool flag = false;
        NetSvrQuery::NatType(&type, &flag);
        EXPECT_EQ(type, c.type) << c.entries.size();
        EXPECT_EQ(flag, c.flag) << c.entries.size();
    }
    // This entry alone would give type 3 and true. While the session layer is down MatchingNat
    // answers 1 and false instead, and it uses the entry once sessionUp is set.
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
    // The flags are bit masks, so the third map with 0x30 answers to both 0x10 and 0x20.
    game.maps = {{0x0A020000, 0x10}, {0x0B010000, 0x20}, {0x0C000000, 0x30}};
    std::vector<zk_int32> numbers;
    NetSvrQuery::MapNumbersWithFlag(0x20, numbers);
    EXPECT_EQ(numbers, (std::vector<zk_int32>{11010000, 12000000}));
    NetSvrQuery::AllMapNumbers(numbers);
    EXPECT_EQ(numbers.size(), 3u);
    // Two maps carry 0x20, and 1 % 2 picks the second of them, 12000000.
    game.randoms = {1};
    EXPECT_EQ(NetSvrQuery::RandomMapNumber(0x20), 12000000);
    // No map with the flag: nothing to pick from, so the own map.
    game.maps = {{0x0B010000, 0x20}};
    EXPECT_EQ(NetSvrQuery::RandomMapNumber(0x10), 10020000);

    // Rows whose id / 100 is the map number / 10000 and whose flag has the bit.
    game.rows = {{100201, 2}, {100202, 1}, {100203, 3}, {110101, 2}, {1002, 2}};
    // Only 100201 and 100203 qualify: 100202 lacks bit 2, 110101 belongs to another map, and 1002
    // / 100 is 10, not 1002. The words 0, 1, 2, 0 modulo 2 pick first, second, first, first. The
    // index must restart because the map pick above has already moved it.
    game.randoms = {0, 1, 2};
    game.next = 0;
    std::vector<zk_int32> picked;
    for (int i = 0; i < 4; ++i) picked.push_back(NetSvrQuery::RandomLocationId(10020000, 2));
    EXPECT_EQ(picked, (std::vector<zk_int32>{100201, 100203, 100201, 100201}));
    // With no matching row the answer is 0. There is no fallback to another location here, unlike
    // the own map that RandomMapNumber returns.
    EXPECT_EQ(NetSvrQuery::RandomLocationId(10020000, 8), 0);
    EXPECT_EQ(NetSvrQuery::RandomLocationId(12000000, 2), 0);
}

TEST(NetSvrQuery, TheOwnGeneratorIsXorShift128) {
    // A default-constructed generator carries its seed, so both outputs are fixed. The second one
    // also depends on how the first step moved the state along.
    NetSvrQuery::XorShift128 generator;
    // The reference sequence of the generator with its customary seed.
    EXPECT_EQ(generator.Next(), 3701687786u);
    EXPECT_EQ(generator.Next(), 458299110u);
}

}  // namespace NetSvrQueryTest

namespace NetSvrQueryTest {

// Kinds 5, 11 and 12 sit in rows 0, 1 and 2. The two directions treat strangers differently: an
// unknown kind maps to row 2, while a row past the end, such as 9, gives the entry of kind 5.
// Check IsVisitorKind first where an unknown kind has to be refused.
TEST(NetSvrQuery, TheVisitorTablesAnswerByKind) {
    EXPECT_EQ(NetSvrQuery::VisitorRow(5), 0);
    EXPECT_EQ(NetSvrQuery::VisitorRow(11), 1);
    EXPECT_EQ(NetSvrQuery::VisitorRow(12), 2);
    EXPECT_EQ(NetSvrQuery::VisitorRow(7), 2);  // a kind the table lacks
    EXPECT_EQ(NetSvrQuery::VisitorFlag(5), 1);
    EXPECT_EQ(NetSvrQuery::VisitorFlag(12), 0);
    EXPECT_TRUE(NetSvrQuery::IsVisitorKind(11));
    EXPECT_FALSE(NetSvrQuery::IsVisitorKind(6));
    EXPECT_EQ(NetSvrQuery::VisitorEntry(1).statusItem, 24);
    EXPECT_EQ(NetSvrQuery::VisitorEntry(0).fallbackMessageRow, 67);
    EXPECT_EQ(NetSvrQuery::VisitorEntry(9).kind, 5);

    struct Case {
        zk_int32 row;
        zk_uint32 bits;
        zk_int32 value;
        bool side;
        zk_int32 bit;
        zk_int32 count;
        bool allowed;
    };
    // The refusals for row 0 each change a single input of the accepted first case, so every
    // condition is tested on its own. Mask 10 is binary 1010, which excludes bits 1 and 3. Row 3
    // is refused outright and doesn't borrow another row's entry, as VisitorEntry would.
    const Case cases[] = {
        {0, 0x2, 2, true, 0, 1, true},    // kind 5: bit 1 set, value 2, side required
        {0, 0x2, 2, true, 0, 0, false},   // no count
        {0, 0x0, 2, true, 0, 1, false},   // its bit clear
        {0, 0x2, 3, true, 0, 1, false},   // another value
        {0, 0x2, 2, false, 0, 1, false},  // the wrong side
        {0, 0x2, 2, true, 1, 1, false},   // bit 1 is excluded (mask 10)
        {0, 0x2, 2, true, 3, 1, false},   // so is bit 3
        {1, 0x4, 6, false, 2, 1, true},   // kind 11: any side
        {2, 0x0, 9, true, 3, 1, true},    // kind 12: no bit, no value, only bit 3 allowed
        {2, 0x0, 9, true, 2, 1, false},
        {3, 0x7, 2, true, 0, 1, false},   // no such row
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetSvrQuery::VisitorAllowed(c.row, c.bits, c.value, c.side, c.bit, c.count), c.allowed)
            << c.row << " " << c.bits << " " << c.value << " " << c.side << " " << c.bit;
    // This variant takes no side. It also asks kind 12 for its own bit, 0x8, where VisitorAllowed
    // accepts that kind with no bit set.
    EXPECT_TRUE(NetSvrQuery::VisitorAllowed2(2, 0x8, 5, 3, 1));
    EXPECT_FALSE(NetSvrQuery::VisitorAllowed2(2, 0x0, 5, 3, 1));
    EXPECT_FALSE(NetSvrQuery::VisitorAllowed2(1, 0x0, 0, 3, 1));  // kind 11 allows bit 2 only

    zk_uint32 word = 0;
    // Kind 11 owns bit 2, hence 0x4. Kind 12 has no bit in the first rule set, so its bit 3, 0x8,
    // is set and tested through the second pair of functions, matching the bit that
    // VisitorAllowed2 asks for.
    NetSvrQuery::SetVisitorBit(word, 11, true);
    EXPECT_EQ(word, 0x4u);
    EXPECT_TRUE(NetSvrQuery::TestVisitorBit(word, 11));
    EXPECT_FALSE(NetSvrQuery::TestVisitorBit(word, 5));
    NetSvrQuery::SetVisitorBit(word, 11, false);
    EXPECT_EQ(word, 0u);
    NetSvrQuery::SetVisitorBit2(word, 12, true);
    EXPECT_EQ(word, 0x8u);
    EXPECT_TRUE(NetSvrQuery::TestVisitorBit2(word, 12));
}

// The second argument packs two chances: the low byte serves mode 0 and the high byte mode 1. Both
// modes look for a map with flag 0x10, then for a location whose flag has bit 2 in mode 0 or bit 1
// in mode 1. Mode 2 takes the own map and area, and an unknown mode gives zeros.
TEST_F(QueryTest, VisitorTargetsPickAFlaggedMapByChanceOrStayHome) {
    game.maps = {{0x0B010000, 0x10}};
    game.rows = {{110101, 2}, {110102, 1}, {100201, 3}};
    game.randoms = {0};  // every pick takes the first, every chance holds unless it is 0
    NetSvrQuery::NetSvrVisitorTarget target = NetSvrQuery::VisitorTarget(0, 0x0001);
    EXPECT_EQ(target.mapNumber, 11010000);
    EXPECT_EQ(target.locationId, 110101);
    target = NetSvrQuery::VisitorTarget(1, 0x0100);
    EXPECT_EQ(target.mapNumber, 11010000);
    EXPECT_EQ(target.locationId, 110102);
    // The low byte is 0, so the draw fails and the target stays on the own map. Its location is
    // still picked from the rows: 100201 has flag 3, which includes bit 2.
    target = NetSvrQuery::VisitorTarget(0, 0x0100);  // chance 0 for mode 0: the own map
    EXPECT_EQ(target.mapNumber, 10020000);
    EXPECT_EQ(target.locationId, 100201);
    target = NetSvrQuery::VisitorTarget(2, 0);
    EXPECT_EQ(target.mapNumber, 10020000);
    EXPECT_EQ(target.locationId, 1002);
    target = NetSvrQuery::VisitorTarget(3, 0xFFFF);
    EXPECT_EQ(target.mapNumber, 0);
    EXPECT_EQ(target.locationId, 0);
}

}  // namespace NetSvrQueryTest

namespace NetSvrQueryTest {

// A game whose online manager is the test's, with a player character of type 5.
struct GameWithServer : ScriptedGame {
    NetSvrManager* GetServerManager() override { return server; }
    // These three values come back in the death notice: type 5 is sent as phantom type 11,
    // followed by 2 and 0. Returning false stands for a game without a player character.
    bool GetPlayerCharacter(zk_int32* type, zk_int32* locationType, zk_int32* locationValue) override {
        if (!hasPlayer) return false;
        *type = 5;
        *locationType = 2;
        *locationValue = 0;
        return true;
    }
    // Not owned: the test declares the manager as a local and must keep it alive for as long as
    // this reader is installed.
    NetSvrManager* server = nullptr;
    bool hasPlayer = true;
};

// Sending needs both a login and a player character. The first call lacks the login and the second
// the character, so each adds 1 to the offline count. The third has both, sends the notice and
// leaves the count at 2.
TEST(NetSvrQuery, ADeathGoesToTheServerWhileLoggedInAndIsCountedOfflineOtherwise) {
    ZKTest::InitializedNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    GameWithServer game;
    game.server = &server;
    NetSvrQuery::SetGameReader(&game);
    NetSvrQuery::NotifyDeath(7, 8);
    EXPECT_EQ(server.GetProperties()->GetOfflineDeathCount(), 1);
    ZKTest::SetLoginStatus(server, 1);
    game.hasPlayer = false;
    NetSvrQuery::NotifyDeath(7, 8);
    EXPECT_EQ(server.GetProperties()->GetOfflineDeathCount(), 2);
    game.hasPlayer = true;
    NetSvrQuery::NotifyDeath(7, 8);
    EXPECT_EQ(server.GetProperties()->GetOfflineDeathCount(), 2);
    ASSERT_NE(server.Client(), nullptr);
    // Own map, cell 0 at the grid's origin, phantom type 11 of character type 5, location 2 and 0.
    EXPECT_EQ(server.Client()->notify.notices, std::vector<std::string>{"Death 10020000 0 11 2 0 7 8"});
    EXPECT_EQ(server.Client()->notify.position.x, 105.0f);

    // Preset to 1 so that the 0 expected after the reader is removed can't be a leftover: LoginIds
    // has to write it.
    zk_uint64 ids[2] = {1, 1};
    server.Client()->playerId = 40;  // the client library's player id of the login
    NetSvrQuery::LoginIds(ids);
    EXPECT_EQ(ids[0], 40u);
    EXPECT_EQ(NetSvrQuery::ClientInterface(), server.GetClientInterface());
    NetSvrQuery::SetGameReader(nullptr);
    NetSvrQuery::LoginIds(ids);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(NetSvrQuery::ClientInterface(), nullptr);
}

}  // namespace NetSvrQueryTest

namespace NetSvrQueryTest {

struct PlayerGame : GameWithServer {
    bool GetMatchingInputs(MatchingInputs& out) override {
        if (!hasInputs) return false;
        out = inputs;
        return true;
    }
    // Setting 1 becomes region code 4 through RegionOf, which is the value the record must hold.
    zk_int32 GetRegionSetting() override { return 1; }
    zk_uint32 GetGlobalMatchingValue() override { return 77; }
    bool hasInputs = true;
    MatchingInputs inputs;
};

// The record joins the reader's inputs with values that the other queries derive, such as the
// region code and the NAT places. A covenant outside the table is stored as 0, while 9 passes
// unchanged.
TEST(NetSvrQuery, TheMatchingParameterTakesThePlayersPlacesAndIsZeroWithoutThem) {
    ZKTest::InitializedNetSvrManager server;
    PlayerGame game;
    game.server = &server;
    game.inputs.playerValue = 5;
    game.inputs.level = 40;
    game.inputs.playthrough = 2;
    game.inputs.covenant = 12;  // no covenant of the table
    game.inputs.covenantRank = 3;
    game.inputs.gameFlag = true;
    game.inputs.bonfireLevels = {1, 4};
    NetSvrQuery::SetGameReader(&game);
    NetSvrQuery::NetSvrMatchingRecord record = NetSvrQuery::BuildMatchingParameter();
    EXPECT_EQ(record.globalValue, 77u);
    EXPECT_EQ(record.playerValue, 5u);
    EXPECT_EQ(record.level, 40u);
    EXPECT_EQ(record.playthrough, 2u);
    EXPECT_EQ(record.bonfireSum, 9u);  // (1 + 2) + (4 + 2)
    EXPECT_EQ(record.covenant, 0u);
    EXPECT_EQ(record.region, 4u);
    EXPECT_EQ(record.natType, 1u);  // no session layer
    EXPECT_EQ(record.natFlag, 0);
    EXPECT_EQ(record.gameFlag, 1);
    game.inputs.covenant = 9;
    EXPECT_EQ(NetSvrQuery::BuildMatchingParameter().covenant, 9u);

    server.Client()->playerId = 40;  // the client library's player id of the login
    const NetSvrQuery::NetSvrJoinRecord join = NetSvrQuery::BuildJoinRecord(6, 1, 2);
    EXPECT_EQ(join.kind, 6u);
    EXPECT_EQ(join.playerId, 40u);
    EXPECT_EQ(join.one, 1u);
    EXPECT_EQ(join.zero, 0u);
    EXPECT_EQ(join.covenantRank, 3);
    EXPECT_EQ(join.globalValue, 77u);
    EXPECT_EQ(join.second, 2);

    // Without inputs the record is zero throughout and not filled in part: the region is 0
    // although the setting still answers 1, and the NAT type is 0 although a missing session layer
    // alone would give 1.
    game.hasInputs = false;
    record = NetSvrQuery::BuildMatchingParameter();
    EXPECT_EQ(record.level, 0u);
    EXPECT_EQ(record.region, 0u);
    EXPECT_EQ(record.natType, 0u);
    NetSvrQuery::SetGameReader(nullptr);
}

}  // namespace NetSvrQueryTest

namespace NetSvrQueryTest {

struct BlockGame : ScriptedGame {
    // The origin's coordinates are exact in binary floating point, so the test can compare results
    // with EXPECT_EQ and needs no tolerance.
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override {
        if (mapId != ownMap) return false;
        origin[0] = 10.0f;
        origin[1] = -5.0f;
        origin[2] = 2.5f;
        return true;
    }
    bool IsLoadedMapId(zk_uint32 mapId) override { return mapId == ownMap; }
};

TEST(NetSvrQuery, PositionsGoToTheLoadedBlockAndBackOnlyWhileItIsLoaded) {
    BlockGame game;
    NetSvrQuery::SetGameReader(&game);
    const zk_float32 world[3] = {11.0f, 0.0f, 2.5f};
    zk_float32 local[3] = {-1.0f, -1.0f, -1.0f};
    // Takes the decimal map number while the reader is asked by map id, and subtracts the block's
    // origin: 11 - 10 = 1, 0 - (-5) = 5, 2.5 - 2.5 = 0. ToWorld adds it again. For a map that
    // isn't loaded the call returns false and leaves the output as it was.
    ASSERT_TRUE(NetSvrQuery::ToAreaLocal(10020000, world, local));
    EXPECT_EQ(local[0], 1.0f);
    EXPECT_EQ(local[1], 5.0f);
    EXPECT_EQ(local[2], 0.0f);
    zk_float32 back[3];
    ASSERT_TRUE(NetSvrQuery::ToWorld(10020000, local, back));
    EXPECT_EQ(back[1], 0.0f);
    zk_float32 untouched[3] = {7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(NetSvrQuery::ToAreaLocal(11010000, world, untouched));
    EXPECT_EQ(untouched[0], 7.0f);
    EXPECT_TRUE(NetSvrQuery::IsLoadedMap(10020000));
    EXPECT_FALSE(NetSvrQuery::IsLoadedMap(11010000));
    NetSvrQuery::SetGameReader(nullptr);
    EXPECT_FALSE(NetSvrQuery::IsLoadedMap(10020000));
}

}  // namespace NetSvrQueryTest

namespace NetSvrQueryTest {

// A player whose grade inputs, ground, area record and notice service the test sets.
struct PlayerStateGame : ScriptedGame {
    // Overrides the fixed area of ScriptedGame so that a test can move the player to an unknown or
    // non-positive area.
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* area) override {
        *mapId = ownMap;
        *area = areaId;
        return true;
    }
    bool GetGradeInputs(zk_int8* value, bool* hasArea, zk_uint8* threshold) override {
        if (!hasPlayer) return false;
        *value = gradeValue;
        *hasArea = hasAreaRecord;
        *threshold = areaThreshold;
        return true;
    }
    bool GetPlayerGround(zk_uint32* kind, bool* known) override {
        if (!hasPlayer) return false;
        *kind = groundKind;
        *known = groundKnown;
        return true;
    }
    bool FindAreaRecord(zk_int32 id, AreaRecord& out) override {
        // Logged before the id is judged, so a test can tell a failed lookup from one that never
        // took place.
        askedAreas.push_back(id);
        if (id != 1002) return false;
        out.areaId = id;
        out.threshold = 40;
        return true;
    }
    bool ShowMultiplayNotice(zk_int32 notice, zk_uint8 kind) override {
        notices.push_back({notice, kind});
        // False tells the query that the notice did not appear, which makes it send the system
        // message instead.
        return noticeShown;
    }
    void ShowSystemMessage(zk_int32 row, const char* text) override { messages.push_back({row, text}); }

    bool hasPlayer = true;
    zk_int8 gradeValue = 0;
    bool hasAreaRecord = false;
    zk_uint8 areaThreshold = 0;
    zk_uint32 groundKind = 0;
    bool groundKnown = false;
    zk_int32 areaId = 1002;
    std::vector<zk_int32> askedAreas;
    bool noticeShown = false;
    std::vector<std::pair<zk_int32, zk_int32>> notices;
    std::vector<std::pair<zk_int32, std::string>> messages;
};

class PlayerQueryTest : public ::testing::Test {
protected:
    void SetUp() override { NetSvrQuery::SetGameReader(&game); }
    void TearDown() override { NetSvrQuery::SetGameReader(nullptr); }
    PlayerStateGame game;
};

TEST_F(PlayerQueryTest, TheGradeIsZeroOneOrTwoByTheAreasThreshold) {
    struct Case {
        zk_int8 value;
        bool hasArea;
        zk_uint8 threshold;
        zk_uint32 grade;
    };
    // A value of 0 or less is grade 0 whatever the threshold. Above that, reaching the area's
    // threshold gives 2, and a lower value or a missing area gives 1. The case 127 against 200
    // needs the threshold read as unsigned: as a signed byte 200 would be -56 and the grade 2.
    const Case cases[] = {{0, true, 10, 0},  {-5, true, 0, 0},  {1, false, 0, 1},  {9, true, 10, 1},
                          {10, true, 10, 2}, {127, true, 200, 1}, {1, true, 0, 2}};
    for (const Case& c : cases) {
        game.gradeValue = c.value;
        game.hasAreaRecord = c.hasArea;
        game.areaThreshold = c.threshold;
        EXPECT_EQ(NetSvrQuery::Grade(), c.grade) << int(c.value) << " " << int(c.threshold);
        EXPECT_EQ(NetSvrQuery::IsGradeZero(), c.grade == 0);
        EXPECT_EQ(NetSvrQuery::IsGradeNonZero(), c.grade != 0);
    }
    game.hasPlayer = false;
    game.gradeValue = 50;
    EXPECT_EQ(NetSvrQuery::Grade(), 0u);
    EXPECT_TRUE(NetSvrQuery::IsGradeZero());
}

// Works on the record alone and needs no game reader. 4194304 is 1 << 22, and it is added to the
// flags, so a request that was already pending survives. The last call shows that a null record is
// accepted.
TEST(NetSvrQuery, RestoringTheTargetSetsNoTargetAndRaisesBit22) {
    ChrTargetRecord record;
    record.eventPairA[0] = 77;
    record.eventPairA[1] = 12;
    record.eventPairB[0] = 3;
    record.eventPairB[1] = 9;
    record.requestFlags = ChrTargetRecord::kRequestPosition;
    NetSvrQuery::RestoreTarget(&record);
    EXPECT_EQ(record.eventPairA[0], 0);
    EXPECT_EQ(record.eventPairA[1], -1);
    EXPECT_EQ(record.eventPairB[0], -1);
    EXPECT_EQ(record.eventPairB[1], 4);
    EXPECT_EQ(record.requestFlags, 4194304u | ChrTargetRecord::kRequestPosition);
    NetSvrQuery::RestoreTarget(nullptr);
}

TEST_F(PlayerQueryTest, OnlyAResolvedMapEntityOrMapHitIsAUsableBlock) {
    struct Case {
        zk_uint32 kind;
        bool known;
        bool usable;
    };
    // Both conditions must hold: the kind has to be 1 or 7, and the ground has to be known.
    const Case cases[] = {{1, true, true}, {7, true, true}, {1, false, false}, {7, false, false},
                          {2, true, false}, {0, true, false}, {8, true, false}};
    for (const Case& c : cases) {
        game.groundKind = c.kind;
        game.groundKnown = c.known;
        EXPECT_EQ(NetSvrQuery::IsStandingOnUsableBlock(), c.usable) << c.kind << " " << c.known;
    }
    game.hasPlayer = false;
    game.groundKind = 1;
    game.groundKnown = true;
    EXPECT_FALSE(NetSvrQuery::IsStandingOnUsableBlock());
}

TEST_F(PlayerQueryTest, TheOwnAreaRecordIsLookedUpForPositiveIdsOnly) {
    INetSvrGameReader::AreaRecord record;
    ASSERT_TRUE(NetSvrQuery::OwnAreaRecord(record));
    EXPECT_EQ(record.areaId, 1002);
    EXPECT_EQ(record.threshold, 40);
    EXPECT_EQ(NetSvrQuery::OwnAreaId(), 1002);
    game.areaId = 555;
    EXPECT_FALSE(NetSvrQuery::OwnAreaRecord(record));
    // Drops the lookups of 1002 and 555 made above, so that an empty list at the end proves that 0
    // and -3 never reached the reader.
    game.askedAreas.clear();
    for (zk_int32 id : {0, -3}) {
        game.areaId = id;
        EXPECT_FALSE(NetSvrQuery::OwnAreaRecord(record));
    }
    EXPECT_TRUE(game.askedAreas.empty());
    NetSvrQuery::SetGameReader(nullptr);
    EXPECT_EQ(NetSvrQuery::OwnAreaId(), 0);
    EXPECT_FALSE(NetSvrQuery::OwnAreaRecord(record));
}

// Row 1 stands for kind 11 and row 0 for kind 5, and both use notice 37. The fallback takes its
// message row from the same table entry, 67 for row 0, and passes the text along.
TEST_F(PlayerQueryTest, TheVisitorNoticeFallsBackToTheRowsSystemMessage) {
    game.noticeShown = true;
    NetSvrQuery::ShowVisitorNotice(1, "Alda");
    ASSERT_EQ(game.notices.size(), 1u);
    EXPECT_EQ(game.notices[0], std::make_pair(37, 11));
    EXPECT_TRUE(game.messages.empty());

    game.noticeShown = false;
    NetSvrQuery::ShowVisitorNotice(0, "Brem");
    ASSERT_EQ(game.notices.size(), 2u);
    EXPECT_EQ(game.notices[1], std::make_pair(37, 5));
    ASSERT_EQ(game.messages.size(), 1u);
    EXPECT_EQ(game.messages[0].first, 67);
    EXPECT_EQ(game.messages[0].second, "Brem");

    // A row outside the table names no kind: nothing is shown.
    NetSvrQuery::ShowVisitorNotice(3, "Cole");
    NetSvrQuery::ShowVisitorNotice(-1, "Cole");
    EXPECT_EQ(game.notices.size(), 2u);
    EXPECT_EQ(game.messages.size(), 1u);
}

}  // namespace NetSvrQueryTest
