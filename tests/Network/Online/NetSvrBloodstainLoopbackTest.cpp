// The bloodstain feature end to end over the sockets on 127.0.0.1: the online manager logs in at
// the loopback servers; another player's bloodstain stored on the server comes back in the list
// cycle, is placed, and touching it fetches its death replay, which plays byte for byte; the
// player's own death sends its bloodstain with the recording, which the server stores as sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FakeNetLayer.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackHandlers.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackOnlineManager.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrBloodstainLoopbackTestDetail {

constexpr zk_uint32 kMapId = 0x0A020000u;
constexpr zk_int32 kMapNumber = 10020000;
constexpr zk_uint32 kOtherPlayer = 77;

// The parameters' one online area.
struct OneStainArea : INetSvrGameReader {
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{kMapId, 7}}; }
};

class NetSvrBloodstainLoopbackTest : public NetworkTest::LoopbackOnlineManager<ZKTest::FakeNetLayer> {
protected:
    void SetUp() override {
        StartLogin(0x0110000100000cccull, &areas);
        // A player alone in an area with bloodstains, one cell, its block loaded.
        ZKTest::RecordingBloodstainHost& host = layer.bloodstainHost;
        host.signsShown = host.areaOn = host.inGame = true;
        host.playerMapNumber = kMapNumber;
        host.cells = {0};
        host.loadedMaps = {kMapNumber};
        host.paramsU32 = {{180, 20}, {184, 4}, {192, 6}};
        host.paramsFloat = {{196, 30.0f}, {228, 8.0f}, {232, 0.5f}};
        OpenServers();
    }
    bool Logged(const std::string& prefix) const {
        const std::vector<std::string>& log = layer.bloodstainHost.log;
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    OneStainArea areas;
};

TEST_F(NetSvrBloodstainLoopbackTest, AnothersBloodstainPlaysItsReplayAndTheOwnDeathIsStoredWithItsRecording) {
    ASSERT_TRUE(manager.StartLogin());
    ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
    ASSERT_EQ(manager.GetLoginStatus(), 1);
    zk_uint64 ids[2] = {0, 0};
    manager.GetLoginIds(ids);
    ZKTest::RecordingBloodstainHost& host = layer.bloodstainHost;
    host.ownPlayerId = zk_uint32(ids[0]);
    ASSERT_NE(host.ownPlayerId, kOtherPlayer);

    // Another player died here: its bloodstain and death replay are on the server.
    NetSvrBloodstainData theirs;
    theirs.position[0] = 4.5f;
    theirs.playerId = kOtherPlayer;
    zk_uint8 blob[NetSvrBloodstainBlob::kSize];
    ASSERT_TRUE(NetSvrBloodstainBlob::Encode(theirs, blob));
    const std::vector<zk_uint8> theirReplay = {0x5A, 1, 2, 3, 4, 5, 6};
    std::vector<zk_uint8> theirGhost;
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({theirReplay.data(), zk_uint32(theirReplay.size())}, theirGhost));
    Marn2RequestMessage::RequestCreateBloodstain create(GetSystemHeapAllocator());
    create.set_area_id(zk_uint32(kMapNumber));
    create.set_cell_id(0);
    create.set_bloodstain_data(blob, sizeof blob);
    create.set_ghost_data(theirGhost.data(), theirGhost.size());
    const NetworkTest::LoopbackReply stored =
        NetworkTest::LoopbackHandlers::Handle(world, kOtherPlayer, 913, NetworkTest::LoopbackCall::Serialise(create));
    ASSERT_EQ(stored.result, 0u);
    ASSERT_EQ(world.bloodstains.size(), 1u);
    const zk_uint32 stainId = world.bloodstains[0].id;

    // The list cycle brings it into the world as a server bloodstain at its area-local place.
    manager.EnterWorld();
    ASSERT_TRUE(StepUntil([&] { return !host.placed.empty(); }));
    EXPECT_TRUE(Logged("Server " + std::to_string(stainId) + " " + std::to_string(kMapId)));
    EXPECT_FLOAT_EQ(host.placed[0].x, 4.5f);

    // Touching it fetches the replay into the playback buffer and plays it.
    const zk_uint32 handle = 0x80000049u;
    host.serverSigns[handle] = {stainId, host.placed[0]};
    manager.OnSignUsed(handle);
    ASSERT_EQ(manager.GetBloodstainManager()->GetTouchedStain(), handle);
    ASSERT_TRUE(StepUntil([&] { return Logged("Play "); }));
    EXPECT_TRUE(Logged("Play 7 90"));
    const App_DeadingGhostData& fetched = manager.GetBloodstainManager()->GetDeadingGhostResult();
    ASSERT_EQ(fetched.size, theirReplay.size());
    EXPECT_TRUE(std::equal(theirReplay.begin(), theirReplay.end(), fetched.buffer));
    EXPECT_EQ(fetched.stainId, stainId);

    // The player dies: after the delay its bloodstain goes to the server with the recording.
    host.recording = {0xC3, 9, 8, 7};
    host.recordingStart.mapId = zk_int32(kMapId);
    host.recordingStart.x = -2.0f;
    host.recordingStart.cellId = 0;
    host.hitPoints = 0;
    host.dead = true;
    ASSERT_TRUE(StepUntil([&] { return world.bloodstains.size() == 2; }));
    const NetworkTest::LoopbackBloodstain& own = world.bloodstains[1];
    EXPECT_EQ(own.playerId, host.ownPlayerId);
    EXPECT_EQ(own.areaId, zk_uint32(kMapNumber));
    App_BloodstainData decoded;
    ASSERT_TRUE(NetSvrBloodstainBlob::Decode(own.data.data(), zk_uint32(own.data.size()), decoded));
    EXPECT_EQ(decoded.playerId, host.ownPlayerId);
    EXPECT_EQ(decoded.kind, 0u);
    EXPECT_FLOAT_EQ(decoded.position[0], -2.0f);
    std::vector<zk_uint8> sent;
    ASSERT_TRUE(NetSvrBloodstainBlob::EncodeReplay({host.recording.data(), zk_uint32(host.recording.size())}, sent));
    EXPECT_EQ(std::vector<zk_uint8>(own.replay.begin(), own.replay.end()), sent);
    EXPECT_TRUE(world.protocolErrors.empty());
}

}  // namespace NetSvrBloodstainLoopbackTestDetail
