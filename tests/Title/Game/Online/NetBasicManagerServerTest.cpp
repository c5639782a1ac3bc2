#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/HeadlessGameApplication.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrMonitorJobBase.h"
#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Game/Online/NetSvrGameDuel.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/INetSvrPenalty.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Fixtures/NetParamRowHolder.h"

namespace NetBasicManagerServerTest {

class TimedApplication : public ZKTest::HeadlessGameApplication {
public:
    zk_float32 GetDrawnFramesPerSecond() const override { return drawnRate; }
    zk_float32 drawnRate = 60.0f;
};

// The running game's manager, made by the basic manager on the network heap once the session
// library started on the platform, under a clock that moves only when told and an application
// whose frame timer answers a chosen rate.
class NetSvrInTheRunningGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        m_previousApplication = GetGameApplication();
        SetGameApplication(&application);
        m_previousRegistry = GetNetManagerRegistry();
        SetNetManagerRegistry(nullptr);
        ZKKR::SetClock(&clock);
        plat::steam::testing::Reset();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        ZKKR::SetClock(nullptr);
        SetNetManagerRegistry(m_previousRegistry);
        SetGameApplication(m_previousApplication);
    }
    // The game's link and its basic manager, started and in the world.
    struct Online {
        NetBasicManagerGame link;
        NetBasicManager basic{&link};
        Online() {
            link.Attach(&basic);
            basic.Initialize();
            basic.PrepareWorld();
            basic.StartWorld();
        }
    };
    // Steps the in-world manager over the seconds at one frame a second.
    void RunFor(NetBasicManager& basic, int seconds) {
        for (int i = 0; i <= seconds; ++i) {
            basic.Update(1.0f);
            clock.AdvanceMilliseconds(1000);
        }
    }

    ZKTest::NetworkHeapFixture network;
    TimedApplication application;
    ZKKR::ZKManualClock clock{ZKKR::GetPerformanceFrequency()};

private:
    GameApplication* m_previousApplication = nullptr;
    NetManagerRegistry* m_previousRegistry = nullptr;
};

TEST_F(NetSvrInTheRunningGame, TheWatchReadsTheApplicationsDrawnFrameRate) {
    struct Case {
        zk_float32 rate;
        bool fires;
    };
    // At or below 15 for 30 seconds trips the watch; a rate just above it never does.
    for (const Case c : {Case{15.0f, true}, Case{8.0f, true}, Case{15.1f, false}, Case{60.0f, false}}) {
        application.drawnRate = c.rate;
        Online online;
        NetSvrManager* server = NetGetSvrManager();
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->GetPhase(), 3);
        RunFor(online.basic, 31);
        EXPECT_EQ(server->GetWatchdog().GetState() == LowFrameRateWatch::kFired, c.fires) << c.rate;
    }
}

TEST_F(NetSvrInTheRunningGame, WithoutAnApplicationTheRateIsNotLow) {
    SetGameApplication(nullptr);
    Online online;
    ASSERT_NE(NetGetSvrManager(), nullptr);
    RunFor(online.basic, 31);
    EXPECT_NE(NetGetSvrManager()->GetWatchdog().GetState(), LowFrameRateWatch::kFired);
}

TEST_F(NetSvrInTheRunningGame, TheTitleAsksTheLinksPenaltyWhetherItIsOverTheLimit) {
    Online online;
    NetManagerRegistry* registry = GetNetManagerRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_NE(registry->params, nullptr) << "the basic manager made the parameter container";
    // A penalty level every 10 points.
    ZKTest::NetworkParamRowValues values;
    values.penaltyThreshold = 10;
    ZKTest::NetParamRowHolder params;
    params.SetNetworkRow(ZKTest::NetworkParamRowBytes(values));
    NetParamContainer* made = registry->params;
    registry->params = params.Get();
    INetSvrPenalty* penalty = online.link.GetServerHost()->GetPropertiesHost()->GetPenalty();
    ASSERT_NE(penalty, nullptr);
    NetSvrOnlineSaveRecord record;
    std::memset(record.bytes, 0, sizeof record.bytes);
    for (zk_uint8 points : {9, 10}) {
        record.bytes[NetSvrOnlineSaveRecord::kPenaltyValue16] = points;
        penalty->Load(record);
        EXPECT_EQ(NetGetTitleConnection().IsPenaltyOverLimit(), points >= 10) << int(points);
    }
    registry->params = made;
}

}  // namespace NetBasicManagerServerTest

namespace NetBasicManagerServerTest {

// While the basic manager's server manager lives, the online request monitors listen to the
// session through the registry, and the preview characters are made through the game.
TEST_F(NetSvrInTheRunningGame, OnlineMonitorsListenThroughTheRegistryWhileTheServerManagerLives) {
    {
        Online online;
        NetSvrManager* server = NetGetSvrManager();
        ASSERT_NE(server, nullptr);
        ASSERT_NE(server->GetPreviewChrManager(), nullptr);
        EXPECT_NE(server->GetPreviewChrManager()->GetGame(), nullptr);
        const zk_size_t before = NetGetEventListeners().size();
        {
            NetSvrMonitorJobBase monitor(6, 1);
            ASSERT_EQ(NetGetEventListeners().size(), before + 1);
            EXPECT_EQ(NetGetEventListeners().back(), &monitor);
        }
        EXPECT_EQ(NetGetEventListeners().size(), before);
        online.basic.Finalize();
    }
    EXPECT_EQ(NetSvrGetMultiplayHooks().addEventListener, nullptr);
}

// While it lives, the summon-sign manager (sub-manager 2) reads the world through the game's
// adapter, and its jobs and monitors read the parameters and the multiplayer layer's answers.
TEST_F(NetSvrInTheRunningGame, TheSummonSignManagerReadsTheGameWhileTheServerManagerLives) {
    INetSvrSummonSignGame* idleUtil = &NetSvrSummonSignUtil::Game();
    INetSvrSummonSignManagerGame* idleManager = &NetSvrSummonSignManager::Game();
    {
        Online online;
        NetSvrManager* server = NetGetSvrManager();
        ASSERT_NE(server, nullptr);
        NetSvrSummonSignManager* signs = server->GetSummonSignManager();
        ASSERT_NE(signs, nullptr);
        EXPECT_EQ(server->GetSubManagers()[5], static_cast<AbstractNetSvrSubManager*>(signs));
        EXPECT_NE(&NetSvrSummonSignUtil::Game(), idleUtil);
        EXPECT_NE(&NetSvrSummonSignManager::Game(), idleManager);
        const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
        ASSERT_NE(hooks.permitsRequestKind, nullptr);
        EXPECT_TRUE(hooks.permitsRequestKind(1));
        ASSERT_NE(hooks.multiplayControlState, nullptr);
        EXPECT_EQ(hooks.multiplayControlState(), 0);
        ASSERT_NE(hooks.anyFlowInProgress, nullptr);
        EXPECT_FALSE(hooks.anyFlowInProgress());
        // The current control is the guest's join flow: started (2) once it is in a phase group.
        NetSummonManager* summons = NetGetSummonManager();
        ASSERT_NE(summons, nullptr);
        NetSummonTestSupport::StubJoin* join = NetSummonTestSupport::AddJoin(*summons, new NetSummonTestSupport::StubJoin());
        ASSERT_NE(join, nullptr);
        EXPECT_EQ(hooks.multiplayControlState(), 0);
        join->phaseGroup = 1;
        EXPECT_EQ(hooks.multiplayControlState(), 2);
        EXPECT_TRUE(hooks.anyFlowInProgress());
        summons->EndAllFlows();
        EXPECT_EQ(hooks.multiplayControlState(), 0);
        EXPECT_NE(hooks.networkParamFloat, nullptr);
        // The summon jobs wait for the host's session: none yet, and none is held.
        ASSERT_NE(hooks.sessionState, nullptr);
        EXPECT_EQ(hooks.sessionState(), 0);
        ASSERT_NE(hooks.holdsSession, nullptr);
        EXPECT_FALSE(hooks.holdsSession());
        EXPECT_NE(hooks.createHostSession, nullptr);
        // No world: no sign may be placed, so the handles' service query answers no.
        EXPECT_FALSE(server->CanPlaceSummonSign(1));
        online.basic.Finalize();
        EXPECT_EQ(&NetSvrSummonSignUtil::Game(), idleUtil);
        EXPECT_EQ(&NetSvrSummonSignManager::Game(), idleManager);
    }
    EXPECT_EQ(NetSvrGetMultiplayHooks().permitsRequestKind, nullptr);
    EXPECT_EQ(NetSvrGetMultiplayHooks().networkParamFloat, nullptr);
    EXPECT_EQ(NetSvrGetMultiplayHooks().sessionState, nullptr);
    EXPECT_EQ(NetSvrGetMultiplayHooks().createHostSession, nullptr);
}

}  // namespace NetBasicManagerServerTest

namespace NetBasicManagerServerTest {

// The invasions read the running game through its adapter while the server manager lives; the
// mirror-knight gate stays shut offline and in the first round.
TEST_F(NetSvrInTheRunningGame, TheInvasionsReadTheGameWhileTheServerManagerLivesAndTheGateNeedsALaterRound) {
    {
        Online online;
        ASSERT_NE(NetGetSvrManager(), nullptr);
        EXPECT_NE(dynamic_cast<NetSvrGameBreakIn*>(&NetSvrBreakInManager::Game()), nullptr);
        INetSvrManagerHost* host = online.link.GetServerHost();
        EXPECT_FALSE(host->IsMirrorKnightGateOpen()) << "offline";
        online.basic.SetGameServerLoggedIn(true);
        EXPECT_FALSE(host->IsMirrorKnightGateOpen()) << "online, but no round and no event value";
        online.basic.Finalize();
    }
    EXPECT_EQ(dynamic_cast<NetSvrGameBreakIn*>(&NetSvrBreakInManager::Game()), nullptr);
}

TEST_F(NetSvrInTheRunningGame, TheDuelFeatureIsRealAndAsksTheGamesDuelViewWhileTheServerManagerLives) {
    {
        Online online;
        NetSvrManager* server = NetGetSvrManager();
        ASSERT_NE(server, nullptr);
        NetSvrDuelManager* duel = server->GetDuelManager();
        ASSERT_NE(duel, nullptr);
        EXPECT_EQ(duel->GetId(), 13);
        EXPECT_EQ(&NetSvrDuelGame::Get(), &NetSvrGameDuel::Instance());
        // Offline play: no kind plays online, so no duel starts; the join sequence would listen to
        // the session's events through the registry.
        EXPECT_FALSE(duel->CanStartDuel());
        const zk_size_t before = NetGetEventListeners().size();
        INetSvrJob* join = duel->GetJoinManager().StartSearch(DuelBattleMap(0));
        ASSERT_NE(join, nullptr);
        EXPECT_EQ(NetGetEventListeners().size(), before + 1);
        DestroyJob(join);
        EXPECT_EQ(NetGetEventListeners().size(), before);
        // The error-code text of a failed join names the result and the line.
        const std::u16string text = NetSvrDuelGame::Get().ErrorCodeText(NetSvrJobResult::Make(0, 5, 4, 0),
                                                                        NetSvrDuelManager::kSourceFile, 243);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], u'S');
        online.basic.Finalize();
    }
    EXPECT_NE(&NetSvrDuelGame::Get(), &NetSvrGameDuel::Instance());
}

}  // namespace NetBasicManagerServerTest
