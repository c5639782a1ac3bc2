// The staff roll: the credits' lines, kinds, region tags and blocks; the roll's speed, delay, skip
// and bounded ring; the operator's end steps and its bounded wait for the credits file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollCredits.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollWorld.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeGroupEndroll.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeOperatorEndroll.h"

namespace FeEndrollTest {

// A line's index in the vector becomes its text id in the file, so ReadLine(2, ...) reads
// lines[2].
std::vector<zk_uint8> Credits(const std::vector<std::u16string>& lines) {
    std::map<std::int32_t, std::u16string> texts;
    for (zk_size_t i = 0; i < lines.size(); ++i) texts[static_cast<std::int32_t>(i)] = lines[i];
    return ZKTest::WriteFmg(texts);
}

// Every text block measures one pixel per unit; records what is drawn and asked.
class RecordingWorld : public FeEndrollWorld {
public:
    // The height is the number of UTF-16 units times unitHeight: "-Staff" is 6 pixels at the
    // default of 1. A line feed inside the text counts like any other unit.
    zk_int32 Measure(const std::u16string& text, zk_int32 kind) override {
        (void)kind;
        return static_cast<zk_int32>(text.size()) * unitHeight;
    }
    zk_int32 GetRegion() const override { return region; }
    zk_int32 GetPlaythrough() const override { return playthrough; }
    zk_uint32 GetPressedInput() const override { return pressed; }
    // Keeps the highest slot number per column, which is enough to test the bound on slots. The
    // column indexes a two-element array, so it has to be 0 or 1.
    void ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32, zk_float32) override {
        (void)text;
        maxSlot[column] = std::max(maxSlot[column], n);
    }
    void StartMusic(zk_int32 number) override { log.push_back("music " + std::to_string(number)); }
    void StopMusic() override { log.push_back("music stop"); }
    // Records the request and leaves textState alone: the test decides when, and whether, the file
    // counts as loaded.
    void RequestText(const std::u16string& path) override {
        requested = path;
        log.push_back("request");
    }
    zk_int32 GetTextState() const override { return textState; }
    const zk_uint8* GetTextBytes() const override { return text.data(); }
    zk_size_t GetTextSize() const override { return text.size(); }
    // A flag is on when its key is in the map; the stored value isn't looked at. That works
    // because SetEventFlag adds a key only for on.
    bool GetEventFlag(zk_int32 flag) const override { return flags.count(flag) != 0; }
    void SetEventFlag(zk_int32 flag, bool on) override {
        if (on) flags[flag] = true;
        log.push_back("flag " + std::to_string(flag));
    }
    bool IsEndItemBlocked() const override { return false; }
    void AwardItemLot(zk_int32 lot) override { log.push_back("lot " + std::to_string(lot)); }
    void UnlockTrophy(zk_int32 id) override { log.push_back("trophy " + std::to_string(id)); }
    void SetPlayerRecordBits(zk_uint32 bits) override { log.push_back("bits " + std::to_string(bits)); }
    void WarpToFixedDestination(zk_int32 index) override { log.push_back("warp " + std::to_string(index)); }
    void RequestSave(zk_int32 code) override { log.push_back("save " + std::to_string(code)); }
    bool RaiseHold() override {
        ++hold;
        return true;
    }
    void LowerHold() override { --hold; }
    bool IsDrawReady() const override { return drawReady; }
    // Labels go to a list of their own and not to log, so the exact log comparison of the end
    // steps holds without 102 and 104 in it.
    void PlayLabel(zk_int32 label) override { labels.push_back(label); }

    bool drawReady = true;
    std::vector<zk_int32> labels;
    zk_uint32 pressed = 0;
    zk_int32 unitHeight = 1;
    zk_int32 region = 2;
    zk_int32 playthrough = 1;
    zk_int32 textState = 0;
    zk_int32 hold = 0;
    zk_int32 maxSlot[2] = {-1, -1};
    // GetTextBytes hands out this vector's own storage, so text mustn't be reassigned while an
    // operator may still read from it.
    std::vector<zk_uint8> text;
    std::u16string requested;
    std::map<zk_int32, bool> flags;
    std::vector<std::string> log;
};

TEST(FeEndrollCreditsTest, KindsAndRegionTagsFollowTheLineStart) {
    struct Row {
        std::u16string text;
        zk_int32 kind;
    };
    // A marker counts only at the start of the line, and a logo needs its digit: "x-" and "@logo"
    // are plain kind 0. The logo kind is the digit plus 3, so "@logo1" is 4 and "@logo4" is 7.
    const Row rows[] = {{u"Name", 0}, {u"-Title", 1}, {u"<Title", 1}, {u"@havok", 2}, {u"@beast", 3},
                        {u"@logo1", 4}, {u"@logo4", 7}, {u"@logo", 0}, {u"x-", 0}};
    for (const Row& row : rows) EXPECT_EQ(FeEndrollCredits::LineKind(row.text), row.kind) << std::string(row.text.begin(), row.text.end());
    EXPECT_EQ(FeEndrollCredits::KindFixedHeight(4), 720);
    EXPECT_EQ(FeEndrollCredits::KindX(6), 0.0f);
    EXPECT_EQ(FeEndrollCredits::KindX(1), 100.0f);

    // The tag is taken off before the kind is judged: "$NA$-Na" in region 2 is read as "-Na" with
    // kind 1. ReadLine adds the line feed.
    const std::vector<zk_uint8> bytes = Credits({u"$JP$Jp", u"$AS$As", u"$NA$-Na", u"$EU$Eu", u"Plain"});
    FeEndrollCredits credits;
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    zk_int32 kind = -1;
    EXPECT_EQ(credits.ReadLine(0, 2), u"\n");  // another region: an empty line
    EXPECT_EQ(credits.ReadLine(2, 2, &kind), u"-Na\n");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(credits.ReadLine(0, 0), u"Jp\n");
    EXPECT_EQ(credits.ReadLine(1, 1), u"As\n");
    EXPECT_EQ(credits.ReadLine(3, 3), u"Eu\n");
    EXPECT_EQ(credits.ReadLine(4, 0), u"Plain\n");
    EXPECT_EQ(credits.ReadLine(5, 0), u"\n");  // past the count
}

// A title line costs 11 units with its line feed. Seventeen lines make 187 and an eighteenth would
// make 198, over the limit of 190, so the 30 lines split into 17 and 13. The two kind changes
// after them add a block each, four in all.
TEST(FeEndrollCreditsTest, BlocksSplitAtAKindChangeAndAt190Units) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back(u"-abcdefghi");  // 10 units, 11 with the line feed
    lines.push_back(u"Name");
    lines.push_back(u"@logo2");
    const std::vector<zk_uint8> bytes = Credits(lines);
    FeEndrollCredits credits;
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    RecordingWorld world;
    // The height is the plain text length, so the missing last line feed shows: 17 lines of 11
    // units measure 186 and not 187.
    struct M : FeEndrollCredits::Measurer {
        zk_int32 Measure(const std::u16string& text, zk_int32) override { return static_cast<zk_int32>(text.size()); }
    } measure;
    const std::vector<FeEndrollBlock> blocks = credits.BuildBlocks(2, measure);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].kind, 1);
    EXPECT_EQ(blocks[0].endLine - blocks[0].firstLine, 17);
    EXPECT_EQ(blocks[0].height, 17 * 11 - 1);  // measured without the last line feed
    EXPECT_EQ(blocks[1].endLine - blocks[1].firstLine, 13);
    EXPECT_EQ(blocks[1].top, static_cast<zk_uint32>(blocks[0].height));
    EXPECT_EQ(blocks[2].kind, 0);
    EXPECT_EQ(blocks[3].kind, 5);
    // A logo takes its fixed height; the measurer would have given 6 for "@logo2".
    EXPECT_EQ(blocks[3].height, 720);
    EXPECT_EQ(blocks[3].top, blocks[2].top + static_cast<zk_uint32>(blocks[2].height));
}

TEST(FeEndrollCreditsTest, ALongLineIsCutAtTheRingEntrySizeAndCounted) {
    const std::vector<zk_uint8> bytes = Credits({u"-a", std::u16string(300, u'x')});
    FeEndrollCredits credits;
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    struct M : FeEndrollCredits::Measurer {
        zk_int32 Measure(const std::u16string&, zk_int32) override { return 10; }
    } measure;
    const std::vector<FeEndrollBlock> blocks = credits.BuildBlocks(2, measure);
    ASSERT_EQ(blocks.size(), 2u);
    // The line needs 301 units with its line feed, but only 191 come back. The cut is counted
    // once, and loading the short block afterwards leaves the count at 1.
    EXPECT_EQ(credits.LoadBlockText(blocks[1], 2).size(), 191u);
    EXPECT_EQ(credits.GetCutTexts(), 1);
    EXPECT_EQ(credits.LoadBlockText(blocks[0], 2), u"-a\n");
    EXPECT_EQ(credits.GetCutTexts(), 1);
}

TEST(FeEndrollCreditsTest, DamagedFilesGiveEmptyLinesOrNoText) {
    std::map<std::int32_t, std::u16string> texts = {{0, u"One"}, {1, u"Two"}};
    FeEndrollCredits credits;
    // The header claims 0x40000000 strings for a file that holds two. SetText has to refuse it and
    // leave a count of 0, or later reads would look for entries past the end of the data.
    ZKTest::FmgCorruption hugeCount;
    hugeCount.setStringCount = true;
    hugeCount.stringCount = 0x40000000;
    std::vector<zk_uint8> bytes = ZKTest::WriteFmg(texts, hugeCount);
    EXPECT_FALSE(credits.SetText(bytes.data(), bytes.size()));
    EXPECT_EQ(credits.GetCount(), 0);
    // Only one entry is damaged: its offset lies far past the end of the file. The file is still
    // accepted and just that line reads as empty, so one bad entry doesn't cost the whole roll.
    ZKTest::FmgCorruption badOffset;
    badOffset.badEntry = 1;
    badOffset.badOffset = 0xFFFFFFF0u;
    bytes = ZKTest::WriteFmg(texts, badOffset);
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    EXPECT_EQ(credits.ReadLine(1, 2), u"\n");
    // The last string runs up to the end of the file without a terminator. The read has to stop
    // there and still give "Two".
    ZKTest::FmgCorruption open;
    open.dropLastTerminator = true;
    bytes = ZKTest::WriteFmg(texts, open);
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    EXPECT_EQ(credits.ReadLine(1, 2), u"Two\n");
    const zk_uint8 tiny[8] = {};
    EXPECT_FALSE(credits.SetText(tiny, sizeof(tiny)));
}

// Blocks of 3,610 pixels: the end is 4,010 and the speed 10 pixels a second; nothing moves for 3
// seconds and the roll closes 401 seconds later.
TEST(FeGroupEndrollTest, AnyLengthRollsFor401SecondsAfterTheDelay) {
    // 19 lines of 190 units (one block each: 189 + line feed) measured at one pixel per unit.
    std::vector<std::u16string> lines(19, u"-" + std::u16string(189, u'a'));
    // The dash and 189 letters make 190 units, which fill a block alone. Measured without the last
    // line feed that is 190 pixels, so 19 blocks give 3,610.
    const std::vector<zk_uint8> bytes = Credits(lines);
    FeEndrollCredits credits;
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    RecordingWorld world;
    FeGroupEndroll group(credits, world);
    group.OnOpen();
    // The blocks' 3,610 pixels plus 400 are 4,010, and that end over 401 seconds gives the speed
    // of 10. A longer text therefore rolls faster, not longer.
    EXPECT_FLOAT_EQ(group.GetEnd(), 19.0f * 190.0f + 400.0f);
    EXPECT_FLOAT_EQ(group.GetSpeed(), 10.0f);
    zk_int32 frames = 0;
    // The frame limit ends the loop if the roll never closes; about 404 / 0.25 = 1,616 frames are
    // expected. Steps of 0.25 add up without rounding error.
    while (group.IsOpen() && frames < 100000) {
        group.AfterInput(0.25f);
        ++frames;
        // Twelve frames are exactly the 3 seconds of the delay, so the roll must still stand at 0.
        if (frames == 12) EXPECT_EQ(group.GetPosition(), 0.0f);
    }
    EXPECT_FALSE(group.IsOpen());
    EXPECT_NEAR(frames * 0.25, 3.0 + 401.0, 0.5);
    EXPECT_EQ(world.log.front(), "music 3");
    EXPECT_EQ(world.log.back(), "music stop");
}

TEST(FeGroupEndrollTest, SkipEndsTheRollOnlyFromTheSecondPlaythrough) {
    const std::vector<zk_uint8> bytes = Credits({u"-Staff", u"Name"});
    FeEndrollCredits credits;
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    for (zk_int32 playthrough : {1, 2}) {
        RecordingWorld world;
        world.playthrough = playthrough;
        FeGroupEndroll group(credits, world);
        group.OnOpen();
        // The input is handed over before AfterInput, as in a frame. One step of 1/60 second is
        // far inside the 3-second delay, so only the skip can have closed the roll.
        group.HandleInput(FeGroupEndroll::kSkipBit);
        group.AfterInput(1.0f / 60.0f);
        EXPECT_EQ(group.IsOpen(), playthrough == 1) << "playthrough " << playthrough;
    }
}

// Hundreds of tiny blocks in view at once: the ring keeps 31 and each column 16 slots; the rest
// are skipped and counted.
TEST(FeGroupEndrollTest, BlocksBeyondTheRingAndTheSlotsAreSkippedAndCounted) {
    std::vector<std::u16string> lines;
    // Neighbours alternate between kinds 1 and 0, so each line becomes a block of its own; lines
    // of one kind would be joined up to 190 units. At 2 and 1 pixels, the 100 blocks are only 150
    // pixels high.
    for (int i = 0; i < 100; ++i) lines.push_back(i % 2 == 0 ? u"-T" : u"N");
    const std::vector<zk_uint8> bytes = Credits(lines);
    FeEndrollCredits credits;
    ASSERT_TRUE(credits.SetText(bytes.data(), bytes.size()));
    RecordingWorld world;
    world.unitHeight = 1;
    FeGroupEndroll group(credits, world);
    group.OnOpen();
    group.HandleInput(0);
    for (int i = 0; i < 200 && group.IsOpen(); ++i) group.AfterInput(0.1f);
    EXPECT_LE(group.GetRingCount(), 31);
    EXPECT_GT(group.GetSkippedBlocks(), 0);
    EXPECT_LE(world.maxSlot[0], 15);
    EXPECT_LE(world.maxSlot[1], 15);
}

class FeOperatorEndrollTest : public ::testing::Test {
protected:
    // The operator's wait is timed by this clock and not by the step given to Update, so it runs
    // out only when a test advances the clock. TearDown takes the pointer back before the clock
    // member is destroyed.
    void SetUp() override { ZKKR::SetClock(&clock); }
    void TearDown() override { ZKKR::SetClock(nullptr); }

    // Steps of one second carry the operator through a whole roll, about 404 of them. The limit
    // turns an operator that never gets idle into failed expectations instead of a hang.
    void RunToIdle(FeOperatorEndroll& op) {
        for (int i = 0; i < 100000 && !op.IsIdle(); ++i) op.Update(1.0f);
    }

    ZKKR::ZKManualClock clock{1000};
    RecordingWorld world;
};

TEST_F(FeOperatorEndrollTest, TheEndStepsFollowTheRollInOrder) {
    world.text = Credits({u"-Staff"});
    FeOperatorEndroll op(&world);
    op.Setup();
    EXPECT_EQ(world.hold, 1);
    op.Start();
    EXPECT_EQ(op.GetState(), 1);
    EXPECT_NE(world.requested.find(u"/Staffroll.fmg"), std::u16string::npos);
    world.textState = 2;
    RunToIdle(op);
    // The whole sequence is compared, so an extra, missing or moved call fails. Each lot is
    // followed by the flag that keeps it from being awarded again: 106000 for 60007200 and 106010
    // for 60007300.
    const std::vector<std::string> expected = {"request", "music 3", "music stop", "trophy 4", "lot 60007200",
                                               "flag 106000", "lot 60007300", "flag 106010", "bits 64",
                                               "flag 221000094", "bits 32", "warp 1", "save 0"};
    EXPECT_EQ(world.log, expected);
    EXPECT_EQ(world.hold, 0);
}

TEST_F(FeOperatorEndrollTest, SetFlagsKeepTheirLots) {
    // Flag 106000 holds back lot 60007200, while 106010 or 106020 alone holds back 60007300. In
    // each case the other lot is still awarded.
    struct Case {
        std::vector<zk_int32> flags;
        bool first;
        bool second;
    };
    const Case cases[] = {{{106000}, false, true}, {{106010}, true, false}, {{106020}, true, false}};
    for (const Case& c : cases) {
        RecordingWorld w;
        for (zk_int32 flag : c.flags) w.flags[flag] = true;
        w.text = Credits({u"-Staff"});
        w.textState = 2;
        FeOperatorEndroll op(&w);
        op.Setup();
        op.Start();
        RunToIdle(op);
        const auto has = [&](const char* entry) { return std::find(w.log.begin(), w.log.end(), entry) != w.log.end(); };
        EXPECT_EQ(has("lot 60007200"), c.first);
        EXPECT_EQ(has("lot 60007300"), c.second);
        // A lot that is held back skips only itself; the steps after it still reach the save.
        EXPECT_TRUE(has("save 0"));
    }
}

// The roll starts once its file and what it draws on are both there; its scene plays 102 as it
// opens and 104 as it closes. Drawing that never comes ends the wait like a file that never comes.
TEST_F(FeOperatorEndrollTest, TheRollWaitsForWhatItDrawsOn) {
    world.text = Credits({u"-Staff"});
    world.textState = 2;
    world.drawReady = false;
    FeOperatorEndroll op(&world);
    op.SetTextWaitSeconds(5.0f);
    op.Setup();
    op.Start();
    // The clock stands still during these updates, so the 5-second wait can't run out here.
    for (int i = 0; i < 10; ++i) op.Update(1.0f / 60.0f);
    EXPECT_EQ(op.GetState(), 1);
    EXPECT_TRUE(world.labels.empty());
    world.drawReady = true;
    op.Update(1.0f / 60.0f);
    EXPECT_EQ(op.GetState(), 2);
    EXPECT_EQ(world.labels, std::vector<zk_int32>{102});
    RunToIdle(op);
    EXPECT_EQ(world.labels, (std::vector<zk_int32>{102, 104}));

    RecordingWorld never;
    never.text = world.text;
    never.textState = 2;
    never.drawReady = false;
    FeOperatorEndroll waiting(&never);
    waiting.SetTextWaitSeconds(5.0f);
    waiting.Setup();
    waiting.Start();
    // 5,000 milliseconds are exactly the 5.0 seconds set: the wait ends on reaching its limit, not
    // only after passing it.
    clock.AdvanceMilliseconds(5000);
    waiting.Update(1.0f / 60.0f);
    EXPECT_TRUE(waiting.HasTimedOut());
    RunToIdle(waiting);
    EXPECT_TRUE(never.labels.empty()) << "the roll never opened";
}

// A file that never loads: after the set wait the end steps run without the trophy.
TEST_F(FeOperatorEndrollTest, TheWaitForTheFileIsBounded) {
    FeOperatorEndroll op(&world);
    op.SetTextWaitSeconds(5.0f);
    op.Setup();
    op.Start();
    for (int i = 0; i < 10; ++i) op.Update(1.0f / 60.0f);
    EXPECT_EQ(op.GetState(), 1);
    clock.AdvanceMilliseconds(5000);
    op.Update(1.0f / 60.0f);
    EXPECT_TRUE(op.HasTimedOut());
    RunToIdle(op);
    const auto has = [&](const char* entry) { return std::find(world.log.begin(), world.log.end(), entry) != world.log.end(); };
    EXPECT_FALSE(has("trophy 4"));
    EXPECT_TRUE(has("lot 60007200"));
    EXPECT_TRUE(has("warp 1"));
    EXPECT_TRUE(has("save 0"));
}

// The operator hands the frame's input to the roll: a skip from the second playthrough ends it in
// that frame.
TEST_F(FeOperatorEndrollTest, TheSkipInputReachesTheRoll) {
    world.text = Credits({u"-Staff", u"Name"});
    world.textState = 2;
    world.playthrough = 2;
    FeOperatorEndroll op(&world);
    op.Setup();
    op.Start();
    // The skip is pressed only once the roll is open. These steps add up to 0.2 seconds, still
    // inside the delay, so the skip works before the text moves.
    op.Update(0.1f);
    op.Update(0.1f);
    ASSERT_EQ(op.GetState(), 2);
    world.pressed = FeGroupEndroll::kSkipBit;
    op.Update(0.1f);
    EXPECT_NE(op.GetState(), 2);
    // A skipped roll still gives the trophy, unlike a wait that ran out.
    EXPECT_NE(std::find(world.log.begin(), world.log.end(), "trophy 4"), world.log.end());
}

TEST_F(FeOperatorEndrollTest, AbortStopsTheRollAndLowersTheHold) {
    world.text = Credits({u"-Staff"});
    world.textState = 2;
    FeOperatorEndroll op(&world);
    op.Setup();
    op.Start();
    op.Update(0.1f);
    ASSERT_EQ(op.GetState(), 2);
    // Abort acts at once: idle, closed and a hold back at 0 are checked without another Update.
    // The group can still be asked afterwards.
    op.Abort();
    EXPECT_TRUE(op.IsIdle());
    EXPECT_EQ(world.hold, 0);
    EXPECT_FALSE(op.GetGroup()->IsOpen());
}

}  // namespace FeEndrollTest
