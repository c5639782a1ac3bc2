// The phantom-return reward in a game in play: its item draw goes through the event windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace EventPhantomReturnRewardTestDetail {

// Calls the reward step directly with a draw id, with no notice queued or waited for, and looks
// for the item draw in the game call log.
class Rewarding : public EventPhantomReturn {
public:
    Rewarding() : EventPhantomReturn(0) {}
    using EventPhantomReturn::Remunerate;
};

class PhantomReturnRewardTest : public EventFlagsTestSupport::EventFlagsTest {};

TEST_F(PhantomReturnRewardTest, TheRewardIsTheItemDrawShownThroughTheEventWindows) {
    // Lines left from earlier calls could otherwise satisfy the search below.
    GameCallLog::Clear();
    GameCallLog::SetEnabled(true);
    Rewarding notices;
    notices.Remunerate(10040);
    const auto& lines = GameCallLog::Lines();
    // Whole lines are compared, so a draw of another lot does not count.
    const bool drawn =
        std::find(lines.begin(), lines.end(), std::string("EventWindowManager.DrawItemLot 10040")) != lines.end();
    // The log is static state, so it is switched off and emptied once drawn holds the answer.
    GameCallLog::SetEnabled(false);
    GameCallLog::Clear();
    EXPECT_TRUE(drawn);
}

}  // namespace EventPhantomReturnRewardTestDetail
