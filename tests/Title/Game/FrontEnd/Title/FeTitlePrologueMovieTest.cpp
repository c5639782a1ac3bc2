// The title flow's prologue over the front-end manager's movie player: no manager or no player
// means no prologue, an open movie keeps the title waiting, a stop ends the wait at once, and a
// close puts the movie away.
#include <gtest/gtest.h>

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMoviePlayer.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"

namespace FeTitlePrologueMovieTest {

class ManagerServices : public FeTitleFlowServices {
public:
    explicit ManagerServices(FeManager* manager) : m_manager(manager) {}
    FeManager* GetFrontEnd() override { return m_manager; }

private:
    FeManager* m_manager;
};

TEST(FeTitlePrologueMovie, WithoutAManagerOrBeforeTheTitleThereIsNoPrologueToWaitFor) {
    ManagerServices none(nullptr);
    EXPECT_FALSE(none.PlayPrologue());
    EXPECT_TRUE(none.IsMovieFinished());
    none.StopMovie();
    none.CloseMovie();
    none.StopMovieOnLeave();

    FeManager manager;
    ManagerServices services(&manager);
    EXPECT_EQ(manager.GetMoviePlayer(), nullptr);
    EXPECT_FALSE(services.PlayPrologue());
    EXPECT_TRUE(services.IsMovieFinished());
}

TEST(FeTitlePrologueMovie, AnOpenPrologueKeepsTheTitleWaitingUntilItIsStoppedAndClosed) {
    FeManager manager;
    manager.StartTitle();
    FeMoviePlayer* player = manager.GetMoviePlayer();
    ASSERT_NE(player, nullptr);
    ManagerServices services(&manager);
    ASSERT_TRUE(services.PlayPrologue());
    EXPECT_TRUE(player->IsOpen());
    // Nothing has drawn the movie yet: it has not ended.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(services.IsMovieFinished());
    services.StopMovie();
    EXPECT_TRUE(services.IsMovieFinished());
    services.CloseMovie();
    EXPECT_FALSE(player->IsOpen());
    EXPECT_TRUE(services.IsMovieFinished());

    // Played again, then left while playing: stopped, and closed once the movie reports its end.
    ASSERT_TRUE(services.PlayPrologue());
    EXPECT_FALSE(services.IsMovieFinished());
    services.StopMovieOnLeave();
    EXPECT_TRUE(player->IsStopRequested());
    manager.Finalize();
    EXPECT_EQ(manager.GetMoviePlayer(), nullptr);
}

}  // namespace FeTitlePrologueMovieTest
