// The multiplay controls see the running game through the game's side of the basic manager: its
// multiplay flag (the game manager's) and the local player's penalty while it lives, the offline
// answers after.
#include "Title/Source/Game/Online/NetMultiplayCtrlGameLink.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"

namespace NetMultiplayCtrlGameLinkTest {

TEST(NetMultiplayCtrlGameLinkTest, TheGamesLinkAnswersWhileItLivesAndOfflineAfter) {
    {
        NetBasicManagerGame game;
        INetMultiplayCtrlGame& link = NetGetMultiplayCtrlGame();
        ASSERT_EQ(&link, &NetMultiplayCtrlGameLink::Instance());
        EXPECT_FALSE(link.GetMultiplayFlag()) << "no game manager keeps the flag";
        EXPECT_EQ(link.GetPenalty(), &game.GetLocalPenalty());
        EXPECT_EQ(link.GetSummonSlotAreaManager(), nullptr);  // no basic manager attached
        link.CloseMenus();  // without a front end: nothing
    }
    INetMultiplayCtrlGame& offline = NetGetMultiplayCtrlGame();
    EXPECT_NE(&offline, &NetMultiplayCtrlGameLink::Instance());
    EXPECT_EQ(offline.GetPenalty(), nullptr);
    EXPECT_FALSE(offline.GetMultiplayFlag());
}

}  // namespace NetMultiplayCtrlGameLinkTest
