// A visit end to end through the loopback world on the in-process path, with two clients: the
// game's client interface hosts (its visitor manager searches the visitor list, 981, and sends the
// visit with its session, 982), and a second player's client, whose visitor interface and visitor
// manager take the visit push (969) and accept it, or refuse it (983) so that the refusal push
// (970) ends the host's visit.
#include "Belko/common/src/Marn2/LoopbackWorldClientsTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingSummonSignGame.h"
#include "Fixtures/RecordingVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"
#include "Title/Source/Network/Server/NetSvrVisitorManager.h"

namespace NetSvrVisitorLoopbackTest {

using LoopbackWorldClientsTest::WorldClient;
using NetworkTest::LoopbackCall;

constexpr zk_uint32 kHost = 11;
constexpr zk_uint32 kVisitor = 22;
constexpr zk_uint8 kCode = 5;  // visitor kind 0: pushes 969 onwards

// The host's place: map 10010203, area 5, standing on a map entity.
struct HostWhere : INetSvrGameReader {
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = 0x0A010203u;
        *areaId = 5;
        return true;
    }
    bool GetPlayerGround(zk_uint32* kind, bool* known) override {
        *kind = 1;
        *known = true;
        return true;
    }
    bool GetPlayerCharacter(zk_int32* type, zk_int32* locationType, zk_int32* locationValue) override {
        *type = 0, *locationType = 0, *locationValue = 0;
        return true;
    }
    zk_uint32 NextRandom() override { return 0; }
    std::vector<std::string> shown;
    bool ShowMultiplayNotice(zk_int32 notice, zk_uint8 kind) override {
        shown.push_back("multiplay " + std::to_string(notice) + " " + std::to_string(kind));
        return true;
    }
};

// A visitor manager with properties of its own (no online manager here).
class StandaloneVisitorManager : public NetSvrVisitorManager {
public:
    explicit StandaloneVisitorManager(NetSvrClientInterface* client)
        : NetSvrVisitorManager(nullptr, client), properties(nullptr, nullptr) {}
    NetSvrProperties properties;

protected:
    NetSvrProperties* Properties() const override { return const_cast<NetSvrProperties*>(&properties); }
};

// The visitor's manager, refusing through the visitor's own interface.
class RefusingThroughInterface : public StandaloneVisitorManager {
public:
    RefusingThroughInterface() : StandaloneVisitorManager(nullptr) {}
    NetSvrVisitorInterface* visitors = nullptr;

protected:
    INetSvrJob* NewRejectJob(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters) override {
        return visitors != nullptr ? visitors->RejectVisit(parameters) : nullptr;
    }
};

struct ResultsTo : INetSvrJobResultSink {
    NetSvrVisitorManager* manager = nullptr;
    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override {
        if (ownerId == manager->GetId()) manager->OnJobFinished(kind, result);
    }
};

// A host session that is ready at once.
void InstallReadyHostSession(bool on) {
    NetSvrMultiplayHooks hooks;
    if (on) {
        hooks.sessionState = [] { return NetSvrSummonJobBase::kSessionReady; };
        hooks.holdsSession = [] { return true; };
        hooks.networkParamFloat = [](zk_uint32 offset, zk_float32* out) {
            if (offset != NetSvrSummonJobBase::kTimeLimitOffset) return false;
            *out = 60.0f;
            return true;
        };
    }
    NetSvrSetMultiplayHooks(hooks);
}

class NetSvrVisitorLoopbackTest : public LoopbackWorldClientsTest::WorldClientsFixture {
protected:
    void SetUp() override {
        NetSvrClientMaker maker;
        maker.create = &Make;
        maker.destroy = &Destroy;
        maker.context = this;
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        game = CreateClientInterface(heap, heap, heap, heap, &maker);
        ASSERT_NE(game, nullptr);
        const zk_uint8 key[16] = {};
        ASSERT_TRUE(system->ConnectGameServer(key, 0x7F000001u, 4000, 1, 2));
        socket = factory.made.back();
        socket->Raise(0, 0, 0x7F000001u, 4000);
        system->SetLoggedIn(kHost);
        Pump();
        socket->output.flushed.clear();
        hub.Attach(server, kHost, "ashen");
        bob = &AddClient(kVisitor, "bob-the-visitor");
        bobClient = bob->client;
        bobVisitors = std::make_unique<NetSvrVisitorInterface>(heap, &bobClient);
        ASSERT_TRUE(bobVisitors->Initialize());
        visitor.visitors = bobVisitors.get();
        host = std::make_unique<StandaloneVisitorManager>(game);

        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        NetSvrQuery::SetGameReader(&where);
        NetSvrSetVisitorGame(&visitorGame);
        NetSvrSummonSignUtil::SetGame(&notices);
        InstallReadyHostSession(true);
        visitorGame.words[NetSvrVisitorManager::kMaxCountOffset] = 4;
        visitorGame.floats[NetSvrVisitorManager::kWaitSecondsOffset] = 30.0f;
        visitorGame.joinAccepted = false;  // the session layer's join is not run here

        // The visitor lets kind 5 in: told to the server as its status, and to its manager, which
        // takes its availability once (covenant 2, the side kind 5 visits from).
        Marn2PlayerData::AllStatus status(LoopbackCall::Heap());
        status.mutable_item_using_info()->set_visit_kind_5_enabled(true);
        ASSERT_TRUE(world.MergeStatus(kVisitor, LoopbackCall::Serialise(status)));
        visitorChart.BeginActivity(6);
        visitorChart.CompleteActivity(6);
        visitorSink.manager = &visitor;
        AsVisitor(true);
        visitor.Open();
        visitor.SetVisitKindEnabled(kCode, true);
        visitorGame.inputs.covenant = 2;
        visitorGame.inputs.side = true;
        visitor.Update(0.0f);
        AsVisitor(false);
        ASSERT_EQ(visitor.GetVisitorAvailability().current & 1u, 1u);
        // The host hosts kind 5 with covenant 4.
        visitorGame.inputs.covenant = 4;
        visitorGame.inputs.side = false;
        sink.manager = host.get();
        host->Open();
        host->SetVisitKindEnabled(kCode, true);
    }
    void TearDown() override {
        if (host != nullptr) host->Close();
        runner.Update(0.0f);
        AsVisitor(true);
        visitor.Close();
        visitorRunner.Update(0.0f);
        host.reset();
        InstallReadyHostSession(false);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrQuery::SetGameReader(nullptr);
        NetSvrSetVisitorGame(nullptr);
        NetSvrSummonSignUtil::SetGame(nullptr);
        bobVisitors.reset();
        clients.clear();
        hub.Detach(kHost);
        DestroyClientInterface(game);
    }
    void Pump() {
        for (int i = 0; i < 3; ++i) system->Update(true);
    }
    // The two players are two machines: each manager runs its jobs under its own chart.
    void AsVisitor(bool on) {
        if (on)
            AbstractNetSvrSubManager::SetServices(&visitorRunner, &visitorChart);
        else
            AbstractNetSvrSubManager::SetServices(&runner, &chart);
    }
    // One frame: both sides send and take in, the host's jobs and manager step, the visitor's
    // pushes reach its manager.
    void Frame() {
        Pump();
        server.Serve(*socket);
        Exchange();
        Pump();
        runner.Update(0.016f);
        host->Update(0.016f);
        AsVisitor(true);
        visitorRunner.Update(0.016f);
        bobVisitors->DispatchPushes(visitor);
        AsVisitor(false);
    }
    template <class Done>
    bool FramesUntil(Done done, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    std::vector<zk_uint32> PushIdsTo(zk_uint32 playerId) const {
        std::vector<zk_uint32> ids;
        for (const NetworkTest::LoopbackPushRecord& push : world.pushes)
            if (push.targetPlayerId == playerId && push.delivered) ids.push_back(push.pushId);
        return ids;
    }

    static Marn2ClientLib::Marn2Client* Make(void* context) {
        NetSvrVisitorLoopbackTest* self = static_cast<NetSvrVisitorLoopbackTest*>(context);
        self->system = RPCSystemTest::NewOnMain<Marn2Sv::RPCSystemImpl>(false);
        self->system->GetRequestCache().SetDiskCapacity(0);
        return RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(self->system);
    }
    static void Destroy(void*, Marn2ClientLib::Marn2Client* client) {
        Marn2ClientLib::DestroyClient(static_cast<Marn2ClientLib::Marn2ClientImpl*>(client));
    }

    NetSvrClientInterface* game = nullptr;
    Marn2Sv::RPCSystemImpl* system = nullptr;
    NetworkTest::RecordingCSSocket* socket = nullptr;
    NetworkTest::LoopbackRequestServer server{[this](const NetworkTest::Bytes& packet) {
        system->GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    WorldClient* bob = nullptr;
    Marn2ClientLib::Marn2Client* bobClient = nullptr;
    std::unique_ptr<NetSvrVisitorInterface> bobVisitors;

    NetSvrStateChartManager chart;
    ResultsTo sink;
    NetSvrJobRunner runner{GetSystemHeapAllocator(), &chart, &sink};
    NetSvrStateChartManager visitorChart;
    ResultsTo visitorSink;
    NetSvrJobRunner visitorRunner{GetSystemHeapAllocator(), &visitorChart, &visitorSink};
    HostWhere where;
    ZKTest::RecordingVisitorGame visitorGame;
    ZKTest::RecordingSummonSignGame notices;
    std::unique_ptr<StandaloneVisitorManager> host;
    RefusingThroughInterface visitor;
};


TEST_F(NetSvrVisitorLoopbackTest, TheHostFindsTheVisitorWhoAcceptsAndJoinsWithTheHostsSession) {

    ASSERT_TRUE(FramesUntil([&] { return host->GetState() == NetSvrVisitorManager::kSummoning; }));
    EXPECT_EQ(host->GetSlot(0).playerId, kVisitor);
    EXPECT_EQ(host->GetSlot(0).kindCode, kCode);
    ASSERT_TRUE(FramesUntil([&] { return !visitorGame.joinedSessions.empty(); }));
    EXPECT_EQ(PushIdsTo(kVisitor), (std::vector<zk_uint32>{Marn2RequestMessage::kVisitorPushIds[0].visit}));
    // The visitor joined the host's own session, for kind 5, after the acceptance notice.
    EXPECT_EQ(visitorGame.joinedSessions[0], visitorGame.ownSession);
    EXPECT_NE(std::find(visitorGame.log.begin(), visitorGame.log.end(), "join 5"), visitorGame.log.end());
    EXPECT_EQ(where.shown, (std::vector<std::string>{"multiplay 37 5"}));
    EXPECT_TRUE(visitorChart.IsActivityRunning(NetSvrVisitorManager::kBeingVisitedActivity));

    // The guest arrives: the host's visit succeeds and it waits before the next search.
    host->OnVisitorSessionEvent(kCode, kVisitor, 1);
    ASSERT_TRUE(FramesUntil([&] { return !host->IsJobRunning(NetSvrVisitorManager::kFirstSummonJob); }));
    EXPECT_EQ(host->GetState(), NetSvrVisitorManager::kWaiting);
    EXPECT_TRUE(host->GetSlot(0).inUse);
}

TEST_F(NetSvrVisitorLoopbackTest, ARefusalCrossesBackAndEndsTheHostsVisit) {

    visitorGame.busy = true;  // the visitor refuses with reason 0
    const zk_uint32 visitPush = Marn2RequestMessage::kVisitorPushIds[0].visit;
    ASSERT_TRUE(FramesUntil([&] { return PushIdsTo(kVisitor) == std::vector<zk_uint32>{visitPush}; }));
    ASSERT_EQ(host->GetState(), NetSvrVisitorManager::kSummoning);
    ASSERT_TRUE(FramesUntil([&] { return !host->GetSlot(0).inUse; }));
    EXPECT_EQ(PushIdsTo(kHost), (std::vector<zk_uint32>{Marn2RequestMessage::kVisitorPushIds[0].reject}));
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"notice 5 9"}));
    EXPECT_EQ(std::count(visitorGame.log.begin(), visitorGame.log.end(), "give up"), 1);
    EXPECT_TRUE(visitorGame.joinedSessions.empty());
    // Back to the candidates, and with the only one used up, to waiting.
    EXPECT_EQ(host->GetState(), NetSvrVisitorManager::kWaiting);
}

}  // namespace NetSvrVisitorLoopbackTest
