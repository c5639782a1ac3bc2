// The online player manager and player interface over the real client library logged in over
// the sockets to the loopback game server: the login character is registered (950), the
// character record goes up (936) and the collected status becomes the player's picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "LoopbackSocketClient.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrPlayerSocketsTest {

namespace steam = plat::steam::testing;
using LoopbackSocketTest::LoopbackSocketClient;
using NetworkTest::Bytes;

// Supplies fixed values that can be recognised at the far end: 0x21 and 0x42 come back in the
// stored character record, 10020000 and 7 in the uploaded status.
struct StandingPlayer : public INetSvrPlayerStatusSource {
    bool IsOnlinePlayReady() override { return true; }
    bool GetStatusSources(NetSvrPlayerStatusSources& out) override {
        out.mapNumber = 10020000;
        out.soulLevel = 7;
        return true;
    }
    bool SerializeEquipment(zk_uint8* out) override {
        out[0] = 0x21;
        return true;
    }
    bool FillAppearance(zk_uint8* out, zk_uint16& count) override {
        out[0] = 0x42;
        count = 1;
        return true;
    }
};

class NetSvrPlayerSocketsTest : public NetworkTest::NetworkFixture {
protected:
    void SetUp() override {
        steam::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
        plat::winsock::testing::AddHost("login.test", 0x7F000001u);
        ASSERT_TRUE(game.Open());
        game.AttachWorld(world);
        // The login server tells the client where the game server listens, so the port is read
        // after the game server has opened.
        login.script.gamePort = game.GetPort();
        login.script.distinctClientIds = true;
        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        // The services are static and outlive one test, while the chart belongs to the fixture;
        // TearDown must therefore unhook it.
        AbstractNetSvrSubManager::SetServices(nullptr, &chart);
    }
    void TearDown() override {
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        // The client goes while the servers, the security layer and Steam are still up, and before
        // the context allocator is set back.
        client.reset();
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
        game.Close();
        Belko::Security::FinalizeSecurity();
        SteamAPI_Shutdown();
        steam::Reset();
    }
    // One round for all parties: the client sends, the login server answers, clients it accepted
    // are admitted, and the game server works. The clock moves 5 ms a round, so a limit of 3000
    // rounds spans 15 simulated seconds.
    void Step() {
        if (client) client->Update();
        login.Serve(login.Serving() ? 1 : 0);
        SteamAPI_RunCallbacks();
        game.AdmitFrom(login);
        game.Update();
        clock.AdvanceMilliseconds(5);
        game.Serve();
    }
    // Bounded rounds, never timed.
    NetSvrJobResult Run(INetSvrJob* job) {
        // ASSERT macros cannot be used in a function that returns a value, so a null job is
        // reported here and turned into a failure by hand.
        EXPECT_NE(job, nullptr);
        if (job == nullptr) return NetSvrJobResult::Failure();
        job->Start();
        for (int i = 0; i < 3000 && !job->IsFinished(); ++i) {
            Step();
            job->Update(0.0f);
        }
        // The result is copied out before the job is destroyed. Run takes over the job, so callers
        // must not touch it afterwards.
        const NetSvrJobResult result = job->GetResult();
        DestroyJob(job);
        return result;
    }

    // Declared before the game server that is attached to it, so it is destroyed after it.
    NetworkTest::LoopbackWorld world;
    NetworkTest::LoopbackLoginServer login;
    NetworkTest::LoopbackGameServer game;
    std::unique_ptr<LoopbackSocketClient> client;
    NetSvrStateChartManager chart;
};

TEST_F(NetSvrPlayerSocketsTest, TheLoginCharacterItsRecordAndTheStatusReachTheServerOverTheSockets) {
    client = std::make_unique<LoopbackSocketClient>(0x0110000100000cccull);
    ASSERT_TRUE(client->StartLogin("login.test", login.GetPort(), NetworkTest::LoginServerKeys::Get().PublicPem()));
    for (int i = 0; i < 3000 && !client->LoginDone(); ++i) Step();
    ASSERT_TRUE(client->LoggedIn());
    const zk_uint32 playerId = client->system.GetPlayerId();
    Marn2ClientLib::Marn2Client* library = client->client;
    // The interface is given the address of the local pointer, not the client itself, so that
    // variable has to outlive it.
    NetSvrPlayerInterface player(&library);

    zk_uint32 characterId = 0;
    // The job writes the id through the pointer while Run steps it, so the variable must stay
    // alive until Run returns.
    ASSERT_TRUE(Run(player.UpdateLoginPlayerCharacter(0, nullptr, 0, &characterId)).IsSuccess());
    ASSERT_NE(characterId, 0u);
    EXPECT_EQ(world.Player(playerId).loginCharacterId, characterId);

    StandingPlayer standing;
    NetSvrPlayerManager manager(nullptr, &standing);
    manager.SetPlayerInterface(&player);
    App_PlayerCharacterInfo info;
    ASSERT_TRUE(manager.BuildCharacterInfo(info));
    ASSERT_TRUE(player.UploadCharacterData(characterId, info));
    manager.Update(0.016f);
    EXPECT_EQ(manager.GetStatusUploadCount(), 1);
    const NetworkTest::LoopbackCharacter* stored = nullptr;
    // The record and the status are separate uploads and may arrive in either order, so the loop
    // waits for both. A character can exist with no data yet, hence the check for empty data as
    // well as null.
    for (int i = 0; i < 3000 && (stored == nullptr || stored->data.empty() || world.Player(playerId).status.empty()); ++i) {
        Step();
        stored = world.FindCharacter(playerId, characterId);
    }
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->data.size(), AppPlayerCharacterBlob::kSize);
    App_PlayerCharacterInfo back;
    ASSERT_EQ(AppPlayerCharacterBlob::Read(stored->data.data(), stored->data.size(), back), AppPlayerCharacterBlob::kReadOk);
    EXPECT_EQ(back.equipment[0], 0x21);
    EXPECT_EQ(back.appearance[0], 0x42);

    Marn2PlayerData::AllStatus picture(GetSystemHeapAllocator());
    // The map number set by the status source arrives as the area id, and the soul level under its
    // own name.
    const Bytes& bytes = world.Player(playerId).status;
    ASSERT_TRUE(picture.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(picture.player_location().area_id(), 10020000u);
    EXPECT_EQ(picture.player_status().soul_level(), 7u);
    EXPECT_TRUE(world.protocolErrors.empty());
}

}  // namespace NetSvrPlayerSocketsTest
