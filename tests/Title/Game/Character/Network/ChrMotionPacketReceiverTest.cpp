// Motion packets 55 and 56 reach the network manipulator of the character's operator whole, from
// the character's owner only; the senders also feed the ghost recording when asked.
#include "Title/Source/Game/Character/Network/ChrMotionPacketReceiver.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/Network/ChrPacketTestWorld.h"

namespace ChrMotionPacketReceiverTest {

using namespace ChrPacketTestWorld;
using ChrPacketWriter::Motion;

using MotionPacketTest = PacketTest<ChrMotionPacketReceiver>;

TEST_F(MotionPacketTest, TheWholePayloadReachesTheOwnersCharacter) {
    const Bytes event = Motion(kPlayerId, {20, 1, 2, 3});
    Receive(55, event);
    ASSERT_EQ(player->Manipulator()->events.size(), 1u);
    EXPECT_EQ(player->Manipulator()->events[0], event);
    // The shortest 55 is the id and one event byte.
    Receive(55, Motion(kPlayerId, {9}));
    EXPECT_EQ(player->Manipulator()->events.size(), 2u);
    // 56: the network index, then the event type and its bytes.
    const Bytes enemyEvent = {kEnemyIndex, 14, 1, 2};
    Receive(56, enemyEvent);
    ASSERT_EQ(enemy->Manipulator()->enemyEvents.size(), 1u);
    EXPECT_EQ(enemy->Manipulator()->enemyEvents[0], enemyEvent);
    Receive(56, {kEnemyIndex, 2});
    EXPECT_EQ(enemy->Manipulator()->enemyEvents.size(), 2u);
}

TEST_F(MotionPacketTest, ShortPacketsStrangersAndUnknownCharactersAreDropped) {
    Receive(55, {0xFE, 0xFF, 0xFF});
    Receive(55, {});
    Receive(55, Motion(kPlayerId, {20}), kOtherPeer);
    Receive(55, Motion(999, {20}));
    Receive(56, {kEnemyIndex});
    Receive(56, {});
    Receive(56, {static_cast<zk_uint8>(kEnemyIndex + 1), 2});
    EXPECT_TRUE(player->Manipulator()->events.empty());
    EXPECT_TRUE(enemy->Manipulator()->enemyEvents.empty());
    // An enemy this machine owns takes no events from a peer.
    world.enemies.entries.back().ownedHere = true;
    Receive(56, {kEnemyIndex, 2});
    EXPECT_TRUE(enemy->Manipulator()->enemyEvents.empty());
}

TEST_F(MotionPacketTest, SendersSendToAllAndRecordTheLocalPlayersEvents) {
    const Bytes event = Motion(kPlayerId, {20, 0, 0, 0});
    EXPECT_TRUE(ChrPacketSender::SendMotionPacket(event.data(), event.size(), true));
    EXPECT_TRUE(ChrPacketSender::SendMotionPacket(event.data(), event.size(), false));
    EXPECT_TRUE(ChrPacketSender::SendEnemyMotionPacket(event.data(), 2));
    ASSERT_EQ(world.session.sent.size(), 3u);
    EXPECT_EQ(world.session.sent[0].type, 55u);
    EXPECT_EQ(world.session.sent[0].body, event);
    EXPECT_EQ(world.session.sent[2].type, 56u);
    EXPECT_EQ(world.session.sent[2].body.size(), 2u);
    std::vector<ChrPacketWriter::GhostRecord> ghosts = ChrPacketWriter::GhostRecords(world.ghosts.GetRecorder());
    ASSERT_EQ(ghosts.size(), 1u) << "only the recorded one";
    EXPECT_EQ(ghosts[0].kind, 1u);
    EXPECT_EQ(ghosts[0].payload, event);
    // Offline the send answers false; the ghost recording still takes the event.
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(ChrPacketSender::SendMotionPacket(event.data(), event.size(), true));
    EXPECT_FALSE(ChrPacketSender::SendEnemyMotionPacket(event.data(), 2));
    NetSessionTestSupport::InstallSessionManager(&world.session);
    EXPECT_EQ(ChrPacketWriter::GhostRecords(world.ghosts.GetRecorder()).size(), 2u);
    EXPECT_FALSE(ChrPacketSender::SendMotionPacket(nullptr, 8, true));
}

}  // namespace ChrMotionPacketReceiverTest
