// Status packet 66: a player character's game data takes the low byte from the player's own peer.
#include "Title/Source/Game/Character/Network/ChrStatusPacketReceiver.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/Network/ChrPacketTestWorld.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

namespace ChrStatusPacketReceiverTest {

using namespace ChrPacketTestWorld;
using ChrPacketWriter::Status;

// Sends status packets to a player that, unlike the characters of the shared fixture, has game
// data to store the byte in. That player has its own id and its own peer, so a packet can be wrong
// in one respect at a time, and Synced reads back what was stored. The sender is checked through
// the fake session's list of sent packets.
constexpr zk_int32 kStatusPlayerId = -3;
// A member drives one player: the status player is peer 4's.
const ZKJT::JTPlayerDataHandle kStatusPeer = NetSessionTestSupport::NetTestMember(4);

class StatusPacketTest : public PacketTest<ChrStatusPacketReceiver> {
protected:
    void SetUp() override {
        // The base comes first, because it sets up the game in which the extra player is then made
        // and given its id and driver.
        PacketTest::SetUp();
        statusPlayer = std::make_unique<PlayerActionTestCharacter::PlayerCharacter>(kRemotePlayerType);
        world.AddOnlineId(statusPlayer.get(), kStatusPlayerId);
        world.SetDriver(statusPlayer.get(), kStatusPeer);
    }
    void TearDown() override {
        // Released before the base takes the game down, the reverse of SetUp.
        statusPlayer.reset();
        PacketTest::TearDown();
    }
    zk_uint8 Synced() const { return statusPlayer->data.GetSyncedStatusByte(); }
    std::unique_ptr<PlayerActionTestCharacter::PlayerCharacter> statusPlayer;
};

TEST_F(StatusPacketTest, APlayersOwnPeerSetsTheLowByte) {
    // The value is wider than what is kept: 0x1234 is cut to its low byte, 0x34.
    Receive(66, Status(kStatusPlayerId, 0x1234), kStatusPeer);
    EXPECT_EQ(Synced(), 0x34);
    // The setter answers whether the byte changed, so storing the same 0x34 again gives false and
    // 0x35 gives true.
    EXPECT_FALSE(statusPlayer->data.SetSyncedStatusByte(0x34)) << "unchanged";
    EXPECT_TRUE(statusPlayer->data.SetSyncedStatusByte(0x35));
}

TEST_F(StatusPacketTest, OtherSizesPeersAndCharactersChangeNothing) {
    Bytes longer = Status(kStatusPlayerId, 9);
    longer.push_back(0);
    Receive(66, longer);
    Receive(66, {9, 0, 0, 0});
    Receive(66, Status(kStatusPlayerId, 9), kOtherPeer);
    // This peer does drive a player, but another one, so being a known driver is not enough.
    Receive(66, Status(kStatusPlayerId, 9), kOwnerPeer);
    EXPECT_EQ(Synced(), 0);
    // Characters that are not players have no game data to take it.
    Receive(66, Status(kEnemyId, 9), kStatusPeer);
    Receive(66, Status(kPlayerId, 9), kStatusPeer);
    EXPECT_EQ(Synced(), 0);
}

TEST_F(StatusPacketTest, TheSenderSendsTheIdAndTheValue) {
    EXPECT_TRUE(ChrPacketSender::SendPlayerStatusByte(statusPlayer.get(), 0x1234));
    ASSERT_EQ(world.session.sent.size(), 1u);
    EXPECT_EQ(world.session.sent[0].type, 66u);
    // The value goes out whole. Cutting it to a byte is left to the receiving side.
    EXPECT_EQ(world.session.sent[0].body, Status(kStatusPlayerId, 0x1234));
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(ChrPacketSender::SendPlayerStatusByte(statusPlayer.get(), 1));
    NetSessionTestSupport::InstallSessionManager(&world.session);
}

}  // namespace ChrStatusPacketReceiverTest
