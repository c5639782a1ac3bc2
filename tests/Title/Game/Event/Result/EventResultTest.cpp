// The event results: the 8-slot queue and its states, the closing and stopped flags, the row
// look-up and its fallbacks, the job chain from a row (announcement, message, reward, covenant,
// the waits, the end of the visit), the result sounds, the session hold.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrResultStandIns.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/Event/Result/EventResult.h"
#include "Title/Source/Game/Event/Result/EventResultJob.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace EventResultTest {

using Record = EventResultBase::RESULT_INFO;
using Row = EventResult::ResultRow;

// Leaves everything but the type and word5 at the record's defaults. Word5 matters to type 18,
// which plays for that many seconds, so Of(18, 2.0f) is a two-second record.
Record Of(zk_int32 type, zk_float32 seconds = 0.0f) {
    Record record;
    record.type = type;
    record.word5 = seconds;
    return record;
}

// The game as a test answers it; what the results do is written to the log in order.
class Results : public EventResult {
public:
    // The mode picks the rows a record uses: type 7 in mode 5 asks for row 705 first. Mode 0 makes
    // the own row type * 100, which many cases leave out so that the 99 row is used.
    explicit Results(zk_uint8 mode = 0) : EventResult(mode, ZKKR::GetDefaultHeap()) {}

    // Keyed by the full row id, type * 100 + mode or type * 100 + 99. A key that is left out
    // stands for a row the table lacks.
    std::map<zk_int32, Row> rows;
    // Keyed by the bare mode number, unlike the result rows.
    std::map<zk_uint8, ModeRow> modes;
    // Not owned. While it is null, announcements show and log nothing, so a case that expects a
    // banner has to set it.
    CharacterCtrl* player = nullptr;
    bool killerIsLocal = false;
    bool online = false;
    bool cutScene = false;
    // Non-zero changes what announcement 6 leads to, which the announcement case checks by showing
    // it once with 0 and once with 1.
    zk_uint8 bossByte = 0;
    bool windowBusy = false;
    bool connected = false;
    bool alternate = false;
    std::vector<std::string> log;
    // An idle front end without operators, unless a test gives one with a HUD.
    FeManager idleFrontEnd;
    // Borrowed, and by default the idle one above. A case that points it at a HUD's manager has to
    // keep that HUD alive for as long as the queue is updated.
    FeManager* frontEnd = &idleFrontEnd;

    // Compares whole entries, so "reward 5" does not find "reward 5 1". It says nothing about
    // order or repeats; cases that care about those compare the log itself.
    bool Logged(const std::string& line) const {
        for (const std::string& entry : log)
            if (entry == line) return true;
        return false;
    }
    // Frames of dt until the queue is idle and empty (at most 200).
    zk_int32 RunOut(zk_float32 dt) {
        // The result counts the updates made. 200 means the limit was reached, so a queue that
        // hangs ends the loop and fails the expectation after it instead of blocking the run.
        zk_int32 frames = 0;
        // Idle alone is not the end, because a record that was just added also waits in slot 0
        // while the state is idle. The stopped check is needed as a stopped queue no longer plays
        // and would use up all 200 frames.
        while (frames < 200 && (GetState() != kIdle || GetSlot(0).type != 0) && !IsStopped()) {
            Update(dt);
            ++frames;
        }
        return frames;
    }

    // The message job waits while this is true, which lets a case hold the chain between the
    // banner and the message.
    bool IsWindowBusy() const override { return windowBusy; }
    void ShowItemLotReward(zk_int32 draw, zk_int32 kind) override {
        log.push_back("reward " + std::to_string(draw) + " " + std::to_string(kind));
    }
    void RefreshPlayerState() override { log.push_back("refresh"); }
    void ChargeCovenant(zk_int32 amount) override { log.push_back("covenant " + std::to_string(amount)); }
    bool IsSessionMemberConnected() const override { return connected; }

protected:
    bool IsOnlineSetUp() const override { return online; }
    bool IsCutScenePlaying() const override { return cutScene; }
    // Answering true makes the queue count the session as held, so it later asks for the release.
    // The log shows how often and when it asked, without any summon manager.
    bool HoldSession(bool hold) override {
        log.push_back(hold ? "hold" : "release");
        return true;
    }
    void SetSoundState(zk_uint8 id, bool on) override {
        log.push_back("sound " + std::to_string(id) + (on ? " on" : " off"));
    }
    void PlayJingle(bool alt) override { log.push_back(alt ? "jingle 15" : "jingle 12"); }
    // A missing key answers false and leaves the output as it was, so the caller has to cope with
    // a mode that has no row.
    bool ReadModeRow(zk_uint8 mode, ModeRow* out) const override {
        const auto found = modes.find(mode);
        if (found == modes.end()) return false;
        *out = found->second;
        return true;
    }
    // Answering false is what sends the look-up on from the own row to the 99 row, and from there
    // to the all-zero row.
    bool ReadResultRow(zk_int32 id, Row* out) const override {
        const auto found = rows.find(id);
        if (found == rows.end()) return false;
        *out = found->second;
        return true;
    }
    CharacterCtrl* GetLocalPlayer() const override { return player; }
    // There is no window manager here; whether windows are busy comes from the windowBusy field
    // instead.
    EventWindowManager* GetWindows() const override { return nullptr; }
    FeManager* GetFrontEnd() const override { return frontEnd; }
    zk_uint8 GetBossResultByte() const override { return bossByte; }
    // The answer does not depend on the handle, so records need no real killer in them.
    bool IsLocalPlayerEntity(zk_int32 handleWord) const override {
        (void)handleWord;
        return killerIsLocal;
    }
    // The log keeps the banner kind alone. The closeFirst argument is dropped, so no case here
    // checks it.
    void ShowBanner(zk_int32 kind, bool closeFirst) override {
        (void)closeFirst;
        log.push_back("banner " + std::to_string(kind));
    }
    bool UseAlternateReward() const override { return alternate; }
    void RequestMapEntry() override { log.push_back("map entry"); }
};

// A front end whose HUD records the event messages it shows, and the system texts they are
// looked up in (made after the manager, whose own texts they stand in front of).
struct HudMessages {
    // The "%s" in 4712 is the place for the host's name. 4713 is left out on purpose, as the
    // message case uses it for a text that cannot be found.
    HudMessages() {
        texts.Set(ShowMessageJob::kMessageCategory, 4711, u"The bell tolls.");
        texts.Set(ShowMessageJob::kMessageCategory, 4712, u"%s has left.");
    }
    // A reference to the HUD's live list, which grows as messages are shown, so it can be polled
    // between updates.
    const std::vector<std::u16string>& Shown() const { return front.hud.scenes.eventTexts; }
    // Members are built in declaration order and destroyed in reverse. Moving this below the texts
    // would create the manager's own texts last and put them in front of these.
    FeHudTest::ManagerWithHud front;
    ZKTest::MessageTexts texts;
};

// Covers both ways a record is refused: all eight slots are taken, or a result that ends the visit
// has closed the queue. In both cases the caller gets no error, and the record is just not queued.
TEST(EventResultQueueTest, ANinthRecordAndEveryRecordAfterClosingAreDropped) {
    Results results;
    // Types 1 to 8 fill slots 0 to 7, and type 9 finds no slot.
    for (zk_int32 type = 1; type <= 9; ++type) results.AddRecord(Of(type));
    EXPECT_EQ(results.GetQueuedCount(), 8);
    EXPECT_FALSE(results.IsQueued(9));
    // The head leaves from slot 0 and the rest move down.
    results.SetState(EventResultBase::kRunning);
    // The step from running to idle is what removes the head. Types 1 to 8 become 2 to 8 followed
    // by an empty slot of type 0, which is why slot 6 holds 8 and slot 7 holds 0.
    results.SetState(EventResultBase::kIdle);
    EXPECT_EQ(results.GetSlot(0).type, 2);
    EXPECT_EQ(results.GetSlot(6).type, 8);
    EXPECT_EQ(results.GetSlot(7).type, 0);
    // The same state again changes nothing.
    results.SetState(EventResultBase::kIdle);
    EXPECT_EQ(results.GetSlot(0).type, 2);

    // A result that ends the visit closes the queue.
    Results closing;
    Row row;
    row.multiPlayResult = 3;
    // Type 40 in mode 0 would look for row 4000 first; only 4099 exists, so the closing result
    // also goes through the fallback.
    closing.rows[4000 + 99] = row;
    closing.AddRecord(Of(40));
    // One frame is enough to start the record and raise the closing flag, well before the visit
    // has ended and the queue is stopped.
    closing.Update(0.1f);
    EXPECT_TRUE(closing.IsClosing());
    closing.AddRecord(Of(2));
    EXPECT_FALSE(closing.IsQueued(2));
    closing.RunOut(0.1f);
    EXPECT_TRUE(closing.IsStopped());
    EXPECT_TRUE(closing.Logged("map entry"));
    // A stopped queue no longer plays.
    const zk_uint8 state = closing.GetState();
    closing.Update(0.1f);
    EXPECT_EQ(closing.GetState(), state);
}

// Type 7 in mode 5 is looked up as 705, then as 799. The two rows carry different announcements,
// so the banner tells which was used: announcement 1 gives banner 3, announcement 2 gives banner
// 14.
TEST(EventResultQueueTest, TheRowIsTypeTimesHundredPlusModeElsePlusNinetyNineElseAllZero) {
    struct Case {
        bool ownRow;
        bool anyRow;
        const char* banner;
    };
    for (const Case c : {Case{true, true, "banner 3"}, Case{false, true, "banner 14"}, Case{false, false, nullptr}}) {
        SCOPED_TRACE(c.banner != nullptr ? c.banner : "none");
        ZKTest::PlayerTestCharacter player;
        Results results(5);
        results.player = &player;
        Row own;
        own.announcement = 1;
        Row any;
        any.announcement = 2;
        // Announcement 2 is shown only for a kill by the local player. Without this the fallback
        // case would log no banner even though its row was found.
        results.killerIsLocal = true;
        if (c.ownRow) results.rows[700 + 5] = own;
        if (c.anyRow) results.rows[700 + 99] = any;
        results.AddRecord(Of(7));
        results.RunOut(0.5f);
        if (c.banner != nullptr) {
            EXPECT_TRUE(results.Logged(c.banner));
        } else {
            // rfind with position 0 can match at the very start alone, so npos means that the
            // entry does not begin with "banner".
            for (const std::string& line : results.log) EXPECT_EQ(line.rfind("banner", 0), std::string::npos) << line;
        }
        // A record without any row still has to finish and leave its slot, or it would block the
        // records behind it.
        EXPECT_EQ(results.GetQueuedCount(), 0);
    }
}

TEST(EventResultChainTest, AnnouncementsMapTheirIndexAndPlayTheirSounds) {
    EXPECT_EQ(EventResult::AnnouncementKind(0), -1);
    // The position is the announcement index and the value the banner kind, so index 4 gives 7.
    // Index 0 means no announcement and gives -1, as does an index outside 0 to 9.
    const zk_int32 kinds[] = {-1, 3, 14, 18, 7, 19, 9, 12, 10, 2};
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_EQ(EventResult::AnnouncementKind(i), kinds[i]);
    EXPECT_EQ(EventResult::AnnouncementKind(10), -1);
    EXPECT_EQ(EventResult::AnnouncementKind(-1), -1);

    Results results;
    // The enum value is used as the plain announcement index, hence the cast from a number.
    results.ShowAnnouncement(static_cast<EventResultBase::FE_TYPE_ENUM>(1), false);
    EXPECT_TRUE(results.log.empty()) << "nothing without a local player";
    ZKTest::PlayerTestCharacter player;
    results.player = &player;
    results.ShowAnnouncement(static_cast<EventResultBase::FE_TYPE_ENUM>(1), false);
    results.ShowAnnouncement(static_cast<EventResultBase::FE_TYPE_ENUM>(6), false);
    results.bossByte = 1;
    results.ShowAnnouncement(static_cast<EventResultBase::FE_TYPE_ENUM>(6), false);
    results.ShowAnnouncement(static_cast<EventResultBase::FE_TYPE_ENUM>(12), false);
    results.ShowAnnouncement(static_cast<EventResultBase::FE_TYPE_ENUM>(0), false);
    // Five calls leave three banners, because an index without a kind logs nothing. Sound 2 starts
    // with the first banner and is switched off before jingle 12 plays. It is not switched off a
    // second time for the next jingle, and the stored result sound ends at 0.
    const std::vector<std::string> expected = {"banner 3",  "sound 2 on", "banner 9",  "sound 2 off",
                                               "jingle 12", "banner 22",  "jingle 15"};
    EXPECT_EQ(results.log, expected);
    EXPECT_EQ(results.GetResultSound(), 0);
}

// The row and the record are the same in both rounds and the killer answer alone differs, so the
// banner has to follow that answer. Type 2 in mode 0 finds no row 200 and falls back to 299.
TEST(EventResultChainTest, AKillerAnnouncementIsShownOnlyWhenTheLocalPlayerKilled) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        ZKTest::PlayerTestCharacter player;
        Results results;
        results.player = &player;
        results.killerIsLocal = local;
        Row row;
        row.announcement = 2;
        results.rows[299] = row;
        results.AddRecord(Of(2));
        results.RunOut(0.5f);
        EXPECT_EQ(results.Logged("banner 14"), local);
    }
}

// Runs one record through the whole chain and polls for the visible effect of each job. The
// timings are taken in steps of 0.5 s, so the checks use lower bounds rather than exact times.
TEST(EventResultChainTest, TheChainRunsItsJobsInOrderWithTheirWaits) {
    ZKTest::PlayerTestCharacter player;
    Results results(2);
    results.player = &player;
    EventResult::ModeRow mode;
    mode.role = 1;
    mode.waitTime = 2.0f;
    results.modes[2] = mode;
    Row row;
    row.announcement = 1;
    row.messageKind = 1;
    row.messageId = 4711;
    row.covenantChange = -3;
    row.multiPlayResult = 1;
    row.rewardDraw = 5;
    // Both draws are set so that the log shows which one was taken. The alternate flag stays false
    // here, so draw 5 is expected and not 6.
    row.alternateRewardDraw = 6;
    row.refreshAfterReward = 1;
    // 1802 is type 18 in mode 2, the record's own row, so no fallback is involved.
    results.rows[1802] = row;
    results.AddRecord(Of(18, 1.0f));
    HudMessages hud;
    ASSERT_TRUE(hud.front.ready);
    results.frontEnd = &hud.front.manager;
    results.windowBusy = true;
    zk_float32 elapsed = 0.0f;
    // Six frames make 3.0 s, longer than the record's own 1.0 s wait. A message that is still
    // missing afterwards is held back by the busy windows and not by that wait.
    for (zk_int32 i = 0; i < 6; ++i, elapsed += 0.5f) results.Update(0.5f);
    EXPECT_TRUE(results.Logged("banner 3"));
    EXPECT_TRUE(hud.Shown().empty()) << "the message waits for the windows";
    results.windowBusy = false;
    // The 100 s limit turns a chain that got stuck into a failed expectation instead of an endless
    // loop.
    while (hud.Shown().empty() && elapsed < 100.0f) {
        results.Update(0.5f);
        elapsed += 0.5f;
    }
    EXPECT_EQ(hud.Shown(), (std::vector<std::u16string>{u"The bell tolls."}));
    // Jobs that finish run on in the same frame: the wait starts in the frame the message showed.
    const zk_float32 shown = elapsed - 0.5f;
    while (!results.Logged("covenant -3") && elapsed < 100.0f) {
        results.Update(0.5f);
        elapsed += 0.5f;
    }
    EXPECT_GE(elapsed - shown, 6.0f) << "the message shows for 6.0 s";
    // The message is absent because it goes to the HUD and not to this log. Comparing the full
    // list also proves that the session hold was asked for once and not in every frame.
    const std::vector<std::string> order = {"hold", "banner 3", "sound 2 on", "reward 5 1", "refresh", "covenant -3"};
    EXPECT_EQ(results.log, order);
    EXPECT_TRUE(results.IsClosing());
    // A visit ending after a wait: the mode row's 2.0 s pass before the end (a visitor's flows are
    // told, here none exist, so the map entry is asked).
    const zk_float32 rewarded = elapsed - 0.5f;
    while (!results.Logged("map entry") && elapsed < 100.0f) {
        results.Update(0.5f);
        elapsed += 0.5f;
    }
    EXPECT_GE(elapsed - rewarded, 2.0f);
    results.RunOut(0.5f);
    EXPECT_TRUE(results.IsStopped());
}

// The two results end the visit in different ways. With 1 the mode row's time passes and the
// connected member is ignored; with 2 the end also waits until no member is connected.
TEST(EventResultChainTest, AnEndingVisitWaitsTheModeRowsTimeAndTheOwnerWaitsForConnectedMembers) {
    for (zk_uint8 multiPlay : {1, 2}) {
        SCOPED_TRACE(int(multiPlay));
        Results results(0);
        EventResult::ModeRow mode;
        mode.role = 0;
        mode.waitTime = 3.0f;
        results.modes[0] = mode;
        Row row;
        row.multiPlayResult = multiPlay;
        results.rows[1100] = row;
        // Set for both rounds, so that result 1 has to finish in spite of a connected member.
        results.connected = true;
        results.AddRecord(Of(11));
        zk_float32 elapsed = 0.0f;
        // Result 2 is expected to run into the 20 s limit, which is far beyond its 3.0 s of mode
        // time.
        while (!results.Logged("map entry") && elapsed < 20.0f) {
            results.Update(0.25f);
            elapsed += 0.25f;
        }
        if (multiPlay == 1) {
            EXPECT_GE(elapsed, 3.0f);
            // 3.0 s are 12 frames of 0.25 s. The upper bound leaves some frames for the other
            // jobs, yet it would be missed if the end waited for the member.
            EXPECT_LT(elapsed, 4.5f);
        } else {
            EXPECT_FALSE(results.Logged("map entry")) << "a member is still connected";
            results.connected = false;
            results.RunOut(0.25f);
            EXPECT_TRUE(results.Logged("map entry"));
        }
    }
}

// No rows are given for the type 18 records, so the time they take comes from their own wait.
TEST(EventResultChainTest, TypeJobsWaitAndTheAlternativeRewardIsUsedWhileTheFlagIsSet) {
    Results waiting;
    waiting.AddRecord(Of(18, 2.0f));
    zk_int32 frames = waiting.RunOut(0.5f);
    // 2.0 s at 0.5 s a frame need at least four updates.
    EXPECT_GE(frames, 4) << "word 5 seconds";
    // NaN or negative seconds end at once rather than never.
    Results odd;
    odd.AddRecord(Of(18, std::numeric_limits<zk_float32>::quiet_NaN()));
    odd.AddRecord(Of(18, -5.0f));
    // Both odd records together have to stay far below the 200 frame limit. Comparisons with NaN
    // are false, so a wait that ends only on a true comparison would never end.
    EXPECT_LT(odd.RunOut(0.5f), 20);

    Results rewarded;
    rewarded.alternate = true;
    Row row;
    row.rewardDraw = 5;
    row.alternateRewardDraw = 6;
    // The fallback row of type 3. It leaves refreshAfterReward unset, which is why no refresh may
    // follow the reward.
    rewarded.rows[399] = row;
    rewarded.AddRecord(Of(3));
    rewarded.RunOut(0.5f);
    EXPECT_TRUE(rewarded.Logged("reward 6 1"));
    EXPECT_FALSE(rewarded.Logged("refresh"));
}

// The hold is asked for in the first frame even though a cut-scene keeps the record from starting.
// The hold therefore depends on a queued record and not on the running state.
TEST(EventResultChainTest, TheSessionIsHeldWhileResultsPlayAndNotDuringCutScenes) {
    Results results;
    results.cutScene = true;
    results.AddRecord(Of(3));
    results.Update(0.5f);
    EXPECT_EQ(results.log, std::vector<std::string>{"hold"});
    EXPECT_EQ(results.GetState(), EventResultBase::kIdle) << "a cut-scene holds the queue";
    results.cutScene = false;
    results.RunOut(0.5f);
    // One more frame with an empty queue, in which a release that is still due can be asked for.
    results.Update(0.5f);
    EXPECT_EQ(results.log.back(), "release");
    EXPECT_FALSE(results.IsHoldingSession());
}

TEST(EventResultRowTest, RowsShorterThanTheirBytesAreAbsentAndFieldsAreLittleEndian) {
    std::vector<zk_uint8> bytes(EventResult::kRowSize, 0);
    bytes[0] = 6;
    bytes[1] = 3;
    // The covenant change is a signed byte: 0xFE is 254 unsigned and 254 - 256 = -2 signed.
    bytes[2] = 0xFE;
    bytes[3] = 2;
    ZKUT::StoreLittleEndian32(bytes.data() + 4, 99005000);
    // All bits set reads back as -1 in the signed draw field.
    ZKUT::StoreLittleEndian32(bytes.data() + 8, 0xFFFFFFFFu);
    ZKUT::StoreLittleEndian32(bytes.data() + 12, 12);
    bytes[16] = 1;
    Row row;
    ASSERT_TRUE(EventResult::ParseRow(bytes.data(), bytes.size(), &row));
    EXPECT_EQ(row.announcement, 6);
    EXPECT_EQ(row.messageKind, 3);
    EXPECT_EQ(row.covenantChange, -2);
    EXPECT_EQ(row.multiPlayResult, 2);
    EXPECT_EQ(row.messageId, 99005000);
    EXPECT_EQ(row.rewardDraw, -1);
    EXPECT_EQ(row.alternateRewardDraw, 12);
    EXPECT_EQ(row.refreshAfterReward, 1);
    // One byte too few is refused as a whole, although every field before the last byte could
    // still be read. The output is cleared as well, so the announcement falls from 6 back to 0.
    EXPECT_FALSE(EventResult::ParseRow(bytes.data(), bytes.size() - 1, &row));
    EXPECT_EQ(row.announcement, 0);
    // A null pointer is refused even when the size claims enough bytes.
    EXPECT_FALSE(EventResult::ParseRow(nullptr, 64, &row));
}

TEST(EventResultRowTest, ModeRowsGiveTheirWaitOnlyWhereTheRowHoldsIt) {
    // Row 0 is long enough for the wait at byte 40 and the mark at byte 46. Row 8 has the shorter
    // mode row size and ends before either of them.
    const ZKTest::Bytes modes = ZKTest::WriteChrParamTable(
        {ZKTest::ChrParamRow(0, 48).U8(1, 0).F32(40, 2.5f).U8(46, 1),
         ZKTest::ChrParamRow(8, ZKTest::kChrModeRowSize).U8(1, 1).U8(8, 1)});
    ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
    EventResult::ModeRow row;
    ASSERT_TRUE(EventResult::ReadModeTableRow(0, &row));
    EXPECT_EQ(row.waitTime, 2.5f);
    EXPECT_EQ(row.byte46, 1);
    ASSERT_TRUE(EventResult::ReadModeTableRow(8, &row));
    EXPECT_EQ(row.role, 1);
    EXPECT_EQ(row.byte8, 1);
    // The same row object held 2.5 from the read before, so 0 also proves that a short row clears
    // the wait instead of leaving the old value.
    EXPECT_EQ(row.waitTime, 0.0f) << "a 12-byte row holds no wait";
    EXPECT_FALSE(EventResult::ReadModeTableRow(18, &row));
    EXPECT_FALSE(EventResult::ReadModeTableRow(3, &row));
    GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
}

TEST(EventResultChainTest, CovenantAndVisitorRewardsReachTheLocalPlayersGameData) {
    ZKTest::PlayerTestCharacter player;
    // The covenant change goes to the counter of the current affiliation, so the affiliation has
    // to be the one whose counter is checked.
    player.gameData.SetAffiliation(4);
    player.gameData.SetAffiliationCounter(4, 10);
    // The real covenant change on the player's data.
    class Charging : public EventResult {
    public:
        // Derives from EventResult directly, because Results replaces ChargeCovenant with a log
        // entry and would never reach the player's data.
        explicit Charging(CharacterCtrl* p) : EventResult(0, ZKKR::GetDefaultHeap()), m_player(p) {}

    protected:
        CharacterCtrl* GetLocalPlayer() const override { return m_player; }

    private:
        CharacterCtrl* m_player;
    } charging(&player);
    charging.ChargeCovenant(5);
    EXPECT_EQ(player.gameData.GetAffiliationCounter(4), 15);
    // 15 - 20 would be -5; the counter stops at 0.
    charging.ChargeCovenant(-20);
    EXPECT_EQ(player.gameData.GetAffiliationCounter(4), 0);
}

// A player whose name another machine chose.
class NamedPlayer : public ZKTest::PlayerTestCharacter {
public:
    explicit NamedPlayer(const zk_wchar* name) { m_name = name; }
};

// The name is passed as data, so its own format signs and markup must have no effect. Kind 1 shows
// the text as it is, and kind 3 puts the host's name into it.
TEST(EventResultChainTest, MessagesShowTheirTextAndTheHostsNameOnlyAsAShortenedPlainArgument) {
    NamedPlayer host(u"<b>%s%n#1 and a name far longer than thirty-one units");
    // The player table names the session's host.
    NetPlayerManager players;
    // The name is looked up under the host's network id, so the player has to sit in that entry.
    NetPlayerTableTestSupport::PutPlayer(players, NetPlayerManager::kHostNetworkId, &host);
    NetManagerRegistry registry;
    registry.players = &players;
    SetNetManagerRegistry(&registry);
    HudMessages hud;
    ASSERT_TRUE(hud.front.ready);
    Results results;
    results.frontEnd = &hud.front.manager;
    results.ShowMessage({1, 4711});
    EXPECT_EQ(hud.Shown(), (std::vector<std::u16string>{u"The bell tolls."}));
    results.ShowMessage({3, 4712});
    EXPECT_EQ(hud.Shown().size(), 1u) << "the host's name only online";
    results.online = true;
    results.ShowMessage({3, 4712});
    ASSERT_EQ(hud.Shown().size(), 2u);
    // The name, cut to 31 units with its markup replaced, takes the text's "%s" and nothing else:
    // its own "%s%n" is shown as it stands.
    const std::u16string name = u"\uFF1Cb\uFF1E%s%n\uFF031 and a name far longer";
    EXPECT_EQ(name.size(), 31u);
    EXPECT_EQ(hud.Shown()[1], name + u" has left.");
    results.ShowMessage({9, 4713});
    results.ShowMessage({1, 4713});
    EXPECT_EQ(hud.Shown().size(), 2u) << "unknown kinds and messages the texts lack show nothing";
    // The registry pointer is global and points at a local, so it has to be cleared before this
    // scope ends.
    SetNetManagerRegistry(nullptr);
}

TEST(EventResultChainTest, TheOwnDeathReportsAndPenalisesAndTheReturnResetsThePenalty) {
    ChrClearResultStandIns();
    NetGetDeathReports() = NetDeathReports();
    ZKTest::PlayerTestCharacter player;
    Results results(8);
    results.player = &player;
    EventResult::ModeRow mode;
    mode.role = 1;
    mode.byte8 = 1;
    results.modes[8] = mode;
    results.OnOwnDeath();
    ASSERT_EQ(NetGetDeathReports().reported.size(), 1u);
    EXPECT_EQ(NetGetDeathReports().reported[0], std::make_pair(0, 0)) << "offline: two zero words";
    EXPECT_EQ(ChrGetPenaltyStepCount(&player, 2), 0) << "no session member of role 5";
    results.ResetPenaltyAfterReturn();
    // The return counts one step under 1, while the death counted none under 2, so the two numbers
    // are kept apart.
    EXPECT_EQ(ChrGetPenaltyStepCount(&player, 1), 1);
    results.modes[8].byte8 = 0;
    results.ResetPenaltyAfterReturn();
    EXPECT_EQ(ChrGetPenaltyStepCount(&player, 1), 1) << "only for modes with byte 8";
    ChrClearResultStandIns();
    NetGetDeathReports() = NetDeathReports();
}

TEST(EventResultChainTest, TheRefreshAfterARewardReachesTheLocalPlayersRecord) {
    ZKTest::PlayerTestCharacter player;
    Results results;
    // The qualified call goes past the override in Results, which would merely log "refresh", and
    // runs the real code.
    results.EventResult::RefreshPlayerState();  // no local player: nothing to refresh
    results.player = &player;
    struct Case {
        zk_uint8 pendingBefore;
        zk_int32 refreshesAfter;
    };
    // The count adds up over the rounds, giving 1, 2 and 3. A pending state of 0 is counted too,
    // so the refresh does not depend on something being pending.
    for (const Case& c : {Case{1, 1}, Case{0, 2}, Case{7, 3}}) {
        player.pendingState = c.pendingBefore;
        results.EventResult::RefreshPlayerState();
        EXPECT_EQ(player.pendingState, 0) << "pending state " << int(c.pendingBefore) << " is cleared";
        EXPECT_EQ(player.GetRewardRefreshCount(), c.refreshesAfter);
    }
}

// Uses EventResult itself, so that the real hold raises the summon manager's two block counts.
TEST(EventResultChainTest, DestroyingAQueueThatHoldsTheSessionLetsItGo) {
    NetRegistryStandIn registry;
    NetSummonManager summons{nullptr, nullptr};
    registry.summons = &summons;
    SetNetManagerRegistry(&registry);
    {
        // The inner scope ends while the 5.0 s record has played just 0.1 s. The release can then
        // come from the destructor alone.
        EventResult results(0, ZKKR::GetDefaultHeap());
        results.AddRecord(Of(18, 5.0f));
        results.Update(0.1f);
        EXPECT_TRUE(results.IsHoldingSession());
        EXPECT_EQ(summons.GetSummonBlockCount(), 1);
        EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    }
    EXPECT_EQ(summons.GetSummonBlockCount(), 0);
    EXPECT_EQ(summons.GetSecondBlockCount(), 0);
    SetNetManagerRegistry(nullptr);
}

TEST(EventResultChainTest, OnlyAHoldTheSummonManagerTookIsReleased) {
    NetRegistryStandIn registry;
    NetSummonManager summons{nullptr, nullptr};
    registry.summons = &summons;
    // The queue starts without a registry, so its first attempt to hold the session finds no
    // summon manager.
    SetNetManagerRegistry(nullptr);
    // Another holder keeps the session: a release this queue never took must not end its hold.
    summons.RaiseSummonBlock();
    summons.RaiseSecondBlock();
    {
        EventResult results(0, ZKKR::GetDefaultHeap());
        results.AddRecord(Of(18, 5.0f));
        results.Update(0.1f);
        EXPECT_FALSE(results.IsHoldingSession()) << "offline nothing is held";
        SetNetManagerRegistry(&registry);
        // The hold is tried again in a later frame, so going online in the middle of a result
        // still takes it. One count from the other holder and one from this queue make 2.
        results.Update(0.1f);
        EXPECT_TRUE(results.IsHoldingSession()) << "held once online";
        EXPECT_EQ(summons.GetSummonBlockCount(), 2);
        EXPECT_EQ(summons.GetSecondBlockCount(), 2);
    }
    EXPECT_EQ(summons.GetSummonBlockCount(), 1);
    EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    {
        SetNetManagerRegistry(nullptr);
        EventResult results(0, ZKKR::GetDefaultHeap());
        // A short record that starts offline and may end soon after the registry appears. Whether
        // or not the queue gets a hold in between, the other holder's count has to come out
        // unchanged.
        results.AddRecord(Of(18, 0.1f));
        results.Update(0.1f);
        SetNetManagerRegistry(&registry);
        for (zk_int32 i = 0; i < 20 && results.GetQueuedCount() != 0; ++i) results.Update(0.1f);
        results.Update(0.1f);
        EXPECT_EQ(summons.GetSummonBlockCount(), 1) << "the other holder's count is kept";
    }
    EXPECT_EQ(summons.GetSummonBlockCount(), 1);
    EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    SetNetManagerRegistry(nullptr);
}

}  // namespace EventResultTest
