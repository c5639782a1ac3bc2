// The game's side of invasions: the diagnostic text the invasion messages carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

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

// Makes stub accept flows and keeps their partner records.
class AcceptRecorder : public INetSummonManagerGame {
public:
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager&, const NetPartnerRecord& partner) override {
        partners.push_back(partner);
        return new NetSummonTestSupport::StubAccept(partner);
    }
    std::vector<NetPartnerRecord> partners;
};

// The owner expects the invader as the guest of an accept flow (its online id, phantom type and
// player id) and forgets it again; an invader's join from a session record that does not read
// starts nothing, and without a summon manager nothing is expected.
TEST(NetSvrGameBreakIn, TheOwnerExpectsTheInvaderThroughTheSummonManager) {
    NetSvrGameBreakIn game;
    NetManagerRegistry registry;
    SetNetManagerRegistry(&registry);
    EXPECT_FALSE(game.ExpectInvader("0110000100000c03", 8, 12, 0, 2));

    NetSummonManager summons(nullptr, nullptr);
    registry.summons = &summons;
    summons.GetSlotAreaManager().Start(nullptr);
    AcceptRecorder maker;
    INetSummonManagerGame* previous = &NetGetSummonManagerGame();
    NetSetSummonManagerGame(&maker);
    ASSERT_TRUE(game.ExpectInvader("0110000100000c03", 8, 12, 0, 2));
    ASSERT_EQ(maker.partners.size(), 1u);
    EXPECT_EQ(maker.partners[0].multiplayType, 8);
    EXPECT_EQ(maker.partners[0].partnerId, 12u);
    EXPECT_EQ(maker.partners[0].name, u"0110000100000c03");
    EXPECT_TRUE(summons.IsAcceptKnown("0110000100000c03"));
    game.CancelExpectation("0110000100000c03", 12);

    summons.EndAllFlows();
    game.JoinSession(SessionSearchResult(), NetSvrQuery::NetSvrJoinRecord{8, 3, 1, 0, 0, 0, 2, 0}, 5);
    EXPECT_EQ(summons.GetJoinCtrl(), nullptr);
    SessionSearchResult own;
    EXPECT_FALSE(game.FillOwnSession(own)) << "no world";
    NetSetSummonManagerGame(previous);
    SetNetManagerRegistry(nullptr);
}

// A guest flow that records its cancellation.
class CancelledJoin : public NetSummonTestSupport::StubJoin {
public:
    void Cancel() override { cancelled = true; }
    bool cancelled = false;
};

// A failed search's stop cancels the guest's join flow; without one (or a summon manager) it does
// nothing.
TEST(NetSvrGameBreakIn, StoppingTheSummonFlowCancelsTheJoinFlow) {
    NetSvrGameBreakIn game;
    NetManagerRegistry registry;
    SetNetManagerRegistry(&registry);
    game.StopSummonFlow();
    NetSummonManager summons(nullptr, nullptr);
    registry.summons = &summons;
    game.StopSummonFlow();
    CancelledJoin* join = NetSummonTestSupport::AddJoin(summons, new CancelledJoin());
    ASSERT_NE(join, nullptr);
    game.StopSummonFlow();
    EXPECT_TRUE(join->cancelled);
    summons.EndAllFlows();
    SetNetManagerRegistry(nullptr);
}

}  // namespace NetSvrGameBreakInTest
