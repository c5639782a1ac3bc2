// The duel feature end to end over the loopback game server's world on the in-process path: the
// online manager's client is the library's own over an unthreaded remote-call system, and the
// other duellist is a second client of the same world. A player who finds the other waiting joins
// it (register 985, search 988, join 989, the join push 993, the permission relayed through 800 as
// 997); a waiting player answers the other's join with its own session the same way; a rejected
// join (990, push 995) makes the player the waiting side.
#include "Belko/common/src/Marn2/LoopbackWorldClientsTestSupport.h"

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrDuelLoopbackTest {

using LoopbackWorldClientsTest::WorldClient;

// Plays both sides of a duel by hand, frame by frame. The manager gets its client from Make, which
// keeps a pointer to the remote-call system so that Frame can drive it. What the player sends
// lands in a recording socket, where the loopback server reads it and feeds its answers back into
// the same connection. The rival is a bare client whose callback notes the pushes it gets, while
// OpenDuelGame notes what the manager does on the player's side. The tests compare these notes
// after waiting with FrameUntil.
constexpr zk_uint32 kGamePlayer = 11;
constexpr zk_uint32 kRival = 22;
constexpr zk_uint32 kArenaMapNumber = 10310000;

// A guardian (covenant 2, the blue duel kind) on the arena's map.
struct GuardianReader : INetSvrGameReader {
    NetSvrManager* server = nullptr;
    // The map id has one decimal pair per byte: 0A 1F 00 00 reads 10 31 00 00, which is
    // kArenaMapNumber, the map the rival registers and searches on.
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = 0x0A1F0000u;
        *areaId = 1;
        return true;
    }
    // Kept in step with RivalParameter: covenant 2 against affiliation 2, playthrough 1 against
    // cycleCount 1, level 30 against 31.
    bool GetMatchingInputs(MatchingInputs& out) override {
        out.covenant = 2;
        out.level = 30;
        out.playthrough = 1;
        return true;
    }
    NetSvrManager* GetServerManager() override { return server; }
};

// A game whose multiplayer layer takes any duel: the session data it writes and parses are opaque.
struct OpenDuelGame : INetSvrDuelGame {
    // A pattern of 48 equal bytes that is easy to recognise; the waiting player's test expects the
    // rival to receive exactly these.
    std::vector<zk_uint8> ownSession = std::vector<zk_uint8>(48, 0x3C);
    std::vector<zk_uint8> joined;
    std::vector<zk_uint32> guests;
    bool flowRunning = false;
    zk_uint8 PlayerKindByte() override { return 16; }
    bool IsOnlineKind(zk_uint8) override { return true; }
    bool SlotAreaAccepts(zk_uint8) override { return true; }
    // Reaches the rival as domain_id 5 in its search result.
    zk_uint32 LocalDomainId() override { return 5; }
    bool IsMultiplayFlowRunning() override { return flowRunning; }
    bool CanAcceptDuelGuest(zk_uint8) override { return true; }
    bool RegisterDuelGuest(const std::string&, zk_uint32 playerId, DuelBattleMap) override {
        guests.push_back(playerId);
        return true;
    }
    bool WriteSessionData(std::vector<zk_uint8>& out) override {
        out = ownSession;
        return true;
    }
    bool ParseSessionData(const zk_uint8*, zk_size_t) override { return true; }
    bool CanJoinDuel(zk_uint8) override { return true; }
    bool JoinDuelSession(const zk_uint8* data, zk_size_t size, zk_uint8, DuelBattleMap) override {
        joined.assign(data, data + size);
        return true;
    }
    zk_int32 SessionManagerState() override { return 1; }
};

// Static functions without state, because the hooks are set from plain function addresses.
struct HostSession {
    static zk_int32 State() { return 2; }
    static bool Holds() { return true; }
};

class NetSvrDuelLoopbackTest : public LoopbackWorldClientsTest::WorldClientsFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(heap.IsLive());
        // The reader, the duel game and the hooks are process-wide, so they are in place before
        // the manager starts and can ask them.
        reader.server = &manager;
        NetSvrQuery::SetGameReader(&reader);
        NetSvrDuelGame::Set(&game);
        NetSvrMultiplayHooks hooks;
        hooks.sessionState = &HostSession::State;
        hooks.holdsSession = &HostSession::Holds;
        NetSvrSetMultiplayHooks(hooks);
        // Set before Initialize and Open, because the manager gets its client through Make, and
        // system stays null until Make has run.
        maker.create = &Make;
        maker.destroy = &Destroy;
        maker.context = this;
        manager.SetClientMaker(&maker);
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        manager.EnterWorld();
        ASSERT_NE(system, nullptr);
        const zk_uint8 key[16] = {};
        ASSERT_TRUE(system->ConnectGameServer(key, 0x7F000001u, 4000, 1, 2));
        // Read right after the connect, while the newest socket is the player's own; adding the
        // rival's client comes later.
        socket = factory.made.back();
        socket->Raise(0, 0, 0x7F000001u, 4000);
        // Takes the place of a login: the player gets its id directly, with no login server
        // involved.
        system->SetLoggedIn(kGamePlayer);
        for (int i = 0; i < 3; ++i) system->Update(true);
        socket->output.flushed.clear();
        hub.Attach(server, kGamePlayer, "ashen");
        rival = &AddClient(kRival, "rival");
        rival->client->GetQuickMatchClient0()->SetCallback(Marn2ClientLib::Marn2QuickMatch::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2QuickMatch::CallbackType type, const void* record, zk_uint32) {
                if (type == Marn2ClientLib::Marn2QuickMatch::kJoinPush)
                    rivalJoins.push_back(static_cast<const Marn2ClientLib::QuickMatchJoinPushRecord*>(record)->applicant_player_id);
                if (type == Marn2ClientLib::Marn2QuickMatch::kAllowPush) {
                    const auto* allow = static_cast<const Marn2ClientLib::QuickMatchAllowPushRecord*>(record);
                    // In a permission that arrives, target_player_id names the player who gave it,
                    // so the waiting player's test expects 11 here.
                    rivalAllowFrom.push_back(allow->target_player_id);
                    rivalSession.assign(allow->session_info.begin(), allow->session_info.end());
                }
            }));
    }
    // The callback captures the fixture, so it is cleared while the rival's client still exists;
    // after clients.clear() the rival pointer must not be used. The hooks, the game and the reader
    // are reset last, so the manager can still reach them while it closes.
    void TearDown() override {
        rival->client->GetQuickMatchClient0()->SetCallback(Marn2ClientLib::Marn2QuickMatch::Callback());
        clients.clear();
        hub.Detach(kGamePlayer);
        manager.LeaveWorld();
        manager.Close();
        manager.Finalize();
        NetSvrSetMultiplayHooks(NetSvrMultiplayHooks());
        NetSvrDuelGame::Set(nullptr);
        NetSvrQuery::SetGameReader(nullptr);
    }
    // Both sides send, the servers answer, both take it in, and the manager steps once.
    void Frame() {
        // The manager steps last, so it sees the answers taken in during this frame; what it asks
        // for in that step is served in the next one.
        for (int i = 0; i < 2; ++i) system->Update(true);
        server.Serve(*socket);
        Exchange();
        for (int i = 0; i < 2; ++i) system->Update(true);
        manager.Update(0.016f);
    }
    // Checks before each frame and once after the last, so with the default 200 frames done can
    // run 201 times, over 200 * 0.016 = 3.2 seconds of manager time. Some callers send requests
    // from inside done and rely on a frame passing between two checks.
    template <class Done>
    bool FrameUntil(Done done, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    Marn2Sv::MatchingParameter RivalParameter() const {
        Marn2Sv::MatchingParameter parameter = {};
        parameter.affiliation = 2;
        parameter.level = 31;
        parameter.cycleCount = 1;
        return parameter;
    }
    // Waits for the request to end, not to succeed; the result code is a separate check. A null
    // status uses up the frames and gives false.
    bool RivalDone(Marn2Sv::RequestStatusEntityBase* status) {
        return FrameUntil([&] { return status != nullptr && status->GetState() == Marn2Sv::RequestStatusEntityBase::kDone; });
    }

    // Static because the maker takes a function address; context is the fixture set in SetUp. The
    // system comes first, since the client is built on it.
    static Marn2ClientLib::Marn2Client* Make(void* context) {
        auto* self = static_cast<NetSvrDuelLoopbackTest*>(context);
        self->system = RPCSystemTest::NewOnMain<Marn2Sv::RPCSystemImpl>(false);
        self->system->GetRequestCache().SetDiskCapacity(0);
        return RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(self->system);
    }
    static void Destroy(void*, Marn2ClientLib::Marn2Client* client) {
        Marn2ClientLib::DestroyClient(static_cast<Marn2ClientLib::Marn2ClientImpl*>(client));
    }

    // Members are built in this order and destroyed in reverse, so the heap and the layer must
    // stay above the manager that uses them.
    ZKTest::NetworkHeapFixture heap;
    ZKTest::FakeNetLayer layer;
    NetSvrManager manager{heap.GetAllocator(), &layer};
    NetSvrClientMaker maker;
    GuardianReader reader;
    OpenDuelGame game;
    Marn2Sv::RPCSystemImpl* system = nullptr;
    NetworkTest::RecordingCSSocket* socket = nullptr;
    // Reads system when an answer arrives, not when the server is built, as it is still null at
    // that point.
    NetworkTest::LoopbackRequestServer server{[this](const NetworkTest::Bytes& packet) {
        system->GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    WorldClient* rival = nullptr;
    std::vector<zk_uint32> rivalJoins;
    std::vector<zk_uint32> rivalAllowFrom;
    std::vector<zk_uint8> rivalSession;
};

TEST_F(NetSvrDuelLoopbackTest, APlayerWhoFindsAWaitingRivalJoinsItOnItsPermission) {
    NetSvrDuelManager* duel = manager.GetDuelManager();
    ASSERT_NE(duel, nullptr);
    Marn2ClientLib::Marn2QuickMatch* rivalMatch = rival->client->GetQuickMatchClient0();
    ASSERT_EQ(0, rivalMatch->RegisterQuickMatch(&rival->Holder(), kArenaMapNumber, 8, RivalParameter()));
    ASSERT_TRUE(RivalDone(rival->Last()));
    ASSERT_EQ(rival->Last()->GetResultCode(), 0);

    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(1)));
    ASSERT_TRUE(FrameUntil([&] { return !rivalJoins.empty(); }));
    EXPECT_EQ(rivalJoins, std::vector<zk_uint32>{kGamePlayer});

    Marn2ClientLib::Marn2Vector<zk_uint8> session;
    // Shorter than what the player's side hands on: the game gets kSessionBytes bytes, the first
    // 30 as sent here and a zero at index 30.
    session.assign(30, 0x77);
    ASSERT_EQ(0, rivalMatch->SendAllowQuickMatch(&rival->Holder(), kArenaMapNumber, 8, kGamePlayer, session));
    ASSERT_TRUE(FrameUntil([&] { return !game.joined.empty(); }));
    ASSERT_EQ(game.joined.size(), NetSvrDuelAllowJoinMsg::kSessionBytes);
    EXPECT_EQ(std::vector<zk_uint8>(game.joined.begin(), game.joined.begin() + 30), std::vector<zk_uint8>(30, 0x77));
    EXPECT_EQ(game.joined[30], 0);
    EXPECT_EQ(duel->GetJoinManager().GetContext().allow.hostPlayerId, kRival);
    // The permission was used, so the player did not become the waiting side, as it does after a
    // rejection.
    EXPECT_FALSE(duel->GetAcceptManager().IsRegistered());
    EXPECT_TRUE(world.droppedRelays.empty());
}

TEST_F(NetSvrDuelLoopbackTest, AWaitingPlayerAnswersTheRivalsJoinWithItsSession) {
    NetSvrDuelManager* duel = manager.GetDuelManager();
    ASSERT_NE(duel, nullptr);
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(0)));
    Marn2ClientLib::Marn2QuickMatch* rivalMatch = rival->client->GetQuickMatchClient0();
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::QuickMatchSearchData> found;
    // This check also sends. On the first pass there is no holder, so a search goes out; while it
    // is pending, the passes do nothing. Once it is done its result is read, and a failed or empty
    // one leads to a new search, since the player's registration may not have reached the server
    // yet.
    ASSERT_TRUE(FrameUntil([&] {
        if (rival->holders.empty() || rival->Last()->GetState() == Marn2Sv::RequestStatusEntityBase::kDone) {
            if (!rival->holders.empty() && rival->Last()->GetResultCode() == 0 &&
                rivalMatch->SearchQuickMatchResult(rival->Last(), &found) == 0 && !found.empty())
                return true;
            rivalMatch->SearchQuickMatch(&rival->Holder(), kArenaMapNumber, 8, 10, RivalParameter());
        }
        return false;
    }));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].player_id, kGamePlayer);
    EXPECT_EQ(found[0].area_id, kArenaMapNumber);
    EXPECT_EQ(found[0].domain_id, 5u);

    // Area and domain are taken from the search result, so the join names the registration as the
    // server listed it.
    ASSERT_EQ(0, rivalMatch->JoinQuickMatch(&rival->Holder(), found[0].area_id, found[0].domain_id, kGamePlayer));
    ASSERT_TRUE(FrameUntil([&] { return !rivalAllowFrom.empty(); }));
    EXPECT_EQ(game.guests, std::vector<zk_uint32>{kRival});
    EXPECT_EQ(rivalAllowFrom, std::vector<zk_uint32>{kGamePlayer});
    EXPECT_EQ(rivalSession, game.ownSession);
    EXPECT_TRUE(world.droppedRelays.empty());
    // Reports the multiplayer flow as running, after which the duel request has to end within the
    // frame limit.
    game.flowRunning = true;
    EXPECT_TRUE(FrameUntil([&] { return !duel->IsDuelRequestRunning(); }));
}

TEST_F(NetSvrDuelLoopbackTest, ARejectedJoinTurnsThePlayerIntoTheWaitingSideTheRivalThenFinds) {
    NetSvrDuelManager* duel = manager.GetDuelManager();
    ASSERT_NE(duel, nullptr);
    Marn2ClientLib::Marn2QuickMatch* rivalMatch = rival->client->GetQuickMatchClient0();
    ASSERT_EQ(0, rivalMatch->RegisterQuickMatch(&rival->Holder(), kArenaMapNumber, 8, RivalParameter()));
    ASSERT_TRUE(RivalDone(rival->Last()));

    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(3)));
    ASSERT_TRUE(FrameUntil([&] { return !rivalJoins.empty(); }));
    ASSERT_EQ(0, rivalMatch->RejectQuickMatch(&rival->Holder(), kArenaMapNumber, 8, kGamePlayer, 1));
    // The test makes no call to StartAccept: the manager registers the player by itself once the
    // rejection arrives.
    ASSERT_TRUE(FrameUntil([&] { return duel->GetAcceptManager().IsRegistered(); }));
    EXPECT_TRUE(game.joined.empty());
    // The rival's search now finds the player waiting in the same arena's map.
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::QuickMatchSearchData> found;
    // Last() is at first the rejection's status, so no search goes out before that request has
    // ended. The rival's own registration is not withdrawn here, so the result is searched for the
    // player's id instead of being expected to hold one entry.
    ASSERT_TRUE(FrameUntil([&] {
        if (rival->Last()->GetState() == Marn2Sv::RequestStatusEntityBase::kDone) {
            if (rival->Last()->GetResultCode() == 0 && rivalMatch->SearchQuickMatchResult(rival->Last(), &found) == 0) {
                for (const Marn2ClientLib::QuickMatchSearchData& entry : found)
                    if (entry.player_id == kGamePlayer) return true;
            }
            rivalMatch->SearchQuickMatch(&rival->Holder(), kArenaMapNumber, 8, 10, RivalParameter());
        }
        return false;
    }));
    EXPECT_TRUE(duel->IsDuelRequestRunning());  // the join monitor waits for the rival
}

}  // namespace NetSvrDuelLoopbackTest
