// The blood-message feature end to end over the sockets on 127.0.0.1: the online manager logs in
// at the loopback servers, writes a message through its blood-message manager and the real
// interface, finds it again in a list answer, and when another player rates it the server's push
// (938) comes back through the client's callback and the push buffer: the notice, the hit points
// and the effect follow.
#include <gtest/gtest.h>

#include <map>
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
#include "Title/Source/Network/Server/NetSvrBloodMessageInterface.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrBloodMessageLoopbackTestDetail {

// Runs the real online manager against a small in-memory game. LoopbackMessageGame answers the
// manager's questions from plain fields and records what it is told to do, so the test can compare
// lists of ids. MessagesLayer hands that game to the manager, and the game's job makers go back
// through the manager's client interface to the loopback server, whose state the test reads in
// world. Answers take several steps to arrive, so the waits name the state that shows them. The
// map id holds one decimal pair per byte: 0A 02 00 00 reads 10 02 00 00.
constexpr zk_int32 kMap = 0x0A020000;  // map number 10020000

// The parameters' one online area.
struct OneOnlineArea : INetSvrGameReader {
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{zk_uint32(kMap), 7}}; }
};

// A world with one loaded block at the origin, a player who may write, a sign set of plain
// records, and the requests through the online manager's real blood-message interface.
struct LoopbackMessageGame : INetSvrBloodMessageGame {
    NetSvrManager* server = nullptr;
    // Keyed by the offset the manager asks for. An offset not listed here makes GetParamU32 return
    // false and leave its output untouched, so a further parameter needs an entry here.
    std::map<zk_uint32, zk_uint32> params{{136, 10}, {140, 10}, {104, 20}, {108, 3}, {112, 2}, {120, 5}};
    std::map<zk_uint32, BloodMessageInfo> signs;
    // Counts up, so the first own message gets handle 100 and the next one 101.
    zk_uint32 nextHandle = 100;
    // Far enough below the maximum that the heal of 100 fits whole and no upper limit can hide a
    // wrong amount.
    zk_int32 hp = 100, maxHp = 400;
    std::vector<zk_int32> notices;
    std::vector<zk_int32> effects;
    std::vector<zk_uint32> serverMessages;

    // Looked up afresh for each job, because the client interface may not exist yet; the job
    // makers then return null as well.
    NetSvrBloodMessageInterface* Requests() const {
        NetSvrClientInterface* client = server != nullptr ? server->GetClientInterface() : nullptr;
        return client != nullptr ? client->GetBloodMessageInterface() : nullptr;
    }
    bool GetParamU32(zk_uint32 offset, zk_uint32& out) const override {
        auto it = params.find(offset);
        if (it == params.end()) return false;
        out = it->second;
        return true;
    }
    // Gives 25 for whatever offset is asked. The heal is this percentage of GetMaxHp(): 400 * 25 /
    // 100 = 100.
    bool GetParamByte(zk_uint32, zk_uint8& out) const override {
        out = 25;
        return true;
    }
    bool GetParamFloat(zk_uint32, zk_float32& out) const override {
        out = 1.0f;
        return true;
    }
    bool IsInGame() const override { return true; }
    // Cell 0 has to match the cell given by GetCellsAboutPlayer, or the list request would not ask
    // for the place where the message was written.
    bool GetWritePlacement(NetSvrSignPlacement& p, zk_uint8& floor) const override {
        p = NetSvrSignPlacement();
        p.mapId = kMap;
        p.x = 3.0f;
        p.z = -2.0f;
        p.cellId = 0;
        floor = 1;
        return true;
    }
    void RemoveSign(zk_uint32 handle) override { signs.erase(handle); }
    // There is no such sign to read: CreateServerMessage notes an id and makes no sign.
    bool ReadServerMessageSign(zk_uint32, BloodMessageInfo&) const override { return false; }
    bool ReadMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override {
        auto it = signs.find(handle);
        if (it == signs.end()) return false;
        out = it->second;
        return true;
    }
    bool GetPlayerModeColumn1(zk_int32& out) const override {
        out = 0;
        return true;
    }
    zk_int32 GetHp() const override { return hp; }
    zk_int32 GetMaxHp() const override { return maxHp; }
    void SetHp(zk_int32 value) override { hp = value; }
    void RestartEffect(zk_int32, zk_int32 effect, zk_int32) override { effects.push_back(effect); }
    void ShowNetMessage(zk_int32 id) override { notices.push_back(id); }
    void SetSignRatingCount(zk_uint32, zk_uint32) override {}
    bool GetCellsAboutPlayer(zk_int32& mapId, std::vector<zk_uint32>& cells) const override {
        mapId = kMap;
        cells = {0};
        return true;
    }
    bool CanPlaceMessages() const override { return true; }
    zk_uint32 CountServerMessages(zk_uint32) const override { return 0; }
    bool HasServerMessage(zk_uint32) const override { return false; }
    void MakeRoomForServerMessages(zk_uint32) override {}
    // Notes the id alone. The test expects the list to stay empty, since the one message on the
    // server is the player's own.
    void CreateServerMessage(const NetSvrSignPlacement&, zk_uint32 id, zk_uint32, const BloodMessageContent&,
                             zk_uint8) override {
        serverMessages.push_back(id);
    }
    void RemoveAllServerMessages() override {}
    // Takes the first of the two login ids, cut to 32 bits; MakeCreateJob passes the second one.
    zk_uint32 GetOwnPlayerId() const override {
        zk_uint64 ids[2] = {0, 0};
        if (server != nullptr) server->GetLoginIds(ids);
        return zk_uint32(ids[0]);
    }
    bool IsAreaOnline() const override { return true; }
    void EnterWritingState() override {}
    // With the origin at zero, area-local and world coordinates are the same, so a placement needs
    // no shift.
    bool GetAreaOrigin(zk_int32 mapId, zk_float32 origin[3]) const override {
        if (mapId != kMap) return false;
        origin[0] = origin[1] = origin[2] = 0.0f;
        return true;
    }
    // Stores the sign under its handle, so that ReadMessageSign can find it and RemoveSign can
    // erase it. The handle returned is the one stored, as the increment yields the old value.
    zk_uint32 CreateOwnMessage(const NetSvrSignPlacement& p, zk_uint8 floor, const BloodMessageContent& c) override {
        BloodMessageInfo r;
        r.valid = 1;
        r.placement = p;
        r.floorIndex = floor;
        r.content = c;
        r.signHandle = nextHandle;
        signs[nextHandle] = r;
        return nextHandle++;
    }
    INetSvrJob* MakeListJob(zk_int32 map, const std::vector<NetSvrBloodMessageCellLimit>& limits, zk_uint32 total,
                            std::vector<App_BloodMessageData>* out) override {
        return Requests() != nullptr ? Requests()->GetBloodMessageList(map, limits, total, out) : nullptr;
    }
    INetSvrJob* MakeCreateJob(zk_int32 map, zk_uint32 cell, const NetSvrBloodMessageAppData& data,
                              zk_uint32* newId) override {
        zk_uint64 ids[2] = {0, 0};
        server->GetLoginIds(ids);
        return Requests() != nullptr ? Requests()->CreateBloodMessage(map, cell, zk_uint32(ids[1]), data, newId) : nullptr;
    }
    INetSvrJob* MakeRemoveJob(zk_int32 map, zk_uint32 cell, zk_uint32 id) override {
        return Requests() != nullptr ? Requests()->RemoveBloodMessage(map, cell, id) : nullptr;
    }
    INetSvrJob* MakeEvaluateJob(zk_int32 map, zk_uint32 cell, zk_uint32 id) override {
        return Requests() != nullptr ? Requests()->EvaluateBloodMessage(map, cell, id) : nullptr;
    }
};

struct MessagesLayer : ZKTest::FakeNetLayer {
    LoopbackMessageGame* game = nullptr;
    INetSvrBloodMessageGame* GetBloodMessageGame() override { return game; }
};

}  // namespace NetSvrBloodMessageLoopbackTestDetail

using namespace NetSvrBloodMessageLoopbackTestDetail;

class NetSvrBloodMessageLoopbackTest : public NetworkTest::LoopbackOnlineManager<MessagesLayer> {
protected:
    // The game and the manager are linked in both directions before the servers open, so neither
    // meets a null pointer once requests start.
    void SetUp() override {
        StartLogin(0x0110000100000bbbull, &areas);
        game.server = &manager;
        layer.game = &game;
        OpenServers();
    }

    LoopbackMessageGame game;
    OneOnlineArea areas;
};

TEST_F(NetSvrBloodMessageLoopbackTest, AWrittenMessageIsListedAndItsRatingGivesHitPointsBack) {
    ASSERT_TRUE(manager.StartLogin());
    // This wait also ends when the login fails, so the status is checked separately.
    ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
    ASSERT_EQ(manager.GetLoginStatus(), 1);
    manager.EnterWorld();
    NetSvrBloodMessageManager* messages = manager.GetBloodMessageManager();
    ASSERT_NE(messages, nullptr);

    BloodMessageContent content;
    content.template1 = 3;
    content.word1 = 12;
    ASSERT_TRUE(manager.CreateBloodMessage(content));
    ASSERT_TRUE(StepUntil([&] { return !messages->GetWrittenIds().empty(); }));
    const zk_uint32 id = messages->GetWrittenIds()[0];
    ASSERT_EQ(world.bloodMessages.size(), 1u);
    // A copy, so later changes to the server's record do not alter it; its area and cell are used
    // again in the requests below.
    const NetworkTest::LoopbackBloodMessage stored = world.bloodMessages[0];
    EXPECT_EQ(stored.id, id);
    EXPECT_EQ(stored.areaId, 10020000u);
    ASSERT_EQ(manager.GetBloodMessageHistory()->GetOwnCount(), 1u);
    EXPECT_EQ(manager.GetBloodMessageHistory()->GetOwn(0).messageId, id);

    // The list cycle brings the own message back, which is never placed as another's.
    ASSERT_TRUE(StepUntil([&] { return !messages->GetFetchedIds().empty(); }));
    EXPECT_EQ(messages->GetFetchedIds(), std::vector<zk_uint32>{id});
    EXPECT_TRUE(game.serverMessages.empty());

    // Another player rates it: the server's push reaches the writer.
    Marn2RequestMessage::RequestEvaluateBloodMessage rating(GetSystemHeapAllocator());
    rating.set_area_id(stored.areaId);
    rating.set_cell_id(stored.cellId);
    rating.set_blood_message_id(id);
    // Player 77 has no client here. Its rating goes straight to the server's handler as request
    // 943, and the resulting push comes back in the reply, to be delivered by hand.
    const NetworkTest::LoopbackReply reply =
        NetworkTest::LoopbackHandlers::Handle(world, 77, 943, NetworkTest::LoopbackCall::Serialise(rating));
    ASSERT_EQ(reply.result, 0u);
    ASSERT_EQ(reply.pushes.size(), 1u);
    ASSERT_TRUE(gameServer->Deliver(reply.pushes[0]));
    // The notice is the signal for the rest. No step runs between this wait and the checks, so the
    // hit points, the effect and the rating count must have changed by the time it shows.
    ASSERT_TRUE(StepUntil([&] { return !game.notices.empty(); }));
    EXPECT_EQ(game.notices, std::vector<zk_int32>{NetSvrBloodMessageManager::kRatedNotice});
    EXPECT_EQ(game.hp, 200) << "100 + a quarter of 400";
    EXPECT_EQ(game.effects, std::vector<zk_int32>{NetSvrBloodMessageManager::kHealEffect});
    EXPECT_EQ(manager.GetBloodMessageHistory()->GetOwn(0).ratingCount, 1u);

    // The player erases it: it leaves the history and the server. The login's requests enter it
    // again and read its rating back.
    manager.RemoveBloodMessage(id);
    // Checked without a step in between: the history drops the message at once, while the server
    // has yet to handle the request.
    EXPECT_EQ(manager.GetBloodMessageHistory()->GetOwnCount(), 0u);
    // The server keeps the record and marks it as removed, so the lookup still finds it and the
    // re-entry can clear the mark.
    ASSERT_TRUE(StepUntil([&] { return world.FindBloodMessage(id)->removed; }));
    NetSvrBloodMessageInterface* requests = manager.GetClientInterface()->GetBloodMessageInterface();
    constexpr zk_int32 kNoFeature = 99;  // results reach no sub-manager
    manager.GetJobRunner()->AddJob(kNoFeature, 0, NetSvrBloodMessageManager::kRateActivity,
                                   requests->ReentryBloodMessage(10020000, stored.cellId, id));
    ASSERT_TRUE(StepUntil([&] { return !world.FindBloodMessage(id)->removed; }));
    // Zeroed, so that a non-zero first_value shows that the answer has been written. The job gets
    // a pointer to it, so it has to stay alive until then.
    Marn2ClientLib::BloodMessageEvaluationData evaluation{};
    manager.GetJobRunner()->AddJob(kNoFeature, 1, NetSvrBloodMessageManager::kRateActivity,
                                   requests->GetBloodMessageEvaluation(10020000, stored.cellId, id, &evaluation));
    ASSERT_TRUE(StepUntil([&] { return evaluation.first_value != 0; }));
    EXPECT_EQ(evaluation.first_value, id);
    // The one rating given above is still counted after the removal and the re-entry.
    EXPECT_EQ(evaluation.second_value, 1u);
    // Checked last, so that it covers the requests made throughout the test.
    EXPECT_TRUE(world.protocolErrors.empty());
}
