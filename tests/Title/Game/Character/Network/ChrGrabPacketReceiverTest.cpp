// The grab packet: the record's wire form and its size rules (44 + 68n, n at most 3, trailing
// empty entries not sent), and a record from the grabbing character's owner pairing the two
// characters in the grab synchroniser; other senders, unknown characters and entry values that
// are not finite are dropped.
#include "Title/Source/Game/Character/Network/ChrGrabPacketReceiver.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrPacketWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrGrabPacketReceiverTest {

using G = ChrGrabActionCtrl;
// Drives the grab receiver and the pack, unpack and send functions in a game with two hand-made
// characters. The fixture places one parameter row and gives each character a driving peer. Record
// builds a good body, and the receiving tests spoil its size, type, sender, id or one entry value
// before handing it to Receive, which answers how many grabs the synchroniser then holds. Receive
// empties the synchroniser again, so the cases of a test stay independent. The packing test
// bypasses the receiver and reads what the fake session was given to send.
constexpr zk_int32 kGrabId = 7;
const ZKJT::JTPlayerDataHandle kOwner = NetSessionTestSupport::NetTestMember(2);
// Both ids are negative, and SetUp hands the player table the same numbers with the sign turned:
// -2 goes in as 2 and -5 as 5. The records carry the negative form.
constexpr zk_int32 kGrabberId = -2;
constexpr zk_int32 kGrabbedId = -5;

// A grabbing character (id -2, driven by peer 2) and a grabbed one (id -5) in a game, with a
// GrabParam row 7.
class GrabPacketTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        SetNetManagerRegistry(&registry);
        NetSessionTestSupport::InstallSessionManager(&session);
        registry.players = &players;
        sync = characters->GetGrabSync();
        ASSERT_NE(sync, nullptr);
        // Set before Place, so that the row carries its check mode when it goes in.
        row.I32(G::kRowCheckMode, G::kCheckModeNoQuery);
        grabRows = std::make_unique<ChrGrabRowTestSupport::GrabRows>(characters);
        ASSERT_TRUE(grabRows->Place(row));
        grabber = Make(60);
        grabbed = Make(61);
        NetPlayerTableTestSupport::SetActivePlayer(players, kOwner, grabber, static_cast<zk_int16>(-kGrabberId));
        NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(4), grabbed,
                                                   static_cast<zk_int16>(-kGrabbedId));
    }
    // Goes backwards through what depends on the characters: the synchroniser lets go of its grabs
    // and the actions are finalised while both characters still exist, and the manager's lists are
    // cleared before the deletes so that they name no deleted character.
    void TearDown() override {
        sync->Reset();
        for (ZKTest::DamageTestCharacter* c : {grabber, grabbed}) c->action.Finalize();
        characters->ClearLists();
        for (ZKTest::DamageTestCharacter* c : {grabber, grabbed}) delete c;
        SetNetManagerRegistry(nullptr);
        NetSessionTestSupport::InstallSessionManager(nullptr);
        grabRows.reset();
        HandleWorldTest::TearDown();
    }
    // The fixture owns the result through a raw pointer. Initialize here is matched by Finalize in
    // TearDown.
    ZKTest::DamageTestCharacter* Make(zk_uint32 slot) {
        ZKTest::DamageTestCharacter* c = ZKTest::MakeDamageTestCharacter(characters, slot, 14, false);
        c->action.Initialize();
        return c;
    }
    // A record of grab 90 with both sides turned, facing each other 2 m apart.
    ChrPacketWriter::Body Record(zk_uint32 entries = 0) {
        ChrPacketWriter::Body body = ChrPacketWriter::Grab(kGrabberId, kGrabbedId, entries);
        body.I32(8, 90).I32(12, kGrabId).I32(16, G::kStateTurned).I32(20, G::kStateTurned);
        // Positions are in 1/32 units, so z 64 is 64 / 32 = 2, and the angle 32767 is half a turn:
        // the second character stands 2 ahead of the first and looks back at it.
        body.Placement(28, 0, 0, 0, 0).Placement(36, 0, 0, 64, 32767);
        return body;
    }
    // Answers 1 when the packet paired the characters and 0 when it was dropped. The count has to
    // be read before Reset clears it.
    zk_int32 Receive(zk_uint8 type, const ChrPacketWriter::Body& body, ZKJT::JTPlayerDataHandle sender = kOwner) {
        receiver.OnReceivePacket(type, body.data(), body.size(), sender);
        const zk_int32 count = sync->GetCount();
        sync->Reset();
        return count;
    }

    ChrGrabSync* sync = nullptr;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetRegistryStandIn registry;
    NetPlayerManager players;
    NetPlayerTableTestSupport::NetTestCharacterRefs refs;
    ZKTest::ChrParamRow row{kGrabId, 120};
    std::unique_ptr<ChrGrabRowTestSupport::GrabRows> grabRows;
    ZKTest::DamageTestCharacter* grabber = nullptr;
    ZKTest::DamageTestCharacter* grabbed = nullptr;
    ChrGrabPacketReceiver receiver;
};

TEST_F(GrabPacketTest, OnlySizesOfFortyFourPlusWholeEntriesUpToThreeArePaired) {
    // The accepted sizes are 44, 112, 180 and 248.
    for (zk_uint32 entries = 0; entries <= 3; ++entries) EXPECT_EQ(Receive(50, Record(entries)), 1) << entries;
    // One byte either side of 44 and of 112, one past the greatest size 248, and 316 = 44 + 4 *
    // 68, which is made of whole entries but has one too many.
    for (zk_size_t size : {0u, 43u, 45u, 111u, 113u, 249u, 316u}) {
        // Four entries give the longest size tried, 316, so resize just cuts and adds no bytes of
        // its own.
        ChrPacketWriter::Body body = Record(4);
        body.bytes.resize(size);
        EXPECT_EQ(Receive(50, body), 0) << size;
    }
    // The body is a good one, so the type alone is the reason for the drop.
    EXPECT_EQ(Receive(51, Record()), 0);
}

TEST_F(GrabPacketTest, OnlyTheGrabbingCharactersOwnerStartsAGrabOfKnownCharacters) {
    // Peer 3 drives neither character at this point.
    EXPECT_EQ(Receive(50, Record(), NetSessionTestSupport::NetTestMember(3)), 0);
    ChrPacketWriter::Body unknown = Record();
    unknown.I32(4, -9);
    EXPECT_EQ(Receive(50, unknown), 0);
    // The grabbed side's owner does not speak for the grabbing one.
    NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(3), grabbed,
                                               static_cast<zk_int16>(-kGrabbedId));
    // Peer 3 now drives the grabbed character and peer 5 the grabbing one, so the sender below is
    // a known peer that owns one of the pair, but the wrong one.
    NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(5), grabber,
                                               static_cast<zk_int16>(-kGrabberId));
    EXPECT_EQ(Receive(50, Record(), NetSessionTestSupport::NetTestMember(3)), 0);
}

TEST_F(GrabPacketTest, AnEntryValueThatIsNotFiniteDropsTheRecord) {
    for (zk_float32 bad : {std::numeric_limits<zk_float32>::quiet_NaN(), std::numeric_limits<zk_float32>::infinity()}) {
        ChrPacketWriter::Body body = Record(2);
        // 44 passes the head, 68 the first entry, 4 the second entry's id and 48 the twelve values
        // before: byte 164, which is values[12] of the last entry sent. One such value costs the
        // whole record, not just its entry.
        body.F32(44 + 68 + 4 + 4 * 12, bad);
        EXPECT_EQ(Receive(50, body), 0);
    }
}

TEST_F(GrabPacketTest, TheRecordPacksToFortyFourBytesPlusEntriesUpToTheLastWithAnId) {
    ChrGrabSyncRecord record;
    record.grabber = grabber;
    record.grabbed = grabbed;
    record.grabId = 90;
    record.grabParamId = kGrabId;
    record.grabStates[0] = G::kStateThrowing;
    record.grabStates[1] = G::kStateThrown;
    record.shorts[1] = -3;
    record.positions[1] = {1.5f, -2.0f, 2.0f, 1.0f};
    record.angles[1] = 3.1415927f / 2.0f;
    zk_uint8 bytes[ChrGrabPacketReceiver::kMaxSize];
    EXPECT_EQ(PackGrabPacket(record, bytes), 44u);
    // Entry 0 stays empty but is sent all the same, because entries are found by their place: the
    // last one with an id is entry 1, so two go out and the size is 44 + 136 = 180.
    record.entries[1].id = 4;
    record.entries[1].values[12] = 0.25f;
    record.entries[1].words[2] = -6;
    ASSERT_EQ(PackGrabPacket(record, bytes), 44u + 2 * 68u);
    ChrGrabSyncRecord back;
    ASSERT_TRUE(UnpackGrabPacket(bytes, 44 + 2 * 68, &back));
    // The wire holds ids, so unpacking has to find the characters again through the player table
    // filled in SetUp.
    EXPECT_EQ(back.grabber, grabber);
    EXPECT_EQ(back.grabbed, grabbed);
    EXPECT_EQ(back.grabId, 90);
    EXPECT_EQ(back.grabStates[1], G::kStateThrown);
    EXPECT_EQ(back.shorts[1], -3);
    EXPECT_FLOAT_EQ(back.positions[1].x, 1.5f);
    EXPECT_FLOAT_EQ(back.positions[1].y, -2.0f);
    // The angle is rounded to steps of pi / 32767: a quarter turn packs as 16383 and comes back
    // about 0.00005 short. The positions used are whole multiples of 1/32 and come back exactly.
    EXPECT_NEAR(back.angles[1], 3.1415927f / 2.0f, 1e-4f);
    EXPECT_EQ(back.entries[1].id, 4);
    EXPECT_FLOAT_EQ(back.entries[1].values[12], 0.25f);
    EXPECT_EQ(back.entries[1].words[2], -6);
    EXPECT_EQ(back.entries[2].id, 0);
    // Without a session nothing is sent.
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(SendGrabPacket(record));
    NetSessionTestSupport::InstallSessionManager(&session);
    EXPECT_TRUE(SendGrabPacket(record));
    // The send refused without a session left nothing behind, so the one packet is the second
    // call's, with the size packed above.
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 50);
    EXPECT_EQ(session.sent[0].body.size(), 180u);
}

}  // namespace ChrGrabPacketReceiverTest
