// Talks: registration against the maps' talk tables, one talk at a time after the cooldown,
// cancelling by distance, lines with their messages, voices, skips and HUD hold, the talk menu's
// answers, and maps going away under their talks.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Game/Demo/DemoVoiceQueue.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/FrontEnd/FeHudSceneTable.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Game/FrontEnd/support/FeEventFrontEnd.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"

namespace EventTalkManagerTest {

// The key of the map that most of the talks belong to. Neighbouring keys such as kMap + 1 serve as
// maps that have no table, or a bad one.
constexpr zk_int32 kMap = 0x0A010000;
// The usual speaker. Talks looks its position up by the handle's word, so a handle that is not in
// that map counts as a speaker that no longer exists.
const GameEntityHandle kSpeaker(0x22u);

// Common floats: 4 the line time without voice, 11 the cooldown, 13 the skip hold.
zk_float32 CommonFloat(zk_int32 index) {
    switch (index) {
        case 4: return 2.0f;
        case 11: return 1.5f;
        case 13: return 0.75f;
        default: return 0.0f;
    }
}

// Event windows that reach the test's front end through a pointer. It is null until the fixture
// sets it.
class Windows : public EventWindowManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    FeManager* frontEnd = nullptr;
};

// A talk manager on a world the test sets: positions, the skip input, the key guides, the voices
// (a voice plays until the test ends it) and the speaker's component, recorded.
class Talks : public EventTalkManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    EventWindowManager* GetWindowManager() const override { return windows; }
    zk_float32 GetCommonFloat(zk_int32 index) const override { return CommonFloat(index); }
    // The position is written in either case; the return value alone says whether there is a
    // player.
    bool GetPlayerPosition(Vector4* out) const override {
        *out = player;
        return hasPlayer;
    }
    bool GetSpeakerPosition(const GameEntityHandle& speaker, Vector4* out) const override {
        auto it = speakers.find(speaker.GetWord());
        // An unknown speaker leaves the output untouched and reports failure. Erasing an entry
        // from speakers is how a test deletes a character.
        if (it == speakers.end()) return false;
        *out = it->second;
        return true;
    }
    bool IsSkipRequested() const override { return skip; }
    zk_int32 GetKeyGuideState() const override { return guideState; }
    void SuppressKeyGuides(zk_float32 seconds) override { suppressed.push_back(seconds); }
    // Gives a number that differs from the id put in, so a test can tell that the swap took place:
    // 1250 / 100 + 1 is 13.
    zk_int32 SwapName(zk_int32 nameId) const override { return nameId / 100 + 1; }
    void SetNameSwapFlag(zk_int32 nameSwapId) override { swapFlags.push_back(nameSwapId); }
    bool IsSoundRunning() const override { return soundRunning; }
    // Every voice claims to last 4 seconds, but it plays until StopVoices is called or the test
    // clears voicePlaying. Length and playing are thus checked apart from each other.
    zk_float32 PlayVoice(EventTalkCtrl& talk, zk_int32 voiceId) override {
        (void)talk;
        voices.push_back(voiceId);
        voicePlaying = true;
        return 4.0f;
    }
    bool IsVoicePlaying(const EventTalkCtrl& talk) const override {
        (void)talk;
        return voicePlaying;
    }
    // Counted even when nothing plays, so voiceStops counts the calls and not the voices that were
    // cut off.
    void StopVoices(EventTalkCtrl& talk) override {
        (void)talk;
        ++voiceStops;
        voicePlaying = false;
    }
    const DemoVoiceQueue* GetVoiceQueue() const override { return &voiceQueue; }
    // Kept in order across all speakers. The tests read 0 when a talk begins and 1 when it ends.
    void NotifySpeaker(const GameEntityHandle& speaker, zk_int32 notice) override {
        (void)speaker;
        notices.push_back(notice);
    }
    // Kept in order as pairs of reaction and message. The pair -1 and 0 is what the tests expect
    // at the end of a talk, or for a menu without a row.
    void SendSpeakerReaction(const GameEntityHandle& speaker, zk_int32 reaction, zk_int32 messageId) override {
        (void)speaker;
        reactions.push_back({reaction, messageId});
    }
    bool IsCharacterSpeaker(const GameEntityHandle& speaker) const override { return !speaker.IsEmpty(); }

    // May be null: a manager without a front end refuses to take maps.
    FeManager* frontEnd = nullptr;
    EventWindowManager* windows = nullptr;
    bool hasPlayer = true;
    Vector4 player = {0.0f, 0.0f, 0.0f, 1.0f};
    std::map<zk_uint32, Vector4> speakers;
    bool skip = false;
    zk_int32 guideState = 0;
    std::vector<zk_float32> suppressed;
    std::vector<zk_int32> swapFlags;
    bool soundRunning = true;
    std::vector<zk_int32> voices;
    bool voicePlaying = false;
    zk_int32 voiceStops = 0;
    // A cut-scene's voice queue: a line inserted and not yet played keeps it busy.
    DemoVoiceQueue voiceQueue{ZKKR::GetFallbackHeap()};
    std::vector<zk_int32> notices;
    std::vector<std::pair<zk_int32, zk_int32>> reactions;
};

// One talk row in the order the tests brace it: id, message, voice, kind, continues, name swap,
// seconds, reaction. Left at its defaults, it is a text line of one second that ends its talk.
struct Line {
    zk_uint32 id;
    zk_int32 message = 0;
    zk_int32 voice = 0;
    zk_uint8 kind = EventTalkRow::kText;
    zk_uint8 continues = 0;
    zk_uint16 nameSwap = 0;
    zk_float32 seconds = 1.0f;
    zk_int32 reaction = 0;
};

// Packs the lines into a table image at fixed offsets: message 0, voice 4, reaction 8, kind 12,
// continues 13, name swap 14, seconds 16. A rowSize other than the default makes rows of the wrong
// length.
ZKTest::Bytes TalkTable(const std::vector<Line>& lines, zk_size_t rowSize = EventTalkRow::kSize) {
    ZKTest::ParamTableDescription description;
    for (const Line& line : lines) {
        ZKTest::ParamTableRow row;
        row.id = line.id;
        // The row is first made at full size, so every field can be written in range.
        row.data.assign(EventTalkRow::kSize, 0);
        auto put = [&](zk_size_t at, const void* value, zk_size_t n) { std::memcpy(row.data.data() + at, value, n); };
        put(0, &line.message, 4);
        put(4, &line.voice, 4);
        put(8, &line.reaction, 4);
        row.data[12] = line.kind;
        row.data[13] = line.continues;
        put(14, &line.nameSwap, 2);
        put(16, &line.seconds, 4);
        // Cut only after the fields are in. With 16, the row loses its display time and all that
        // follows.
        row.data.resize(rowSize);
        description.rows.push_back(row);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

class TalkTest : public ::testing::Test {
protected:
    // The front end has to be ready before anything points to it. The speaker stands at (3, 4) on
    // the ground and the player at the origin, so they are 5 apart unless a test moves the player.
    void SetUp() override {
        ASSERT_TRUE(withHud.ready);
        windows.frontEnd = &frontEnd;
        windows.Start();
        talks.frontEnd = &frontEnd;
        talks.windows = &windows;
        talks.speakers[kSpeaker.GetWord()] = {3.0f, 0.0f, 4.0f, 1.0f};
    }
    // The image is kept in the fixture because the table is made from a pointer into it. A second
    // call replaces those bytes, so the earlier map must be gone by then.
    void AddMap(const std::vector<Line>& lines) {
        table = TalkTable(lines);
        talks.AddMap(kMap, ParamTable(table.data(), table.size()));
    }
    // Sets up a talk with the usual speaker and begins it; false if either step refuses. 1250 is
    // the name id that SwapName turns into 13, and 2.5 is the reference distance.
    bool Start(EventTalkCtrl& talk, zk_int32 talkId, zk_uint8 mode = EventTalkCtrl::kModeLines,
               zk_float32 maximum = EventTalkCtrl::kDefaultMaximumDistance) {
        return talk.Setup(mode, 1250, talkId, 2.5f, maximum, kSpeaker, kMap) && talk.Begin();
    }
    // count frames of dt: the windows, then the talks, as the event manager steps them.
    void Run(zk_float32 dt, zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) {
            // The windows go first, so a menu answered before the frame is already settled when
            // the talks look at it in the same frame.
            windows.Update(dt);
            talks.Update(dt);
        }
    }

    // The line's message as the HUD's talk scene took it, and whether the talk backdrop shows.
    bool TalkShown() const { return !frontEnd.IsTalkClosed(); }
    const FeHudTest::RecordingScenes& Talk() const { return withHud.hud.scenes; }
    // The player answers the talk choice: its buttons go and the answer stays.
    void Answer(zk_int32 answer) {
        withHud.hud.scenes.choiceOpen = false;
        withHud.hud.scenes.choiceResult = answer;
    }
    // A missing HUD operator or scene reads as not shown.
    bool BackdropShown() const {
        const FeHudOperator* hud = frontEnd.GetHudOperator();
        const FeSceneBase* backdrop = hud != nullptr ? hud->GetScene(FeHudSceneTable::kTalkBackdrop) : nullptr;
        return backdrop != nullptr && backdrop->IsAtLabel(FeSceneBase::kLabelAppear);
    }

    // The fake common operator's selection window is the event windows'; the HUD's recording
    // scenes take the talk.
    FeHudTest::BasicManagerWithHud<FeEventTest::EventFrontEnd> withHud;
    // Refers into withHud, which is declared before it and destroyed after the windows and talks
    // that point to the front end.
    FeManager& frontEnd = withHud.manager;
    Windows windows;
    Talks talks;
    ZKTest::Bytes table;
};

// In the lines mode the first row must exist when the talk begins. A menu may do without the row,
// but not without the map's table.
TEST_F(TalkTest, RegistrationNeedsTheMapsTableAndInModeZeroTheTalksRow) {
    AddMap({{100, 5000}});
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    EXPECT_TRUE(talk.IsStarted());
    EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateRequested);
    EXPECT_FALSE(talk.Begin()) << "begun twice";
    EXPECT_EQ(talks.GetRegisteredCount(), 1);
    EXPECT_FALSE(talks.Register(&talk)) << "listed already";

    EventTalkCtrl noRow(&talks);
    EXPECT_FALSE(Start(noRow, 101));
    EventTalkCtrl menu(&talks);
    EXPECT_TRUE(Start(menu, 101, EventTalkCtrl::kModeMenu)) << "a menu needs no row";
    EventTalkCtrl otherMap(&talks);
    // Setup takes a map that has no table; it is Begin that refuses it. An empty speaker, on the
    // other hand, already fails in Setup.
    ASSERT_TRUE(otherMap.Setup(EventTalkCtrl::kModeLines, 0, 100, 0.0f, 10.0f, kSpeaker, kMap + 1));
    EXPECT_FALSE(otherMap.Begin());
    EXPECT_FALSE(talk.Setup(0, 0, 100, 0.0f, 10.0f, GameEntityHandle(), kMap)) << "no speaker";
    // The first talk and the menu. None of the refused talks was listed.
    EXPECT_EQ(talks.GetRegisteredCount(), 2);

    // A table whose rows are shorter than a talk row, or one of unknown size, is kept as none.
    const ZKTest::Bytes shortRows = TalkTable({{100, 5000}}, 16);
    // The rows are 16 bytes long, too short for a talk row. The map below gets a table without a
    // size, so its rows cannot be checked against an end.
    talks.AddMap(kMap + 2, ParamTable(shortRows.data(), shortRows.size()));
    talks.AddMap(kMap + 3, ParamTable(table.data()));
    EXPECT_FALSE(talks.FindMapTable(kMap + 2).IsLoaded());
    EXPECT_FALSE(talks.FindMapTable(kMap + 3).IsLoaded());
    EventTalkCtrl refused(&talks);
    ASSERT_TRUE(refused.Setup(EventTalkCtrl::kModeMenu, 0, 0, 0.0f, 10.0f, kSpeaker, kMap + 2));
    EXPECT_FALSE(refused.Begin());

    // Without a front end no map is taken.
    talks.frontEnd = nullptr;
    talks.AddMap(kMap + 4, ParamTable(table.data(), table.size()));
    // The two maps with refused tables still count next to the first one: they are kept, only
    // without a table. The fourth was not taken at all.
    EXPECT_EQ(talks.GetMapCount(), 3u);
}

TEST_F(TalkTest, WalkingAwayCancelsATalkInAnyState) {
    // The line lasts 30 seconds, so only the distance can end the talk within this test.
    AddMap({{100, 5000, 0, EventTalkRow::kText, 0, 0, 30.0f}});
    const GameEntityHandle second(0x42u);
    talks.speakers[second.GetWord()] = {0.0f, 0.0f, 1.0f, 1.0f};
    EventTalkCtrl talking(&talks);
    EventTalkCtrl waiting(&talks);
    ASSERT_TRUE(Start(talking, 100, EventTalkCtrl::kModeLines, 6.0f));
    // Begun while the first talk is about to run, so it stays requested: one talk at a time. Its
    // distance is checked all the same while it waits.
    ASSERT_TRUE(waiting.Setup(EventTalkCtrl::kModeLines, 0, 100, 0.0f, 6.0f, second, kMap) && waiting.Begin());
    Run(0.1f, 2);
    ASSERT_EQ(talks.GetCurrent(), &talking);
    ASSERT_EQ(talking.GetState(), EventTalkCtrl::kStateTalking);
    EXPECT_EQ(waiting.GetState(), EventTalkCtrl::kStateRequested);
    // 4.6 from the first speaker, 6.5 from the second: only the second is too far.
    talks.player = {0.0f, 0.0f, 7.5f, 1.0f};
    Run(0.1f, 1);
    EXPECT_EQ(waiting.GetState(), EventTalkCtrl::kStateNone);
    EXPECT_EQ(waiting.GetEndReason(), EventTalkCtrl::kEndCancelled);
    EXPECT_FALSE(talks.IsRegistered(&waiting));
    EXPECT_EQ(talking.GetState(), EventTalkCtrl::kStateTalking);
    // Now the first speaker is about 7.6 away (3 across, 7 along), past the maximum of 6.
    talks.player = {0.0f, 0.0f, -3.0f, 1.0f};
    Run(0.1f, 1);
    EXPECT_EQ(talking.GetEndReason(), EventTalkCtrl::kEndCancelled);
    EXPECT_EQ(talks.GetCurrent(), nullptr);
    EXPECT_FALSE(TalkShown());
}

// The cooldown is common float 11, 1.5 seconds. An open window or a showing prompt keeps it at its
// full length however many frames pass.
TEST_F(TalkTest, AnOpenWindowHoldsTheCooldownAndATalkStartsOnlyOnceItHasRunDown) {
    AddMap({{100, 5000}});
    withHud.hud.common->selectState = FeCommonTest::FakeCommonOperator::kOpen;
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    Run(1.0f, 3);
    EXPECT_FLOAT_EQ(talks.GetCooldown(), 1.5f);
    EXPECT_EQ(talks.GetCurrent(), nullptr);
    // The window has closed and gone back to idle.
    withHud.hud.common->selectState = FeWindowState::kIdle;
    talks.guideState = 1;  // a prompt showing holds it as well
    Run(1.0f, 1);
    EXPECT_FLOAT_EQ(talks.GetCooldown(), 1.5f);
    // Guide state 3 does not hold the cooldown as 1 did, so the first second is taken off: 1.5 to
    // 0.5.
    talks.guideState = 3;
    Run(1.0f, 1);
    EXPECT_FLOAT_EQ(talks.GetCooldown(), 0.5f);
    EXPECT_EQ(talks.GetCurrent(), nullptr);
    Run(1.0f, 1);
    // Half a second was left and a whole one passed, yet the cooldown stops at zero. The talk
    // starts in that very frame.
    EXPECT_FLOAT_EQ(talks.GetCooldown(), 0.0f);
    EXPECT_EQ(talks.GetCurrent(), &talk);
}

TEST_F(TalkTest, LinesShowInTurnAndTheLastEndsTheTalkWithReasonZero) {
    AddMap({{100, 5000, 0, EventTalkRow::kText, 1, 7, 1.0f, 31}, {101, 5001, 0, EventTalkRow::kText, 0, 0, 0.5f, 32}});
    // Set so that the end of the talk can be seen to clear it.
    talks.SetPartner(kSpeaker);
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    EXPECT_EQ(talks.notices, (std::vector<zk_int32>{0}));
    // A fresh manager has no cooldown to wait for, so a single frame both starts the talk and
    // shows its first line.
    Run(0.25f, 1);
    EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateTalking);
    EXPECT_EQ(talk.GetLineIndex(), 0);
    EXPECT_TRUE(TalkShown());
    EXPECT_EQ(Talk().talkLine, 5000);
    EXPECT_EQ(Talk().talkName, 13) << "the swapped name";
    // How long the HUD is told to show the text is separate from the row's display time, which is
    // 1 second here and decides when the next line comes.
    EXPECT_FLOAT_EQ(Talk().talkSeconds, 2.0f) << "common float 4 without voice";
    EXPECT_TRUE(BackdropShown());
    EXPECT_EQ(talks.swapFlags, (std::vector<zk_int32>{7}));
    EXPECT_EQ(talks.reactions.back(), std::make_pair(31, 5000));
    // The frame that showed the line does not count towards its time: three more make 0.75
    // seconds, and the fourth reaches 1.
    Run(0.25f, 3);
    EXPECT_EQ(talk.GetLineIndex(), 0) << "the display time is 1 s";
    Run(0.25f, 1);
    EXPECT_EQ(talk.GetLineIndex(), 1);
    EXPECT_EQ(Talk().talkLine, 5001);
    // The second line lasts 0.5 seconds, two frames. It does not continue, so its end is the
    // talk's end.
    Run(0.25f, 2);
    EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateNone);
    EXPECT_EQ(talk.GetEndReason(), EventTalkCtrl::kEndDone);
    EXPECT_EQ(talks.reactions.back(), std::make_pair(-1, 0));
    EXPECT_EQ(talks.notices, (std::vector<zk_int32>{0, 1}));
    EXPECT_FALSE(TalkShown());
    // The end of the talk also clears the partner and suppresses the key guides for half a second.
    EXPECT_TRUE(talks.GetPartner().IsEmpty());
    EXPECT_EQ(talks.suppressed, (std::vector<zk_float32>{0.5f}));
    // The HUD comes back common float 11 after the end; the ended talk is let go at once.
    EXPECT_EQ(talks.GetHudHoldState(), EventTalkManager::kHudRestoring);
    Run(0.5f, 1);
    EXPECT_EQ(talks.GetCurrent(), nullptr);
    EXPECT_FALSE(talk.IsStarted());
    EXPECT_TRUE(BackdropShown());
    // With the half second before it this makes 1.5 seconds since the end, and the backdrop goes.
    Run(0.5f, 2);
    EXPECT_FALSE(BackdropShown());
    EXPECT_EQ(talks.GetHudHoldState(), EventTalkManager::kHudNone);
}

// The HUD time is the voice's 4 seconds plus 3, which gives 7. The row's own 10 seconds do not
// enter into it.
TEST_F(TalkTest, AVoicedLineLastsItsVoiceAndShowsThreeSecondsLonger) {
    AddMap({{100, 5000, 9001, EventTalkRow::kTextWithVoice, 1, 0, 10.0f}, {101, 5001, 0, EventTalkRow::kText}});
    // A queued cut-scene voice holds back the first line: the talk has started, but its line index
    // is still -1.
    ASSERT_TRUE(talks.voiceQueue.Insert(10, 1, 1));
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    Run(0.1f, 2);
    EXPECT_EQ(talk.GetLineIndex(), -1) << "the voice queue is busy";
    talks.voiceQueue.Clear();
    Run(0.1f, 1);
    EXPECT_EQ(talks.voices, (std::vector<zk_int32>{9001}));
    EXPECT_EQ(talk.GetVoice(), 9001);
    EXPECT_FLOAT_EQ(Talk().talkSeconds, 7.0f);
    // 20 seconds are longer than both the voice's stated 4 and the row's 10. The line still waits,
    // because IsVoicePlaying says the voice has not ended.
    Run(1.0f, 20);
    EXPECT_EQ(talk.GetLineIndex(), 0) << "waits while the voice plays";
    talks.voicePlaying = false;
    Run(0.1f, 1);
    EXPECT_EQ(talk.GetLineIndex(), 1);
    // Without the sound system the line shows without its voice.
    talk.Reset();
    talks.soundRunning = false;
    ASSERT_TRUE(Start(talk, 100));
    Run(0.1f, 1);
    // No voice is asked for when the sound does not run, and the HUD time falls back to common
    // float 4.
    EXPECT_EQ(talk.GetVoice(), 0);
    EXPECT_FLOAT_EQ(Talk().talkSeconds, 2.0f);
}

TEST_F(TalkTest, ASkippedLineKeepsShowingUntilTheSkipHoldHasPassed) {
    AddMap({{100, 5000, 9001, EventTalkRow::kTextWithVoice, 1, 0, 0.25f}, {101, 5001, 0, EventTalkRow::kText, 1, 0, 5.0f},
            {102, 5002}});
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    Run(0.25f, 1);
    ASSERT_EQ(talk.GetLineIndex(), 0);
    talks.skip = true;
    Run(0.25f, 1);
    EXPECT_EQ(talks.voiceStops, 1) << "the skip stops the speaker's voices";
    EXPECT_NE(talk.GetFlags() & EventTalkCtrl::kFlagSkip, 0);
    // Counted from the frame after the skip: two frames make 0.5 seconds, the third reaches 0.75
    // and brings the next line.
    Run(0.25f, 2);
    EXPECT_EQ(talk.GetLineIndex(), 0) << "0.75 s have not passed";
    Run(0.25f, 1);
    EXPECT_EQ(talk.GetLineIndex(), 1);
    EXPECT_EQ(talk.GetFlags() & EventTalkCtrl::kFlagSkip, 0);
    // A text-only line (kind 2) is not skipped.
    Run(0.25f, 6);
    EXPECT_EQ(talk.GetLineIndex(), 1);
}

// The row says that another follows, but there is no row 101. The talk therefore ends as cancelled
// and not as done.
TEST_F(TalkTest, AMissingNextRowCancelsAndASilentLineDoesNotHoldTheTalk) {
    AddMap({{100, 5000, 0, EventTalkRow::kVoiceOnly, 1, 0, 0.5f}});
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    Run(0.25f, 1);
    EXPECT_EQ(talk.GetLineIndex(), 0);
    EXPECT_FALSE(TalkShown()) << "voice only";
    EXPECT_FALSE(BackdropShown());
    // Only 0.25 of the row's 0.5 seconds have passed. A line of the voice-only kind with no voice
    // playing does not wait for its display time.
    Run(0.25f, 1);
    EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateNone);
    EXPECT_EQ(talk.GetEndReason(), EventTalkCtrl::kEndCancelled) << "row 101 is missing";
}

TEST_F(TalkTest, TheTalkMenuEndsTheTalkWithTheAnswerItGives) {
    AddMap({{100, 5000, 0, EventTalkRow::kText, 0, 0, 1.0f, 44}});
    struct Case {
        zk_int32 frontEndAnswer;
        zk_uint8 reason;
    };
    // The front end's answers 1 and 2 must come out as two different end reasons. Each round uses
    // a new talk, which is off the manager's list before it is destroyed.
    for (const Case& c : {Case{1, EventTalkCtrl::kEndFirstAnswer}, Case{2, EventTalkCtrl::kEndSecondAnswer}}) {
        EventTalkCtrl talk(&talks);
        ASSERT_TRUE(Start(talk, 100, EventTalkCtrl::kModeMenu));
        Run(0.1f, 1);
        EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateTalking);
        EXPECT_EQ(windows.GetKind(), EventWindowManager::kTalkMenu);
        EXPECT_TRUE(frontEnd.IsTalkChoiceOpen());
        EXPECT_TRUE(BackdropShown());
        EXPECT_EQ(talks.reactions.back(), std::make_pair(44, 5000));
        // The menu stays open as long as nobody answers; time alone does not end it.
        Run(0.1f, 3);
        EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateTalking);
        Answer(c.frontEndAnswer);
        Run(0.1f, 1);
        EXPECT_EQ(talk.GetState(), EventTalkCtrl::kStateNone);
        EXPECT_EQ(talk.GetEndReason(), c.reason);
        EXPECT_FALSE(talks.IsRegistered(&talk));
        // Two seconds cover the 1.5 of the cooldown, so the next talk can start in its first
        // frame.
        Run(1.0f, 2);  // the cooldown of the next talk runs down
    }
    // The front end still holds the last menu's answer: it does not end a talk that has not opened
    // its menu (here its speaker does not resolve, so the talk is cancelled instead).
    EXPECT_EQ(frontEnd.GetTalkChoiceResult(), 2);
    EventTalkCtrl lost(&talks);
    ASSERT_TRUE(lost.Setup(EventTalkCtrl::kModeMenu, 0, 100, 0.0f, 10.0f, GameEntityHandle(0x52u), kMap) && lost.Begin());
    Run(0.1f, 1);
    EXPECT_EQ(lost.GetEndReason(), EventTalkCtrl::kEndCancelled);
    EXPECT_FALSE(talks.IsRegistered(&lost));
    EXPECT_FALSE(frontEnd.IsTalkChoiceOpen());
    lost.Reset();
    Run(1.0f, 2);
    // A talk let go while its menu is open closes the menu.
    EventTalkCtrl talk(&talks);
    // Id 0 has no row. The menu opens all the same, and the speaker gets the pair -1 and 0 in
    // place of a row's reaction.
    ASSERT_TRUE(Start(talk, 0, EventTalkCtrl::kModeMenu));
    Run(0.1f, 1);
    EXPECT_EQ(talks.reactions.back(), std::make_pair(-1, 0)) << "no row";
    ASSERT_TRUE(frontEnd.IsTalkChoiceOpen());
    // Reset alone closes the menu and frees the manager's current talk, with no update in between.
    talk.Reset();
    EXPECT_FALSE(frontEnd.IsTalkChoiceOpen());
    EXPECT_EQ(talks.GetCurrent(), nullptr);
}

TEST_F(TalkTest, AMapGoingAwayEndsItsTalksAndTheMapsEndClearsEverything) {
    AddMap({{100, 5000, 0, EventTalkRow::kText, 0, 0, 30.0f}});
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100));
    Run(0.1f, 1);
    ASSERT_TRUE(TalkShown());
    // The talk ends inside this call, without waiting for an update, and gives up its table
    // together with the map's.
    talks.OnAreaDeactivated(kMap);
    EXPECT_EQ(talk.GetEndReason(), EventTalkCtrl::kEndCancelled);
    EXPECT_EQ(talks.GetRegisteredCount(), 0);
    EXPECT_EQ(talks.GetCurrent(), nullptr);
    EXPECT_EQ(talks.GetMapCount(), 0u);
    EXPECT_FALSE(talk.GetTable().IsLoaded());
    EXPECT_FALSE(TalkShown());

    // The map comes back with a new image, and the talk is reset before it is used again. Two
    // seconds then let the cooldown of the cancelled talk run out.
    AddMap({{100, 5000, 0, EventTalkRow::kText, 0, 0, 30.0f}});
    talk.Reset();
    Run(1.0f, 2);
    ASSERT_TRUE(Start(talk, 100));
    Run(0.1f, 1);
    ASSERT_EQ(talks.GetCurrent(), &talk);
    // Set first so that Clear can be seen to switch it off, along with the current talk, the list,
    // the maps and the HUD scenes.
    talks.SetActive(true);
    talks.Clear();
    EXPECT_FALSE(talks.IsActive());
    EXPECT_EQ(talks.GetCurrent(), nullptr);
    EXPECT_EQ(talks.GetRegisteredCount(), 0);
    EXPECT_EQ(talks.GetMapCount(), 0u);
    EXPECT_FALSE(TalkShown());
    EXPECT_FALSE(BackdropShown());
}

// The talk is current but has not shown a line, because the queue is busy. The distance check must
// reach it in that state too.
TEST_F(TalkTest, ATalkWaitingOnQueuedVoicesIsCancelledByDistanceWithoutALine) {
    AddMap({{100, 5000, 9001, EventTalkRow::kTextWithVoice, 0, 0, 10.0f}});
    ASSERT_TRUE(talks.voiceQueue.Insert(10, 1, 1));
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(Start(talk, 100, EventTalkCtrl::kModeLines, 6.0f));
    Run(0.1f, 3);
    ASSERT_EQ(talks.GetCurrent(), &talk);
    EXPECT_EQ(talk.GetLineIndex(), -1) << "the cut-scene's voices come first";
    // About 8.5 from the speaker (3 across, 8 along), beyond the maximum of 6.
    talks.player = {0.0f, 0.0f, 12.0f, 1.0f};
    Run(0.1f, 1);
    EXPECT_EQ(talk.GetEndReason(), EventTalkCtrl::kEndCancelled);
    EXPECT_FALSE(talks.IsRegistered(&talk));
    EXPECT_TRUE(talks.voices.empty());
    EXPECT_FALSE(TalkShown());
    // Begin and end are told to the speaker even though no line was shown and no voice asked for.
    EXPECT_EQ(talks.notices, (std::vector<zk_int32>{0, 1}));
    // The cancelled talk may still be the current one at the end of the frame that cancelled it.
    // The next frame lets it go.
    Run(0.1f, 1);
    EXPECT_EQ(talks.GetCurrent(), nullptr);
}

// The first line would last 30 seconds and its voice plays on, so the second talk can run only if
// the loss of the speaker really frees the manager.
TEST_F(TalkTest, ASpeakerDeletedMidTalkEndsItAndFreesTheNextTalk) {
    AddMap({{100, 5000, 9001, EventTalkRow::kTextWithVoice, 0, 0, 30.0f}, {101, 5001}});
    const GameEntityHandle second(0x42u);
    talks.speakers[second.GetWord()] = {1.0f, 0.0f, 1.0f, 1.0f};
    EventTalkCtrl talk(&talks);
    EventTalkCtrl next(&talks);
    ASSERT_TRUE(Start(talk, 100));
    ASSERT_TRUE(next.Setup(EventTalkCtrl::kModeLines, 0, 101, 0.0f, 10.0f, second, kMap) && next.Begin());
    Run(0.1f, 2);
    ASSERT_EQ(talk.GetState(), EventTalkCtrl::kStateTalking);
    ASSERT_TRUE(talks.voicePlaying);
    ASSERT_TRUE(BackdropShown());
    // The speaker is deleted: its handle no longer resolves.
    talks.speakers.erase(kSpeaker.GetWord());
    Run(0.1f, 1);
    EXPECT_EQ(talk.GetEndReason(), EventTalkCtrl::kEndCancelled);
    EXPECT_FALSE(talks.IsRegistered(&talk));
    EXPECT_FALSE(talks.voicePlaying) << "its voice is stopped";
    // Two talks begun, then one ended; the notices of both speakers go into the same list.
    EXPECT_EQ(talks.notices, (std::vector<zk_int32>{0, 0, 1}));
    // The other speaker's talk is no longer held: it runs and shows its line.
    EXPECT_EQ(talks.GetCurrent(), &next);
    EXPECT_EQ(next.GetState(), EventTalkCtrl::kStateTalking);
    EXPECT_TRUE(TalkShown());
}

// The ratio is the distance from player to speaker divided by the reference distance: 5 / 2.5 is
// 2. Without a reference distance or without a player it is 1.
TEST_F(TalkTest, TheDistanceRatioIsOverTheReferenceDistance) {
    EventTalkCtrl talk(&talks);
    EXPECT_FLOAT_EQ(talk.GetDistanceRatio(), 1.0f) << "no reference distance";
    ASSERT_TRUE(talk.Setup(EventTalkCtrl::kModeLines, 0, 100, 2.5f, 10.0f, kSpeaker, kMap));
    EXPECT_FLOAT_EQ(talk.GetDistanceRatio(), 2.0f);
    talks.hasPlayer = false;
    EXPECT_FLOAT_EQ(talk.GetDistanceRatio(), 1.0f);
    // A talk that was set up is no longer idle, even before it begins.
    EXPECT_FALSE(talk.IsIdle());
}

// The game's talk voices: the voice of the map's bank ("v" with the map key's top two bytes) and
// its length from the sound manager's voice sync data.
TEST(TalkVoiceTest, AVoiceIsTheMapsAndItsLengthComesFromTheVoiceData) {
    // The manager itself, not the recording Talks, so that PlayVoice and its companions go through
    // the sound manager.
    EventTalkManager talks;
    EventTalkCtrl talk(&talks);
    ASSERT_TRUE(talk.Setup(EventTalkCtrl::kModeLines, 0, 100, 0.0f, 10.0f, kSpeaker, kMap));
    EXPECT_FALSE(talks.IsSoundRunning());
    // Without a sound manager the length is 0 and the talk is given no voice sound.
    EXPECT_FLOAT_EQ(talks.PlayVoice(talk, 9001), 0.0f) << "no sound manager";
    EXPECT_TRUE(talk.GetVoiceSound().IsEmpty());

    ZKRF::RegisterReflectionModule();
    ZKLY::RegisterSoundLayerModule();
    FMOD::testing::Reset();
    ZKTest::DiskTestFolder folder;
    // 40 MiB for everything the sound system allocates here.
    constexpr zk_size_t kHeapSize = 40u << 20;
    RegularHeapMemory heap{0};
    ASSERT_TRUE(heap.CreateOnBuffer(std::malloc(kHeapSize), kHeapSize, "SoundSysHeap"));
    // No free is called for the buffer here: the heap is marked as the owner of its block.
    heap.MarkBlockOwned();
    SoundManagerTestSupport::TestSoundManager sounds;
    sounds.settings = "FmodEventFilePath = title:/game.fev\nMainThreadUpdateTime = 0\n";
    // 1001 is the map's part of the key: the top two bytes of 0x0A010000 are 0x0A and 0x01,
    // written in decimal as 10 and 01.
    sounds.voiceData = ZKTest::WriteVoiceSync({{1001, 9001, 4.5f}, {1001, 9002, 1.0f}});
    const std::vector<uint8_t> fev =
        SoundBankWriter::WriteFev({"music", "SE", "Voice"}, {SoundBankWriter::FevProject{"Game", {}}});
    // Written under the name the settings point to, and before Initialize, which reads them.
    folder.Write("game.fev", std::string(fev.begin(), fev.end()));
    // The library's allocator has to be in place before the sound manager is initialised, so that
    // its memory comes from this heap.
    ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = heap.GetAllocator();
    sounds.Initialize(&heap, nullptr);
    Sound::SetSoundManager(&sounds);
    EXPECT_TRUE(talks.IsSoundRunning());
    EXPECT_FLOAT_EQ(talks.PlayVoice(talk, 9001), 4.5f);
    // The length comes back as 0 for a voice id that is not listed for this map.
    EXPECT_FLOAT_EQ(talks.PlayVoice(talk, 9003), 0.0f) << "a line the voice data does not know";
    EXPECT_FALSE(talks.IsVoicePlaying(talk));
    talks.StopVoices(talk);
    // The talk lets go while the sound manager is still set. Then the global pointer to the local
    // manager is cleared, the manager and the library are finished, and the heap they allocated
    // from is released after them.
    talk.Reset();
    Sound::SetSoundManager(nullptr);
    sounds.Finalize();
    ZKLY::Finalize();
    heap.Release();
    FMOD::testing::Reset();
}

TEST(TalkRowTest, RowsAreReadFieldByFieldAndBadTimesReadAsZero) {
    // The values show the width and sign of the fields: the message id is signed (-5), and the
    // name swap is an unsigned 16-bit value, since 0xBEEF would read as negative otherwise.
    const ZKTest::Bytes image = TalkTable({{1, -5, 77, EventTalkRow::kVoiceOnly, 1, 0xBEEF, 2.5f, 9}});
    const ParamTable table(image.data(), image.size());
    const ParamRowView view = table.GetRow(0);
    EventTalkRow row;
    // BytesFrom gives the bytes left in the table from the row's start, which is what Read checks
    // the row's size against.
    ASSERT_TRUE(EventTalkRow::Read(view.data, table.BytesFrom(view.data), &row));
    EXPECT_EQ(row.messageId, -5);
    EXPECT_EQ(row.voiceId, 77);
    EXPECT_EQ(row.reaction, 9);
    EXPECT_EQ(row.lineKind, EventTalkRow::kVoiceOnly);
    EXPECT_EQ(row.continues, 1);
    EXPECT_EQ(row.nameSwap, 0xBEEF);
    EXPECT_FLOAT_EQ(row.displayTime, 2.5f);
    // One byte less than a row is refused, even though the data behind it is whole.
    EXPECT_FALSE(EventTalkRow::Read(view.data, EventTalkRow::kSize - 1, &row));
    zk_uint8 bytes[EventTalkRow::kSize] = {};
    // The bit patterns of a NaN, positive infinity and -1. Each is written at offset 16, the
    // display time. The read still succeeds but gives 0, so no such time can reach the line timer.
    for (zk_uint32 bits : {0x7FC00000u, 0x7F800000u, 0xBF800000u}) {
        std::memcpy(bytes + 16, &bits, 4);
        ASSERT_TRUE(EventTalkRow::Read(bytes, sizeof(bytes), &row));
        EXPECT_EQ(row.displayTime, 0.0f) << std::hex << bits;
    }
}

}  // namespace EventTalkManagerTest
