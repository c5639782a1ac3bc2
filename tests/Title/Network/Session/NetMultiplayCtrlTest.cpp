// The multiplay controls' shared behaviour: phase groups, the five exclusive gates between host
// flows, the first-wins end reason and packet 5, the one end notice per control, the guest's
// result and world-loaded steps, the partner record's wire form, and the controls as the rest of
// the game asks after them.
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/NetworkParamWriter.h"
#include "Fixtures/RecordingNetClient.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetParamTestSupport.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"

namespace NetMultiplayCtrlTest {

using namespace NetMultiplayCtrlTestSupport;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;

// Notice message ids of the test's message table, for type 1 (column 1).
constexpr zk_int32 kNotice47Message = 470001;
// The ids begin with their notice number, so a wrong message is easy to place in a failure.
constexpr zk_int32 kNotice48Message = 480001;
constexpr zk_int32 kNotice45Message = 450001;

// Puts a recording session, notice front end and game where the controls look for them, so a test
// can read back what was sent, shown or asked. The message table has rows for notices 45, 47 and
// 48 alone, and one test depends on 50 having no message.
class MultiplayCtrlTest : public NetParamTestSupport::NetParamTest {
protected:
    void SetUp() override {
        // Runs first because the registry and the table helpers used below come from the base
        // fixture.
        NetParamTest::SetUp();
        registry.sessionManager = &session;
        std::vector<ZKTest::NetworkMessageParamRowValues> rows(3);
        rows[0].notice = 45;
        // Only the column for type 1 is filled, which is why the notice tests build their partners
        // with type 1.
        rows[0].ids[1] = kNotice45Message;
        rows[1].notice = 47;
        rows[1].ids[1] = kNotice47Message;
        rows[2].notice = 48;
        rows[2].ids[1] = kNotice48Message;
        // The container has to exist before a table can be delivered to it.
        MakeContainer();
        Deliver(NetParamContainer::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable(rows));
        NetNotices::SetFrontEnd(&frontEnd);
        NetSetMultiplayCtrlGame(&game);
    }
    void TearDown() override {
        // Both globals point at members of this fixture, so they are cleared before those members
        // go away.
        NetSetMultiplayCtrlGame(nullptr);
        NetNotices::SetFrontEnd(nullptr);
        NetParamTest::TearDown();
    }
    // The end reasons packet 5 carried, in order.
    std::vector<zk_uint32> FlowEnds() const {
        std::vector<zk_uint32> reasons;
        for (const NetSessionManagerFake::SentPacket& packet : session.sent) {
            if (packet.type != NetMultiplayPacket::kFlowEnd) continue;
            // Expectations and not assertions, as gtest's ASSERT macros compile only in functions
            // that return void.
            EXPECT_EQ(packet.body.size(), 4u);
            EXPECT_FALSE(packet.checked);
            zk_uint32 reason = 0;
            // Copied and not cast, since a byte vector promises no alignment for a 32-bit read
            // through another type.
            std::memcpy(&reason, packet.body.data(), 4);
            reasons.push_back(reason);
        }
        return reasons;
    }

    NetSessionManagerFake session;
    RecordingNoticeFrontEnd frontEnd;
    RecordingGame game;
};

// The phases a host control holds each gate in, per flow, and the phase groups.
TEST_F(MultiplayCtrlTest, GatesAndPhaseGroupsFollowEachFlowsNumbering) {
    struct Case {
        NetAcceptMultiplayCtrl::Flow flow;
        std::vector<std::vector<zk_int32>> holding;  // gates 1-5
        std::vector<zk_int32> groups;                // phases 0-19
    };
    // Up to gate 3 the two flows agree. In the duel flow gates 4 and 5 come one phase later, and
    // so does the step into group 2, at phase 12 instead of 11; from phase 16 on the groups agree
    // again.
    const Case cases[] = {
        {NetAcceptMultiplayCtrl::kSummonFlow,
         {{2}, {4, 5}, {7, 8}, {10, 11}, {13, 14}},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 0, 0}},
        {NetAcceptMultiplayCtrl::kDuelFlow,
         {{2}, {4, 5}, {7, 8}, {11, 12}, {14, 15}},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        TestAcceptCtrl control(c.flow, Partner(1));
        for (zk_int32 phase = 0; phase < 20; ++phase) {
            SCOPED_TRACE(testing::Message() << "flow " << c.flow << " phase " << phase);
            control.SetPhase(phase);
            const bool holds[5] = {control.HoldsGate1(), control.HoldsGate2(), control.HoldsGate3(), control.HoldsGate4(),
                                   control.HoldsGate5()};
            for (int gate = 0; gate < 5; ++gate) {
                const std::vector<zk_int32>& phases = c.holding[gate];
                const bool expected = std::find(phases.begin(), phases.end(), phase) != phases.end();
                EXPECT_EQ(holds[gate], expected) << "gate " << gate + 1;
            }
            EXPECT_EQ(control.GetPhaseGroup(), c.groups[phase]);
            // Being active is not the same as having a phase group: phase 0 is in group 1 but not
            // active, while phase 19 is in group 0, finished, and still counts as active. Code
            // that wants to know whether a flow is over must ask IsFinished or the group.
            EXPECT_EQ(control.IsActive(), phase != 0 && phase != 18);
            EXPECT_EQ(control.IsFinished(), phase == 19);
        }
    }
}

// Two host flows waiting in phase 1: the earlier takes gate 1 this frame; the later only in the
// first frame after the earlier left phase 2 (its scripted step finishes on its second frame).
TEST_F(MultiplayCtrlTest, OfTwoWaitingFlowsOnlyTheEarlierEntersAGateUntilItLeavesIt) {
    TestAcceptCtrl first(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1));
    TestAcceptCtrl later(NetAcceptMultiplayCtrl::kSummonFlow, Partner(2));
    first.SetPhase(1);
    later.SetPhase(1);
    // Phase 2 gets a job that succeeds in its second update and then leads to phase 3, so the
    // first control holds gate 1 for two frames.
    first.Script(2, 3, NetSvrNewJob<ScriptedJob>(2, NetSvrJobResult::Success()));
    const std::vector<NetAcceptMultiplayCtrl*> controls = {&first, &later};
    auto frame = [&]() {
        // Gates are advanced for both controls before either is updated. A gate left during the
        // updates is therefore free only in the next frame; with one merged loop the later control
        // would enter phase 2 in the second frame already.
        for (NetAcceptMultiplayCtrl* control : controls) control->AdvanceGates(controls);
        for (NetAcceptMultiplayCtrl* control : controls) control->Update(1.0f / 30.0f);
        return std::vector<zk_int32>{first.GetPhase(), later.GetPhase()};
    };
    EXPECT_EQ(frame(), (std::vector<zk_int32>{2, 1}));
    EXPECT_EQ(frame(), (std::vector<zk_int32>{3, 1}));  // left phase 2 in this frame's update
    EXPECT_EQ(frame(), (std::vector<zk_int32>{4, 2}));  // each takes the next free gate
    EXPECT_EQ(frame(), (std::vector<zk_int32>{4, 2}));

    // A gate another flow's control holds is held for this one too.
    TestAcceptCtrl duel(NetAcceptMultiplayCtrl::kDuelFlow, Partner(16));
    // Phase 3 waits for gate 2, which the first control holds in phase 4. The gate belongs to its
    // number and not to a flow, so the duel control stays where it is.
    duel.SetPhase(3);
    duel.AdvanceGates({&first, &duel});
    EXPECT_EQ(duel.GetPhase(), 3);
}

TEST_F(MultiplayCtrlTest, TheFirstEndReasonWinsButEveryCallResendsItAndFails) {
    TestAcceptCtrl control(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1));
    // Phase 0: no guest to tell yet, and the later join tells it.
    control.SetEndReason(9);
    EXPECT_TRUE(FlowEnds().empty());
    EXPECT_EQ(control.GetPhase(), 18);
    // The end moved the control to 18, so it is put back by hand to the phase a guest joins from.
    // The stored reason stays.
    control.SetPhase(0);
    control.OnGuestJoined(NetTestMember(2), {NetTestMember(1), NetTestMember(2)});
    EXPECT_EQ(control.GetPhase(), 1);
    EXPECT_TRUE(control.HasGuestJoined());
    EXPECT_EQ(FlowEnds(), (std::vector<zk_uint32>{9}));
    // The packet goes to the guest who joined, so one arriving after the end was decided still
    // hears of it.
    EXPECT_EQ(session.sent.back().toPeer, NetTestMember(2));

    control.SetPhase(12);
    // The first end was set at time 0. Moving the clock to 2.5 lets the check at the end show that
    // a later call stamps the time again although the reason stays 9.
    control.Update(2.5f);
    control.SetEndReason(4);
    control.SetPhase(16);
    control.SetEndReason(7);
    EXPECT_EQ(control.GetEndReason(), 9);
    EXPECT_EQ(control.GetPhase(), 18);
    // One packet came from the join and one from each of the two later calls. All carry the first
    // reason; 4 and 7 are not sent.
    EXPECT_EQ(FlowEnds(), (std::vector<zk_uint32>{9, 9, 9}));
    EXPECT_FLOAT_EQ(control.GetEndTime(), 2.5f);  // the summon host stamps each end
}

TEST_F(MultiplayCtrlTest, CancelEndsAnActiveFlowWithReasonOneAndOnlyReportsOtherwise) {
    TestAcceptCtrl active(NetAcceptMultiplayCtrl::kDuelFlow, Partner(16));
    // Joined first so that the cancel has a guest to send packet 5 to; the join also takes the
    // control out of the inactive phase 0.
    active.OnGuestJoined(NetTestMember(2), {});
    active.Cancel();
    EXPECT_EQ(active.GetEndReason(), 1);
    // A cancel finishes the flow in 19, whereas an end reason set on its own leaves it in 18.
    EXPECT_EQ(active.GetPhase(), 19);
    EXPECT_EQ(FlowEnds(), (std::vector<zk_uint32>{1}));

    TestAcceptCtrl failed(NetAcceptMultiplayCtrl::kDuelFlow, Partner(16));
    // Phase 18 is no longer active, so the cancel sets no reason, keeps the phase and sends no
    // packet; the count of one below is the packet of the control above.
    failed.SetPhase(18);
    failed.Cancel();
    EXPECT_EQ(failed.GetEndReason(), 0);
    EXPECT_EQ(failed.GetPhase(), 18);
    EXPECT_EQ(FlowEnds().size(), 1u);
}

// One end notice per control, only in phase groups 1 and 2; a refused one leaves the flag free.
TEST_F(MultiplayCtrlTest, OnlyTheFirstEndNoticeOfASettingUpOrJoiningFlowIsShown) {
    TestAcceptCtrl control(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1));
    control.SetPhase(16);  // group 3
    EXPECT_FALSE(control.ShowEndNotice(47));
    control.SetPhase(19);  // group 0
    EXPECT_FALSE(control.ShowEndNotice(47));
    EXPECT_FALSE(control.IsNoticeShown());
    EXPECT_TRUE(frontEnd.shown.empty());

    control.SetPhase(12);  // group 2
    EXPECT_TRUE(control.ShowEndNotice(47));
    EXPECT_FALSE(control.ShowEndNotice(48));
    // Goes through the same flag, so the notice 45 that kind 1 stands for is dropped and 47
    // remains the only one shown.
    control.SendEndNotice(1);
    EXPECT_EQ(frontEnd.shown, (std::vector<zk_int32>{kNotice47Message}));

    // The flag is taken even by a number without a message.
    TestAcceptCtrl other(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1));
    other.SetPhase(3);
    // The table has no row for 50, so nothing appears, yet the call answers true. The notice 45
    // asked for next is then dropped, and the count stays at 1.
    EXPECT_TRUE(other.ShowEndNotice(50));
    other.SendEndNotice(1);
    EXPECT_EQ(frontEnd.shown.size(), 1u);

    // SendEndNotice's kinds choose 45, 56, 58 or 6.
    TestAcceptCtrl third(NetAcceptMultiplayCtrl::kDuelFlow, Partner(1));
    third.SetPhase(1);
    third.SendEndNotice(1);
    EXPECT_EQ(frontEnd.shown.back(), kNotice45Message);
    // Indexed by kind: 1 gives 45, 4 to 6 share notice 6, and -1 marks the kinds without a notice,
    // here 0 and 7.
    const zk_int32 numbers[] = {-1, 45, 56, 58, 6, 6, 6, -1};
    for (zk_int32 kind = 0; kind < 8; ++kind) EXPECT_EQ(NetAcceptMultiplayCtrl::EndNoticeNumber(kind), numbers[kind]);
}

TEST_F(MultiplayCtrlTest, HostReportsMarkTheJoinAndTheStart) {
    TestAcceptCtrl control(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1));
    control.ReportHost(NetAcceptMultiplayCtrl::kReportJoined);
    // Join and start have separate marks. Reporting the join must not make the start look
    // reported, because the closing report depends on the start.
    EXPECT_NE(control.GetFlags() & NetAcceptMultiplayCtrl::kFlagJoinReported, 0u);
    EXPECT_FALSE(control.IsStartReported());
    control.ReportHost(NetAcceptMultiplayCtrl::kReportStarted);
    EXPECT_TRUE(control.IsStartReported());
}

TEST_F(MultiplayCtrlTest, EveryAnswerLeavesThePendingListAndOneRefusalClearsAllReady) {
    TestAcceptCtrl control(NetAcceptMultiplayCtrl::kDuelFlow, Partner(16));
    control.SetPending({NetTestMember(2), NetTestMember(3), NetTestMember(4)});
    control.OnMemberReady(NetTestMember(3), true);
    control.OnMemberReady(NetTestMember(9), true);  // not pending: nothing to take out
    EXPECT_EQ(control.GetPendingMembers(), (std::vector<ZKJT::JTPlayerDataHandle>{NetTestMember(2), NetTestMember(4)}));
    // Still true with two members pending: it says that nobody has refused, not that everybody has
    // answered. A caller that needs both has to look at the pending list too.
    EXPECT_TRUE(control.IsAllReady());
    // A refusal takes the member off the list like any answer, and the later agreement of member 4
    // does not bring the all-ready state back.
    control.OnMemberReady(NetTestMember(2), false);
    control.OnMemberReady(NetTestMember(4), true);
    EXPECT_TRUE(control.GetPendingMembers().empty());
    EXPECT_FALSE(control.IsAllReady());
}

// A host arms the penalty for its first guest only; a guest always does.
TEST_F(MultiplayCtrlTest, AJoinArmsThePenaltyUnlessTheHostAlreadyHasARemotePlayer) {
    NetPlayerManager players;
    // The player table is a local of the test, so the pointer is cleared again at the end, before
    // the table goes away.
    registry.players = &players;
    TestAcceptCtrl host(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1));
    TestJoinCtrl guest(Partner(1));
    // With one remote player present the host's join neither arms the penalty nor notifies the
    // game. The guest's join, made under the same count, does both.
    NetPlayerManagerTestAccess::SetRemoteCount(players, 1);
    host.OnJoined();
    EXPECT_FALSE(game.penalty.IsArmed());
    EXPECT_TRUE(game.notifications.empty());
    guest.OnJoined();
    EXPECT_TRUE(game.penalty.IsArmed());
    // Disarmed so that the last check can only be met by the host's own join.
    game.penalty.Disarm();
    NetPlayerManagerTestAccess::SetRemoteCount(players, 0);
    host.OnJoined();
    EXPECT_TRUE(game.penalty.IsArmed());
    EXPECT_EQ(game.notifications, (std::vector<zk_int32>{5, 5}));
    registry.players = nullptr;
}

TEST_F(MultiplayCtrlTest, ExpellingNeedsPlayAndTheTypesPermission) {
    TestAcceptCtrl control(NetAcceptMultiplayCtrl::kSummonFlow, Partner(2, u"abc"));
    control.SetPhase(16);
    control.ExpelGuest();
    EXPECT_TRUE(session.sent.empty());  // byte 53 of the type's row is 0

    // Keyed by multiplay type and byte number. With the permission granted the phase is the one
    // condition left, which 15 fails and 16 meets.
    game.typeBytes[{2, 53}] = 1;
    control.SetPhase(15);
    EXPECT_FALSE(control.CanExpel());
    control.SetPhase(16);
    control.ExpelGuest();
    ASSERT_EQ(session.sent.size(), 1u);
    const NetSessionManagerFake::SentPacket& packet = session.sent[0];
    EXPECT_EQ(packet.type, NetMultiplayPacket::kGuestExpelled);
    // The body is the type in byte 0, a narrow name in bytes 1 to 17 and a name of two-byte
    // characters in bytes 18 to 81: 1 + 17 + 64 = 82. That is why 'b' is found at 20 and not at
    // 19.
    ASSERT_EQ(packet.body.size(), 82u);
    EXPECT_EQ(packet.body[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packet.body[1])), "abc");
    EXPECT_EQ(packet.body[18], 'a');
    EXPECT_EQ(packet.body[20], 'b');
    EXPECT_EQ(packet.body[81], 0);
    ASSERT_EQ(frontEnd.names.size(), 1u);
    EXPECT_EQ(frontEnd.names[0], u"abc");

    // With the guest in the player table, its character's name is the one shown and sent.
    NetPlayerManager players;
    registry.players = &players;
    // The control and the player table get the same member handle, which ties the table's entry to
    // this guest.
    control.OnGuestJoined(NetTestMember(2), {});
    control.SetPhase(16);
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetTestMember(2), nullptr, 3));
    // Six bytes are X, y and the closing zero at two bytes each.
    std::memcpy(NetPlayerManagerTestAccess::Entry(players, 0).name, u"Xy", 6);
    control.ExpelGuest();
    EXPECT_EQ(frontEnd.names.back(), u"Xy");
    // Only the wide name changes to the character's; the narrow one still comes from the partner
    // record.
    EXPECT_EQ(session.sent.back().body[18], 'X');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&session.sent.back().body[1])), "abc");
    registry.players = nullptr;
}

TEST_F(MultiplayCtrlTest, GuestPhaseGroupsAndActiveTypeFollowTheMultiplayFlag) {
    TestJoinCtrl control(Partner(5));
    // The flag moves two borders: phase 3 already counts as group 2, and phase 9 still as group 3.
    // The active type follows the flag in phase 3 but not in phase 9, where it is 0 either way.
    const zk_int32 withoutFlag[] = {1, 1, 1, 1, 2, 2, 3, 3, 3, 0, 0, 0, 0};
    const zk_int32 withFlag[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0};
    for (zk_int32 phase = 0; phase < 13; ++phase) {
        control.SetPhase(phase);
        // The flag is changed without setting the phase again, so the answers must come from its
        // value at the time of asking and not from one kept earlier.
        game.multiplayFlag = false;
        EXPECT_EQ(control.GetPhaseGroup(), withoutFlag[phase]) << phase;
        EXPECT_EQ(control.GetActiveType(), phase >= 4 && phase <= 8 ? 5 : 0) << phase;
        game.multiplayFlag = true;
        EXPECT_EQ(control.GetPhaseGroup(), withFlag[phase]) << phase;
        EXPECT_EQ(control.GetActiveType(), phase >= 3 && phase <= 8 ? 5 : 0) << phase;
        EXPECT_EQ(control.IsPastJoin(), phase > 4) << phase;
    }
    // Waiting for the warp only in phase 3 while still setting up; the return tag only with the flag.
    zk_int32 tag = 0;
    // The word GetReturnTag hands out; 12 differs from the 0 that tag starts with, so a missing
    // write would show.
    control.GetReturnPoint().playerWord = 12;
    control.SetPhase(3);
    game.multiplayFlag = false;
    EXPECT_TRUE(control.IsWaitingWarp());
    EXPECT_FALSE(control.GetReturnTag(tag));
    game.multiplayFlag = true;
    EXPECT_FALSE(control.IsWaitingWarp());
    ASSERT_TRUE(control.GetReturnTag(tag));
    EXPECT_EQ(tag, 12);

    control.SetPhase(2);
    // A failed guest counts as past the join although it failed in phase 2, before the phases that
    // do so by number.
    control.Fail(3);
    EXPECT_TRUE(control.IsPastJoin());
}

TEST_F(MultiplayCtrlTest, AGuestResultIsTakenOnlyWhilePlaying) {
    TestJoinCtrl control(Partner(16));
    // Result 3 is read from byte 49 and result 2 from byte 50. The order is crossed, which is why
    // the values are 33 and 22 here; filling the bytes in result order would give the wrong
    // answer.
    game.typeBytes[{16, 48}] = 11;
    game.typeBytes[{16, 49}] = 33;
    game.typeBytes[{16, 50}] = 22;
    game.penalty.Arm();
    zk_uint8 resultByte = 0;
    zk_int32 word = 0;
    // Phase 7 is the one where a result counts. In its neighbours 6 and 8, and in 9, the call must
    // leave the kind, the penalty, the notifications and the game's results untouched.
    for (zk_int32 phase : {6, 8, 9}) {
        control.SetPhase(phase);
        control.SetResult(1);
    }
    EXPECT_EQ(control.GetResultKind(), 0);
    EXPECT_FALSE(control.GetResultInfo(resultByte, word));
    EXPECT_TRUE(game.penalty.IsArmed());
    EXPECT_TRUE(game.notifications.empty());
    EXPECT_TRUE(game.results.empty());

    control.GetReturnPoint().playerWord = 77;
    control.SetPhase(7);
    // Taking the result disarms the penalty, sends one notification and gives the game the type
    // together with the kind, here 16 and 3.
    control.SetResult(3);
    EXPECT_EQ(control.GetResultKind(), 3);
    ASSERT_TRUE(control.GetResultInfo(resultByte, word));
    EXPECT_EQ(resultByte, 33);
    // The word comes from the return point set above, so it has to be filled in before the result
    // information is asked for.
    EXPECT_EQ(word, 77);
    EXPECT_FALSE(game.penalty.IsArmed());
    EXPECT_EQ(game.notifications, (std::vector<zk_int32>{5}));
    EXPECT_EQ(game.results, (std::vector<std::pair<zk_int32, zk_int32>>{{16, 3}}));
    EXPECT_EQ(NetJoinMultiplayCtrl::ResultByte(16, 2), 22);

    // The join arms the penalty again.
    control.OnJoined();
    EXPECT_TRUE(game.penalty.IsArmed());
    EXPECT_EQ(game.notifications.size(), 2u);
}

TEST_F(MultiplayCtrlTest, AGuestTellsTheHostWhenTheWorldLoadedUnlessItFailed) {
    TestJoinCtrl control(Partner(1));
    control.SetPhase(2);
    control.OnWorldLoaded();
    // Phase 3 is the one that waits for the world, so the event is ignored here. The packet count
    // of 1 below covers both calls and shows that this one sent nothing.
    EXPECT_EQ(control.GetPhase(), 2);
    control.SetPhase(3);
    control.OnWorldLoaded();
    EXPECT_EQ(control.GetPhase(), 4);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, NetMultiplayPacket::kGuestWarpFinished);
    EXPECT_TRUE(session.sent[0].toHost);
    EXPECT_EQ(session.sent[0].body, (std::vector<zk_uint8>{0, 0, 0, 0}));

    TestJoinCtrl failing(Partner(1));
    failing.SetPhase(3);
    // After a failure the same event leaves the control in 5 instead of 4 and the host is told
    // nothing, so the packet count stays at 1.
    failing.Fail(8);
    failing.OnWorldLoaded();
    EXPECT_EQ(failing.GetPhase(), 5);
    EXPECT_EQ(session.sent.size(), 1u);

    failing.OnGameAbort();
    failing.Cancel();
    failing.Abort();
    // Each way of stopping fails with a code of its own: the game's abort with 1, Cancel with 18
    // and Abort with 20, after the 8 given by hand.
    EXPECT_EQ(failing.failures, (std::vector<zk_int32>{8, 1, 18, 20}));
}

TEST_F(MultiplayCtrlTest, ThePartnerRecordTravelsAsTwentyEightLittleEndianBytes) {
    NetPartnerRecord record = Partner(14, u"not sent");
    record.partnerId = 0xA1B2C3D4;
    record.areaState = 2;
    record.areaFlag = 1;
    record.duelFieldA = 9;
    record.partnerRank = 4;
    record.contextValue = 0x01020304;
    record.kind = NetPartnerRecord::kKindSummonSign;
    record.signFlag = 1;
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    record.WriteWire(wire);
    // Type, id, area state and area flag start at bytes 0, 4, 8 and 12, low byte first. Bytes 16
    // and 17 are duelFieldA and the rank, followed by two zeros; the context value fills 20 to 23,
    // the kind and the sign flag take a byte each, and two zeros close the record.
    const zk_uint8 expected[28] = {14, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 0, 0, 1, 0, 0, 0,
                                   9,  4, 0, 0, 4,    3,    2,    1,    1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(wire, expected, sizeof(wire)), 0);

    NetPartnerRecord read;
    read.name = u"kept";
    // One byte short is refused before the id is stored, so it is still 0.
    EXPECT_FALSE(read.ReadWire(wire, 27));
    EXPECT_EQ(read.partnerId, 0u);
    wire[0] = 0xFF;  // a type word's low byte is the type
    wire[1] = 0x01;
    ASSERT_TRUE(read.ReadWire(wire, sizeof(wire)));
    EXPECT_EQ(read.multiplayType, 0xFF);
    EXPECT_EQ(read.partnerId, 0xA1B2C3D4u);
    EXPECT_EQ(read.contextValue, 0x01020304u);
    EXPECT_EQ(read.kind, NetPartnerRecord::kKindSummonSign);
    EXPECT_EQ(read.signFlag, 1);
    // The wire form has no name, so reading keeps the one already in the record.
    EXPECT_EQ(read.name, u"kept");
}

// The reports reach the online service manager's feature of the partner's kind: a host flow sends
// one end report (2 before the join was reported, 3 after) and report 6 as it goes once the start
// was reported; a guest's report 6 needs its report 5.
TEST(MultiplayCtrlReportTest, EachFlowEndsWithOneEndReportAndClosesOnlyAfterItsStart) {
    // The heap, the layer and the client maker are declared before the manager that uses them, so
    // they are destroyed after it.
    ZKTest::NetworkHeapFixture network;
    ASSERT_TRUE(network.IsLive());
    ZKTest::FakeNetLayer layer;
    ZKTest::RecordingNetClientMaker clients;
    NetSvrManager manager{network.GetAllocator(), &layer};
    // Set before Initialize, which is when the clients get made; the notices read below are those
    // of the recording client.
    manager.SetClientMaker(&clients.maker);
    ASSERT_TRUE(manager.Initialize(nullptr));
    ASSERT_NE(clients.made, nullptr);
    // Reports 5 and 6 reach the server as the notification client's join and leave notices; the
    // first word of each is what tells them apart here.
    std::vector<std::string>& notices = clients.made->notify.notices;
    // Returns the first words and empties the list, so a call shows just what arrived since the
    // one before.
    auto names = [&notices]() {
        std::vector<std::string> out;
        for (const std::string& notice : notices) out.push_back(notice.substr(0, notice.find(' ')));
        notices.clear();
        return out;
    };
    NetManagerRegistry registry;
    registry.server = &manager;
    // This test has no fixture to restore the pointer, so it saves the published registry and puts
    // it back itself.
    NetManagerRegistry* previous = GetNetManagerRegistry();
    SetNetManagerRegistry(&registry);
    {
        // The block sets the lifetime of both host controls. Report 6 goes out as a control is
        // destroyed, so inside the block the list holds the join notice alone, and the leave
        // notice appears after the closing brace.
        NetPartnerRecord partner = Partner(1);
        // The kind picks the feature that takes the reports: a summon sign partner leads to the
        // guest player notices, a break-in partner to the session notices further down.
        partner.kind = NetPartnerRecord::kKindSummonSign;
        TestAcceptCtrl early(NetAcceptMultiplayCtrl::kSummonFlow, partner);
        early.SetPhase(3);
        early.Cancel();
        TestAcceptCtrl late(NetAcceptMultiplayCtrl::kSummonFlow, partner);
        late.SetPhase(14);
        late.ReportHost(NetAcceptMultiplayCtrl::kReportJoined);
        late.ReportHost(NetAcceptMultiplayCtrl::kReportStarted);
        late.Cancel();
        EXPECT_EQ(names(), (std::vector<std::string>{"JoinGuestPlayer"}));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"LeaveGuestPlayer"}));  // only the started one

    NetPartnerRecord host = Partner(3);
    host.kind = NetPartnerRecord::kKindBreakIn;
    TestJoinCtrl guest(host);
    // Closing before the start was reported must send nothing; the notices checked below begin
    // with JoinSession and hold a single LeaveSession.
    guest.ReportGuest(NetJoinMultiplayCtrl::kReportClosed, 9);
    guest.ReportGuest(NetJoinMultiplayCtrl::kReportStarted, 9);
    guest.ReportGuest(NetJoinMultiplayCtrl::kReportClosed, 9);
    EXPECT_TRUE(guest.IsStartReported());
    EXPECT_EQ(names(), (std::vector<std::string>{"JoinSession", "LeaveSession"}));
    SetNetManagerRegistry(previous);
}

TEST_F(MultiplayCtrlTest, TheGameSeesBusyAndPlayingControlsAndEndsThePlayingOnes) {
    EXPECT_FALSE(NetIsMultiplayCtrlBusy());
    NetManagerRegistry* published = GetNetManagerRegistry();
    ASSERT_NE(published, nullptr);
    {
        // Two host controls: one setting up, one ending.
        NetSummonManager summons(nullptr, nullptr);
        // The manager ends with the block while the registry lives on, so the pointer is taken
        // back before the closing brace.
        published->summons = &summons;
        TestAcceptCtrl* setting = NetSummonTestSupport::AddAccept(
            summons, new TestAcceptCtrl(NetAcceptMultiplayCtrl::kSummonFlow, Partner(1)), "a");
        TestAcceptCtrl* playing = NetSummonTestSupport::AddAccept(
            summons, new TestAcceptCtrl(NetAcceptMultiplayCtrl::kSummonFlow, Partner(2)), "b");
        ASSERT_TRUE(setting != nullptr && playing != nullptr);
        setting->SetPhase(4);
        // Phase 17 shares group 3 with 16, which makes the flow busy, but the game counts as
        // active only once the control is in 16.
        playing->SetPhase(17);
        EXPECT_TRUE(NetIsMultiplayCtrlBusy());  // ending counts as playing
        EXPECT_FALSE(NetIsMultiplayGameActive());
        playing->SetPhase(16);
        EXPECT_TRUE(NetIsMultiplayGameActive());
        NetRequestEndMultiplayGame();
        // The request ends the playing control as a cancel does, in 19, and passes over the one
        // still setting up.
        EXPECT_EQ(playing->GetPhase(), 19);
        EXPECT_EQ(setting->GetPhase(), 4);
        published->summons = nullptr;
    }
    {
        // A playing guest control.
        NetSummonManager summons(nullptr, nullptr);
        published->summons = &summons;
        TestJoinCtrl* join = NetSummonTestSupport::AddJoin(summons, new TestJoinCtrl(Partner(3)));
        ASSERT_NE(join, nullptr);
        join->SetPhase(7);
        EXPECT_TRUE(NetIsMultiplayGameActive());
        NetRequestEndMultiplayGame();
        // 18 is the code a guest's Cancel fails with, so the request reaches a guest as a cancel
        // too.
        EXPECT_EQ(join->failures, (std::vector<zk_int32>{18}));
        published->summons = nullptr;
    }

    // Without a registry: offline answers.
    SetNetManagerRegistry(nullptr);
    EXPECT_FALSE(NetIsMultiplayCtrlBusy());
    // Put back so that TearDown finds the registry that was published when the test began.
    SetNetManagerRegistry(published);
}

}  // namespace NetMultiplayCtrlTest
