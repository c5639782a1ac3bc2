// The game's side of invasions: the diagnostic text the invasion messages carry.
#include <gtest/gtest.h>

#include <string>

#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"

namespace NetSvrGameBreakInTest {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(NetSvrGameBreakIn, TheDiagnosticTextIsTheLocalSidesCodeWithTheNumberAndTheMessagesCode) {
    // Without a last-result table the local record is empty; the codes of the search messages.
    NetSvrGameBreakIn game;
    EXPECT_EQ(Narrow(game.DiagnosticText(893)), "N00000000_00000000_00000000_3215037D");
    EXPECT_EQ(Narrow(game.DiagnosticText(555)), "N00000000_00000000_00000000_3215022B");
    // Without a game world the player is not in the game and the summon manager counts as busy.
    EXPECT_FALSE(game.IsInGame());
    EXPECT_TRUE(game.IsSummonBusy());
    EXPECT_FALSE(game.IsAreaBreakInFlagSet());
}

TEST(NetSvrGameBreakIn, TheMirrorKnightGateNeedsOnlinePlayAndTheValuesLowBytePlusTheRoundAtTwo) {
    struct Case {
        bool online;
        zk_int32 value, round;
        bool open;
    };
    const Case cases[] = {{false, 5, 5, false}, {true, 0, 1, false}, {true, 1, 1, true},  {true, 0, 2, true},
                          {true, 0x101, 0, false}, {true, 0x102, 0, true}, {true, 0xFF, -300, false}};
    for (const Case& c : cases)
        EXPECT_EQ(NetSvrGameBreakIn::MirrorKnightGate(c.online, c.value, c.round), c.open)
            << c.online << " " << c.value << " " << c.round;
}

}  // namespace NetSvrGameBreakInTest
