// Phantom-return notices: once per player id per session, the four waiting notices and four
// remembered ids, the message by mode, the held-back messages after suppressing results, the
// owner's rewards, the 7.0 s and 1.0 s waits, and names shown only as a cut, escaped argument.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace EventPhantomReturnTest {

// Mode rows by mode: {class, role, byte 8}. Own mode 2 is an owner of class 1; modes 3 and 4 are
// class 3; mode 5 is class 7; modes 8 and 10 carry byte 8.
class Notices : public EventPhantomReturn {
public:
    explicit Notices(zk_uint8 mode) : EventPhantomReturn(mode) {}
    bool ReadModeRow(zk_uint8 mode, ModeRow* out) const override {
        auto it = rows.find(mode);
        if (it == rows.end()) return false;
        *out = it->second;
        return true;
    }
    bool IsSessionActive() const override { return sessionActive; }
    FeManager* GetFrontEnd() const override { return frontEnd; }
    zk_int32 GetDrawParamWord() const override { return drawWord; }
    void Remunerate(zk_int32 draw) override { rewards.push_back(draw); }

    std::map<zk_uint8, ModeRow> rows = {{1, {1, 1, 0}}, {2, {1, 0, 0}}, {3, {3, 1, 0}}, {4, {3, 1, 0}},
                                        {5, {7, 1, 0}}, {8, {4, 1, 1}}, {10, {4, 1, 1}}};
    bool sessionActive = true;
    FeManager* frontEnd = nullptr;
    zk_int32 drawWord = 0;
    std::vector<zk_int32> rewards;
};

// Every message of the notices reads "<id> %s", so a text shown names its message.
class PhantomReturnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(front.ready);
        notices.frontEnd = &front.manager;
        for (zk_int32 id : {1222001, 1222002, 1222003, 1222004, 1222005, 1222006, 1222007, 1222008, 1222009, 1222010,
                            1222011, 1222012, 1222013, 1222201}) {
            const std::string digits = std::to_string(id);
            texts.Set(ShowMessageJob::kMessageCategory, id, std::u16string(digits.begin(), digits.end()) + u" %s");
        }
    }
    void Add(zk_uint8 mode, const char16_t* id, zk_uint8 flag = 1, const char16_t* name = u"Visitor") {
        notices.AddNotice(mode, id, -1, name, -1, flag);
    }
    const std::vector<std::u16string>& Shown() const { return front.hud.scenes.eventTexts; }
    // The message of the last text shown, 0 before any.
    zk_int32 LastMessage() const {
        if (Shown().empty()) return 0;
        const std::u16string& text = Shown().back();
        return std::stoi(std::string(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find(u' '))));
    }
    // Steps until the chain and the queue are empty; the messages shown, in order.
    std::vector<zk_int32> PlayAll(zk_float32 dt = 0.5f) {
        std::vector<zk_int32> shown;
        for (zk_int32 i = 0; i < 200 && (notices.IsPlaying() || notices.GetNoticeCount() != 0); ++i) {
            const std::size_t before = Shown().size();
            notices.Update(dt);
            if (Shown().size() != before) shown.push_back(LastMessage());
        }
        return shown;
    }

    FeHudTest::ManagerWithHud front;
    // Made after the front end, whose own texts they stand in front of.
    ZKTest::MessageTexts texts;
    Notices notices{2};
};

TEST_F(PhantomReturnTest, APlayerIdIsReportedOncePerSession) {
    Add(1, u"player-a");
    Add(1, u"player-a");
    EXPECT_EQ(notices.GetNoticeCount(), 1u);
    EXPECT_EQ(PlayAll(), (std::vector<zk_int32>{1222001}));
    // The session ends (no members): the id may be reported again.
    notices.sessionActive = false;
    notices.Update(0.1f);
    EXPECT_EQ(notices.GetReportedCount(), 0u);
    notices.sessionActive = true;
    Add(1, u"player-a");
    EXPECT_EQ(notices.GetNoticeCount(), 1u);
    // An id removed by a session notice may be reported again as well.
    notices.RemoveReportedId(u"player-a", -1);
    Add(1, u"player-a");
    EXPECT_EQ(notices.GetNoticeCount(), 2u);
}

TEST_F(PhantomReturnTest, AFifthWaitingNoticeIsDroppedAndAFifthIdPushesOutTheOldest) {
    for (const char16_t* id : {u"a", u"b", u"c", u"d", u"e"}) Add(6, id);
    EXPECT_EQ(notices.GetNoticeCount(), 4u);
    ASSERT_EQ(notices.GetReportedCount(), 4u);
    EXPECT_EQ(std::u16string(notices.GetReportedId(0).c_str()), u"b");
    EXPECT_EQ(std::u16string(notices.GetReportedId(3).c_str()), u"e");
    // "a" was pushed out, so it is reported again (when a place is free).
    PlayAll();
    Add(6, u"a");
    EXPECT_EQ(notices.GetNoticeCount(), 1u);
}

TEST_F(PhantomReturnTest, TheMessageFollowsTheNoticesModeAndFlag) {
    struct Case {
        zk_uint8 ownMode;
        zk_uint8 mode;
        zk_uint8 flag;
        zk_int32 message;
    };
    const Case cases[] = {
        {2, 1, 1, 1222001}, {2, 1, 0, 1222004}, {2, 4, 1, 1222002}, {2, 4, 0, 1222005}, {2, 5, 1, 1222003},
        {2, 5, 0, 1222006}, {2, 6, 0, 1222008}, {2, 9, 0, 1222007}, {2, 11, 0, 1222011}, {2, 12, 0, 1222010},
        {2, 13, 0, 1222009}, {2, 14, 0, 1222013}, {2, 15, 1, 1222012}, {2, 0, 1, 0}, {2, 16, 1, 0},
        {5, 8, 0, 1222201}, {5, 10, 1, 1222201}, {5, 9, 0, 1222007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.ownMode) << " " << int(c.mode) << " " << int(c.flag));
        Notices own(c.ownMode);
        EventPhantomReturn::Notice notice;
        notice.mode = c.mode;
        notice.flag = c.flag;
        EXPECT_EQ(own.MessageOf(notice), c.message);
    }
}

TEST_F(PhantomReturnTest, TheOwnerIsRewardedForModesThreeAndFourAfterTheMessagesWait) {
    notices.drawWord = 555;
    Add(3, u"p3");
    notices.Update(0.0f);  // the chain starts
    EXPECT_EQ(LastMessage(), 0);
    notices.Update(0.0f);  // and shows its message on its first step
    EXPECT_EQ(LastMessage(), 1222001);
    notices.Update(6.9f);
    EXPECT_TRUE(notices.rewards.empty());
    notices.Update(0.2f);  // 7.0 s: the reward
    EXPECT_EQ(notices.rewards, (std::vector<zk_int32>{10040}));
    notices.Update(0.9f);
    EXPECT_TRUE(notices.IsPlaying());
    notices.Update(0.2f);  // 1.0 s more: done
    EXPECT_FALSE(notices.IsPlaying());
    Add(4, u"p4");
    PlayAll();
    EXPECT_EQ(notices.rewards, (std::vector<zk_int32>{10040, 555}));
    // No flag, no reward; a visitor of another class, no reward; mode 0 or 16 nothing at all.
    Add(3, u"p5", 0);
    Add(1, u"p6", 1);
    Add(0, u"p7", 1);
    Add(16, u"p8", 1);
    EXPECT_EQ(PlayAll(), (std::vector<zk_int32>{1222004, 1222001}));
    EXPECT_EQ(notices.rewards.size(), 2u);
    // The draw word of 0 leaves the reward out.
    notices.drawWord = 0;
    Add(4, u"p9");
    PlayAll();
    EXPECT_EQ(notices.rewards.size(), 2u);
    // A guest (role 1) is not rewarded.
    Notices guest(1);
    guest.drawWord = 555;
    guest.AddNotice(3, u"q", -1, u"n", -1, 1);
    for (zk_int32 i = 0; i < 40; ++i) guest.Update(0.5f);
    EXPECT_TRUE(guest.rewards.empty());
}

TEST_F(PhantomReturnTest, AfterASuppressingResultTheMessageIsHeldBackButTheRewardIsGiven) {
    notices.OnResult(18);
    EXPECT_EQ(notices.GetSuppress(), 1);
    Add(3, u"p");
    notices.OnResult(2);  // cleared, but the notice keeps its copy
    EXPECT_TRUE(PlayAll().empty());
    EXPECT_EQ(notices.rewards, (std::vector<zk_int32>{10040}));
    for (zk_int32 type : {1, 3, 4, 6, 7, 14, 15, 18, 19, 26, 27, 28})
        EXPECT_EQ(EventPhantomReturn::SuppressOfResultType(type), 1) << type;
    for (zk_int32 type : {0, 2, 5, 8, 13, 16, 17, 20, 25, -1, 29})
        EXPECT_EQ(EventPhantomReturn::SuppressOfResultType(type), 0) << type;
}

TEST_F(PhantomReturnTest, NamesReachTheHudOnlyAsACutEscapedArgument) {
    // 40 units with markup and a format directive.
    const std::u16string hostile = u"<b>%s%n</b>\n#c[ff0000]" + std::u16string(28, u'x');
    Add(6, u"h", 0, hostile.c_str());
    EXPECT_EQ(PlayAll(), (std::vector<zk_int32>{1222008}));
    // The name takes the message's "%s" as plain text: its own "%s%n" is shown as it stands.
    const std::u16string shown = Shown().back();
    ASSERT_EQ(shown.size(), 8u + 31u);
    EXPECT_EQ(shown.substr(0, 30), u"1222008 \uFF1Cb\uFF1E%s%n\uFF1C/b\uFF1E \uFF03c[ff0000]");
    // A cut never splits a surrogate pair, and an id longer than 31 units is cut the same way.
    const std::u16string pairs = std::u16string(30, u'y') + u"\U0001F600";
    FixedWString cut;
    FixedWideString31::Assign(&cut, pairs.c_str(), -1);
    EXPECT_EQ(cut.size(), 30u);
    // A lone surrogate in a shown name cannot pair with the text after it.
    const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00, 0};
    FixedWideString31::AssignShownName(&cut, lone, -1);
    EXPECT_EQ(std::u16string(cut.c_str()), u"a\uFFFDb\uFFFD");
    FixedWideString31::AssignShownName(&cut, pairs.c_str(), -1);
    EXPECT_EQ(cut.size(), 30u);
    FixedWideString31::Assign(&cut, nullptr, -1);
    EXPECT_TRUE(cut.empty());
    // An uncounted name without its terminator is read no further than one unit past the kept
    // ones (the sanitizer build sees a read past this block).
    const std::vector<char16_t> unterminated(32, u'n');
    FixedWideString31::AssignShownName(&cut, unterminated.data(), -1);
    EXPECT_EQ(cut.size(), 31u);
    const std::u16string longId(50, u'i');
    Add(6, longId.c_str());
    Add(6, longId.substr(0, 31).c_str());  // the same id once cut
    EXPECT_EQ(notices.GetNoticeCount(), 1u);
}

// The notices on the game's character-mode table: only the session and the reward are answered
// by the test.
class TableNotices : public EventPhantomReturn {
public:
    explicit TableNotices(zk_uint8 mode) : EventPhantomReturn(mode) {}
    bool IsSessionActive() const override { return true; }
    FeManager* GetFrontEnd() const override { return nullptr; }
    void Remunerate(zk_int32 draw) override { rewards.push_back(draw); }
    std::vector<zk_int32> rewards;
};

TEST(PhantomReturnTableTest, TheWorldsOwnerOfModeZeroReadsItsRowAndIsRewarded) {
    // Rows {class, role}: mode 0 the owner, mode 1 a visitor, mode 3 of class 3.
    const ZKTest::Bytes modes = ZKTest::WriteChrParamTable(
        {ZKTest::ChrParamRow(0, ZKTest::kChrModeRowSize).U8(0, 0).U8(1, 0),
         ZKTest::ChrParamRow(1, ZKTest::kChrModeRowSize).U8(0, 1).U8(1, 1),
         ZKTest::ChrParamRow(3, ZKTest::kChrModeRowSize).U8(0, 3).U8(1, 1)});
    ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
    for (zk_uint8 own : {0, 1}) {
        SCOPED_TRACE(int(own));
        TableNotices notices(own);
        notices.AddNotice(3, u"p", -1, u"n", -1, 1);
        for (zk_int32 i = 0; i < 40; ++i) notices.Update(0.5f);
        EXPECT_EQ(notices.rewards, own == 0 ? std::vector<zk_int32>{10040} : std::vector<zk_int32>{});
    }
    GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
}

TEST(PhantomReturnResultsTest, TheResultManagerOwnsTheNoticesFromStartToStopAndReplaysTheLastResult) {
    EventResultManager results;
    EventResultBase::RESULT_INFO record;
    record.type = 18;
    results.AddResult(record);  // before the notices exist
    EXPECT_EQ(results.GetPhantomReturn(), nullptr);
    results.AddPhantomReturnNotice(1, u"early", -1, u"n", -1, 1);  // nothing to hold it
    results.Start();
    ASSERT_NE(results.GetPhantomReturn(), nullptr);
    EXPECT_EQ(results.GetPhantomReturn()->GetSuppress(), 1);
    EXPECT_EQ(results.GetPhantomReturn()->GetNoticeCount(), 0u);
    record.type = 2;
    results.AddResult(record);
    EXPECT_EQ(results.GetPhantomReturn()->GetSuppress(), 0);
    results.AddPhantomReturnNotice(1, u"late", -1, u"n", -1, 1);
    EXPECT_EQ(results.GetPhantomReturn()->GetNoticeCount(), 1u);
    results.Stop();
    EXPECT_EQ(results.GetPhantomReturn(), nullptr);
}

}  // namespace EventPhantomReturnTest
