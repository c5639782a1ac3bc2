// The guest's side of a summon: joining, the request to the host, the host's reply and the warp
// it asks for, the arrival, the result that sends the guest home, and how failures end the flow
// in each stretch of it.
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Fixtures/NetworkParamWriter.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetParamTestSupport.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonJoinMultiplayCtrlTest {

using namespace NetMultiplayCtrlTestSupport;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
using Handle = ZKJT::JTPlayerDataHandle;

constexpr zk_int32 MessageOf(zk_int32 notice) { return notice * 10000 + 1; }

// The role steers the join: 4 lets it complete, 3 keeps it waiting and 0 makes it fail. Departures
// and readied members are recorded for the tests to compare.
class RoleSession : public NetSessionManagerFake {
public:
    zk_int32 GetSessionRole() const override { return role; }
    bool LeaveSession() override {
        ++leaves;
        return true;
    }
    void SetMemberReady(const Handle& member) override { readied.push_back(member); }
    zk_int32 role = 4;
    zk_int32 leaves = 0;
    std::vector<Handle> readied;
};

// The default answers let a guest get all the way to play, and a test changes one of them to
// provoke one particular refusal. The counters and lists record what the control asked the owner
// to do.
class GuestOwner : public INetSummonFlowOwner {
public:
    zk_int32 GetSummonBlockCount() override { return summonBlock; }
    bool CanStartType(zk_int32) override { return typeAllowed; }
    // Asked separately from CanStartType: refusing there ends the flow early with reason 18, while
    // refusing here after the warp ends the arrival with reason 15.
    bool IsTypeAllowed(zk_int32) override { return stateAllows; }
    bool JoinSession(const void*) override { return joins; }
    bool IsWorldBusy() override { return false; }
    bool HasLocalPlayer() override { return true; }
    zk_int32 GetCurrentMapId() override { return 0x0B000000; }
    // Names stand for members in packets and world data, so these strings must match the online
    // ids the tests write. Any handle other than 2 or 3 counts as the host.
    std::u16string GetHandleName(const Handle& member) override {
        if (member == NetTestMember(3)) return u"otherid";
        return member == NetTestMember(2) ? u"guestid" : u"hostid";
    }
    void ApplyWorldData(const NetWorldDataRecord&) override { ++worlds; }
    void SetOwnReady() override { ++ready; }
    void ResetEnemySync() override { ++enemyResets; }
    void ApplyArrivalItem(zk_int32 itemId) override { items.push_back(itemId); }
    std::vector<zk_int32> items;
    void WriteSpawnPlace(const NetPlaceRecord& place) override { spawnPlaces.push_back(place); }
    std::vector<NetPlaceRecord> spawnPlaces;

    zk_int32 summonBlock = 0;
    bool typeAllowed = true;
    bool stateAllows = true;
    bool joins = true;
    zk_int32 worlds = 0;
    zk_int32 ready = 0;
    zk_int32 enemyResets = 0;
};

// The local player is member 2 and the host is member 1. Notices, game and session are reached
// through global state that points into this fixture, so SetUp connects them before a control is
// made and TearDown disconnects the front end and game while they still exist.
class SummonJoinTest : public NetParamTestSupport::NetParamTest {
protected:
    void SetUp() override {
        NetParamTest::SetUp();
        registry.sessionManager = &session;
        registry.players = &players;
        session.localPeer = NetTestMember(2);
        session.hostPeer = NetTestMember(1);
        MakeContainer();
        std::vector<ZKTest::NetworkMessageParamRowValues> rows;
        for (zk_uint32 notice : {30u, 39u, 40u, 43u, 52u, 59u}) {
            ZKTest::NetworkMessageParamRowValues row;
            row.notice = notice;
            // Every id in a row gets the same message, so the expected value doesn't depend on
            // which id the notice code picks.
            for (zk_uint32& id : row.ids) id = zk_uint32(MessageOf(zk_int32(notice)));
            rows.push_back(row);
        }
        Deliver(NetParamContainer::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable(rows));
        NetNotices::SetFrontEnd(&frontEnd);
        NetSetMultiplayCtrlGame(&game);
        game.source.complete = true;
        // This map differs from the owner's current map, 0x0B000000, and from the reply's,
        // 0x0A020300, so a test can tell which of the three a control has used.
        game.source.mapId = 0x0C000000;
        // The world data names two members: a third player and the host.
        world.WriteBlockWord(NetWorldDataRecord::kMemberRecordCountOffset, 2);
        WriteMember(0, "otherid", u"Other");
        // The host comes second, so code that simply took the first record would report Other
        // instead of Hostia.
        WriteMember(1, "hostid", u"Hostia");
    }
    void WriteMember(zk_uint32 index, const char* id, const char16_t* name) {
        NetPlayerRecord record;
        // The name loop below copies no terminator, so the zero fill has to supply it. The name
        // must therefore be shorter than the record's array.
        std::memset(&record, 0, sizeof(record));
        std::snprintf(record.onlineId, sizeof(record.onlineId), "%s", id);
        for (zk_uint32 i = 0; name[i] != 0; ++i) record.name[i] = name[i];
        // Only the record's wire length is copied, not the size of the whole struct.
        std::memcpy(world.MemberRecord(index), &record, NetWorldDataRecord::kMemberRecordBytes);
    }
    void TearDown() override {
        NetSetMultiplayCtrlGame(nullptr);
        NetNotices::SetFrontEnd(nullptr);
        NetParamTest::TearDown();
    }
    std::unique_ptr<NetSummonJoinMultiplayCtrl> Make(zk_uint8 type = 1) {
        return std::make_unique<NetSummonJoinMultiplayCtrl>(nullptr, owner, Partner(type), nullptr);
    }
    // A reply that can be accepted, with values unlike the defaults in the fields the tests read
    // back. It is valid only once the control is waiting for it.
    static NetHostReplyRecord Reply() {
        NetHostReplyRecord reply;
        reply.mapId = 0x0A020300;
        reply.position[0] = 3.0f;
        reply.position[2] = -7.0f;
        reply.yaw = 0.0f;
        reply.networkId = 2;
        reply.serverIdWord = 77;
        reply.round = 4;
        return reply;
    }
    std::vector<zk_uint8> SentTypes() const {
        std::vector<zk_uint8> out;
        for (const auto& packet : session.sent) out.push_back(packet.type);
        return out;
    }
    // Brings a control to play: joined, reply, world loaded and data, warp completed, start signal.
    void ToPlay(NetSummonJoinMultiplayCtrl& control) {
        // The first update starts the join; the second sees role 4, sends the request and begins
        // the wait. A reply given any earlier would fail the flow with reason 1.
        control.Update(0.1f);
        control.Update(0.1f);
        control.OnHostReply(Reply());
        control.OnWorldLoaded();
        control.OnWorldData(world);
        control.OnWarpCompleted();
        NetMemberTextPacket own;
        // The id must equal the owner's name for the local member; under another id the packet
        // would count as someone else's arrival and give no start signal.
        std::snprintf(own.onlineId.text, sizeof(own.onlineId.text), "guestid");
        control.OnMemberPacket(own);
        control.Update(0.1f);
    }

    RoleSession session;
    NetPlayerManager players;
    RecordingNoticeFrontEnd frontEnd;
    RecordingGame game;
    GuestOwner owner;
    NetWorldDataRecord world;
};

TEST_F(SummonJoinTest, AGuestJoinsWarpsArrivesAndReturnsHomeWithItsResult) {
    auto control = Make();
    EXPECT_EQ(control->GetWatchedId(), 0x0B000000) << "the watcher's map until the reply";
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), 1);
    // Role 3 holds the flow in phase 1 however often it is updated, and the change to 4 is noticed
    // on the next update.
    session.role = 3;
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), 1) << "still joining";
    session.role = 4;
    control->Update(0.1f);
    ASSERT_EQ(control->GetPhase(), 2);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, NetMultiplayPacket::kGuestRequest);
    EXPECT_TRUE(session.sent[0].toHost);
    EXPECT_EQ(session.sent[0].body.size(), NetPartnerRecord::kWireBytes);
    EXPECT_EQ(control->GetHostName(), u"hostid");

    control->OnHostReply(Reply());
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhaseWaitingWarp);
    EXPECT_EQ(control->GetWatchedId(), 0x0A020300);
    EXPECT_EQ(control->GetRequestWord(), 77);
    EXPECT_EQ(control->GetRound(), 4);
    ASSERT_EQ(game.warps.size(), 1u);
    EXPECT_FLOAT_EQ(game.warps[0].position[0], 3.0f);
    EXPECT_FLOAT_EQ(game.warps[0].position[2], -7.0f);
    EXPECT_FLOAT_EQ(game.warps[0].direction[2], 1.0f) << "yaw 0 faces +z";
    EXPECT_EQ(game.warps[0].kind, 1) << "row value 0: kind 1";
    EXPECT_EQ(control->GetReturnPoint().mapId, 0x0C000000);

    // Loading the world only reports the finished warp to the host. The member records arrive with
    // the world data and are kept until the warp itself completes.
    control->OnWorldLoaded();
    EXPECT_EQ(SentTypes().back(), NetMultiplayPacket::kGuestWarpFinished);
    control->OnWorldData(world);
    EXPECT_EQ(control->GetHostCharacterName(), u"Hostia") << "from the record that names the host";
    EXPECT_EQ(control->GetKeptRecordCount(), 2u);
    // The guest's own record goes to members that have a table entry, so the host is entered
    // before the warp completes.
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetTestMember(1), nullptr, 1));
    control->OnWarpCompleted();
    EXPECT_EQ(owner.ready, 1);
    EXPECT_EQ(control->GetKeptRecordCount(), 0u);
    ASSERT_EQ(SentTypes().back(), NetSummonPacket::kMemberData);
    EXPECT_EQ(session.sent.back().toPeer, NetTestMember(1)) << "the own record to each member with an entry";
    NetPlayerRecord sentRecord;
    ASSERT_EQ(MemberData::Parse(session.sent.back().body.data(), zk_uint32(session.sent.back().body.size()), sentRecord),
              NetSummonReadResult::kOk);
    EXPECT_EQ(sentRecord.GetType(), 1) << "the record carries the guest's partner record";
    // Completing the warp isn't enough to start play; without the guest's own member packet,
    // updates leave it arriving.
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseArriving) << "waits for the start signal";
    NetMemberTextPacket own;
    std::snprintf(own.onlineId.text, sizeof(own.onlineId.text), "guestid");
    control->OnMemberPacket(own);
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhasePlaying);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(39)});
    EXPECT_TRUE(control->IsStartReported());

    // No end reason comes with this result, so two updates lead straight into the return, without
    // the message time that a failure during play has to wait out.
    control->SetResult(1);
    control->Update(0.1f);
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhaseReturning);
    // The second warp is the way home; the first brought the guest to the host.
    EXPECT_EQ(game.warps.size(), 2u);
    EXPECT_EQ(SentTypes().back(), NetSummonPacket::kMemberDefeated);
    EXPECT_EQ(session.leaves, 1);
    EXPECT_EQ(owner.enemyResets, 1);
    // The same callback serves both warps. Here the phase is returning, so it lets the next update
    // finish the flow rather than complete an arrival.
    control->OnWarpCompleted();
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhaseFinished);
    EXPECT_EQ(frontEnd.shown.size(), 1u) << "no end notice without an end reason";
}

TEST_F(SummonJoinTest, TheWorldDatasMemberRecordsBecomeTheMembersPendingRecords) {
    NetPlayerManager& table = players;
    // Member 3 is listed in the session so that the record naming otherid can be matched to a
    // handle. The host's record finds its handle without being added here.
    session.members = {NetTestMember(3)};
    auto control = Make();
    control->Update(0.1f);
    control->Update(0.1f);
    control->OnHostReply(Reply());
    control->OnWorldLoaded();
    control->OnWorldData(world);
    control->OnWarpCompleted();
    // The order follows the records in the world data, otherid before hostid, and the pending
    // slots 0 and 1 below are filled in that same order.
    EXPECT_EQ(session.readied, (std::vector<Handle>{NetTestMember(3), NetTestMember(1)}));
    EXPECT_EQ(table.GetPendingRecord(0).handle, NetTestMember(3));
    EXPECT_EQ(std::u16string(table.GetPendingRecord(0).record.name), u"Other");
    EXPECT_EQ(table.GetPendingRecord(1).handle, NetTestMember(1));
    EXPECT_EQ(control->GetKeptRecordCount(), 0u);
}

TEST_F(SummonJoinTest, ATypeTheLocalStateNoLongerAllowsEndsTheArrivalAndSendsTheGuestHome) {
    auto control = Make();
    control->Update(0.1f);
    control->Update(0.1f);
    control->OnHostReply(Reply());
    control->OnWorldLoaded();
    control->OnWorldData(world);
    control->OnWarpCompleted();
    // Withdrawn only after the warp has completed, so the join and the warp succeed and the next
    // update is the first to meet the refusal.
    owner.stateAllows = false;
    control->Update(0.1f);
    EXPECT_EQ(control->GetEndReason(), 15);
    EXPECT_EQ(session.leaves, 1);
    // This id isn't of the form the fixture's rows use, which ends in 0001, so the message doesn't
    // come from those rows.
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{1219001});
    // The phase moves on to playing although the start was never reported, so the phase alone
    // doesn't prove that an arrival succeeded. The next update turns the failure into result 3 and
    // begins leaving.
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhasePlaying);
    EXPECT_FALSE(control->IsStartReported());
    control->Update(0.1f);
    EXPECT_EQ(control->GetResultKind(), 3);
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseLeaving);
}

TEST_F(SummonJoinTest, ABreakInGuestArrivesWithItsTypesItem) {
    // The item depends on both values: type 6 with kind 2 gets it, and changing either one alone
    // leaves the list empty.
    for (const auto& [type, kind, item] : {std::tuple<zk_uint8, zk_uint8, zk_int32>{6, 2, 62050000},
                                           std::tuple<zk_uint8, zk_uint8, zk_int32>{6, 1, 0},
                                           std::tuple<zk_uint8, zk_uint8, zk_int32>{1, 2, 0}}) {
        // The owner is shared by the three rounds, so items from an earlier round would otherwise
        // be counted again.
        owner.items.clear();
        NetPartnerRecord partner = Partner(type);
        partner.kind = kind;
        NetSummonJoinMultiplayCtrl control(nullptr, owner, partner, nullptr);
        ToPlay(control);
        ASSERT_EQ(control.GetPhase(), NetJoinMultiplayCtrl::kPhasePlaying);
        EXPECT_EQ(owner.items, item == 0 ? std::vector<zk_int32>{} : std::vector<zk_int32>{item})
            << int(type) << "/" << int(kind);
    }
}

TEST_F(SummonJoinTest, AReplyOutsideTheWaitFailsWithReasonOne) {
    auto control = Make();
    // No update has run, so the control hasn't joined or sent a request. The reply must not start
    // a warp, and a single update then finishes the flow.
    control->OnHostReply(Reply());
    EXPECT_EQ(control->GetEndReason(), 1);
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseFailedEarly);
    EXPECT_TRUE(game.warps.empty());
    control->Update(0.1f);
    EXPECT_TRUE(control->IsFinished());
}

TEST_F(SummonJoinTest, EarlyFailuresEndInPlaceWithTheirNotice) {
    struct Case {
        const char* what;
        zk_int32 summonBlock;
        bool joins;
        zk_int32 role;
        bool typeAllowed;
        bool acceptWarps;
        zk_int32 reason;
        zk_int32 notice;  // 0: none shown
    };
    // Each row spoils one answer and leaves the others at values that succeed, so the reason can
    // be traced to that answer alone.
    const Case cases[] = {
        {"summon block", 1, true, 4, true, true, 19, 59},
        {"join refused", 0, false, 4, true, true, 14, 52},
        {"no guest role", 0, true, 0, true, true, 14, 52},
        {"type refused", 0, true, 4, false, true, 18, 0},
        {"warp refused", 0, true, 4, true, false, 19, 59},
    };
    for (const Case& c : cases) {
        frontEnd.shown.clear();
        owner.summonBlock = c.summonBlock;
        owner.joins = c.joins;
        owner.typeAllowed = c.typeAllowed;
        session.role = c.role;
        game.acceptWarps = c.acceptWarps;
        // The session outlives each row and its counter keeps growing, so departures are compared
        // as a difference.
        const zk_int32 leavesBefore = session.leaves;
        auto control = Make();
        control->Update(0.1f);
        control->Update(0.1f);
        // A reply outside the wait is itself a failure with reason 1, so it is given only to a
        // control that has reached phase 2.
        if (control->GetPhase() == 2) control->OnHostReply(Reply());
        EXPECT_EQ(control->GetEndReason(), c.reason) << c.what;
        EXPECT_GE(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseFailedEarly) << c.what;
        // The game records a warp even when it refuses it, so the refused row expects one entry
        // and the others none.
        EXPECT_EQ(game.warps.size(), size_t(c.acceptWarps ? 0 : 1)) << c.what;
        game.warps.clear();
        EXPECT_EQ(frontEnd.shown, c.notice == 0 ? std::vector<zk_int32>{} : std::vector<zk_int32>{MessageOf(c.notice)})
            << c.what;
        if (c.notice != 0) EXPECT_EQ(session.leaves, leavesBefore + 1) << c.what;
    }
}

TEST_F(SummonJoinTest, FailuresDuringPlaySetTheResultOrAreIgnored) {
    auto control = Make();
    ToPlay(*control);
    ASSERT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhasePlaying);
    frontEnd.shown.clear();
    // Reason 9 leaves no trace during play, whereas 17 below sets result 3, shows its notice and
    // starts a five second countdown.
    control->Fail(9);
    EXPECT_EQ(control->GetEndReason(), 0) << "end kinds during play are the host's to decide";
    control->Fail(17);
    EXPECT_EQ(control->GetResultKind(), 3);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(43)});
    EXPECT_FLOAT_EQ(control->GetCountdown(), 5.0f);
    control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseLeaving);
    // Five seconds in steps of 0.1 take about 50 updates. The limit of 60 leaves room for rounding
    // and keeps a control that never moves on from looping forever.
    for (int frame = 0; frame < 60 && control->GetPhase() == NetSummonJoinMultiplayCtrl::kPhaseLeaving; ++frame)
        control->Update(0.1f);
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhaseReturning) << "after the message time";

    // A second control shares the same session, owner and game, which is why the world data count
    // further down already stands at 1.
    auto warping = Make();
    warping->Update(0.1f);
    warping->Update(0.1f);
    warping->OnHostReply(Reply());
    warping->OnWorldLoaded();
    // The stretch between world loading and world data treats reasons differently: 16 is dropped,
    // while 20 ends the flow in the failed warp phase.
    warping->Fail(16);
    EXPECT_EQ(warping->GetEndReason(), 0) << "an expel is ignored while warping";
    warping->Fail(20);
    EXPECT_EQ(warping->GetEndReason(), 20);
    EXPECT_EQ(warping->GetPhase(), NetJoinMultiplayCtrl::kPhaseFailedWarp);
    // World data that arrives after the failure must not reach the owner, so the count stays where
    // the first control left it.
    warping->OnWorldData(world);
    EXPECT_EQ(owner.worlds, 1) << "only the first control applied world data";
}

TEST_F(SummonJoinTest, ThePlaceIsDueForATypeFourteenGuestUntilTheHostSendsIt) {
    auto control = Make(14);
    ToPlay(*control);
    ASSERT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhasePlaying);
    EXPECT_TRUE(control->IsHostPlaceDue());
    // ToPlay advances time by three updates of 0.1, at most 0.3 seconds off the wait, so a margin
    // of one second is enough.
    EXPECT_GT(control->GetHostPlaceCountdown(), NetSummonJoinMultiplayCtrl::kHostPlaceWait - 1.0f);
    NetHostPlaceRecord place;
    place.kind = 14;
    control->OnHostPlace(place);
    EXPECT_FALSE(control->IsHostPlaceDue());
    EXPECT_FLOAT_EQ(control->GetHostPlaceCountdown(), 0.0f) << "the pending place was already armed";
}

TEST_F(SummonJoinTest, ArrivalsNameTheGuestOrAnotherPlayerAndOnlyFinitePlacesAreUsed) {
    auto control = Make(14);
    control->Update(0.1f);
    control->Update(0.1f);
    control->OnHostReply(Reply());
    control->OnWorldLoaded();
    control->OnWorldData(world);
    control->OnWarpCompleted();
    NetMemberTextPacket own;
    own.kind = 14;
    std::snprintf(own.onlineId.text, sizeof(own.onlineId.text), "guestid");
    own.place = NetPlaceRecord{1.0f, 2.0f, 3.0f, 0.0f};
    // One coordinate that isn't a number drops the whole place, yet the packet still gives the
    // start signal, so a bad place can't hold up the arrival.
    own.place.y = std::numeric_limits<zk_float32>::quiet_NaN();
    control->OnMemberPacket(own);
    EXPECT_TRUE(control->HasStartSignal());
    EXPECT_TRUE(owner.spawnPlaces.empty()) << "a place that is not finite is dropped";
    own.place.y = 2.0f;
    // The same arrival sent again with a valid place is still used, and the single entry shows
    // that nothing was written the first time.
    control->OnMemberPacket(own);
    ASSERT_EQ(owner.spawnPlaces.size(), 1u);
    EXPECT_FLOAT_EQ(owner.spawnPlaces[0].z, 3.0f);

    NetMemberTextPacket other;
    std::snprintf(other.onlineId.text, sizeof(other.onlineId.text), "otherid");
    other.text = u"Other";
    control->OnMemberPacket(other);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(40)}) << "another player arriving";
    EXPECT_FALSE(control->IsStartReported()) << "only the own arrival starts play";

    // This control has never been updated, so the same packet that showed a notice above is
    // ignored here.
    auto early = Make(1);
    frontEnd.shown.clear();
    early->OnMemberPacket(other);
    EXPECT_TRUE(frontEnd.shown.empty()) << "outside play another arrival shows nothing";
}

}  // namespace NetSummonJoinMultiplayCtrlTest
