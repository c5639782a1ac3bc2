/*
 * Drives NetBasicManager through start-up, world changes, frame updates and shutdown, and checks
 * the managers it publishes in the global NetManagerRegistry at each stage. Initialize builds the
 * managers only when the platform was started first and no other registry is published, so the
 * tests pick their start state before calling it. The recording game lists the calls made to it,
 * which shows the order of building and teardown. Tests of single queries or hooks skip Initialize
 * and publish a registry or install a service manager of their own. The registry and the installed
 * watcher and phantom games are process-wide, so a test that sets one restores or clears it before
 * its local objects go.
 */
#include "Title/Source/Network/Session/NetBasicManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"
#include "Title/Network/Session/support/NetNpcPhantomGameFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"

namespace NetBasicManagerTest {

// The game around the basic manager: what it was asked, in order.
class RecordingGame : public INetBasicManagerGame {
public:
    bool GetGameMultiplayFlag() override { return multiplayFlag; }
    void InstallVoicePlayback() override { calls.push_back("voice+"); }
    void RemoveVoicePlayback() override { calls.push_back("voice-"); }
    INetSvrManagerHost* GetServerHost() override { return host; }
    void OnServerManagerMade(NetSvrManager& server) override {
        calls.push_back("server made");
        // Started before the basic manager starts it, its own start then fails.
        if (startServerEarly) server.Initialize(nullptr);
    }
    void OnServerManagerEnding(NetSvrManager&) override { calls.push_back("server ending"); }

    // Reaches the basic manager's own flag through SetMultiplayFromGame, so a test changes this
    // first and then makes that call.
    bool multiplayFlag = false;
    // Makes Initialize return false at a late step, when the other managers already exist.
    bool startServerEarly = false;
    // Not owned. The tests that set it declare the host before the basic manager, so the manager
    // is destroyed while the host still lives.
    INetSvrManagerHost* host = nullptr;
    // Grows over the whole test. Comparisons take the full list, so an unexpected extra call fails
    // them as well.
    std::vector<std::string> calls;
};

// Gives each test an empty registry and a reset platform, and puts the earlier registry back
// afterwards. Objects local to a test body are destroyed before TearDown runs, so a basic manager
// is gone before the platform shuts down and before the network heap is released.
class BasicManagerTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // live network heap.
    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        m_previous = GetNetManagerRegistry();
        SetNetManagerRegistry(nullptr);
        plat::steam::testing::Reset();
    }
    // Shutdown is paired with a successful start only, since some tests leave the platform off on
    // purpose.
    void TearDown() override {
        if (m_steam) SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        SetNetManagerRegistry(m_previous);
    }
    // Called by the tests themselves rather than by SetUp, because a missing platform is one of
    // the cases tested.
    void StartPlatform() { m_steam = SteamAPI_Init(); }

    // Declared before the game, so it is destroyed after it.
    ZKTest::NetworkHeapFixture network;
    RecordingGame game;

private:
    NetManagerRegistry* m_previous = nullptr;
    bool m_steam = false;
};

// After the refused start the same object goes through its whole life cycle: update, prepare,
// start, leave, reset, finalize. Each of these has to cope with managers that were not made, and
// PrepareWorld still answers true when there is nothing to prepare.
TEST_F(BasicManagerTest, ASurveillanceThatDoesNotStartBuildsNothingAndFinalizeOnlyStopsTheLibrary) {
    // Without the platform the surveillance cannot start.
    NetBasicManager basic(&game);
    EXPECT_FALSE(basic.Initialize());
    EXPECT_EQ(GetNetManagerRegistry(), nullptr);
    EXPECT_EQ(basic.GetSessionManager(), nullptr);
    EXPECT_EQ(basic.GetNetContext(), nullptr);
    EXPECT_EQ(basic.GetNpcPhantomManager(), nullptr);
    EXPECT_EQ(basic.GetPlayerWatcher(), nullptr);
    basic.Update(0.5f);
    EXPECT_TRUE(basic.PrepareWorld());
    basic.StartWorld();
    basic.LeaveWorld();
    basic.ResetOnline();
    basic.Finalize();
    EXPECT_EQ(NetGetSummonManager(), nullptr);
    // The refused start recorded nothing, neither "voice+" nor "server made", while Finalize
    // removes the voice playback even though it was not installed.
    EXPECT_EQ(game.calls, std::vector<std::string>{"voice-"});
    EXPECT_FALSE(basic.IsMultiplay());
    EXPECT_EQ(basic.GetHostileCount(), 0);
    EXPECT_EQ(basic.GetAcceptPhaseGroup(), 0);
    EXPECT_FALSE(basic.IsServerJobFinished());
}

TEST_F(BasicManagerTest, OnThePlatformTheRegistryHoldsTheSessionManagerTheChartAndTheServiceManager) {
    StartPlatform();
    ZKTest::FakeNetLayer host;
    game.host = &host;
    {
        // Lives in an inner scope without a Finalize call, so the checks after the scope see what
        // the destructor alone tears down.
        NetBasicManager basic(&game);
        EXPECT_TRUE(basic.Initialize());
        NetManagerRegistry* registry = GetNetManagerRegistry();
        ASSERT_NE(registry, nullptr);
        EXPECT_EQ(registry->sessionManager, static_cast<INetSessionManager*>(basic.GetSessionManager()));
        EXPECT_NE(registry->stateChart, nullptr);
        ASSERT_NE(registry->server, nullptr);
        // One chart answers every feature: the service manager's jobs and sub-managers use the
        // registry's, which the summon answers read too.
        EXPECT_EQ(&registry->server->GetStateChart(), registry->stateChart);
        // The packet registry made its packet objects, the sync data its own object and the
        // parameter container loaded (with no resource manager: every table empty).
        ASSERT_NE(registry->packets, nullptr);
        EXPECT_NE(registry->packets->GetObject(9), nullptr);
        ASSERT_NE(registry->syncData, nullptr);
        EXPECT_NE(registry->syncData->GetOwnObject(), nullptr);
        ASSERT_NE(registry->params, nullptr);
        EXPECT_TRUE(registry->params->IsLoaded());
        EXPECT_TRUE(registry->params->GetCurrentParam().IsEmpty());
        // The summon manager is made, in the context, and took the summon packets 4 to 18.
        ASSERT_NE(registry->summons, nullptr);
        EXPECT_EQ(NetGetSummonManager(), registry->summons);
        EXPECT_NE(registry->summons->GetPacketCtrl(), nullptr);
        // Registering is used as a probe: it returns false when a type already has a receiver, so
        // fifteen refusals show that types 4 to 18 are taken. The receiver passed in plays no part
        // in the result being checked.
        for (zk_uint8 type = 4; type <= 18; ++type)
            EXPECT_FALSE(basic.GetSessionManager()->RegisterPacketReceiver(type, 1, registry->enemies)) << int(type);
        ASSERT_NE(registry->players, nullptr);
        // The enemy table is made and initialised: its records exist and it took types 20 to 24.
        ASSERT_NE(registry->enemies, nullptr);
        EXPECT_NE(registry->enemies->GetRecord(0), nullptr);
        for (zk_uint8 type = 20; type <= 24; ++type)
            EXPECT_FALSE(basic.GetSessionManager()->RegisterPacketReceiver(type, 3, registry->enemies)) << int(type);
        // The counter-check for the probes: type 19 lies between the two taken ranges and is
        // accepted, so the refusals come from occupied types and not from a call that refuses
        // everything.
        ASSERT_TRUE(basic.GetSessionManager()->RegisterPacketReceiver(19, 3, registry->enemies)) << "a free type";
        // The successful probe really registered a receiver, so it is removed again before the
        // manager is used further.
        basic.GetSessionManager()->UnregisterPacketReceiver(19);
        ASSERT_NE(basic.GetNetContext(), nullptr);
        EXPECT_EQ(basic.GetNetContext()->server, registry->server);
        EXPECT_EQ(basic.GetNetContext()->players, registry->players);
        EXPECT_EQ(basic.GetNetContext()->summons, registry->summons);
        // The NPC phantom manager is made, in the context and listening; it took packets 82 and 83.
        ASSERT_NE(basic.GetNpcPhantomManager(), nullptr);
        EXPECT_EQ(basic.GetNetContext()->phantoms, basic.GetNpcPhantomManager());
        // Exactly one entry, so the summon manager is not in this list although it also learns of
        // the session's end.
        ASSERT_EQ(registry->eventListeners.size(), 1u);
        EXPECT_EQ(registry->eventListeners[0], static_cast<NetEventListener*>(basic.GetNpcPhantomManager()));
        EXPECT_FALSE(basic.GetSessionManager()->RegisterPacketReceiver(82, 2, registry->enemies));
        EXPECT_FALSE(basic.GetSessionManager()->RegisterPacketReceiver(83, 2, registry->enemies));
        // Voice playback is installed before the service manager is made; the teardown below runs
        // in the opposite order.
        EXPECT_EQ(game.calls, (std::vector<std::string>{"voice+", "server made"}));
        // The watcher goes to the player table, and the summon manager's slot area manager (the
        // only one) listens to it.
        ASSERT_NE(basic.GetPlayerWatcher(), nullptr);
        EXPECT_EQ(registry->players->GetWatcher(), basic.GetPlayerWatcher());
        EXPECT_EQ(basic.GetSummonSlotAreaManager(), &registry->summons->GetSlotAreaManager());
        EXPECT_TRUE(basic.GetSummonSlotAreaManager()->IsStarted());
        EXPECT_EQ(basic.GetPlayerWatcher()->CountAreaListeners(), 1);

        // The world hooks walk the service manager's phases.
        NetSvrManager* server = registry->server;
        // Phase 1 follows Initialize, PrepareWorld moves to 2 and StartWorld to 3. LeaveWorld
        // steps back only to 2, and it takes ResetOnline to return to 1.
        EXPECT_EQ(server->GetPhase(), 1);
        EXPECT_TRUE(basic.PrepareWorld());
        EXPECT_EQ(server->GetPhase(), 2);
        basic.StartWorld();
        EXPECT_EQ(server->GetPhase(), 3);
        // A summon flow and a player entry are set up together to tell the next two calls apart:
        // LeaveWorld frees the entry but keeps the flow, and ResetOnline then ends the flow.
        ASSERT_NE(NetSummonTestSupport::AddAccept(*registry->summons, new NetSummonTestSupport::StubAccept()), nullptr);
        ASSERT_NE(registry->players->ReserveEntry(NetSessionTestSupport::NetTestMember(5)), NetPlayerManager::kNoId);
        basic.LeaveWorld();
        EXPECT_EQ(server->GetPhase(), 2);
        EXPECT_EQ(registry->players->GetEntry(0)->state, NetPlayerEntry::kFree) << "the player table dropped its entries";
        EXPECT_EQ(registry->summons->GetAcceptCtrls().size(), 1u) << "leaving the world ends no flow";
        basic.ResetOnline();
        EXPECT_EQ(server->GetPhase(), 1);
        EXPECT_TRUE(registry->summons->GetAcceptCtrls().empty()) << "every flow ended";

        // Not hosting: an update leaves the multiplay flag as the game set it.
        game.multiplayFlag = true;
        basic.SetMultiplayFromGame();
        // Puts one event in the queue, so that an empty queue after Update proves the summon
        // manager was stepped.
        registry->summons->PushSessionLeft();
        basic.Update(0.25f);
        EXPECT_FALSE(basic.IsHostingFlagSet());
        EXPECT_TRUE(basic.IsMultiplayFlagSet());
        EXPECT_EQ(registry->summons->GetQueuedEventCount(), 0u) << "the update stepped the summon manager";
        // Drops the start-up calls, so the comparison after the scope holds the teardown calls
        // alone.
        game.calls.clear();
    }
    // The destructor finalised it: everything went, in the library's order.
    EXPECT_EQ(GetNetManagerRegistry(), nullptr);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"server ending", "voice-"}));
    EXPECT_EQ(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
}

// A false result here does not mean that nothing was built, unlike the start without the platform.
// The service manager was already started by the game's hook, so its second start fails, yet the
// registry, session manager, summon manager and service manager all stay.
TEST_F(BasicManagerTest, AManagerThatFailsMakesTheResultFalseButTheRestStays) {
    StartPlatform();
    ZKTest::FakeNetLayer host;
    game.host = &host;
    game.startServerEarly = true;
    NetBasicManager basic(&game);
    EXPECT_FALSE(basic.Initialize());
    ASSERT_NE(GetNetManagerRegistry(), nullptr);
    EXPECT_NE(basic.GetSessionManager(), nullptr);
    EXPECT_NE(NetGetSummonManager(), nullptr);
    EXPECT_NE(NetGetSvrManager(), nullptr);
}

TEST_F(BasicManagerTest, ARegistryPublishedElsewhereAndItsManagersAreLeftAlone) {
    StartPlatform();
    ZKTest::InitializedNetSvrManager server;
    NetManagerRegistry other;
    other.server = &server;
    SetNetManagerRegistry(&other);
    {
        // Initialize refuses because a registry is already published. The destructor at the end of
        // the scope must then leave that registry in place, since this manager did not publish it.
        NetBasicManager basic(&game);
        EXPECT_FALSE(basic.Initialize());
        EXPECT_EQ(basic.GetSessionManager(), nullptr);
    }
    EXPECT_EQ(GetNetManagerRegistry(), &other);
    EXPECT_EQ(other.server, &server);
    // The refused start added nothing of its own to the foreign registry.
    EXPECT_EQ(other.summons, nullptr);
    // The registry is a local object, so it is withdrawn before it goes out of scope and the
    // global pointer would dangle.
    SetNetManagerRegistry(nullptr);
}

// Initialize is not called: the queries work from the multiplay flag and from whatever player
// table the published registry holds, here one filled by hand.
TEST_F(BasicManagerTest, TheMultiplayQueriesFollowTheFlagAndThePlayerTableWithoutPhantoms) {
    NetManagerRegistry registry;
    // Two hostile participants (type 5) and a cooperating one (type 6).
    NetPlayerManager players;
    NetPlayerTableTestSupport::NetPlayerTableFakeGame world;
    // Only the addresses matter: they give three distinct character pointers. The integers are no
    // characters, so nothing reached from this test may read through them.
    int characters[3];
    NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(2),
                                               reinterpret_cast<CharacterCtrl*>(&characters[0]), 0x101, 5);
    NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(3),
                                               reinterpret_cast<CharacterCtrl*>(&characters[1]), 0x102, 5);
    NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(4),
                                               reinterpret_cast<CharacterCtrl*>(&characters[2]), 0x103, 6);
    registry.players = &players;
    SetNetManagerRegistry(&registry);
    NetBasicManager basic(&game);
    // Without the multiplay flag and without a phantom manager nothing counts.
    EXPECT_FALSE(basic.IsMultiplay());
    EXPECT_EQ(basic.GetHostileCount(), 0);
    EXPECT_EQ(basic.GetCooperatorCount(), 0);
    EXPECT_EQ(basic.GetRemotePlayerCount(), 0);
    EXPECT_FALSE(basic.IsMultiplayAndGameFlag());
    game.multiplayFlag = true;
    basic.SetMultiplayFromGame();
    EXPECT_TRUE(basic.IsMultiplayFlagSet());
    // Types 5, 5 and 6 give two hostile players and one cooperator, and the remote count is their
    // sum, 3. The same table gave 0 for all three before the flag was set.
    EXPECT_EQ(basic.GetHostileCount(), 2);
    EXPECT_EQ(basic.GetCooperatorCount(), 1);
    EXPECT_EQ(basic.GetRemotePlayerCount(), 3);
    EXPECT_TRUE(basic.IsMultiplayAndGameFlag());
    EXPECT_FALSE(basic.IsHostingMultiplay()) << "not hosting";
    game.multiplayFlag = false;
    basic.SetMultiplayFromGame();
    // The three players are still in the table, so remote players alone do not make the world a
    // multiplayer one.
    EXPECT_FALSE(basic.IsMultiplay());
    SetNetManagerRegistry(nullptr);
}

TEST_F(BasicManagerTest, ItsNpcPhantomsCountAsParticipantsAndGoWhenTheWorldIsLeft) {
    StartPlatform();
    NetSessionTestSupport::NetNpcPhantomGameFake phantomGame;
    // The index has to match the one passed to RequestGenerate below.
    phantomGame.entries[9].type = 8;  // a cooperating type
    // Set before the basic manager exists and cleared after it is gone, because the phantom game
    // is a local object.
    NetSetNpcPhantomGame(&phantomGame);
    {
        NetBasicManager basic(&game);
        // The result is not asserted, as this test needs only the phantom manager, which is
        // checked on the next line.
        basic.Initialize();
        ASSERT_NE(basic.GetNpcPhantomManager(), nullptr);
        ASSERT_TRUE(basic.GetNpcPhantomManager()->RequestGenerate(9));
        // Five seconds of arrival, then one frame for the status check.
        for (int frame = 0; frame < 7; ++frame) basic.Update(1.0f);
        EXPECT_EQ(basic.GetCooperatorCount(), 1);
        EXPECT_EQ(basic.GetHostileCount(), 0);
        EXPECT_TRUE(basic.IsMultiplay()) << "a phantom makes the world a multiplayer one";
        // The flag is still off, so the phantom alone accounts for the true answer above; once
        // LeaveWorld removes it, the answer is false again.
        EXPECT_FALSE(basic.IsMultiplayFlagSet());
        basic.LeaveWorld();
        EXPECT_FALSE(basic.GetNpcPhantomManager()->AnyPhantom());
        EXPECT_FALSE(basic.IsMultiplay());
    }
    NetSetNpcPhantomGame(nullptr);
}

// The basic manager is not initialised here, so the hooks have to find the installed service
// manager instead of one it made itself.
TEST_F(BasicManagerTest, TheServiceHooksReachTheOnlineServiceManager) {
    ZKTest::InstalledNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    NetBasicManager basic(&game);
    EXPECT_FALSE(basic.IsServerJobFinished()) << "no login ran";
    ZKTest::SetLoginStatus(server, 1);
    EXPECT_TRUE(basic.IsServerJobFinished());
    // Marks left from the set-up are taken out first, so the next take shows only what
    // ResetServerPlayerStatus marked.
    ZKTest::TakePlayerStatusMarks(server);
    basic.ResetServerPlayerStatus();
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(server), std::vector<zk_int32>{NetSvrManager::kOwnBloodstainStatusItem});
}

// The followed entity stands in area 3, whose record has slot key 2 (slot set 3); the status
// marks go the default way, to the online service manager.
class AreaGame : public INetPlayerWatcherGame {
public:
    // Reports the same place on each call, so a change in the watcher's area during the test comes
    // from the watcher itself.
    bool ReadFollowedEntity(zk_int32& mapId, zk_int32& areaId) override {
        mapId = 0x0A020000;
        areaId = 3;
        return true;
    }
    bool FindAreaRecord(zk_int32, zk_uint8& slotKey, const void*& record) override {
        slotKey = 2;
        // Any non-null address will do as the record. This object holds no record data, so the
        // pointer must not be read as one.
        record = this;
        return true;
    }
};

TEST_F(BasicManagerTest, ThePlayerTableStepsTheWatcherAndTheSlotAreasFollowItsSetANoticeHidesTheAreaOnce) {
    StartPlatform();
    ZKTest::FakeNetLayer host;
    game.host = &host;
    AreaGame area;
    INetPlayerWatcherGame* previous = NetGetPlayerWatcherGame();
    NetSetPlayerWatcherGame(&area);
    {
        NetBasicManager basic(&game);
        ASSERT_TRUE(basic.Initialize());
        NetPlayerWatcher* watcher = basic.GetPlayerWatcher();
        NetSummonSlotAreaManager* slots = basic.GetSummonSlotAreaManager();
        ASSERT_TRUE(watcher != nullptr && slots != nullptr);
        ZKTest::TakePlayerStatusMarks(*GetNetManagerRegistry()->server);
        // The change of area takes two updates. In this first one the watcher reads area 3 and its
        // key 2 becomes a request for slot set 3; the second makes set 3 current, and only then
        // can slot 7 be reserved.
        basic.Update(0.1f);
        EXPECT_EQ(watcher->GetMapId(), 0x0A020000);
        EXPECT_EQ(ZKTest::TakePlayerStatusMarks(*GetNetManagerRegistry()->server), (std::vector<zk_int32>{0, 2}));
        EXPECT_EQ(slots->GetSetState()->requestedSet, 3);
        EXPECT_FALSE(slots->CanReserveSlot(7)) << "the change waits for the next update";
        basic.Update(0.1f);
        EXPECT_EQ(slots->GetSetState()->currentSet, 3);
        EXPECT_TRUE(slots->CanReserveSlot(7));

        // The notice hides the area for one update: it reads -1 after the first and 3 again after
        // the second, though the game reports area 3 throughout.
        basic.NotifyPlayerWatcher(nullptr);
        basic.Update(0.1f);
        EXPECT_EQ(watcher->GetAreaId(), -1);
        basic.Update(0.1f);
        EXPECT_EQ(watcher->GetAreaId(), 3);
        // Called explicitly while the object still lives, so its getters can be checked for null
        // afterwards.
        basic.Finalize();
        EXPECT_EQ(basic.GetPlayerWatcher(), nullptr);
        EXPECT_EQ(basic.GetSummonSlotAreaManager(), nullptr);
    }
    // Done after the scope has destroyed the basic manager, and before the local area game goes.
    NetSetPlayerWatcherGame(previous);
}

TEST_F(BasicManagerTest, TheSummonManagerLendsItsSlotAreasToThePhantomsAndHearsTheSessionManager) {
    StartPlatform();
    ZKTest::FakeNetLayer host;
    game.host = &host;
    {
        NetBasicManager basic(&game);
        ASSERT_TRUE(basic.Initialize());
        NetSummonManager* summons = NetGetSummonManager();
        ASSERT_NE(summons, nullptr);
        NetSummonSlotAreaManager* slots = &summons->GetSlotAreaManager();
        EXPECT_EQ(basic.GetSummonSlotAreaManager(), slots);
        EXPECT_TRUE(slots->IsStarted());
        // One listener on the watcher: the summon manager's slots, none made beside them.
        EXPECT_EQ(basic.GetPlayerWatcher()->CountAreaListeners(), 1);
        // The session manager's end of the session reaches the summon manager's queue (on the
        // library's event thread in the game) and the next update replays it.
        JTEvent left(ZKJT::EVENT_LEAVE_SESSION);
        // The callback is static and gets its manager through the second argument. Calling it
        // directly keeps the test on one thread, so the queue count can be read between the event
        // and the update.
        NetBasicManager::OnLibraryEvent(left, &basic);
        EXPECT_EQ(summons->GetQueuedEventCount(), 1u);
        basic.Update(0.1f);
        EXPECT_EQ(summons->GetQueuedEventCount(), 0u);
        basic.Finalize();
        EXPECT_EQ(NetGetSummonManager(), nullptr);
        EXPECT_EQ(basic.GetSummonSlotAreaManager(), nullptr);
    }
}

TEST_F(BasicManagerTest, TheLibraryEventCallbackTakesEveryEvent) {
    NetBasicManager basic(&game);
    JTEvent event(7);
    EXPECT_TRUE(NetBasicManager::OnLibraryEvent(event, &basic)) << "no session manager yet";
    // Every event's result reaches the last-result table first; the table is the published one
    // while the manager lives.
    EXPECT_EQ(NetGetLastResultTable(), &basic.GetLastResultTable());
    // The event takes a signed result while the table keeps it unsigned. 0x80010001 does not fit a
    // positive 32-bit integer, so it travels as -2147418111 and compares equal again by its bits.
    // With no player set, the event lands in the local record.
    JTEvent failed(7, false, static_cast<zk_int32>(0x80010001u), 0);
    NetBasicManager::OnLibraryEvent(failed, &basic);
    EXPECT_EQ(basic.GetLastResultTable().GetLocalRecord().result, 0x80010001u);
}

// The members the last results keep are the session library's: they are let go as the manager
// finalises, while the library still has the allocator that made them (the local record stays).
TEST_F(BasicManagerTest, FinalizeLetsGoOfTheMembersTheLastResultsKeep) {
    NetBasicManager basic(&game);
    ZKJT::JTPlayerDataHandle member = NetSessionTestSupport::NetTestMember(42);
    JTEvent failed(7, false, static_cast<zk_int32>(0x80010002u), 0);
    // An event that names a player goes to a member entry, one without a player to the local
    // record. The two different result codes show which event went where.
    failed.player = member;
    NetBasicManager::OnLibraryEvent(failed, &basic);
    JTEvent local(7, false, static_cast<zk_int32>(0x80010001u), 0);
    NetBasicManager::OnLibraryEvent(local, &basic);
    // Confirms that the table really holds the member, as the checks after Finalize would
    // otherwise pass on an entry that was empty all along.
    ASSERT_EQ(basic.GetLastResultTable().GetEntry(0).member, member);
    // Initialize was not called, so letting go of the members does not depend on a successful
    // start.
    basic.Finalize();
    EXPECT_FALSE(basic.GetLastResultTable().GetEntry(0).member.IsValid());
    // The whole entry is cleared, its result as well as its member; the local record keeps its
    // code.
    EXPECT_EQ(basic.GetLastResultTable().GetEntry(0).result, 0u);
    EXPECT_EQ(basic.GetLastResultTable().GetLocalRecord().result, 0x80010001u);
}

// Construction alone publishes the table, as the event tests rely on, so destruction alone has to
// withdraw it. The table is part of the manager, and a pointer left behind would refer to a dead
// object.
TEST_F(BasicManagerTest, TheLastResultTableIsNoLongerPublishedOnceTheManagerIsGone) {
    { NetBasicManager basic(&game); }
    EXPECT_EQ(NetGetLastResultTable(), nullptr);
}

}  // namespace NetBasicManagerTest
