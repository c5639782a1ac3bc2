// The game's client interface over the loopback game server's world on the in-process path: its
// client is the library's own over an unthreaded remote-call system; the announcement job, the
// notify interface's notices and bell, and the operators' text and regulation pushes go through
// the world as they would through the game server.
#include "Belko/common/src/Marn2/LoopbackWorldClientsTestSupport.h"

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2NotifyImpl.h"
#include "Network/Loopback/LoopbackMultiplayHandlers.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrClientPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrRegulationDiffList.h"

namespace LoopbackClientInterfaceTest {

using LoopbackWorldClientsTest::WorldClient;
using NetworkTest::LoopbackCall;

// Keeps copies of what the game's interface hands on, texts and regulation differences apart, so a
// test can check which of the two has arrived at a given moment.
struct RecordingReceiver : INetSvrClientReceiver {
    void OnTextMessage(const NetSvrTextMessageRecord& record) override { texts.push_back(record.text); }
    void OnRegulationDiff(const NetSvrRegulationDiffList& list) override {
        for (const RegulationDiffData& diff : list.diffs) diffs.push_back(diff);
    }
    std::vector<std::u16string> texts;
    std::vector<RegulationDiffData> diffs;
};

// Joins one game-side client (player 11), built through the interface's own maker callbacks, to
// the world shared with the other clients. Requests leave through the recording socket, `server`
// answers them, and its packets go straight into the system's game connection. Nothing runs by
// itself: a test queues something, calls ExchangeAll or Run, then looks at the result.
class LoopbackClientInterfaceTest : public LoopbackWorldClientsTest::WorldClientsFixture {
protected:
    static constexpr zk_uint32 kPlayer = 11;

    void SetUp() override {
        NetSvrClientMaker maker;
        maker.create = &Make;
        maker.destroy = &Destroy;
        // Make gets this pointer back as its context and fills in `system` through it, so `system`
        // is usable only once CreateClientInterface has called it.
        maker.context = this;
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        game = CreateClientInterface(heap, heap, heap, heap, &maker);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->HasClient());
        const zk_uint8 key[16] = {};
        ASSERT_TRUE(system->ConnectGameServer(key, 0x7F000001u, 4000, 1, 2));
        // Taken right after ConnectGameServer, while the connection's socket is still the last one
        // the factory made.
        socket = factory.made.back();
        socket->Raise(0, 0, 0x7F000001u, 4000);
        // The player id is set directly, with no login exchange.
        system->SetLoggedIn(kPlayer);
        Pump();
        // Drops what connecting has flushed, so a test begins with an empty output.
        socket->output.flushed.clear();
        hub.Attach(server, kPlayer, "ashen");
        bob = &AddClient(22, "bob");
        game->SetReceiver(&receiver);
    }
    void TearDown() override {
        // The other clients go while the library is still set up; the interface shuts it down.
        clients.clear();
        // The hub comes from the base fixture and outlives `server`, so the player is detached
        // while `server` still exists. It also happens before the interface goes, since the
        // callback of `server` reaches into `system`.
        hub.Detach(kPlayer);
        DestroyClientInterface(game);
    }
    void Pump() {
        for (int i = 0; i < 3; ++i) system->Update(true);
    }
    // The game's side and the other clients send, the servers answer, everyone takes it in.
    void ExchangeAll() {
        // The first Pump puts the game's requests on the socket, Serve answers them, and Exchange
        // does the same for the other clients. The last Pump lets the game take in answers as well
        // as pushes the others caused, such as bob's bell.
        Pump();
        server.Serve(*socket);
        Exchange();
        Pump();
    }
    void Place(zk_uint32 playerId, zk_uint32 areaId) {
        Marn2PlayerData::AllStatus status(LoopbackCall::Heap());
        // The status carries the area id alone. The bell test puts both players in the same area
        // this way.
        status.mutable_player_location()->set_area_id(areaId);
        ASSERT_TRUE(world.MergeStatus(playerId, LoopbackCall::Serialise(status)));
    }
    // Runs a job to its end over the world.
    NetSvrJobResult Run(INetSvrJob* job) {
        EXPECT_NE(job, nullptr);
        // EXPECT_NE does not stop the function, so a null job has to leave here.
        if (job == nullptr) return NetSvrJobResult::Failure();
        // A job whose Start returns false is not updated; its result is read as it stands.
        if (job->Start()) {
            // At most 8 rounds, so a job that never finishes fails its test's comparison instead
            // of hanging the run.
            for (int round = 0; round < 8 && !job->IsFinished(); ++round) {
                ExchangeAll();
                job->Update(0.016f);
            }
        }
        // The result is copied out first, because the job is gone after DestroyJob.
        const NetSvrJobResult result = job->GetResult();
        DestroyJob(job);
        return result;
    }

    // Static because the maker holds plain function pointers; the fixture comes in through the
    // context.
    static Marn2ClientLib::Marn2Client* Make(void* context) {
        LoopbackClientInterfaceTest* self = static_cast<LoopbackClientInterfaceTest*>(context);
        self->system = RPCSystemTest::NewOnMain<Marn2Sv::RPCSystemImpl>(false);
        // With no disk capacity the request cache has no room to keep answers on disk from one run
        // to the next.
        self->system->GetRequestCache().SetDiskCapacity(0);
        return RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(self->system);
    }
    static void Destroy(void*, Marn2ClientLib::Marn2Client* client) {
        // The downcast holds because Make creates nothing but Marn2ClientImpl.
        Marn2ClientLib::DestroyClient(static_cast<Marn2ClientLib::Marn2ClientImpl*>(client));
    }

    NetSvrClientInterface* game = nullptr;
    Marn2Sv::RPCSystemImpl* system = nullptr;
    NetworkTest::RecordingCSSocket* socket = nullptr;
    // `system` is still null when this member is built. The lambda captures the fixture and reads
    // the pointer at each packet, so it must not be called before SetUp has made the client.
    NetworkTest::LoopbackRequestServer server{[this](const NetworkTest::Bytes& packet) {
        system->GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    WorldClient* bob = nullptr;
    RecordingReceiver receiver;
};

TEST_F(LoopbackClientInterfaceTest, TheLoggedInClientAnswersItsIdentityAndFetchesBothAnnouncementLists) {
    EXPECT_TRUE(game->IsLoggedIn());
    EXPECT_EQ(game->GetPlayerId(), kPlayer);
    NetworkTest::LoopbackAnnouncement first;
    first.firstText = "maintenance tonight";
    first.secondText = "details";
    NetworkTest::LoopbackAnnouncement second;
    second.firstText = "new event";
    // Two entries against one, so swapped lists would show in the sizes checked below.
    world.firstAnnouncements = {first, first};
    world.secondAnnouncements = {second};

    Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> firstList, secondList;
    EXPECT_EQ(Run(game->GetAnnounceMessageList(10, &firstList, &secondList)), NetSvrJobResult::Success());
    ASSERT_EQ(firstList.size(), 2u);
    // The text is a character container of the library's own, so it is copied into a std::string
    // to compare.
    EXPECT_EQ(std::string(firstList[0].first_text.begin(), firstList[0].first_text.end()), "maintenance tonight");
    EXPECT_EQ(std::string(firstList[0].second_text.begin(), firstList[0].second_text.end()), "details");
    ASSERT_EQ(secondList.size(), 1u);
    EXPECT_EQ(std::string(secondList[0].first_text.begin(), secondList[0].first_text.end()), "new event");
}

TEST_F(LoopbackClientInterfaceTest, BellsCrossTheWorldBothWaysAndTheGameTakesEachOnce) {
    Place(kPlayer, 100);
    Place(22, 100);
    NetSvrNotifyInterface* notify = game->GetNotifyInterface();
    ASSERT_NE(notify, nullptr);
    std::vector<zk_uint32> heardByBob;
    // The callback writes to a local by reference and runs inside ExchangeAll, so the list is read
    // only after that call.
    bob->client->GetNotifyClient()->SetCallback(Marn2ClientLib::Marn2Notify::Callback::FromFunction(
        [&](Marn2ClientLib::Marn2Notify::CallbackType, const void* record, zk_uint32) {
            heardByBob.push_back(static_cast<const Marn2ClientLib::RingBellPushRecord*>(record)->player_id);
        }));

    notify->NotifyRingBell(100);
    ExchangeAll();
    // Exactly one ring, carrying the ringer's id, 11.
    EXPECT_EQ(heardByBob, std::vector<zk_uint32>{kPlayer});

    // The game's own ring, already exchanged, must not count as one it heard.
    EXPECT_FALSE(notify->TakeBellRang());
    ASSERT_EQ(0, bob->client->GetNotifyClient()->NotifyRingBell(100, Marn2ClientLib::Marn2Vector<zk_uint8>()));
    ExchangeAll();
    EXPECT_TRUE(notify->TakeBellRang());
    // Taking the ring clears it, so the same bell is not reported twice.
    EXPECT_FALSE(notify->TakeBellRang());
}

TEST_F(LoopbackClientInterfaceTest, SessionNoticesReachTheWorldsNotificationRecord) {
    // Both notices are sent before a single exchange, so neither may replace the other: the world
    // must record two, with different request ids.
    EXPECT_TRUE(game->GetNotifyInterface()->NotifyJoinSession(31, 11, 1, 32));
    EXPECT_TRUE(game->GetNotifyInterface()->NotifyLeaveSession(31, 11, 1));
    ExchangeAll();
    ASSERT_EQ(world.notifications.size(), 2u);
    EXPECT_EQ(world.notifications[0].playerId, kPlayer);
    EXPECT_NE(world.notifications[0].requestId, world.notifications[1].requestId);
}

TEST_F(LoopbackClientInterfaceTest, TheOperatorsPushesReachTheReceiverTextsOnlyInTheGamesLanguage) {
    NetworkTest::LoopbackMultiplay::DateTime date;
    date.year = 2026;
    // Asked of the game instead of fixed, so that language + 1 below is a different language
    // whatever the game is set to.
    const zk_uint32 language = static_cast<zk_uint32>(NetSvrQuery::LanguageCode());
    ASSERT_TRUE(hub.Push(NetworkTest::LoopbackMultiplay::TextMessagePush(kPlayer, "maintenance", date, language, 0)));
    // The hub accepts this push too; the text is left out on the game's side.
    ASSERT_TRUE(hub.Push(NetworkTest::LoopbackMultiplay::TextMessagePush(kPlayer, "elsewhere", date, language + 1, 0)));
    NetworkTest::LoopbackMultiplay::RegulationDiff diff;
    // The version comes out as targetVersion and the path as fileName in the receiver's record.
    diff.version = 5;
    diff.baseVersion = 4;
    diff.path = "regulation";
    diff.data = NetworkTest::Bytes{1, 2, 3};
    ASSERT_TRUE(hub.Push(NetworkTest::LoopbackMultiplay::RegulationUpdatePush(kPlayer, {diff})));
    ExchangeAll();
    // The differences went straight on; the text waits for the frame's delivery.
    ASSERT_EQ(receiver.diffs.size(), 1u);
    EXPECT_EQ(receiver.diffs[0].targetVersion, 5u);
    EXPECT_EQ(receiver.diffs[0].baseVersion, 4);
    EXPECT_EQ(receiver.diffs[0].fileName, "regulation");
    EXPECT_TRUE(receiver.texts.empty());
    game->DeliverPushes();
    // One text only: "elsewhere" was dropped for its language, and the narrow text pushed arrives
    // as UTF-16.
    EXPECT_EQ(receiver.texts, std::vector<std::u16string>{u"maintenance"});
}

}  // namespace LoopbackClientInterfaceTest
