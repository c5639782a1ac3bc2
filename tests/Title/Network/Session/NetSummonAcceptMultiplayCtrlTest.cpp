// The host's side of a summon: the acceptance check and slot, the join time-out, the gates two
// concurrent guests pass in turn, the reply the guest receives, the wait for a type-14 guest's
// place, and how end requests and the guest's character record end the flow.
#include "Title/Source/Network/Session/NetSummonAcceptMultiplayCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/NetworkParamWriter.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetParamTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetSummonAcceptMultiplayCtrlTest {

using namespace NetMultiplayCtrlTestSupport;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
using Handle = ZKJT::JTPlayerDataHandle;

// Gives each notice its own message id, for example notice 47 becomes 470001, so a test can tell
// from the shown id which notice was raised.
constexpr zk_int32 MessageOf(zk_int32 notice) { return notice * 10000 + 1; }

// Records what the flows send through it; the world has a local player with character data.
class FakeOwner : public INetSummonFlowOwner {
public:
    // Both arguments are ignored, so the acceptance check fails for every partner type once a test
    // clears the flag.
    bool AcceptsMultiplay(zk_int32, bool) override { return accepts; }
    bool CanAcceptPartner(zk_uint32, zk_int32, zk_int32) override { return true; }
    zk_int32 GetSecondBlockCount() override { return secondBlock; }
    bool IsHostileFlowRunning() override { return hostileRunning; }
    bool HasLocalPlayer() override { return true; }
    bool HasLocalCharacterData() override { return true; }
    // The control's reply to the guest is checked against this place: position[0] is 10 and yaw is
    // 0.5.
    bool GetLocalPlace(NetPlaceRecord& out) override {
        out = localPlace;
        return true;
    }
    zk_int32 GetCurrentMapId() override { return 0x0A020300; }
    zk_uint32 GetServerIdWord() override { return 0xCAFE0001u; }
    zk_uint8 GetCurrentRound() override { return 2; }
    // Only member 5 has a name here. It is the same text the tests pass to OnMemberLeft, which is
    // given a name and not a handle.
    std::u16string GetHandleName(const Handle& member) override {
        return member == NetTestMember(5) ? u"member5" : u"";
    }
    // Kept in call order, because the two-guest test checks entries by index as well as by
    // content.
    void SendMemberList(bool first, const Handle& to, const std::vector<Handle>& handles) override {
        lists.push_back({first, to, handles});
    }
    // Marks one byte at the event flags offset, so that a parsed world packet shows the owner's
    // part reached the wire. The counter shows how often a world was built.
    void BuildWorldData(NetWorldDataRecord& world) override {
        world.block[NetWorldDataRecord::kEventFlagsOffset] = 0x5A;
        ++worldsBuilt;
    }
    // Joins both names into one text such as "first/Aria", so a single comparison checks that a
    // guest was paired with its own character record.
    void SendGuestArrived(zk_uint8, zk_uint8, const std::u16string& guestName, const NetPlaceRecord&,
                          const std::u16string& characterName) override {
        arrivals.push_back(guestName + u"/" + characterName);
    }
    void KickMember(const Handle& member) override { kicked.push_back(member); }
    // Fills the place even while the character is missing, so the return value alone tells the
    // caller whether it may be used.
    bool GetMemberCharacterPlace(const Handle&, NetPlaceRecord& out) override {
        out = NetPlaceRecord{4.0f, 5.0f, 6.0f, 0.0f};
        return guestCharacterPresent;
    }
    // Counts the sends by handle and keeps the last place, whose z tells the guest's position (6)
    // from the host's own (-4).
    void SendHostPlace(const Handle& to, zk_uint8, zk_uint8, const NetPlaceRecord& place) override {
        hostPlaces.push_back(to);
        lastHostPlace = place;
    }
    bool guestCharacterPresent = false;
    std::vector<Handle> hostPlaces;
    NetPlaceRecord lastHostPlace;

    struct List {
        bool first;
        Handle to;
        std::vector<Handle> handles;
    };
    bool accepts = true;
    bool hostileRunning = false;
    zk_int32 secondBlock = 0;
    // Differs in every field, so a swapped coordinate in the reply would show.
    NetPlaceRecord localPlace{10.0f, 2.0f, -4.0f, 0.5f};
    std::vector<List> lists;
    zk_int32 worldsBuilt = 0;
    std::vector<std::u16string> arrivals;
    std::vector<Handle> kicked;
};

// The game with the host's multiplay context value a test sets.
class ContextGame : public RecordingGame {
public:
    // Tests set this value before they create the control and give the guest's identity a
    // different one to provoke a mismatch.
    zk_uint32 GetMultiplayContextValue() override { return contextValue; }
    zk_uint32 contextValue = 0;
};

// Owns everything the controls refer to. A test creates its controls as locals, so they are
// destroyed, and release their slots, while slots and owner still exist.
class SummonAcceptTest : public NetParamTestSupport::NetParamTest {
protected:
    void SetUp() override {
        NetParamTest::SetUp();
        // The registry and the two setters below receive plain pointers to fixture members, so
        // these members must outlive their use.
        registry.sessionManager = &session;
        registry.players = &players;
        // Member 1 is the host itself. It turns up again in the member list that a new guest
        // receives.
        session.localPeer = NetTestMember(1);
        MakeContainer();
        ZKTest::NetworkParamRowValues network;
        // The join time-out test counts against this value: at 0.5 s a frame, 20 s is 40 frames.
        network.hostJoinTimeout = 20.0f;
        Deliver(NetParamContainer::kNetworkParam, ZKTest::WriteNetworkParamTable(network));
        std::vector<ZKTest::NetworkMessageParamRowValues> rows;
        // A test that expects another notice needs its number added here, since these are the only
        // message rows delivered.
        for (zk_uint32 notice : {16u, 18u, 21u, 23u, 29u, 38u, 47u, 48u, 56u}) {
            ZKTest::NetworkMessageParamRowValues row;
            row.notice = notice;
            // Every id column of a row gets the same value, so the shown id does not depend on
            // which column the notice code picks.
            for (zk_uint32& id : row.ids) id = zk_uint32(MessageOf(zk_int32(notice)));
            rows.push_back(row);
        }
        Deliver(NetParamContainer::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable(rows));
        NetNotices::SetFrontEnd(&frontEnd);
        NetSetMultiplayCtrlGame(&game);
        // A fatal failure here makes the test framework skip the test body, so no test runs on
        // slots that did not start.
        ASSERT_TRUE(slots.Start(nullptr));
        // The arguments are the old set and the new one, as the calls in UseSetFor show. Update
        // follows each change before slots are asked for.
        slots.OnSlotSetChanged(14, 13);
        slots.Update();
    }
    // Clears the global pointers first, because game and frontEnd die with the fixture and would
    // otherwise be left dangling for the next test.
    void TearDown() override {
        NetSetMultiplayCtrlGame(nullptr);
        NetNotices::SetFrontEnd(nullptr);
        NetParamTest::TearDown();
    }

    // Moves to the first slot set that has room for the type (the slot rules are not under test).
    void UseSetFor(zk_int32 type) {
        // Tries sets 0 to 14 and stops at the first with room. If the current set already has room
        // the body never runs, so the set chosen by PrepareWatchedSlot stays in place when it
        // fits.
        for (zk_int32 set = 0; set < 15 && !slots.CanReserveSlot(type); ++set) {
            slots.OnSlotSetChanged(slots.GetSetState()->currentSet, set);
            slots.Update();
        }
        // A fatal assertion in a helper leaves only the helper, so Make would still go on to build
        // its control after this failure.
        ASSERT_TRUE(slots.CanReserveSlot(type)) << type;
    }
    // A type-5 guest fits only while a hostile guest's slot is taken: set 13 with one taken.
    void PrepareWatchedSlot() {
        // Repeated calls keep the first reservation. The three type-5 cases of the end reason
        // table rely on this, since id 999 would otherwise be reserved again.
        if (slots.IsKindInUse(8)) return;
        slots.OnSlotSetChanged(slots.GetSetState()->currentSet, 13);
        slots.Update();
        // Id 999 belongs to no partner under test, so destroying a tested control does not free
        // this slot. The slot is reserved first and then confirmed.
        ASSERT_TRUE(slots.ReserveSlot(8, 999));
        ASSERT_TRUE(slots.ConfirmSlot(8, 999));
    }
    // The control with its phase setter open, so a test can stand it in a step.
    struct TestedAccept : NetSummonAcceptMultiplayCtrl {
        using NetSummonAcceptMultiplayCtrl::NetSummonAcceptMultiplayCtrl;
        using NetSummonAcceptMultiplayCtrl::SetPhase;
    };
    // Needs room for the type before construction, because the constructor itself runs the
    // acceptance check and reserves the slot. The id tells apart two partners of the same type.
    // Destroying the returned control gives the slot back.
    std::unique_ptr<TestedAccept> Make(zk_uint8 type, zk_uint32 id, std::u16string name) {
        UseSetFor(type);
        NetPartnerRecord partner = Partner(type, std::move(name));
        partner.partnerId = id;
        partner.areaState = 1;
        return std::make_unique<TestedAccept>(nullptr, slots, owner, partner);
    }
    // Copies the control's own partner record, so the identity agrees with what the control
    // expects. A test that wants a refusal changes the copy afterwards. The cast is there to call
    // GetPartner through a const reference; the controls passed in are not const objects.
    static NetGuestIdentityRecord Identity(const NetAcceptMultiplayCtrl& control) {
        NetGuestIdentityRecord identity;
        identity.partner = const_cast<NetAcceptMultiplayCtrl&>(control).GetPartner();
        return identity;
    }
    // The record is zeroed first because the loop copies the letters without a terminator; the
    // zeros after them end the name. The name must therefore be shorter than the record's name
    // array, as the four-letter names used here are.
    static NetGuestCharacterRecord Character(const char16_t* name) {
        NetGuestCharacterRecord character;
        std::memset(&character.record, 0, sizeof(character.record));
        for (zk_uint32 i = 0; name[i] != 0; ++i) character.record.name[i] = zk_wchar(name[i]);
        return character;
    }
    // Keeps the order of sending, so entry 0 is the earliest packet of that type. The pointers
    // lead into session.sent, so read them before anything more is sent.
    std::vector<const NetSessionManagerFake::SentPacket*> Sent(zk_uint8 type) const {
        std::vector<const NetSessionManagerFake::SentPacket*> out;
        for (const auto& packet : session.sent)
            if (packet.type == type) out.push_back(&packet);
        return out;
    }
    // Steps every control one frame: gates first, then updates, answering what each waits for.
    void Frame(const std::vector<NetSummonAcceptMultiplayCtrl*>& controls, zk_float32 seconds = 0.5f) {
        // AdvanceGates takes base class pointers, hence the converted copy. Every control is given
        // the full list, which is how it can see who else is waiting or holding a gate.
        std::vector<NetAcceptMultiplayCtrl*> list(controls.begin(), controls.end());
        // All gates are advanced before any control updates, so an update of one control cannot
        // change the gate decisions of another within the same frame.
        for (NetAcceptMultiplayCtrl* control : list) control->AdvanceGates(list);
        for (NetSummonAcceptMultiplayCtrl* control : controls) control->Update(seconds);
    }

    NetSessionManagerFake session;
    NetPlayerManager players;
    RecordingNoticeFrontEnd frontEnd;
    ContextGame game;
    NetSummonSlotAreaManager slots;
    FakeOwner owner;
};

TEST_F(SummonAcceptTest, AGuestThatNeverJoinsEndsByTheJoinTimeOutWithItsNoticeAlone) {
    auto control = Make(1, 40, u"guest");
    // 39 frames of 0.5 s make 19.5 s, just under the 20 s limit.
    for (int frame = 0; frame < 39; ++frame) Frame({control.get()});
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseJoined - 1) << "19.5 s: still waiting";
    // The 40th frame reaches exactly 20.0 s and the 41st passes it, so the check does not depend
    // on which of the two ends the wait.
    Frame({control.get()});
    Frame({control.get()});
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
    // Another 50 s, more than twice the limit, in which a repeated time-out would add a second
    // notice to the list.
    for (int frame = 0; frame < 100; ++frame) Frame({control.get()});
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(47)});
    // OnGuestJoined was never called, yet this must be true after the time-out. So the value alone
    // does not prove that a guest is present.
    EXPECT_TRUE(control->HasGuestJoined()) << "the time-out fires once";
}

TEST_F(SummonAcceptTest, AFailedAcceptanceCheckStillReservesTheSlotThatTheControlReleases) {
    // Must be set before Make, because the check runs in the constructor; the end reason is read
    // below without a single Update.
    owner.accepts = false;
    EXPECT_FALSE(slots.IsKindInUse(1));
    auto control = Make(1, 41, u"guest");
    EXPECT_EQ(control->GetEndReason(), 2);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFailed);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(29)});
    EXPECT_TRUE(slots.IsKindInUse(1));
    EXPECT_TRUE(Sent(NetMultiplayPacket::kFlowEnd).empty()) << "no guest to tell yet";
    // Destruction is what frees the slot. The failed check and the failed phase leave it taken, as
    // the line above the reset shows.
    control.reset();
    EXPECT_FALSE(slots.IsKindInUse(1));
}

TEST_F(SummonAcceptTest, TwoGuestsPassEveryGateOneAfterTheOtherAndBothReachPlay) {
    // Both partners have type 1 and differ only by id and name, so they need two slots of the same
    // kind and compete for the same gates.
    auto first = Make(1, 50, u"first");
    auto second = Make(1, 51, u"second");
    const Handle guestA = NetTestMember(10);
    const Handle guestB = NetTestMember(11);
    const Handle member = NetTestMember(5);
    // Both guests meet the same existing member, which therefore has to answer for each of them
    // separately.
    first->OnGuestJoined(guestA, {member});
    second->OnGuestJoined(guestB, {member});
    first->OnGuestInfo(Identity(*first));
    second->OnGuestInfo(Identity(*second));

    std::vector<NetSummonAcceptMultiplayCtrl*> both{first.get(), second.get()};
    bool everTogether = false;
    // 200 frames are an upper bound of 100 simulated seconds; the phase checks after the loop show
    // that both controls got through in time.
    for (int frame = 0; frame < 200; ++frame) {
        Frame(both);
        for (NetSummonAcceptMultiplayCtrl* control : both) {
            const Handle guest = control->GetGuestHandle();
            switch (control->GetPhase()) {
                // Phases 5 and 8 both wait until the pending members have answered, so the test
                // answers for all of them at once.
                case 5:
                case 8:
                    // Loops over a copy, because OnMemberReady may change the pending list while
                    // the loop is still running.
                    for (const Handle& pending : std::vector<Handle>(control->GetPendingMembers()))
                        control->OnMemberReady(pending, true);
                    break;
                case 11:
                    control->OnGuestWarpFinished();
                    break;
                // The guest's character record is accepted in this phase. The name depends on the
                // handle, so a record given to the wrong control would show in the arrivals.
                case 14:
                    control->OnGuestData(Character(guest == guestA ? u"Aria" : u"Bren"));
                    break;
                default:
                    break;
            }
        }
        // Looks at every gate after each frame, once the answers above have been given, and not
        // only at the end when both have passed.
        for (zk_int32 gate = 1; gate <= NetAcceptMultiplayCtrl::kGateCount; ++gate) {
            const bool a = gate == 1 ? first->HoldsGate1() : gate == 2 ? first->HoldsGate2() : gate == 3 ? first->HoldsGate3()
                           : gate == 4 ? first->HoldsGate4() : first->HoldsGate5();
            const bool b = gate == 1 ? second->HoldsGate1() : gate == 2 ? second->HoldsGate2() : gate == 3 ? second->HoldsGate3()
                           : gate == 4 ? second->HoldsGate4() : second->HoldsGate5();
            // Stays true once set, so a single frame in which both controls hold the same gate
            // fails the test.
            everTogether = everTogether || (a && b);
        }
    }
    EXPECT_FALSE(everTogether);
    EXPECT_EQ(first->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying);
    EXPECT_EQ(second->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying);
    // The order matters: the control that comes first in the list also finishes first.
    EXPECT_EQ(owner.arrivals, (std::vector<std::u16string>{u"first/Aria", u"second/Bren"}));
    EXPECT_EQ(frontEnd.shown, (std::vector<zk_int32>{MessageOf(38), MessageOf(38)}));
    EXPECT_EQ(owner.worldsBuilt, 2);
    const auto worlds = Sent(NetSummonPacket::kWorldData);
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0]->toPeer, guestA);
    EXPECT_EQ(worlds[1]->toPeer, guestB);
    // Only the first guest's packet is parsed; for the second the receiver and the number of
    // packets are enough.
    NetWorldDataRecord world;
    ASSERT_EQ(WorldData::Parse(worlds[0]->body.data(), zk_uint32(worlds[0]->body.size()), world), NetSummonReadResult::kOk);
    EXPECT_EQ(world.block[NetWorldDataRecord::kEventFlagsOffset], 0x5A) << "the owner's parts";
    EXPECT_EQ(world.ReadBlockWord(NetWorldDataRecord::kMemberRecordCountOffset), 1u)
        << "the host's own record; the member without an entry has none";

    // Each guest got packet 6 with the member and the host, the member got packet 6 with each
    // guest, then each guest packet 8.
    ASSERT_EQ(owner.lists.size(), 6u);
    // The flag separates the two kinds of list: true is packet 6 and false is packet 8. Two guests
    // with three lists each make the six entries. Entries 0, 1 and 5 are checked in detail, which
    // leaves the order of those between them open.
    EXPECT_TRUE(owner.lists[0].first);
    EXPECT_EQ(owner.lists[0].to, guestA);
    EXPECT_EQ(owner.lists[0].handles, (std::vector<Handle>{member, NetTestMember(1)}));
    EXPECT_EQ(owner.lists[1].to, member);
    EXPECT_EQ(owner.lists[1].handles, std::vector<Handle>{guestA});
    EXPECT_FALSE(owner.lists[5].first);
    EXPECT_EQ(owner.lists[5].to, guestB);

    // The reply: 36 bytes to each guest with the host's map, the place, the server word and round.
    const auto replies = Sent(10);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]->toPeer, guestA);
    ASSERT_EQ(replies[0]->body.size(), NetHostReplyRecord::kWireBytes);
    NetHostReplyRecord reply;
    // The body is decoded instead of compared byte by byte, so the checks below stay tied to field
    // names.
    ASSERT_TRUE(reply.ReadWire(replies[0]->body.data(), zk_uint32(replies[0]->body.size())));
    EXPECT_EQ(reply.mapId, 0x0A020300);
    EXPECT_FLOAT_EQ(reply.position[0], 10.0f);
    EXPECT_FLOAT_EQ(reply.yaw, 0.5f);
    EXPECT_EQ(reply.serverIdWord, 0xCAFE0001u);
    EXPECT_EQ(reply.round, 2);
    EXPECT_EQ(first->GetFlags() & NetAcceptMultiplayCtrl::kFlagJoinReported, NetAcceptMultiplayCtrl::kFlagJoinReported);
}

TEST_F(SummonAcceptTest, ATypeFourteenGuestWaitsInTheLastStepForItsPlace) {
    // Unlike the type-1 guests above, which reach play from the same steps, this type stops in
    // phase 15 until a place arrives.
    auto control = Make(14, 60, u"guest");
    control->OnGuestJoined(NetTestMember(10), {});
    control->OnGuestInfo(Identity(*control));
    std::vector<NetSummonAcceptMultiplayCtrl*> one{control.get()};
    // The frame limit keeps a stuck control from looping forever; the assertion after the loop
    // then reports the phase it stopped in.
    for (int frame = 0; frame < 60 && control->GetPhase() != 15; ++frame) {
        Frame(one);
        // No other member was passed to OnGuestJoined, so the guest itself is the one whose answer
        // is awaited in phases 5 and 8.
        if (control->GetPhase() == 5 || control->GetPhase() == 8) control->OnMemberReady(NetTestMember(10), true);
        if (control->GetPhase() == 11) control->OnGuestWarpFinished();
        if (control->GetPhase() == 14) control->OnGuestData(Character(u"Cato"));
    }
    ASSERT_EQ(control->GetPhase(), 15);
    // Ten more frames, or 5 s, show that waiting alone does not move the control on.
    for (int frame = 0; frame < 10; ++frame) Frame(one);
    EXPECT_EQ(control->GetPhase(), 15);
    // The arrival is not announced while the place is missing.
    EXPECT_TRUE(owner.arrivals.empty());
    NetGuestPlaceRecord place;
    place.place = NetPlaceRecord{1.0f, 2.0f, 3.0f, 0.25f};
    control->SetGuestPlace(place);
    // The test gives the control a frame after the place is set and then expects play.
    Frame(one);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying);
    EXPECT_FLOAT_EQ(control->GetGuestPlace().z, 3.0f);
}

// An end kind is judged by the partner type and the phase. Where the kind does not apply, the
// control stays in phase 14 and the record that follows decides instead.
TEST_F(SummonAcceptTest, EndKindsAndTheGuestsRecordDecideTheEndReason) {
    struct Case {
        const char* what;
        zk_uint8 type;
        std::vector<zk_int32> kinds;  // end kinds received in phase 14
        bool hostile;
        zk_int32 reason;              // 0: phase 15
        zk_int32 phase;
    };
    // Take kind 2. For type 1 it is ignored, so the record is delivered and moves the control to
    // phase 15 with reason 0. For type 6 it ends the flow with reason 9 in phase 18, and no record
    // is delivered. The two cases with an empty list are decided by the record alone.
    const Case cases[] = {
        {"end request", 1, {0}, false, 8, 17},
        {"end kind 4", 1, {4}, false, 6, 17},
        {"end kind 3", 1, {3}, false, 10, 17},
        {"end kind 1", 1, {1}, false, 11, 17},
        {"kind 2 for a basic type", 1, {2}, false, 0, 15},
        {"kind 2 for another type", 6, {2}, false, 9, 18},
        {"kind 5 for another type", 1, {5}, false, 0, 15},
        {"type 5 without a hostile flow", 5, {}, false, 13, 18},
        {"type 5 with a hostile flow", 5, {}, true, 0, 15},
        {"kind 5 for type 5 outside play", 5, {5}, true, 12, 17},
    };

    for (const Case& c : cases) {
        // Must come before Make, which finds room for type 5 only while the hostile slot is taken.
        if (c.type == 5) PrepareWatchedSlot();
        owner.hostileRunning = c.hostile;
        // The control lives for one pass of the loop, so its slot is free again and id 70 can be
        // used for every case.
        auto control = Make(c.type, 70, u"guest");
        control->OnGuestJoined(NetTestMember(10), {});
        // Stand the control in its record-waiting step.
        control->SetPhase(14);
        for (zk_int32 kind : c.kinds) control->OnEnd(kind);
        // A control that an end kind has already moved out of phase 14 gets no record, so the
        // reason checked below is the one the end kind set.
        if (control->GetPhase() == 14) control->OnGuestData(Character(u"Dara"));
        EXPECT_EQ(control->GetEndReason(), c.reason) << c.what;
        EXPECT_EQ(control->GetPhase(), c.phase) << c.what;
    }
}

TEST_F(SummonAcceptTest, TheReplyStepChecksTheBlockAndTheLocalPlayerThenAFailedFlowKicksTheGuestLater) {
    // A count other than zero stops the flow in the reply step with reason 6, the same reason that
    // end kind 4 gives in the table above.
    owner.secondBlock = 1;
    auto control = Make(1, 85, u"guest");
    control->OnGuestJoined(NetTestMember(10), {});
    // Places the control directly in the reply step, so the gates, the member answers and the
    // guest's identity play no part in this test.
    control->SetPhase(10);
    control->Update(1.0f);
    EXPECT_EQ(control->GetEndReason(), 6);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFailed);
    EXPECT_TRUE(Sent(10).empty()) << "no reply";
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(29)});
    // The 1.0 s of the failing update does not count towards the wait. After 30.0 s the guest is
    // still there, and only the next 0.5 s, 30.5 s in all, takes the wait past its limit.
    control->Update(30.0f);
    EXPECT_TRUE(owner.kicked.empty()) << "the member wait is 30 s";
    control->Update(0.5f);
    EXPECT_EQ(owner.kicked, std::vector<Handle>{NetTestMember(10)});
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
}

TEST_F(SummonAcceptTest, DuringPlayTheGuestGetsItsPositionOnceItsCharacterExists) {
    auto control = Make(1, 86, u"guest");
    control->OnGuestJoined(NetTestMember(10), {});
    control->SetPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    // The character does not exist yet, so nothing is sent, and the control must ask again in a
    // later update.
    control->Update(0.1f);
    EXPECT_TRUE(owner.hostPlaces.empty());
    owner.guestCharacterPresent = true;
    control->Update(0.1f);
    // The second update with a character present must not send again; the list below would then
    // hold two handles.
    control->Update(0.1f);
    EXPECT_EQ(owner.hostPlaces, std::vector<Handle>{NetTestMember(10)}) << "once";
    // 6 is the z of the guest's character, while the host's own place has -4. The guest is told
    // where it stands itself.
    EXPECT_FLOAT_EQ(owner.lastHostPlace.z, 6.0f);
    EXPECT_NE(control->GetFlags() & NetAcceptMultiplayCtrl::kFlagGuestRegistered, 0u);
}

TEST_F(SummonAcceptTest, AnEndRequestDuringPlayIsHeldAndGivenUpAfterItsLimit) {
    auto control = Make(1, 80, u"guest");
    control->OnGuestJoined(NetTestMember(10), {});
    control->SetPhase(NetAcceptMultiplayCtrl::kPhasePlaying);
    // The same kind 0 ends the flow with reason 8 in phase 14. During play it leaves reason and
    // phase as they are and only starts a wait.
    control->OnEnd(0);
    EXPECT_EQ(control->GetEndReason(), 0);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying);
    // The limit lies between the two checks: 299 s is still play, and 301 s in all is finished.
    control->Update(299.0f);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhasePlaying);
    control->Update(2.0f);
    EXPECT_EQ(control->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
}

TEST_F(SummonAcceptTest, TheGuestLeavingFinishesAndAnotherMemberLeavesTheLists) {
    const Handle member = NetTestMember(5);
    // Takes the hostile slot first, without which a type-5 partner has no room.
    PrepareWatchedSlot();
    auto watched = Make(5, 90, u"watched");
    watched->OnGuestJoined(NetTestMember(12), {member});
    watched->OnMemberLeft(u"member5", 8);
    EXPECT_EQ(watched->GetEndReason(), 13) << "a type-5 partner loses its hostile member";
    // Releases the first control and clears the notices, so the exact comparison at the end covers
    // the second half alone.
    watched.reset();
    frontEnd.shown.clear();

    auto other = Make(1, 91, u"guest");
    other->OnGuestJoined(NetTestMember(10), {member});
    // The same departure that ends the type-5 flow means nothing to a type-1 partner, whose end
    // reason stays 0.
    other->OnMemberLeft(u"member5", 8);
    EXPECT_EQ(other->GetEndReason(), 0);
    // This is the partner's own name, so here the guest itself has left. That finishes the flow
    // and shows notice 56.
    other->OnMemberLeft(u"guest", 0);
    EXPECT_EQ(other->GetPhase(), NetAcceptMultiplayCtrl::kPhaseFinished);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(56)});
}

TEST_F(SummonAcceptTest, AGuestNamingAnotherPartnerOrAnotherContextIsRefused) {
    auto stranger = Make(1, 97, u"guest");
    stranger->OnGuestJoined(NetTestMember(10), {});
    // Starts as a matching identity and then gets another id and type, so the partner fields are
    // the only cause of the refusal.
    NetGuestIdentityRecord other = Identity(*stranger);
    other.partner.partnerId = 98;
    other.partner.multiplayType = 3;
    stranger->OnGuestInfo(other);
    // Already set when OnGuestInfo returns; no frame is needed for this refusal.
    EXPECT_EQ(stranger->GetEndReason(), 2);
    EXPECT_EQ(stranger->GetPartnerType(), 1) << "the kept record stays";
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(29)});
    // In the failed acceptance test the same reason sends no such packet, because no guest had
    // joined by then.
    ASSERT_FALSE(Sent(NetMultiplayPacket::kFlowEnd).empty()) << "the joined guest is told";
    stranger.reset();

    // The identity below carries 6 against this 5. The id and type still match, so the context is
    // what leads to reason 7. That reason is read after three frames, not straight after
    // OnGuestInfo.
    game.contextValue = 5;
    auto elsewhere = Make(1, 99, u"guest");
    elsewhere->OnGuestJoined(NetTestMember(11), {});
    NetGuestIdentityRecord identity = Identity(*elsewhere);
    identity.partner.contextValue = 6;
    elsewhere->OnGuestInfo(identity);
    for (int frame = 0; frame < 3; ++frame) Frame({elsewhere.get()});
    EXPECT_EQ(elsewhere->GetEndReason(), 7);
}

TEST_F(SummonAcceptTest, AMembersFailedAnswerOrAnIncompatibleAreaEndsTheSetUp) {
    auto control = Make(1, 95, u"guest");
    control->OnGuestJoined(NetTestMember(10), {NetTestMember(5)});
    control->OnGuestInfo(Identity(*control));
    std::vector<NetSummonAcceptMultiplayCtrl*> one{control.get()};
    // Stops as soon as the control waits for its members. Answers given earlier would not test
    // this step.
    for (int frame = 0; frame < 10 && control->GetPhase() != 5; ++frame) Frame(one);
    ASSERT_EQ(control->GetPhase(), 5);
    // One refusal does not end the wait. It is remembered until the last pending member, here the
    // guest, has answered, and then decides the outcome although that last answer was good.
    control->OnMemberReady(NetTestMember(5), false);
    Frame(one);
    EXPECT_EQ(control->GetPhase(), 5) << "the guest has not answered";
    control->OnMemberReady(NetTestMember(10), true);
    Frame(one);
    EXPECT_EQ(control->GetEndReason(), 4);
    EXPECT_EQ(frontEnd.shown, std::vector<zk_int32>{MessageOf(48)});

    // Built by hand because Make ties the control to the fixture's owner, and this part needs one
    // that reports a member's area.
    NetPartnerRecord partner = Partner(1, u"guest3");
    partner.partnerId = 96;
    partner.areaState = 3;
    class AreaOwner : public FakeOwner {
    public:
        // Reports state 2 for any member while the partner record says 3, a pair that must be
        // refused with reason 3. FakeOwner does not override this call, so in the other tests the
        // interface's default answers.
        bool GetMemberArea(const Handle&, NetSummonFlowRules::MemberArea& out) override {
            out.state = 2;
            return true;
        }
    } areaOwner;
    // Declared after areaOwner, so it is destroyed before the owner it refers to.
    NetSummonAcceptMultiplayCtrl area(nullptr, slots, areaOwner, partner);
    area.OnGuestJoined(NetTestMember(12), {NetTestMember(5)});
    area.OnGuestInfo(Identity(area));
    for (int frame = 0; frame < 4; ++frame) {
        // The list holds this control alone, so the earlier one, which still exists, does not
        // count in its gates.
        area.AdvanceGates({&area});
        area.Update(0.1f);
    }
    EXPECT_EQ(area.GetEndReason(), 3);
    // Only the last notice is compared, because the notice of the first half is still in the list.
    EXPECT_EQ(frontEnd.shown.back(), MessageOf(16));
}

}  // namespace NetSummonAcceptMultiplayCtrlTest
