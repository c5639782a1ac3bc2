// The challenger's side of a duel: the reply without the type check, the arrival that starts the
// duel's sequence, the result that waits for the sequence before the way home, a defeat, and the
// failures during the duel.
#include "Title/Source/Network/Session/NetDuelJoinMultiplayCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetParamTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetDuelJoinMultiplayCtrlTest {

using namespace NetMultiplayCtrlTestSupport;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
using Handle = ZKJT::JTPlayerDataHandle;

// Each id of a row gets this value, so a shown id names its notice whichever entry was picked:
// notice 39 appears as 390001.
constexpr zk_int32 MessageOf(zk_int32 notice) { return notice * 10000 + 1; }

// Reports role 4 and counts the leaves, so that the way home can be checked to leave the session
// just once.
class GuestSession : public NetSessionManagerFake {
public:
    zk_int32 GetSessionRole() const override { return 4; }
    bool LeaveSession() override {
        ++leaves;
        return true;
    }
    zk_int32 leaves = 0;
};

class ChallengerOwner : public INetSummonFlowOwner {
public:
    // Zero lets the host's reply through. A test sets it to 1 to have the same reply end the duel
    // with reason 19.
    zk_int32 GetSummonBlockCount() override { return summonBlock; }
    // Since the answer would be no, reaching the playing phase proves that the question was not
    // put.
    bool CanStartType(zk_int32) override { return false; }  // a duel never asks
    bool JoinSession(const void*) override { return true; }
    bool IsWorldBusy() override { return false; }
    // Member 2 is the local peer set in SetUp. Its name has to match the text that ToPlay puts
    // into the member packet, or that packet would not count as this player's own.
    std::u16string GetHandleName(const Handle& member) override {
        return member == NetTestMember(2) ? u"guestid" : u"hostid";
    }
    zk_int32 summonBlock = 0;
};

// The arena's world as the guest's sequence reaches it, recorded.
struct GuestArena : INetSvrDuelGame {
    std::vector<std::string> log;
    bool RemoveInventoryItem(zk_int32 item) override {
        log.push_back("Remove " + std::to_string(item));
        return true;
    }
    // Member 1 is the session's host in SetUp, so "Host" in the log shows that the sequence named
    // the host and not this player.
    std::u16string OpponentName(const void* handle) override {
        return handle != nullptr && *static_cast<const Handle*>(handle) == NetTestMember(1) ? u"Host" : u"?";
    }
    void ShowFormattedNotice(zk_int32 id, const std::u16string& name) override {
        log.push_back("Notice " + std::to_string(id) + " " + std::string(name.begin(), name.end()));
    }
};

class DuelJoinTest : public NetParamTestSupport::NetParamTest {
protected:
    void SetUp() override {
        NetParamTest::SetUp();
        registry.sessionManager = &session;
        registry.players = &players;
        session.localPeer = NetTestMember(2);
        session.hostPeer = NetTestMember(1);
        MakeContainer();
        std::vector<ZKTest::NetworkMessageParamRowValues> rows;
        for (zk_uint32 notice : {39u, 41u, 43u}) {
            ZKTest::NetworkMessageParamRowValues row;
            row.notice = notice;
            for (zk_uint32& id : row.ids) id = zk_uint32(MessageOf(zk_int32(notice)));
            rows.push_back(row);
        }
        Deliver(NetParamContainer::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable(rows));
        NetNotices::SetFrontEnd(&frontEnd);
        NetSetMultiplayCtrlGame(&game);
        control = std::make_unique<NetDuelJoinMultiplayCtrl>(nullptr, owner, Partner(16), nullptr);
    }
    // The control is destroyed while the game and the front end are still set. Both globals point
    // at members of this fixture and are cleared before it ends.
    void TearDown() override {
        control.reset();
        NetSetMultiplayCtrlGame(nullptr);
        NetNotices::SetFrontEnd(nullptr);
        NetParamTest::TearDown();
    }
    // The two updates bring the control to the point where it waits for the reply. A reply given
    // before them ends the duel early with reason 1.
    void ToReply() {
        control->Update(0.1f);
        control->Update(0.1f);
        NetHostReplyRecord reply;
        reply.mapId = 0x0A000000;
        control->OnHostReply(reply);
    }
    // Takes the control from its start to the playing phase in the order of a real arrival: reply,
    // world loaded, world data, warp, then this player's own member packet. The last update lets
    // the control act on them.
    void ToPlay() {
        ToReply();
        control->OnWorldLoaded();
        control->OnWorldData(world);
        control->OnWarpCompleted();
        NetMemberTextPacket own;
        std::snprintf(own.onlineId.text, sizeof(own.onlineId.text), "guestid");
        control->OnMemberPacket(own);
        control->Update(0.1f);
    }
    // Collects the bodies of the member notices in the order sent. The first byte is the duel's
    // type, 16, and the second is the winner's flag: 1 after SetResult(1), 0 after a local defeat.
    // A win therefore appears here too.
    std::vector<std::vector<zk_uint8>> Defeats() const {
        std::vector<std::vector<zk_uint8>> out;
        for (const auto& packet : session.sent)
            if (packet.type == NetSummonPacket::kMemberDefeated) out.push_back(packet.body);
        return out;
    }

    GuestSession session;
    NetPlayerManager players;
    RecordingNoticeFrontEnd frontEnd;
    RecordingGame game;
    ChallengerOwner owner;
    NetWorldDataRecord world;
    std::unique_ptr<NetDuelJoinMultiplayCtrl> control;
};

TEST_F(DuelJoinTest, TheArrivalStartsTheSequenceAndTheResultWaitsForItBeforeTheWayHome) {
    ToPlay();
    ASSERT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhasePlaying) << "no type check for a duel";
    EXPECT_EQ(game.duelArrivals, 1);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(39)});
    EXPECT_TRUE(control->IsStartReported());
    EXPECT_TRUE(control->IsSequenceRunning());
    // Three seconds pass without a result, and time alone does not end the sequence.
    for (int frame = 0; frame < 30; ++frame) control->Update(0.1f);
    EXPECT_TRUE(control->IsSequenceRunning()) << "waits for the duel's result";

    control->SetResult(1);
    control->Update(0.1f);
    ASSERT_EQ(Defeats().size(), 1u);
    EXPECT_EQ(Defeats()[0][0], 16);
    EXPECT_EQ(Defeats()[0][1], 1) << "result kind 1 sends the winner's flag";
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseLeaving);
    // Taken after the result, so that the way home is seen as exactly one more warp.
    const size_t warps = game.warps.size();
    // Leaving lasts until the sequence has finished. The bound of three updates keeps a sequence
    // that never ends from hanging the test.
    for (int frame = 0; frame < 3 && control->GetPhase() == NetSummonJoinMultiplayCtrl::kPhaseLeaving; ++frame)
        control->Update(0.1f);
    EXPECT_FALSE(control->IsSequenceRunning());
    EXPECT_EQ(control->GetPhase(), NetJoinMultiplayCtrl::kPhaseReturning);
    EXPECT_EQ(game.warps.size(), warps + 1);
    EXPECT_EQ(session.leaves, 1);
    EXPECT_EQ(Defeats().size(), 1u) << "the way home sends no second notice";
}

TEST_F(DuelJoinTest, TheSequenceNamesTheSessionHostAndTakesTheStartItemAfterASecond) {
    GuestArena arena;
    // Set before ToPlay, because the sequence starts on arrival and its start wait runs from
    // there.
    NetSvrDuelGame::Set(&arena);
    ToPlay();
    // Half a second, or 0.6 with the update inside ToPlay, so still short of the one-second wait.
    // The fifteen updates that follow bring it to about two seconds.
    for (int frame = 0; frame < 5; ++frame) control->Update(0.1f);
    EXPECT_TRUE(arena.log.empty()) << "one second first";
    for (int frame = 0; frame < 15; ++frame) control->Update(0.1f);
    EXPECT_EQ(arena.log, (std::vector<std::string>{"Notice 1210121 Host", "Remove 62100000"}));
    // The arena is local to this test, so the control that may call it goes first and the global
    // is cleared before the arena ends. TearDown's own reset then finds nothing to do.
    control.reset();
    NetSvrDuelGame::Set(nullptr);
}

TEST_F(DuelJoinTest, RepliesOutsideTheWaitOrUnderTheSummonBlockEndTheDuelEarly) {
    control->OnHostReply(NetHostReplyRecord());
    EXPECT_EQ(control->GetEndReason(), 1);
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseFailedEarly);

    // The new control is built before the old one is destroyed, so for a moment both exist on the
    // same owner and session.
    control = std::make_unique<NetDuelJoinMultiplayCtrl>(nullptr, owner, Partner(16), nullptr);
    control->Update(0.1f);
    control->Update(0.1f);
    owner.summonBlock = 1;
    control->OnHostReply(NetHostReplyRecord());
    EXPECT_EQ(control->GetEndReason(), 19);
    EXPECT_EQ(control->GetPhase(), NetSummonJoinMultiplayCtrl::kPhaseFailedEarly);
    EXPECT_TRUE(game.warps.empty());
}

TEST_F(DuelJoinTest, ADefeatTellsTheEventSystemAndTheMembers) {
    ToPlay();
    // Called without an update afterwards: the event request and the packet both go out within the
    // call itself.
    control->OnLocalDefeat();
    EXPECT_EQ(game.eventRequests, std::vector<zk_int32>{NetDuelJoinMultiplayCtrl::kDefeatRequest});
    ASSERT_EQ(Defeats().size(), 1u);
    EXPECT_EQ(Defeats()[0][1], 0);
}

TEST_F(DuelJoinTest, DuringTheDuelOnlyLeavingDefeatAndAbortEndIt) {
    ToPlay();
    // The arrival has already shown notice 39, which would otherwise stand in the list compared
    // below.
    frontEnd.shown.clear();
    // Reasons 9 and 16 leave no trace while the duel runs: end reason and result stay 0. Reason 15
    // is then accepted, which it might not be if an earlier one had been stored.
    control->Fail(9);
    control->Fail(16);
    EXPECT_EQ(control->GetEndReason(), 0);
    EXPECT_EQ(control->GetResultKind(), 0);
    control->Fail(15);
    EXPECT_EQ(control->GetEndReason(), 15);
    EXPECT_EQ(control->GetResultKind(), 3);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(41)});
    // The duel does not end at once: reason 15 starts a five-second countdown.
    EXPECT_FLOAT_EQ(control->GetCountdown(), 5.0f);
}

}  // namespace NetDuelJoinMultiplayCtrlTest
