// Server requests as jobs: the request sent in the first step, the reply taken over on success, the
// error dialog of each failure (and its fail), the bounded wait, the ranking page cut at 100 with its
// names filtered a few milliseconds a frame, the bought-item report and the player overlay.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/PlayerInfoRecordWriter.h"
#include "Fixtures/ScriptedRankingService.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJob.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJobFactory.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeServerJobTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;

// Adds no behaviour of its own to an update, so whatever a frame changes comes from the window
// base and its modal job.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

class Factory : public FeServerJobFactory {
public:
    // Keeps a plain pointer without owning it, so the window must outlive the factory; the fixture
    // declares host first for that reason.
    explicit Factory(FrontendEx::FexMenuWindow* window) : m_window(window) {}
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }

private:
    FrontendEx::FexMenuWindow* m_window;
};

class Owner : public FeGroupBase {};

// Wires a menu window, a scripted ranking service and a server manager together so that a job runs
// as the window's modal job. Most of the wiring is by address, so the order of the members and of
// the teardown matters.
struct Fixture {
    Fixture() {
        texts.Set(0, 100, u"OK");
        // A separate text for each kind of failure, so the notice tells which path was taken:
        // reply code 7 shows "busy", 3 "timed out" and 5 the one with conversions.
        texts.Set(1, 220011, u"busy");
        texts.Set(1, 220012, u"error %s %d");
        texts.Set(1, 220013, u"timed out");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
        registry.server = &server;
        server.rankingService = &ranking;
        // Installs a global pointer to a member of this fixture; the destructor has to take it
        // back.
        SetNetManagerRegistry(&registry);
    }
    ~Fixture() {
        // The destructor's body runs before any member is destroyed, so the job is let go while
        // the service, the manager and the window still exist.
        host.ClearModalJob();
        SetNetManagerRegistry(nullptr);
        // The limit is static. Without this, the one second set by the unanswered case would carry
        // over into later tests.
        FeServerJob::SetReplyTimeLimit(0.0f);
    }
    void Frame(zk_float32 elapsed = kFrame) { host.Update(elapsed, FeMenuInput()); }
    // Includes the first frame, so the job has had its first step on return and tests can look at
    // the sent request at once.
    void Run(const JobPointer& job) {
        host.SetModalJob(job);
        Frame();
    }
    // The message of the error notice, "" while none is asked.
    std::u16string Notice() const {
        // Reads the latest request. A null text has to be caught here, because building a string
        // from a null pointer is undefined.
        return common->requests.empty() || common->requests.back().messageText == nullptr
                   ? u""
                   : std::u16string(common->requests.back().messageText);
    }
    // Plays the user's answer: result 1 and a closed window, then two frames in which the job
    // picks that up. Tests read the job's final result right after this.
    void CloseNotice() {
        common->result = 1;
        common->selectState = FeWindowState::kClosed;
        Frame();
        Frame();
    }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    // Initialised from front, so it must stay declared below it.
    FeCommonTest::FakeCommonOperator* common = front.Common();
    Owner owner;
    Host host;
    Factory factory{&host};
    ZKTest::ScriptedRankingService ranking;
    NetSvrManager server;
    NetRegistryStandIn registry;
};

// Widens unit by unit, which is right for ASCII only; the callers pass hex codes and decimal
// numbers.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Builds the code the error text should contain. For code 5 and subCode 12 it starts
// S00000005_0000000C_00000001_, then comes the checksum of the path, then 60 as 0000003C. The cast
// turns a code of -1 into FFFFFFFF. The result has 45 characters, well within the buffer.
std::u16string ExpectedCode(zk_int32 code, zk_int32 subCode) {
    char text[80];
    std::snprintf(text, sizeof text, "S%08X_%08X_%04X%04X_%08X_%08X", static_cast<unsigned>(code),
                  static_cast<unsigned>(subCode), 0u, 1u,
                  static_cast<unsigned>(ServerCodeFileCrc("Title/Source/Game/FrontEnd/Job/Server/FeServerJob")), 60u);
    return Wide(text);
}

TEST(FeServerJob, TheFirstStepSendsTheRequestAndASuccessEndsWithoutADialog) {
    Fixture f;
    f.ranking.worldRecord[0] = 11;
    f.ranking.worldRecord[1] = -4;
    // 7 is neither the cleared value nor one the service returns, so clearing and filling can be
    // told apart.
    WORLD_RECORD record{7, 7};
    const JobPointer job = f.factory.GetWorldRecord(&record);
    f.Run(job);
    EXPECT_EQ(f.ranking.requests, std::vector<std::string>{"world"});
    EXPECT_EQ(record.first, 0);  // cleared as the request goes out
    // A frame without a reply: the job keeps waiting.
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kNone);
    f.ranking.Last()->Complete(0, 0);
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(record.first, 11);
    EXPECT_EQ(record.second, -4);
    EXPECT_TRUE(f.common->requests.empty());
    // Still one after three frames, so waiting does not send the request again.
    EXPECT_EQ(f.ranking.requests.size(), 1u);
}

TEST(FeServerJob, EachFailureShowsItsTextThenFails) {
    struct Case {
        zk_int32 code;
        zk_int32 subCode;
        std::u16string text;
    };
    // The code text fills the one string conversion; the stray "%d" stays as it stands.
    const Case cases[] = {{3, 9, u"timed out"}, {7, 9, u"busy"}, {5, 12, u"error " + ExpectedCode(5, 12) + u" %d"}};
    // A new fixture for each case starts with no notice asked, so a text from the case before
    // cannot satisfy the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Fixture f;
        RANKING_BASIC_ST basic;
        const JobPointer job = f.factory.GetPowerStoneBasicInfo(&basic);
        f.Run(job);
        f.ranking.Last()->Complete(c.code, c.subCode);
        f.Frame();
        f.Frame();
        EXPECT_EQ(f.Notice(), c.text);
        // The failure is held back while the notice is open; whoever waits for the job sees
        // kFailed only after it is closed.
        EXPECT_FALSE(IsJobFinished(job->GetResult()));
        f.CloseNotice();
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
        EXPECT_EQ(basic.total, 0);
    }
}

TEST(FeServerJob, ARequestThatCannotBeSentOrIsNeverAnsweredFailsIntoTheDialog) {
    {
        Fixture f;
        f.server.rankingService = nullptr;
        RANKING_BASIC_ST basic;
        const JobPointer job = f.factory.GetPowerStoneBasicInfo(&basic);
        f.Run(job);
        f.Frame();
        // No reply exists here, so -1 and 2 come from the job's own side for a request that could
        // not go out.
        EXPECT_EQ(f.Notice(), u"error " + ExpectedCode(-1, 2) + u" %d");
        f.CloseNotice();
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    }
    {
        // "Sent" without a status would be sent again every frame: it counts as not sent.
        Fixture f;
        f.ranking.handOverStatus = false;
        RANKING_BASIC_ST basic;
        f.Run(f.factory.GetPowerStoneBasicInfo(&basic));
        f.Frame();
        f.Frame();
        EXPECT_EQ(f.ranking.requests.size(), 1u);
        EXPECT_NE(f.Notice(), u"");
    }
    {
        Fixture f;
        // The two frames below add 0.6 s each: 0.6 stays under the limit, 1.2 passes it. The
        // notice is then the same as for reply code 3.
        FeServerJob::SetReplyTimeLimit(1.0f);
        RANKING_BASIC_ST basic;
        const JobPointer job = f.factory.GetPowerStoneBasicInfo(&basic);
        f.Run(job);
        f.Frame(0.6f);
        EXPECT_EQ(f.Notice(), u"");
        f.Frame(0.6f);
        f.Frame();
        EXPECT_EQ(f.Notice(), u"timed out");
        f.CloseNotice();
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    }
}

TEST(FeServerJob, ADetailThatDoesNotParseFailsAndAGoodOneFillsTheRecord) {
    ZKTest::PlayerInfoRecordFields fields;
    fields.characterName = u"Astra";
    fields.platformUserId = u"0110000100000abc";
    struct Case {
        std::vector<zk_uint8> bytes;
        bool parses;
    };
    const Case cases[] = {{ZKTest::BuildPlayerInfoRecord(fields), true},
                          {ZKTest::BuildPlayerInfoRecord(fields, 119), false},
                          {{}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        Fixture f;
        f.ranking.detail = c.bytes;
        NetSvrPlayerAppData detail;
        // Gives the record a known state. The failing cases expect version 0 at the end, so a
        // reply that does not parse must not leave some of its fields here.
        detail.Reset();
        const JobPointer job = f.factory.GetPowerStoneRankingDetail(77, 88, &detail);
        f.Run(job);
        EXPECT_EQ(f.ranking.requests, std::vector<std::string>{"detail 77 88"});
        // All three replies report success; in the failing cases it is the content alone that
        // turns the job to the dialog.
        f.ranking.Last()->Complete(0, 0);
        f.Frame();
        f.Frame();
        if (c.parses) {
            EXPECT_EQ(job->GetResult(), FeJob::kFinished);
            EXPECT_EQ(std::u16string(detail.characterName), u"Astra");
        } else {
            EXPECT_NE(f.Notice(), u"");
            f.CloseNotice();
            EXPECT_EQ(job->GetResult(), FeJob::kFailed);
            EXPECT_EQ(detail.version, 0);  // left as it was
        }
    }
}

// Upper-cases a name and spends a millisecond of the manual clock on it.
ZKKR::ZKManualClock* g_clock = nullptr;
// Installed as a plain function, so it reaches the clock through g_clock, which must be set before
// the first name is filtered.
void SlowUpperFilter(std::u16string& out, const std::u16string& text) {
    out = text;
    for (char16_t& c : out) {
        // Only a to z move, by 32: 'q' (113) becomes 'Q' (81), while digits stay, so "name7"
        // becomes "NAME7".
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    }
    // This test moves the clock nowhere else, so the time a frame uses depends on the number of
    // names alone and not on the machine.
    g_clock->AdvanceMilliseconds(1);
}

TEST(FeServerJob, ARankingPageHoldsAtMostAHundredEntriesFilteredOverSeveralFrames) {
    Fixture f;
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    g_clock = &clock;
    ValidateStringJob::SetNameFilter(&SlowUpperFilter);
    // One entry more than a page may hold: the last one, i = 100, must be cut off.
    for (zk_int32 i = 0; i < 101; ++i) {
        ZKTest::PlayerInfoRecordFields fields;
        // The first name fills all 32 units without a terminator.
        fields.characterName = i == 0 ? std::u16string(32, u'q') : u"name" + Wide(std::to_string(i));
        PowerStoneRankingEntry entry;
        // Every value names its entry and column: entry 99, column 4 holds 99 * 10 + 4 = 994.
        for (zk_int32 k = 0; k < 5; ++k) entry.values[k] = i * 10 + k;
        entry.appData = ZKTest::BuildPlayerInfoRecord(fields);
        f.ranking.page.push_back(entry);
    }
    f.ranking.page[5].appData.resize(30);  // a broken record reads as the default one

    RankingDataList list;
    const JobPointer job = f.factory.GetPowerStoneRanking(101, 100, &list);
    f.Run(job);
    EXPECT_EQ(f.ranking.requests, std::vector<std::string>{"page 101 100"});
    f.ranking.Last()->Complete(0, 0);
    zk_int32 frames = 0;
    // The cap makes a job that never finishes fail the test instead of hanging it. At 1 ms a name,
    // 33 frames filter 99 names and the 34th does the last, so taking over the reply must not cost
    // a frame of its own.
    while (!IsJobFinished(job->GetResult()) && frames < 100) {
        f.Frame();
        ++frames;
    }
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    // Three names a frame within the 3 ms budget.
    EXPECT_EQ(frames, 34);
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list[99].values[4], 994);
    // The string is read up to a terminator, so a length of exactly 32 also shows that the record
    // ends a full name with one.
    EXPECT_EQ(std::u16string(list[0].appData.characterName), std::u16string(32, u'Q'));
    EXPECT_EQ(std::u16string(list[7].appData.characterName), u"NAME7");
    EXPECT_EQ(list[5].appData.version, NetSvrPlayerAppData::kVersion);
    EXPECT_EQ(list[5].appData.characterName[0], 0);

    // Filter and clock are global while the clock is a local of this test. Both must be taken out
    // before it goes, or a later job would filter through a dangling g_clock.
    ValidateStringJob::SetNameFilter(nullptr);
    ZKKR::SetClock(nullptr);
}

TEST(FeServerJob, WithoutAWordListNamesPassUnfilteredAndTheLackIsReportedOnce) {
    // The job is stepped by hand here, so the heap it is made in is enough and no window or
    // service is set up.
    FeJobTest::FeDynamicHeapFixture heap;
    // The report is remembered across jobs, so an earlier test could already have set it.
    ValidateStringJob::ResetMissingWordListReport();
    RankingDataList list;
    list.push_back(RANKING_DATA_ST());
    list[0].appData.characterName[0] = u'z';
    const JobPointer job = FeNewDynamic<ValidateStringJob>(&list);
    FeJobUpdateContext context;
    job->Update(kFrame, context);
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    // Lower case on purpose: a filter left over from the page test would have made it 'Z'.
    EXPECT_EQ(list[0].appData.characterName[0], u'z');
    EXPECT_TRUE(ValidateStringJob::WasMissingWordListReported());
}

TEST(FeServerJob, TheOwnEntryKeepsItsValuesWithTheLocalRecord) {
    Fixture f;
    // Only the second number, 42, appears in the request text.
    f.server.characterId = OnlineCharacterId{5, 42};
    for (zk_int32 k = 0; k < 5; ++k) f.ranking.myEntry.values[k] = 100 + k;
    // These three bytes do not keep the job from finishing: the entry still ends with a record of
    // the current version and value1 at 0.
    f.ranking.myEntry.appData = {1, 2, 3};
    RANKING_DATA_ST mine;
    const JobPointer job = f.factory.GetPowerStoneMyRanking(&mine);
    f.Run(job);
    EXPECT_EQ(f.ranking.requests, std::vector<std::string>{"mine 42"});
    f.ranking.Last()->Complete(0, 0);
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(mine.values[3], 103);
    EXPECT_EQ(mine.appData.version, NetSvrPlayerAppData::kVersion);
    EXPECT_EQ(mine.appData.value1, 0);
}

TEST(FeServerJob, TheBoughtItemReportGoesOnlyInTheReadyStateAndIsNotWaitedFor) {
    Fixture f;
    f.server.hasRequestInterface = true;
    f.server.serviceState = 0;
    // In state 0 no job is made at all, so callers must be ready for an empty pointer.
    EXPECT_FALSE(f.factory.SendBoughtItemIdToServer(23, 1, 2, 3));
    f.server.serviceState = 1;
    const JobPointer job = f.factory.SendBoughtItemIdToServer(23, 1, 2, 3);
    ASSERT_TRUE(job);
    FeJobUpdateContext context;
    // Stepped directly, without the window. One step sends the report and finishes, with no reply
    // completed in between.
    job->Update(kFrame, context);
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    ASSERT_EQ(f.server.boughtItemReports.size(), 1u);
    const NetSvrManager::BoughtItemReport& report = f.server.boughtItemReports[0];
    EXPECT_EQ(report.npcMenuId, 23);
    EXPECT_EQ(report.values[0], 1u);
    // The three arguments after the menu id land in values 0, 2 and 3; slot 1 is not theirs and
    // stays 0.
    EXPECT_EQ(report.values[1], 0u);
    EXPECT_EQ(report.values[2], 2u);
    EXPECT_EQ(report.values[3], 3u);
    // Without a registry there is no manager to reach, which also gives an empty pointer. The
    // fixture's destructor sets null once more, which changes nothing.
    SetNetManagerRegistry(nullptr);
    EXPECT_FALSE(f.factory.SendBoughtItemIdToServer(23, 1, 2, 3));
}

TEST(FeServerJob, TheOverlayOpensOnlyOnExactlySixteenHexDigits) {
    // The record of openings is shared by the process, so it is emptied before and after the test
    // to keep the counts exact.
    plat::steam::testing::Reset();
    NetSvrPlayerAppData record;
    const std::u16string valid = u"0110000100000ABc";
    // Copies the digits without a terminator and relies on the rest of the new record's array
    // being zero.
    for (zk_size_t i = 0; i < valid.size(); ++i) record.platformUserId[i] = valid[i];
    EXPECT_FALSE(OpenPlayerOverlay(record));  // no platform client yet
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_TRUE(OpenPlayerOverlay(record));
    const std::vector<plat::steam::testing::OverlayOpening> opened = plat::steam::testing::GetOverlayOpenings();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].dialog, "steamid");
    // The mixed-case digits "ABc" read as the same number as ABC.
    EXPECT_EQ(opened[0].steamId, 0x0110000100000ABCull);
    // Among these are 15 digits, 17 digits and 16 characters ending in 'g'. The client is running
    // by now, so the id itself is what gets them refused.
    for (const std::u16string& bad : {std::u16string(u"0110000100000AB"), std::u16string(u"0110000100000ABcd"),
                                      std::u16string(u"0110000100000ABg"), std::u16string(u"")}) {
        NetSvrPlayerAppData other;
        for (zk_size_t i = 0; i < bad.size(); ++i) other.platformUserId[i] = bad[i];
        EXPECT_FALSE(OpenPlayerOverlay(other));
    }
    // Still the one opening from the valid id: the refused ones did not reach the platform.
    EXPECT_EQ(plat::steam::testing::GetOverlayOpenings().size(), 1u);
    SteamAPI_Shutdown();
    plat::steam::testing::Reset();
}

}  // namespace FeServerJobTest
