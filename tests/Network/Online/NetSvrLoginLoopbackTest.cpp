// The game-server login manager end to end over the sockets on 127.0.0.1: the online manager's
// client (an unthreaded remote-call system the test steps) logs in at the loopback login server
// under the test's key pair, reaches the loopback game server, reads the world's announcements and
// registers the character, a registration under a refused stored id falling back to a new one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FakeNetLayer.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"

namespace NetSvrLoginLoopbackTestDetail {

namespace steam = plat::steam::testing;

// The client the online manager gets: the library's client over an unthreaded remote-call
// system, which the test steps through the pointer it keeps.
struct SteppedClient {
    Marn2Sv::RPCSystemImpl* system = nullptr;

    static Marn2ClientLib::Marn2Client* Create(void* context) {
        auto* self = static_cast<SteppedClient*>(context);
        self->system = RPCSystemTest::NewOnMain<Marn2Sv::RPCSystemImpl>(false);
        self->system->GetRequestCache().SetDiskCapacity(0);
        return RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(self->system);
    }
    static void Destroy(void* context, Marn2ClientLib::Marn2Client* client) {
        static_cast<SteppedClient*>(context)->system = nullptr;
        Marn2ClientLib::DestroyClient(static_cast<Marn2ClientLib::Marn2ClientImpl*>(client));
    }
};

// The game as far as the player manager's uploads need it, ready once the test says so.
struct ReadyGame : public INetSvrPlayerStatusSource {
    bool ready = false;
    bool IsOnlinePlayReady() override { return ready; }
    bool GetStatusSources(NetSvrPlayerStatusSources& out) override {
        out.mapNumber = 10020000;
        out.soulLevel = 7;
        return true;
    }
    bool SerializeEquipment(zk_uint8*) override { return true; }
    bool FillAppearance(zk_uint8*, zk_uint16&) override { return true; }
};

}  // namespace NetSvrLoginLoopbackTestDetail

using namespace NetSvrLoginLoopbackTestDetail;

class NetSvrLoginLoopbackTest : public NetworkTest::NetworkFixture {
protected:
    void SetUp() override {
        steam::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        steam::SetSteamId(0x0110000100000aaaull);
        ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
        plat::winsock::testing::AddHost("login.test", 0x7F000001u);
        loginServer = std::make_unique<NetworkTest::LoopbackLoginServer>();
        NetworkTest::LoopbackLoginServer& login = *loginServer;
        login.script.distinctClientIds = true;
        NetSvrLoginSettings settings;
        settings.host = "login.test";
        settings.port = login.GetPort();
        const std::string pem = NetworkTest::LoginServerKeys::Get().PublicPem();
        settings.publicKeyPem.assign(pem.begin(), pem.end());
        NetSvrSetLoginSettings(settings);
        maker.create = &SteppedClient::Create;
        maker.destroy = &SteppedClient::Destroy;
        maker.context = &stepped;
        manager.SetClientMaker(&maker);
        manager.SetPlayerStatusSource(&game);
        ASSERT_TRUE(network.IsLive());
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        ASSERT_NE(stepped.system, nullptr);
        // The game server's sockets and channels live on the client heap the manager's client set
        // up, so the server opens after it and closes before it.
        gameServer = std::make_unique<NetworkTest::LoopbackGameServer>();
        ASSERT_TRUE(gameServer->Open());
        gameServer->AttachWorld(world);
        login.script.gamePort = gameServer->GetPort();
    }
    void TearDown() override {
        if (gameServer != nullptr) gameServer->Close();
        gameServer.reset();
        loginServer.reset();
        manager.Close();
        manager.Finalize();
        NetSvrSetLoginSettings(NetSvrLoginSettings());
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
        Belko::Security::FinalizeSecurity();
        SteamAPI_Shutdown();
        steam::Reset();
    }
    void Step() {
        if (stepped.system != nullptr) stepped.system->Update(true);
        loginServer->Serve(loginServer->Serving() ? 1 : 0);
        SteamAPI_RunCallbacks();
        gameServer->AdmitFrom(*loginServer);
        gameServer->Update();
        clock.AdvanceMilliseconds(5);
        gameServer->Serve();
        manager.Update(0.005f);
    }
    // Bounded by rounds, never by time (each round moves the manual clock 5 ms on).
    template <class Done>
    bool StepUntil(Done done, int rounds = 4000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void LogIn() {
        ASSERT_TRUE(manager.StartLogin());
        ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
        ASSERT_EQ(manager.GetLoginStatus(), 1);
    }

    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    NetSvrManager manager{network.GetAllocator(), &layer};
    NetSvrClientMaker maker;
    SteppedClient stepped;
    ReadyGame game;
    NetworkTest::LoopbackWorld world;
    // Made around the manager's client, which sets up the client heap their ciphers and channels
    // live on: the login server just before it (the login's entry takes its port), the game server
    // just after; both go before the manager.
    std::unique_ptr<NetworkTest::LoopbackLoginServer> loginServer;
    std::unique_ptr<NetworkTest::LoopbackGameServer> gameServer;
};

TEST_F(NetSvrLoginLoopbackTest, LoginAnnouncementsAndTheCharacterRegistrationReachTheWorld) {
    NetworkTest::LoopbackAnnouncement news;
    news.firstText = "maintenance tonight";
    news.secondText = "from 02:00";
    world.firstAnnouncements.push_back(news);
    LogIn();
    zk_uint64 ids[2] = {0, 0};
    manager.GetLoginIds(ids);
    ASSERT_NE(ids[0], 0u);
    EXPECT_EQ(world.Player(zk_uint32(ids[0])).userId, "0110000100000aaa");

    ASSERT_TRUE(manager.StartAnnounceMessageList(10));
    ASSERT_TRUE(StepUntil([&] { return !manager.IsAnnounceMessageListRunning(); }));
    ASSERT_TRUE(manager.GetAnnounceMessageListResult().IsSuccess());
    const NetSvrLoginManager::AnnounceList* first = manager.GetLoginManager()->GetAnnounceMessages();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(std::string((*first)[0].first_text.c_str()), "maintenance tonight");

    // The stored id is refused once: the sync registers a new character and keeps its id.
    layer.saveSlots.currentSlot = 1;
    layer.saveSlots.inUse[1] = true;
    layer.saveSlots.characterId[1] = 555;
    NetworkTest::LoopbackFault refuse;
    refuse.result = 1;
    refuse.times = 1;
    world.faults[950] = refuse;
    ASSERT_TRUE(manager.StartLoginCharacterSync(false));
    ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginCharacterSyncRunning(); }));
    ASSERT_TRUE(manager.GetLoginCharacterSyncResult().IsSuccess());
    manager.GetLoginIds(ids);
    ASSERT_NE(ids[1], 0u);
    EXPECT_NE(ids[1], 555u);
    EXPECT_EQ(world.Player(zk_uint32(ids[0])).loginCharacterId, zk_uint32(ids[1]));
    ASSERT_EQ(layer.storedSlotIds.size(), 1u);
    EXPECT_EQ(layer.storedSlotIds[0], (std::vector<zk_uint32>{1, zk_uint32(ids[0]), zk_uint32(ids[1])}));

    // Then the player manager's uploads: the character data under the registered id (936) and the
    // status, which the server merges into the player's picture.
    game.ready = true;
    const zk_uint32 player = zk_uint32(ids[0]);
    const zk_uint32 character = zk_uint32(ids[1]);
    ASSERT_TRUE(StepUntil([&] {
        const NetworkTest::LoopbackCharacter* stored = world.FindCharacter(player, character);
        return stored != nullptr && !stored->data.empty() && !world.Player(player).status.empty();
    }));
    EXPECT_GE(manager.GetPlayerManager()->GetStatusUploadCount(), 1);
    EXPECT_TRUE(world.protocolErrors.empty());
}

TEST_F(NetSvrLoginLoopbackTest, ALoginTheServiceRefusesLeavesItsStatus) {
    loginServer->script.serviceStatus = 1;  // maintenance
    ASSERT_TRUE(manager.StartLogin());
    ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
    EXPECT_EQ(manager.GetLoginStatus(), 5);
    EXPECT_TRUE(gameServer->ConnectedPlayers().empty());
}
