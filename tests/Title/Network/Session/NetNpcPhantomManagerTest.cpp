/*
 * Drives phantom managers frame by frame on fake sessions and games, then checks the recorded game
 * calls, the entry states and the exact packet bytes. Host and guest live in one process and share
 * one registry and one game pointer, so control moves between them by making a machine current.
 * Packets travel only when a test lets one machine receive from the other, usually in the order
 * host update, receive, guest update. Requests wait in lists until the next update, and a phase
 * that runs out first sets nextPhase, with phase following one frame later, so frame counts
 * matter. The later tests hand raw bytes straight to the packet and snapshot readers.
 */
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Title/Network/Session/support/NetNpcPhantomGameFake.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPacketIds.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetNpcPhantomManagerTest {

using NetSessionTestSupport::NetNpcPhantomGameFake;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
// The game fake's log, one string per call in call order. Take() returns the log and empties it,
// so a comparison covers only what happened since the previous Take().
typedef std::vector<std::string> Calls;
typedef std::vector<zk_uint8> Bytes;

// Multiplay types of the fixed table: 1 hostile (departure message 1222101, spared by the white
// door of kind 2), 7 cooperating with no flags, 8 cooperating with the summon-sign bit.
constexpr zk_uint8 kHostileType = 1;
constexpr zk_uint8 kPlainType = 7;
constexpr zk_uint8 kSignType = 8;

// Answers the multiplay flag for the direction the basic manager picks.
class GuestFlagGame : public INetBasicManagerGame {
public:
    bool GetGameMultiplayFlag() override { return true; }
};

// One machine: its session, game, slots and manager. The registry and the game interface are
// process-wide, so a machine is made current before each of its calls.
struct Machine {
    // The machine is the host when own equals host: the fixture passes 1, 1 for the host and 2, 1
    // for the guest.
    Machine(NetManagerRegistry& registry, zk_uint64 own, zk_uint64 host, bool guest) : registry(registry) {
        session.localPeer = NetTestMember(own);
        session.hostPeer = NetTestMember(host);
        if (guest) {
            // A guest needs two flags. This one is read by the phantom manager, which then refuses
            // generate and end requests; the one in guestGame is read by the basic manager when it
            // picks its direction.
            game.multiplayFlag = true;
            basic = std::make_unique<NetBasicManager>(&guestGame);
            basic->SetMultiplayFromGame();
        }
        slots.Start(nullptr);
        // Must come before the manager is built: its constructor registers the packet receivers
        // with whichever session is current, and Receive later looks them up in this one.
        MakeCurrent();
        manager = std::make_unique<NetNpcPhantomManager>(&slots, basic.get());
    }
    // The manager goes before the slots because it was given their address. Another machine may
    // have been current, hence the switch first. Afterwards no game is set, so a surviving machine
    // must be made current again before use.
    ~Machine() {
        MakeCurrent();
        manager.reset();
        slots.Stop(nullptr);
        NetSetNpcPhantomGame(nullptr);
    }
    void MakeCurrent() {
        registry.sessionManager = &session;
        NetSetNpcPhantomGame(&game);
    }
    void Update(zk_float32 dt) {
        MakeCurrent();
        manager->Update(dt);
    }
    // Four frames of 1 s are not the same as one frame of 4 s, since a phase that runs out is only
    // left in the following frame.
    void Updates(zk_int32 frames, zk_float32 dt) {
        for (zk_int32 i = 0; i < frames; ++i) Update(dt);
    }
    // Hands every packet the other machine sent to this one's receivers, as sent by that machine.
    void Receive(Machine& from) {
        MakeCurrent();
        // A packet type for which this session has no receiver is dropped silently. The sender is
        // the other machine's local peer, which is how a guest recognises its host (peer 1).
        for (const NetSessionManagerFake::SentPacket& packet : from.session.sent)
            if (NetPacketReceiver* receiver = session.FindReceiver(packet.type))
                receiver->OnReceivePacket(packet.type, packet.body.empty() ? nullptr : packet.body.data(),
                                          static_cast<zk_uint16>(packet.body.size()), from.session.localPeer);
        // Each packet is delivered once, and later checks on sent see only what was sent after
        // this point.
        from.session.sent.clear();
    }
    const NetNpcPhantomEntry& Entry(zk_int32 index) const { return manager->GetEntry(index); }

    NetManagerRegistry& registry;
    NetSessionManagerFake session;
    NetNpcPhantomGameFake game;
    GuestFlagGame guestGame;
    // Null on the host machine. It holds the address of guestGame and is declared after it, so it
    // is destroyed first.
    std::unique_ptr<NetBasicManager> basic;
    NetSummonSlotAreaManager slots;
    std::unique_ptr<NetNpcPhantomManager> manager;
};

class NpcPhantomTest : public ::testing::Test {
protected:
    void SetUp() override { SetNetManagerRegistry(&registry); }
    // The machines must go while the registry is still set, because their destructors run manager
    // code. Left to the fixture's own destructor, they would outlive the reset below.
    void TearDown() override {
        host.reset();
        guest.reset();
        SetNetManagerRegistry(nullptr);
    }
    // Built on first use, which also makes it current. A reference taken from here dangles once
    // host is reset.
    Machine& Host() {
        if (!host) host = std::make_unique<Machine>(registry, 1, 1, false);
        return *host;
    }
    Machine& Guest() {
        if (!guest) guest = std::make_unique<Machine>(registry, 2, 1, true);
        return *guest;
    }
    // A generator entry of the type on the machine's game, its phantom requested on the host.
    static void AddEntry(Machine& machine, zk_uint32 handle, zk_uint8 type, zk_float32 stay = 20.0f) {
        machine.game.entries[handle].type = type;
        // The stay time is stored per type, not per handle, so two entries of one type on a
        // machine share the value given last.
        machine.game.stayTimes[type] = stay;
    }
    // The machine is made current first because the request reads the multiplay flag and the
    // generator entry from the current game. With the guest's game still set, a host request would
    // be refused.
    static bool Generate(Machine& machine, zk_uint32 handle) {
        machine.MakeCurrent();
        return machine.manager->RequestGenerate(handle);
    }

    NetManagerRegistry registry;
    std::unique_ptr<Machine> host;
    std::unique_ptr<Machine> guest;
};

TEST_F(NpcPhantomTest, APhantomArrivesStaysLeavesAndIsReleasedOnTheHost) {
    Machine& m = Host();
    AddEntry(m, 10, kHostileType, 4.0f);
    // Added to the fixed 5 s of leaving, which gives the 6 s counted below.
    m.game.typeLeaveTime = 1.0f;
    ASSERT_TRUE(Generate(m, 10));
    EXPECT_TRUE(m.manager->AnyPhantom()) << "a listed handle counts before it starts";

    // First frame: the entry starts, enters phase 1 (notice 33 for a hostile type) and the
    // generated handle goes to every member in packet 82.
    m.Update(1.0f);
    const NetNpcPhantomEntry& e = m.Entry(0);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.handle, 10u);
    EXPECT_EQ(e.phase, NetNpcPhantomEntry::kPhaseArriving);
    EXPECT_NE(e.slotId, -1) << "a summon slot is held";
    EXPECT_EQ(m.game.Take(), (Calls{"notice 33 1"}));
    ASSERT_EQ(m.session.sent.size(), 1u);
    EXPECT_EQ(m.session.sent[0].type, NetPacketId::kNpcPhantomGenerate);
    // Four header bytes, little-endian: generated count 1 in the low half, ended count 0 in the
    // high half. Then comes the generated list, a count byte of 1 and handle 10 in four bytes. The
    // empty ended list adds no bytes, not even a count.
    EXPECT_EQ(m.session.sent[0].body, (Bytes{1, 0, 0, 0, 1, 10, 0, 0, 0}));
    EXPECT_TRUE(m.session.sent[0].checked);
    EXPECT_EQ(m.manager->GetSerial(), 1);

    // Five seconds of arrival, then present: announced and activated in the same frame.
    m.Updates(4, 1.0f);
    // The frame that started the entry already used 1 s, so these four complete the 5 s. Only
    // nextPhase has changed so far.
    EXPECT_EQ(e.phase, NetNpcPhantomEntry::kPhaseArriving);
    EXPECT_EQ(e.nextPhase, NetNpcPhantomEntry::kPhasePresent);
    m.Update(1.0f);
    EXPECT_EQ(e.phase, NetNpcPhantomEntry::kPhasePresent);
    EXPECT_EQ(m.game.Take(), (Calls{"present 10 1", "host arrival 10", "rumble"}));
    // The status is checked from the next frame on.
    m.Update(1.0f);
    EXPECT_EQ(e.status, NetNpcPhantomEntry::kStatusAlive);
    EXPECT_EQ(m.manager->CountHostile(), 1);
    EXPECT_EQ(m.manager->CountCooperators(), 0);
    zk_uint32 hostiles[3];
    ASSERT_EQ(m.manager->ListHostileHandles(hostiles), 1);
    EXPECT_EQ(hostiles[0], 10u);

    // The stay runs out: leaving with reason 1 (a hostile result), for 5 + 1 seconds.
    m.Updates(2, 1.0f);
    // The frame that entered the present phase counts as well: 1 + 1 + 2 frames use up the 4 s
    // stay.
    EXPECT_EQ(e.nextPhase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_EQ(e.endReason, NetNpcPhantomEndReason::kTimeUp);
    m.Update(1.0f);
    EXPECT_EQ(e.phase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_EQ(m.game.Take(), (Calls{"result 1 hostile 10"}));
    m.Updates(4, 1.0f);
    m.Update(0.5f);
    m.Update(0.25f);
    // Of the 6 s, 1 + 4 + 0.5 + 0.25 are gone and 0.25 s remain, yet there is no call so far. This
    // frame began with exactly 0.5 s left, which is not below the limit; the next one begins with
    // 0.25 s and makes the call.
    EXPECT_EQ(m.game.vanishCalls[10], 0);
    // Less than half a second left: the character vanishes.
    m.Update(0.25f);
    EXPECT_EQ(m.game.vanishCalls[10], 1);
    EXPECT_EQ(e.nextPhase, NetNpcPhantomEntry::kPhaseNone);
    m.Update(1.0f);
    // The generator hears of the release one frame after nextPhase became none, in the same frame
    // that frees the entry and its slot.
    EXPECT_EQ(m.game.Take(), (Calls{"gone 10"}));
    EXPECT_FALSE(e.IsOccupied());
    EXPECT_EQ(e.id, -1);
    EXPECT_FALSE(m.manager->AnyPhantom());
    EXPECT_EQ(m.slots.GetSlotCtrl()->CountFreeMembers(), 3) << "the slot went back";
}

TEST_F(NpcPhantomTest, AFourthPhantomIsNotStartedWhileThreeEntriesAreOccupied) {
    Machine& m = Host();
    for (zk_uint32 handle = 1; handle <= 4; ++handle) AddEntry(m, handle, kPlainType);
    for (zk_uint32 handle = 1; handle <= 3; ++handle) ASSERT_TRUE(Generate(m, handle));
    EXPECT_FALSE(Generate(m, 4)) << "the generated list holds three";
    m.Update(0.1f);
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Entry(i).handle, static_cast<zk_uint32>(i + 1));
        // An id carries the serial in its upper half and the entry index in its lower half. The
        // third phantom has serial 2 and index 2, so its id is 0x00020002.
        EXPECT_EQ(m.Entry(i).id, (i << 16) | i);
    }
    // The update emptied the request list, so this second try meets a different limit: the three
    // occupied entries. Handle 4 must neither start nor use up a serial.
    Generate(m, 4);
    m.Update(0.1f);
    EXPECT_FALSE(m.manager->HasPhantomOfHandle(4));
    EXPECT_TRUE(m.manager->HasPhantomOfHandle(3));
    zk_uint8 types[4];
    EXPECT_EQ(m.manager->ListTypes(types), 3);
    EXPECT_EQ(m.manager->GetSerial(), 3);
}

TEST_F(NpcPhantomTest, GenerationIsRefusedForAGoneOrInactiveEntryAndWhileTheMultiplayFlagIsSet) {
    Machine& m = Host();
    AddEntry(m, 1, kPlainType);
    m.game.entries[1].active = false;
    EXPECT_FALSE(Generate(m, 1));
    EXPECT_FALSE(Generate(m, 99)) << "no generator entry";
    m.game.entries[1].active = true;
    m.game.multiplayFlag = true;
    EXPECT_FALSE(Generate(m, 1));
    // The flag also blocks ends: the id is not even listed, so nothing would be sent for it later.
    m.manager->RequestEnd(5);
    EXPECT_TRUE(m.manager->GetGenerateSync().ended.empty());
    m.game.multiplayFlag = false;
    // The request is accepted and listed here. The entry is looked up again when the phantom
    // starts, and a handle whose entry has gone by then is removed from the list, which is why
    // AnyPhantom turns false.
    EXPECT_TRUE(Generate(m, 1));
    // The entry goes before the next update: nothing starts.
    m.game.entries.erase(1);
    m.Update(0.1f);
    EXPECT_FALSE(m.manager->AnyPhantom());
}

TEST_F(NpcPhantomTest, AnEndIsObeyedOnlyInThePresentPhase) {
    Machine& m = Host();
    AddEntry(m, 7, kHostileType);
    Generate(m, 7);
    m.Update(1.0f);
    const zk_int32 id = m.Entry(0).id;
    // The end is discarded, not kept until the phantom may obey it: the phantom still becomes
    // present after its 5 s.
    m.manager->RequestEnd(id);
    m.Update(1.0f);
    EXPECT_EQ(m.Entry(0).phase, NetNpcPhantomEntry::kPhaseArriving) << "an end in phase 1 is ignored";
    EXPECT_EQ(m.Entry(0).endReason, 0);
    m.Updates(4, 1.0f);
    ASSERT_EQ(m.Entry(0).phase, NetNpcPhantomEntry::kPhasePresent);
    m.game.Take();
    m.session.sent.clear();
    // This id is 1, which means serial 0 in entry 1, and that entry is free. It ends nothing here
    // but is still listed and sent.
    m.manager->RequestEnd(id + 1);
    m.manager->RequestEnd(id);
    m.Update(1.0f);
    EXPECT_EQ(m.Entry(0).nextPhase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_EQ(m.Entry(0).endReason, NetNpcPhantomEndReason::kEndedByHost);
    ASSERT_EQ(m.session.sent.size(), 1u);
    // Generated count 0, so that list is absent; ended count 2, then a count byte of 2 and the ids
    // 1 and 0 in the order they were requested.
    EXPECT_EQ(m.session.sent[0].body, (Bytes{0, 0, 2, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
    m.Update(1.0f);
    EXPECT_EQ(m.game.Take(), (Calls{"message 1222101 7"})) << "the departure message, no result";
    // In phase 3 an end changes nothing.
    m.manager->RequestEnd(id);
    m.Update(1.0f);
    EXPECT_EQ(m.Entry(0).endReason, NetNpcPhantomEndReason::kEndedByHost);
    EXPECT_TRUE(m.game.Take().empty());
}

TEST_F(NpcPhantomTest, TheIdSerialStartsAgainAtZeroAfter0x7FFF) {
    Machine& m = Host();
    NetNpcPhantomSnapshot empty;
    empty.serial = 0x7FFF;
    // An empty snapshot restores no phantom but still sets the serial, which saves starting 32767
    // phantoms to get near the wrap.
    m.manager->ApplySnapshot(empty);
    AddEntry(m, 1, kPlainType);
    AddEntry(m, 2, kPlainType);
    Generate(m, 1);
    m.Update(0.1f);
    // 0x7FFF shifted up by 16 is the largest serial part that leaves the sign bit clear. One more
    // would make ids negative, while -1 marks a free entry.
    EXPECT_EQ(m.Entry(0).id, 0x7FFF0000);
    EXPECT_EQ(m.manager->GetSerial(), 0);
    Generate(m, 2);
    m.Update(0.1f);
    // Serial 0 in entry 1 gives (0 << 16) | 1 = 1. The index half keeps this id apart from others
    // that carry the same serial in another entry.
    EXPECT_EQ(m.Entry(1).id, 1);
}

TEST_F(NpcPhantomTest, ADyingPhantomLeavesThreeSecondsLaterOnTheHostAndThroughPacket83OnTheGuest) {
    Machine& h = Host();
    Machine& g = Guest();
    AddEntry(h, 5, kSignType);
    AddEntry(g, 5, kSignType);
    Generate(h, 5);
    const auto frame = [&](zk_float32 dt) {
        h.Update(dt);
        // Delivered between the two updates, so the guest starts the phantom in the same frame as
        // the host and both timers stay level.
        g.Receive(h);
        g.Update(dt);
    };
    for (zk_int32 i = 0; i < 6; ++i) frame(1.0f);
    ASSERT_EQ(h.Entry(0).phase, NetNpcPhantomEntry::kPhasePresent);
    ASSERT_EQ(g.Entry(0).phase, NetNpcPhantomEntry::kPhasePresent);
    EXPECT_EQ(g.Entry(0).id, h.Entry(0).id);
    // The final digit of the present call is 1 on the host and 0 on the guest. The sign call
    // appears only on the host.
    EXPECT_EQ(h.game.Take(), (Calls{"present 5 1", "sign 8 2", "host arrival 5", "rumble"}));
    EXPECT_EQ(g.game.Take(), (Calls{"present 5 0", "guest arrival 5", "rumble"}));
    frame(1.0f);
    EXPECT_EQ(h.manager->CountCooperators(), 1);
    EXPECT_EQ(h.manager->CountHostile(), 0);

    h.game.entries[5].character = INetNpcPhantomGame::kDead;
    g.game.entries[5].character = INetNpcPhantomGame::kDead;
    h.Update(1.0f);
    ASSERT_EQ(h.session.sent.size(), 1u);
    EXPECT_EQ(h.session.sent[0].type, NetPacketId::kNpcPhantomDead);
    // A count byte of 1, then one pair of four-byte values: handle 5 and leave kind 1.
    EXPECT_EQ(h.session.sent[0].body, (Bytes{1, 5, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(h.Entry(0).leaveTimer, 2.0f) << "3 s, one frame gone";
    g.Receive(h);
    g.Update(1.0f);
    EXPECT_EQ(g.Entry(0).leaveTimer, 2.0f);
    EXPECT_TRUE(g.session.sent.empty()) << "a guest sends nothing";
    frame(1.0f);
    frame(1.0f);
    // The timer stood at 2 s, and two more frames bring it to zero. As with the other phases,
    // phase itself changes one frame later.
    EXPECT_EQ(h.Entry(0).nextPhase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_EQ(h.Entry(0).endReason, NetNpcPhantomEndReason::kCharacterDied);
    EXPECT_EQ(g.Entry(0).endReason, NetNpcPhantomEndReason::kCharacterDied);
    frame(1.0f);
    EXPECT_EQ(h.Entry(0).phase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_EQ(g.Entry(0).phase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_TRUE(h.game.Take().empty()) << "reason 7 reports nothing";
}

TEST_F(NpcPhantomTest, TheHostsEndReachesTheGuestThroughPacket82) {
    Machine& h = Host();
    Machine& g = Guest();
    AddEntry(h, 6, kHostileType);
    AddEntry(g, 6, kHostileType);
    Generate(h, 6);
    const auto frame = [&]() {
        h.Update(1.0f);
        g.Receive(h);
        g.Update(1.0f);
    };
    for (zk_int32 i = 0; i < 6; ++i) frame();
    g.game.Take();
    // The last frame left the guest current, and its game has the multiplay flag set. Without the
    // switch the host's end request would be refused.
    h.MakeCurrent();
    h.manager->RequestEnd(h.Entry(0).id);
    frame();
    EXPECT_EQ(g.Entry(0).endReason, NetNpcPhantomEndReason::kEndedByHost);
    frame();
    EXPECT_EQ(g.Entry(0).phase, NetNpcPhantomEntry::kPhaseLeaving);
    EXPECT_EQ(g.game.Take(), (Calls{"message 1222101 6"}));
}

TEST_F(NpcPhantomTest, AGeneratorThatDropsItsPhantomEndsItAtOnceWithReason8) {
    Machine& m = Host();
    AddEntry(m, 3, kPlainType);
    Generate(m, 3);
    // Five seconds of arrival plus the frame that enters the present phase. Other tests use the
    // same six frames to get there.
    m.Updates(6, 1.0f);
    m.game.Take();
    m.game.entries[3].active = false;
    m.Update(0.5f);
    EXPECT_EQ(m.Entry(0).status, NetNpcPhantomEntry::kStatusDropped);
    EXPECT_EQ(m.Entry(0).endReason, NetNpcPhantomEndReason::kDroppedByGenerator);
    m.Update(0.5f);
    // The 7 is the phantom's type and the 3 its handle; neither is the reason.
    EXPECT_EQ(m.game.Take(), (Calls{"result 7 3"}));
}

TEST_F(NpcPhantomTest, AJoiningGuestRestoresPresentPhantomsWithTheirTimeAndNoActivationMessage) {
    Machine& h = Host();
    AddEntry(h, 1, kHostileType, 30.0f);
    AddEntry(h, 2, kPlainType, 30.0f);
    Generate(h, 1);
    Generate(h, 2);
    h.Updates(6, 1.0f);
    h.Updates(2, 1.0f);
    h.MakeCurrent();
    h.manager->OnWhiteDoorKind2();  // ends type 7, spares type 1
    h.Update(1.0f);
    ASSERT_EQ(h.Entry(0).phase, NetNpcPhantomEntry::kPhasePresent);
    ASSERT_EQ(h.Entry(1).phase, NetNpcPhantomEntry::kPhaseLeaving);
    const NetNpcPhantomSnapshot built = h.manager->BuildSnapshot();
    zk_uint8 bytes[NetNpcPhantomSnapshot::kSize];
    built.Write(bytes);
    // The count takes in the leaving phantom too. It is written to the snapshot, and the guest
    // leaves it out when restoring.
    EXPECT_EQ(bytes[0], 2);
    // The serial sits behind all three record places, filled or not: 4 bytes of count plus 3
    // records of 16 bytes make 52.
    EXPECT_EQ(bytes[52], 2) << "the serial";

    Machine& g = Guest();
    AddEntry(g, 1, kHostileType, 30.0f);
    AddEntry(g, 2, kPlainType, 30.0f);
    NetNpcPhantomSnapshot read;
    ASSERT_EQ(NetNpcPhantomSnapshot::Read(bytes, sizeof bytes, read), NetNpcPhantomReadResult::kOk);
    // No packet was passed to this guest, so whatever it knows about the host's phantoms comes
    // from the snapshot.
    g.manager->ApplySnapshot(read);
    EXPECT_EQ(g.manager->GetSerial(), 2);
    g.Update(0.5f);
    const NetNpcPhantomEntry& e = g.Entry(0);
    EXPECT_EQ(e.id, h.Entry(0).id);
    EXPECT_EQ(e.phase, NetNpcPhantomEntry::kPhasePresent);
    EXPECT_TRUE(e.fromNetwork);
    // The host spent four one-second frames of the 30 s stay, which leaves 26 s; the guest's own
    // half-second frame brings its copy to 25.5 s.
    EXPECT_FLOAT_EQ(e.phaseTimer, h.Entry(0).phaseTimer - 0.5f) << "the remaining time";
    EXPECT_FALSE(g.Entry(1).IsOccupied()) << "a leaving phantom is not restored";
    // The phantom that is not restored is reported gone to the guest's generator, ahead of the
    // restored one becoming present.
    EXPECT_EQ(g.game.Take(), (Calls{"gone 2", "present 1 0"})) << "no arrival message";
    EXPECT_EQ(g.manager->GetSerial(), 2) << "restoring takes no serial";
}

TEST_F(NpcPhantomTest, TheListenerOperationsEndEveryPresentPhantomWithTheirReasons) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*end)(NetNpcPhantomManager&);
        zk_int32 reasonHostile;  // 0: spared
        zk_int32 reasonPlain;
    };
    const Case cases[] = {
        {[](NetNpcPhantomManager& m) { m.OnLocalPlayerDied(); }, 2, 2},
        {[](NetNpcPhantomManager& m) { m.OnWhiteDoorKind5(); }, 4, 4},
        {[](NetNpcPhantomManager& m) { m.OnWhiteDoorKind2(); }, 0, 3},
        {[](NetNpcPhantomManager& m) { m.OnMapChange(1); }, 5, 5},
    };
    for (const Case& c : cases) {
        // A fresh machine for each case, since an entry that already has an end reason would no
        // longer show what the next operation does.
        host.reset();
        Machine& m = Host();
        AddEntry(m, 1, kHostileType);
        AddEntry(m, 2, kPlainType);
        Generate(m, 1);
        Generate(m, 2);
        m.Updates(6, 1.0f);
        c.end(*m.manager);
        // No update runs in between: these operations mark the entries at once, unlike RequestEnd,
        // which waits for the next frame.
        EXPECT_EQ(m.Entry(0).endReason, c.reasonHostile);
        EXPECT_EQ(m.Entry(0).nextPhase, c.reasonHostile != 0 ? 3 : 2);
        EXPECT_EQ(m.Entry(1).endReason, c.reasonPlain);
    }
}

TEST_F(NpcPhantomTest, ClearAllReleasesTheSlotsWithoutTellingTheGenerators) {
    Machine& m = Host();
    AddEntry(m, 1, kPlainType);
    Generate(m, 1);
    m.Update(1.0f);
    m.game.Take();
    AddEntry(m, 2, kPlainType);
    Generate(m, 2);
    // At this point handle 1 is arriving with a slot held, and handle 2 is only listed. Both have
    // to go, and the next update must not start either of them again.
    m.manager->ClearAll();
    EXPECT_FALSE(m.manager->AnyPhantom()) << "a handle listed for the old world is dropped too";
    EXPECT_EQ(m.manager->GetSerial(), 0);
    EXPECT_EQ(m.slots.GetSlotCtrl()->CountFreeMembers(), 3);
    m.Update(1.0f);
    EXPECT_TRUE(m.game.Take().empty());
}

TEST(NpcPhantomDirections, ALeaveReportsOrShowsByItsReasonTheSameOnHostAndGuest) {
    NetNpcPhantomGameFake game;
    NetSetNpcPhantomGame(&game);
    // Reason 6 is the host's end, 7 a dead character and 8 a drop by the generator. Only reason 1
    // gives a result marked hostile; 3, 4 and 8 give the plain result even for this hostile type.
    struct Case {
        zk_int32 reason;
        Calls calls;
    };
    // Type 1 is hostile; reason 6 shows its departure message.
    const Case cases[] = {{1, {"result 1 hostile 4"}}, {2, {}},
                          {3, {"result 1 4"}},         {4, {"result 1 4"}},
                          {5, {}},                     {6, {"message 1222101 4"}},
                          {7, {}},                     {8, {"result 1 4"}}};
    NetNpcPhantomDirection_HOST host;
    NetNpcPhantomDirection_GUSET guest;
    for (const Case& c : cases) {
        host.OnLeave(kHostileType, 4, c.reason);
        // Take() empties the log, so the guest comparison below does not see the host's calls.
        EXPECT_EQ(game.Take(), c.calls) << "host, reason " << c.reason;
        guest.OnLeave(kHostileType, 4, c.reason);
        EXPECT_EQ(game.Take(), c.calls) << "guest, reason " << c.reason;
    }
    // Indexed by multiplay type; 0 means the type has no departure message.
    const zk_int32 departures[] = {0, 1222101, 1222102, 1222101, 1222102, 1222103, 0};
    for (zk_uint8 type = 0; type < 7; ++type)
        EXPECT_EQ(NetNpcPhantomDirection::DepartureMessage(type), departures[type]) << int(type);
    // Arrival: the host shows notice 33 only for a hostile type; a guest shows nothing.
    host.OnArrive(kPlainType, 4);
    guest.OnArrive(kHostileType, 4);
    EXPECT_TRUE(game.Take().empty());
    NetSetNpcPhantomGame(nullptr);
}

// ---- Outside bytes

Bytes Words(zk_uint32 header, std::initializer_list<zk_uint8> rest) {
    // Builds a packet 82 body. The header is written low byte first, with the generated count in
    // its low 16 bits and the ended count in its high 16 bits, so 0x10001 announces one of each.
    Bytes out = {static_cast<zk_uint8>(header), static_cast<zk_uint8>(header >> 8), static_cast<zk_uint8>(header >> 16),
                 static_cast<zk_uint8>(header >> 24)};
    out.insert(out.end(), rest);
    return out;
}

TEST(NpcPhantomPackets, Packet82IsCheckedAgainstItsBodyAndKeepsThreeValuesPerList) {
    struct Case {
        const char* what;
        Bytes body;
        NetNpcPhantomReadResult result;
        zk_uint32 generated, ended;
    };
    // The length is judged from the header before the count byte is compared. The huge count
    // announces 65535 ids, so it is truncated although 0xFF differs too; in the differing case the
    // bytes for one handle are present, and only then does the 2 against 1 matter.
    const Case cases[] = {
        {"empty", Bytes{}, NetNpcPhantomReadResult::kTruncated, 0, 0},
        {"header only", Words(0, {}), NetNpcPhantomReadResult::kOk, 0, 0},
        {"one handle", Words(1, {1, 9, 0, 0, 0}), NetNpcPhantomReadResult::kOk, 1, 0},
        {"handle cut short", Words(1, {1, 9, 0, 0}), NetNpcPhantomReadResult::kTruncated, 0, 0},
        {"count byte differs", Words(1, {2, 9, 0, 0, 0}), NetNpcPhantomReadResult::kBadCount, 0, 0},
        {"ended list missing", Words(0x10001, {1, 9, 0, 0, 0}), NetNpcPhantomReadResult::kTruncated, 0, 0},
        {"five handles", Words(5, {5, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}),
         NetNpcPhantomReadResult::kOk, 3, 0},
        {"a huge count", Words(0xFFFF0000, {0xFF}), NetNpcPhantomReadResult::kTruncated, 0, 0},
    };
    for (const Case& c : cases) {
        NetNpcPhantomGenerateSync::List generated, ended;
        EXPECT_EQ(NetNpcPhantomGenerateSync::Parse(c.body.data(), static_cast<zk_uint32>(c.body.size()), generated, ended),
                  c.result)
            << c.what;
        // A failed parse leaves both lists empty, even when the first list was complete and only
        // the ended one was missing. Five handles are valid input, but only the first three are
        // kept.
        EXPECT_EQ(generated.size(), c.generated) << c.what;
        EXPECT_EQ(ended.size(), c.ended) << c.what;
    }
}

TEST(NpcPhantomPackets, Packet83NeedsOneToNPairsAndMergesByHandle) {
    NetNpcPhantomDeadSync::List pairs;
    const Bytes none = {0};
    // Zero pairs is an error here, whereas packet 82 may announce two empty lists.
    EXPECT_EQ(NetNpcPhantomDeadSync::Parse(none.data(), 1, pairs), NetNpcPhantomReadResult::kBadCount);
    // One pair needs 1 + 4 + 4 = 9 bytes, and this body has 8.
    const Bytes shortPair = {1, 5, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(NetNpcPhantomDeadSync::Parse(shortPair.data(), 8, pairs), NetNpcPhantomReadResult::kTruncated);
    Bytes four = {4};
    for (zk_uint8 h = 1; h <= 4; ++h) four.insert(four.end(), {h, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(NetNpcPhantomDeadSync::Parse(four.data(), static_cast<zk_uint32>(four.size()), pairs),
              NetNpcPhantomReadResult::kOk);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].handle, 3u);

    // The list already holds handles 1, 2 and 3. Handle 2 is found and only its kind changes;
    // handle 9 is new and finds no room.
    NetNpcPhantomDeadSync::Merge(pairs, {2, 2});
    NetNpcPhantomDeadSync::Merge(pairs, {9, 1});
    EXPECT_EQ(pairs.size(), 3u) << "a fourth handle is dropped";
    EXPECT_EQ(pairs[1].leaveKind, 2u) << "a known handle takes the new kind";
}

TEST_F(NpcPhantomTest, PacketsFromAnyoneButTheHostAreIgnored) {
    Machine& g = Guest();
    g.MakeCurrent();
    const Bytes generate = Words(1, {1, 9, 0, 0, 0});
    const Bytes dead = {1, 9, 0, 0, 0, 1, 0, 0, 0};
    NetPacketReceiver* generateReceiver = g.session.FindReceiver(NetPacketId::kNpcPhantomGenerate);
    NetPacketReceiver* deadReceiver = g.session.FindReceiver(NetPacketId::kNpcPhantomDead);
    ASSERT_NE(generateReceiver, nullptr);
    ASSERT_NE(deadReceiver, nullptr);
    EXPECT_EQ(g.session.minimumStates[NetPacketId::kNpcPhantomGenerate], 2);
    // Peer 3 is neither this guest nor its host. Both bodies are well formed at 9 bytes, so the
    // sender alone decides, and the same bytes from peer 1 are accepted below.
    generateReceiver->OnReceivePacket(NetPacketId::kNpcPhantomGenerate, generate.data(), 9, NetTestMember(3));
    deadReceiver->OnReceivePacket(NetPacketId::kNpcPhantomDead, dead.data(), 9, NetTestMember(3));
    EXPECT_TRUE(g.manager->GetGenerateSync().generated.empty());
    EXPECT_TRUE(g.manager->GetDeadSync().pending.empty());
    generateReceiver->OnReceivePacket(NetPacketId::kNpcPhantomGenerate, generate.data(), 9, NetTestMember(1));
    deadReceiver->OnReceivePacket(NetPacketId::kNpcPhantomDead, dead.data(), 9, NetTestMember(1));
    // The manager has not been updated, so the received values are still waiting in their lists.
    EXPECT_EQ(g.manager->GetGenerateSync().generated.size(), 1u);
    EXPECT_EQ(g.manager->GetDeadSync().pending.size(), 1u);
}

TEST(NpcPhantomSnapshot, TheReaderDropsRecordsThatNameNoEntryOrPhase) {
    NetNpcPhantomSnapshot snapshot;
    snapshot.count = 3;
    // Fields are handle, phase, time and id. The lower half of the id names the entry, and 0 to 2
    // are the valid ones.
    snapshot.records[0] = {11, 2, 4.5f, 0x00010002};
    snapshot.records[1] = {12, 3, -1.0f, 0x00020003};  // slot 3: no such entry
    snapshot.records[2] = {13, 1, 2.0f, 0x00030001};
    snapshot.serial = 0x1234;
    zk_uint8 bytes[NetNpcPhantomSnapshot::kSize];
    snapshot.Write(bytes);
    NetNpcPhantomSnapshot read;
    ASSERT_EQ(NetNpcPhantomSnapshot::Read(bytes, sizeof bytes, read), NetNpcPhantomReadResult::kOk);
    // A dropped record is no read error. The records behind it move up, so handle 13 is found at
    // index 1.
    ASSERT_EQ(read.count, 2u);
    EXPECT_EQ(read.records[0].handle, 11u);
    EXPECT_EQ(read.records[0].time, 4.5f);
    EXPECT_EQ(read.records[1].handle, 13u);
    EXPECT_EQ(read.serial, 0x1234);

    struct Case {
        const char* what;
        zk_int32 phase;
        zk_float32 time;
    };
    const Case dropped[] = {{"phase 0", 0, 1.0f},
                            {"phase 4", 4, 1.0f},
                            {"negative phase", -1, 1.0f},
                            {"not a number", 2, std::numeric_limits<zk_float32>::quiet_NaN()},
                            {"infinite", 2, std::numeric_limits<zk_float32>::infinity()}};
    for (const Case& c : dropped) {
        NetNpcPhantomSnapshot one;
        one.count = 1;
        // Id 0 names entry 0, which exists, so the phase or time under test is the only reason to
        // drop the record.
        one.records[0] = {1, c.phase, c.time, 0};
        one.Write(bytes);
        ASSERT_EQ(NetNpcPhantomSnapshot::Read(bytes, sizeof bytes, read), NetNpcPhantomReadResult::kOk) << c.what;
        EXPECT_EQ(read.count, 0u) << c.what;
    }
    EXPECT_EQ(NetNpcPhantomSnapshot::Read(bytes, sizeof bytes - 1, read), NetNpcPhantomReadResult::kTruncated);
    // The low byte of the count. Four records exceed the three places, and the read fails as a
    // whole instead of keeping the first three as the packet lists do.
    bytes[0] = 4;
    EXPECT_EQ(NetNpcPhantomSnapshot::Read(bytes, sizeof bytes, read), NetNpcPhantomReadResult::kTooManyRecords);
    EXPECT_EQ(read.count, 0u);
}

}  // namespace NetNpcPhantomManagerTest
