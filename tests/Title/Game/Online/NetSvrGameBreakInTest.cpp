// The game's side of invasions: the diagnostic text the invasion messages carry.
#include <gtest/gtest.h>

#include <string>

#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"

namespace NetSvrGameBreakInTest {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(NetSvrGameBreakIn, TheDiagnosticTextSplitsEachValueInHalvesAndCarriesTheNumberInDecimal) {
    const zk_uint32 values[3] = {0x12345678u, 0xABCDu, 0xFFFF0001u};
    EXPECT_EQ(Narrow(NetSvrGameBreakIn::FormatDiagnosticText(values, 3215, 0x37D)), "N12345678_0000ABCD_FFFF0001_3215037D");
    // Offline the multiplay layer's three values are 0; the codes of the search messages.
    NetSvrGameBreakIn game;
    EXPECT_EQ(Narrow(game.DiagnosticText(893)), "N00000000_00000000_00000000_3215037D");
    EXPECT_EQ(Narrow(game.DiagnosticText(555)), "N00000000_00000000_00000000_3215022B");
    // Without a game world the player is not in the game and the summon manager counts as busy.
    EXPECT_FALSE(game.IsInGame());
    EXPECT_TRUE(game.IsSummonBusy());
    EXPECT_FALSE(game.IsAreaBreakInFlagSet());
}

}  // namespace NetSvrGameBreakInTest
