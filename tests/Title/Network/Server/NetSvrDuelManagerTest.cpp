// The duel feature: the arenas and their warp targets, the message container's pushes, the join
// sequence (search, a random room, the host's permission, its session), the outcomes of a failed
// join, the waiting side's registration loop and its join monitor, and the duel's phases in the
// state chart. The online manager runs on a network heap of its own with a client whose two
// quick-match clients answer from the test's script.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/RecordingNetClient.h"
#include "Fixtures/RecordingSummonSignGame.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Network/Server/NetSvrDuelMessageContainer.h"
#include "Title/Source/Network/Server/NetIngameDuelJob.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrDuelManagerTestParts {

typedef Marn2Sv::RequestStatusEntityBase Status;

// Answers each request at once with the code scripted for its name (0 unless set); a search
// answers the scripted results.
struct ScriptedQuickMatch : Marn2ClientLib::Marn2QuickMatch {
    std::vector<std::string> calls;
    std::map<std::string, zk_int32> codes;
    // Requests the client refuses before sending (its start error 1).
    std::vector<std::string> refused;
    std::vector<Marn2ClientLib::QuickMatchSearchData> results;
    std::vector<zk_uint8> lastSession;
    Callback callback;

    // The name is the text before the first space, so "Join 10310000 161 61" is looked up as
    // "Join". A refused request is recorded before the refusal, so call counts include it, and the
    // caller gets 1 without a status handle.
    zk_int32 Answer(const std::string& call, Status** handle) {
        calls.push_back(call);
        const std::string name = call.substr(0, call.find(' '));
        for (const std::string& r : refused)
            if (r == name) return 1;
        // The request is completed within the call: the caller's handle is filled first, then the
        // result code and the completion follow. Release comes last because the lines before it
        // still use the status.
        Marn2ClientLib::RequestStatusForDefault* status = ZKTest::NewRequestStatus();
        Status::MarkPending(status, handle);
        // find, not the index operator, keeps the lookup from adding entries to the script. A name
        // without an entry succeeds with 0.
        const auto code = codes.find(name);
        status->SetResultCode(code != codes.end() ? code->second : 0, nullptr, 0);
        status->OnComplete();
        status->Release();
        return 0;
    }
    // Text("Search", {10310000, 7, 10}) gives "Search 10310000 7 10". The tests compare whole
    // lines, so the order of the values is part of what they check.
    static std::string Text(const char* name, std::initializer_list<zk_uint32> values) {
        std::string text = name;
        for (zk_uint32 v : values) text += " " + std::to_string(v);
        return text;
    }
    zk_int32 RegisterQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain, const Marn2Sv::MatchingParameter&) override {
        return Answer(Text("Register", {area, domain}), h);
    }
    zk_int32 UnregisterQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain) override {
        return Answer(Text("Unregister", {area, domain}), h);
    }
    zk_int32 UpdateQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain) override {
        return Answer(Text("Update", {area, domain}), h);
    }
    zk_int32 SearchQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain, zk_uint32 max,
                              const Marn2Sv::MatchingParameter&) override {
        return Answer(Text("Search", {area, domain, max}), h);
    }
    // Hands over the whole script whatever maximum the search asked for, which lets a test return
    // more rooms than were requested.
    zk_int32 SearchQuickMatchResult(Status*, Marn2ClientLib::Marn2Vector<Marn2ClientLib::QuickMatchSearchData>* out) override {
        out->assign(results.begin(), results.end());
        return 0;
    }
    zk_int32 JoinQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain, zk_uint32 host) override {
        return Answer(Text("Join", {area, domain, host}), h);
    }
    zk_int32 RejectQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain, zk_uint32 target, zk_uint32 code) override {
        return Answer(Text("Reject", {area, domain, target, code}), h);
    }
    zk_int32 SendAllowQuickMatch(Status** h, zk_uint32 area, zk_uint32 domain, zk_uint32 receiver,
                                 const Marn2ClientLib::Marn2Vector<zk_uint8>& session) override {
        // The bytes are kept apart because the recorded line carries just their count. They are
        // stored before the answer, so even a refused request leaves them here.
        lastSession.assign(session.begin(), session.end());
        return Answer(Text("Allow", {area, domain, receiver, zk_uint32(session.size())}), h);
    }
    // There is one slot, and the tests call it directly to deliver a push as the server would.
    void SetCallback(Callback c) override { callback = c; }
};

// Both quick-match clients are members, so the pointers handed out stay valid exactly as long as
// this client exists.
class DuelNetClient : public ZKTest::RecordingNetClient {
public:
    using RecordingNetClient::RecordingNetClient;
    Marn2ClientLib::Marn2QuickMatch* GetQuickMatchClient0() override { return &blue; }
    // This is the client that the default covenant 3 leads to, so most tests script and inspect
    // it. Covenant 2 leads to the other one.
    Marn2ClientLib::Marn2QuickMatch* GetQuickMatchClient1() override { return &red; }
    ScriptedQuickMatch blue;
    ScriptedQuickMatch red;
};

// Create and Destroy are static, so the maker passes its own address as the context and they find
// their way back through it. The object must therefore stay in place while the manager can still
// create or destroy a client.
struct DuelClientMaker {
    DuelClientMaker() {
        maker.create = &Create;
        maker.destroy = &Destroy;
        maker.context = this;
    }
    static Marn2ClientLib::Marn2Client* Create(void* context) {
        DuelClientMaker* self = static_cast<DuelClientMaker*>(context);
        ZKKR::ZKAllocator* main = Marn2ClientLib::GetMainAllocator();
        // Both blocks come from the main allocator and the objects are built in them by placement
        // new. Destroy has to give the client back to that same allocator.
        void* systemBlock = ZKKR::HeapNew(sizeof(Marn2Sv::RPCSystemImpl), alignof(Marn2Sv::RPCSystemImpl), main);
        void* clientBlock = ZKKR::HeapNew(sizeof(DuelNetClient), alignof(DuelNetClient), main);
        self->made = ::new (clientBlock) DuelNetClient(::new (systemBlock) Marn2Sv::RPCSystemImpl(false));
        // The client counts as logged in from the start, so no test needs a login step. Without it
        // CanStartDuel would answer false.
        self->made->loggedIn = true;
        return self->made;
    }
    static void Destroy(void* context, Marn2ClientLib::Marn2Client* client) {
        DuelClientMaker* self = static_cast<DuelClientMaker*>(context);
        // The pointer is cleared only for the client it names. The cast in the delete below
        // restores the type that was allocated, so size, alignment and destructor match.
        if (client == self->made) self->made = nullptr;
        ZKKR::DeleteObject(static_cast<DuelNetClient*>(client), Marn2ClientLib::GetMainAllocator());
    }
    NetSvrClientMaker maker;
    DuelNetClient* made = nullptr;
};

// The player stands on map 10310000 (number 10310000) with the covenant the test sets.
struct DuelReader : INetSvrGameReader {
    // Selects the quick-match client: 3 leads to red, 2 to blue.
    zk_uint8 covenant = 3;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = 0x0A1F0000u;
        *areaId = 1;
        return true;
    }
    bool GetMatchingInputs(MatchingInputs& out) override {
        out.covenant = covenant;
        return true;
    }
};

// The defaults let a duel go through, so a test changes just the answer it is about. Actions are
// written to the log; plain questions are not.
struct RecordingDuelGame : INetSvrDuelGame {
    zk_uint8 kind = 16;
    bool onlineKind = true, slotArea = true, penalty = true;
    zk_uint32 domain = 7, serial = 1;
    bool flowRunning = false;
    bool acceptGuest = true, registerGuest = true;
    bool hasSession = true;
    // The size 40 reappears as the last number of an "Allow" line. The fill byte differs from the
    // 0x21 that PushAllow uses, so the player's own session can't be mistaken for a host's.
    std::vector<zk_uint8> session = std::vector<zk_uint8>(40, 0x5A);
    bool parses = true, canJoin = true, joins = true;
    // These feed the joining side's checks. Params::sessionState is a separate value that reaches
    // the manager through the multiplay hooks.
    zk_int32 sessionState = 0, flowState = 0;
    std::vector<std::string> log;

    zk_uint8 PlayerKindByte() override { return kind; }
    bool IsOnlineKind(zk_uint8) override { return onlineKind; }
    bool SlotAreaAccepts(zk_uint8) override { return slotArea; }
    bool PenaltyAccepts(zk_uint8) override { return penalty; }
    zk_uint32 LocalDomainId() override { return domain; }
    zk_uint32 RegulationSerial() override { return serial; }
    bool IsMultiplayFlowRunning() override { return flowRunning; }
    bool CanAcceptDuelGuest(zk_uint8) override { return acceptGuest; }
    bool RegisterDuelGuest(const std::string& user, zk_uint32 player, DuelBattleMap map) override {
        log.push_back("RegisterGuest " + user + " " + std::to_string(player) + " " + std::to_string(map.value));
        return registerGuest;
    }
    void DropDuelGuest(const std::string& user) override { log.push_back("DropGuest " + user); }
    // The bytes are written even when the answer is false, so a caller that ignored the return
    // value would still send a session.
    bool WriteSessionData(std::vector<zk_uint8>& out) override {
        out = session;
        return hasSession;
    }
    // Logs the size and the first byte, so the caller must pass at least one byte.
    bool ParseSessionData(const zk_uint8* data, zk_size_t size) override {
        log.push_back("Parse " + std::to_string(size) + " " + std::to_string(data[0]));
        return parses;
    }
    bool CanJoinDuel(zk_uint8) override { return canJoin; }
    bool JoinDuelSession(const zk_uint8*, zk_size_t, zk_uint8 k, DuelBattleMap map) override {
        log.push_back("Join " + std::to_string(k) + " " + std::to_string(map.value));
        return joins;
    }
    zk_int32 SessionManagerState() override { return sessionState; }
    zk_int32 MultiplayFlowState() override { return flowState; }
    void ShowNetworkMessage(zk_uint8 k, zk_int32 n) override { log.push_back("Message " + std::to_string(k) + " " + std::to_string(n)); }
    void ShowNetworkMessageWithText(zk_uint8 k, zk_int32 n, const std::u16string& text) override {
        // Each UTF-16 unit is narrowed to a char, which keeps the text intact as long as it is
        // ASCII, as the error texts here are.
        log.push_back("Message " + std::to_string(k) + " " + std::to_string(n) + " " + std::string(text.begin(), text.end()));
    }
    std::u16string ErrorCodeText(NetSvrJobResult result, const char* file, zk_int32 line) override {
        const std::string text = "E" + std::to_string(result.GetCode()) + "@" + std::to_string(line) +
                                 (std::string(file).find("NetSvrDuelManager.cpp") != std::string::npos ? "" : "?");
        return std::u16string(text.begin(), text.end());
    }
    // Compares whole entries, so "Join 16 2" is not found by a shorter text such as "Join".
    bool Has(const std::string& entry) const {
        for (const std::string& e : log)
            if (e == entry) return true;
        return false;
    }
};

// The network parameters: the summon time limit (8) and the duel update interval (36).
struct Params {
    // The values are static because the hooks are plain function pointers without a context. They
    // outlive a single test, so SetUp puts back the ones that tests change.
    static inline zk_float32 summonLimit = 30.0f;
    static inline zk_float32 updateInterval = 2.0f;
    static inline zk_int32 sessionState = 0;
    static inline bool holdsSession = true;
    // An offset other than these two is answered with false and leaves the output untouched.
    static bool Float(zk_uint32 offset, zk_float32* out) {
        if (offset == 8) *out = summonLimit;
        else if (offset == 36) *out = updateInterval;
        else return false;
        return true;
    }
    static zk_int32 SessionState() { return sessionState; }
    static bool Holds() { return holdsSession; }
};

// The domain follows from the host, so Room(61) lies in domain 161. That keeps it apart from the
// player's own domain 7, and a mix-up of the two would show in the recorded calls.
Marn2ClientLib::QuickMatchSearchData Room(zk_uint32 host) {
    Marn2ClientLib::QuickMatchSearchData room;
    room.player_id = host;
    room.area_id = 10310000;
    room.domain_id = 100 + host;
    return room;
}


class NetSvrDuelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        // The fakes and hooks are installed before the manager starts, so whatever it asks while
        // opening or entering the world is already answered by them.
        NetSvrDuelGame::Set(&game);
        NetSvrQuery::SetGameReader(&reader);
        NetSvrSummonSignUtil::SetGame(&notices);
        Params::summonLimit = 30.0f;
        Params::updateInterval = 2.0f;
        Params::sessionState = 0;
        NetSvrMultiplayHooks hooks;
        hooks.networkParamFloat = &Params::Float;
        hooks.sessionState = &Params::SessionState;
        hooks.holdsSession = &Params::Holds;
        NetSvrSetMultiplayHooks(hooks);
        // Has to come before the manager opens, since the manager gets its client through this
        // maker.
        manager.SetClientMaker(&clients.maker);
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        manager.EnterWorld();
        duel = manager.GetDuelManager();
        ASSERT_NE(duel, nullptr);
        // Red() dereferences this pointer without a check, so a missing client stops the test
        // here.
        ASSERT_NE(clients.made, nullptr);
    }
    void TearDown() override {
        // The manager goes down in the reverse order of SetUp and before the globals are cleared,
        // so code that runs during the shutdown still finds the fakes. The globals point into this
        // fixture and would dangle in the next test if they stayed set.
        manager.LeaveWorld();
        manager.Close();
        manager.Finalize();
        NetSvrSetMultiplayHooks(NetSvrMultiplayHooks());
        NetSvrQuery::SetGameReader(nullptr);
        NetSvrDuelGame::Set(nullptr);
        NetSvrSummonSignUtil::SetGame(nullptr);
    }
    ScriptedQuickMatch& Red() { return clients.made->red; }
    NetSvrDuelMessageContainer& Container() { return *manager.GetClientInterface()->GetDuelMessageContainer(); }
    // The time is given per frame: Step(1, 2.5f) is one frame of 2.5 seconds, not 2.5 seconds
    // spread over several.
    void Step(zk_int32 frames, float seconds) {
        for (zk_int32 i = 0; i < frames; ++i) manager.Update(seconds);
    }
    // Frames without time: every job that can move on does, no timer runs.
    void Settle() { Step(10, 0.0f); }
    bool Running(zk_int32 kind) { return manager.GetJobRunner()->IsJobRunning(NetSvrDuelManager::kId, kind); }
    // The size is free so that a test can go past the limit. Every byte is 0x21, which is the 33
    // seen in "Parse 163 33".
    void PushAllow(zk_uint32 host, zk_size_t sessionBytes) {
        Marn2ClientLib::QuickMatchAllowPushRecord push;
        push.target_player_id = host;
        push.session_info.assign(sessionBytes, 0x21);
        Red().callback(Marn2ClientLib::Marn2QuickMatch::kAllowPush, &push, sizeof push);
    }
    // The applicant's domain is fixed at 9 while the waiting player's is 7, so an answer shows
    // which of the two it was sent to.
    void PushJoin(zk_uint32 player, const char* user) {
        Marn2ClientLib::QuickMatchJoinPushRecord push;
        push.applicant_player_id = player;
        push.applicant_user_id = user;
        push.area_id = 10310000;
        push.domain_id = 9;
        Red().callback(Marn2ClientLib::Marn2QuickMatch::kJoinPush, &push, sizeof push);
    }
    // The host that the last join request asked.
    zk_uint32 AskedHost() {
        // Searches from the newest call back and takes the last field, so "Join 10310000 161 61"
        // gives 61. With no join recorded the result is 0, which no test uses as a host.
        for (auto it = Red().calls.rbegin(); it != Red().calls.rend(); ++it)
            if (it->rfind("Join ", 0) == 0) return zk_uint32(std::stoul(it->substr(it->rfind(' ') + 1)));
        return 0;
    }
    std::vector<std::string> CallsNamed(const char* prefix) {
        std::vector<std::string> out;
        for (const std::string& call : Red().calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    // The order of these members matters: the manager is built from the heap and the net layer,
    // and members are destroyed in reverse, so the manager is gone before its client maker, the
    // layer and the heap.
    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    DuelClientMaker clients;
    NetSvrManager manager{network.GetAllocator(), &layer};
    RecordingDuelGame game;
    DuelReader reader;
    ZKTest::RecordingSummonSignGame notices;
    // Borrowed from the manager in SetUp and not to be deleted here.
    NetSvrDuelManager* duel = nullptr;
};

TEST(NetSvrDuelData, ArenasGiveTheirMapIdAndWarpPointsAndOthersNoMap) {
    struct Case {
        zk_int32 value;
        zk_int32 duellist;
        zk_int32 mapId;
        zk_int32 warpPoint;
    };
    // In these cases the warp point is 110, plus 10 for each arena within its map, plus the
    // duellist: arena 5 is the third of its map, so duellist 1 gets 110 + 20 + 1 = 131. The values
    // 6 and -1 lie just outside the valid range 0 to 5.
    const Case cases[] = {{0, 0, 0x0A1F0000, 110}, {1, 1, 0x0A1F0000, 121}, {2, 0, 0x0A1F0000, 130},
                          {3, 1, 0x0A170000, 111}, {4, 0, 0x0A170000, 120}, {5, 1, 0x0A170000, 131},
                          {6, 0, -1, -1},          {-1, 1, -1, -1}};
    for (const Case& c : cases) {
        // A new target for each case keeps values of the previous one from hiding a field that was
        // not written.
        NetSvrDuelWarpTarget target;
        GetDuelWarpTarget(DuelBattleMap(c.value), c.duellist, target);
        EXPECT_EQ(target.first, 4) << c.value;
        EXPECT_EQ(target.second, 4);
        // An unknown arena turns the map and the warp point into -1; the other fields are filled
        // as for a real one.
        EXPECT_EQ(target.mapId, c.mapId) << c.value;
        EXPECT_EQ(target.fourth, -1);
        EXPECT_EQ(target.fifth, 0);
        EXPECT_EQ(target.sixth, 3);
        EXPECT_EQ(target.warpPoint, c.warpPoint) << c.value;
    }
}

TEST_F(NetSvrDuelManagerTest, TheContainerKeepsTheNewestPushOfEachKindUntilTakenAndDropsOversizedData) {
    // The pushes below call the registered callback directly, so the registration is checked
    // first.
    ASSERT_TRUE(Container().AreCallbacksRegistered());
    PushJoin(31, "first");
    PushJoin(32, "second");
    PushAllow(40, NetSvrDuelAllowJoinMsg::kSessionBytes);
    Marn2ClientLib::QuickMatchRejectPushRecord reject{41, 1};
    Red().callback(Marn2ClientLib::Marn2QuickMatch::kRejectPush, &reject, sizeof reject);
    // A record of another size is not the client's: nothing is read from it.
    Red().callback(Marn2ClientLib::Marn2QuickMatch::kRejectPush, &reject, sizeof reject - 1);

    const NetSvrDuelJoinRequestMsg join = Container().TakeJoinRequest();
    EXPECT_EQ(join.applicantPlayerId, 32u);
    EXPECT_EQ(join.applicantUserId, "second");
    EXPECT_EQ(join.domainId, 9u);
    // Taking a message empties its slot. A player id of 0 is how the caller sees that nothing was
    // there.
    EXPECT_EQ(Container().TakeJoinRequest().applicantPlayerId, 0u);
    const NetSvrDuelAllowJoinMsg allow = Container().TakeAllowMessage();
    EXPECT_EQ(allow.hostPlayerId, 40u);
    // The session here has exactly the largest size allowed, and its last byte shows that nothing
    // was cut off.
    EXPECT_EQ(allow.sessionData[NetSvrDuelAllowJoinMsg::kSessionBytes - 1], 0x21);
    EXPECT_EQ(Container().TakeReject().targetPlayerId, 41u);
    EXPECT_EQ(Container().TakeReject().targetPlayerId, 0u);

    // With one byte too many the permission still arrives with its host, but without session data.
    // The joining side can then tell a broken permission from silence.
    PushAllow(42, NetSvrDuelAllowJoinMsg::kSessionBytes + 1);
    const NetSvrDuelAllowJoinMsg oversized = Container().TakeAllowMessage();
    EXPECT_EQ(oversized.hostPlayerId, 42u);
    EXPECT_FALSE(oversized.HasSessionData());

    // An oversized user id drops the whole request, unlike an oversized session, which costs the
    // permission only its data.
    PushJoin(33, std::string(NetSvrDuelJoinRequestMsg::kMaxUserIdBytes + 1, 'u').c_str());
    EXPECT_EQ(Container().TakeJoinRequest().applicantPlayerId, 0u);

    // A push that comes after this is not stored, so nothing turns up when the callbacks are
    // registered again.
    Container().UnregisterCallbacks();
    PushJoin(34, "late");
    EXPECT_EQ(Container().TakeJoinRequest().applicantPlayerId, 0u);
    Container().RegisterCallbacks();
}

TEST_F(NetSvrDuelManagerTest, ASearchKeepsTheFirstTenRoomsInTheServersOrder) {
    // Two rooms more than the list holds, with hosts 1 to 12, so both the limit and the order can
    // be read from the ids.
    for (zk_uint32 host = 1; host <= 12; ++host) Red().results.push_back(Room(host));
    NetSvrDuelRoomInfoList rooms;
    NetSvrDuelSearchParam param;
    param.areaId = 10310000;
    param.domainId = 7;
    // This job runs outside the job runner, so the test itself must start, update and destroy it.
    // One update is enough because the scripted client has completed the request by then.
    INetSvrJob* search = NetSvrDuelJoinJob::_Search(param, &rooms);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->Start());
    search->Update(0.1f);
    EXPECT_TRUE(search->GetResult().IsSuccess());
    DestroyJob(search);
    // The last number is the maximum asked of the server. The scripted client ignores it and
    // returns twelve, so the count of ten below comes from the list's own limit.
    EXPECT_EQ(Red().calls, (std::vector<std::string>{"Search 10310000 7 10"}));
    EXPECT_TRUE(game.Has("Message 16 35"));
    ASSERT_EQ(rooms.count, 10u);
    for (zk_uint32 i = 0; i < 10; ++i) {
        EXPECT_EQ(rooms.rooms[i].hostPlayerId, i + 1);
        // Host i + 1 lies in domain 100 + (i + 1), hence 101 + i.
        EXPECT_EQ(rooms.rooms[i].domainId, 101 + i);
    }
}

TEST_F(NetSvrDuelManagerTest, NoRoomToJoinMakesThePlayerTheWaitingSideOfTheSameArena) {
    // No results are scripted, so the search succeeds with an empty list and the join has no host
    // to ask.
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(4)));
    EXPECT_EQ(duel->GetBattleMap().value, 4);
    // These frames carry the whole chain: the search, the end of the join sequence and the
    // registration that follows it.
    Settle();
    EXPECT_EQ(CallsNamed("Search"), (std::vector<std::string>{"Search 10310000 7 10"}));
    EXPECT_TRUE(CallsNamed("Join").empty());
    // Waiting: registered (an old registration withdrawn first), the monitor watching.
    EXPECT_EQ(duel->GetAcceptManager().GetWaitParam().areaId, 10310000u);
    EXPECT_EQ(duel->GetAcceptManager().GetWaitParam().domainId, 7u);
    EXPECT_EQ(CallsNamed("Unregister"), (std::vector<std::string>{"Unregister 10310000 7"}));
    EXPECT_EQ(CallsNamed("Register"), (std::vector<std::string>{"Register 10310000 7"}));
    EXPECT_TRUE(Running(kDuelJoinMonitorJob));
    EXPECT_TRUE(Running(kDuelUpdateTimerJob));
    EXPECT_FALSE(Running(kDuelJoinSequenceJob));
    // The monitor blocks a second join.
    EXPECT_FALSE(duel->StartDuelJoin(DuelBattleMap(4)));
    EXPECT_TRUE(duel->IsDuelBusy());
}

TEST_F(NetSvrDuelManagerTest, RoomsThatRejectOrKeepSilentAreLeftAndThenThePlayerWaits) {
    Red().results = {Room(51), Room(52)};
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(0)));
    Settle();
    const zk_uint32 first = AskedHost();
    // The rooms are tried in random order, so the test accepts either one and works from the host
    // that was really asked.
    ASSERT_TRUE(first == 51 || first == 52);
    // The rejection has to name the asked host, so it is built from the recorded call.
    Marn2ClientLib::QuickMatchRejectPushRecord reject{first, 1};
    Red().callback(Marn2ClientLib::Marn2QuickMatch::kRejectPush, &reject, sizeof reject);
    Settle();
    const zk_uint32 second = AskedHost();
    EXPECT_EQ(second, first == 51 ? 52u : 51u);
    EXPECT_EQ(CallsNamed("Join").size(), 2u);
    // The second host never answers: after 10 seconds the player registers as waiting.
    Step(1, 10.5f);
    Settle();
    EXPECT_EQ(CallsNamed("Register").size(), 1u);
    EXPECT_TRUE(Running(kDuelJoinMonitorJob));
}

TEST_F(NetSvrDuelManagerTest, AJoinTheClientRefusesToSendMovesOnToTheNextRoomAndThenToWaiting) {
    Red().results = {Room(51), Room(52), Room(53)};
    // Each refused join is still recorded, so three calls show that all three rooms were tried.
    Red().refused = {"Join"};
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(5)));
    Settle();
    Settle();
    EXPECT_EQ(CallsNamed("Join").size(), 3u);
    EXPECT_FALSE(Running(kDuelJoinSequenceJob));
    EXPECT_EQ(CallsNamed("Register").size(), 1u);
    EXPECT_TRUE(Running(kDuelJoinMonitorJob));
}

TEST_F(NetSvrDuelManagerTest, OnlyTheAskedHostsPermissionJoinsItsSession) {
    Red().results = {Room(61)};
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(2)));
    Settle();
    ASSERT_EQ(AskedHost(), 61u);
    PushAllow(99, 40);  // not the host asked: dropped
    Settle();
    EXPECT_FALSE(game.Has("Join 16 2"));
    // Set before the permission arrives: once the session is joined, a state of 0 counts as a lost
    // session, as the second half of this test shows.
    game.sessionState = 1;  // joining
    PushAllow(61, 40);
    Settle();
    // The parser gets 163 bytes although the push carried 40: the size of the message's buffer is
    // passed, not that of the pushed data. 33 is the fill byte 0x21.
    EXPECT_TRUE(game.Has("Parse 163 33"));
    EXPECT_TRUE(game.Has("Message 16 36"));
    EXPECT_TRUE(game.Has("Join 16 2"));
    // The activity begins with the join and must be ended again by a path that fails after this
    // point.
    EXPECT_TRUE(manager.GetStateChart().IsActivityRunning(13));
    EXPECT_TRUE(Running(kDuelJoinSequenceJob));
    // With both states moved on the sequence ends as a success. A failure would have started the
    // stop sequence, which the check below rules out.
    game.sessionState = 4;
    game.flowState = 2;
    Settle();
    EXPECT_FALSE(Running(kDuelJoinSequenceJob));
    EXPECT_FALSE(Running(kDuelStopSequenceJob));
    EXPECT_TRUE(CallsNamed("Register").empty());

    // A session manager that lost its session fails the join.
    game.log.clear();
    // Back to the joining state, so that the loss of the session comes while the sequence is
    // waiting for it. The scripted room is still there, so the same host is asked again.
    game.sessionState = 1;
    game.flowState = 0;
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(2)));
    Settle();
    PushAllow(61, 40);
    Settle();
    ASSERT_TRUE(game.Has("Join 16 2"));
    // Dropping from 1 to 0 is the loss. The join then fails, and the player is not turned into the
    // waiting side.
    game.sessionState = 0;
    Settle();
    EXPECT_FALSE(Running(kDuelJoinSequenceJob));
    EXPECT_TRUE(CallsNamed("Register").empty());
}

TEST_F(NetSvrDuelManagerTest, AJoinTheSummonManagerRefusesEndsItsActivity) {
    Red().results = {Room(61)};
    // Everything up to the join call succeeds, so the failure comes after the activity has begun.
    // It must be ended on this path too, or the state chart would stay in it.
    game.joins = false;
    game.sessionState = 1;
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(2)));
    Settle();
    PushAllow(61, 40);
    Settle();
    EXPECT_TRUE(game.Has("Join 16 2"));
    EXPECT_FALSE(Running(kDuelJoinSequenceJob));
    EXPECT_FALSE(manager.GetStateChart().IsActivityRunning(13));
    EXPECT_TRUE(CallsNamed("Register").empty());
}

TEST_F(NetSvrDuelManagerTest, APermissionWithOversizedSessionDataFailsTheJoinWithoutWaiting) {
    Red().results = {Room(61)};
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(2)));
    Settle();
    // The host is the one asked, so the permission is accepted as the answer, but its session data
    // has been dropped.
    PushAllow(61, NetSvrDuelAllowJoinMsg::kSessionBytes + 1);
    Settle();
    // This is the entry that a buffer of zeros would leave if it were parsed anyway.
    EXPECT_FALSE(game.Has("Parse 163 0"));
    EXPECT_FALSE(game.Has("Join 16 2"));
    EXPECT_FALSE(Running(kDuelJoinSequenceJob));
    EXPECT_TRUE(CallsNamed("Register").empty());
}

TEST_F(NetSvrDuelManagerTest, AFailedJoinShowsItsMessageOrWaitsAndThenStopsTheMultiplay) {
    struct Case {
        NetSvrJobResult result;
        const char* message;  // null: none
        bool waits;
        bool stops;
    };
    // The results are handed straight to OnJobFinished, so no join has to be played through. The
    // first two turn the player into the waiting side, the next three show a message, and the last
    // two leave everything as it is. The 243 in the expected text is a source line of the duel
    // manager and changes when code above it moves.
    const Case cases[] = {
        {NetSvrJobResult::Make(0, 1, 12, 0), nullptr, true, true},
        {NetSvrJobResult::FailureWithDetail(8), nullptr, true, true},
        {NetSvrJobResult::Make(0, 7, 2, 0), "Message 16 12", false, true},
        {NetSvrJobResult::Make(0, 3, 2, 0), "Message 16 53", false, true},
        {NetSvrJobResult::Make(0, 5, 4, 0), "Message 16 13 E5@243", false, true},
        {NetSvrJobResult::Make(0, 5, 1, 0), nullptr, false, true},
        {NetSvrJobResult::Cancelled(), nullptr, false, false},
        {NetSvrJobResult::Success(), nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.word);
        game.log.clear();
        duel->OnJobFinished(kDuelJoinSequenceJob, c.result);
        // No frame has run yet, so being registered here means that the wait was started, not that
        // the server has confirmed it.
        EXPECT_EQ(duel->GetAcceptManager().IsRegistered(), c.waits);
        EXPECT_EQ(Running(kDuelJoinMonitorJob), c.waits);
        EXPECT_EQ(Running(kDuelStopSequenceJob), c.stops);
        // The whole log is compared, so a second message would fail the case as well.
        if (c.message != nullptr) EXPECT_EQ(game.log, std::vector<std::string>{c.message});
        else EXPECT_TRUE(game.log.empty());
        // The wait and the stop sequence of this case must be gone before the next one, which
        // would otherwise find them still running.
        duel->OnLogout();
        manager.GetJobRunner()->CancelJobs(NetSvrDuelManager::kId);
        Settle();
    }
}

TEST_F(NetSvrDuelManagerTest, TheRegistrationIsRefreshedAfterEachIntervalAndRenewedOnARegulationChange) {
    // Starts the waiting side directly, without a search before it.
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(1)));
    Settle();
    EXPECT_EQ(CallsNamed("Register").size(), 1u);
    EXPECT_TRUE(Running(kDuelUpdateTimerJob));
    // 1.5 s stays below the interval of 2 s; the frames after it add no time.
    Step(1, 1.5f);
    Settle();
    EXPECT_TRUE(CallsNamed("Update").empty());
    Step(1, 1.0f);  // 2.5 s: past the interval of 2 s
    Settle();
    EXPECT_EQ(CallsNamed("Update"), (std::vector<std::string>{"Update 10310000 7"}));
    EXPECT_TRUE(Running(kDuelUpdateTimerJob));
    // The timer starts anew after each update, so 2.5 s in one frame brings exactly one more.
    Step(1, 2.5f);
    Settle();
    EXPECT_EQ(CallsNamed("Update").size(), 2u);

    // A failed update registers again.
    Red().codes["Update"] = 3;
    Step(1, 2.5f);
    Settle();
    EXPECT_EQ(CallsNamed("Register").size(), 2u);
    // From here on updates succeed again, so further registrations can't come from the scripted
    // failure.
    Red().codes.clear();

    // New regulation data: registered again once; the same serial changes nothing.
    game.serial = 2;
    Settle();
    Settle();
    // One from the start, one after the failed update and one for the new serial make three.
    EXPECT_EQ(CallsNamed("Register").size(), 3u);
    // Still one timer and update pair: one update per interval.
    const zk_size_t updates = CallsNamed("Update").size();
    Step(1, 2.5f);
    Settle();
    EXPECT_EQ(CallsNamed("Update").size(), updates + 1);
}

TEST_F(NetSvrDuelManagerTest, AFailedRegistrationEndsTheWaitWithItsNotice) {
    // Only the registration fails; the withdrawal before it still succeeds, so the notice belongs
    // to the registration.
    Red().codes["Register"] = 5;
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(1)));
    Settle();
    EXPECT_FALSE(duel->GetAcceptManager().IsRegistered());
    EXPECT_FALSE(Running(kDuelJoinMonitorJob));
    EXPECT_FALSE(Running(kDuelUpdateTimerJob));
    // The notice goes through the summon sign game, not through the duel game's log.
    EXPECT_EQ(notices.shown.size(), 1u);
}

TEST_F(NetSvrDuelManagerTest, RestartingOrStoppingTheWaitIsNoFailure) {
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(1)));
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(1)));  // the first registration is cancelled
    Settle();
    EXPECT_TRUE(duel->GetAcceptManager().IsRegistered());
    EXPECT_TRUE(Running(kDuelJoinMonitorJob));
    EXPECT_TRUE(Running(kDuelUpdateTimerJob));
    // The second start comes before any frame has run, so the cancelled registration never reached
    // the client.
    EXPECT_EQ(CallsNamed("Register").size(), 1u);
    // Starting the wait already withdraws old registrations, so the stop is measured against this
    // count.
    const zk_size_t withdrawals = CallsNamed("Unregister").size();

    duel->StopDuelRequest();
    Settle();
    EXPECT_FALSE(duel->GetAcceptManager().IsRegistered());
    EXPECT_FALSE(Running(kDuelJoinMonitorJob));
    EXPECT_FALSE(Running(kDuelUpdateTimerJob));
    EXPECT_EQ(CallsNamed("Unregister").size(), withdrawals + 1);
    // A cancelled registration must end quietly; shown as a failure, it would put up a notice each
    // time the wait is restarted.
    EXPECT_TRUE(notices.shown.empty());
}

TEST_F(NetSvrDuelManagerTest, TheMonitorAnswersTheLaterOfTwoRequestsWithTheOwnSession) {
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(3)));
    Settle();
    // Both requests arrive without a frame between them, so the container's single slot holds just
    // the newer when the monitor looks.
    PushJoin(71, "older");
    PushJoin(72, "newer");
    Params::sessionState = 2;
    Settle();
    EXPECT_TRUE(game.Has("RegisterGuest newer 72 3"));
    EXPECT_FALSE(game.Has("RegisterGuest older 71 3"));
    // The answer goes to the applicant's domain 9, not the waiting player's 7. The last number is
    // the size of the own session.
    EXPECT_EQ(CallsNamed("Allow"), (std::vector<std::string>{"Allow 10310000 9 72 40"}));
    EXPECT_EQ(Red().lastSession, game.session);
    EXPECT_TRUE(Running(kDuelJoinMonitorJob));
    // A running multiplay flow tells the monitor that the opponent has arrived, and it ends as a
    // success.
    game.flowRunning = true;
    Settle();
    EXPECT_FALSE(Running(kDuelJoinMonitorJob));
    EXPECT_TRUE(duel->GetAcceptManager().IsRegistered());  // an arrived opponent ends nothing else
}

TEST_F(NetSvrDuelManagerTest, ARefusedApplicantIsRejectedAndTheWaitEnds) {
    game.acceptGuest = false;
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(3)));
    Settle();
    PushJoin(81, "guest");
    Settle();
    EXPECT_TRUE(game.Has("DropGuest guest"));
    // The rejection carries the applicant's domain 9, while the withdrawal further down uses the
    // player's own 7.
    EXPECT_EQ(CallsNamed("Reject"), (std::vector<std::string>{"Reject 10310000 9 81 1"}));
    EXPECT_TRUE(CallsNamed("Allow").empty());
    Settle();
    EXPECT_FALSE(duel->GetAcceptManager().IsRegistered());
    EXPECT_EQ(CallsNamed("Unregister").back(), "Unregister 10310000 7");
    EXPECT_FALSE(Running(kDuelJoinMonitorJob));
}

TEST_F(NetSvrDuelManagerTest, AnAllowWithoutASessionFailsTheMonitor) {
    // The fake still fills in the bytes and answers false, so the missing "Allow" shows that the
    // return value decides.
    game.hasSession = false;
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(3)));
    Settle();
    PushJoin(82, "guest");
    Params::sessionState = 2;
    Settle();
    EXPECT_TRUE(CallsNamed("Allow").empty());
    EXPECT_FALSE(Running(kDuelJoinMonitorJob));
}

TEST_F(NetSvrDuelManagerTest, TheQuickMatchClientFollowsTheCovenant) {
    // The covenant is changed after the manager was opened, so the choice of client must be made
    // when the duel starts, not at setup.
    reader.covenant = 2;
    ASSERT_TRUE(duel->StartDuelJoin(DuelBattleMap(0)));
    Settle();
    // Stops the test before front() is called on an empty vector, which would be undefined.
    ASSERT_FALSE(clients.made->blue.calls.empty());
    EXPECT_EQ(clients.made->blue.calls.front(), "Search 10310000 7 10");
    EXPECT_TRUE(Red().calls.empty());
}

TEST_F(NetSvrDuelManagerTest, ADuelCanStartOnlyWhenEveryGateAllows) {
    EXPECT_TRUE(duel->CanStartDuel());
    // Each gate is closed alone and opened again, so a refusal can come only from the gate being
    // tested.
    for (bool RecordingDuelGame::*gate : {&RecordingDuelGame::onlineKind, &RecordingDuelGame::slotArea}) {
        game.*gate = false;
        EXPECT_FALSE(duel->CanStartDuel());
        game.*gate = true;
    }
    clients.made->loggedIn = false;
    EXPECT_FALSE(duel->CanStartDuel());
    clients.made->loggedIn = true;
    game.flowRunning = true;
    EXPECT_FALSE(duel->StartDuelJoin(DuelBattleMap(0)));
}

TEST_F(NetSvrDuelManagerTest, DuelPhasesMoveTheStateChartAndAnUnmatchedCompletionLeavesItUsable) {
    NetSvrStateChartManager& chart = manager.GetStateChart();
    duel->OnDuelPhase(2);  // no begin before it: the chart stays at zero
    // Phase 2 completes this activity, phase 3 begins activity 12 and phase 4 ends that one.
    chart.BeginActivity(13);
    EXPECT_TRUE(chart.IsActivityRunning(13));
    duel->OnDuelPhase(2);
    EXPECT_FALSE(chart.IsActivityRunning(13));
    duel->OnDuelPhase(3);
    EXPECT_TRUE(chart.IsActivityRunning(12));
    duel->OnDuelPhase(4);
    EXPECT_FALSE(chart.IsActivityRunning(12));
    chart.BeginActivity(13);
    // Phase 5 leaves the running activity alone; phase 1 is the one that ends it.
    duel->OnDuelPhase(5);
    EXPECT_TRUE(chart.IsActivityRunning(13));
    duel->OnDuelPhase(1);
    EXPECT_FALSE(chart.IsActivityRunning(13));
    duel->OnDuelPhase(0);  // nothing running: nothing cancelled
    EXPECT_FALSE(chart.IsActivityRunning(13));
}

TEST_F(NetSvrDuelManagerTest, LogoutEndsEveryMatchingJob) {
    ASSERT_TRUE(duel->GetAcceptManager().StartAccept(DuelBattleMap(3)));
    Settle();
    duel->OnLogout();
    Settle();
    // Walks the kinds by number, so it relies on them being consecutive between these two. A kind
    // numbered outside this range would not be checked.
    for (zk_int32 kind = kDuelJoinSequenceJob; kind <= kDuelUnregisterJob; ++kind) EXPECT_FALSE(Running(kind)) << kind;
    EXPECT_FALSE(duel->GetAcceptManager().IsRegistered());
}

TEST(NetSvrDuelJobs, SessionEventsAbortTheJoinSequenceWithTheirDetail) {
    struct Case {
        void (NetJobSequenceAbortOnDead::*event)();
        zk_uint32 detail;
    };
    const Case cases[] = {{&NetJobSequenceAbortOnDead::OnLocalPlayerDied, 3},
                          {&NetJobSequenceAbortOnDead::OnWhiteDoorKind5, 4},
                          {&NetJobSequenceAbortOnDead::OnWhiteDoorKind2, 5}};
    for (const Case& c : cases) {
        NetJobSequenceAbortOnDead* sequence = NetSvrNewJob<NetJobSequenceAbortOnDead>();
        ASSERT_TRUE(sequence->Init(2));
        // The wait is far longer than the test and no update is run, so the sequence can end only
        // through the event.
        sequence->Push(NewWaitJob(100.0f));
        ASSERT_TRUE(sequence->Start());
        (sequence->*c.event)();
        // The event ends the sequence at once, within the call itself.
        EXPECT_TRUE(sequence->IsFinished());
        EXPECT_EQ(sequence->GetResult(), NetSvrJobResult::FailureWithDetail(c.detail));
        DestroyJob(sequence);
    }
}

// Overrides just what the jobs in the world ask for; everything else falls back to the defaults of
// the interface.
struct WorldDuelGame : INetSvrDuelGame {
    bool eventFound = true;
    zk_uint8 eventState = 0;
    std::vector<std::string> log;
    zk_int32 CurrentAreaIndex() override { return 6; }
    bool StartAreaEvent(zk_int32 area, zk_int32 event) override {
        log.push_back("Start " + std::to_string(area) + " " + std::to_string(event));
        return eventFound;
    }
    zk_uint8 AreaEventState(zk_int32, zk_int32) override { return eventState; }
    bool RemoveInventoryItem(zk_int32 item) override {
        log.push_back("Remove " + std::to_string(item));
        return true;
    }
    // Looks only at whether the handle is null, so any address can stand for an opponent.
    std::u16string OpponentName(const void* handle) override { return handle != nullptr ? u"Rival" : u""; }
    void ShowFormattedNotice(zk_int32 id, const std::u16string& name) override {
        log.push_back("Notice " + std::to_string(id) + " " + std::string(name.begin(), name.end()));
    }
};

TEST(NetIngameDuelJob, TheArenaEventRunsUntilItsStateEndsItAndItsFailureCountsAsSuccess) {
    WorldDuelGame world;
    NetSvrDuelGame::Set(&world);
    // Both 1 and 5 end the event, while 2 keeps the job running.
    for (zk_uint8 endState : {zk_uint8(1), zk_uint8(5)}) {
        INetSvrJob* job = NetIngameDuelJob::NewCallEventJob();
        ASSERT_TRUE(job->Start());
        world.eventState = 2;
        job->Update(0.1f);
        EXPECT_FALSE(job->IsFinished());
        world.eventState = endState;
        job->Update(0.1f);
        // One update lets the event job see the end state; the second gives the job around it a
        // frame to finish.
        job->Update(0.1f);
        EXPECT_TRUE(job->IsFinished());
        EXPECT_TRUE(job->GetResult().IsSuccess());
        DestroyJob(job);
    }
    EXPECT_EQ(world.log, (std::vector<std::string>{"Start 6 10", "Start 6 10"}));
    world.eventFound = false;
    // Built on the stack without the wrapper, so it must not go through DestroyJob. It reports the
    // plain failure, which the wrapped job below turns into success.
    NetIngameDuelJob::CallEventJob bare(6, 10);
    EXPECT_FALSE(bare.Start());
    EXPECT_EQ(bare.GetResult(), NetSvrJobResult::Failure());
    INetSvrJob* wrapped = NetIngameDuelJob::NewCallEventJob();
    wrapped->Start();
    wrapped->Update(0.1f);
    wrapped->Update(0.1f);
    EXPECT_TRUE(wrapped->GetResult().IsSuccess());
    DestroyJob(wrapped);
    // The fake is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    NetSvrDuelGame::Set(nullptr);
}

TEST(NetIngameDuelJob, TheStartItemAndDialogDependOnTheKind) {
    WorldDuelGame world;
    NetSvrDuelGame::Set(&world);
    const int opponent = 0;
    for (zk_uint8 kind : {zk_uint8(16), zk_uint8(17)}) {
        INetSvrJob* item = NetIngameDuelJob::NewConsumeStartItem(kind);
        INetSvrJob* dialog = NetIngameDuelJob::NewShowDuelStartDialogJob(kind, &opponent);
        // Both jobs finish inside Start, so their results can be read without an update.
        item->Start();
        dialog->Start();
        EXPECT_TRUE(item->GetResult().IsSuccess());
        EXPECT_TRUE(dialog->GetResult().IsSuccess());
        DestroyJob(item);
        DestroyJob(dialog);
    }
    // Kind 16 uses up the item and shows the first notice. Kind 17 removes nothing, yet its item
    // job still succeeds, and it shows the second notice.
    EXPECT_EQ(world.log,
              (std::vector<std::string>{"Remove 62100000", "Notice 1210121 Rival", "Notice 1210122 Rival"}));
    NetSvrDuelGame::Set(nullptr);
}

}  // namespace NetSvrDuelManagerTestParts
