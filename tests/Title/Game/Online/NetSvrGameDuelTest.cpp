// The game's side of duels: the covenant's duel kind, the host expecting the joining player
// through a duel accept flow, and the guest joining the host's session from the permission's
// session data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Network/Session/support/NetSessionTestSupport.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/Online/NetSvrGameDuel.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSvrGameDuelTest {

using NetSummonTestSupport::StubAccept;
using NetSummonTestSupport::StubJoin;

TEST(NetSvrGameDuel, TheGuardianAndBloodCovenantsDuelAsTheBlueAndRedKindsAndNoOtherPlaysOnline) {
    for (zk_int32 covenant = -1; covenant <= 10; ++covenant) {
        const zk_uint8 kind = NetSvrGameDuel::KindOfCovenant(covenant);
        EXPECT_EQ(kind, covenant == 2 ? 16 : covenant == 3 ? 17 : 0) << covenant;
        EXPECT_EQ(NetSvrGameDuel::Instance().IsOnlineKind(kind), kind != 0) << covenant;
    }
}

// A duel game whose player has a duel kind, and a maker that records the duel flows it makes.
class KindDuelGame : public NetSvrGameDuel {
public:
    zk_uint8 PlayerKindByte() override { return kind; }
    zk_uint8 kind = 16;
};

class CancelledAccept : public StubAccept {
public:
    explicit CancelledAccept(const NetPartnerRecord& partner) : StubAccept(partner) {}
    void Cancel() override { cancelled = true; }
    bool cancelled = false;
};

class DuelFlowRecorder : public INetSummonManagerGame {
public:
    NetAcceptMultiplayCtrl* CreateDuelAccept(NetSummonSlotAreaManager&, const NetPartnerRecord& partner,
                                             bool flag) override {
        partners.push_back(partner);
        flags.push_back(flag);
        return new CancelledAccept(partner);
    }
    NetJoinMultiplayCtrl* CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                         zk_int32) override {
        requests.push_back(request);
        const NetSessionRecord* host = static_cast<const NetSessionRecord*>(searchResult);
        hostKeys.push_back(host != nullptr ? host->streamKey[0] : 0);
        return new StubJoin(request);
    }
    std::vector<NetPartnerRecord> partners;
    std::vector<bool> flags;
    std::vector<NetPartnerRecord> requests;
    std::vector<zk_uint8> hostKeys;
};

class NetSvrGameDuelFlows : public NetSessionTestSupport::PlayersTest {
protected:
    void SetUp() override {
        PlayersTest::SetUp();
        SetNetManagerRegistry(&registry);
        previous = &NetGetSummonManagerGame();
        NetSetSummonManagerGame(&maker);
    }
    void TearDown() override {
        summons.EndAllFlows();
        NetSetSummonManagerGame(previous);
        SetNetManagerRegistry(nullptr);
        PlayersTest::TearDown();
    }
    void Publish() {
        registry.summons = &summons;
        summons.GetSlotAreaManager().Start(nullptr);
    }
    // A host's session as its permission carries it: the locator, zero-padded to the fixed size.
    std::vector<zk_uint8> Permission() {
        NetSessionRecord record;
        zk_uint8 id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const zk_uint8 lobby[8] = {9, 8, 7, 6, 5, 4, 3, 2};
        record.searchResult = ZKJT::JTSessionSearchResult(
            ZKJT::JTSessionPropertyList(), ZKTX::ZKWString(u"Host"),
            ZKJTD::PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(id, 8), lobby, 8);
        for (int i = 0; i < 16; ++i) record.streamKey[i] = static_cast<zk_uint8>(0x40 + i);
        std::vector<zk_uint8> bytes;
        EXPECT_TRUE(NetWriteSessionLocator(bytes, 0, record));
        bytes.resize(NetSvrDuelAllowJoinMsg::kSessionBytes, 0);
        return bytes;
    }

    NetManagerRegistry registry;
    NetSummonManager summons{nullptr, nullptr};
    DuelFlowRecorder maker;
    INetSummonManagerGame* previous = nullptr;
    KindDuelGame game;
};

// The host expects the joining player (its user id, the own kind, its player id) with the own
// arena as its candidate field, and drops it again; without a summon manager, for an arena outside
// the table or while the player is a guest elsewhere nothing is expected.
TEST_F(NetSvrGameDuelFlows, TheHostExpectsTheJoiningPlayerThroughADuelAcceptFlowWithItsOwnArena) {
    EXPECT_FALSE(game.RegisterDuelGuest("00000000000000a1", 7, DuelBattleMap(3)));
    EXPECT_FALSE(game.CanAcceptDuelGuest(16));
    Publish();
    EXPECT_FALSE(game.RegisterDuelGuest("00000000000000a1", 7, DuelBattleMap(6)));
    ASSERT_TRUE(game.RegisterDuelGuest("00000000000000a1", 7, DuelBattleMap(3)));
    ASSERT_EQ(maker.partners.size(), 1u);
    EXPECT_EQ(maker.partners[0].multiplayType, 16);
    EXPECT_EQ(maker.partners[0].partnerId, 7u);
    EXPECT_EQ(maker.partners[0].name, u"00000000000000a1");
    EXPECT_EQ(maker.partners[0].duelFieldB, 3);
    EXPECT_FALSE(maker.flags[0]);
    EXPECT_TRUE(summons.IsAcceptKnown("00000000000000a1"));
    EXPECT_FALSE(game.RegisterDuelGuest("00000000000000a2", 8, DuelBattleMap(3))) << "one duel guest at a time";
    game.DropDuelGuest("00000000000000a2");
    game.DropDuelGuest("00000000000000a1");
    ASSERT_EQ(summons.GetAcceptCtrls().size(), 1u);
    EXPECT_TRUE(static_cast<CancelledAccept*>(summons.GetAcceptCtrls()[0])->cancelled);
}

// The guest joins the session the permission names, for its kind, with the arena as the
// candidate field; session data that does not read as a session (or is longer than a permission
// holds) joins nothing.
TEST_F(NetSvrGameDuelFlows, TheGuestJoinsThePermissionsSessionForItsKindWithTheArenaAsTheCandidateField) {
    const std::vector<zk_uint8> permission = Permission();
    ASSERT_EQ(permission.size(), NetSvrDuelAllowJoinMsg::kSessionBytes);
    EXPECT_TRUE(game.ParseSessionData(permission.data(), permission.size()));
    std::vector<zk_uint8> junk(permission.size(), 0);
    std::vector<zk_uint8> longer = permission;
    longer.push_back(0);
    EXPECT_FALSE(game.ParseSessionData(junk.data(), junk.size()));
    EXPECT_FALSE(game.ParseSessionData(longer.data(), longer.size()));
    EXPECT_FALSE(game.ParseSessionData(nullptr, 0));

    EXPECT_FALSE(game.JoinDuelSession(permission.data(), permission.size(), 17, DuelBattleMap(2))) << "no manager";
    Publish();
    EXPECT_FALSE(game.JoinDuelSession(junk.data(), junk.size(), 17, DuelBattleMap(2)));
    EXPECT_FALSE(game.JoinDuelSession(permission.data(), permission.size(), 17, DuelBattleMap(-1)));
    EXPECT_TRUE(maker.requests.empty());
    ASSERT_TRUE(game.JoinDuelSession(permission.data(), permission.size(), 17, DuelBattleMap(2)));
    ASSERT_EQ(maker.requests.size(), 1u);
    EXPECT_EQ(maker.requests[0].multiplayType, 17);
    EXPECT_EQ(maker.requests[0].duelFieldA, 2);
    EXPECT_EQ(maker.hostKeys[0], 0x40);
    EXPECT_FALSE(game.CanJoinDuel(17)) << "a join flow runs";

    // The join flow's phase group is the flow state the join job waits for.
    StubJoin* join = dynamic_cast<StubJoin*>(summons.GetJoinCtrl());
    ASSERT_NE(join, nullptr);
    join->phaseGroup = 2;
    EXPECT_EQ(game.MultiplayFlowState(), 2);
    EXPECT_TRUE(game.IsMultiplayFlowRunning());
    EXPECT_EQ(game.SessionManagerState(), 0) << "no world, no session";
    std::vector<zk_uint8> own;
    EXPECT_FALSE(game.WriteSessionData(own));
}

}  // namespace NetSvrGameDuelTest
