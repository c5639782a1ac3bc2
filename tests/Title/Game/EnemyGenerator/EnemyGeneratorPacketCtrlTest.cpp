// The generator packets 77-81: registration all or none, what the senders write, the yaw's scale,
// the bound-map rule, and what a received packet does to the bound map's block (and when it is
// dropped), also from a host to a guest over the session's loopback.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/AppLog.h"

namespace EnemyGeneratorPacketCtrlTest {

using EnemyGeneratorTestWorld::At;
using EnemyGeneratorTestWorld::GeneratorSpec;
using EnemyGeneratorTestWorld::World;
using Packets = EnemyGeneratorPacketCtrl;

// The area and the watched join are both set up with this id, so packets for it apply; the tests
// use kMap + 1 as the id that does not match.
constexpr zk_int32 kMap = 0x0A030000;
constexpr zk_int32 kSlot = 5;
// The ids run from 1 to 150 and the indices from 0 to 149, so 150 is the first index beyond the
// block, and both it and 200 still fit the packets' one-byte index.
constexpr zk_uint32 kGenerators = 150;
const ZKJT::JTPlayerDataHandle kHost = NetSessionTestSupport::NetTestMember(1);
const ZKJT::JTPlayerDataHandle kAnotherGuest = NetSessionTestSupport::NetTestMember(7);
const ZKJT::JTPlayerDataHandle kStranger = NetSessionTestSupport::NetTestMember(9);
constexpr zk_float32 kPi = 3.1415927f;

// The payloads a peer sends.
std::vector<zk_uint8> Index(zk_uint8 index) { return {index}; }
std::vector<zk_uint8> Death(zk_uint8 index, zk_uint8 flag) { return {index, flag}; }
// Builds the payload with the real encoder, so the receiving tests rest on the same layout the
// senders use. Only x, yaw, index and part vary; y stays 2, z stays 3, the flags stay 1 and reset
// stays on.
std::vector<zk_uint8> Spawn(zk_uint8 index, zk_float32 x, zk_float32 yaw = 0.0f, zk_uint32 spawnPart = 0) {
    Packets::SpawnPacket packet;
    packet.position[0] = x;
    packet.position[1] = 2.0f;
    packet.position[2] = 3.0f;
    packet.yaw = yaw;
    packet.index = index;
    packet.spawnFlags = 1;
    packet.spawnPart = static_cast<zk_int32>(spawnPart);
    packet.reset = true;
    zk_uint8 out[Packets::kSpawnPacketSize];
    Packets::EncodeSpawn(packet, out);
    return std::vector<zk_uint8>(out, out + sizeof(out));
}

class GeneratorPacketTest : public GameTestSupport::GameTest {
protected:
    // Builds a guest's side of a session: the block is created first, then the registry and
    // session are installed. No test here runs a frame, so the generators stay as CreateBlock left
    // them.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        AppLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<World>(game, false);
        std::vector<GeneratorSpec> specs;
        // Index i gets id i + 1 and that id as its place: index 9 is id 10, and index 2 is id 3
        // placed at 3.
        for (zk_uint32 id = 1; id <= kGenerators; ++id) specs.push_back(At(id, static_cast<zk_float32>(id)));
        area = &world->AddArea(kSlot, kMap, specs);
        world->Manager()->CreateBlock(kSlot);
        registry.summons = &summons;
        // The returned join stays reachable so that a test can change the map it watches and so
        // unbind the block.
        bound = NetSummonTestSupport::BindWatchedMap(summons, kMap);
        // Member 3 is neither the host nor one of the other senders, so the fixture's own machine
        // is a guest.
        session.localPeer = NetSessionTestSupport::NetTestMember(3);
        session.hostPeer = kHost;
        SetNetManagerRegistry(&registry);
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    // The globals hold plain pointers to this fixture's members, so they are cleared before
    // anything else goes. The character manager is fetched through the world and must be taken
    // before the reset; its lists are cleared after the world has released its own objects.
    void TearDown() override {
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
        AppLog::SetEnabled(true);
        GameTest::TearDown();
    }

    Packets* Ctrl() const { return world->Manager()->GetPacketCtrl(); }
    // Gives null for an index without a generator, which callers that scan the block must allow
    // for.
    EnemyGeneratorChrRecord* Record(zk_uint32 index) const {
        EnemyGeneratorCtrl* generator = world->Generator(kSlot, index);
        return generator != nullptr ? generator->GetRecord() : nullptr;
    }
    // Hands the payload straight to the controller and not through the session, so these tests
    // need no registered receiver. The sender is the host unless a test names another, since other
    // senders are refused.
    void Receive(zk_uint8 type, const std::vector<zk_uint8>& payload, ZKJT::JTPlayerDataHandle sender = kHost) {
        Ctrl()->Receive(type, payload.data(), payload.size(), sender);
    }
    // The record was removed by a remote death report (packet 80 with its death flag).
    bool DeadByReport(zk_uint32 index) const {
        // Both marks are needed: a death marked on this machine also makes the record dead, and
        // only the flag tells a reported one apart.
        const EnemyGeneratorChrRecord* record = Record(index);
        return record != nullptr && record->IsDead() && (record->stateFlags & EnemyGeneratorChrRecord::kRemoteDeath) != 0;
    }
    // No record was told of a death or a spawn.
    bool NoneTold() const {
        // Scans the whole block, so a packet applied to a wrong index is caught as well as one
        // applied to the index it names.
        for (zk_uint32 i = 0; i < kGenerators; ++i) {
            const EnemyGeneratorChrRecord* record = Record(i);
            if (record == nullptr) continue;
            // Covers a death, a removal and a placed spawn. The alert byte is not looked at, so
            // tests of packet 77 must check it themselves.
            if (record->IsDead() || (record->holdByte & EnemyGeneratorChrRecord::kHoldRemoved) != 0 ||
                (record->stateFlags & EnemyGeneratorChrRecord::kHasState) != 0)
                return false;
        }
        return true;
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    World::Area* area = nullptr;
    NetRegistryStandIn registry;
    NetSummonManager summons{nullptr, nullptr};
    NetSummonTestSupport::StubJoin* bound = nullptr;
    NetSessionTestSupport::NetSessionManagerFake session;
};

// The area loader's block request is where the dead counter learns the block's ids, before the
// records bind their item-pack words to them.
TEST_F(GeneratorPacketTest, TheBlockRequestTeachesTheDeadCounterItsIds) {
    SetNetManagerRegistry(nullptr);
    EnemyGeneratorDeadCounter* counter = world->Manager()->GetDeadCounter();
    ASSERT_NE(counter, nullptr);
    const EnemyGeneratorDeadCounter::Block* block = counter->GetBlock(kSlot);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mapId, kMap);
    ASSERT_EQ(block->count, kGenerators);
    // The counter keeps the ids in generator order: index 0 holds id 1 and index 149 holds id 150.
    EXPECT_EQ(block->ids[0], 1);
    EXPECT_EQ(block->ids[kGenerators - 1], kGenerators);
    // Records go by index but the counter answers by id, so the death of index 9 is counted under
    // id 10.
    Record(9)->MarkDead(false, 1, false);
    EXPECT_EQ(counter->GetCount(kSlot, 10), 1);
    // Compares addresses, not values: the record points into the counter's own word array at its
    // index, so that array must stay in place for as long as records are bound to it.
    EXPECT_EQ(Record(9)->packWords.lotId, &counter->GetBlock(kSlot)->wordsA[9]);
}

TEST_F(GeneratorPacketTest, RegistrationIsAllOrNone) {
    ASSERT_NE(Ctrl(), nullptr);
    ASSERT_TRUE(world->Manager()->RegisterPackets());
    for (zk_uint8 type = 77; type <= 81; ++type) EXPECT_EQ(session.minimumStates[type], 2) << int(type);
    for (zk_uint8 type = 77; type <= 81; ++type) EXPECT_EQ(session.FindReceiver(type), Ctrl()) << int(type);
    EXPECT_EQ(session.FindReceiver(76), nullptr);
    EXPECT_EQ(session.FindReceiver(82), nullptr);
    world->Manager()->UnregisterPackets();
    EXPECT_TRUE(session.receivers.empty());

    // One refused type: none stays registered.
    session.refusedTypes = {79};
    // The refused type is the middle one of the five, so types accepted before it have to be given
    // back whichever end registration starts from.
    EXPECT_FALSE(world->Manager()->RegisterPackets());
    EXPECT_TRUE(session.receivers.empty());

    // A type another receiver holds stays with it.
    session.refusedTypes.clear();
    Packets other(nullptr);
    ASSERT_TRUE(session.RegisterPacketReceiver(80, 2, &other));
    // The rollback may release only what this attempt registered: type 80 must stay with the other
    // receiver, and the four types around it must not remain.
    EXPECT_FALSE(world->Manager()->RegisterPackets());
    ASSERT_EQ(session.receivers.size(), 1u);
    EXPECT_EQ(session.FindReceiver(80), &other);

    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(world->Manager()->RegisterPackets());
}

TEST_F(GeneratorPacketTest, TheSendersWriteTheirPayloads) {
    const zk_float32 position[3] = {1.5f, -2.0f, 300.0f};
    Ctrl()->SendAlertCleared(5);
    Ctrl()->SendRespawn(6);
    // The quarter turn, the four distinct part bytes and the differing small numbers make each
    // field recognisable in the bytes compared below.
    Ctrl()->SendSpawn(position, kPi / 2.0f, 7, 3, 0x01020304, true);
    Ctrl()->SendDeath(8, true);
    Ctrl()->SendResetToSpawn(9);
    ASSERT_EQ(session.sent.size(), 5u);
    // The short payloads start with the generator index; the death packet adds its flag as a
    // second byte, 1 for true.
    const std::vector<std::pair<zk_uint8, std::vector<zk_uint8>>> indexed = {
        {77, {5}}, {78, {6}}, {80, {8, 1}}, {81, {9}}};
    for (const auto& expected : indexed) {
        bool found = false;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& sent : session.sent)
            if (sent.type == expected.first) found = sent.body == expected.second;
        EXPECT_TRUE(found) << int(expected.first);
    }
    const std::vector<zk_uint8>& spawn = session.sent[2].body;
    ASSERT_EQ(session.sent[2].type, 79);
    ASSERT_EQ(spawn.size(), 24u);
    // Little-endian throughout: three floats in bytes 0 to 11 (1.5 is 00 00 C0 3F), the yaw 16383
    // as FF 3F in 12 and 13, index 7 in 14, flags 3 in 15, the part in 16 to 19, reset in 20, then
    // three zero bytes.
    const std::vector<zk_uint8> expected = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x96, 0x43,
                                            0xFF, 0x3F, 7,    3,    0x04, 0x03, 0x02, 0x01, 1,    0,    0,    0};
    EXPECT_EQ(spawn, expected);

    // Offline nothing goes out.
    SetNetManagerRegistry(nullptr);
    // Two ways of being offline are tried, no registry and then a registry without a session
    // manager; the count stays at the five packets sent above.
    Ctrl()->SendDeath(8, false);
    SetNetManagerRegistry(&registry);
    NetSessionTestSupport::InstallSessionManager(nullptr);
    Ctrl()->SendDeath(8, false);
    EXPECT_EQ(session.sent.size(), 5u);
}

// trunc(wrap(yaw) x 32767 / pi) out, value / 32767 x pi back.
TEST_F(GeneratorPacketTest, TheYawTravelsAtTheSpawnPacketsScale) {
    // Three quarters of a turn wraps to minus a quarter: -16383.5 is cut to -16383. The half turns
    // swap sign, pi giving -32767 and -pi giving 32767, which is the same facing. A yaw that is
    // not finite is sent as 0.
    const struct {
        zk_float32 yaw;
        zk_int16 wire;
    } cases[] = {
        {0.0f, 0},           {kPi / 2.0f, 16383},  {3.0f * kPi / 2.0f, -16383}, {-kPi / 2.0f, -16383},
        {kPi, -32767},       {-kPi, 32767},        {-3.0f * kPi / 2.0f, 16383}, {NAN, 0},
        {INFINITY, 0},       {1.0f, 10430},
    };
    for (const auto& c : cases) EXPECT_EQ(Packets::QuantizeYaw(c.yaw), c.wire) << c.yaw;
    // The cut half step costs about 0.00005 radians (pi / 32767 / 2), which is why the tolerance
    // is 1e-4 here and wherever a yaw has made the trip.
    EXPECT_NEAR(Packets::DequantizeYaw(16383), kPi / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Packets::DequantizeYaw(32767), kPi);
    EXPECT_FLOAT_EQ(Packets::DequantizeYaw(-32767), -kPi);
}

TEST_F(GeneratorPacketTest, OnlineOnlyTheGroupsBoundMapIsBound) {
    EnemyGeneratorManager* manager = world->Manager();
    SetNetManagerRegistry(nullptr);
    EXPECT_TRUE(manager->IsBoundMap(kMap + 1));
    SetNetManagerRegistry(&registry);
    EXPECT_TRUE(manager->IsBoundMap(kMap));
    EXPECT_FALSE(manager->IsBoundMap(kMap + 1));
    registry.summons = nullptr;
    // Without a summon manager every map asked about here counts as bound, yet a received packet
    // is still not applied in that state, so this answer alone does not admit a packet.
    EXPECT_TRUE(manager->IsBoundMap(kMap + 1));
}

TEST_F(GeneratorPacketTest, AReceivedPacketActsOnTheBoundBlocksGenerator) {
    EnemyGeneratorChrRecord* record = Record(4);
    ASSERT_NE(record, nullptr);
    // Starts from a value other than zero so that the clearing can be seen.
    record->alertByte = 3;
    Receive(77, Index(4));
    EXPECT_EQ(record->alertByte, 0);

    Receive(80, Death(4, 1));
    Receive(78, Index(6));
    EXPECT_TRUE(DeadByReport(4));
    EXPECT_NE(Record(4)->holdByte & EnemyGeneratorChrRecord::kHoldRemoved, 0);
    // The respawn removes quietly and resets the record.
    EXPECT_FALSE(Record(6)->IsDead());
    // What was received is not sent on.
    EXPECT_TRUE(session.sent.empty());

    const zk_uint32 floor = GameEntityHandle::FromMapEntity(&area->floor).GetWord();
    // Index 149 is the last one in the block and must still be accepted; the dropped cases below
    // start at 150.
    Receive(79, Spawn(149, 10.0f, kPi / 2.0f, floor));
    // The block's generators are not placed yet: the spawn places the record.
    const EnemyGeneratorChrRecord* spawned = Record(149);
    EXPECT_NE(spawned->stateFlags & EnemyGeneratorChrRecord::kHasState, 0);
    EXPECT_EQ(spawned->position[0], 10.0f);
    EXPECT_EQ(spawned->position[2], 3.0f);
    EXPECT_NEAR(spawned->yaw, kPi / 2.0f, 1e-4f);
    EXPECT_TRUE(session.sent.empty());
    // A spawn that only places the record gives it the generator's own floor part.
    EXPECT_EQ(Record(149)->spawnPart, world->Generator(kSlot, 149)->floorPart);
}

TEST_F(GeneratorPacketTest, AResetToSpawnWaitsForTheCharacterToBeGone) {
    EnemyGeneratorChrRecord* record = Record(2);
    ASSERT_NE(record, nullptr);
    CharacterCtrlBase* live = world->AddPlayer(2);
    ASSERT_NE(live, nullptr);
    record->position[0] = 99.0f;
    // Lends the record a living character, the player's, because a reset to spawn is refused while
    // the record's handle still leads to one.
    record->character = ChrHandle::FromWord(live->GetHandleWord());
    ASSERT_NE(record->GetCharacter(), nullptr);
    Receive(81, Index(2));
    EXPECT_EQ(record->position[0], 99.0f);
    // An empty handle stands for the character being gone; the same packet sent again now takes
    // effect.
    record->character = ChrHandle();
    Receive(81, Index(2));
    EXPECT_EQ(record->position[0], world->Generator(kSlot, 2)->GetSpawnPosition().x);
    // Guards the check above: had the spawn point itself been at 99, an ignored packet would have
    // passed.
    EXPECT_NE(record->position[0], 99.0f);
    EXPECT_TRUE(record->stateFlags & EnemyGeneratorChrRecord::kResetToSpawn);
}

// Only the session host, whose world the bound map is, speaks for it; a packet of the wrong size,
// an index beyond the block or a spawn nowhere changes nothing.
TEST_F(GeneratorPacketTest, PacketsThatFailTheChecksAreDropped) {
    // The same packet comes from three senders, and only the host's clears the byte, so the sender
    // alone decides.
    Record(1)->alertByte = 5;
    Receive(77, Index(1), kStranger);
    EXPECT_EQ(Record(1)->alertByte, 5);
    Receive(77, Index(1), kAnotherGuest);
    EXPECT_EQ(Record(1)->alertByte, 5);
    Receive(77, Index(1), kHost);
    EXPECT_EQ(Record(1)->alertByte, 0);

    // Apart from the wrong type, each case breaks one rule. The indices used are otherwise valid:
    // the 23 zero bytes, one short of a spawn packet, would name index 0, and the long death
    // packet has one byte too many.
    const struct {
        const char* name;
        zk_uint8 type;
        std::vector<zk_uint8> payload;
        ZKJT::JTPlayerDataHandle sender;
    } dropped[] = {
        {"stranger", 80, Death(1, 1), kStranger},
        {"index 200 of 150", 79, Spawn(200, 1.0f), kHost},
        {"index 150 of 150", 80, Death(150, 1), kHost},
        {"long", 80, {1, 1, 0}, kHost},
        {"short", 79, std::vector<zk_uint8>(23, 0), kHost},
        {"empty", 78, {}, kHost},
        {"not finite", 79, Spawn(1, NAN), kHost},
        {"infinite", 79, Spawn(1, -INFINITY), kHost},
        {"other type", 82, Index(1), kHost},
    };
    // The cases share one block with no reset between them, so after a packet is wrongly applied
    // the later cases fail too; the first name reported is the one to look at.
    for (const auto& d : dropped) {
        SCOPED_TRACE(d.name);
        Receive(d.type, d.payload, d.sender);
        EXPECT_TRUE(NoneTold());
    }

    // Without the bound map's block, or without a summon manager, nothing is applied.
    bound->watchedId = kMap + 1;
    Receive(80, Death(1, 1));
    // Binds the map again so that the missing summon manager is the only reason left for the next
    // packet to be dropped.
    bound->watchedId = kMap;
    registry.summons = nullptr;
    Receive(80, Death(1, 1));
    EXPECT_TRUE(NoneTold());
}

// The host's session hands the guest's receiver what the host sends, named as from the host.
TEST_F(GeneratorPacketTest, AGuestAppliesWhatTheHostSendsOverTheLoopback) {
    NetSessionTestSupport::NetSessionManagerFake host;
    host.localPeer = kHost;
    host.hostPeer = kHost;
    // Links the host's fake to the guest's, so that what the host sends reaches the receivers
    // registered with the guest's session.
    host.peer = &session;
    // Registers while the guest's session is still the installed one, because that is where the
    // receivers have to be. The host's session then takes its place for the send, and one
    // controller plays both ends.
    ASSERT_TRUE(world->Manager()->RegisterPackets());
    NetSessionTestSupport::InstallSessionManager(&host);
    world->Manager()->GetPacketCtrl()->SendDeath(9, true);
    // The guest's session goes back in before unregistering, which must reach the session that
    // holds the receivers. The host is also a local object, so the global pointer must not outlast
    // it.
    NetSessionTestSupport::InstallSessionManager(&session);
    EXPECT_TRUE(DeadByReport(9));
    world->Manager()->UnregisterPackets();
}

}  // namespace EnemyGeneratorPacketCtrlTest
