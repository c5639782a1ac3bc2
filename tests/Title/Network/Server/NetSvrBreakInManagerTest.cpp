// The break-in manager: the phantom-type tables, the invader's queued searches (list, random ask,
// time-out, rejection, permission) and the owner's automatic answers, over recorded requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"
#include "Title/Source/Network/Server/NetSvrBreakInSummonJob.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrBreakInManagerTestSupport {

// The bytes are 10, 1, 2 and 3, and each fills two decimal digits of the map number: 10 * 1000000
// + 1 * 10000 + 2 * 100 + 3 = 10010203. The list request carries that decimal form, so the targets
// and requests built below use it as their area id.
constexpr zk_uint32 kMapId = 0x0A010203u;  // map number 10010203

// A switch between a test and the jobs it holds back. Jobs keep a pointer to it, so a change
// reaches one that is already running at its next update. Setting fail alone does nothing: both
// outcomes also need done.
struct Control {
    bool done = false;
    bool fail = false;
    NetSvrJobResult failure = NetSvrJobResult::Failure();
};
// Ends when its Control says done, well or badly depending on fail. The two conditions exclude
// each other, so the base class never sees success and failure at once.
struct HeldJob : NetJob::WaitUntilJob {
    explicit HeldJob(Control* control) : control(control) {}
    bool IsConditionMet() override { return control->done && !control->fail; }
    bool IsFailed() override { return control->done && control->fail; }
    void Update(float dt) override {
        NetJob::WaitUntilJob::Update(dt);
        // The base class decides when the job is finished; only then does the test's own result
        // replace the one it set. The manager picks its message by this result, so the failure
        // cases depend on it arriving unchanged.
        if (m_state == kNetSvrJobFinished && control->fail) m_result.Assign(control->failure);
    }
    Control* control;
};

// The player in area 5 of the map, standing on a map entity, of grade 0; the random draws are
// the test's, in order (then 0).
struct InvaderWhere : INetSvrGameReader {
    // Steers which phantom type a search is queued under. With covenant 1 and area kind 0 a type 8
    // search stays 8, which most tests rely on.
    zk_uint8 covenant = 1;
    // Comes back as the domain of the list request, the 5 in "list 8 10010203 5 x7".
    zk_int32 areaId = 5;
    std::vector<zk_uint32> draws;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* area) override {
        *mapId = kMapId;
        *area = areaId;
        return true;
    }
    bool GetPlayerGround(zk_uint32* kind, bool* known) override {
        *kind = 1;
        *known = true;
        return true;
    }
    bool GetMatchingInputs(MatchingInputs& out) override {
        out.covenant = covenant;
        // The rank is not used for choosing a target here; it has to turn up again as covenantRank
        // 3 in the join record.
        out.covenantRank = 3;
        return true;
    }
    bool GetGradeInputs(zk_int8* value, bool* hasAreaRecord, zk_uint8* threshold) override {
        *value = 0, *hasAreaRecord = false, *threshold = 0;
        return true;
    }
    void GetLocationRows(std::vector<LocationRow>& out) override { out = {{100102, 0x08}, {100103, 0x04}}; }
    zk_uint32 NextRandom() override {
        // With no draws left the answer is 0, which picks the first remaining target, so a test
        // need only list the draws that matter to it.
        if (draws.empty()) return 0;
        const zk_uint32 next = draws.front();
        draws.erase(draws.begin());
        return next;
    }
};

// A game that lets everything happen unless a test says otherwise; notices and multiplayer calls
// are recorded as lines.
struct RecordingGame : INetSvrBreakInGame {
    zk_int32 areaKind = 0;
    zk_int32 chrClass = 0;
    bool showNotices = true, busy = false, acceptRequests = true, acceptMultiplay = true, expects = true;
    Params params;
    std::vector<std::string> log;
    std::vector<NetSvrQuery::NetSvrJoinRecord> joins;

    RecordingGame() {
        // One second is ten of the 0.1 s steps that Frames() takes by default, so the waits in the
        // tests can be counted in frames.
        params.answerWaitSeconds = 1.0f;
        // Shows up as "x7" in the recorded list request.
        params.targetCount = 7;
        params.otherAreaPercent = 0;
    }
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
    bool IsInGame() override { return true; }
    zk_int32 AreaKind() override { return areaKind; }
    zk_int32 CharacterClass(zk_int32) override { return chrClass; }
    bool IsAreaBreakInFlagSet() override { return true; }
    Params GetParams() override { return params; }
    bool IsSummonBusy() override { return busy; }
    void StopSummonFlow() override { log.push_back("stop flow"); }
    bool CanAcceptMultiplayRequest(zk_uint8) override { return acceptMultiplay; }
    bool IsMultiplayAreaUsable(zk_uint8) override { return true; }
    bool DoPlayerTableAndAreaAccept() override { return true; }
    // Mode 2 is the one accepted, so an owner-side check made with another mode would end in a
    // rejection and the summon tests would fail.
    bool CanAcceptRequest(zk_uint32, zk_uint8, zk_int32 mode) override { return acceptRequests && mode == 2; }
    void JoinSession(const SessionSearchResult& session, const NetSvrQuery::NetSvrJoinRecord& join,
                     zk_uint32 owner) override {
        // The record is kept whole for field checks, while the log line shows the owner asked and
        // the session bytes as text. Sharing the log with the notices also proves the order of
        // notice and join.
        joins.push_back(join);
        log.push_back("join " + std::to_string(owner) + " " +
                      std::string(session.GetBytes().begin(), session.GetBytes().end()));
    }
    bool ExpectInvader(const std::string& id, zk_uint8 type, zk_uint32 player, zk_uint32 domain, zk_int32 mode) override {
        log.push_back("expect " + id + " " + std::to_string(type) + " " + std::to_string(player) + " " +
                      std::to_string(domain) + " mode " + std::to_string(mode));
        return expects;
    }
    void CancelExpectation(const std::string& id, zk_uint32 player) override {
        log.push_back("forget " + id + " " + std::to_string(player));
    }
    bool ShowNotice(zk_uint8 type, zk_int32 number, const std::u16string& text) override {
        // The line is written before the answer is given, so a notice that is not shown still
        // leaves its trace, and the fallback that follows appears as the next line.
        log.push_back("notice " + std::to_string(type) + " " + std::to_string(number) + (text.empty() ? "" : " " + Narrow(text)));
        return showNotices;
    }
    void ShowSystemMessage(zk_int32 row, const std::u16string& text) override {
        log.push_back("row " + std::to_string(row) + " " + Narrow(text));
    }
    void ShowTextById(zk_int32 id) override { log.push_back("text " + std::to_string(id)); }
    std::u16string DiagnosticText(zk_int32 code) override {
        // Putting the code into the text lets a log line tell apart two notices with the same
        // number, such as message 11 with N185 and with N598.
        const std::string text = "N" + std::to_string(code);
        return std::u16string(text.begin(), text.end());
    }
    std::u16string ErrorCodeText(NetSvrJobResult result, const char*, zk_int32 line) override {
        const std::string text = "S" + std::to_string(result.GetCode()) + "@" + std::to_string(line);
        return std::u16string(text.begin(), text.end());
    }
    // Empties the log as it hands it over, so each expectation covers just what happened since the
    // previous Take().
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

// The manager with its requests recorded: the list hands the test's targets over when released;
// the asks, rejections and owner-side summons wait; the monitor waits.
class TestedManager : public NetSvrBreakInManager {
public:
    using NetSvrBreakInManager::NetSvrBreakInManager;
    // One Control per kind of request, not per job: all summon jobs share summon, for instance, so
    // releasing it ends those of every slot in use.
    Control list, ask, summon, monitor, reject;
    // Read when the list job finishes, not when it is made, so a test may fill it while the
    // request is already waiting.
    TargetList answer;
    std::vector<std::string> requests;

    // Writes the targets in the same check that reports success, so they are in place before the
    // manager hears of the result. A failing list leaves the manager's list alone. The out pointer
    // belongs to the manager and has to stay valid while the job runs.
    struct ListJob : HeldJob {
        ListJob(TestedManager* m, TargetList* out) : HeldJob(&m->list), manager(m), out(out) {}
        bool IsConditionMet() override {
            if (!HeldJob::IsConditionMet()) return false;
            *out = manager->answer;
            return true;
        }
        TestedManager* manager;
        TargetList* out;
    };
    // Area and domain match what InvaderWhere reports, so targets differ in the player id alone
    // and the tests can tell them apart by it.
    static Marn2ClientLib::BreakInTargetData Target(zk_uint32 player) {
        Marn2ClientLib::BreakInTargetData target;
        target.area_id = 10010203;
        target.domain_id = 5;
        target.player_id = player;
        return target;
    }

protected:
    INetSvrJob* NewListRequest(zk_uint8 type, zk_uint32 map, zk_uint32 domain, zk_uint32 count,
                               const Marn2Sv::MatchingParameter&, TargetList* targets) override {
        // Requests are recorded when the job is made, not when it ends, so the order of the lines
        // is the order in which the manager decided.
        requests.push_back("list " + std::to_string(type) + " " + std::to_string(map) + " " + std::to_string(domain) +
                           " x" + std::to_string(count));
        return NetSvrNewJob<ListJob>(this, targets);
    }
    INetSvrJob* NewBreakInRequest(zk_uint8 type, zk_uint32, zk_uint32, zk_uint32 target) override {
        requests.push_back("ask " + std::to_string(type) + " " + std::to_string(target));
        return NetSvrNewJob<HeldJob>(&ask);
    }
    INetSvrJob* NewRejectRequest(zk_uint8 type, zk_uint32, zk_uint32, zk_uint32 invader) override {
        requests.push_back("reject " + std::to_string(type) + " " + std::to_string(invader));
        return NetSvrNewJob<HeldJob>(&reject);
    }
    INetSvrJob* NewSummonJob(const std::string& id, NetSvrBreakInOwnerSlot* slot) override {
        // The slot is read while the job is being made, so the manager must have filled in the
        // invader before it asks for the job.
        requests.push_back("summon " + id + " " + std::to_string(slot->invaderPlayerId));
        return NetSvrNewJob<HeldJob>(&summon);
    }
    // Not recorded, so counts of requests cover lists, asks, rejections and summons but leave the
    // monitor out.
    INetSvrJob* NewMonitorJob(zk_uint8) override { return NetSvrNewJob<HeldJob>(&monitor); }
};

// Closes the loop between runner and manager: the runner reports a finished job here and the
// manager is told at once, before its own update in that frame. The owner id is checked so that it
// hears of its own jobs alone. The pointer is set later, in SetUp(), because the sink is built
// before the manager.
struct ToManager : INetSvrJobResultSink {
    NetSvrBreakInManager* manager = nullptr;
    std::vector<std::pair<zk_int32, zk_uint32>> finished;
    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override {
        finished.push_back({kind, result.word});
        if (ownerId == manager->GetId()) manager->OnJobFinished(kind, result);
    }
};

class NetSvrBreakInManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Activity 6 must have begun and completed for the chart to be in the state the searches
        // start from. The services and the game are static and have to be in place before Open().
        chart.BeginActivity(6);
        chart.CompleteActivity(6);  // logged in, alone
        sink.manager = &manager;
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        NetSvrQuery::SetGameReader(&where);
        NetSvrBreakInManager::SetGame(&game);
        manager.Open();
    }
    void TearDown() override {
        manager.Close();
        // After Close() one update of no length lets the runner deal with the jobs still held. The
        // static pointers are cleared last, since they refer to members of this fixture and the
        // next test builds new ones.
        runner.Update(0.0f);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrQuery::SetGameReader(nullptr);
        NetSvrBreakInManager::SetGame(nullptr);
    }
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            // The runner goes first, so a job that ends in a frame is known to the manager's
            // update in that same frame, while a job the manager starts is first updated a frame
            // later. The frame counts in the tests depend on this order.
            runner.Update(dt);
            manager.Update(dt);
        }
    }
    // Queues a phantom-type-8 search and lets the list answer with the players given.
    void SearchAndList(std::vector<zk_uint32> players) {
        ASSERT_TRUE(manager.QueueBreakIn(8));
        // The first frame starts the search and its list request. Of the two after the release,
        // the first brings the targets and asks one of them, and the second already counts against
        // the wait.
        Frames(1);
        ASSERT_TRUE(manager.IsSearching());
        for (zk_uint32 player : players) manager.answer.push_back(TestedManager::Target(player));
        manager.list.done = true;
        Frames(2);
    }
    NetSvrBreakInPermissionRecord Permission(zk_uint32 owner) {
        NetSvrBreakInPermissionRecord permission;
        permission.phantomType = 8;
        permission.targetPlayerId = owner;
        // Readable bytes, so JoinSession can log them and the test sees that the session passed
        // through unchanged.
        const std::string bytes = "owner-session";
        permission.session.session.Parse(reinterpret_cast<const zk_uint8*>(bytes.data()), bytes.size());
        return permission;
    }
    static NetSvrBreakInRequestRecord Request(zk_uint32 invader) {
        NetSvrBreakInRequestRecord request;
        request.phantomType = 8;
        request.invaderPlayerId = invader;
        // The id has 22 characters, more than the 16 a summon job keeps. The recorded summon shows
        // it in full, so the cut happens in the job and not in the manager.
        const std::string id = "invader-online-id-long";
        request.invaderOnlineId.assign(id.begin(), id.end());
        request.areaId = 10010203;
        request.domainId = 5;
        return request;
    }

    NetSvrStateChartManager chart;
    ToManager sink;
    // The order of these members matters: the runner takes the addresses of the chart and the
    // sink, and the manager that of the properties, so the manager comes last and is destroyed
    // first.
    NetSvrJobRunner runner{GetSystemHeapAllocator(), &chart, &sink};
    InvaderWhere where;
    RecordingGame game;
    NetSvrProperties properties{nullptr, nullptr};
    TestedManager manager{GetSystemHeapAllocator(), nullptr, &properties};
};

TEST(NetSvrBreakInTables, PhantomTypesBreakInTypesReplacementsAndRules) {
    // Each row is a phantom type and its break-in type. 4 stands for no break-in type, and -1 and
    // 19 get it like any other type outside the table.
    const zk_int32 types[][2] = {{8, 0}, {10, 0}, {15, 1}, {6, 2}, {14, 3}, {0, 4}, {5, 4}, {11, 4}, {19, 4}, {-1, 4}};
    for (const auto& c : types) EXPECT_EQ(NetSvrBreakInManager::BreakInTypeOf(c[0]), c[1]) << c[0];
    // (phantom type, covenant, area kind) -> phantom type.
    const zk_int32 replaced[][4] = {{8, 1, 4, 14}, {8, 3, 4, 14}, {8, 3, 0, 10}, {8, 3, 2, 10}, {8, 3, 1, 8},
                                    {8, 9, 1, 15}, {8, 9, 0, 8},  {8, 1, 0, 8},  {6, 3, 0, 6},  {10, 9, 1, 10}};
    // Only type 8 is replaced. Area kind 4 comes first: there covenant 3 gives 14, not 10.
    // Otherwise covenant 3 gives 10 in kinds 0 and 2, and covenant 9 gives 15 in kind 1. Types 6
    // and 10 stay as they are even where an 8 would change.
    for (const auto& c : replaced)
        EXPECT_EQ(NetSvrBreakInManager::ReplacePhantomType(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
    struct Rule {
        zk_int32 type;
        bool gradeZero;
        zk_int32 covenant, areaKind;
        bool allowed;
    };
    // The rows pair an allowed case with refused ones. Type 0 passes with grade zero in area kind
    // 0 but not in kind 3 or without the grade. Type 1 wants kind 1. Type 2 passes without grade
    // zero for covenant 2 in kind 4, and type 3 in kind 4. Type 4, no break-in type, is refused.
    const Rule rules[] = {{0, true, 1, 0, true},  {0, true, 1, 3, false}, {0, false, 1, 0, false}, {1, true, 1, 1, true},
                          {1, true, 1, 0, false}, {2, false, 2, 4, true}, {2, true, 1, 0, false},  {2, true, 2, 1, false},
                          {3, false, 5, 4, true}, {3, true, 1, 0, false}, {4, true, 1, 0, false}};
    for (const Rule& r : rules)
        EXPECT_EQ(NetSvrBreakInManager::RulesAllow(r.type, r.gradeZero, r.covenant, r.areaKind), r.allowed)
            << r.type << " " << r.covenant << " " << r.areaKind;
}

TEST_F(NetSvrBreakInManagerTest, QueuingReplacesByClassCovenantAndAreaAndNeedsRoomForEveryEntry) {
    auto queued = [&] {
        std::vector<zk_int32> out;
        for (zk_int32 i = 0; i < manager.GetQueueCount(); ++i) out.push_back(manager.GetQueueEntry(i).phantomType);
        return out;
    };
    // With class 4 in area kind 4 one call queues two entries, the replacement 14 and then the 8
    // that was asked for. In area kind 0 with covenant 3 the same class gets the single entry 10.
    game.chrClass = 4;
    game.areaKind = 4;
    EXPECT_TRUE(manager.QueueBreakIn(8));
    EXPECT_EQ(queued(), (std::vector<zk_int32>{14, 8}));
    where.covenant = 3;
    game.areaKind = 0;
    EXPECT_TRUE(manager.QueueBreakIn(8));
    EXPECT_EQ(queued(), (std::vector<zk_int32>{14, 8, 10}));
    // Three held: a search of two entries does not fit and queues nothing; one of one does.
    game.areaKind = 4;
    // The queue holds four. Three plus two would be five, so nothing is queued, not even the first
    // entry; three plus one still fits.
    EXPECT_FALSE(manager.QueueBreakIn(8));
    EXPECT_EQ(manager.GetQueueCount(), 3);
    game.chrClass = 0;
    EXPECT_TRUE(manager.QueueBreakIn(6));
    EXPECT_FALSE(manager.QueueBreakIn(6));  // more than 3 held
    EXPECT_EQ(queued(), (std::vector<zk_int32>{14, 8, 10, 6}));
    where.covenant = 9;
    game.chrClass = 4;
    game.areaKind = 1;
    // Logging out empties the queue, so the last search starts from nothing and its single entry
    // 15 can be checked alone.
    manager.OnLogout();
    EXPECT_TRUE(manager.QueueBreakIn(8));
    EXPECT_EQ(queued(), (std::vector<zk_int32>{15}));
}

TEST_F(NetSvrBreakInManagerTest, ASearchListsAsksAtRandomAndMovesOnAfterTheWaitOrARejection) {
    where.draws = {1, 0};  // second of three, then the first of the two left
    manager.ask.done = true;  // the server takes each ask at once; the owner answers by push
    SearchAndList({21, 22, 23});
    EXPECT_EQ(manager.requests, (std::vector<std::string>{"list 8 10010203 5 x7", "ask 8 22"}));
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"notice 8 35 N893"}));
    EXPECT_EQ(manager.GetSearchState(), NetSvrBreakInManager::kWaitAnswer);
    EXPECT_EQ(manager.GetTargets().size(), 2u);

    // Right after the list answered, 1.0 - 0.1 = 0.9 s are left. Eight more frames leave about 0.1
    // s, still waiting; the three after that run the wait out with room for rounding, and the next
    // owner is asked.
    EXPECT_FLOAT_EQ(manager.GetWaitTime(), 0.9f);  // one frame of the 1 s wait gone
    Frames(8);
    EXPECT_GT(manager.GetWaitTime(), 0.0f);
    EXPECT_EQ(manager.GetSearchState(), NetSvrBreakInManager::kWaitAnswer);
    Frames(3);
    EXPECT_EQ(manager.requests.back(), "ask 8 21");

    // A rejection moves on at once; a late one of the owner asked before does not.
    manager.OnBreakInRejected(8, {8, 22, 4});
    // Owner 22 timed out before, and its late answer must not cut short the wait for 21. The
    // manager therefore compares the owner in the rejection with the one asked last.
    EXPECT_EQ(manager.GetSearchState(), NetSvrBreakInManager::kWaitAnswer);
    manager.OnBreakInRejected(8, {8, 21, 4});
    EXPECT_EQ(manager.GetSearchState(), NetSvrBreakInManager::kChoose);
    Frames(1);
    // The draws are used up, so this choice takes draw 0 from the one target left.
    EXPECT_EQ(manager.requests.back(), "ask 8 23");
    manager.OnBreakInRejected(8, {8, 23, 4});
    Frames(1);  // no target left: message 11 with code 185, the search ends and its entry goes
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"notice 8 11 N185"}));
    EXPECT_FALSE(manager.IsSearching());
    EXPECT_EQ(manager.GetQueueCount(), 0);
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrBreakInManager::kInvadingActivity));
}

TEST_F(NetSvrBreakInManagerTest, AnEmptyListEndsTheSearchAndTheNextQueuedOneStarts) {
    ASSERT_TRUE(manager.QueueBreakIn(8));
    SearchAndList({});  // the second frame already starts the next one
    // An empty list gives code 598, while a list whose targets have all been asked gives 185. The
    // closing notice of the first search comes before the opening one of the second.
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"notice 8 35 N893", "notice 8 11 N598", "notice 8 35 N893"}));
    EXPECT_EQ(manager.GetQueueCount(), 1);
    // The second list is released too, but it was made in the last manager update and the runner
    // has not updated it yet, so this search is still open.
    EXPECT_TRUE(manager.IsSearching());
    EXPECT_EQ(manager.requests.size(), 2u);
    EXPECT_EQ(manager.GetQueueEntry(0).started, 1);
}

TEST_F(NetSvrBreakInManagerTest, APermissionOfTheOwnerAskedJoinsItsSessionAndAnyOtherIsDropped) {
    SearchAndList({22});
    game.Take();
    // The phantom type is right and only the owner differs, so it is the owner's id that gets this
    // permission dropped.
    manager.OnBreakInAllowed(8, Permission(99));  // not the owner asked
    EXPECT_TRUE(game.joins.empty());
    manager.OnBreakInAllowed(8, Permission(22));
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"notice 8 36 N555", "join 22 owner-session"}));
    ASSERT_EQ(game.joins.size(), 1u);
    EXPECT_EQ(game.joins[0].kind, 8u);
    EXPECT_EQ(game.joins[0].first, 2);
    EXPECT_EQ(game.joins[0].second, 0);
    EXPECT_EQ(game.joins[0].covenantRank, 3);
    // The queue entry goes as soon as the join starts, but activity 13 goes on until the join flow
    // reports its outcome.
    EXPECT_EQ(manager.GetQueueCount(), 0);
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrBreakInManager::kInvadingActivity));
    // The join flow's outcome: joined completes activity 13.
    manager.OnMultiplayEvent(8, 2);
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrBreakInManager::kInvadingActivity));
}

TEST_F(NetSvrBreakInManagerTest, ListFailuresShowTheirMessageAndTheFallbacksWhenTheNoticeIsNotShown) {
    struct Case {
        NetSvrJobResult result;
        std::vector<std::string> shown;
    };
    // Codes 7 and 3 have messages of their own, 12 and 53. Any other, here 9, gets message 13 with
    // the error text, where S9 is the result code and 638 the line number the manager passes
    // along.
    const Case cases[] = {{NetSvrJobResult::Make(0, 7, 1, 0), {"notice 8 12"}},
                          {NetSvrJobResult::Make(0, 3, 1, 0), {"notice 8 53"}},
                          {NetSvrJobResult::Make(0, 9, 1, 0), {"notice 8 13 S9@638"}}};
    for (const Case& c : cases) {
        manager.list = Control{true, true, c.result};
        ASSERT_TRUE(manager.QueueBreakIn(8));
        Frames(3);
        const std::vector<std::string> log = game.Take();
        // The first line is the opening notice, the second the failure. Each case removes its
        // queue entry, so the next one starts clean.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1], c.shown[0]);
        EXPECT_FALSE(manager.IsSearching());
        EXPECT_EQ(manager.GetQueueCount(), 0);
    }
    // A notice the service does not show falls back to the system message row.
    game.showNotices = false;
    game.chrClass = 4;
    game.areaKind = 0;
    where.covenant = 2;
    // The list now succeeds with no targets, which leads to code 598. Each notice is tried first
    // and then followed by its message row: 54 for the opening notice, 60 for the closing one.
    manager.list = Control{true, false};
    ASSERT_TRUE(manager.QueueBreakIn(6));
    Frames(3);
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"notice 6 35 N893", "row 54 N893", "notice 6 11 N598", "row 60 N598"}));
}

TEST_F(NetSvrBreakInManagerTest, AMonitorFailureEndsTheSearchWithItsMessageOrTheTextFallback) {
    game.showNotices = false;
    ASSERT_TRUE(manager.QueueBreakIn(8));
    Frames(1);
    game.Take();
    // The list is still waiting, so the monitor alone ends the search here. The manager also has
    // to cancel the list job, or its late answer would arrive for a search that is over.
    manager.monitor = Control{true, true, NetSvrJobResult::Make(0, 1, 0, 0)};  // sub-code 0: message 14
    Frames(2);
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"notice 8 14", "text 120101", "stop flow"}));
    EXPECT_FALSE(manager.IsSearching());
    EXPECT_EQ(manager.GetQueueCount(), 0);
    EXPECT_FALSE(runner.IsJobRunning(NetSvrBreakInManager::kId, NetSvrBreakInManager::kListJob));
}

TEST_F(NetSvrBreakInManagerTest, TheOwnerRejectsWhileSearchingAcceptsIntoFreeSlotsAndCountsJoins) {
    // Searching himself: rejected with code 1.
    ASSERT_TRUE(manager.QueueBreakIn(8));
    Frames(1);
    // The check only gives the verdict; it is OnBreakInRequested that acts on it and sends the
    // rejection.
    EXPECT_EQ(manager.CheckBreakInRequest(8, Request(50)), NetSvrBreakInManager::kRejectCode);
    manager.OnBreakInRequested(8, Request(50));
    EXPECT_EQ(manager.requests.back(), "reject 8 50");
    EXPECT_TRUE(runner.IsJobRunning(NetSvrBreakInManager::kId, NetSvrBreakInManager::kRejectJob));
    manager.OnLogout();

    // Accepted: the slots fill in order under jobs 2, 3, 4; with three guests on the way the chart
    // refuses a fourth summon, which is rejected.
    manager.requests.clear();
    // Invader 52 comes as type 6 (break-in type 2) and the others as type 8 (break-in type 0),
    // which the category check below needs. Slot 0 holds 51, slot 1 holds 52 and slot 2 holds 53.
    for (zk_uint32 invader = 51; invader <= 54; ++invader) manager.OnBreakInRequested(invader == 52 ? 6 : 8, Request(invader));
    EXPECT_EQ(manager.requests, (std::vector<std::string>{"summon invader-online-id-long 51", "summon invader-online-id-long 52",
                                                          "summon invader-online-id-long 53", "reject 8 54"}));
    for (zk_int32 slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(runner.IsJobRunning(NetSvrBreakInManager::kId, NetSvrBreakInManager::kFirstSummonJob + slot));
        EXPECT_EQ(manager.GetSlot(slot).invaderPlayerId, zk_uint32(51 + slot));
    }
    // A member who joined through a type-0 invasion clears category 0; type 2 leaves it.
    properties.CountOutcome(5, 1);
    ASSERT_EQ(properties.GetCategoryCount(0), 1);
    // In member events 1 means joined and 2 gave up, unlike OnMultiplayEvent, where 1 is a failed
    // join and 2 a successful one.
    manager.OnSessionMemberEvent(52, 1);
    EXPECT_EQ(manager.GetSlot(1).joinState, NetSvrBreakInOwnerSlot::kJoined);
    EXPECT_EQ(properties.GetCategoryCount(0), 1);
    manager.OnSessionMemberEvent(51, 1);
    EXPECT_EQ(properties.GetCategoryCount(0), 0);
    manager.OnSessionMemberEvent(53, 2);
    EXPECT_EQ(manager.GetSlot(2).joinState, NetSvrBreakInOwnerSlot::kGaveUp);
    // A failed summon frees its slot.
    manager.summon = Control{true, true};
    Frames(2);
    EXPECT_EQ(manager.GetSlot(2).inUse, 0);
}

TEST_F(NetSvrBreakInManagerTest, JoinFlowEventsMoveTheChartAndEndAFailedJoinsSearch) {
    SearchAndList({22});
    manager.OnBreakInAllowed(8, Permission(22));
    ASSERT_TRUE(chart.IsActivityRunning(NetSvrBreakInManager::kInvadingActivity));
    manager.OnMultiplayEvent(5, 1);  // no break-in type: ignored
    // The search counts as running while the join is on its way, even though its queue entry is
    // already gone.
    EXPECT_TRUE(manager.IsSearching());
    manager.OnMultiplayEvent(8, 1);  // the join failed
    EXPECT_FALSE(manager.IsSearching());
    EXPECT_EQ(manager.GetSearchState(), NetSvrBreakInManager::kIdle);
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrBreakInManager::kInvadingActivity));
    runner.Update(0.0f);  // the cancelled monitor goes
    EXPECT_FALSE(runner.IsJobRunning(NetSvrBreakInManager::kId, NetSvrBreakInManager::kMonitorJob));

    // Joined, away and back: 13 completes into the visiting state, 12 begins and completes out of it.
    chart.BeginActivity(NetSvrBreakInManager::kInvadingActivity);
    manager.OnMultiplayEvent(14, 2);
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kVisiting);
    manager.OnMultiplayEvent(14, 3);
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrBreakInManager::kAwayActivity));
    manager.OnMultiplayEvent(14, 4);
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrBreakInManager::kAwayActivity));
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
}

TEST_F(NetSvrBreakInManagerTest, TheOwnersSummonJobExpectsTheInvaderAndForgetsItOnTimeOut) {
    // The job is driven directly, without the runner. It keeps a pointer to the slot, so the slot
    // must outlive it, and a state set after the job has ended is still what PollOutcome() reads.
    NetSvrBreakInOwnerSlot slot;
    slot.inUse = 1;
    slot.invaderPlayerId = 51;
    slot.domainId = 5;
    slot.phantomType = 6;
    NetSvrBreakInSummonJob job("a-very-long-online-id-text", &slot, nullptr);
    EXPECT_EQ(job.GetOnlineId(), "a-very-long-onli");  // 16 characters
    ASSERT_TRUE(job.Start());
    // No network parameters: the time limit is 0 and the first frame runs out of it.
    job.Update(0.1f);
    ASSERT_TRUE(job.IsFinished());
    EXPECT_FALSE(job.GetResult().IsSuccess());
    // Start() registers the invader with the session, and the time-out takes that registration
    // back after its notice. Both calls must use the same shortened id, or the expectation would
    // stay behind.
    EXPECT_EQ(game.Take(), (std::vector<std::string>{"expect a-very-long-onli 6 51 5 mode 2", "notice 6 54",
                                                     "forget a-very-long-onli 51"}));
    // The outcome it polls is the slot's join state.
    slot.joinState = NetSvrBreakInOwnerSlot::kJoined;
    EXPECT_EQ(job.PollOutcome(), 1);
    EXPECT_EQ(job.CreateChildJob(), nullptr);  // no break-in interface
}

}  // namespace NetSvrBreakInManagerTestSupport
