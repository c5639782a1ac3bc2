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
#include "Network/Loopback/LoopbackOnlineManager.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"

namespace NetSvrLoginLoopbackTestDetail {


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

class NetSvrLoginLoopbackTest : public NetworkTest::LoopbackOnlineManager<ZKTest::FakeNetLayer> {
protected:
    void SetUp() override {
        StartLogin(0x0110000100000aaaull, nullptr);
        manager.SetPlayerStatusSource(&game);
        OpenServers();
    }
    void LogIn() {
        ASSERT_TRUE(manager.StartLogin());
        ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
        ASSERT_EQ(manager.GetLoginStatus(), 1);
    }

    ReadyGame game;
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
