#include "Title/Source/Game/Online/NetPlayerTableGameLink.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetPlayerTableGameLinkTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::OwnOperator;

// The registry the game's look-ups read, published while the test runs.
class NetPlayerTableGameLink : public ::testing::Test {
protected:
    void SetUp() override {
        NetInstallPlayerTableGame();
        registry.players = &players;
        SetNetManagerRegistry(&registry);
    }
    void TearDown() override { SetNetManagerRegistry(nullptr); }

    NetManagerRegistry registry;
    NetPlayerManager players;
};

// The game's own look-ups (no test references): a generated character is named by its generator
// id, a player of the table by minus its network id, and a reference resolves to the character's
// network data and back to the character.
TEST_F(NetPlayerTableGameLink, ReferencesResolveThroughTheCharactersNetworkData) {
    NetCharacter enemy(14);
    enemy.generatorOrigin = EnemyGeneratorCtrl::PackOrigin(3, 0x123, 2);
    NetCharacter player(2);
    NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(2), &player, 0x0101);
    EXPECT_EQ(NetGetCharacterRef(&enemy), 0x123);
    EXPECT_EQ(NetGetCharacterRef(&player), -0x0101);
    // Without an operator there is no network data: nothing to resolve to.
    EXPECT_EQ(NetFindNetObjectByRef(-0x0101), nullptr);
    EXPECT_EQ(NetGetEntityByRef(-0x0101), nullptr);
    ASSERT_TRUE(player.SetOperator(new OwnOperator<>()));
    ASSERT_NE(player.GetManipulatorOwner(), nullptr);
    EXPECT_EQ(NetFindNetObjectByRef(-0x0101), player.GetManipulatorOwner());
    EXPECT_EQ(NetGetEntityByRef(-0x0101), static_cast<GameEntity*>(&player));
    // The enemy is not in any character manager's list here.
    EXPECT_EQ(NetGetEntityByRef(0x123), nullptr);
}

}  // namespace NetPlayerTableGameLinkTest
