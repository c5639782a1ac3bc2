// One invasion end to end between two players on the loopback game server's world: the invader's
// break-in manager lists the worlds of its area (978), asks the one found (979), the server pushes
// the request to the owner (953), whose manager accepts it and lets the invader in through the
// relay (800), which reaches the invader as the permission (955) it joins with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/LoopbackWorldClientsTestSupport.h"
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Network/Loopback/LoopbackHandlers.h"
#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrBreakInLoopbackTestDetail {

constexpr zk_uint32 kMapId = 0x0A010203u;  // map number 10010203
constexpr zk_uint32 kMapNumber = 10010203;
constexpr zk_uint32 kInvader = 11;
constexpr zk_uint32 kOwner = 22;

// Both players stand in area 5 of the map, on a map entity, of grade 0.
struct StandingPlayer : INetSvrGameReader {
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* area) override {
        *mapId = kMapId;
        *area = 5;
        return true;
    }
    bool GetPlayerGround(zk_uint32* kind, bool* known) override {
        *kind = 1;
        *known = true;
        return true;
    }
    bool GetGradeInputs(zk_int8* value, bool* hasAreaRecord, zk_uint8* threshold) override {
        *value = 0, *hasAreaRecord = false, *threshold = 0;
        return true;
    }
};

// A multiplayer layer that takes every invader and hands out the owner's session.
struct WillingLayer : INetSvrBreakInGame {
    std::vector<std::string> log;
    bool ShowNotice(zk_uint8 type, zk_int32 number, const std::u16string&) override {
        log.push_back("notice " + std::to_string(type) + " " + std::to_string(number));
        return true;
    }
    std::u16string ErrorCodeText(NetSvrJobResult result, const char*, zk_int32) override {
        const std::string text = std::to_string(result.word);
        return std::u16string(text.begin(), text.end());
    }
    bool IsInGame() override { return true; }
    zk_int32 AreaKind() override { return 0; }
    zk_int32 CharacterClass(zk_int32) override { return 0; }
    bool IsAreaBreakInFlagSet() override { return true; }
    Params GetParams() override {
        Params params;
        params.answerWaitSeconds = 30.0f;
        params.targetCount = 5;
        return params;
    }
    bool IsSummonBusy() override { return false; }
    bool CanAcceptMultiplayRequest(zk_uint8) override { return true; }
    bool IsMultiplayAreaUsable(zk_uint8) override { return true; }
    bool DoPlayerTableAndAreaAccept() override { return true; }
    bool accepts = true;
    bool CanAcceptRequest(zk_uint32, zk_uint8, zk_int32) override { return accepts; }
    bool ExpectInvader(const std::string& id, zk_uint8 type, zk_uint32 player, zk_uint32, zk_int32) override {
        log.push_back("expect " + id + " " + std::to_string(type) + " " + std::to_string(player));
        return true;
    }
    bool FillOwnSession(SessionSearchResult& out) override {
        const std::string bytes = "owner-session";
        return out.Parse(reinterpret_cast<const zk_uint8*>(bytes.data()), bytes.size());
    }
    void JoinSession(const SessionSearchResult& session, const NetSvrQuery::NetSvrJoinRecord&, zk_uint32 owner) override {
        log.push_back("join " + std::to_string(owner) + " " + std::string(session.GetBytes().begin(), session.GetBytes().end()));
    }
};

// The invader's search monitor watches the multiplayer layer's flow, which these players have not
// got: it waits.
struct WaitingMonitor : NetJob::WaitUntilJob {
    bool IsConditionMet() override { return false; }
    bool IsFailed() override { return false; }
};
class LoopbackBreakInManager : public NetSvrBreakInManager {
public:
    using NetSvrBreakInManager::NetSvrBreakInManager;

protected:
    INetSvrJob* NewMonitorJob(zk_uint8) override { return NetSvrNewJob<WaitingMonitor>(); }
};

// Each player's own state chart and job runner, installed while that player's manager runs (the
// services are process-wide).
struct PlayerServices : INetSvrJobResultSink {
    NetSvrBreakInManager* manager = nullptr;
    NetSvrStateChartManager chart;
    NetSvrJobRunner runner{GetSystemHeapAllocator(), &chart, this};
    PlayerServices() {
        chart.BeginActivity(6);
        chart.CompleteActivity(6);  // logged in, alone
    }
    void DispatchJobResult(zk_int32, zk_int32 kind, NetSvrJobResult result) override { manager->OnJobFinished(kind, result); }
    void Install() { AbstractNetSvrSubManager::SetServices(&runner, &chart); }
    void Step(float dt) {
        Install();
        runner.Update(dt);
        manager->Update(dt);
    }
};

namespace Hooks {
zk_int32 Hosting() { return 2; }
bool Holds() { return true; }
bool Param(zk_uint32, zk_float32* out) {
    *out = 30.0f;
    return true;
}
}  // namespace Hooks

class NetSvrBreakInLoopbackTest : public LoopbackWorldClientsTest::WorldClientsFixture {
protected:
    void SetUp() override {
        savedHooks = NetSvrGetMultiplayHooks();
        NetSvrMultiplayHooks hooks;
        hooks.sessionState = &Hooks::Hosting;
        hooks.holdsSession = &Hooks::Holds;
        hooks.networkParamFloat = &Hooks::Param;
        NetSvrSetMultiplayHooks(hooks);
        NetSvrQuery::SetGameReader(&where);
        NetSvrBreakInManager::SetGame(&layer);

        invaderClient = &AddClient(kInvader, "invader-online");
        ownerClient = &AddClient(kOwner, "owner-online");
        invaderPlace = invaderClient->client;
        ownerPlace = ownerClient->client;
        ASSERT_TRUE(invaderInterface.Initialize());
        ASSERT_TRUE(ownerInterface.Initialize());
        invader.SetBreakInInterface(&invaderInterface);
        owner.SetBreakInInterface(&ownerInterface);
        invaderSide.manager = &invader;
        ownerSide.manager = &owner;
        invader.Open();
        owner.Open();
        // The owner's world is in the invader's map: the list finds it there.
        Marn2PlayerData::AllStatus status(NetworkTest::LoopbackCall::Heap());
        status.mutable_player_location()->set_area_id(kMapNumber);
        ASSERT_TRUE(world.MergeStatus(kOwner, NetworkTest::LoopbackCall::Serialise(status)));
    }
    void TearDown() override {
        invaderSide.Install();
        invader.Close();
        invaderSide.runner.Update(0.0f);
        ownerSide.Install();
        owner.Close();
        ownerSide.runner.Update(0.0f);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrBreakInManager::SetGame(nullptr);
        NetSvrQuery::SetGameReader(nullptr);
        NetSvrSetMultiplayHooks(savedHooks);
    }
    // Bounded by rounds, never by time.
    template <class Done>
    bool StepUntil(Done done, int rounds = 200) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            invaderSide.Step(0.01f);
            ownerSide.Step(0.01f);
            Exchange();
        }
        return done();
    }
    bool Logged(const std::string& line) const {
        for (const std::string& entry : layer.log)
            if (entry == line) return true;
        return false;
    }

    NetSvrMultiplayHooks savedHooks;
    StandingPlayer where;
    WillingLayer layer;
    PlayerServices invaderSide;
    PlayerServices ownerSide;
    LoopbackWorldClientsTest::WorldClient* invaderClient = nullptr;
    LoopbackWorldClientsTest::WorldClient* ownerClient = nullptr;
    Marn2ClientLib::Marn2Client* invaderPlace = nullptr;
    Marn2ClientLib::Marn2Client* ownerPlace = nullptr;
    NetSvrBreakInInterface invaderInterface{GetSystemHeapAllocator(), &invaderPlace};
    NetSvrBreakInInterface ownerInterface{GetSystemHeapAllocator(), &ownerPlace};
    NetSvrProperties invaderProperties{nullptr, nullptr};
    NetSvrProperties ownerProperties{nullptr, nullptr};
    LoopbackBreakInManager invader{GetSystemHeapAllocator(), nullptr, &invaderProperties};
    LoopbackBreakInManager owner{GetSystemHeapAllocator(), nullptr, &ownerProperties};
};

TEST_F(NetSvrBreakInLoopbackTest, AnInvaderListsAsksAndJoinsTheOwnerWhoLetsItIn) {
    ASSERT_TRUE(invader.QueueBreakIn(8));
    ASSERT_TRUE(StepUntil([&] { return invader.GetSearchState() == NetSvrBreakInManager::kWaitAnswer; }))
        << ::testing::PrintToString(layer.log);
    EXPECT_EQ(invader.GetAskedTarget(), kOwner);
    EXPECT_EQ(invader.GetMapNumber(), kMapNumber);
    EXPECT_EQ(invader.GetDomainId(), 5u);

    // The request reaches the owner (953), who expects the invader and lets it in through 800.
    ASSERT_TRUE(StepUntil([&] { return Logged("join 22 owner-session"); })) << ::testing::PrintToString(layer.log) << owner.GetSlot(0).inUse << " " << invader.GetSearchState();
    EXPECT_EQ(layer.log, (std::vector<std::string>{"notice 8 35", "expect invader-online 8 11", "notice 8 36",
                                                   "join 22 owner-session"}));
    EXPECT_EQ(owner.GetSlot(0).inUse, 1);
    EXPECT_EQ(owner.GetSlot(0).invaderPlayerId, kInvader);
    EXPECT_EQ(invader.GetQueueCount(), 0);
    EXPECT_TRUE(invaderSide.chart.IsActivityRunning(NetSvrBreakInManager::kInvadingActivity));

    // The invader arrives: the owner's summon job ends with success and the slot stays joined.
    ownerSide.Install();
    owner.OnSessionMemberEvent(kInvader, 1);
    ASSERT_TRUE(StepUntil([&] { return !ownerSide.runner.IsJobRunning(NetSvrBreakInManager::kId, 2); }));
    EXPECT_EQ(owner.GetSlot(0).joinState, NetSvrBreakInOwnerSlot::kJoined);
}

TEST_F(NetSvrBreakInLoopbackTest, AnOwnerWhoCannotTakeTheInvaderRejectsAndTheInvaderMovesOn) {
    layer.accepts = false;  // the owner's summon manager takes no invader
    ASSERT_TRUE(invader.QueueBreakIn(8));
    ASSERT_TRUE(StepUntil([&] { return invader.GetSearchState() == NetSvrBreakInManager::kWaitAnswer; }));
    // The rejection (980 → 954) sends the invader on; with no target left its search ends.
    ASSERT_TRUE(StepUntil([&] { return !invader.IsSearching(); }));
    // Within two seconds of a 30-second wait: the rejection, not the time, moved it on.
    EXPECT_EQ(layer.log, (std::vector<std::string>{"notice 8 35", "notice 8 11"}));
    EXPECT_EQ(owner.GetSlot(0).inUse, 0);
}

}  // namespace NetSvrBreakInLoopbackTestDetail
