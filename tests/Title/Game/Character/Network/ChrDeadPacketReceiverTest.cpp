// The dead packets: a present character's owner hands its notice to the network manipulator; a 54
// for an absent generated character marks its generator's record dead; sizes, types and senders
// that do not fit change nothing; the sender packs the 24 bytes and picks 53 or 54.
#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrPacketWriter.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrDeadPacketReceiverTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;

// Peer 2 is the sender a packet has to come from to count. Peer 3 stands for a stranger whose
// otherwise valid packets must be dropped.
const ZKJT::JTPlayerDataHandle kOwner = NetSessionTestSupport::NetTestMember(2);
const ZKJT::JTPlayerDataHandle kOther = NetSessionTestSupport::NetTestMember(3);
constexpr zk_int32 kRemoteId = -3;
constexpr zk_int32 kGeneratorId = 77;

// A remote player driven by peer 2 (id -3) and an absent enemy's generator (id 77) that peer 2's
// machine owns.
class DeadPacketTest : public ::testing::Test {
protected:
    // Builds one world with both possible targets: a present character under id -3 and a generator
    // under id 77 with no character of its own. The call log is cleared and enabled last, so it
    // holds only what the test body causes.
    void SetUp() override {
        NetSessionTestSupport::InstallSessionManager(&session);
        remote = std::make_unique<NetCharacter>(2);
        op = new OwnOperator<ChrNetworkManipulator>();
        ASSERT_TRUE(remote->SetOperator(op));
        op->SetControlMode(0);
        world.AddOnlineId(remote.get(), kRemoteId);
        world.SetDriver(remote.get(), kOwner);
        // A packet names only the generator's id, so the record is reached through the generator.
        // The record's own id 9 is what the item pack's log line prints.
        generator.SetRecord(&record);
        record.id = 9;
        world.AddOnlineId(&generator, kGeneratorId);
        world.enemies.entries.push_back({static_cast<zk_uint16>(kGeneratorId), 1, false});
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
    }
    // The call log and the installed session manager are shared beyond the fixture. Both are reset
    // here, or the next test would find old lines and a pointer to a destroyed session.
    void TearDown() override {
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
        NetSessionTestSupport::InstallSessionManager(nullptr);
    }
    // Hands the body straight to the receiver with its real size. The sender defaults to the
    // owner, so a test names a sender only when it wants a stranger.
    void Receive(zk_uint8 type, const ChrPacketWriter::Body& body, ZKJT::JTPlayerDataHandle sender = kOwner) {
        receiver.OnReceivePacket(type, body.data(), body.size(), sender);
    }

    // Declared first and so destroyed last, after the character and the generator that were
    // registered in it by pointer.
    NetWorld world;
    NetSessionTestSupport::NetSessionManagerFake session;
    std::unique_ptr<NetCharacter> remote;
    OwnOperator<ChrNetworkManipulator>* op = nullptr;
    EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo{}};
    EnemyGeneratorChrRecord record;
    ChrDeadPacketReceiver receiver;
};

// The same body is sent twice, first by the stranger and then by the owner, so the sender is the
// only difference between no record and a record. The last byte 0x08 carries death kind 1 in bits
// 3-4, which is what values[1] shows.
TEST_F(DeadPacketTest, APresentCharactersOwnerHandsTheNoticeToItsNetworkManipulator) {
    Receive(53, ChrPacketWriter::Dead(kRemoteId, 0, 5, 0x08), kOther);
    EXPECT_FALSE(op->Own()->HasRecord());
    Receive(53, ChrPacketWriter::Dead(kRemoteId, 0, 5, 0x08));
    ASSERT_TRUE(op->Own()->HasRecord());
    ChrReceivedState state;
    op->Own()->GetReceivedState(&state);
    EXPECT_EQ(state.values[1], 1);
    // What the owner's dead control suppressed reaches the copy's.
    Receive(53, ChrPacketWriter::Dead(kRemoteId, 0, 5, 0x08 | (5 << 5)));
    // 0x08 | (5 << 5) is 0xA8: bits 3-4 still give kind 1, and the top three bits give the
    // suppression flags 5.
    op->Own()->GetReceivedState(&state);
    EXPECT_EQ(state.values[2], 5);
}

// Sizes 23 and 25 sit directly on either side of the accepted 24, and type 52 directly below the
// accepted 53. The final packet is well formed but names the generator, so the present character's
// manipulator must still be without a record.
TEST_F(DeadPacketTest, OnlyASizeOfTwentyFourAndTheTwoTypesAreRead) {
    for (zk_size_t size : {0u, 23u, 25u}) {
        ChrPacketWriter::Body body = ChrPacketWriter::Dead(kRemoteId);
        body.bytes.resize(size);
        Receive(54, body);
    }
    Receive(52, ChrPacketWriter::Dead(kRemoteId));
    Receive(54, ChrPacketWriter::Dead(kGeneratorId, 0, 0, 0x08));
    EXPECT_FALSE(op->Own()->HasRecord());
    // Only the 54 reached the generator.
    EXPECT_TRUE(record.IsDead());
}

// The first death sets the kind and drops the item pack; every effect of a second one must be
// missing.
TEST_F(DeadPacketTest, A54ForAnAbsentCharacterMarksItsGeneratorsRecordDeadOnce) {
    // Selector 1 (bits 3-4), DeadTypeParam 0 has no row: a remote death.
    Receive(54, ChrPacketWriter::Dead(kGeneratorId, 0, 0, 0x08));
    EXPECT_EQ(record.GetDeathKind(), 1);
    EXPECT_NE(record.stateFlags & EnemyGeneratorChrRecord::kRemoteDeath, 0);
    // No local player here to credit.
    EXPECT_EQ(GameCallLog::Lines(), (std::vector<std::string>{"CharacterManager.SpawnGeneratorItemPack 9"}));
    // The repeat carries selector 2 (0x10 is 2 << 3) instead of 1. The kind staying 1 therefore
    // shows that the packet was ignored, not that it wrote the same value again.
    GameCallLog::Clear();
    Receive(54, ChrPacketWriter::Dead(kGeneratorId, 0, 0, 0x10));
    EXPECT_EQ(record.GetDeathKind(), 1);
    EXPECT_TRUE(GameCallLog::Lines().empty());
}

TEST_F(DeadPacketTest, ASelectorOfZeroOrThreeStillLeavesTheRecordDeadSoARepeatChangesNothing) {
    // 0x00 is selector 0 and 0x18 is selector 3, the two values that bits 3-4 can hold besides the
    // kinds 1 and 2.
    for (zk_uint8 lastByte : {zk_uint8{0x00}, zk_uint8{0x18}}) {
        // Brings the record back to life, so that the second byte is tried on a living record and
        // not on the one the first byte killed.
        record.deathState = 0;
        Receive(54, ChrPacketWriter::Dead(kGeneratorId, 0, 0, lastByte));
        EXPECT_TRUE(record.IsDead()) << int(lastByte);
        GameCallLog::Clear();
        Receive(54, ChrPacketWriter::Dead(kGeneratorId, 0, 0, lastByte));
        EXPECT_TRUE(GameCallLog::Lines().empty()) << int(lastByte);
    }
}

TEST_F(DeadPacketTest, APeriodicKillOfAnAbsentRecordLeavesItDead) {
    // The periodic damage's notice names only the record.
    ChrAbsentGeneratorDeathNotice notice;
    // Everything but the record keeps its default, so the death has to work without a killer or a
    // packet behind it.
    notice.record = &record;
    ApplyDeathToAbsentGenerator(notice);
    EXPECT_TRUE(record.IsDead());
    EXPECT_EQ(GameCallLog::Lines().size(), 1u);
    // The repeat calls the function directly, which shows that the once-only rule does not depend
    // on the receiver.
    ApplyDeathToAbsentGenerator(notice);
    EXPECT_EQ(GameCallLog::Lines().size(), 1u);
}

// Each packet is valid in size and sender. The first fails on its type, the second because the
// enemy is owned by this machine, and the third names id 78, under which nothing is registered.
// The record must stay at kind 0 throughout.
TEST_F(DeadPacketTest, A53ForAnAbsentCharacterOrADeathOfAnEnemyOwnedHereChangesNothing) {
    Receive(53, ChrPacketWriter::Dead(kGeneratorId, 0, 0, 0x08));
    world.enemies.entries[0].ownedHere = true;
    Receive(54, ChrPacketWriter::Dead(kGeneratorId, 0, 0, 0x08));
    Receive(54, ChrPacketWriter::Dead(kGeneratorId + 1, 0, 0, 0x08));
    EXPECT_EQ(record.GetDeathKind(), 0);
    EXPECT_TRUE(GameCallLog::Lines().empty());
}

// The second argument of the body is the killer's id, here -4, and 0x10 gives death kind 2. Only
// the last log line is checked, because the rule is that the killer is told after the other
// effects.
TEST_F(DeadPacketTest, AKillerCharacterHearsOfItsKillLast) {
    NetCharacter killer(2);
    world.AddOnlineId(&killer, -4);
    Receive(54, ChrPacketWriter::Dead(kGeneratorId, -4, 0, 0x10));
    EXPECT_EQ(record.GetDeathKind(), 2);
    ASSERT_FALSE(GameCallLog::Lines().empty());
    EXPECT_EQ(GameCallLog::Lines().back(), "CharacterCtrl.NotifyKill");
}

TEST_F(DeadPacketTest, AKillerLeavesTheCreditUnlessItsFlagOrModeTwelveOrFifteenKeepsIt) {
    NetCharacter killer(2);
    EXPECT_TRUE(KillerLeavesCredit(record, nullptr));
    EXPECT_TRUE(KillerLeavesCredit(record, &killer));
    // Modes 12 and 15 keep the credit with the flag clear, the neighbouring 11 does not, and the
    // flag alone is enough in mode 0.
    struct Case {
        zk_uint8 mode;
        zk_uint8 flag;
        bool leaves;
    } cases[] = {{12, 0, false}, {15, 0, false}, {11, 0, true}, {0, 1, false}};
    // The last case leaves the killer in mode 0 with its flag set, a killer that keeps the credit.
    // The phantom check and the receipt below both rely on that state.
    for (const Case& k : cases) {
        killer.attribute.mode = k.mode;
        killer.attribute.lockOnTorchOnUnlit = k.flag;
        EXPECT_EQ(KillerLeavesCredit(record, &killer), k.leaves) << int(k.mode) << " " << int(k.flag);
    }
    // A generator of phantoms (kind 1: mode 1) leaves the credit whatever the killer.
    std::vector<zk_uint8> param(EnemyGeneratorParamRow::kRowSize, 0);
    param[132] = 1;
    EnemyGeneratorCtrl::CreateInfo info;
    info.param = param.data();
    // The create info only points into the parameter row, so the row is declared before the
    // generator and outlives it.
    EnemyGeneratorCtrl phantoms{info};
    EnemyGeneratorChrRecord phantom;
    phantom.InitFromGenerator(&phantoms);
    EXPECT_TRUE(KillerLeavesCredit(phantom, &killer));
    // The receipt: the pack drops and the killer hears of its kill last.
    world.AddOnlineId(&killer, -4);
    GameCallLog::Clear();
    Receive(54, ChrPacketWriter::Dead(kGeneratorId, -4, 0, 0x08));
    EXPECT_EQ(GameCallLog::Lines(), (std::vector<std::string>{"CharacterManager.SpawnGeneratorItemPack 9",
                                                              "CharacterCtrl.NotifyKill"}));
}

// Unlike the other tests this one goes through the sending side, and compares the body the fake
// session captured byte for byte.
TEST_F(DeadPacketTest, TheSenderPacksTheNoticeAndPicksTheTypeByChrTypeColumnThree) {
    ChrDeathNotice notice;
    // A notice without a character is refused before anything is sent.
    EXPECT_FALSE(SendDeadPacket(notice));
    NetCharacter local(0);
    world.AddOnlineId(&local, -1);
    local.Place({1.0f, 2.0f, -3.0f, 1.0f});
    notice.character = &local;
    notice.position = {1.0f, 2.0f, -3.0f, 1.0f};
    notice.rowId = 1234;
    notice.motion = 0xBEEF;
    notice.kind = 7;
    notice.deathKind = 2;
    notice.source = 5;
    notice.suppressionFlags = 6;
    ASSERT_TRUE(SendDeadPacket(notice));
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 54);
    // The last byte packs three values: source 5 in bits 0-2, death kind 2 in bits 3-4 and
    // suppression flags 6 in bits 5-7, so 5 + 16 + 192 = 213.
    ChrPacketWriter::Body expected = ChrPacketWriter::Dead(-1, 0, 1234, 5 | (2 << 3) | (6 << 5));
    // Coordinates travel as whole numbers in steps of 1/32: 1.0 becomes 32, 2.0 becomes 64 and
    // -3.0 becomes -96.
    expected.Placement(8, 32, 64, -96, 0).U16(20, 0xBEEF).U8(22, 7);
    EXPECT_EQ(session.sent[0].body, expected.bytes);
    // Types 1 and 2 (column 3 set) send 53.
    NetCharacter special(1);
    notice.character = &special;
    ASSERT_TRUE(SendDeadPacket(notice));
    EXPECT_EQ(session.sent[1].type, 53);
    // A failed send and an absent session manager both reach the caller as false.
    session.sendResult = false;
    EXPECT_FALSE(SendDeadPacket(notice));
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(SendDeadPacket(notice));
}

}  // namespace ChrDeadPacketReceiverTest
