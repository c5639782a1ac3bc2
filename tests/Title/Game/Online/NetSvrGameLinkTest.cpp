// What the online queries and properties read of a game in play through the game link.
#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/NetSvrGameLink.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace NetSvrGameLinkTest {

class GameLinkTest : public GameTestSupport::GameTest {};

TEST_F(GameLinkTest, TheLinkAnswersFromTheGameInPlayAndAsOfflineWithoutOne) {
    NetSvrGameLink link;
    zk_uint32 mapId = 1;
    zk_int32 areaId = 1;
    zk_float32 position[3];
    EXPECT_FALSE(link.GetOwnLocation(&mapId, &areaId));
    EXPECT_FALSE(link.GetPlayerPosition(position));
    zk_int32 type = 0, locationType = 0, locationValue = 0;
    EXPECT_FALSE(link.GetPlayerCharacter(&type, &locationType, &locationValue));
    EXPECT_FALSE(link.IsLoadedMapId(0));
    zk_uint32 groundKind = 99;
    bool groundKnown = true;
    EXPECT_FALSE(link.GetPlayerGround(&groundKind, &groundKnown));
    EXPECT_EQ(link.GetLanguageSetting(), GetMessageLanguage());

    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(link.GetOwnLocation(&mapId, &areaId));
    EXPECT_EQ(static_cast<zk_int32>(mapId), game->GetMapManager()->GetCurrentMapId());
    // The location's area id is the map's area number (AA * 100 + BB of mAA_BB); the test game
    // stands in no map, so it is 0.
    ASSERT_EQ(game->GetMapManager()->GetCurrentMapId(), -1);
    EXPECT_EQ(areaId, 0);
    // The picks draw on the game's own generator.
    XorShiftRandom copy = game->GetRandom();
    EXPECT_EQ(link.NextRandom(), copy.Next());
    // The test game has no player character: no ground to stand on.
    ASSERT_EQ(game->GetLocalPlayerCharacter(), nullptr);
    EXPECT_FALSE(link.GetPlayerGround(&groundKind, &groundKnown));
    // Nor the level and playthrough the matching parameter reads.
    INetSvrGameReader::MatchingInputs inputs;
    inputs.level = 7;
    EXPECT_FALSE(link.GetMatchingInputs(inputs));
    EXPECT_EQ(inputs.level, 7u);
}

}  // namespace NetSvrGameLinkTest
