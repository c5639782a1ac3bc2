// Lock-on packets 45 and 46: the character's network data takes the target from the character's
// owner only; its sender builds the 8 bytes it is given.
#include "Title/Source/Game/Character/Network/ChrLockOnPacketReceiver.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/Network/ChrPacketTestWorld.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"

namespace ChrLockOnPacketReceiverTest {

using namespace ChrPacketTestWorld;
using ChrPacketWriter::LockOn;

class LockOnPacketTest : public PacketTest<ChrLockOnPacketReceiver> {
protected:
    static bool Requested(const PacketCharacter& c) {
        return c.GetManipulatorOwner() != nullptr && c.GetManipulatorOwner()->IsLockTargetRequested();
    }
    static zk_int32 Value(const PacketCharacter& c) { return c.GetManipulatorOwner()->GetLockTargetValue(); }
};

TEST_F(LockOnPacketTest, BothTypesSetTheTargetAndItsRawIdFromTheOwner) {
    // 45 names a player by its id word, 46 an enemy by its network index.
    Receive(45, LockOn(kPlayerId, kTargetId));
    EXPECT_TRUE(Requested(*player));
    EXPECT_EQ(Value(*player), kTargetId);
    EXPECT_EQ(player->target.lockOnTarget.GetWord(), ChrHandle().Assign(target.get()).GetWord());
    Receive(46, LockOn(kEnemyIndex, kTargetId));
    EXPECT_TRUE(Requested(*enemy));
    // An unknown target is stored as none, with its raw id; 0 clears the request.
    Receive(45, LockOn(kPlayerId, 999));
    EXPECT_EQ(Value(*player), 999);
    EXPECT_EQ(player->target.lockOnTarget.GetWord(), ChrHandle().GetWord());
    Receive(45, LockOn(kPlayerId, 0));
    EXPECT_FALSE(Requested(*player));
}

TEST_F(LockOnPacketTest, DropsWrongSizesStrangersAndUnknownCharacters) {
    Bytes longer = LockOn(kPlayerId, kTargetId);
    longer.push_back(0);
    Bytes shorter = LockOn(kPlayerId, kTargetId);
    shorter.pop_back();
    Receive(45, longer);
    Receive(45, shorter);
    Receive(45, {});
    // Another peer does not speak for the player; a player's id word is not a network index.
    Receive(45, LockOn(kPlayerId, kTargetId), kOtherPeer);
    Receive(46, LockOn(kPlayerId, kTargetId));
    Receive(45, LockOn(12345, kTargetId));
    // A packet of a type the receiver does not handle.
    receiver.OnReceivePacket(47, LockOn(kPlayerId, kTargetId).data(), 8, kOwnerPeer);
    EXPECT_FALSE(Requested(*player));
    EXPECT_EQ(player->target.requestFlags & ChrTargetRecord::kRequestLockOnTarget, 0u);
    // The enemy's owner is another machine, not this one.
    world.enemies.entries.back().ownedHere = true;
    Receive(46, LockOn(kEnemyIndex, kTargetId));
    EXPECT_FALSE(Requested(*enemy));
}

TEST_F(LockOnPacketTest, TheSenderSendsTheEightBytesAsType45Or46) {
    const Bytes record = LockOn(kPlayerId, kTargetId);
    EXPECT_TRUE(ChrPacketSender::SendLockTargetPacket(player.get(), record.data(), 45));
    EXPECT_TRUE(ChrPacketSender::SendLockTargetPacket(enemy.get(), record.data(), 46));
    EXPECT_FALSE(ChrPacketSender::SendLockTargetPacket(player.get(), record.data(), 47));
    EXPECT_FALSE(ChrPacketSender::SendLockTargetPacket(player.get(), nullptr, 45));
    ASSERT_EQ(world.session.sent.size(), 2u);
    EXPECT_EQ(world.session.sent[0].type, 45u);
    EXPECT_EQ(world.session.sent[0].body, record);
    EXPECT_EQ(world.session.sent[1].type, 46u);
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(ChrPacketSender::SendLockTargetPacket(player.get(), record.data(), 45)) << "no session";
    NetSessionTestSupport::InstallSessionManager(&world.session);
    world.session.sendResult = false;
    EXPECT_FALSE(ChrPacketSender::SendLockTargetPacket(player.get(), record.data(), 45)) << "a failed send";
}

}  // namespace ChrLockOnPacketReceiverTest
