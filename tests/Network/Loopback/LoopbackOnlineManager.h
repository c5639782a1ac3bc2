// An online manager over the loopback login and game servers on 127.0.0.1, for the tests that run
// an online feature end to end: the platform user and the security layer are signed in, the
// login settings name the login server under the tests' key pair, and the manager's client is an
// unthreaded remote-call system the test steps. A test sets up its layer and game between
// StartLogin and OpenServers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetworkTest {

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

template <class Layer>
class LoopbackOnlineManager : public NetworkFixture {
protected:
    // The platform user of the id, the security layer, the game reader (null: none), the login
    // server and the settings that name it, and the stepped client for the manager.
    void StartLogin(zk_uint64 steamId, INetSvrGameReader* reader) {
        plat::steam::testing::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        plat::steam::testing::SetSteamId(steamId);
        ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
        if (reader != nullptr) NetSvrQuery::SetGameReader(reader);
        plat::winsock::testing::AddHost("login.test", 0x7F000001u);
        loginServer = std::make_unique<LoopbackLoginServer>();
        loginServer->script.distinctClientIds = true;
        NetSvrLoginSettings settings;
        settings.host = "login.test";
        settings.port = loginServer->GetPort();
        const std::string pem = LoginServerKeys::Get().PublicPem();
        settings.publicKeyPem.assign(pem.begin(), pem.end());
        NetSvrSetLoginSettings(settings);
        maker.create = &SteppedClient::Create;
        maker.destroy = &SteppedClient::Destroy;
        maker.context = &stepped;
        manager.SetClientMaker(&maker);
    }
    // The manager initialised and opened, then the game server: its sockets and channels live on
    // the client heap the manager's client set up, so it opens after it and closes before it.
    void OpenServers() {
        if (HasFatalFailure()) return;
        ASSERT_TRUE(network.IsLive());
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        ASSERT_NE(stepped.system, nullptr);
        gameServer = std::make_unique<LoopbackGameServer>();
        ASSERT_TRUE(gameServer->Open());
        gameServer->AttachWorld(world);
        loginServer->script.gamePort = gameServer->GetPort();
    }
    void TearDown() override {
        if (gameServer != nullptr) gameServer->Close();
        gameServer.reset();
        loginServer.reset();
        manager.LeaveWorld();
        manager.Close();
        manager.Finalize();
        NetSvrSetLoginSettings(NetSvrLoginSettings());
        NetSvrQuery::SetGameReader(nullptr);
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
        Belko::Security::FinalizeSecurity();
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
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

    ZKTest::NetworkHeapFixture network;
    Layer layer;
    NetSvrManager manager{network.GetAllocator(), &layer};
    NetSvrClientMaker maker;
    SteppedClient stepped;
    LoopbackWorld world;
    // Made around the manager's client, which sets up the client heap their ciphers and channels
    // live on: the login server just before it (the login's entry takes its port), the game server
    // just after; both go before the manager.
    std::unique_ptr<LoopbackLoginServer> loginServer;
    std::unique_ptr<LoopbackGameServer> gameServer;
};

}  // namespace NetworkTest
