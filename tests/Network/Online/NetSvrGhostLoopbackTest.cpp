// The ghost feature end to end over the sockets on 127.0.0.1: the online manager logs in at the
// loopback servers, uploads the player's recording after the upload interval (stored in the
// server's layout with the player as owner), downloads the ghosts of the player's cell into its
// buffers and, after the display delay, hands the nearest one, another player's, to the replay
// manager byte for byte.
#include <gtest/gtest.h>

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
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrGhostContainer.h"
#include "Title/Source/Network/Server/NetSvrGhostData.h"
#include "Title/Source/Network/Server/NetSvrGhostManager.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrGhostLoopbackTestDetail {

constexpr zk_uint32 kMapId = 0x0A020000u;
constexpr zk_int32 kMapNumber = 10020000;
constexpr zk_uint32 kOtherPlayer = 78;

// The game: one online area whose block is loaded at the origin, the player standing there, a
// replay manager that records and plays kind-1 ghosts, ghosts switched on, everything in view.
struct LoopbackGhostGame : INetSvrGhostGame, INetSvrGameReader {
    NetSvrManager* server = nullptr;
    std::vector<zk_uint8> recording = {0x47, 1, 1, 2, 3, 5, 8};
    struct Play {
        zk_int32 kind;
        std::vector<zk_uint8> data;
        zk_uint32 owner;
    };
    std::vector<Play> played;

    bool HasReplayManager() override { return true; }
    bool GetParams(NetSvrGhostParams& out) override {
        out.ghostsPerRequest = 3;
        out.perCellLimit = 4;
        out.ghostsKept = 10;
        out.uploadInterval = 0.5f;
        out.inViewDistance = out.outOfViewDistance = 50.0f;
        out.delayMin = out.delayMax = 2.0f;
        out.reloadInterval = 60.0f;
        return true;
    }
    bool IsGhostAreaOn() override { return true; }
    bool IsOnline() override { return server != nullptr && server->GetLoginStatus() == 1; }
    bool AcceptsGhostKind(zk_int32 kind) override { return kind == 1; }
    void PlayGhost(zk_int32 kind, const zk_uint8* data, zk_uint32 size, zk_uint32, zk_uint32 owner,
                   zk_float32) override {
        played.push_back({kind, std::vector<zk_uint8>(data, data + size), owner});
    }
    zk_uint32 WriteRecording(zk_uint8* out, zk_uint32 capacity, zk_float32, NetSvrGhostLocation& at) override {
        if (recording.size() > capacity) return 0;
        std::copy(recording.begin(), recording.end(), out);
        at.mapId = kMapId;
        at.cell = 0;
        at.position[0] = 6.0f;
        at.position[2] = 2.0f;
        return zk_uint32(recording.size());
    }
    bool IsOnScreen(const zk_float32 (&)[3]) override { return true; }
    zk_uint32 GetPlayerId() override {
        zk_uint64 ids[2] = {0, 0};
        if (server != nullptr) server->GetLoginIds(ids);
        return zk_uint32(ids[0]);
    }
    // The reader.
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{kMapId, 7}}; }
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = kMapId;
        *areaId = 0;
        return true;
    }
    bool GetPlayerPosition(zk_float32 (&position)[3]) override {
        position[0] = position[1] = position[2] = 0.0f;
        return true;
    }
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override {
        if (mapId != kMapId) return false;
        origin[0] = origin[1] = origin[2] = 0.0f;
        return true;
    }
};

class NetSvrGhostLoopbackTest : public NetworkTest::LoopbackOnlineManager<ZKTest::FakeNetLayer> {
protected:
    void SetUp() override {
        StartLogin(0x0110000100000dddull, &game);
        manager.SetGhostGame(&game);
        OpenServers();
    }

    LoopbackGhostGame game;
};

TEST_F(NetSvrGhostLoopbackTest, TheRecordingIsUploadedAndTheNearestDownloadedGhostPlays) {
    game.server = &manager;
    // Another player's ghost a metre from the player is on the server already.
    const std::vector<zk_uint8> theirReplay = {0x66, 4, 4, 4};
    NetSvrGhostData theirs;
    theirs.data = theirReplay.data();
    theirs.size = zk_uint32(theirReplay.size());
    theirs.position[0] = 1.0f;
    theirs.owner = kOtherPlayer;
    std::vector<zk_uint8> stored;
    ASSERT_TRUE(NetSvrGhostCodec::Write(theirs, stored));
    Marn2RequestMessage::RequestCreateGhostData create(GetSystemHeapAllocator());
    create.set_area_id(zk_uint32(kMapNumber));
    create.set_cell_id(0);
    create.set_ghost_data(stored.data(), stored.size());
    const NetworkTest::LoopbackReply reply =
        NetworkTest::LoopbackHandlers::Handle(world, kOtherPlayer, 945, NetworkTest::LoopbackCall::Serialise(create));
    ASSERT_EQ(reply.result, 0u);
    ASSERT_EQ(world.ghosts.size(), 1u);

    ASSERT_TRUE(manager.StartLogin());
    ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
    ASSERT_EQ(manager.GetLoginStatus(), 1);
    manager.EnterWorld();
    NetSvrGhostManager* ghosts = manager.GetGhostManager();
    ASSERT_NE(ghosts, nullptr);
    ASSERT_TRUE(ghosts->IsOpen());

    // The download fills a buffer at once; after the display delay the nearest ghost plays.
    ASSERT_TRUE(StepUntil([&] { return !game.played.empty(); }));
    EXPECT_EQ(game.played[0].kind, 1);
    EXPECT_EQ(game.played[0].owner, kOtherPlayer);
    EXPECT_EQ(game.played[0].data, theirReplay);

    // The own recording went up after the upload interval, in the stored layout, with the player
    // as owner and its position relative to the block.
    ASSERT_TRUE(StepUntil([&] { return world.ghosts.size() >= 2; }));
    const NetworkTest::LoopbackGhost& own = world.ghosts[1];
    EXPECT_EQ(own.areaId, zk_uint32(kMapNumber));
    EXPECT_EQ(own.playerId, game.GetPlayerId());
    NetSvrGhostData mine;
    mine.data = game.recording.data();
    mine.size = zk_uint32(game.recording.size());
    mine.position[0] = 6.0f;
    mine.position[2] = 2.0f;
    mine.owner = game.GetPlayerId();
    std::vector<zk_uint8> expected;
    ASSERT_TRUE(NetSvrGhostCodec::Write(mine, expected));
    EXPECT_EQ(std::vector<zk_uint8>(own.data.begin(), own.data.end()), expected);
    EXPECT_TRUE(world.protocolErrors.empty());
}

}  // namespace NetSvrGhostLoopbackTestDetail
