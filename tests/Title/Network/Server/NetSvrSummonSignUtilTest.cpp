/*
 * Checks the static summon sign helpers and the job that summons a sign's owner, using fakes that
 * record what reaches the game and the network. The first fixture hands its reader to NetSvrQuery
 * and its game to NetSvrSummonSignUtil; a helper then reads through the former and leaves its
 * effects in the latter, as strings in `shown` or as entries in `removed`, `created`, `prepared`
 * and `dropped`. The job fixture builds on it with a world sign, a slot that refers to that sign
 * and a client interface that records requests. The hooks are global, so they have to be set
 * before a helper runs and cleared before the fakes are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/RecordingNetClient.h"
#include "Fixtures/RecordingSignClient.h"
#include "Fixtures/RecordingSummonSignGame.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignSummonJob.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrSummonSignUtilTest {

// The map in its decimal form, two digits per part. Listed signs and requests carry this number,
// while placements and world signs carry the packed id that MapIdFromNumber makes of it, so the
// tests convert wherever the two sides meet.
constexpr zk_uint32 kMap = 10010203;

// One listed map whose area block is loaded at (100, 0, -50); the random words are the test's.
struct AreaReader : INetSvrGameReader {
    std::vector<zk_uint32> randoms;
    // Doubles as the count of words drawn, which the substitution test checks.
    zk_size_t next = 0;
    // Clearing this makes the origin lookup fail, which is how the tests stand for an area that is
    // not in memory.
    bool loaded = true;
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{NetSvrQuery::MapIdFromNumber(kMap), 8}}; }
    // The origin is away from zero on purpose: a helper that shifted a local x of 10 by it would
    // yield 110 or -90, so an unchanged 10 proves that no shift took place.
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override {
        if (!loaded || mapId != NetSvrQuery::MapIdFromNumber(kMap)) return false;
        origin[0] = 100.0f, origin[1] = 0.0f, origin[2] = -50.0f;
        return true;
    }
    // Past the last word the answer is 0 and `next` stays put, so draws beyond the prepared words
    // are not counted.
    zk_uint32 NextRandom() override { return next < randoms.size() ? randoms[next++] : 0; }
};

// Owns both fakes and registers them by address for the length of one test.
class NetSvrSummonSignUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetSvrQuery::SetGameReader(&reader);
        NetSvrSummonSignUtil::SetGame(&game);
    }
    // The hooks point at members of this fixture, so they must be cleared here, before the members
    // go away, or the next user of the statics would reach a dead object.
    void TearDown() override {
        NetSvrSummonSignUtil::SetGame(nullptr);
        NetSvrQuery::SetGameReader(nullptr);
    }
    // Swapping empties the game's list, so each check sees just the notices shown since the
    // previous take.
    std::vector<std::string> TakeShown() {
        std::vector<std::string> out;
        out.swap(game.shown);
        return out;
    }

    AreaReader reader;
    ZKTest::RecordingSummonSignGame game;
};

TEST_F(NetSvrSummonSignUtilTest, KindTables) {
    // Indexed by kind; 6 is the class of the kinds that cannot be used. Kinds 1 and 3 share class
    // 0, 2 and 4 share class 1, 7 and 9 share class 2, while 15, 13 and 14 have classes 3, 4 and 5
    // to themselves.
    const zk_int32 classes[20] = {6, 0, 1, 0, 1, 6, 6, 2, 6, 2, 6, 6, 6, 4, 5, 3, 6, 6, 6, 6};
    for (zk_int32 kind = 0; kind < 20; ++kind) {
        EXPECT_EQ(NetSvrSummonSignUtil::SummonClass(kind), classes[kind]) << kind;
        EXPECT_EQ(NetSvrSummonSignUtil::IsUsableKind(kind), classes[kind] != 6) << kind;
    }
    // Kinds below or above the table must land in class 6 too, instead of reading past its ends.
    for (zk_int32 outside : {-1, 20, 255}) EXPECT_EQ(NetSvrSummonSignUtil::SummonClass(outside), 6);
    // Class rows: kind flag and hosting flag.
    struct Row {
        zk_int32 kind;
        bool kindFlag, hostingFlag;
    } rows[] = {{1, false, false}, {2, false, false}, {7, true, true}, {15, true, true},
                {13, true, false}, {14, true, false}, {0, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(NetSvrSummonSignUtil::KindFlag(r.kind), r.kindFlag) << r.kind;
        EXPECT_EQ(NetSvrSummonSignUtil::HostingFlag(r.kind), r.hostingFlag) << r.kind;
    }
    // The values agree with the fallback messages tested further down when the first argument is
    // read as a class: variant 2 gives 51 for class 3 here and 52 for kind 13 (class 4) there,
    // variant 1 gives 20 for class 4 here and 19 for kind 15 (class 3) there.
    EXPECT_EQ(NetSvrSummonSignUtil::NoticeRow(3, 2), 51);
    EXPECT_EQ(NetSvrSummonSignUtil::NoticeRow(4, 1), 20);
    EXPECT_TRUE(NetSvrSummonSignUtil::IsGroupOneKind(4));
    EXPECT_FALSE(NetSvrSummonSignUtil::IsGroupOneKind(7));
    // These five are the kinds of classes 2 to 5.
    for (zk_int32 kind : {7, 9, 13, 14, 15}) EXPECT_TRUE(NetSvrSummonSignUtil::IsGroupTwoKind(kind));
    EXPECT_FALSE(NetSvrSummonSignUtil::IsGroupTwoKind(3));
}

TEST_F(NetSvrSummonSignUtilTest, CovenantSubstitutionUsesTableTwoOnlyWithinThePercent) {
    // The arguments are kind, covenant and location, and the three together choose the row.
    // Covenant 3 turns kind 7 into 9 at location 4 but leaves it alone at location 1.
    EXPECT_EQ(NetSvrSummonSignUtil::SubstituteKindByTableOne(1, 1, 0), 3);
    EXPECT_EQ(NetSvrSummonSignUtil::SubstituteKindByTableOne(7, 9, 1), 15);
    EXPECT_EQ(NetSvrSummonSignUtil::SubstituteKindByTableOne(7, 3, 1), 7);  // no row: unchanged
    EXPECT_EQ(NetSvrSummonSignUtil::SubstituteKindByTableOne(7, 3, 4), 9);

    struct Case {
        const char* what;
        zk_int32 kind, covenant, location, percent;
        // The raw word, not the draw: the words used here give a draw one higher, from 1 to 100.
        // With a percent of 50, word 49 draws 50 and still counts as within, while word 50 draws
        // 51 and does not.
        zk_uint32 random;
        zk_int32 expected;
    } cases[] = {
        {"percent 0 never reaches table two", 7, 3, 4, 0, 99, 9},  // draw 100
        {"percent 0, smallest draw", 7, 3, 4, 0, 0, 9},            // draw 1
        {"percent 100 always does", 7, 3, 4, 100, 99, 14},
        {"table one then table two", 7, 3, 4, 50, 49, 14},         // draw 50
        {"draw above the percent", 7, 3, 4, 50, 50, 9},            // draw 51
        {"any covenant in table two", 9, 0, 4, 100, 7, 14},
        {"table two needs location 4", 7, 3, 2, 100, 0, 9},
    };
    for (const Case& c : cases) {
        reader.randoms = {c.random};
        // Without this reset the second case would start past its single word, draw 0 and leave
        // the count at 1 whatever the helper did.
        reader.next = 0;
        EXPECT_EQ(NetSvrSummonSignUtil::SubstituteKind(c.kind, c.covenant, c.location, c.percent), c.expected) << c.what;
        // This holds even when the percent is 0 or the location rules table two out, so the
        // settings do not change how many words a substitution takes from the random source.
        EXPECT_EQ(reader.next, 1u) << c.what;  // one draw every time
    }
}

TEST_F(NetSvrSummonSignUtilTest, ResultNotices) {
    using R = NetSvrJobResult;
    struct Case {
        const char* what;
        // The three failure helpers share one signature, so a single table can run them all.
        void (*show)(zk_int32, R);
        R result;
        // Each string is the kind, then the notice. The fallback rows of create and update add the
        // result's code and subcode: Make(0, 5, 4, 0) appears as S5.4 and a plain Failure() as
        // S1.1. For a summon the code is looked at before the subcode, so code 3 with subcode 12
        // shows 46 and not the 7 that subcode 12 gets under code 1.
        std::vector<std::string> shown;
    } cases[] = {
        {"summon code 7", &NetSvrSummonSignUtil::ShowSummonFailure, R::Make(0, 7, 1, 0), {"notice 2 8"}},
        {"summon code 3", &NetSvrSummonSignUtil::ShowSummonFailure, R::Make(0, 3, 12, 1), {"notice 2 46"}},
        {"summon subcode 12", &NetSvrSummonSignUtil::ShowSummonFailure, R::Make(0, 1, 12, 1), {"notice 2 7"}},
        {"summon detail 1", &NetSvrSummonSignUtil::ShowSummonFailure, R::FailureWithDetail(1), {"notice 2 45"}},
        {"summon detail 2", &NetSvrSummonSignUtil::ShowSummonFailure, R::FailureWithDetail(2), {"notice 2 56"}},
        {"summon other detail", &NetSvrSummonSignUtil::ShowSummonFailure, R::FailureWithDetail(3), {}},
        {"summon no detail", &NetSvrSummonSignUtil::ShowSummonFailure, R::Failure(), {"notice 2 6"}},
        {"create code 7", &NetSvrSummonSignUtil::ShowCreateFailure, R::Make(0, 7, 1, 0), {"notice 2 0"}},
        {"create code 3", &NetSvrSummonSignUtil::ShowCreateFailure, R::Make(0, 3, 1, 0), {"notice 2 49"}},
        {"create other", &NetSvrSummonSignUtil::ShowCreateFailure, R::Make(0, 5, 4, 0), {"notice 2 1 S5.4@449"}},
        {"update code 7", &NetSvrSummonSignUtil::ShowUpdateFailure, R::Make(0, 7, 1, 0), {"notice 2 50"}},
        {"update code 3", &NetSvrSummonSignUtil::ShowUpdateFailure, R::Make(0, 3, 1, 0), {"notice 2 51"}},
        {"update other", &NetSvrSummonSignUtil::ShowUpdateFailure, R::Failure(), {"notice 2 2 S1.1@470"}},
    };
    for (const Case& c : cases) {
        c.show(2, c.result);
        EXPECT_EQ(TakeShown(), c.shown) << c.what;
    }
    // The source file name reaches the game next to the error code and is kept apart from the
    // shown string, so it is compared once after the loop.
    EXPECT_EQ(game.errorCodeFile, NetSvrSummonSignUtil::kSourceFile);

    // Reasons do not map to notices in order or by a fixed offset: 0, 1 and 2 give 9, 7 and 6.
    const std::vector<std::pair<zk_uint32, std::string>> rejections = {{0, "notice 7 9"}, {1, "notice 7 7"}, {2, "notice 7 6"}};
    for (const auto& r : rejections) {
        NetSvrSummonSignUtil::ShowRejection(7, r.first);
        EXPECT_EQ(TakeShown(), std::vector<std::string>({r.second})) << r.first;
    }
    // A reason without a notice of its own is passed over silently; there is no general fallback.
    NetSvrSummonSignUtil::ShowRejection(7, 3);
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(NetSvrSummonSignUtilTest, KindNoticesGoToTheFirstKindOfTheClassOrFallBackToItsRow) {
    // The second argument is the variant, and it picks the notice: 33, 5 and 34 for variants 0, 1
    // and 2. The kind that was passed in is replaced by the first one of its class, so 3 is shown
    // as 1 and 9 as 7.
    NetSvrSummonSignUtil::ShowKindNotice(3, 0, NetSvrSummonSignUtil::kSummoningText);  // class 0: kind 1 first
    NetSvrSummonSignUtil::ShowKindNotice(9, 1, NetSvrSummonSignUtil::kRefusedText);    // class 2: kind 7 first
    NetSvrSummonSignUtil::ShowKindNotice(15, 2, NetSvrSummonSignUtil::kBeingSummonedText);
    EXPECT_EQ(TakeShown(), std::vector<std::string>({"notice 1 33 t3334.1899", "notice 7 5 t3334.215",
                                                      "notice 15 34 t3334.848"}));
    // When the game refuses a notice, the same text goes out as a plain message whose row depends
    // on class and variant. All three variants are refused here, so each of the next four calls
    // has to take the fallback, and only three of them find a row.
    game.refusedNotices = {33, 5, 34};
    NetSvrSummonSignUtil::ShowKindNotice(3, 0, 1899);
    NetSvrSummonSignUtil::ShowKindNotice(15, 1, 215);
    NetSvrSummonSignUtil::ShowKindNotice(13, 2, 848);
    NetSvrSummonSignUtil::ShowKindNotice(14, 0, 2105);  // class 5 has no row to fall back to
    EXPECT_EQ(TakeShown(), std::vector<std::string>({"message 45 t3334.1899", "message 19 t3334.215",
                                                      "message 52 t3334.848"}));
    game.refusedNotices.clear();
    // Kinds of class 6 and variants outside 0-2 show nothing.
    for (zk_int32 kind : {0, 5, 6, 8, 10, 16, 19, 20, -1}) NetSvrSummonSignUtil::ShowKindNotice(kind, 0, 1899);
    // Kind 1 is usable, as the first call of this test shows through its class, so the silence
    // here comes from variant 3 alone.
    NetSvrSummonSignUtil::ShowKindNotice(1, 3, 1899);
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(NetSvrSummonSignUtilTest, MonitorFailureNotices) {
    NetSvrSummonSignUtil::ShowMonitorFailure(1, 1);
    // Either of two answers turns notice 4 into a handoff with the same kind and number: the game
    // manager query being true, or, further down, the player character query being false.
    game.gameManagerQuery = true;
    NetSvrSummonSignUtil::ShowMonitorFailure(1, 1);
    game.gameManagerQuery = false;
    game.playerCharacterQuery = false;
    NetSvrSummonSignUtil::ShowMonitorFailure(2, 1);
    EXPECT_EQ(TakeShown(), std::vector<std::string>({"notice 1 4", "handoff 1 4", "handoff 2 4"}));

    // The player character query is still false here, yet the notice is shown directly: the
    // handoff applies to second argument 1, not to 0.
    NetSvrSummonSignUtil::ShowMonitorFailure(3, 0);
    EXPECT_EQ(TakeShown(), std::vector<std::string>({"notice 3 3"}));
    // With notice 3 refused, the text is chosen by class: kinds 1 and 3 share one, as do 2 and 4,
    // and 7 and 9, while 13 has its own.
    game.refusedNotices = {3};
    const std::vector<std::pair<zk_int32, std::string>> texts = {
        {1, "text 110201"}, {3, "text 110201"}, {2, "text 110211"}, {4, "text 110211"},
        {7, "text 110221"}, {9, "text 110221"}, {13, "text 110231"}};
    for (const auto& t : texts) {
        NetSvrSummonSignUtil::ShowMonitorFailure(t.first, 0);
        EXPECT_EQ(TakeShown(), std::vector<std::string>({t.second})) << t.first;
    }
    // Kind 15 has no such text, so a refused notice leaves nothing to show; a second argument of 2
    // shows nothing either.
    NetSvrSummonSignUtil::ShowMonitorFailure(15, 0);
    NetSvrSummonSignUtil::ShowMonitorFailure(1, 2);
    EXPECT_TRUE(TakeShown().empty());
}

// Builds a sign as the server lists it: map number instead of packed id, and the record serialized
// into a blob by the production writer, so the reading side is tested against the real layout.
Marn2ClientLib::SignData Listed(zk_uint32 signId, zk_uint32 owner, const NetSvrSummonSignAppData& record) {
    Marn2ClientLib::SignData sign;
    // SignInfo takes the player id first and the sign id second, the reverse of this function's
    // parameters.
    sign.sign_info = {owner, signId};
    sign.area_id = kMap;
    sign.cell_id = 0x1234;
    // Longer than the 16 characters an identity keeps, so that the placement test can see where it
    // is cut.
    sign.user_id.assign("owner-of-the-sign-long");
    std::vector<zk_uint8> blob;
    NetSvrSummonSignAppData::Write(record, blob);
    sign.sign_data.assign(blob.begin(), blob.end());
    return sign;
}

TEST_F(NetSvrSummonSignUtilTest, OwnSignDataIsLocalToItsAreaAndCarriesThePlayersName) {
    // The placement is local to its area already (as the sign sets keep it): the blob carries it
    // as it is.
    NetSvrSignPlacement placement;
    placement.mapId = zk_int32(NetSvrQuery::MapIdFromNumber(kMap));
    placement.x = 10.0f, placement.y = 2.0f, placement.z = 10.0f, placement.yaw = 1.0f;
    NetSvrSummonSignAppData data;
    // An assertion rather than an expectation, because the checks below would otherwise read a
    // record that was never filled.
    ASSERT_TRUE(NetSvrSummonSignUtil::BuildSignData(placement, 7, 3, 12, data));
    EXPECT_FLOAT_EQ(data.position[0], 10.0f);
    EXPECT_FLOAT_EQ(data.position[2], 10.0f);
    EXPECT_FLOAT_EQ(data.yaw, 1.0f);
    EXPECT_EQ(data.kind, 7);
    EXPECT_EQ(data.matchingValue, 3);
    EXPECT_EQ(data.floorByte, 12);
    // The name is not among the arguments; the helper fetches it from the game.
    EXPECT_EQ(std::u16string(data.name), u"Oscar");
    // The area has to be loaded even though the position is copied without a shift.
    reader.loaded = false;
    EXPECT_FALSE(NetSvrSummonSignUtil::BuildSignData(placement, 7, 3, 12, data));
    placement.mapId = -1;
    EXPECT_FALSE(NetSvrSummonSignUtil::BuildSignData(placement, 7, 3, 12, data));
}

TEST_F(NetSvrSummonSignUtilTest, ListAnswerDropsRejectedRemovesUnlistedAndPlacesReadableForeignSigns) {
    const zk_uint32 mapId = NetSvrQuery::MapIdFromNumber(kMap);
    // The arguments are world handle, map id, sign id and owner. Handles and sign ids are separate
    // number ranges: the server's lists speak of 501, the removals recorded below of 0x80000001.
    game.AddServerSign(0x80000001u, mapId, 501, 9);
    game.AddServerSign(0x80000002u, mapId, 502, 9);
    game.AddServerSign(0x80000003u, mapId, 503, 9);

    Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo> valid;
    valid.push_back({9, 501});
    valid.push_back({9, 503});
    // 777 is in the valid list and among the new signs, so a rejection has to take it out of both.
    valid.push_back({9, 777});
    NetSvrSummonSignAppData record;
    record.position[0] = 1.5f;
    record.yaw = 0.5f;
    record.kind = 7;
    record.matchingValue = 4;
    record.floorByte = 2;
    record.SetName(u"Lautrec", 7);
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> newSigns;
    newSigns.push_back(Listed(601, 20, record));
    newSigns.push_back(Listed(777, 21, record));
    newSigns.push_back(Listed(602, 1, record));  // the player's own
    newSigns.push_back(Listed(603, 22, record));
    newSigns.back().sign_data.pop_back();  // 79 bytes: does not read
    newSigns.push_back(Listed(604, 23, record));

    // 777 leaves both lists, 503 is found only in the valid one, and 999 is in neither and is
    // ignored. The survivors keep their order, which the index checks rely on.
    NetSvrSummonSignUtil::DropRejectedSigns({777, 503, 999}, valid, newSigns);
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_EQ(valid[0].sign_id, 501u);
    ASSERT_EQ(newSigns.size(), 4u);
    EXPECT_EQ(newSigns[0].sign_info.sign_id, 601u);
    EXPECT_EQ(newSigns[1].sign_info.sign_id, 602u);

    // This has to follow the dropping of rejected signs: 502 was never listed, but 503 goes only
    // because the rejection has just taken it off the valid list.
    NetSvrSummonSignUtil::RemoveUnlistedServerSigns(mapId, valid);
    EXPECT_EQ(game.removed, std::vector<zk_uint32>({0x80000002u, 0x80000003u}));

    // The second argument is the player's own id. Of the four signs left, 602 is skipped as the
    // player's own and 603 because its blob is a byte short, which leaves 601 and 604.
    EXPECT_EQ(NetSvrSummonSignUtil::CreateListedSigns(newSigns, 1), 2);
    ASSERT_EQ(game.created.size(), 2u);
    const ZKTest::RecordingSummonSignGame::Created& placed = game.created[0];
    EXPECT_EQ(placed.signId, 601u);
    EXPECT_EQ(placed.ownerPlayerId, 20u);
    EXPECT_EQ(placed.kind, 7u);
    EXPECT_EQ(placed.matchingValue, 4u);
    EXPECT_EQ(placed.floor, 2u);
    EXPECT_EQ(placed.name, u"Lautrec");
    EXPECT_EQ(placed.placement.mapId, zk_int32(mapId));
    EXPECT_FLOAT_EQ(placed.placement.x, 1.5f);  // the blob's position, local to the area
    EXPECT_FLOAT_EQ(placed.placement.z, 0.0f);
    EXPECT_EQ(placed.placement.cellId, 0x1234u);
    // Only the first 16 characters of the user id survive, and the comparison as a C string also
    // requires a terminator right after them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(placed.owner.bytes)), "owner-of-the-sig");
    EXPECT_EQ(game.created[1].signId, 604u);

    // An empty valid list takes every server sign of the map out of the world.
    game.removed.clear();
    NetSvrSummonSignUtil::RemoveUnlistedServerSigns(mapId, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>());
    // The other two signs already left the world in the first pass, so just the one kept then is
    // reported.
    EXPECT_EQ(game.removed, std::vector<zk_uint32>({0x80000001u}));
    // Not loaded: nothing is placed.
    reader.loaded = false;
    EXPECT_EQ(NetSvrSummonSignUtil::CreateListedSigns(newSigns, 1), 0);
}

TEST_F(NetSvrSummonSignUtilTest, SignInfoOfAGoneSignIsZeroed) {
    game.AddServerSign(0x80000001u, 5, 501, 9);
    EXPECT_TRUE(NetSvrSummonSignUtil::GetSignInfo(0x80000001u).valid);
    // An unknown handle is not an error: the caller gets a zeroed info and has to look at `valid`.
    const NetSvrSummonSignInfo gone = NetSvrSummonSignUtil::GetSignInfo(0x80000002u);
    EXPECT_FALSE(gone.valid);
    EXPECT_EQ(gone.firstValue, 0u);
    std::vector<Marn2Sv::SignInfo> held;
    // Handles of gone signs are skipped, so the output can be shorter than the input and must not
    // be matched to it by index.
    NetSvrSummonSignUtil::HeldSignInfos({0x80000001u, 0x80000002u}, held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].player_id, 9u);
    EXPECT_EQ(held[0].sign_id, 501u);
    // Handle 0 means no sign, and the call must not reach the game.
    NetSvrSummonSignUtil::RemoveWorldSign(0);
    EXPECT_TRUE(game.removed.empty());
}

// ---- The sign summon job.

class NetSvrSummonSignSummonJobTest : public NetSvrSummonSignUtilTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the map id and the world sign below depend on its
        // hooks.
        NetSvrSummonSignUtilTest::SetUp();
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        made = CreateClientInterface(heap, heap, heap, heap, &clients.maker);
        const zk_uint32 mapId = NetSvrQuery::MapIdFromNumber(kMap);
        game.AddServerSign(0x80000005u, mapId, 501, 9);
        // The cell is set on the world sign only. The slot has none, so a request that carries
        // 0x77 must have looked the sign up.
        game.signs[0x80000005u].placement.cellId = 0x77;
        slot.signHandle = 0x80000005u;
        slot.signId = 501;
        slot.ownerPlayerId = 9;
        slot.kind = 7;
        slot.value = 30;
        owner = NetSvrPlayerIdentity::FromText("0110000100000bbb", 16);
        place.mapId = zk_int32(mapId);
        place.x = 3.0f;
    }
    // Undoes the set-up in reverse: the interface goes while the game hooks are still in place.
    void TearDown() override {
        DestroyClientInterface(made);
        NetSvrSummonSignUtilTest::TearDown();
    }

    ZKTest::SignRecordingNetClientMaker clients;
    NetSvrClientInterface* made = nullptr;
    // Jobs keep a pointer to this slot, so a test can change it after building a job and the job
    // sees the change.
    NetSvrSummonSlot slot;
    NetSvrPlayerIdentity owner;
    NetSvrSignPlacement place;
};

TEST_F(NetSvrSummonSignSummonJobTest, PreparesHostingWithThePlaceOnlyForKindsThatHandItOver) {
    struct Case {
        zk_uint8 kind;
        // The place goes along for exactly those kinds whose hosting flag is false in the
        // KindTables rows: 13, 14 and 1, but not 7 and 15.
        bool withPlace;
    } cases[] = {{7, false}, {15, false}, {13, true}, {14, true}, {1, true}};
    for (const Case& c : cases) {
        slot.kind = c.kind;
        game.prepared.clear();
        NetSvrSummonSignSummonJob job(owner, place, &slot, made);
        EXPECT_TRUE(job.CanStart()) << int(c.kind);
        ASSERT_EQ(game.prepared.size(), 1u);
        const ZKTest::RecordingSummonSignGame::Prepared& p = game.prepared[0];
        EXPECT_TRUE(p.identity == owner);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.playerId, 9u);
        EXPECT_EQ(p.areaValue, 30u);
        EXPECT_EQ(p.flag, 1u);
        EXPECT_EQ(p.withPlace, c.withPlace) << int(c.kind);
        if (c.withPlace) EXPECT_FLOAT_EQ(p.place.x, 3.0f);
    }
    // When the game declines to prepare, Start fails and the job counts as finished at once, so
    // nothing is left to poll.
    game.prepareAnswer = false;
    NetSvrSummonSignSummonJob refused(owner, place, &slot, made);
    EXPECT_FALSE(refused.Start());
    EXPECT_TRUE(refused.IsFinished());
}

TEST_F(NetSvrSummonSignSummonJobTest, TheSummonRequestCarriesTheSignsCellAndTheOwnSession) {
    ASSERT_NE(clients.made, nullptr);
    NetSvrSummonSignSummonJob job(owner, place, &slot, made);
    // The caller owns the child. The test stands in for the job runner here, starting it and later
    // handing it to DestroyJob.
    INetSvrJob* child = job.CreateChildJob();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->Start());
    // The sign's map and cell, its owner and id, and the player's own session behind the head.
    EXPECT_EQ(clients.made->signs.calls, std::vector<std::string>({"SummonSign 10010203 119 9 501"}));
    // Map and cell travel twice, as request arguments and again in this blob ahead of the session;
    // 119 in the recorded call is the 0x77 checked here.
    NetSvrSummonSignSessionAppData sent;
    ASSERT_TRUE(NetSvrSummonSignSessionAppData::Read(clients.made->signs.data.data(), clients.made->signs.data.size(), sent));
    EXPECT_EQ(sent.mapNumber, kMap);
    EXPECT_EQ(sent.cellId, 0x77u);
    EXPECT_EQ(sent.session.GetBytes(), game.ownSession);
    DestroyJob(child);
    // Gone from the world: no request.
    game.signs.erase(0x80000005u);
    // The same job that made a child before now returns none, so the sign is looked up on each
    // call and not remembered from construction.
    EXPECT_EQ(job.CreateChildJob(), nullptr);
    // Without a client interface: none either.
    NetSvrSummonSignSummonJob offline(owner, place, &slot, nullptr);
    EXPECT_EQ(offline.CreateChildJob(), nullptr);
}

TEST_F(NetSvrSummonSignSummonJobTest, EndingsShowTheirNoticesAndDropThePendingSummon) {
    NetSvrSummonSignSummonJob job(owner, place, &slot, made);
    job.OnTimeOut();
    EXPECT_EQ(TakeShown(), std::vector<std::string>({"notice 7 54"}));
    job.OnChildFailed(NetSvrJobResult::Make(0, 7, 1, 0));
    EXPECT_EQ(TakeShown(), std::vector<std::string>({"notice 7 8"}));
    // With the location unmarked the failure is silent, but the pending summon is still dropped,
    // hence three drops for two notices.
    game.locationMarked = false;
    job.OnChildFailed(NetSvrJobResult::Failure());
    EXPECT_TRUE(TakeShown().empty());
    ASSERT_EQ(game.dropped.size(), 3u);
    EXPECT_TRUE(game.dropped[2] == owner);
}

TEST_F(NetSvrSummonSignSummonJobTest, ARejectionEndsItUnlessTheOwnerHasAnswered) {
    NetSvrSummonSignSummonJob job(owner, place, &slot, made);
    EXPECT_TRUE(job.ShouldContinue());
    EXPECT_EQ(job.PollOutcome(), 0);
    // Ended with no answer from the owner (state 0) stops the job. State 1 below outweighs it:
    // `ended` remains set, yet the job goes on and reports the arrival.
    slot.ended = 1;
    EXPECT_FALSE(job.ShouldContinue());
    slot.state = 1;
    EXPECT_TRUE(job.ShouldContinue());
    EXPECT_EQ(job.PollOutcome(), NetSvrSummonJobBase::kOutcomeArrived);
    slot.state = 2;
    EXPECT_EQ(job.PollOutcome(), NetSvrSummonJobBase::kOutcomeGivenUp);
}

}  // namespace NetSvrSummonSignUtilTest
