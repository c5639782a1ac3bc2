// The play's ghost replays: the game manager makes them with the world's characters, and they are
// what the character packet senders record into.
#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Fixtures/GhostReplayWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace GameGhostReplayTest {

class PlayGhostsTest : public GameTestSupport::GameTest {};

// Starts a game, takes the replay system from its manager and checks that the static recording
// pointer names the same object. RecordLocal is static, so that pointer is how a sender without a
// system at hand reaches this one.
TEST_F(PlayGhostsTest, ThePlayOwnsTheGhostReplaysAndTheSendersRecordIntoThem) {
    ZKTest::RegisterGameModules();
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    GhostReplaySystem* ghosts = game->GetGhostReplaySystem();
    ASSERT_NE(ghosts, nullptr);
    EXPECT_TRUE(ghosts->IsInitialized());
    EXPECT_EQ(GhostReplaySystem::GetRecording(), ghosts);
    EXPECT_FALSE(GhostReplaySystem::RecordLocal(2, "abcdefgh", 8)) << "offline no player is recorded";

    // Built once and offered twice: 40000 units are 4 s, long enough to be stored, so the first
    // refusal comes from the online state and not from the bytes.
    const std::vector<zk_uint8> replay =
        ZKTest::GhostReplayWriter::Build(ZKTest::GhostReplayWriter::Lasting(40000));
    EXPECT_FALSE(ghosts->Store(2, replay.data(), static_cast<zk_uint32>(replay.size()), 1, 0))
        << "online play is not set up";
    NetBasicManager* online = game->GetNetBasicManager();
    ASSERT_NE(online, nullptr);
    NetSetStandInMultiplay(true);
    EXPECT_TRUE(ghosts->Store(2, replay.data(), static_cast<zk_uint32>(replay.size()), 1, 0));
    // A count of 1 also shows that the refused attempt left no slot filled.
    EXPECT_EQ(ghosts->GetReadySlotCount(), 1);
}

}  // namespace GameGhostReplayTest
