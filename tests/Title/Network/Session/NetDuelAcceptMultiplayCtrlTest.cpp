// The host's side of a duel: the set-up shared with the summon host up to the job sequence, the
// duel field from the ranks, the way to the field and the guest's arrival, and the guest leaving
// in the middle of the duel: the sequence then waits out the end wait and the event lock, leaves
// the session, queues the later notice and takes the host home.
#include "Title/Source/Network/Session/NetDuelAcceptMultiplayCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/NetworkParamWriter.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetParamTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetDuelAcceptMultiplayCtrlTest {

using namespace NetMultiplayCtrlTestSupport;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
using Handle = ZKJT::JTPlayerDataHandle;

// Each id of a message row gets this value, so a shown id names its notice whichever entry of the
// row was picked: notice 38 appears as 380001.
constexpr zk_int32 MessageOf(zk_int32 notice) { return notice * 10000 + 1; }
constexpr zk_uint8 kDuelType = 16;

// Reports role 0 and counts the calls to leave, so a test can tell a duel that is still waiting
// from one that has left, and one leave from two.
class LeavingSession : public NetSessionManagerFake {
public:
    zk_int32 GetSessionRole() const override { return 0; }
    bool LeaveSession() override {
        ++leaves;
        return true;
    }
    zk_int32 leaves = 0;
};

class DuelOwner : public INetSummonFlowOwner {
public:
    bool HasLocalPlayer() override { return true; }
    bool HasLocalCharacterData() override { return true; }
    // The partner's rank is set against this 3: Make(5) lies above it and leads to field 7,
    // Make(1) lies below it and leads to field 8.
    zk_uint8 GetLocalRank() override { return 3; }
    // The field id comes back as the x coordinate, so the guest's place shows which field was
    // asked for: field 7 gives x 7.0. Any id is accepted, so a field is not refused here.
    bool GetDuelFieldPlace(zk_int32 fieldId, NetPlaceRecord& out) override {
        out = NetPlaceRecord{zk_float32(fieldId), 0.0f, 1.0f, 0.25f};
        return true;
    }
    void QueueLaterNotice(const NetPartnerRecord&, zk_int32 notice) override { later.push_back(notice); }
    void BuildWorldData(NetWorldDataRecord&) override { ++worldsBuilt; }
    std::vector<zk_int32> later;
    zk_int32 worldsBuilt = 0;
};

// The arena's world: the duel's start dialog and item and the arena event, recorded.
struct ArenaWorld : INetSvrDuelGame {
    std::vector<std::string> log;
    zk_int32 CurrentAreaIndex() override { return 2; }
    // The attempt is logged before false is returned, so the log shows the call even though the
    // event fails.
    bool StartAreaEvent(zk_int32 area, zk_int32 event) override {
        log.push_back("Event " + std::to_string(area) + " " + std::to_string(event));
        return false;
    }
    bool RemoveInventoryItem(zk_int32 item) override {
        log.push_back("Remove " + std::to_string(item));
        return true;
    }
    // Member 20 is the fixture's guest. A null handle or another member gives "?", which would
    // then show up in the logged notice.
    std::u16string OpponentName(const void* handle) override {
        return handle != nullptr && *static_cast<const Handle*>(handle) == NetTestMember(20) ? u"Rival" : u"?";
    }
    // Narrows each UTF-16 unit to one char, which keeps an ASCII name such as Rival intact but
    // would cut other characters.
    void ShowFormattedNotice(zk_int32 id, const std::u16string& name) override {
        log.push_back("Notice " + std::to_string(id) + " " + std::string(name.begin(), name.end()));
    }
};

class DuelAcceptTest : public NetParamTestSupport::NetParamTest {
protected:
    // Sets up the session, the parameter tables, the globals and then a slot area that can hold a
    // duel. A failed assertion in here skips the test body, while TearDown still runs.
    void SetUp() override {
        NetParamTest::SetUp();
        registry.sessionManager = &session;
        MakeContainer();
        ZKTest::NetworkParamRowValues network;
        network.hostJoinTimeout = 20.0f;
        Deliver(NetParamContainer::kNetworkParam, ZKTest::WriteNetworkParamTable(network));
        std::vector<ZKTest::NetworkMessageParamRowValues> rows;
        for (zk_uint32 notice : {18u, 29u, 38u, 41u, 56u}) {
            ZKTest::NetworkMessageParamRowValues row;
            row.notice = notice;
            for (zk_uint32& id : row.ids) id = zk_uint32(MessageOf(zk_int32(notice)));
            rows.push_back(row);
        }
        Deliver(NetParamContainer::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable(rows));
        NetNotices::SetFrontEnd(&frontEnd);
        NetSetMultiplayCtrlGame(&game);
        NetSvrDuelGame::Set(&arena);
        game.source.complete = true;
        ASSERT_TRUE(slots.Start(nullptr));
        // Tries slot sets 0 to 14 until one offers a slot for type 16. Each change names the old
        // set and the new one and is followed by an update before the next check. If a slot is
        // there already, the loop does nothing.
        for (zk_int32 set = 0; set < 15 && !slots.CanReserveSlot(kDuelType); ++set) {
            slots.OnSlotSetChanged(slots.GetSetState()->currentSet, set);
            slots.Update();
        }
        ASSERT_TRUE(slots.CanReserveSlot(kDuelType));
    }
    void TearDown() override {
        // The control goes while the game, the arena and the front end are still set, so its
        // destructor can still reach them. The globals are cleared afterwards because they point
        // at members of this fixture, which end with it.
        control.reset();
        NetSvrDuelGame::Set(nullptr);
        NetSetMultiplayCtrlGame(nullptr);
        NetNotices::SetFrontEnd(nullptr);
        NetParamTest::TearDown();
    }
    // Leaves the control with its guest joined and identified, so that Frame has only the later
    // phases to answer. Fields 7 and 8 are the two candidates, and the rank passed in decides
    // between them once the sequence is built.
    void Make(zk_uint8 rank) {
        NetPartnerRecord partner = Partner(kDuelType, u"rival");
        partner.partnerId = 300;
        partner.areaState = 1;
        partner.duelFieldA = 7;
        partner.duelFieldB = 8;
        partner.partnerRank = rank;
        control = std::make_unique<NetDuelAcceptMultiplayCtrl>(nullptr, slots, owner, partner);
        control->OnGuestJoined(guest, {});
        NetGuestIdentityRecord identity;
        identity.partner = partner;
        control->OnGuestInfo(identity);
    }
    // One frame: the gates, the update, then what the guest and the game answer in that phase.
    void Frame(zk_float32 seconds = 0.25f) {
        control->AdvanceGates({control.get()});
        control->Update(seconds);
        // The phase is read after the update, so an answer given here is first seen by the next
        // frame's update. Phases 5 and 8 get the same answer, repeated for as long as the phase
        // lasts.
        switch (control->GetPhase()) {
            case 5:
            case 8:
                control->OnMemberReady(guest, true);
                break;
            case 12:
                // Answers the first warp for both sides, and once only. The warp home is left
                // alone, so a test that wants the host to arrive has to call OnWarpCompleted
                // itself.
                if (game.warps.size() == 1 && !warped) {
                    warped = true;
                    control->OnWarpCompleted();
                    control->OnGuestWarpFinished();
                }
                break;
            case 15: {
                NetGuestCharacterRecord character;
                // Zeroing the whole record first means the name reads as the single letter R, with
                // zeros after it.
                std::memset(&character.record, 0, sizeof(character.record));
                character.record.name[0] = u'R';
                control->OnGuestData(character);
                break;
            }
            default:
                break;
        }
    }
    // Gives up after 200 frames, which is 50 seconds at the default step, and reports nothing when
    // the phase was not reached. A test that depends on the phase has to check it afterwards.
    void RunUntilPhase(zk_int32 phase, int frames = 200) {
        for (int frame = 0; frame < frames && control->GetPhase() != phase; ++frame) Frame();
    }

    LeavingSession session;
    ArenaWorld arena;
    RecordingNoticeFrontEnd frontEnd;
    RecordingGame game;
    NetSummonSlotAreaManager slots;
    DuelOwner owner;
    Handle guest = NetTestMember(20);
    // Declared after the slots and the owner it works with. Members are destroyed in reverse
    // order, so both outlive it even without the reset in TearDown.
    std::unique_ptr<NetDuelAcceptMultiplayCtrl> control;
    // Make does not clear this. A second duel in the same test gets its warp answered only if the
    // first one ended before any warp, as in the abort test.
    bool warped = false;
};

TEST_F(DuelAcceptTest, TheHostGoesToTheChosenFieldAndTheDuelStartsOnTheGuestsRecord) {
    Make(5);
    RunUntilPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    ASSERT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying);
    EXPECT_EQ(control->GetDuelFieldId(), 7) << "a partner ranked above the host: candidate A";
    EXPECT_TRUE(control->IsSequenceRunning());
    ASSERT_GE(game.warps.size(), 1u);
    EXPECT_EQ(game.warps[0].mapId, 7) << "the host's warp to the field";
    EXPECT_FLOAT_EQ(control->GetGuestPlace().x, 7.0f) << "the guest's place is the field's point";
    EXPECT_EQ(owner.worldsBuilt, 1);
    // The flag gathers over all packets, because others may have been sent around the one looked
    // for. The order of the packets is not checked.
    bool worldSent = false;
    for (const auto& packet : session.sent) worldSent = worldSent || (packet.type == 12 && packet.toPeer == guest);
    EXPECT_TRUE(worldSent);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(38)});
    bool replied = false;
    for (const auto& packet : session.sent) replied = replied || (packet.type == 10 && packet.toPeer == guest);
    EXPECT_TRUE(replied);

    EXPECT_TRUE(arena.log.empty()) << "the start waits three seconds";
    // Forty frames are ten seconds, well past the three-second start wait. The log then shows the
    // order of the start: the dialog, the item, and last the event, with area 2 taken from
    // CurrentAreaIndex.
    for (int frame = 0; frame < 40; ++frame) Frame();
    EXPECT_EQ(arena.log, (std::vector<std::string>{"Notice 1210121 Rival", "Remove 62100000", "Event 2 10"}));
    EXPECT_TRUE(control->IsSequenceRunning()) << "an arena event that fails still lets the duel run";
}

TEST_F(DuelAcceptTest, AFieldTheGameCannotReachStopsTheSequence) {
    Make(1);
    // The guest has already been identified by Make, so this shows that the identity alone does
    // not pick the field.
    EXPECT_EQ(control->GetDuelFieldId(), -1) << "chosen when the sequence is built";
    RunUntilPhase(12);
    EXPECT_EQ(control->GetDuelFieldId(), 8) << "a partner ranked below the host: candidate B, unknown to the game";
    // Two and a half seconds more. The sequence stops, but the phase does not move on to playing
    // or ending.
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_FALSE(control->IsSequenceRunning());
    EXPECT_EQ(control->GetPhase(), 12);
}

TEST_F(DuelAcceptTest, TheGuestLeavingMidDuelSendsTheHostHomeAfterTheEndWaitAndTheFreeLock) {
    Make(5);
    RunUntilPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    for (int frame = 0; frame < 20; ++frame) Frame();  // past the start wait, at the duel's end wait
    frontEnd.shown.clear();
    // Counted here so that the way home can be checked as exactly one more warp, however many the
    // set-up made.
    const size_t warpsBefore = game.warps.size();

    // The lock is free at the moment the guest leaves and is taken right after, so the wait below
    // is caused by the lock alone.
    game.eventLock = false;
    control->OnMemberLeft(u"rival", 0);
    EXPECT_TRUE(control->IsEventLockNoticeSet());
    EXPECT_EQ(control->GetResultId(), 3);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(41)}) << "notice 56 falls outside the set-up";

    game.eventLock = true;  // the arena's event still holds the lock
    // Ten seconds is twice the five-second end wait, so what still holds the host back at this
    // point is the lock.
    for (int frame = 0; frame < 40; ++frame) Frame();  // 10 s
    EXPECT_EQ(session.leaves, 0) << "waits for the free lock";
    game.eventLock = false;
    // Three frames are 0.75 seconds, short of the one-second wait that starts when the lock is
    // free. The ten frames after them bring it to 3.25 seconds.
    for (int frame = 0; frame < 3; ++frame) Frame();
    EXPECT_EQ(session.leaves, 0) << "then the one-second wait";
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(session.leaves, 1);
    EXPECT_EQ(owner.later, std::vector<zk_int32>{31});
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseEnding);
    ASSERT_EQ(game.warps.size(), warpsBefore + 1) << "the way home";
    ASSERT_FALSE(game.results.empty());
    EXPECT_EQ(game.results.back(), std::make_pair(zk_int32(kDuelType), zk_int32(3)));

    // Frame does not answer the second warp, so the arrival at home is reported by hand. Two
    // frames then take the control from ending to finished.
    control->OnWarpCompleted();
    Frame();
    Frame();
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
}

TEST_F(DuelAcceptTest, TheEndWaitRunsFiveSecondsOnceAResultIsSet) {
    Make(5);
    RunUntilPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    for (int frame = 0; frame < 20; ++frame) Frame();
    control->SetResult(1);
    control->SetResult(2);
    EXPECT_EQ(control->GetResultId(), 1) << "the first result stays";
    // Together with the twelve frames below this makes 7.75 seconds, enough for the five-second
    // end wait and the one-second wait before leaving, six in all.
    for (int frame = 0; frame < 19; ++frame) Frame();  // 4.75 s
    EXPECT_EQ(session.leaves, 0);
    for (int frame = 0; frame < 12; ++frame) Frame();
    EXPECT_EQ(session.leaves, 1);
    EXPECT_TRUE(owner.later.empty()) << "no later notice without the guest leaving";
}

TEST_F(DuelAcceptTest, AnEndRequestDuringTheDuelTellsTheGuestAndSendsTheHostHome) {
    Make(5);
    RunUntilPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    // The phase changes to ending within this call, with no update in between, and result 3 is set
    // although SetResult was not called.
    control->OnEnd(0);
    EXPECT_EQ(control->GetEndReason(), 8);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseEnding);
    EXPECT_EQ(control->GetResultId(), 3);
    bool told = false;
    for (const auto& packet : session.sent) told = told || (packet.type == NetMultiplayPacket::kFlowEnd && packet.toPeer == guest);
    EXPECT_TRUE(told);
    // Runs for up to 20 seconds but stops as soon as the game has received a result, which comes
    // before the way home is complete.
    for (int frame = 0; frame < 80 && game.results.empty(); ++frame) Frame();
    EXPECT_EQ(session.leaves, 1);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseEnding) << "until the way home completes";
    control->OnWarpCompleted();
    Frame();
    Frame();
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
}

TEST_F(DuelAcceptTest, AbortAndKindFiveEndTheSetUpAtOnceAndTheDuelThroughItsSequence) {
    Make(5);
    RunUntilPhase(5);
    control->OnEnd(5);
    EXPECT_EQ(control->GetEndReason(), 12);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseEnding);
    Frame();
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished) << "no sequence to wait for";

    control.reset();  // its slot goes before the next partner's is taken
    Make(5);
    RunUntilPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    ASSERT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying) << control->GetEndReason();
    // The first control ran on this same session, so the leave made by Abort is measured against
    // the count so far.
    const zk_int32 leaves = session.leaves;
    control->Abort();
    EXPECT_EQ(session.leaves, leaves + 1);
    EXPECT_EQ(control->GetResultId(), 3);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying) << "the sequence takes the host home";
    EXPECT_TRUE(control->IsSequenceRunning());
}

TEST_F(DuelAcceptTest, TheGuestLeavingBeforeTheSequenceFinishesTheControl) {
    Make(5);
    RunUntilPhase(5);
    // The same call as in the middle of a duel, but with no sequence running it finishes the
    // control at once and shows notice 56 instead of 41.
    control->OnMemberLeft(u"rival", 0);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(56)});
    EXPECT_FALSE(control->IsEventLockNoticeSet());
}

}  // namespace NetDuelAcceptMultiplayCtrlTest
