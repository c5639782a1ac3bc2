// The summon-sign feature end to end over the sockets on 127.0.0.1: the online manager logs in at
// the loopback servers and its summon-sign manager (sub-manager 2) talks to the server through the
// real interface. The other player is the server's own handler called for another player id, as a
// second client would reach it. As the sign's owner the player places a sign (916), which the other
// player lists (919) and touches (920); the summons push (923) comes back through the client's
// callback and the push buffer and is answered (a refusal, 922, while the summon manager is busy;
// the join otherwise). As the summoner the player lists the other's signs, touches two, and the
// owner's refusal (922 -> 924) and withdrawal (918 -> 925) reach the player as their notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/RecordingSummonSignGame.h"
#include "Fixtures/SummonSignBlobWriter.h"
#include "Network/Loopback/LoopbackHandlers.h"
#include "Network/Loopback/LoopbackOnlineManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrSummonSignLoopbackTestDetail {

namespace msg = Marn2RequestMessage;

constexpr zk_uint32 kSignMap = 0x0A020000u;  // map number 10020000
constexpr zk_uint32 kSignMapNumber = 10020000u;
constexpr zk_uint32 kSignOther = 77;  // the other player's id on the server
constexpr zk_uint32 kSignKind = 1;

// The player stands at (5, 5, 5) of the loaded map kSignMap (area 5, 10-unit cells, so cell 0) on
// known ground, at level 10 of the first playthrough.
struct SignPlayerWhere : INetSvrGameReader {
    NetSvrManager* server = nullptr;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = kSignMap;
        *areaId = 5;
        return true;
    }
    bool GetPlayerPosition(zk_float32 (&out)[3]) override {
        out[0] = out[1] = out[2] = 5.0f;
        return true;
    }
    bool GetMapGrid(zk_uint32 mapId, zk_float32 (&origin)[3], zk_float32 (&cellSize)[3]) override {
        for (int i = 0; i < 3; ++i) origin[i] = 0.0f, cellSize[i] = 10.0f;
        return mapId == kSignMap;
    }
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{kSignMap, 15}}; }
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override {
        for (int i = 0; i < 3; ++i) origin[i] = 0.0f;
        return mapId == kSignMap;
    }
    bool IsLoadedMapId(zk_uint32 mapId) override { return mapId == kSignMap; }
    bool GetPlayerGround(zk_uint32* kind, bool* known) override {
        *kind = 1;
        *known = true;
        return true;
    }
    bool GetMatchingInputs(MatchingInputs& out) override {
        out = MatchingInputs();
        out.level = 10;
        out.playthrough = 1;
        return true;
    }
    NetSvrManager* GetServerManager() override { return server; }
};

// The world's summon signs as records: the recording game, keeping the signs it creates.
struct SignWorld : ZKTest::RecordingSummonSignGame {
    zk_uint32 CreateOwnSign(zk_uint32 kind, const NetSvrSignPlacement& placement, const NetSvrPlayerIdentity& identity,
                            zk_uint32 floor) override {
        const zk_uint32 handle = RecordingSummonSignGame::CreateOwnSign(kind, placement, identity, floor);
        Keep(handle, kind, placement, 0, 0, identity);
        return handle;
    }
    zk_uint32 CreateServerSign(zk_uint32 kind, const NetSvrSignPlacement& placement, zk_uint32 signId,
                               zk_uint32 ownerPlayerId, const NetSvrPlayerIdentity& owner, zk_uint32 matchingValue,
                               zk_uint32 floor, const zk_wchar* name) override {
        const zk_uint32 handle = RecordingSummonSignGame::CreateServerSign(kind, placement, signId, ownerPlayerId, owner,
                                                                           matchingValue, floor, name);
        Keep(handle, kind, placement, signId, ownerPlayerId, owner);
        serverSignsOfMap[zk_uint32(placement.mapId)].push_back(handle);
        return handle;
    }
    void Keep(zk_uint32 handle, zk_uint32 kind, const NetSvrSignPlacement& placement, zk_uint32 signId,
              zk_uint32 ownerPlayerId, const NetSvrPlayerIdentity& owner) {
        NetSvrSummonSignInfo info;
        info.valid = true;
        info.handle = handle;
        info.firstValue = signId;
        info.secondValue = ownerPlayerId;
        info.placement = placement;
        info.kind = kind;
        info.owner = owner;
        signs[handle] = info;
    }
    bool Shown(const std::string& line) const { return std::find(shown.begin(), shown.end(), line) != shown.end(); }
};

// A game that allows every sign step; the summon manager's business is the test's.
struct AllowingSignGame : INetSvrSummonSignManagerGame {
    bool busy = false;
    std::vector<std::string> joins;
    bool GetPlacePlacement(NetSvrSignPlacement& out, zk_uint32& floor) override {
        out = NetSvrSignPlacement();
        out.mapId = zk_int32(kSignMap);
        out.x = 3.0f;
        out.y = 1.0f;
        out.z = -2.0f;
        out.cellId = 0;
        floor = 0;
        return true;
    }
    bool IsOnlinePlayReady() override { return true; }
    bool IsGroupAllowed(zk_int32) override { return true; }
    bool IsAreaSignFlagSet() override { return true; }
    bool AcceptsPlacing(zk_uint32) override { return true; }
    zk_int32 FloorHandle(const NetSvrSignPlacement&) override { return 0; }
    bool IsKindEnabled(zk_uint32, bool) override { return true; }
    bool IsMultiplayAreaUsable(zk_uint32) override { return true; }
    bool CanAcceptMultiplayRequest(zk_uint32) override { return true; }
    bool IsSummonManagerBusy() override { return busy; }
    bool CanAcceptRequest(zk_uint32, zk_uint32) override { return true; }
    void JoinSummoner(const NetSvrSummonSignSummonsRecord& push, zk_uint32 kind, zk_uint8 first, zk_uint8 second) override {
        joins.push_back(std::to_string(push.summonerPlayerId) + " kind " + std::to_string(kind) + " " +
                        std::to_string(first) + std::to_string(second) + " session " +
                        std::to_string(push.session.mapNumber));
    }
};

// The multiplayer layer as the summon and monitor jobs see it: a host session ready and held,
// every request kind permitted, a minute for each summon phase.
namespace SignHooks {
zk_int32 Hosting() { return 2; }
bool Holds() { return true; }
bool Permits(zk_int32) { return true; }
bool Minute(zk_uint32, zk_float32* out) {
    *out = 60.0f;
    return true;
}
}  // namespace SignHooks

void FillSignMatching(msg::MatchingParameter* parameter) {
    parameter->set_regulation_version(0);
    parameter->set_level(10);
    parameter->set_cycle_count(1);
    parameter->set_accumulated_value(0);
    parameter->set_affiliation(0);
    parameter->set_region(0);
    parameter->set_game_flag(false);
    parameter->set_nat_type(0);
    parameter->set_nat_flag(false);
    parameter->set_extra_value(0);
    parameter->set_player_value(0);
}

}  // namespace NetSvrSummonSignLoopbackTestDetail

using namespace NetSvrSummonSignLoopbackTestDetail;

class NetSvrSummonSignLoopbackTest : public NetworkTest::LoopbackOnlineManager<ZKTest::FakeNetLayer> {
protected:
    void SetUp() override {
        savedHooks = NetSvrGetMultiplayHooks();
        NetSvrMultiplayHooks hooks = savedHooks;
        hooks.sessionState = &SignHooks::Hosting;
        hooks.holdsSession = &SignHooks::Holds;
        hooks.permitsRequestKind = &SignHooks::Permits;
        hooks.networkParamFloat = &SignHooks::Minute;
        NetSvrSetMultiplayHooks(hooks);
        NetSvrSummonSignUtil::SetGame(&signWorld);
        NetSvrSummonSignManager::SetGame(&game);
        where.server = &manager;
        StartLogin(0x0110000100000cccull, &where);
        OpenServers();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(manager.StartLogin());
        ASSERT_TRUE(StepUntil([&] { return !manager.IsLoginRunning(); }));
        ASSERT_EQ(manager.GetLoginStatus(), 1);
        manager.EnterWorld();
        signs = manager.GetSummonSignManager();
        ASSERT_NE(signs, nullptr);
        ownId = manager.GetClientInterface()->GetPlayerId();
        ASSERT_NE(ownId, 0u);
    }
    void TearDown() override {
        NetworkTest::LoopbackOnlineManager<ZKTest::FakeNetLayer>::TearDown();
        NetSvrSummonSignUtil::SetGame(nullptr);
        NetSvrSummonSignManager::SetGame(nullptr);
        NetSvrSetMultiplayHooks(savedHooks);
    }
    // The other player's request through the server's handlers; its pushes reach their targets
    // as the server would send them.
    NetworkTest::LoopbackReply Other(zk_uint32 requestId, const google_custom_ns::protobuf::MessageLite& request) {
        NetworkTest::LoopbackReply reply =
            NetworkTest::LoopbackHandlers::Handle(world, kSignOther, requestId, NetworkTest::LoopbackCall::Serialise(request));
        for (const NetworkTest::LoopbackPush& push : reply.pushes) EXPECT_TRUE(gameServer->Deliver(push));
        return reply;
    }
    // The pushes the server recorded for the other player under a push id.
    std::vector<NetworkTest::Bytes> PushesToOther(zk_uint32 pushId) const {
        std::vector<NetworkTest::Bytes> out;
        for (const NetworkTest::LoopbackPushRecord& push : world.pushes)
            if (push.targetPlayerId == kSignOther && push.pushId == pushId) out.push_back(push.body);
        return out;
    }

    NetSvrMultiplayHooks savedHooks;
    SignPlayerWhere where;
    SignWorld signWorld;
    AllowingSignGame game;
    NetSvrSummonSignManager* signs = nullptr;
    zk_uint32 ownId = 0;
};

TEST_F(NetSvrSummonSignLoopbackTest, AnOwnSignIsListedAndTouchedByAnotherAndItsSummonsAnswered) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(signs->PlaceOwnSign(zk_int32(kSignKind)));
    ASSERT_TRUE(StepUntil([&] { return signs->GetOwnSign().signId != 0; }));
    ASSERT_EQ(world.signs.size(), 1u);
    const NetworkTest::LoopbackSign stored = world.signs[0];
    EXPECT_EQ(stored.id, signs->GetOwnSign().signId);
    EXPECT_EQ(stored.ownerPlayerId, ownId);
    EXPECT_EQ(stored.areaId, kSignMapNumber);
    EXPECT_EQ(signs->GetOwnPlacedCount(), 1u);

    // The other player's list of the cell brings the sign with its data.
    msg::RequestGetSignList list(NetworkTest::LoopbackCall::Heap());
    list.set_area_id(kSignMapNumber);
    msg::SignCellInfo* cell = list.add_sign_cells();
    cell->set_cell_id(stored.cellId);
    cell->set_max_count(5);
    list.set_max_count(5);
    FillSignMatching(list.mutable_matching_parameter());
    list.set_search_flag_1(false);
    list.set_search_flag_2(false);
    list.set_search_flag_3(false);
    const NetworkTest::LoopbackReply listed = Other(919, list);
    ASSERT_EQ(listed.result, 0u);
    msg::RequestGetSignListResponse answer(NetworkTest::LoopbackCall::Heap());
    ASSERT_TRUE(answer.ParseFromArray(listed.body.data(), int(listed.body.size())));
    ASSERT_EQ(answer.signs_size(), 1);
    EXPECT_EQ(answer.signs(0).sign_info().sign_id(), stored.id);
    NetSvrSummonSignAppData data;
    const auto& blob = answer.signs(0).sign_data();
    ASSERT_TRUE(NetSvrSummonSignUtil::ReadSignData(reinterpret_cast<const zk_uint8*>(blob.data()), blob.size(), data));
    EXPECT_EQ(data.kind, kSignKind);

    // It touches the sign while the player's summon manager is busy: the player refuses (922) and
    // the refusal goes to the other player (924, code 0).
    msg::RequestSummonSign summon(NetworkTest::LoopbackCall::Heap());
    summon.set_area_id(kSignMapNumber);
    summon.mutable_sign_info()->set_player_id(ownId);
    summon.mutable_sign_info()->set_sign_id(stored.id);
    const std::vector<std::uint8_t> session = ZKTest::SummonSignBlobWriter::Session(kSignMapNumber, stored.cellId, {0x51, 0x52});
    summon.set_session_info(session.data(), session.size());
    summon.set_cell_id(stored.cellId);
    game.busy = true;
    ASSERT_EQ(Other(920, summon).pushes.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return !PushesToOther(924).empty(); }));
    msg::PushRequestRejectSign refusal(NetworkTest::LoopbackCall::Heap());
    const NetworkTest::Bytes body = PushesToOther(924)[0];
    ASSERT_TRUE(refusal.ParseFromArray(body.data(), int(body.size())));
    EXPECT_EQ(refusal.reject_code(), 0u);
    EXPECT_EQ(refusal.sign_info().sign_id(), stored.id);
    EXPECT_TRUE(game.joins.empty());

    // Touched again while idle: the player joins the summoner's world through the push's session.
    game.busy = false;
    ASSERT_EQ(Other(920, summon).pushes.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return !game.joins.empty(); }));
    EXPECT_EQ(game.joins, std::vector<std::string>{"77 kind 1 10 session 10020000"});
    EXPECT_EQ(PushesToOther(924).size(), 1u) << "no second refusal";
    EXPECT_TRUE(world.protocolErrors.empty());
}

TEST_F(NetSvrSummonSignLoopbackTest, TheOwnersRefusalAndWithdrawalReachTheSummonerAsNotices) {
    if (HasFatalFailure()) return;
    // The other player places two signs in the player's cell.
    std::vector<zk_uint32> ids;
    for (std::int16_t x : {std::int16_t(64), std::int16_t(96)}) {
        msg::RequestCreateSign create(NetworkTest::LoopbackCall::Heap());
        create.set_area_id(kSignMapNumber);
        FillSignMatching(create.mutable_matching_parameter());
        const std::vector<std::uint8_t> blob = ZKTest::SummonSignBlobWriter::SignData(x, 0, 0, 0, kSignKind, 0, 0, u"Peer");
        create.set_sign_data(blob.data(), blob.size());
        create.set_cell_id(0);
        create.set_sign_type(0);
        const NetworkTest::LoopbackReply made = Other(916, create);
        ASSERT_EQ(made.result, 0u);
        msg::RequestCreateSignResponse response(NetworkTest::LoopbackCall::Heap());
        ASSERT_TRUE(response.ParseFromArray(made.body.data(), int(made.body.size())));
        ids.push_back(response.sign_id());
    }

    // The player's list puts both into the world; the player touches both (920 each).
    ASSERT_TRUE(StepUntil([&] { return signs->GetListedCount() == 2; }));
    std::vector<zk_uint32> handles;
    signWorld.CollectServerSigns(kSignMap, handles);
    ASSERT_EQ(handles.size(), 2u);
    for (zk_uint32 handle : handles) EXPECT_TRUE(signs->UseSign(handle));
    ASSERT_TRUE(StepUntil([&] {
        return world.FindSign(ids[0])->summoners.count(ownId) != 0 && world.FindSign(ids[1])->summoners.count(ownId) != 0;
    }));
    EXPECT_EQ(PushesToOther(923).size(), 2u);

    // The owner refuses the first (922): its refusal (924, code 1) is the player's notice 7.
    msg::RequestRejectSign reject(NetworkTest::LoopbackCall::Heap());
    reject.set_area_id(kSignMapNumber);
    reject.set_sign_id(ids[0]);
    reject.set_applicant_player_id(ownId);
    reject.set_reject_code(1);
    reject.set_cell_id(0);
    ASSERT_EQ(Other(922, reject).pushes.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return signWorld.Shown("notice 1 7"); }));
    const std::vector<zk_uint32> rejected = signs->GetRejectedSigns();
    EXPECT_NE(std::find(rejected.begin(), rejected.end(), ids[0]), rejected.end()) << "dropped from later lists";

    // The owner withdraws the second (918): the removal (925) is the player's notice 6.
    msg::RequestRemoveSign remove(NetworkTest::LoopbackCall::Heap());
    remove.set_area_id(kSignMapNumber);
    remove.set_sign_id(ids[1]);
    remove.set_cell_id(0);
    ASSERT_EQ(Other(918, remove).pushes.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return signWorld.Shown("notice 1 6"); }));
    EXPECT_EQ(world.FindSign(ids[1]), nullptr);
    EXPECT_TRUE(world.protocolErrors.empty());
}
