/*
 * Drives the message manager with a real job runner and state chart against a fake game that
 * writes the calls it gets into a text log. The manager asks the game for jobs, the runner steps
 * them, and their results collect in a sink. Nothing passes those results on by itself: a test or
 * helper has to give them to OnJobFinished and clear the sink. Many expectations compare the whole
 * log, so the order of the manager's calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrBloodMessagePushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

// Keeps results in the order they arrive, with the job kind but without the first argument. It
// grows until a test clears it, so code that expects exactly one report must start from an empty
// list.
struct BloodMsgSink : public INetSvrJobResultSink {
    std::vector<std::pair<zk_int32, NetSvrJobResult>> reports;
    void DispatchJobResult(zk_int32, zk_int32 kind, NetSvrJobResult result) override { reports.push_back({kind, result}); }
};

// Records what the manager asks of the game; requests are refused (null jobs) and noted.
struct BloodMsgGame : public INetSvrBloodMessageGame {
    // Keyed by parameter offset. 136 and 140 bound the own and read histories; the 20 at 104 is
    // the total seen in the "List" log line. An offset that is absent makes GetParamU32 return
    // false, which is how a test plays parameters that have not loaded.
    std::map<zk_uint32, zk_uint32> params{{136, 3}, {140, 4}, {104, 20}, {108, 3}, {112, 2}, {120, 6}};
    bool hasHealParam = true;
    zk_uint8 healPercent = 25;
    bool inGame = true;
    bool hasPlayer = true;
    zk_int32 modeColumn = 0;
    zk_int32 hp = 100, maxHp = 1000;
    std::vector<std::string> log;
    std::map<zk_uint32, BloodMessageInfo> serverSigns;
    bool hasWritePlacement = false;
    NetSvrSignPlacement writePlacement;

    bool GetParamU32(zk_uint32 offset, zk_uint32& out) const override {
        auto it = params.find(offset);
        if (it == params.end()) return false;
        out = it->second;
        return true;
    }
    // Writes the value even when it returns false, so the manager has to go by the return value:
    // with 0 percent and no parameter it must heal fully, not by nothing.
    bool GetParamByte(zk_uint32, zk_uint8& out) const override {
        out = healPercent;
        return hasHealParam;
    }
    bool IsInGame() const override { return inGame; }
    // The floor is fixed at 6, which is the value expected both in the sent data and in the saved
    // record.
    bool GetWritePlacement(NetSvrSignPlacement& p, zk_uint8& floor) const override {
        if (!hasWritePlacement) return false;
        p = writePlacement;
        floor = 6;
        return true;
    }
    void RemoveSign(zk_uint32 handle) override { log.push_back("RemoveSign " + std::to_string(handle)); }
    bool ReadServerMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override {
        auto it = serverSigns.find(handle);
        if (it == serverSigns.end()) return false;
        out = it->second;
        return true;
    }
    bool GetPlayerModeColumn1(zk_int32& out) const override {
        out = modeColumn;
        return hasPlayer;
    }
    zk_int32 GetHp() const override { return hp; }
    zk_int32 GetMaxHp() const override { return maxHp; }
    // Stores the value unclamped, so the cap at maximum hit points has to come from the manager.
    void SetHp(zk_int32 v) override { hp = v; }
    void RestartEffect(zk_int32 slot, zk_int32 effect, zk_int32 dummy) override {
        log.push_back("Effect " + std::to_string(slot) + " " + std::to_string(effect) + " " + std::to_string(dummy));
    }
    void ShowNetMessage(zk_int32 id) override { log.push_back("Notice " + std::to_string(id)); }
    void SetSignRatingCount(zk_uint32 handle, zk_uint32 count) override {
        log.push_back("Count " + std::to_string(handle) + " " + std::to_string(count));
    }
    bool areaOnline = true;
    bool IsAreaOnline() const override { return areaOnline; }
    void EnterWritingState() override { log.push_back("Writing"); }
    // Answers 30 for whichever offset is asked. The list interval comes from here, and the test
    // with full cells counts its frames by it.
    bool GetParamFloat(zk_uint32, zk_float32& out) const override {
        out = 30.0f;
        return true;
    }
    std::vector<zk_uint32> cells{40, 41, 42};
    std::map<zk_uint32, zk_uint32> held;
    std::set<zk_uint32> inWorld;
    bool GetCellsAboutPlayer(zk_int32& mapId, std::vector<zk_uint32>& out) const override {
        // Jobs name this block by a decimal number with two digits per byte: 0x0A, 0x01, 0x02,
        // 0x03 becomes 10 01 02 03, that is 10010203.
        mapId = 0x0A010203;
        out = cells;
        return true;
    }
    bool CanPlaceMessages() const override { return true; }
    // A cell missing from the map holds nothing, so an empty map means that every cell has room.
    zk_uint32 CountServerMessages(zk_uint32 cell) const override {
        auto it = held.find(cell);
        return it == held.end() ? 0 : it->second;
    }
    bool HasServerMessage(zk_uint32 id) const override { return inWorld.count(id) != 0; }
    void MakeRoomForServerMessages(zk_uint32 n) override { log.push_back("Room " + std::to_string(n)); }
    void CreateServerMessage(const NetSvrSignPlacement& p, zk_uint32 id, zk_uint32 rating, const BloodMessageContent&,
                             zk_uint8 floor) override {
        log.push_back("Server " + std::to_string(id) + " " + std::to_string(rating) + " " + std::to_string(floor) +
                      " at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.z)) + " cell " +
                      std::to_string(p.cellId));
    }
    void RemoveAllServerMessages() override { log.push_back("ClearServer"); }
    zk_uint32 GetOwnPlayerId() const override { return 1; }
    std::vector<NetSvrBloodMessageCellLimit> sentLimits;
    std::vector<App_BloodMessageData> answer;
    // Fills the caller's vector while the job is being made, so out must point at storage that
    // already exists. The limits are copied because the tests look at them after the call has
    // returned.
    INetSvrJob* MakeListJob(zk_int32 map, const std::vector<NetSvrBloodMessageCellLimit>& limits, zk_uint32 total,
                            std::vector<App_BloodMessageData>* out) override {
        log.push_back("List " + std::to_string(map) + " " + std::to_string(total));
        sentLimits = limits;
        *out = answer;
        return NewSuccessJob();
    }
    std::set<zk_int32> loadedBlocks{0x0A010203};
    // Returning false is how a block counts as not loaded; messages received for such a block are
    // not placed.
    bool GetAreaOrigin(zk_int32 mapId, zk_float32 origin[3]) const override {
        if (loadedBlocks.count(mapId) == 0) return false;
        // The origin is not zero on purpose: a position wrongly shifted by it would show. The
        // written x of 103 would be sent as 3, and a received x of 5 would be placed at 105.
        origin[0] = 100.0f;
        origin[1] = 0.0f;
        origin[2] = -50.0f;
        return true;
    }
    // Counts up and never reuses a number, so nextHandle - 1 is the sign placed last.
    zk_uint32 nextHandle = 500;
    std::map<zk_uint32, BloodMessageInfo> ownSigns;
    // The stored record gets neither a message id nor its handle. The id is known only once the
    // create job has answered, and the manager brings the two together in its history.
    zk_uint32 CreateOwnMessage(const NetSvrSignPlacement& p, zk_uint8 floor, const BloodMessageContent& c) override {
        BloodMessageInfo r;
        r.valid = 1;
        r.placement = p;
        r.floorIndex = floor;
        r.content = c;
        ownSigns[nextHandle] = r;
        log.push_back("Place " + std::to_string(nextHandle));
        return nextHandle++;
    }
    // RemoveSign only logs, so a sign stays readable here after it has been removed.
    bool ReadMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override {
        auto it = ownSigns.find(handle);
        if (it == ownSigns.end()) return false;
        out = it->second;
        return true;
    }
    // The create answer: the id it hands out, or refused (0).
    zk_uint32 createdId = 900;
    bool removeSucceeds = true;
    NetSvrBloodMessageAppData sentData;
    INetSvrJob* MakeCreateJob(zk_int32 map, zk_uint32 cell, const NetSvrBloodMessageAppData& data,
                              zk_uint32* newId) override {
        log.push_back("Create " + std::to_string(map) + " " + std::to_string(cell));
        sentData = data;
        // Refusal is a job that fails, not a null pointer, so the failure comes up while the
        // sequence runs, when the new sign is already in the world. newId is left untouched.
        if (createdId == 0) return NewFailJob(NetSvrJobResult::Failure());
        *newId = createdId;
        return NewSuccessJob();
    }
    bool removeJobs = false;  // hand out real removal jobs (for the create sequence)
    // By default this returns null, a request that could not be made. removeSucceeds matters only
    // once removeJobs is set.
    INetSvrJob* MakeRemoveJob(zk_int32 map, zk_uint32 cell, zk_uint32 id) override {
        log.push_back("Remove " + std::to_string(map) + " " + std::to_string(cell) + " " + std::to_string(id));
        if (!removeJobs) return nullptr;
        return removeSucceeds ? NewSuccessJob() : NewFailJob(NetSvrJobResult::Failure());
    }
    INetSvrJob* MakeEvaluateJob(zk_int32 map, zk_uint32 cell, zk_uint32 id) override {
        log.push_back("Evaluate " + std::to_string(map) + " " + std::to_string(cell) + " " + std::to_string(id));
        return nullptr;
    }
};

// A handle of 0 stands for a message without a sign in the world, which is what makes it a
// candidate for placing at login.
BloodMessageInfo Message(zk_uint32 id, zk_uint32 handle = 0) {
    BloodMessageInfo r;
    r.valid = 1;
    r.messageId = id;
    r.signHandle = handle;
    r.placement.mapId = 0x0A010203;  // map number 10010203
    r.placement.cellId = 40;
    return r;
}

// The runner holds pointers to the chart and the sink, and the manager one to the game. Members
// are built in declaration order and destroyed in reverse, so each user has to stay below what it
// points at.
struct BloodMessageManagerTest : public ::testing::Test {
    NetSvrStateChartManager chart;
    BloodMsgSink sink;
    NetSvrJobRunner runner{nullptr, &chart, &sink};
    BloodMsgGame game;
    NetSvrBloodMessageManager manager{&game};

    void SetUp() override {
        // Activity 6 is run to its end first; the assertion below then makes sure that the chart
        // lets a rating start, so a later refusal is the manager's own.
        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        ASSERT_TRUE(chart.CanStartActivity(NetSvrBloodMessageManager::kRateActivity));
        ASSERT_TRUE(manager.Initialize());
    }
    // The services are shared by all sub-managers and outlive the fixture, while the runner and
    // the chart do not. Without this reset the pointers would dangle between tests.
    void TearDown() override { AbstractNetSvrSubManager::SetServices(nullptr, nullptr); }
};

// Runs the runner until the manager's create sequence has ended and hands the result on.
void FinishCreate(NetSvrJobRunner& runner, BloodMsgSink& sink, NetSvrBloodMessageManager& manager, float step) {
    // Stops at the first report and gives up after 20 frames, so a sequence that hangs ends in a
    // failed assertion and not in an endless loop.
    for (int frame = 0; frame < 20 && sink.reports.empty(); ++frame) runner.Update(step);
    // A fatal assertion in a helper leaves only the helper; the calling test carries on with its
    // own expectations.
    ASSERT_EQ(sink.reports.size(), 1u);
    manager.OnJobFinished(sink.reports[0].first, sink.reports[0].second);
    sink.reports.clear();
}

TEST_F(BloodMessageManagerTest, WritingWaitsThenPlacesAndKeepsTheNewId) {
    game.hasWritePlacement = true;
    game.writePlacement.mapId = 0x0A010203;
    game.writePlacement.x = 103.0f;
    game.writePlacement.z = -48.0f;
    game.writePlacement.cellId = 41;
    BloodMessageContent content;
    content.template1 = 12;
    ASSERT_TRUE(manager.CreateBloodMessage(content));
    EXPECT_FALSE(manager.CreateBloodMessage(content));  // one create at a time
    EXPECT_EQ(game.log, (std::vector<std::string>{"Writing"}));

    runner.Update(1.9f);  // still in the 2 s wait
    EXPECT_EQ(game.log.size(), 1u);
    // 1.9 s plus 0.2 s passes the 2 s wait. The sign is placed before the create request is sent.
    FinishCreate(runner, sink, manager, 0.2f);
    EXPECT_EQ(game.log, (std::vector<std::string>{"Writing", "Place 500", "Create 10010203 41"}));
    // The placement's position is local to its area already: it is sent as it is.
    EXPECT_FLOAT_EQ(game.sentData.position[0], 103.0f);
    EXPECT_FLOAT_EQ(game.sentData.position[2], -48.0f);
    EXPECT_EQ(game.sentData.floorIndex, 6);
    // The message joins the own history once the finished job has been handed back: id 900 comes
    // from the answer and handle 500 from the sign placed earlier, which is then no longer
    // pending.
    ASSERT_EQ(manager.GetHistory()->GetOwnCount(), 1u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(0).messageId, 900u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(0).signHandle, 500u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(0).content.template1, 12);
    EXPECT_EQ(manager.GetPendingSign(), 0u);

    // Refused in a mode that does not allow writing, or with the area not online.
    game.modeColumn = 3;
    EXPECT_FALSE(manager.CanCreateBloodMessage());
    EXPECT_FALSE(manager.CreateBloodMessage(content));
    // The mode is put back first, so that only the offline area can cause the next refusal.
    game.modeColumn = 0;
    game.areaOnline = false;
    EXPECT_FALSE(manager.CreateBloodMessage(content));
}

TEST_F(BloodMessageManagerTest, FullOwnListEvictsOldestLocallyAtOnceAndOnTheServerAfter) {
    struct Case {
        const char* name;
        zk_uint32 createdId;
        bool removeSucceeds;
        zk_uint32 ownAfter;
    };
    // The own list holds 3. Evicting one leaves 2, and a successful create brings it back to 3
    // whether or not the removal worked. A failed create stays at 2, because the evicted message
    // is not restored.
    const Case cases[] = {{"both succeed", 900, true, 3},
                          {"removal fails: create still succeeds", 901, false, 3},
                          {"create fails: oldest gone locally only", 0, true, 2}};
    game.hasWritePlacement = true;
    game.writePlacement.mapId = 0x0A010203;
    for (const Case& c : cases) {
        manager.GetHistory()->Clear();
        // The order of adding decides the age: id 1 with handle 11 is the oldest, so it is the one
        // to go.
        for (zk_uint32 id : {1u, 2u, 3u}) manager.GetHistory()->AddOwn(Message(id, 10 + id));
        game.log.clear();
        game.createdId = c.createdId;
        game.removeSucceeds = c.removeSucceeds;
        // With real removal jobs the "Remove" line is logged when the job is built, not when it
        // runs. That is why it already shows directly after CreateBloodMessage.
        game.removeJobs = true;
        ASSERT_TRUE(manager.CreateBloodMessage(BloodMessageContent())) << c.name;
        // The oldest left the world and the history before anything was sent.
        EXPECT_EQ(game.log, (std::vector<std::string>{"Writing", "Remove 10010203 40 1", "RemoveSign 11"})) << c.name;
        EXPECT_EQ(manager.GetHistory()->GetOwnCount(), 2u) << c.name;
        // Each pass has to run to its end, since a create still under way would make the next one
        // be refused.
        FinishCreate(runner, sink, manager, 1.0f);
        EXPECT_EQ(manager.GetHistory()->GetOwnCount(), c.ownAfter) << c.name;
        EXPECT_EQ(manager.GetHistory()->FindOwn(1), nullptr) << c.name;
        // A failed create takes its new sign out of the world again. Handles run on across the
        // cases, so the third one placed 502 and the last log line is "RemoveSign 502".
        if (c.createdId == 0) EXPECT_EQ(game.log.back(), "RemoveSign " + std::to_string(game.nextHandle - 1)) << c.name;
    }
}

// Runs frames of the manager and the runner, handing every finished job back to the manager.
void RunFrames(NetSvrJobRunner& runner, BloodMsgSink& sink, NetSvrBloodMessageManager& manager, int frames, float step) {
    for (int i = 0; i < frames; ++i) {
        // The manager goes first, so a job it starts gets its first step in the same frame, and a
        // result is back with the manager before its next Update.
        manager.Update(step);
        runner.Update(step);
        for (const auto& report : sink.reports) manager.OnJobFinished(report.first, report.second);
        sink.reports.clear();
    }
}

// The writer decides whether a message is the player's own (id 1 in the fake game). The map number
// is in decimal form, so 10010299 names another block than the loaded one.
App_BloodMessageData Received(zk_uint32 id, zk_uint32 writer, zk_uint32 mapNumber = 10010203) {
    App_BloodMessageData m;
    m.mapNumber = mapNumber;
    m.cellId = 41;
    m.playerId = writer;
    m.messageId = id;
    m.ratingCount = 2;
    m.position[0] = 5.0f;
    m.position[2] = 1.0f;
    m.floorIndex = 1;
    return m;
}

TEST_F(BloodMessageManagerTest, ListAsksCellsWithRoomAndPlacesOnlyNewMessagesOfOthers) {
    // Cell 40 is left out of the request. Cell 41 has 6 - 2 = 4 places, which are filled from the
    // first kind up to 3 and then with 1 of the second. Cell 42 asks for the full 3 + 2 although
    // it could hold 6.
    game.held = {{40, 6}, {41, 2}, {42, 0}};  // 40 full; 41 has room for 4 of 3 + 2
    // Message 1 comes twice in the answer, yet it is placed once, and room is made for one.
    game.answer = {Received(1, 7), Received(2, 1), Received(3, 7), Received(4, 7, 10010299), Received(1, 7)};
    game.inWorld = {3};
    RunFrames(runner, sink, manager, 3, 0.1f);
    ASSERT_GE(game.log.size(), 3u);
    EXPECT_EQ(game.log[0], "List 10010203 20");
    ASSERT_EQ(game.sentLimits.size(), 2u);
    EXPECT_EQ(game.sentLimits[0].cellId, 41u);
    EXPECT_EQ(game.sentLimits[0].firstCount + game.sentLimits[0].secondCount, 4u);
    EXPECT_EQ(game.sentLimits[0].firstCount, 3u);
    EXPECT_EQ(game.sentLimits[1].cellId, 42u);
    EXPECT_EQ(game.sentLimits[1].firstCount, 3u);
    EXPECT_EQ(game.sentLimits[1].secondCount, 2u);
    // Only message 1: 2 is the player's own, 3 is in the world, 4 lies in a block not loaded.
    EXPECT_EQ(game.log[1], "Room 1");
    // Placed at the message's position local to its area, as the sign sets keep positions.
    EXPECT_EQ(game.log[2], "Server 1 2 1 at 5,1 cell 41");
    EXPECT_TRUE(manager.IsListFetched());
}

TEST_F(BloodMessageManagerTest, AllCellsFullSendsNothingButWaitsTheIntervalNext) {
    // Cell 41 is over the limit. The counts are unsigned, so 6 - 9 would wrap to a huge number;
    // such a cell has to count as having no room.
    game.held = {{40, 6}, {41, 9}, {42, 6}};
    RunFrames(runner, sink, manager, 2, 0.1f);  // the first timer is 0 s
    // A round in which no cell has room counts as fetched even though no request went out.
    EXPECT_TRUE(manager.IsListFetched());
    EXPECT_TRUE(game.log.empty());
    // Now every cell has room, so for the next frames the timer alone holds the request back. 29
    // steps of 1 s stay below the 30 s, and 3 more go past them.
    game.held.clear();
    RunFrames(runner, sink, manager, 29, 1.0f);  // the next one waits 30 s
    EXPECT_TRUE(game.log.empty());
    RunFrames(runner, sink, manager, 3, 1.0f);
    ASSERT_FALSE(game.log.empty());
    EXPECT_EQ(game.log[0], "List 10010203 20");
}

TEST_F(BloodMessageManagerTest, OwnMessagesArePlacedAfterLoginAndOnTheFirstOnlineFrame) {
    BloodMessageInfo placed = Message(1, 70);
    BloodMessageInfo unplaced = Message(2);
    unplaced.ratingCount = 4;  // rated before it was saved: its sign shows it
    BloodMessageInfo elsewhere = Message(3);
    elsewhere.placement.mapId = 0x0B000000;  // block not active
    for (const BloodMessageInfo& r : {placed, unplaced, elsewhere}) manager.GetHistory()->AddOwn(r);
    // Placing after login is an activity of the state chart; this rules the chart out as the
    // reason if OnLogin places nothing.
    ASSERT_TRUE(chart.CanStartActivity(NetSvrBloodMessageManager::kShowOwnAfterLogin));
    EXPECT_TRUE(manager.OnLogin());
    // Login places every own message without a sign; the first online frame only those in active blocks.
    EXPECT_EQ(game.log, (std::vector<std::string>{"Place 500", "Count 500 4", "Place 501"}));
    // The existing handle is kept, and each new one is written into its history record. That
    // stored handle is what prevents a second sign for the same message.
    EXPECT_EQ(manager.GetHistory()->GetOwn(0).signHandle, 70u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(1).signHandle, 500u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(2).signHandle, 501u);
    // The first online frame places what is not in the world yet, in the active blocks only:
    // what login placed is never placed twice.
    game.log.clear();
    // The first argument is a position in the own list, not a message id: position 1 is message 2
    // and position 2 is message 3. Handle 0 makes both look unplaced again.
    manager.GetHistory()->SetSignHandle(1, 0);
    manager.GetHistory()->SetSignHandle(2, 0);
    manager.OnFirstOnlineUpdate();
    EXPECT_EQ(game.log, (std::vector<std::string>{"Place 502", "Count 502 4"}));
    EXPECT_EQ(manager.GetHistory()->GetOwn(0).signHandle, 70u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(1).signHandle, 502u);
    EXPECT_EQ(manager.GetHistory()->GetOwn(2).signHandle, 0u);
    EXPECT_FALSE(manager.IsListFetched());
}

TEST_F(BloodMessageManagerTest, HistoryBoundsComeFromTheParametersOnceTheyAreThere) {
    EXPECT_EQ(manager.GetHistory()->GetOwnCapacity(), 3u);
    EXPECT_EQ(manager.GetHistory()->GetReadCapacity(), 4u);
    // Parameters that load after the set-up: the saved area's room first, the parameters' at login.
    BloodMsgGame late;
    // Without any parameters the reads during Initialize fail, which brings in the fallback
    // capacity.
    late.params.clear();
    NetSvrBloodMessageManager other(&late);
    ASSERT_TRUE(other.Initialize());
    EXPECT_EQ(other.GetHistory()->GetOwnCapacity(), NetSvrBloodMessageManager::kFallbackCapacity);
    EXPECT_EQ(other.GetHistory()->GetReadCapacity(), NetSvrBloodMessageManager::kFallbackCapacity);
    // Parameters that turn up later have no effect by themselves; OnLogin is what reads them
    // again.
    late.params = {{136, 2}, {140, 1}};
    other.OnLogin();
    EXPECT_EQ(other.GetHistory()->GetOwnCapacity(), 2u);
    // A read list over its new bound drops its oldest records when the next one comes.
    for (zk_uint32 id : {1u, 2u, 3u}) other.GetHistory()->AddRead(Message(id));
    ASSERT_EQ(other.GetHistory()->GetReadCount(), 1u);
    EXPECT_EQ(other.GetHistory()->GetRead(0).messageId, 3u);

    // Without a game the feature is inert but safe: nothing is written, removed or rated.
    NetSvrBloodMessageManager inert(nullptr);
    ASSERT_TRUE(inert.Initialize());
    // Gives the calls below a real record to find, so they do not return early just because
    // message 5 or sign 9 is unknown.
    inert.GetHistory()->AddOwn(Message(5, 9));
    EXPECT_FALSE(inert.CreateBloodMessage(BloodMessageContent()));
    inert.RemoveBloodMessage(5);
    EXPECT_FALSE(inert.EvaluateBloodMessage(5));
    inert.OnSignUsed(9);
    inert.Update(0.016f);
}

TEST_F(BloodMessageManagerTest, RatingIsOncePerReadMessageAndKeepsTheLast100) {
    // Not read: nothing is sent and the caller hears false.
    EXPECT_FALSE(manager.EvaluateBloodMessage(900));
    EXPECT_TRUE(game.log.empty());
    EXPECT_TRUE(manager.GetRatedIds().empty());

    // The map key is the sign handle and 7 is the message id. Using the sign copies the message
    // into the read history, without which it cannot be rated.
    game.serverSigns[31] = Message(7, 31);
    manager.OnSignUsed(31);
    manager.OnSignUsed(99);  // not a server message sign
    ASSERT_EQ(manager.GetHistory()->GetReadCount(), 1u);

    EXPECT_TRUE(manager.CanEvaluateBloodMessage(7));
    EXPECT_TRUE(manager.EvaluateBloodMessage(7));
    // The raised count is shown on the sign at once, before the request is made, so the player
    // does not wait for the server.
    EXPECT_EQ(game.log, (std::vector<std::string>{"Count 31 1", "Evaluate 10010203 40 7"}));
    // The refused request reaches the manager as a failed rate job.
    runner.Update(0.0f);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].first, NetSvrBloodMessageManager::kRateKind);
    // The id counts as rated from the call itself. The request was refused and its report has not
    // been given to the manager, yet a second rating is still turned down.
    EXPECT_FALSE(manager.CanEvaluateBloodMessage(7));
    EXPECT_FALSE(manager.EvaluateBloodMessage(7));

    // A hundred more ratings: the 101st id pushes id 7 out.
    for (zk_uint32 id = 1000; id < 1100; ++id) {
        game.serverSigns[id] = Message(id);
        // The read history holds 4 messages, so each one has to be rated right after it is read;
        // reading all hundred first would push most of them out.
        manager.OnSignUsed(id);
        ASSERT_TRUE(manager.EvaluateBloodMessage(id)) << id;
        runner.Update(0.0f);  // the refused request ends
    }
    ASSERT_EQ(manager.GetRatedIds().size(), 100u);
    EXPECT_EQ(manager.GetRatedIds().front(), 1000u);
    // Message 7 has long left the read history of 4, so this answer depends on the list of rated
    // ids and does not promise that EvaluateBloodMessage(7) would succeed.
    EXPECT_TRUE(manager.CanEvaluateBloodMessage(7));
    EXPECT_FALSE(manager.CanEvaluateBloodMessage(1000));
}

TEST_F(BloodMessageManagerTest, RemovingAnOwnMessageTakesItsSignAndAsksTheServer) {
    manager.GetHistory()->AddOwn(Message(3, 12));
    manager.RemoveBloodMessage(4);  // not own: nothing
    EXPECT_TRUE(game.log.empty());
    manager.RemoveBloodMessage(3);
    // The sign goes first and the request follows, the reverse of the order used when a full list
    // evicts its oldest message.
    EXPECT_EQ(game.log, (std::vector<std::string>{"RemoveSign 12", "Remove 10010203 40 3"}));
    // The record is gone although the fake game returned no job; the refused request still reaches
    // the sink as a removal report.
    EXPECT_EQ(manager.GetHistory()->GetOwnCount(), 0u);
    runner.Update(0.0f);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].first, NetSvrBloodMessageManager::kRemoveKind);
}

TEST_F(BloodMessageManagerTest, RatingOfAnOwnMessageGivesHitPointsBack) {
    struct Case {
        const char* name;
        bool hasParam;
        zk_uint8 percent;
        zk_int32 hp, maxHp, expected;
    };
    // 25 percent of 1000 is 250, and 100 + 250 = 350. 33 percent of 10 is 3.3, cut to 3. 900 + 500
    // is held at 1000. Without the parameter the heal is the full maximum, so 1 rises to 999.
    const Case cases[] = {{"quarter", true, 25, 100, 1000, 350},
                          {"truncated", true, 33, 0, 10, 3},
                          {"capped at max", true, 50, 900, 1000, 1000},
                          {"no parameters: all", false, 0, 1, 999, 999}};
    for (const Case& c : cases) {
        game.log.clear();
        game.hasHealParam = c.hasParam;
        game.healPercent = c.percent;
        game.hp = c.hp;
        game.maxHp = c.maxHp;
        manager.GetHistory()->Clear();
        manager.GetHistory()->AddOwn(Message(8, 44));
        // The second value is the message id that is looked up among the own messages; 8 is there,
        // while the 77 used below is not.
        manager.OnEvaluated({123, 8});
        EXPECT_EQ(game.hp, c.expected) << c.name;
        EXPECT_EQ(game.log, (std::vector<std::string>{"Notice 1300001", "Count 44 1", "Effect 12004 1130 220"}))
            << c.name;
    }

    // A push stored by the client thread is answered on the next in-game frame, in order.
    NetSvrBloodMessagePushNotifyBuffer pushes;
    manager.SetPushBuffer(&pushes);
    game.log.clear();
    // The buffer is shared with the client thread, so pushes are stored between Lock and Unlock.
    pushes.Lock();
    pushes.OnEvaluated({123, 8});
    pushes.OnEvaluated({123, 77});
    pushes.Unlock();
    game.inGame = false;
    manager.Update(0.0f);
    // Outside the game the pushes stay in the buffer and are not lost. Back in the game a single
    // Update empties it, including the push for message 77, which matches no own message.
    EXPECT_EQ(pushes.GetCount(), 2u);
    game.inGame = true;
    manager.Update(0.0f);
    EXPECT_EQ(pushes.GetCount(), 0u);
    ASSERT_FALSE(game.log.empty());
    EXPECT_EQ(game.log[0], "Notice 1300001");
    // The buffer is a local of this test, while the manager lives until the fixture ends, so the
    // pointer has to be taken back.
    manager.SetPushBuffer(nullptr);

    // Not an own message, no player, or a mode that is not plain: nothing changes.
    game.log.clear();
    manager.GetHistory()->Clear();
    manager.GetHistory()->AddOwn(Message(8, 44));
    game.hp = 5;
    manager.OnEvaluated({123, 77});
    game.hasPlayer = false;
    manager.OnEvaluated({123, 8});
    // Each condition is restored before the next is tried, so every call has a single reason to do
    // nothing.
    game.hasPlayer = true;
    game.modeColumn = 2;
    manager.OnEvaluated({123, 8});
    EXPECT_TRUE(game.log.empty());
    EXPECT_EQ(game.hp, 5);
    EXPECT_EQ(manager.GetHistory()->FindOwn(8)->ratingCount, 0u);
}

TEST_F(BloodMessageManagerTest, SaveAndLoadKeepFallbackRatedListAndHistory) {
    manager.GetHistory()->AddOwn(Message(21, 5));
    game.serverSigns[1] = Message(70);
    manager.OnSignUsed(1);
    ASSERT_TRUE(manager.EvaluateBloodMessage(70));
    // Set before SaveData, which stores the current write placement as the fallback place, with
    // its cell and floor.
    game.hasWritePlacement = true;
    game.writePlacement.mapId = 0x0B000000;
    game.writePlacement.x = 2.5f;
    game.writePlacement.cellId = 9;

    NetSvrOnlineSaveRecord record;
    // The filler makes unwritten bytes visible: the 0 expected at 1168, the slot after the only
    // rated id, can be there only if SaveData wrote it.
    std::memset(record.bytes, 0xEE, sizeof record.bytes);
    manager.SaveData(record);
    EXPECT_EQ(record.ReadU32(76), 0x0B000000u);
    EXPECT_EQ(record.ReadU32(96), 9u);
    EXPECT_EQ(record.bytes[100], 6);
    EXPECT_EQ(record.ReadU32(1164), 70u);
    EXPECT_EQ(record.ReadU32(1168), 0u);
    EXPECT_EQ(record.ReadU32(124), 5u);  // history list version
    EXPECT_EQ(record.ReadU32(128), 1u);

    // A second manager with its own game makes sure that whatever is found after loading came from
    // the record.
    BloodMsgGame otherGame;
    NetSvrBloodMessageManager loaded(&otherGame);
    ASSERT_TRUE(loaded.Initialize());
    ASSERT_TRUE(loaded.LoadData(record));
    EXPECT_EQ(loaded.GetFallbackPlacement().mapId, 0x0B000000);
    EXPECT_FLOAT_EQ(loaded.GetFallbackPlacement().x, 2.5f);
    EXPECT_EQ(loaded.GetFallbackFloorIndex(), 6);
    EXPECT_EQ(loaded.GetRatedIds(), (std::vector<zk_uint32>{70}));
    ASSERT_EQ(loaded.GetHistory()->GetOwnCount(), 1u);
    EXPECT_EQ(loaded.GetHistory()->GetOwn(0).messageId, 21u);
    // Message 21 was saved with sign 5 but comes back with handle 0. A handle is valid only in the
    // running world, and 0 lets login place the message anew.
    EXPECT_EQ(loaded.GetHistory()->GetOwn(0).signHandle, 0u);

    // A history the reader refuses fails the load.
    record.WriteU32(124, 4);
    EXPECT_FALSE(loaded.LoadData(record));
    // A history area of zeros was never written: an empty history, the save is taken.
    std::memset(record.bytes + 124, 0, 538);
    ASSERT_TRUE(loaded.LoadData(record));
    EXPECT_EQ(loaded.GetHistory()->GetOwnCount(), 0u);
}

}  // namespace
