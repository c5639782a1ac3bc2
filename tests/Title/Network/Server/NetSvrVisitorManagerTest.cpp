/*
 * Runs a visitor manager against a real job runner and state chart, with the game, the reader and
 * the network requests replaced by recorders. The manager's job factories are overridden to note
 * each request and return jobs that the test ends through a Control. A finished job's result
 * travels from the runner to the sink and from there to the manager's OnJobFinished, while the
 * manager's own Update starts searches, timers and summons. Services and fakes have to be
 * installed before Open and OnLogin, and many tests step the runner alone to look at the state
 * between a result and the manager's reaction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "Fixtures/RecordingSummonSignGame.h"
#include "Fixtures/RecordingVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"
#include "Title/Source/Network/Server/NetSvrVisitorManager.h"

namespace NetSvrVisitorManagerTestSupport {

using ZKTest::RecordingVisitorGame;

constexpr zk_uint32 kMapId = 0x0A010203u;  // map number 10010203
// Kinds have a code and a zero-based index. Requests, slots and session events use the code,
// cooldowns and list parameters the index, and the availability masks the bit of the index: 4 for
// this kind, 2 for the next.
constexpr zk_uint8 kCode12 = 12;           // kind index 2: hosted by flag 0, searched in the own area
constexpr zk_uint8 kCode11 = 11;           // kind index 1

// A job the test finishes.
struct Control {
    // `done` alone ends the job in success and `done` with `fail` in failure; `fail` alone leaves
    // it running.
    bool done = false;
    bool fail = false;
};
// Reads its control on every poll through a pointer it does not own, so the control must outlive
// the job. Jobs of one sort share a control, and one left at done ends the next such job as well.
struct HeldJob : NetJob::WaitUntilJob {
    explicit HeldJob(Control* control) : control(control) {}
    bool IsConditionMet() override { return control->done && !control->fail; }
    bool IsFailed() override { return control->done && control->fail; }
    Control* control;
};

// Where the player stands (area id settable), what it stands on, and the random words.
struct VisitorWhere : INetSvrGameReader {
    // A test moves the player by changing this between a request and its answer.
    zk_int32 areaId = 5;
    std::deque<zk_uint32> randoms;
    std::vector<std::string> shown;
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
    bool GetPlayerCharacter(zk_int32* type, zk_int32* locationType, zk_int32* locationValue) override {
        *type = 0, *locationType = 0, *locationValue = 0;
        return true;
    }
    zk_uint32 NextRandom() override {
        // With no words left the draw is 0, which picks the first candidate, so tests that do not
        // care about the choice need not set any.
        if (randoms.empty()) return 0;
        const zk_uint32 w = randoms.front();
        randoms.pop_front();
        return w;
    }
    bool ShowMultiplayNotice(zk_int32 notice, zk_uint8 kind) override {
        shown.push_back("multiplay " + std::to_string(notice) + " " + std::to_string(kind));
        // Refuses each notice, so the manager has to fall back to a system message and both
        // attempts end up in `shown`.
        return false;
    }
    void ShowSystemMessage(zk_int32 row, const char* text) override {
        shown.push_back("system " + std::to_string(row) + " " + text);
    }
};

// Area and domain match what the reader reports for the player, with the area given as map number
// and not as packed id.
Marn2ClientLib::VisitorData Candidate(zk_uint32 playerId, const char* userId = "visitor") {
    Marn2ClientLib::VisitorData entry;
    entry.area_id = 10010203;
    entry.domain_id = 5;
    entry.player_id = playerId;
    entry.user_id.assign(userId, userId + std::char_traits<char>::length(userId));
    return entry;
}

// The manager with its requests recorded and held.
class TestedVisitorManager : public NetSvrVisitorManager {
public:
    TestedVisitorManager() : NetSvrVisitorManager(nullptr, nullptr), properties(nullptr, nullptr) {}

    NetSvrProperties properties;
    // One switch per sort of job. Rejections have none, since their job succeeds by itself.
    Control list, summons, monitor;
    std::vector<SvrVisitorIF::GET_VISITOR_LIST_PARAM> listRequests;
    std::vector<SvrVisitorIF::REJECT_VISIT_PARAM> rejections;
    std::vector<std::string> summoned;  // "<player id> slot <index>"
    std::vector<zk_uint8> monitors;
    std::vector<zk_int32> marks;
    // Copied out when the list job succeeds, not when it is created, so a test can fill it after
    // the request has gone out.
    VisitorList answer;

    struct ListJob : HeldJob {
        ListJob(TestedVisitorManager* m, VisitorList* out) : HeldJob(&m->list), manager(m), out(out) {}
        bool IsConditionMet() override {
            // The result is written as a side effect of the condition becoming true. A failed job
            // never gets past this line, so its answer does not reach the manager even when one
            // was prepared.
            if (!HeldJob::IsConditionMet()) return false;
            *out = manager->answer;
            return true;
        }
        TestedVisitorManager* manager;
        VisitorList* out;
    };

protected:
    // The request is recorded when the manager builds the job, before the job has run.
    INetSvrJob* NewListJob(const SvrVisitorIF::GET_VISITOR_LIST_PARAM& parameters, VisitorList* out) override {
        listRequests.push_back(parameters);
        return NetSvrNewJob<ListJob>(this, out);
    }
    INetSvrJob* NewSummonJob(const NetSvrPlayerIdentity&, NetSvrVisitSlot* slot) override {
        // The slot is told apart by address: slot 1 if it matches, otherwise 0.
        summoned.push_back(std::to_string(slot->playerId) + " slot " + std::to_string(slot == &GetSlot(1) ? 1 : 0));
        return NetSvrNewJob<HeldJob>(&summons);
    }
    INetSvrJob* NewRejectJob(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters) override {
        rejections.push_back(parameters);
        return NewSuccessJob();
    }
    INetSvrJob* NewMonitorJob(zk_uint8 code) override {
        monitors.push_back(code);
        return NetSvrNewJob<HeldJob>(&monitor);
    }
    // The hook is const but hands out a mutable pointer, hence the cast; the managers in these
    // tests are not const objects themselves.
    NetSvrProperties* Properties() const override { return const_cast<NetSvrProperties*>(&properties); }
    void MarkPlayerStatus(zk_int32 item) override { marks.push_back(item); }
};

struct ToVisitorManager : INetSvrJobResultSink {
    NetSvrVisitorManager* manager = nullptr;
    std::vector<zk_int32> finished;
    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override {
        finished.push_back(kind);
        // Results of other owners are noted but not passed on, so the manager only hears of its
        // own jobs.
        if (ownerId == manager->GetId()) manager->OnJobFinished(kind, result);
    }
};

class NetSvrVisitorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart.BeginActivity(6);
        chart.CompleteActivity(6);  // logged in, alone
        sink.manager = &manager;
        // The manager reaches the runner and the chart through these statics, so they must be set
        // before it is opened.
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        NetSvrQuery::SetGameReader(&where);
        NetSvrSetVisitorGame(&game);
        NetSvrSummonSignUtil::SetGame(&notices);
        // Kind 12 hosts with covenant 5 and location value 3; its own area is searched.
        game.inputs.covenant = 5;
        game.inputs.locationValue = 3;
        // The wait time and the list size are read from the game's parameter block by offset. At
        // 0.1 seconds a frame the 30 seconds take 300 frames.
        game.floats[NetSvrVisitorManager::kWaitSecondsOffset] = 30.0f;
        game.words[NetSvrVisitorManager::kMaxCountOffset] = 4;
        manager.Open();
        manager.OnLogin();
    }
    void TearDown() override {
        manager.Close();
        // One pass without elapsed time after Close, while services and fakes are still
        // registered, so that jobs ending now can still reach them.
        runner.Update(0.0f);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrQuery::SetGameReader(nullptr);
        NetSvrSetVisitorGame(nullptr);
        NetSvrSummonSignUtil::SetGame(nullptr);
    }
    // The runner goes first, so a job that ends in a frame has reported to the manager before the
    // manager's update in that same frame. A timer started by the manager gets its first time step
    // one frame later.
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            runner.Update(dt);
            manager.Update(dt);
        }
    }
    // Kind 12 switched on, a search started and answered with the candidates.
    void SearchAnswered(std::vector<zk_uint32> players) {
        manager.SetVisitKindEnabled(kCode12, true);
        Frames(1);
        // A failed assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(manager.listRequests.size(), 1u);
        for (zk_uint32 p : players) manager.answer.push_back(Candidate(p));
        manager.list.done = true;
        // The runner alone is stepped, so the candidates can be inspected before the manager's
        // next update sends a visit to one of them. The list control stays at done, so a later
        // search would be answered on its first poll.
        runner.Update(0.1f);
    }
    NetSvrVisitRequestRecord Request(zk_uint8 code, zk_uint32 applicant = 900) {
        NetSvrVisitRequestRecord record;
        record.applicantPlayerId = applicant;
        record.areaId = 10010203;
        // Different from the player's own domain 5, so a rejection carrying 7 must have taken it
        // from the request.
        record.domainId = 7;
        record.kindCode = code;
        const zk_uint8 session[] = {0x5E, 0x55};
        record.session.Parse(session, sizeof session);
        return record;
    }

    NetSvrStateChartManager chart;
    ToVisitorManager sink;
    // Takes the addresses of the chart and the sink, which therefore have to be declared above it.
    NetSvrJobRunner runner{GetSystemHeapAllocator(), &chart, &sink};
    VisitorWhere where;
    RecordingVisitorGame game;
    ZKTest::RecordingSummonSignGame notices;
    TestedVisitorManager manager;
};


TEST_F(NetSvrVisitorManagerTest, AHostSearchesItsOwnAreaAndSendsAVisitToARandomCandidate) {
    SearchAnswered({301, 302, 303});
    const SvrVisitorIF::GET_VISITOR_LIST_PARAM& asked = manager.listRequests[0];
    EXPECT_EQ(asked.areaId, 10010203u);
    EXPECT_EQ(asked.domainId, 5u);
    EXPECT_EQ(asked.maxCount, 4u);
    EXPECT_EQ(asked.kindIndex, 2);
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kWorking);
    ASSERT_EQ(manager.GetCandidates().size(), 3u);
    // The answer has been moved on into the candidates; the raw list does not keep a second copy.
    EXPECT_TRUE(manager.GetVisitorList().empty());

    where.randoms = {4};  // 4 mod 3: the second candidate
    Frames(1);
    EXPECT_EQ(manager.summoned, (std::vector<std::string>{"302 slot 0"}));
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kSummoning);
    const NetSvrVisitSlot& slot = manager.GetSlot(0);
    EXPECT_TRUE(slot.inUse);
    EXPECT_EQ(slot.kindCode, kCode12);
    EXPECT_EQ(slot.areaId, 10010203u);
    EXPECT_EQ(slot.domainId, 5u);
    EXPECT_EQ(slot.reason, NetSvrVisitSlot::kNoRejection);
    // The chosen candidate is taken out as soon as the visit is requested, not when it succeeds,
    // and the others keep their order.
    ASSERT_EQ(manager.GetCandidates().size(), 2u);
    EXPECT_EQ(manager.GetCandidates()[0].player_id, 301u);
    EXPECT_EQ(manager.GetCandidates()[1].player_id, 303u);
}

TEST_F(NetSvrVisitorManagerTest, ASearchEndsInWaitingWhenEmptyFailedOrAnsweredAfterTheAreaChanged) {
    struct Case {
        const char* name;
        bool fail;
        bool moved;
        std::vector<zk_uint32> players;
    };
    const Case cases[] = {{"empty", false, false, {}}, {"failed", true, false, {301}}, {"moved", false, true, {301}}};
    manager.SetVisitKindEnabled(kCode12, true);
    zk_size_t searches = 0;
    for (const Case& c : cases) {
        Frames(1);
        ASSERT_EQ(manager.listRequests.size(), ++searches) << c.name;
        // The state remains idle during a search; only IsSearching tells the two apart.
        ASSERT_EQ(manager.GetState(), NetSvrVisitorManager::kIdle) << c.name;
        ASSERT_TRUE(manager.IsSearching()) << c.name;
        for (zk_uint32 p : c.players) manager.answer.push_back(Candidate(p));
        // The search asked for area 5 and the player is in 6 when the answer arrives, so the
        // answer is discarded although the job succeeded.
        if (c.moved) where.areaId = 6;
        manager.list.fail = c.fail;
        manager.list.done = true;
        runner.Update(0.1f);
        EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kWaiting) << c.name;
        EXPECT_FALSE(manager.IsSearching()) << c.name;
        EXPECT_TRUE(manager.GetCandidates().empty()) << c.name;
        EXPECT_TRUE(manager.GetVisitorList().empty()) << c.name;
        where.areaId = 5;
        // Otherwise the next search would end on its first poll with this case's outcome.
        manager.list = Control();
        manager.answer.clear();
        // 302 frames are 30.2 seconds: one to start the timer, 300 to run it, and one to spare for
        // getting back to idle before the next case searches.
        Frames(302);  // the waiting timer, then idle again
    }
}

TEST_F(NetSvrVisitorManagerTest, WaitingRunsTheParameterTimerThenSearchesAgain) {
    SearchAnswered({});
    ASSERT_EQ(manager.GetState(), NetSvrVisitorManager::kWaiting);
    Frames(1);  // the 30-second timer starts
    EXPECT_TRUE(manager.IsJobRunning(NetSvrVisitorManager::kWaitJob));
    // The timer began in the manager's half of the previous frame, so it has run for 29.9 seconds
    // after these and must still be pending.
    Frames(299);
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kWaiting);
    Frames(3);
    EXPECT_EQ(manager.listRequests.size(), 2u);
}

TEST_F(NetSvrVisitorManagerTest, WithBothSlotsInUseAChosenCandidateIsConsumedWithoutARequest) {
    SearchAnswered({301, 302, 303});
    where.randoms = {0, 0, 0};
    Frames(1);  // 301 into slot 0
    // The summon job is still held and the slot stays in use with its outcome recorded, so the
    // next candidate has to take slot 1.
    manager.OnVisitorSessionEvent(kCode12, 301, 2);  // failed guest: back to the candidates
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kWorking);
    Frames(1);  // 302 into slot 1
    manager.OnVisitorSessionEvent(kCode12, 302, 2);
    Frames(1);  // 303 has no slot
    // The third candidate was drawn and removed, but no third request exists: running out of slots
    // does not put a candidate back.
    EXPECT_EQ(manager.summoned, (std::vector<std::string>{"301 slot 0", "302 slot 1"}));
    EXPECT_TRUE(manager.GetCandidates().empty());
    EXPECT_EQ(manager.GetSlot(0).outcome, 2u);
    EXPECT_EQ(manager.GetSlot(1).playerId, 302u);
}

TEST_F(NetSvrVisitorManagerTest, AFailedSummonShowsTheRejectionOfItsReasonAndFreesTheSlot) {
    SearchAnswered({301, 302});
    where.randoms = {0};
    Frames(1);
    // A rejection for another player changes nothing; the visitor's own stores its reason.
    manager.OnVisitRejected({999, 0});
    EXPECT_EQ(manager.GetSlot(0).reason, NetSvrVisitSlot::kNoRejection);
    // The push only stores the reason in the slot. Nothing is shown until the summon job itself
    // fails, and reason 2 then selects notice 6.
    manager.OnVisitRejected({301, 2});
    EXPECT_EQ(manager.GetSlot(0).reason, 2u);
    manager.summons.done = manager.summons.fail = true;
    // No manager update follows, so 302 cannot be sent into the freed slot before the checks.
    runner.Update(0.1f);
    EXPECT_FALSE(manager.GetSlot(0).inUse);
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kWorking);
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"notice 12 6"}));
}

TEST_F(NetSvrVisitorManagerTest, ARemovalPushDropsTheCandidateWhileSearching) {
    SearchAnswered({301, 302});
    manager.OnVisitorRemoved({302});
    // An id that is not among the candidates is ignored.
    manager.OnVisitorRemoved({777});
    ASSERT_EQ(manager.GetCandidates().size(), 1u);
    EXPECT_EQ(manager.GetCandidates()[0].player_id, 301u);
}

TEST_F(NetSvrVisitorManagerTest, ACooldownBlocksSearchesOfItsKindUntilItRunsOut) {
    // Takes the kind's index, 2, and not its code, 12.
    manager.SetCooldown(2, 1.0f);
    manager.SetVisitKindEnabled(kCode12, true);
    Frames(5);
    EXPECT_TRUE(manager.listRequests.empty());
    // Eleven frames in all are 1.1 seconds, enough to pass 1.0 in spite of rounding in the 0.1
    // steps. The cooldown stops at exactly zero instead of going negative, and the search starts
    // without another trigger.
    Frames(6);
    EXPECT_EQ(manager.GetCooldown(2), 0.0f);
    EXPECT_EQ(manager.listRequests.size(), 1u);
}

TEST_F(NetSvrVisitorManagerTest, TheCooldownIsMinPlusTheSpanTimesTheRandomFraction) {
    struct Case {
        zk_uint32 w;
        // Worked from the formula below with bounds 10 and 20: 0x80000000 >> 9 is 0x400000, which
        // makes 1.5, so r is 0.5 and the result 15. 0xFFFFFFFF gives 0x7FFFFF plus a carry of 1,
        // which makes 2.0, so r reaches 1 and the maximum can occur.
        zk_float32 expected;
    };
    // r's bits are 0x3F800000 + (w >> 9) + ((w >> 8) & 1), minus 1.0.
    const Case cases[] = {{0u, 10.0f},
                          {0x80000000u, 15.0f},
                          {0xFFFFFFFFu, 20.0f},
                          {0x100u, 10.0f + 10.0f * 1.1920929e-7f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(NetSvrVisitorManager::CooldownOf(10.0f, 20.0f, c.w), c.expected) << c.w;
}

TEST_F(NetSvrVisitorManagerTest, TheCooldownBoundsAreReadOnceAndAFailedReadIsTriedAgain) {
    NetSvrVisitorCooldownBounds bounds;
    EXPECT_EQ(bounds.Get(1, game).max, 0.0f);  // no bounds in the block yet
    // A read that finds no bounds is not cached, so values that appear later are still picked up.
    EXPECT_FALSE(bounds.IsLoaded());
    for (zk_uint32 k = 0; k < 3; ++k) {
        // Each kind has a pair of floats 8 bytes apart, minimum first: 10 and 15 for index 0, 20
        // and 25 for index 1, 30 and 35 for index 2.
        game.floats[348 + 8 * k] = 10.0f * zk_float32(k + 1);
        game.floats[352 + 8 * k] = 10.0f * zk_float32(k + 1) + 5.0f;
    }
    EXPECT_EQ(bounds.Get(1, game).min, 20.0f);
    EXPECT_EQ(bounds.Get(1, game).max, 25.0f);
    const zk_int32 reads = game.floatReads;
    // This is the minimum of index 1 (348 + 8). The changed value must not show, because the first
    // successful read is kept.
    game.floats[356] = 99.0f;
    EXPECT_EQ(bounds.Get(1, game).min, 20.0f);
    // Index 2 had not been asked for yet, but the read count does not move: one load covers all
    // three kinds.
    EXPECT_EQ(bounds.Get(2, game).max, 35.0f);
    EXPECT_EQ(game.floatReads, reads);
}

TEST_F(NetSvrVisitorManagerTest, TheEndOfAVisitStartsTheKindsCooldownAndFreesTheSlot) {
    // With minimum and maximum equal the random part drops out, so the cooldown is 40 whatever
    // word is drawn.
    for (zk_uint32 k = 0; k < 3; ++k) game.floats[348 + 8 * k] = game.floats[352 + 8 * k] = 40.0f;
    SearchAnswered({301});
    Frames(1);
    manager.OnVisitorSessionEvent(kCode12, 301, 1);  // arrived
    EXPECT_EQ(manager.GetSlot(0).outcome, 1u);
    // An arrival stores its outcome in the slot and sends the manager to waiting, while the slot
    // stays taken for the visit.
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kWaiting);
    manager.OnVisitorSessionEvent(kCode12, 301, 3);  // the end of a visit needs the hosting state
    EXPECT_TRUE(manager.GetSlot(0).inUse);
    // The summon job's success is what brings the chart to hosting; only from there does event 3
    // end the visit.
    manager.summons.done = true;
    runner.Update(0.1f);
    ASSERT_EQ(chart.GetChart().state, NetSvrStateChartManager::kHosting);
    manager.OnVisitorSessionEvent(7, 301, 3);  // not a visitor kind code: nothing
    EXPECT_TRUE(manager.GetSlot(0).inUse);
    manager.OnVisitorSessionEvent(kCode12, 301, 3);
    EXPECT_FALSE(manager.GetSlot(0).inUse);
    EXPECT_FLOAT_EQ(manager.GetCooldown(2), 40.0f);
    // The cooldown belongs to the visited kind's index alone, so other kinds can still be
    // searched.
    EXPECT_EQ(manager.GetCooldown(0), 0.0f);
}

TEST_F(NetSvrVisitorManagerTest, AVisitRequestIsRejectedWithTheReasonOfTheFirstRefusal) {
    struct Case {
        const char* name;
        zk_uint8 code;
        bool enableKind;
        bool acceptsMultiplay;
        bool busy;
        // What the host is told: 0 when the summon manager is busy, 2 for the other refusals here.
        // The busy case passes the checks for kind and multiplay, so it shows the busy reason on
        // its own.
        zk_uint32 reason;
        // Code 99 belongs to no kind and is answered with index 2, the row that also serves
        // unknown codes.
        zk_uint32 kindIndex;
        zk_int32 locationValue;
    };
    // Kind 11 is visitable with covenant 6 once switched on; row 2 (code 12, and any code it
    // lacks) with location value 3.
    const Case cases[] = {{"kind bit clear", kCode11, false, true, false, 2, 1, 0},
                          {"multiplay refused", kCode11, true, false, false, 2, 1, 0},
                          {"summon manager busy", kCode11, true, true, true, 0, 1, 0},
                          {"no visitor kind", 99, true, true, false, 2, 2, 3}};
    game.inputs.covenant = 6;
    for (const Case& c : cases) {
        manager.rejections.clear();
        manager.SetVisitKindEnabled(kCode11, c.enableKind);
        game.inputs.locationValue = c.locationValue;
        game.acceptsMultiplay = c.acceptsMultiplay;
        game.busy = c.busy;
        // Availability is worked out in the manager's update, so the new inputs need a frame
        // before the request can see them.
        Frames(1);
        manager.OnVisitRequest(Request(c.code));
        ASSERT_EQ(manager.rejections.size(), 1u) << c.name;
        const SvrVisitorIF::REJECT_VISIT_PARAM& r = manager.rejections[0];
        EXPECT_EQ(r.reason, c.reason) << c.name;
        EXPECT_EQ(r.applicantPlayerId, 900u);
        EXPECT_EQ(r.areaId, 10010203u);
        EXPECT_EQ(r.domainId, 7u);
        EXPECT_EQ(r.kindIndex, c.kindIndex) << c.name;
        // Lets the reject job finish, so that the next case does not start with it still running.
        runner.Update(0.1f);
    }
    EXPECT_TRUE(game.joinedSessions.empty());
}

TEST_F(NetSvrVisitorManagerTest, AnAcceptedVisitShowsTheNoticeJoinsTheHostAndMonitorsTheSession) {
    game.inputs.covenant = 6;
    game.inputs.locationValue = 0;
    manager.SetVisitKindEnabled(kCode11, true);
    Frames(1);
    // Bit 1, for kind index 1. Without it the request below would be refused with reason 2.
    ASSERT_TRUE(manager.GetVisitorAvailability().current & 2u);
    manager.OnVisitRequest(Request(kCode11));
    EXPECT_TRUE(manager.rejections.empty());
    // Notice 37, and with the service refusing it the kind's fallback row with the text.
    EXPECT_EQ(where.shown, (std::vector<std::string>{"multiplay 37 11", "system 68 text 3355/496"}));
    // No frame has run since the request: notice, activity, join and monitor all follow within the
    // one call.
    EXPECT_TRUE(chart.IsActivityRunning(NetSvrVisitorManager::kBeingVisitedActivity));
    EXPECT_EQ(game.joinedSessions, (std::vector<std::vector<zk_uint8>>{{0x5E, 0x55}}));
    EXPECT_EQ(manager.monitors, (std::vector<zk_uint8>{kCode11}));
    EXPECT_TRUE(manager.IsJobRunning(NetSvrVisitorManager::kMonitorJob));
    // A monitor that fails stops the multiplay flow (job 5).
    manager.monitor.done = manager.monitor.fail = true;
    runner.Update(0.1f);
    // The first pass ends the monitor and reports its failure, which starts the stop job; the
    // second lets that job finish and show up in the sink.
    runner.Update(0.1f);
    EXPECT_NE(std::find(sink.finished.begin(), sink.finished.end(), NetSvrVisitorManager::kStopJob), sink.finished.end());
    // Steps 0/1 of the join give it up again.
    manager.OnVisitStep(kCode11, 1);
    EXPECT_FALSE(chart.IsActivityRunning(NetSvrVisitorManager::kBeingVisitedActivity));
}

TEST_F(NetSvrVisitorManagerTest, AvailabilityChangesMarkTheKindsStatusItem) {
    // Kind 12 may be visited without a switch: the first refresh turns it on.
    Frames(1);
    EXPECT_EQ(manager.GetVisitorAvailability().current, 4u);
    EXPECT_EQ(manager.marks, (std::vector<zk_int32>{25}));
    // Item 25 is marked when the mask changes, not on each frame, so a second unchanged frame adds
    // nothing.
    Frames(1);
    EXPECT_EQ(manager.marks.size(), 1u);
    manager.SetVisitKindEnabled(kCode12, true);
    Frames(1);
    EXPECT_EQ(manager.GetHostAvailability().current, 4u);
    // The visitor mask is the same as before; the change on the host side marks the same item a
    // second time.
    EXPECT_EQ(manager.marks, (std::vector<zk_int32>{25, 25}));
    bool available = false;
    manager.HasAvailableVisitKind(&available);
    EXPECT_TRUE(available);
    game.bootstrap = false;
    // The answer goes through the pointer and is written in the negative case too, since the
    // variable held true before. It follows the bootstrap flag directly, without waiting for a
    // frame.
    manager.HasAvailableVisitKind(&available);
    EXPECT_FALSE(available);
}

TEST_F(NetSvrVisitorManagerTest, LogoutEndsTheSearchAndEmptiesTheSlots) {
    SearchAnswered({301, 302});
    Frames(1);
    ASSERT_TRUE(manager.GetSlot(0).inUse);
    // The search, the state and the slots are reset within the call itself. The summon job is
    // still held by its control, so only the logout can have ended it by the runner pass below.
    manager.OnLogout();
    EXPECT_FALSE(manager.IsSearching());
    EXPECT_EQ(manager.GetState(), NetSvrVisitorManager::kIdle);
    EXPECT_FALSE(manager.GetSlot(0).inUse);
    runner.Update(0.1f);
    EXPECT_FALSE(manager.IsJobRunning(NetSvrVisitorManager::kFirstSummonJob));
}

}  // namespace NetSvrVisitorManagerTestSupport
