// The summon manager: session events replayed in push order, the rules that refuse a new flow,
// the multiplay state code and its priorities, the accept list step (finished flows leave before
// the joining guest is looked for; the last one leaves the session), the watched map id, the voice
// mute pass and the deferred notice.
#include "Title/Source/Network/Session/NetSummonManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Title/Network/Session/support/NetEnemyManagerFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetMultiplayHistory.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"

namespace NetSummonManagerTest {

using NetSessionTestSupport::NetTestMember;

// What happened to the test flows, in order ("A:joined", "A:deleted" ...).
std::vector<std::string>& Log() {
    // One log shared by the flows and FakeGame, which is what lets a test compare the order of
    // their calls. It lives as long as the program, and flows deleted in TearDown still write to
    // it, so SetUp clears it before each test.
    static std::vector<std::string> log;
    return log;
}

// A host flow whose answers the test sets.
class ScriptedAccept : public NetAcceptMultiplayCtrl {
public:
    ScriptedAccept(const std::string& tag, const NetPartnerRecord& partner)
        : NetAcceptMultiplayCtrl(kSummonFlow, partner), tag(tag) {}
    // The entry shows at which point the manager deletes the flow, measured against the other
    // calls in the log.
    ~ScriptedAccept() override { Log().push_back(tag + ":deleted"); }
    using NetAcceptMultiplayCtrl::SetPhase;

    // With finishOnGates set, the flow turns finished in the middle of the manager's own Update
    // and not before it, which a test could not bring about from outside.
    void AdvanceGates(const std::vector<NetAcceptMultiplayCtrl*>&) override {
        if (finishOnGates) finished = true;
    }
    void Update(zk_float32) override {
        Log().push_back(tag + ":update");
        // Set at the end of the call, so CanExpel answers false before this update and true after
        // it. The manager has to notice that change within one frame.
        if (expelAfterUpdate) expellable = true;
    }
    bool IsFinished() override { return finished; }
    bool IsEnding() override { return ending; }
    bool IsActive() override { return true; }
    bool HasGuestJoined() override { return joined; }
    bool CanExpel() override { return expellable; }
    zk_int32 GetPhaseGroup() override { return phaseGroup; }
    bool IsPlaying() override { return playing; }
    void ExpelGuest() override { Log().push_back(tag + ":expelled"); }
    // Sets joined, so HasGuestJoined answers true from here on. The guest goes to joinedGuest and
    // not to ownGuest, so GetGuestHandle still answers what the test set.
    void OnGuestJoined(const ZKJT::JTPlayerDataHandle& guest, const std::vector<ZKJT::JTPlayerDataHandle>& others) override {
        Log().push_back(tag + ":joined");
        joinedGuest = guest;
        otherGuests = others;
        joined = true;
    }
    ZKJT::JTPlayerDataHandle GetGuestHandle() override { return ownGuest; }
    bool IsAtLastStep() override { return false; }
    void OnMemberLeft(const std::u16string&, zk_int32) override {}
    void OnGuestInfo(const NetGuestIdentityRecord&) override {}
    void OnGuestWarpFinished() override {}
    void OnGuestData(const NetGuestCharacterRecord&) override { Log().push_back(tag + ":data"); }
    void OnEnd(zk_int32 kind) override { ends.push_back(kind); }
    // Logs first and then calls the base method, whose own bookkeeping is needed for IsAllReady to
    // give a true answer.
    void OnMemberReady(const ZKJT::JTPlayerDataHandle& member, bool ok) override {
        Log().push_back(tag + (ok ? ":ready" : ":not-ready"));
        NetAcceptMultiplayCtrl::OnMemberReady(member, ok);
    }

    std::string tag;
    bool finished = false;
    bool finishOnGates = false;
    bool ending = false;
    bool joined = false;
    bool expellable = false;
    bool expelAfterUpdate = false;
    bool playing = false;
    zk_int32 phaseGroup = 0;
    // ownGuest is an answer the test gives to the manager; joinedGuest and otherGuests are what
    // the manager gave to the flow. Keeping them apart shows whether a handle really came from the
    // manager.
    ZKJT::JTPlayerDataHandle ownGuest;
    ZKJT::JTPlayerDataHandle joinedGuest;
    std::vector<ZKJT::JTPlayerDataHandle> otherGuests;
    std::vector<zk_int32> ends;

protected:
    void UpdatePhase(zk_float32) override {}
};

// Unlike ScriptedAccept it has no finished flag: whether it is finished follows from its phase,
// which tests move with SetPhase. Fail and Abort write to the same vector, so the order between
// them can be checked.
class ScriptedJoin : public NetJoinMultiplayCtrl {
public:
    explicit ScriptedJoin(const NetPartnerRecord& partner) : NetJoinMultiplayCtrl(partner) {}
    using NetJoinMultiplayCtrl::SetPhase;
    void OnHostReply(const NetHostReplyRecord&) override {}
    void Fail(zk_int32 reason) override { failures.push_back(reason); }
    void OnLocalDefeat() override {}
    void OnWorldData(const NetWorldDataRecord&) override {}
    void OnWarpCompleted() override {}
    void OnMemberPacket(const NetMemberTextPacket&) override {}
    void OnHostPlace(const NetHostPlaceRecord&) override {}
    // Stands for an abort among the reasons: {15, -1} means that Fail(15) came first and Abort
    // second.
    void Abort() override { failures.push_back(-1); }
    void Update(zk_float32) override {}
    zk_int32 GetPhaseGroup() override { return phaseGroup; }
    std::u16string GetHostName() override { return u"host"; }
    zk_int32 GetRequestWord() override { return 0; }
    zk_int32 GetRound() override { return 0; }
    // Differs from the map id that WatcherGame gives, so a test can tell which of the two sources
    // answered.
    zk_int32 GetWatchedId() override { return 0x0B010000; }
    bool IsHostPlaceDue() override { return false; }
    void OnIdListChange(zk_int32, zk_int32) override {}

    zk_int32 phaseGroup = 0;
    std::vector<zk_int32> failures;

protected:
    void UpdatePhase(zk_float32) override {}
};

// The flows' maker and the world as the test sets them.
class FakeGame : public INetSummonManagerGame {
public:
    NetJoinMultiplayCtrl* CreateDuelJoin(const NetPartnerRecord& request, const void*, zk_int32) override {
        // With makeFlows off the maker answers null, which is how a test plays a flow that cannot
        // be made.
        return makeFlows ? new ScriptedJoin(request) : nullptr;
    }
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord& request, const void*, zk_int32) override {
        return makeFlows ? new ScriptedJoin(request) : nullptr;
    }
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager&, const NetPartnerRecord& partner) override {
        // The number is shared by both kinds of accept flow: a summon accept followed by a duel
        // accept gives S1 and D2. A refused making takes no number, as made is raised only when a
        // flow is created.
        return makeFlows ? new ScriptedAccept("S" + std::to_string(++made), partner) : nullptr;
    }
    NetAcceptMultiplayCtrl* CreateDuelAccept(NetSummonSlotAreaManager&, const NetPartnerRecord& partner, bool) override {
        return makeFlows ? new ScriptedAccept("D" + std::to_string(++made), partner) : nullptr;
    }
    bool IsCutScenePlaying() override { return cutScene; }
    bool HasLocalCharacter() override { return true; }
    void ShowNotice(const MultiplayNoticeKey& key, zk_int32 kind) override {
        shownNotices.push_back(kind);
        (void)key;
    }
    bool IsFading() override { return fading; }
    void RequestSave(zk_int32 code) override { saves.push_back(code); }
    // Adds to the end of the list, so types that the caller already put there stay.
    void GetHostSideTypes(std::vector<zk_uint8>& out) override { out.insert(out.end(), phantomTypes.begin(), phantomTypes.end()); }
    bool IsInGame() override { return inGame; }
    zk_int32 GetCurrentEventId() override { return eventId; }
    bool DecideRequest(zk_int32, zk_int32) override { return decision; }
    void ReportMemberValue(zk_int32 value) override { reportedValues.push_back(value); }
    void ReportMultiplayResult(zk_int32 type, zk_int32 flag, const std::u16string& id, const std::u16string& name) override {
        results.push_back({type, flag});
        // Grows together with results: entry i here belongs to row i there. Id and name are joined
        // with a slash.
        resultIds.push_back(id + u"/" + name);
    }
    bool AddGuestToPlayerTable(const ZKJT::JTPlayerDataHandle&, const NetGuestCharacterRecord&) override {
        // Logged before the answer, so a refused guest leaves this entry too. What must be missing
        // after a refusal is the entry that follows it.
        Log().push_back("table add");
        return tableAccepts;
    }
    void RegisterPlayedWithPlaceholder(const ZKJT::JTPlayerDataHandle& member) override {
        Log().push_back("played with " + std::to_string(member.GetSteamId()));
    }
    // A simple decoding for the tests: event 8 gives type 8 and value 80. Zero and negative events
    // do not decode, and then type and value are left as they were.
    bool DecodeEvent(zk_int32 event, zk_int32& type, zk_int32& value) override {
        if (event <= 0) return false;
        type = event;
        value = event * 10;
        return true;
    }
    // Moves the types by 100, so a class cannot be taken for a plain type in a report: type 0
    // gives 100, type 8 gives 108.
    zk_int32 GetResultClass(zk_int32 type) override { return 100 + type; }
    void ReportEventResult(zk_int32 ownClass, bool ownGate, zk_int32 value, zk_int32 eventClass, bool eventGate) override {
        // The two flags are stored as 0 or 1 so that a whole report fits in one row of numbers.
        eventReports.push_back({ownClass, ownGate ? 1 : 0, value, eventClass, eventGate ? 1 : 0});
    }
    void OpenSelection(zk_int32 a, zk_int32 b, zk_int32 c, zk_int32 d, zk_int32 e, zk_int32 f) override {
        selections.push_back({a, b, c, d, e, f});
    }

    bool makeFlows = true;
    zk_int32 made = 0;
    bool cutScene = false;
    bool fading = false;
    std::vector<zk_int32> shownNotices;
    std::vector<zk_int32> saves;
    std::vector<zk_uint8> phantomTypes;
    bool inGame = true;
    zk_int32 eventId = 0;
    bool decision = true;
    bool tableAccepts = true;
    std::vector<std::vector<zk_int32>> eventReports;
    std::vector<zk_int32> reportedValues;
    std::vector<std::vector<zk_int32>> results;
    std::vector<std::u16string> resultIds;
    std::vector<std::vector<zk_int32>> selections;
};

// Counts the leaves and keeps the last mute order for each member. The members, receivers and
// refused types the tests set come from the base fake.
class RecordingSession : public NetSessionTestSupport::NetSessionManagerFake {
public:
    bool LeaveSession() override {
        ++leaves;
        return true;
    }
    zk_int32 GetSessionRole() const override { return role; }
    bool SetMemberMuted(const ZKJT::JTPlayerDataHandle& member, bool muted) override {
        // A later order for the same member replaces the earlier one, so the map alone does not
        // show how often a pass ran. Tests clear it before the frame they want to look at.
        mutes[member.GetSteamId()] = muted;
        return true;
    }
    zk_int32 leaves = 0;
    zk_int32 role = 2;
    std::map<zk_uint64, bool> mutes;
};

// Stores a copy of each record, so the tests can read the events after the manager has emptied its
// queue.
class RecordingListener : public NetEventListener {
public:
    void OnSessionEvent(NetSessionEventRecord record) override { events.push_back(record); }
    void OnSessionMembersChanged() override { ++membersChanged; }
    std::vector<NetSessionEventRecord> events;
    zk_int32 membersChanged = 0;
};

// A watcher whose followed entity stands in the map the test chooses.
class WatcherGame : public INetPlayerWatcherGame {
public:
    // Answers true each time, so the map is known as soon as the watcher has been updated once.
    // Before that the manager has no map to give.
    bool ReadFollowedEntity(zk_int32& outMap, zk_int32& outArea) override {
        outMap = mapId;
        outArea = -1;
        return true;
    }
    // A change of alive reaches the manager only through the watcher, so a test that changes it
    // has to call watcher.Update() afterwards.
    bool ReadLocalCharacter(Matrix44& world, bool& outAlive) override {
        world = Matrix44::Identity();
        outAlive = alive;
        return true;
    }
    zk_int32 mapId = 0x0A020000;
    bool alive = true;
};

// Surrounds a started manager with fakes that are reached through globals. Two listeners are
// registered, so that a delivery which stops after the first one shows.
class NetSummonManagerTest : public ::testing::Test {
protected:
    // The order counts: registry, session manager and game are set before the manager starts,
    // because Initialize registers its packet types with the registry's session manager and fails
    // when there is none.
    void SetUp() override {
        Log().clear();
        // Kept so that TearDown can put back the watcher game that was set before this fixture.
        m_previousWatcherGame = NetGetPlayerWatcherGame();
        NetSetPlayerWatcherGame(&watcherGame);
        SetNetManagerRegistry(&registry);
        registry.sessionManager = &session;
        registry.players = &players;
        registry.enemies = &enemies;
        NetAddEventListener(&first);
        NetAddEventListener(&second);
        NetSetSummonManagerGame(&game);
        manager = std::make_unique<NetSummonManager>(nullptr, nullptr);
        ASSERT_TRUE(manager->Initialize(&watcher));
    }
    // Takes things down in the opposite order. Shutdown removes the packet receivers from the
    // session and the reset deletes the remaining flows, so both run while the registry and the
    // game are still set.
    void TearDown() override {
        manager->Shutdown(&watcher);
        manager.reset();
        NetSetSummonManagerGame(nullptr);
        NetPlayerTableTestSupport::ClearPlayers(players);
        SetNetManagerRegistry(nullptr);
        NetSetPlayerWatcherGame(m_previousWatcherGame);
    }
    // The cast holds because FakeGame makes no other kind of accept flow. The index is the place
    // in the manager's list and moves down when an earlier flow is erased; an index past the end
    // throws.
    ScriptedAccept* Accept(zk_size_t index) {
        return static_cast<ScriptedAccept*>(manager->GetAcceptCtrls().at(index));
    }
    // Answers null when the manager refuses the flow. A new flow stands at the end of the list, so
    // the last entry is the one just started.
    ScriptedAccept* StartAccept(const char* id, zk_uint8 type = 1) {
        NetPartnerRecord request;
        request.multiplayType = type;
        if (!manager->StartSummonAccept(id, request, nullptr)) return nullptr;
        return Accept(manager->GetAcceptCtrls().size() - 1);
    }

    WatcherGame watcherGame;
    NetPlayerWatcher watcher;
    NetManagerRegistry registry;
    RecordingSession session;
    NetPlayerManager players;
    NetSessionTestSupport::NetEnemyManagerFake enemies;
    RecordingListener first, second;
    FakeGame game;
    std::unique_ptr<NetSummonManager> manager;

private:
    INetPlayerWatcherGame* m_previousWatcherGame = nullptr;
};

// Pushing only queues: no listener hears anything before Update. Each listener must get both
// records, so the queue may be emptied only after all of them have been served.
TEST_F(NetSummonManagerTest, EventsQueuedInOneFrameReachEveryListenerInPushOrder) {
    manager->PushMemberJoined(NetTestMember(7));
    manager->PushMemberLeft(NetTestMember(8), 4, 0x8001101Du);
    EXPECT_EQ(manager->GetQueuedEventCount(), 2u);
    EXPECT_TRUE(first.events.empty());

    manager->Update(0.1f);
    EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
    for (const RecordingListener* listener : {&first, &second}) {
        ASSERT_EQ(listener->events.size(), 2u);
        EXPECT_EQ(listener->events[0].kind, NetSessionEventRecord::kMemberJoined);
        // The member's id as sixteen hexadecimal digits.
        EXPECT_EQ(listener->events[0].text, u"0000000000000007");
        EXPECT_EQ(listener->events[1].kind, NetSessionEventRecord::kMemberLeft);
        EXPECT_EQ(listener->events[1].text, u"0000000000000008");
        EXPECT_EQ(listener->events[1].detail, 4u);
        EXPECT_EQ(listener->events[1].result, 0x8001101Du);
    }
    // The departure told the listeners that the members changed.
    EXPECT_GE(first.membersChanged, 1);
    // The queue was emptied by the first replay, so a second frame must not deliver the same
    // events again.
    manager->Update(0.1f);
    EXPECT_EQ(first.events.size(), 2u);
}

TEST_F(NetSummonManagerTest, SessionLeftFailsTheJoinFlowAndLogoutAbortsEveryFlow) {
    ASSERT_TRUE(manager->StartSummonJoin(nullptr, NetPartnerRecord(), 0));
    auto* join = static_cast<ScriptedJoin*>(manager->GetJoinCtrl());
    // Started beforehand, so that the check at the end sees a real change and not the starting
    // state.
    enemies.MarkSessionStarted();
    manager->PushSessionLeft();
    // Both events wait in the same frame. The session's end gives Fail(15) and the logout gives
    // Abort, recorded as -1, so the vector also proves that they were replayed in the order they
    // were pushed.
    manager->PushServerLogout();
    manager->Update(0.1f);
    EXPECT_EQ(join->failures, (std::vector<zk_int32>{15, -1}));
    EXPECT_FALSE(enemies.IsSessionStarted());
}

TEST_F(NetSummonManagerTest, ANewFlowIsRefusedWhileAnotherRules) {
    NetPartnerRecord request;
    request.multiplayType = 1;
    // An accept flow shuts out both joins and a duel accept; a summon accept may join it.
    ScriptedAccept* accept = StartAccept("000000000000000a");
    ASSERT_NE(accept, nullptr);
    // A flow that was stored is announced to the listeners once, at its start.
    EXPECT_EQ(first.membersChanged, 1);
    EXPECT_FALSE(manager->StartSummonJoin(nullptr, request, 0));
    EXPECT_FALSE(manager->StartDuelJoin(nullptr, 16, 3, 0));
    EXPECT_FALSE(manager->StartDuelAccept("000000000000000b", 16, 0, false));
    EXPECT_NE(StartAccept("000000000000000c"), nullptr);
    // ... until one of them is ending.
    accept->ending = true;
    // One ending flow is enough to refuse a newcomer, although the other flow is not ending. The
    // list below still holds two.
    EXPECT_EQ(StartAccept("000000000000000d"), nullptr);
    EXPECT_EQ(manager->GetAcceptCtrls().size(), 2u);
    EXPECT_EQ(manager->GetJoinCtrl(), nullptr);

    // Clears the way for the opposite case. The pointer accept is not used from here on, since the
    // flows are gone from the list.
    manager->EndAllFlows();
    EXPECT_TRUE(manager->GetAcceptCtrls().empty());
    // A join flow shuts out a second join and a summon accept.
    ASSERT_TRUE(manager->StartDuelJoin(nullptr, 16, 3, 0));
    // The third of the three numbers and the type are given in one call; the 3 must arrive in
    // duelFieldA of the flow's partner record.
    EXPECT_EQ(manager->GetJoinCtrl()->GetPartner().duelFieldA, 3);
    EXPECT_FALSE(manager->StartSummonJoin(nullptr, request, 0));
    EXPECT_EQ(StartAccept("000000000000000e"), nullptr);
}

TEST_F(NetSummonManagerTest, AFlowThatCannotBeMadeLeavesNothingStored) {
    game.makeFlows = false;
    EXPECT_FALSE(manager->StartSummonJoin(nullptr, NetPartnerRecord(), 0));
    EXPECT_EQ(StartAccept("000000000000000a"), nullptr);
    EXPECT_FALSE(manager->StartDuelAccept("000000000000000a", 16, 0, false));
    EXPECT_EQ(manager->GetJoinCtrl(), nullptr);
    EXPECT_TRUE(manager->GetAcceptCtrls().empty());
    // A start that failed is not announced either, whereas a successful one raises this count by
    // one.
    EXPECT_EQ(first.membersChanged, 0);
}

TEST_F(NetSummonManagerTest, ReleasingTheQueuesDropsEventsButNoFlow) {
    StartAccept("000000000000000a");
    manager->PushSessionLeft();
    // Drops the queued session end before any Update could replay it. The accept flow is not part
    // of the queues and lives until the manager itself is destroyed, which the log shows.
    manager->ReleaseQueues();
    EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
    EXPECT_EQ(manager->GetAcceptCtrls().size(), 1u);
    manager.reset();
    EXPECT_EQ(Log(), std::vector<std::string>{"S1:deleted"});
    // TearDown calls Shutdown through this pointer, so the test must leave a manager behind. It is
    // not started, and Shutdown has to cope with that.
    manager = std::make_unique<NetSummonManager>(nullptr, nullptr);
}

TEST_F(NetSummonManagerTest, AnAcceptWithoutSlotsIsRefused) {
    // Stops the slot areas that accept flows need. The same two starts would otherwise be allowed
    // here, as no other flow is running. TearDown shuts down a second time, so a repeated Shutdown
    // must do no harm.
    manager->Shutdown(&watcher);
    EXPECT_EQ(StartAccept("000000000000000a"), nullptr);
    EXPECT_FALSE(manager->StartDuelAccept("000000000000000a", 16, 0, false));
}

// The types are taken in order, and a state replaces the one held only if its priority is strictly
// higher. Equal priorities keep the first, so the order of the guests can change the code.
TEST(NetSummonManagerStateCode, StatesTakeOverOnlyWithAHigherPriority) {
    struct Case {
        std::vector<zk_uint8> types;
        zk_uint32 code;
    };
    // In {0, 1, 12} state 1 has priority 1 and gives way to state 2 with priority 10. In {0, 12,
    // 16} states 2 and 6 both have priority 10, so 2 stays; turned round, {0, 16, 12} keeps 6.
    // State 5 has priority 2, so it beats 1 in either order but loses to 3. Types 18, 19 and 200
    // bring no state.
    const Case cases[] = {
        {{0}, 0},          {{0, 0}, 0},        {{0, 1}, 1},         {{0, 1, 12}, 2},  {{0, 12, 16}, 2},
        {{0, 16, 12}, 6},  {{0, 1, 6}, 5},     {{0, 6, 1}, 5},      {{0, 6, 13}, 3},  {{0, 14, 12}, 4},
        {{0, 18, 19}, 0},  {{0, 200}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NetSummonManager::ComputeStateCode(c.types), c.code);
    // The index is the state: 2, 3, 4 and 6 share the top priority, and 5 lies between them and
    // state 1.
    const zk_int32 priorities[] = {0, 1, 10, 10, 10, 2, 10};
    for (zk_int32 state = 0; state < 7; ++state) EXPECT_EQ(NetSummonManager::PriorityOfState(state), priorities[state]);
}

TEST_F(NetSummonManagerTest, TheStateCodeFollowsTheGuestsAndItsEndRequestsASave) {
    StartAccept("000000000000000a", 1);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetStateCode(), 1u);
    // A second guest of type 12 lifts the code from 1 to 2. This is a change between two running
    // states, so it must not request a save.
    StartAccept("000000000000000b", 12);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetStateCode(), 2u);
    EXPECT_TRUE(game.saves.empty());
    // Both flows end in the same frame, so the code falls from 2 straight to 0.
    Accept(0)->finished = true;
    Accept(1)->finished = true;
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetStateCode(), 0u);
    // Exactly one save with code 5, requested when the code returned to 0.
    EXPECT_EQ(game.saves, std::vector<zk_int32>{5});
}

// Fixes the order of steps within one Update: gates, erasing of finished flows, the flows' own
// updates, then the search for a joining guest.
TEST_F(NetSummonManagerTest, AFlowFinishingAsItsGuestJoinsIsErasedBeforeTheGuestIsLookedFor) {
    session.members = {NetTestMember(10), NetTestMember(11)};
    ScriptedAccept* leaving = StartAccept("000000000000000a");
    ScriptedAccept* staying = StartAccept("000000000000000b");
    staying->ownGuest = NetTestMember(11);
    // S1 becomes finished while the gates advance. It must be erased right after that: the log has
    // no update and no join for it, and leaving must not be used after the Update.
    leaving->finishOnGates = true;
    manager->Update(0.1f);
    // The finished flow went first; the next candidate got its guest.
    EXPECT_EQ(Log(), (std::vector<std::string>{"S1:deleted", "S2:update", "S2:joined"}));
    ASSERT_EQ(manager->GetAcceptCtrls().size(), 1u);
    EXPECT_EQ(staying->joinedGuest, NetTestMember(11));
    // One flow is still there, so the session is kept.
    EXPECT_EQ(session.leaves, 0);
}

// Special-effect packets for players not there yet are kept up to the store's room, and go with
// the flows; no mode object answers the player's start.
TEST_F(NetSummonManagerTest, HeldEffectPacketsAreBoundedAndGoWithTheFlows) {
    NetHeldEffectPacket packet;
    packet.playerIndex = 3;
    // Fills the store to its last place. The next packet is refused and the ones already held
    // stay.
    for (zk_size_t i = 0; i < NetSummonManager::kHeldEffectCapacity; ++i) EXPECT_TRUE(manager->HoldEffectPacket(packet));
    EXPECT_FALSE(manager->HoldEffectPacket(packet));
    EXPECT_EQ(manager->GetHeldEffectPackets().size(), NetSummonManager::kHeldEffectCapacity);
    manager->EndAllFlows();
    EXPECT_TRUE(manager->GetHeldEffectPackets().empty());
    // Set to a value of its own, so that the check after QueryStart shows that a false answer
    // leaves the caller's byte untouched.
    zk_uint8 flag = 7;
    EXPECT_FALSE(manager->QueryStart(&flag, nullptr));
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(manager->GetStartByte(), 0);
}

// A member list's answer reaches the flow waiting for it: the first list's (packet 7) the flow
// holding the second gate, the second list's (packet 9) the one holding the third.
TEST_F(NetSummonManagerTest, MemberListAnswersReachTheFlowWaitingInTheirGate) {
    // The names first and second hide the fixture's listeners inside this test.
    ScriptedAccept* first = StartAccept("000000000000000a");
    ScriptedAccept* second = StartAccept("000000000000000b");
    ScriptedAccept* third = StartAccept("000000000000000c");
    // Puts the three flows in different gates. The first list's answer must pass over S1 and S3,
    // and the second list's must pass over S1 and S2.
    first->SetPhase(2);
    second->SetPhase(5);
    third->SetPhase(8);
    // Leaves only the entries that the two answers cause.
    Log().clear();
    manager->OnMemberReadyA(NetTestMember(11), true);
    manager->OnMemberReadyB(NetTestMember(12), false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"S2:ready", "S3:not-ready"}));
    EXPECT_TRUE(second->IsAllReady());
    // The answer did reach this flow, as the log shows, but a member that is not ready must not
    // count as ready.
    EXPECT_FALSE(third->IsAllReady());
}

// A guest is a member from its join on: it becomes ready only later in its flow.
TEST_F(NetSummonManagerTest, AGuestThatJoinedButIsNotReadyIsTheAcceptFlowsGuest) {
    // Uses joinedMembers and not members: the guest has joined the session but is not ready yet.
    // The manager has to look at this wider group, or the flow would never get its guest.
    session.joinedMembers = {NetTestMember(12)};
    ScriptedAccept* accept = StartAccept("000000000000000c");
    manager->Update(0.1f);
    EXPECT_TRUE(accept->joined);
    EXPECT_EQ(accept->joinedGuest, NetTestMember(12));
}

TEST_F(NetSummonManagerTest, TheJoiningGuestHearsOfTheOtherActiveGuests) {
    session.members = {NetTestMember(10), NetTestMember(11)};
    ScriptedAccept* old = StartAccept("000000000000000a");
    // A flow that already has its guest is passed over in the search.
    old->joined = true;
    old->ownGuest = NetTestMember(10);
    ScriptedAccept* fresh = StartAccept("000000000000000b");
    ScriptedAccept* waiting = StartAccept("000000000000000c");
    // One frame gives a guest to one flow: fresh comes earlier in the list and gets it, while
    // waiting stays without one.
    manager->Update(0.1f);
    EXPECT_TRUE(fresh->joined);
    EXPECT_FALSE(waiting->joined);
    // Two entries, although old is the only flow with a guest set by the test, because every
    // scripted flow answers that it is active.
    EXPECT_EQ(fresh->otherGuests.size(), 2u);
    EXPECT_EQ(fresh->otherGuests[0], NetTestMember(10));
}

TEST_F(NetSummonManagerTest, TheLastAcceptFlowFinishingLeavesTheSessionAndResetsTheEnemies) {
    StartAccept("000000000000000a");
    StartAccept("000000000000000b");
    enemies.MarkSessionStarted();
    // With one of two flows finished, neither the session nor the enemies may be touched yet.
    Accept(0)->finished = true;
    manager->Update(0.1f);
    EXPECT_EQ(session.leaves, 0);
    EXPECT_TRUE(enemies.IsSessionStarted());
    // The first flow has been erased, so index 0 now means the second one.
    Accept(0)->finished = true;
    manager->Update(0.1f);
    EXPECT_TRUE(manager->GetAcceptCtrls().empty());
    EXPECT_EQ(session.leaves, 1);
    EXPECT_FALSE(enemies.IsSessionStarted());
    // Nothing left to end: later frames leave nothing.
    manager->Update(0.1f);
    EXPECT_EQ(session.leaves, 1);
}

TEST_F(NetSummonManagerTest, AFinishedJoinFlowIsDroppedAndTheSessionLeft) {
    ASSERT_TRUE(manager->StartSummonJoin(nullptr, NetPartnerRecord(), 0));
    // A fresh join flow must survive a frame, otherwise the drop below would prove nothing.
    manager->Update(0.1f);
    EXPECT_NE(manager->GetJoinCtrl(), nullptr);
    // A guest that has left its host's world is finished (phase 12).
    static_cast<ScriptedJoin*>(manager->GetJoinCtrl())->SetPhase(NetJoinMultiplayCtrl::kPhaseFinished);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetJoinCtrl(), nullptr);
    // The join flow was the only flow, so its end leaves the session just as the last accept
    // flow's end does.
    EXPECT_EQ(session.leaves, 1);
}

TEST_F(NetSummonManagerTest, TheHistoryKeepsEachSidesPhasesAfterItsFlowsAreGone) {
    // The history is kept outside the manager and lasts longer than any test, so it is cleared
    // here and again at the end.
    NetMultiplayHistory::Clear();
    ASSERT_TRUE(manager->StartSummonJoin(nullptr, NetPartnerRecord(), 0));
    ScriptedJoin* join = static_cast<ScriptedJoin*>(manager->GetJoinCtrl());
    // Phases already noted are not added again: 0, 3, 7, 7, 3, 12 gives {0, 3, 7, 12}. Phase 12
    // has to come last, because the Update after it drops the flow and join no longer points to
    // anything. It is in the history all the same.
    for (zk_int32 phase : {0, 3, 7, 7, 3, 12}) {
        join->SetPhase(phase);
        manager->Update(0.1f);
    }
    EXPECT_EQ(manager->GetJoinCtrl(), nullptr);
    EXPECT_EQ(NetMultiplayHistory::GetPhases(NetMultiplayHistory::Side::Guest), (std::vector<zk_int32>{0, 3, 7, 12}));
    EXPECT_TRUE(NetMultiplayHistory::GetPhases(NetMultiplayHistory::Side::Host).empty());

    // Two guests' flows share the host's side.
    StartAccept("000000000000000a");
    StartAccept("000000000000000b");
    Accept(0)->SetPhase(16);
    Accept(1)->SetPhase(2);
    manager->Update(0.1f);
    // The phases stand in the order of the flows, not in order of size: 16 comes from the first
    // flow, 2 from the second.
    EXPECT_EQ(NetMultiplayHistory::GetPhases(NetMultiplayHistory::Side::Host), (std::vector<zk_int32>{16, 2}));
    NetMultiplayHistory::Clear();
    EXPECT_TRUE(NetMultiplayHistory::GetPhases(NetMultiplayHistory::Side::Guest).empty());
}

TEST_F(NetSummonManagerTest, TheWatchedIdIsTheWatchersMapWithoutAJoinFlow) {
    // Starts at 0, so the -1 below must have been written by the manager and is not just left
    // over.
    zk_int32 mapId = 0;
    manager->GetWatchedId(mapId);
    EXPECT_EQ(mapId, -1);
    // The watcher knows no map before its first update, which is why the answer above was -1.
    watcher.Update();
    manager->GetWatchedId(mapId);
    EXPECT_EQ(mapId, 0x0A020000);
    // From here the flow's own id takes the place of the watcher's map, though the watcher still
    // has one.
    ASSERT_TRUE(manager->StartSummonJoin(nullptr, NetPartnerRecord(), 0));
    manager->GetWatchedId(mapId);
    EXPECT_EQ(mapId, 0x0B010000);
    // No watcher at all: none.
    manager->EndAllFlows();
    // Shutdown lets go of the watcher. The join flow was ended before it, so no source for an id
    // is left.
    manager->Shutdown(&watcher);
    manager->GetWatchedId(mapId);
    EXPECT_EQ(mapId, -1);
}

TEST_F(NetSummonManagerTest, ACutSceneMutesEveryMemberAndItsEndUnmutesFriendlyOnes) {
    session.members = {NetTestMember(20), NetTestMember(21)};
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetTestMember(20), nullptr, 1, 1));
    // Member 21 is entered with other values than member 20 and is muted even while voice is
    // allowed. It shows that the end of a cut scene is not a general unmute.
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetTestMember(21), nullptr, 2, 6));
    manager->Update(0.1f);
    EXPECT_TRUE(manager->IsVoiceAllowed());
    EXPECT_EQ(session.mutes, (std::map<zk_uint64, bool>{{20, false}, {21, true}}));

    // Turning the cut scene on withdraws the permission for voice, and that change starts a pass
    // that mutes both members.
    game.cutScene = true;
    session.mutes.clear();
    manager->Update(0.1f);
    EXPECT_FALSE(manager->IsVoiceAllowed());
    EXPECT_EQ(session.mutes, (std::map<zk_uint64, bool>{{20, true}, {21, true}}));
    // No change, no pass.
    session.mutes.clear();
    manager->Update(0.1f);
    EXPECT_TRUE(session.mutes.empty());

    // The permission comes back and a new pass decides for each member anew: 20 is opened and 21
    // stays muted, as in the first frame.
    game.cutScene = false;
    manager->Update(0.1f);
    EXPECT_EQ(session.mutes, (std::map<zk_uint64, bool>{{20, false}, {21, true}}));
}

TEST_F(NetSummonManagerTest, TheStoredNoticeShowsAfterTheWarpOnceTheFadeEnds) {
    // The notice goes through three states: stored until the warp is completed, then due, and none
    // once it has been shown. An Update before the warp must not show it.
    manager->StoreNotice(MultiplayNoticeKey::Plain(1), 31);
    manager->Update(0.1f);
    EXPECT_TRUE(game.shownNotices.empty());
    manager->OnWarpCompleted();
    EXPECT_EQ(manager->GetNoticeState(), NetSummonManager::kNoticeDue);
    // A notice that is due waits while the screen fades. It is held, not lost, and comes with the
    // first frame after the fade.
    game.fading = true;
    manager->Update(0.1f);
    EXPECT_TRUE(game.shownNotices.empty());
    game.fading = false;
    manager->Update(0.1f);
    EXPECT_EQ(game.shownNotices, std::vector<zk_int32>{31});
    EXPECT_EQ(manager->GetNoticeState(), NetSummonManager::kNoticeNone);
    // Ending every flow drops a notice still waiting.
    manager->StoreNotice(MultiplayNoticeKey::Plain(1), 32);
    // The notice is dropped while still stored, so the completed warp finds nothing to make due
    // and the count of shown notices stays at one.
    manager->EndAllFlows();
    manager->OnWarpCompleted();
    manager->Update(0.1f);
    EXPECT_EQ(game.shownNotices.size(), 1u);
}

TEST_F(NetSummonManagerTest, AnAcceptFlowsPartnerRecordHoldsTheRequestTheGuestAndItsPlace) {
    NetPartnerRecord request;
    request.multiplayType = 3;
    request.partnerId = 91;
    request.contextValue = 5;
    NetSummonGuestPlace place;
    place.position[0] = 1.0f;
    // The fourth number of the place ends up as the record's angle, apart from the position.
    place.position[3] = 0.5f;
    place.extra = 42;
    ASSERT_TRUE(manager->StartSummonAccept("00000000000000ab", request, &place));
    // The same request without a place. The record must then say so through placeValid, and the
    // extra value stays 0.
    ASSERT_TRUE(manager->StartSummonAccept("00000000000000ac", request, nullptr));
    const NetPartnerRecord& placed = Accept(0)->GetPartner();
    EXPECT_EQ(placed.multiplayType, 3);
    EXPECT_EQ(placed.partnerId, 91u);
    // The id given as narrow text becomes the partner's name as wide text, digit for digit.
    EXPECT_EQ(placed.name, u"00000000000000ab");
    EXPECT_TRUE(placed.placeValid);
    EXPECT_FLOAT_EQ(placed.position[0], 1.0f);
    EXPECT_FLOAT_EQ(placed.angle, 0.5f);
    EXPECT_EQ(placed.placeExtra, 42);
    const NetPartnerRecord& plain = Accept(1)->GetPartner();
    EXPECT_FALSE(plain.placeValid);
    EXPECT_EQ(plain.placeExtra, 0);
}

TEST_F(NetSummonManagerTest, AcceptQueriesFindFlowsByTypeIdAndName) {
    NetPartnerRecord request;
    request.multiplayType = 10;
    request.partnerId = 77;
    ASSERT_TRUE(manager->StartSummonAccept("000000000000000a", request, nullptr));
    request.multiplayType = 8;
    request.partnerId = 78;
    ASSERT_TRUE(manager->StartSummonAccept("000000000000000b", request, nullptr));
    // The flows have types 10 and 8, and the one of type 8 is the gate flow, though it is second
    // in the list.
    EXPECT_EQ(manager->FindGateAccept(), Accept(1));
    EXPECT_EQ(manager->FindAcceptByPartnerId(77), Accept(0));
    // Id 0 means no partner and must not find a flow.
    EXPECT_EQ(manager->FindAcceptByPartnerId(0), nullptr);
    EXPECT_EQ(manager->FindAcceptById("000000000000000b"), Accept(1));
    EXPECT_FALSE(manager->IsAcceptKnown("000000000000000c"));
    // A null id is allowed and is simply not known.
    EXPECT_FALSE(manager->IsAcceptKnown(nullptr));
    // The value given for a member is the partner id of the flow with that name.
    EXPECT_EQ(manager->GetMemberValue(u"000000000000000b"), 78);
    Accept(0)->phaseGroup = 2;
    Accept(1)->phaseGroup = 1;
    EXPECT_EQ(manager->GetAcceptPhaseGroup(), 2);
    std::vector<zk_uint8> present;
    manager->GetPresentPartnerTypes(present);
    EXPECT_EQ(present, std::vector<zk_uint8>{10});
    manager->NotifyMapChange(-1);
    // A change of map tells the first flow to end with kind 4.
    EXPECT_EQ(Accept(0)->ends, std::vector<zk_int32>{4});
}

TEST_F(NetSummonManagerTest, AGuestBecomingExpellableTellsTheListenersOnce) {
    ScriptedAccept* accept = StartAccept("000000000000000a");
    accept->ownGuest = NetTestMember(10);
    // Lets the flow settle first, so that before is taken after the start has been announced and
    // counts only what follows.
    manager->Update(0.1f);
    const zk_int32 before = first.membersChanged;
    // The guest becomes expellable during the next Update, and the listeners must hear of it in
    // that same frame.
    accept->expelAfterUpdate = true;
    manager->Update(0.1f);
    EXPECT_EQ(first.membersChanged, before + 1);
    // The guest is still expellable, but nothing has changed since the last frame, so there is no
    // second announcement.
    manager->Update(0.1f);
    EXPECT_EQ(first.membersChanged, before + 1);
    EXPECT_EQ(manager->CountExpellableGuests(), 1);
    std::vector<zk_int16> ids;
    manager->GetExpellableNetworkIds(ids);
    EXPECT_EQ(ids.size(), 1u);
}

TEST_F(NetSummonManagerTest, ALocalDeathLeavesAnIdleSessionButEndsRunningGuests) {
    // No flow runs, so there is nobody to tell and the session is left at once.
    manager->NotifyLocalDeath();
    EXPECT_EQ(session.leaves, 1);
    ScriptedAccept* accept = StartAccept("000000000000000a");
    // In phase group 3 the guest's flow is running. It is told to end with kind 0 and the session
    // stays, hence still one leave.
    accept->phaseGroup = 3;
    manager->NotifyLocalDeath();
    EXPECT_EQ(session.leaves, 1);
    EXPECT_EQ(accept->ends, std::vector<zk_int32>{0});
}

TEST_F(NetSummonManagerTest, ARequestIsAcceptedOnlyWhenNothingStandsInItsWay) {
    // The watcher has to read the local player once before the manager can know that he is alive.
    watcher.Update();
    auto request = [](zk_uint8 type, zk_uint32 partnerId) {
        NetPartnerRecord record;
        record.multiplayType = type;
        record.partnerId = partnerId;
        return record;
    };
    // The case in which nothing stands in the way. The checks below change one condition and
    // mostly set it back, so that each refusal has a single cause.
    EXPECT_TRUE(manager->CanAcceptRequest(request(1, 5), 0));
    game.decision = false;
    EXPECT_FALSE(manager->CanAcceptRequest(request(1, 5), 0));
    game.decision = true;
    // A running event refuses types without the pass bit (type 6) but not type 1.
    game.eventId = 3;
    EXPECT_TRUE(manager->CanAcceptRequest(request(1, 5), 0));
    EXPECT_FALSE(manager->CanAcceptRequest(request(6, 5), 0));
    game.eventId = 0;
    // Type 5 needs a playing gate flow (type 8).
    EXPECT_FALSE(manager->CanAcceptRequest(request(5, 5), 0));
    ASSERT_TRUE(manager->StartSummonAccept("000000000000000a", request(8, 44), nullptr));
    ScriptedAccept* gate = Accept(0);
    // The gate flow exists now, but that alone is not enough: it has to be playing.
    EXPECT_FALSE(manager->CanAcceptRequest(request(5, 5), 0));
    gate->playing = true;
    EXPECT_TRUE(manager->CanAcceptRequest(request(5, 5), 0));
    // A partner already taken in, an ending flow, a dead local player or no game refuse.
    EXPECT_FALSE(manager->CanAcceptRequest(request(1, 44), 0));
    gate->ending = true;
    EXPECT_FALSE(manager->CanAcceptRequest(request(1, 5), 0));
    gate->ending = false;
    game.inGame = false;
    EXPECT_FALSE(manager->CanAcceptRequest(request(1, 5), 0));
    game.inGame = true;
    watcherGame.alive = false;
    // Carries the death over to the watcher, which the manager asks.
    watcher.Update();
    EXPECT_FALSE(manager->CanAcceptRequest(request(1, 5), 0));
}

TEST_F(NetSummonManagerTest, ADepartureWithAListedResultReportsTheMembersValue) {
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetTestMember(30), nullptr, 1, 1));
    NetPlayerManagerTestAccess::Entry(players, 0).serverValue = 912;
    // Three departures, of which one reports. The first has a listed result and a known member, so
    // 912 is reported. The second has result 0x8001101D with detail 3, which is not listed. The
    // third has a listed result, but member 31 is not in the player table and has no value to
    // report.
    manager->PushMemberLeft(NetTestMember(30), 0, 0x80002005u);
    manager->PushMemberLeft(NetTestMember(30), 3, 0x8001101Du);
    manager->PushMemberLeft(NetTestMember(31), 0, 0x80002005u);
    manager->Update(0.1f);
    EXPECT_EQ(game.reportedValues, std::vector<zk_int32>{912});
    // The listeners hear of every departure, reported or not.
    EXPECT_EQ(first.membersChanged, 3);
}

TEST_F(NetSummonManagerTest, ExpellingByIndexReachesTheGuestsFlowOrOpensTheSelection) {
    // 1e is 30 in hexadecimal, the id of the member put into the player table below. This is how
    // the table's index 0 leads to this flow.
    StartAccept("000000000000001e");
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetTestMember(30), nullptr, 1, 1));
    manager->ExpelGuestByIndex(0);
    EXPECT_EQ(Log(), std::vector<std::string>{"S1:expelled"});
    EXPECT_TRUE(game.selections.empty());
    // Neither index 2 nor index 7 has a player behind it, so both open the selection, each with
    // the same six values.
    manager->ExpelGuestByIndex(2);
    manager->ExpelGuestByIndex(7);
    EXPECT_EQ(game.selections, (std::vector<std::vector<zk_int32>>(2, {0, 1006, 0, 204, 1, 0})));
}

TEST_F(NetSummonManagerTest, AnExpulsionNamingThisPlayerEndsItsJoinFlowAndOthersAreRecorded) {
    // Without a join flow the packet is ignored.
    manager->OnGuestExpelled(1, u"0000000000000001", u"me");
    ASSERT_TRUE(manager->StartSummonJoin(nullptr, NetPartnerRecord(), 0));
    auto* join = static_cast<ScriptedJoin*>(manager->GetJoinCtrl());
    // Another player is named: the join flow goes on, and the expulsion is recorded with type 1
    // and flag 0.
    manager->OnGuestExpelled(1, u"0000000000000009", u"other");
    EXPECT_TRUE(join->failures.empty());
    manager->OnGuestExpelled(1, u"0000000000000001", u"me");
    // This player's own expulsion fails the join flow with reason 16 and adds no result row.
    EXPECT_EQ(join->failures, std::vector<zk_int32>{16});
    EXPECT_EQ(game.results, (std::vector<std::vector<zk_int32>>{{1, 0}}));
    EXPECT_EQ(game.resultIds, std::vector<std::u16string>{u"0000000000000009/other"});
}

TEST_F(NetSummonManagerTest, ADefeatIsRecordedAndQueuesTheSendersRemoval) {
    // The result is recorded during the call, but the removal only goes into the queue, so the
    // listeners hear of it in the next Update. Member 12 appears there as c in hexadecimal.
    manager->OnMemberDefeated(6, 1, NetTestMember(12), u"rival");
    EXPECT_EQ(game.results, (std::vector<std::vector<zk_int32>>{{6, 1}}));
    manager->Update(0.1f);
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].kind, NetSessionEventRecord::kMemberRemoved);
    EXPECT_EQ(first.events[0].text, u"000000000000000c");
}

TEST_F(NetSummonManagerTest, GuestDataReachesItsFlowThenThePlayerTableThenTheMute) {
    // The record's contents belong to the flows; the manager only passes it on.
    const int token = 0;
    const auto& record = *reinterpret_cast<const NetGuestCharacterRecord*>(&token);
    ScriptedAccept* accept = StartAccept("000000000000000a");
    // No flow past set-up yet: dropped.
    manager->OnGuestData(NetTestMember(10), record, 1);
    EXPECT_TRUE(Log().empty());
    // Phase group 2 takes the flow past its set-up, so data for its guest is accepted from now on.
    accept->phaseGroup = 2;
    // A member no flow knows: dropped.
    manager->OnGuestData(NetTestMember(11), record, 1);
    EXPECT_TRUE(Log().empty());
    const zk_int32 changes = first.membersChanged;
    // Member 10 is a in hexadecimal, which is the id the flow was started with. The flow gets the
    // data before the table does, and the listeners and the mute come only after the table has
    // accepted the guest. Type 6 gives a muted guest.
    manager->OnGuestData(NetTestMember(10), record, 6);
    EXPECT_EQ(Log(), (std::vector<std::string>{"S1:data", "table add", "played with 10"}));
    EXPECT_EQ(first.membersChanged, changes + 1);
    EXPECT_EQ(session.mutes, (std::map<zk_uint64, bool>{{10, true}}));
    // The table refusing the guest stops there.
    Log().clear();
    game.tableAccepts = false;
    manager->OnGuestData(NetTestMember(10), record, 1);
    // The flow has already had its data when the table refuses. The entry for the player list is
    // missing, so nothing after the refusal was run.
    EXPECT_EQ(Log(), (std::vector<std::string>{"S1:data", "table add"}));
}

TEST_F(NetSummonManagerTest, AnEventResultEndsGuestsUnlessItsTypeIsHostileAndReportsWhileAFlowRuns) {
    // Nothing runs: no end, no report.
    manager->OnEventResult(8, true);
    EXPECT_TRUE(game.eventReports.empty());
    ScriptedAccept* accept = StartAccept("000000000000000a");
    accept->phaseGroup = 2;
    // Type 1 is hostile (side 2): the guests stay; type 8 is not: they are told to end (5).
    manager->OnEventResult(1, false);
    EXPECT_TRUE(accept->ends.empty());
    manager->OnEventResult(8, false);
    EXPECT_EQ(accept->ends, std::vector<zk_int32>{5});
    EXPECT_TRUE(game.eventReports.empty());
    // Reported with the flag: own type 0 (no active type), the event's value and type 8.
    manager->OnEventResult(8, true);
    // The row as FakeGame builds it: 100 + 0 for the own type, 0 for the own flag, 8 * 10 = 80 for
    // the value, 100 + 8 for the event's type, and 1 for the event's flag.
    EXPECT_EQ(game.eventReports, (std::vector<std::vector<zk_int32>>{{100, 0, 80, 108, 1}}));
    // An event that does not decode ends nobody.
    accept->ends.clear();
    // Event 0 is refused by DecodeEvent, so there is no type by which the guests could be told to
    // end.
    manager->OnEventResult(0, false);
    EXPECT_TRUE(accept->ends.empty());
}

TEST_F(NetSummonManagerTest, EventsPushedFromAnotherThreadArriveWholeAndInOrder) {
    NetBasicManager basic;
    // A second manager, made with a NetBasicManager, which the fixture's own manager lacks. The
    // listeners are shared by all managers, so the fixture's first hears its events too. It is not
    // started: replaying events does not need that.
    NetSummonManager locked(nullptr, &basic);
    constexpr zk_size_t kEvents = 400;
    // The two kinds take turns, so an event that is lost, doubled or moved breaks the pattern
    // checked at the end.
    std::thread pusher([&locked] {
        for (zk_size_t i = 0; i < kEvents; ++i) {
            if (i % 2 == 0) locked.PushSessionLeft();
            else locked.PushServerLogout();
        }
    });
    while (first.events.size() < kEvents) locked.Update(0.0f);
    // The thread uses locked by reference, so it has to be finished before the test leaves this
    // scope.
    pusher.join();
    // One more frame would bring out an event delivered twice; the count must still be exact
    // afterwards.
    locked.Update(0.0f);
    ASSERT_EQ(first.events.size(), kEvents);
    for (zk_size_t i = 0; i < kEvents; ++i)
        ASSERT_EQ(first.events[i].kind, i % 2 == 0 ? NetSessionEventRecord::kSessionLeft : NetSessionEventRecord::kServerLogout);
}

TEST_F(NetSummonManagerTest, ItsPacketReceiverTakesTheSummonPacketsUntilShutdown) {
    // The fixture's start registered packets 4 to 18 with the session manager at member state 1.
    ASSERT_NE(manager->GetPacketCtrl(), nullptr);
    for (zk_uint8 type = 4; type <= 18; ++type) {
        // Asked before the entry is read, because reading a missing type with [] would add an
        // empty one.
        ASSERT_EQ(session.receivers.count(type), 1u) << int(type);
        EXPECT_EQ(session.receivers[type], static_cast<NetPacketReceiver*>(manager->GetPacketCtrl()));
        EXPECT_EQ(session.minimumStates[type], 1);
    }
    EXPECT_TRUE(manager->GetSlotAreaManager().IsStarted());
    EXPECT_TRUE(manager->Initialize(&watcher)) << "a second start answers the first";
    // Besides ending the first half of the test, this empties the receivers, so that whatever is
    // found there later comes from the managers below.
    manager->Shutdown(&watcher);
    EXPECT_EQ(manager->GetPacketCtrl(), nullptr);
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_FALSE(manager->GetSlotAreaManager().IsStarted());

    // A session manager that refuses a type: the start fails and leaves nothing running.
    NetSummonManager refused(nullptr, nullptr);
    // One refused type is enough to fail the start. Types that were already taken must be given
    // back, which the empty receivers prove.
    session.refusedTypes = {13};
    EXPECT_FALSE(refused.Initialize(&watcher));
    EXPECT_EQ(refused.GetPacketCtrl(), nullptr);
    EXPECT_FALSE(refused.GetSlotAreaManager().IsStarted());
    EXPECT_TRUE(session.receivers.empty());
    // Without a session manager likewise.
    registry.sessionManager = nullptr;
    NetSummonManager alone(nullptr, nullptr);
    EXPECT_FALSE(alone.Initialize(&watcher));
    EXPECT_FALSE(alone.GetSlotAreaManager().IsStarted());
    // Put back so that TearDown finds the session manager again when it shuts down the fixture's
    // manager.
    registry.sessionManager = &session;
}

// The detail and the result decide together: 0x8001101D reports with detail 4 but not with 3. With
// detail 0, 0x80002007 is listed while 0x80002004 and a plain 0 are not.
TEST(NetSummonManagerDepartures, OnlyTheListedResultsReportTheMembersValue) {
    EXPECT_TRUE(NetSummonManager::IsReportedDeparture(0, 0x80000002u));
    EXPECT_TRUE(NetSummonManager::IsReportedDeparture(0, 0x80002007u));
    EXPECT_TRUE(NetSummonManager::IsReportedDeparture(4, 0x8001101Du));
    EXPECT_FALSE(NetSummonManager::IsReportedDeparture(3, 0x8001101Du));
    EXPECT_FALSE(NetSummonManager::IsReportedDeparture(0, 0x80002004u));
    EXPECT_FALSE(NetSummonManager::IsReportedDeparture(0, 0));
}

TEST(NetSummonManagerBlocks, BlockCountersStopAtTheirBounds) {
    NetSummonManager manager(nullptr, nullptr);
    // Lowering a counter that is already at zero must leave it there and not run below.
    manager.LowerSummonBlock();
    EXPECT_EQ(manager.GetSummonBlockCount(), 0);
    // 300 raises stop at 255. A counter that wrapped round at 256 would show 44 and so would seem
    // to have far fewer blocks than were raised.
    for (int i = 0; i < 300; ++i) manager.RaiseSecondBlock();
    EXPECT_EQ(manager.GetSecondBlockCount(), 255);
}

}  // namespace NetSummonManagerTest
