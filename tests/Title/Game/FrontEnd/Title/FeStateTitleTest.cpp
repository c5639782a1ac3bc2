/*
 * Runs the title's main state in a real FeStateFlow on fake services and checks which sub-states
 * it passes, by number, and what they ask for. A test sets the answers of the services, updates
 * until the flow stands on a number, and compares either the path in the flow record or the fake's
 * log. The current services, the first-entry mark and the flow record are shared by the process,
 * so the fixture resets them before and after a test. The window test near the end uses a manager
 * with a fake common operator in place of the fixture.
 */
#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/FrontEnd/Title/FeTitleFlowFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeStateTitleTest {

using FeTitleFlowTest::FakeTitleServices;
using Path = std::vector<zk_int32>;

class FeStateTitleTest : public ::testing::Test {
protected:
    FeStateTitleTest() {
        FeTitleResetFirstEntry();
        GetFeTitleFlowRecord().Reset();
        FeTitleFlowServices::SetCurrent(&services);
    }
    // The flow goes first: its sub-states call the services when they are left, as the prologue
    // does to stop its movie, so the services must still be current.
    ~FeStateTitleTest() override {
        flow.reset();
        FeTitleFlowServices::SetCurrent(nullptr);
        FeTitleResetFirstEntry();
        GetFeTitleFlowRecord().Reset();
    }

    // A second call constructs the new flow, destroys the old one and then starts, so the old
    // states have left before the new title enters.
    void Start() {
        flow = std::make_unique<FeStateFlow>(heap.Heap(), 0u, &MakeFeStateTitle);
        flow->Start(0);
    }
    zk_int32 Current() const {
        return flow->GetCurrentSubState() != nullptr ? flow->GetCurrentSubState()->GetNumber() : -1;
    }
    template <class T>
    T& CurrentAs() const {
        return *static_cast<T*>(flow->GetCurrentSubState());
    }
    // Updates until the flow stands on the sub-state; false when it did not within the bound.
    bool RunTo(zk_int32 number, zk_float32 dt = 0.25f, zk_int32 bound = 400) {
        // The number is tested before an update, so a call that is already there runs none; the
        // outcome of the last update is still checked by the return.
        for (zk_int32 i = 0; i < bound && Current() != number; ++i) flow->Update(dt);
        return Current() == number;
    }
    // One update with the skip input held.
    void SkipOnce(zk_float32 dt = 0.25f) {
        services.skip = true;
        flow->Update(dt);
        services.skip = false;
    }
    const Path& Entered() const { return GetFeTitleFlowRecord().path; }
    // Overwrites the flag byte, so further flags have to be added afterwards.
    void UseAllSlots() {
        for (zk_int32 slot = 0; slot < SaveSlotSummaryTable::kSlotCount; ++slot)
            services.slots.GetEntry(slot)[SaveSlotSummaryTable::kFlagsAt] = SaveSlotSummaryTable::kFlagUsed;
    }
    // From the start to the top menu (the player presses start at the title main screen).
    void ReachTopMenu() {
        Start();
        // A failed assertion here ends just this helper, not the test that called it.
        ASSERT_TRUE(RunTo(21));
        SkipOnce();
        ASSERT_TRUE(RunTo(47));
    }

    FeJobTest::FeDynamicHeapFixture heap;
    FakeTitleServices services;
    std::unique_ptr<FeStateFlow> flow;
};

TEST_F(FeStateTitleTest, StartPathsDependOnTheStartupModeAndTheFirstEntry) {
    struct Case {
        zk_int32 startupMode;
        bool enteredBefore;
        Path path;
    };
    // On a first entry mode 2 shows logo 17 and leaves out 1 and 20, and mode 0 does the opposite.
    // Once a title was entered in the process, both go from 0 straight to 21.
    const Case cases[] = {
        {2, false, {0, 2, 17, 18, 19, 21}},
        {0, false, {0, 1, 2, 18, 19, 20, 21}},
        {2, true, {0, 21}},
        {0, true, {0, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.startupMode << " before " << c.enteredBefore);
        FeTitleResetFirstEntry();
        if (c.enteredBefore) {
            Start();  // a title earlier in the process
            flow.reset();
        }
        // Drops the path of the earlier title, which would otherwise stand in front of the one
        // compared.
        GetFeTitleFlowRecord().Reset();
        services.startupMode = c.startupMode;
        Start();
        ASSERT_TRUE(RunTo(21));
        // The title main screen waits for the start input; its idle time never counts, so it
        // never returns to the logos.
        for (int i = 0; i < 200; ++i) flow->Update(1.0f);
        EXPECT_EQ(Current(), 21);
        EXPECT_EQ(CurrentAs<FeSubStateTitleMain>().GetIdleTime(), 0.0f);
        EXPECT_EQ(Entered(), c.path);
    }
}

TEST_F(FeStateTitleTest, TheFrontEndsTeardownMakesTheNextTitleAFirstOne) {
    Start();
    // Entering is enough to set the mark; the title has not come past its first sub-state.
    flow.reset();
    ASSERT_TRUE(FeTitleHasEnteredBefore());
    { FeManager manager; }  // its destructor runs the teardown
    EXPECT_FALSE(FeTitleHasEnteredBefore());
}

TEST_F(FeStateTitleTest, LogosStayShownForTheirTime) {
    struct Case {
        zk_int32 subState;
        zk_uint32 scene;
        zk_float32 seconds;
    };
    // Logo 20 only appears with start-up mode 0.
    for (const Case& c : {Case{17, 7, 1.5f}, Case{18, 3, 1.5f}, Case{19, 8, 2.0f}, Case{20, 14, 2.0f}}) {
        SCOPED_TRACE(c.subState);
        FeTitleResetFirstEntry();
        // Logo 17 is not on the path of mode 0, so the other cases run in mode 2.
        services.startupMode = c.subState == 20 ? 0 : 2;
        Start();
        ASSERT_TRUE(RunTo(c.subState));
        // Opening: until animation 102 no longer plays.
        while (CurrentAs<FeSubStateTitleLogo>().GetState() == FeTitleScreenState::kOpening) flow->Update(0.25f);
        ASSERT_EQ(CurrentAs<FeSubStateTitleLogo>().GetState(), FeTitleScreenState::kShown);
        zk_float32 shown = 0.0f;
        while (CurrentAs<FeSubStateTitleLogo>().GetState() == FeTitleScreenState::kShown && shown < 10.0f) {
            flow->Update(0.25f);
            shown += 0.25f;
        }
        // Steps of 0.25 add up without rounding, so the exact comparison holds: 1.5 s is six
        // updates and 2.0 s eight. The cap of 10 s just ends the loop if the logo does not close.
        EXPECT_EQ(shown, c.seconds);
        EXPECT_EQ(services.log.back(), "play " + std::to_string(c.scene) + " 104");
    }
}

TEST_F(FeStateTitleTest, ASkipEndsTheLogoAndTheNextUnlockedOneOpensAlreadyShown) {
    Start();
    ASSERT_TRUE(RunTo(17));
    while (CurrentAs<FeSubStateTitleLogo>().GetState() != FeTitleScreenState::kShown) flow->Update(0.25f);
    services.log.clear();
    SkipOnce();  // logo 17 ends at once and 18 enters on 103 without playing 102
    ASSERT_EQ(Current(), 18);
    // Scene 7 is put on 102 held and hidden, then scene 3 is rewound and starts at 103, the
    // animation of a logo already open.
    EXPECT_EQ(services.log, (std::vector<std::string>{"play 7 102 held", "hide 7", "rewind 3", "play 3 103"}));
    EXPECT_EQ(CurrentAs<FeSubStateTitleLogo>().GetState(), FeTitleScreenState::kShown);
    // The skip is handed over through the context and used up by the logo that takes it.
    EXPECT_EQ(services.context.logoSkip, 0);

    // Skipping 18 while it closes carries over too, but logo 19 always plays its opening and the
    // skip input does not cut it.
    while (CurrentAs<FeSubStateTitleLogo>().GetState() != FeTitleScreenState::kClosing) flow->Update(0.25f);
    SkipOnce();
    ASSERT_EQ(Current(), 19);
    EXPECT_EQ(services.log.back(), "play 8 102");
    EXPECT_EQ(CurrentAs<FeSubStateTitleLogo>().GetState(), FeTitleScreenState::kOpening);
    // Keeps the opening animation from ending by itself, so a change of state would have to come
    // from the skip.
    services.playing[8].left = 100;
    SkipOnce();
    EXPECT_EQ(CurrentAs<FeSubStateTitleLogo>().GetState(), FeTitleScreenState::kOpening);
}

TEST_F(FeStateTitleTest, AMissingLogoOrWarningSceneEndsAtOnce) {
    services.linkedScenes = {};
    services.startupMode = 0;
    Start();
    // Twenty updates of 0.25 s are 5 s, less than the 1.5 + 2.0 + 2.0 s the three logos alone
    // would stay. The sub-states are still entered, as the path shows.
    ASSERT_TRUE(RunTo(21, 0.25f, 20));
    EXPECT_EQ(Entered(), (Path{0, 1, 2, 18, 19, 20, 21}));
    EXPECT_FALSE(services.Logged("rewind 11"));
}

// A jingle that never starts (its cue is missing) or is over before the screen looks must not
// hold the title main screen for ever.
TEST_F(FeStateTitleTest, AJingleThatCannotPlayDoesNotHoldTheTitleMainScreen) {
    Start();  // the first entry passes the notices once
    flow.reset();
    Start();
    flow->Update(0.0f);
    ASSERT_EQ(Current(), 21);
    // There is a sound, but it is stopped and does not play: waiting for it to play and end would
    // hold the screen for good, so stopped has to count as finished.
    services.soundEmpty = false;
    services.soundPlaying = false;
    services.soundStopped = true;
    SkipOnce();
    ASSERT_TRUE(RunTo(4, 0.25f, 3));
}

TEST_F(FeStateTitleTest, TheTitleMainScreenResetsTheTitleAndGoesOnAfterTheJingle) {
    // Leftovers of an earlier round, set to see that entering 21 clears them.
    services.context.returned = 1;
    services.context.networkErrorBits = 0x1F;
    FeTitleResetFirstEntry();
    Start();  // the first entry passes the notices once
    flow.reset();
    Start();
    ASSERT_EQ(Current(), 0);
    services.log.clear();
    flow->Update(0.0f);
    ASSERT_EQ(Current(), 21);
    EXPECT_EQ(services.context.returned, 0);
    EXPECT_EQ(services.context.networkErrorBits, 0u);
    EXPECT_EQ(services.log, (std::vector<std::string>{"start prompt", "music 14", "cancel save load", "logout",
                                                      "clear disconnect reason", "close data list"}));
    services.log.clear();
    services.soundEmpty = false;
    services.soundPlaying = true;
    SkipOnce();
    // The start input stops the running sound and plays music 13; the change to 4 waits until the
    // jingle has ended.
    EXPECT_EQ(services.log, (std::vector<std::string>{"stop sound", "title scene music", "music 13"}));
    // It waits while the jingle plays.
    for (int i = 0; i < 5; ++i) flow->Update(0.25f);
    EXPECT_EQ(Current(), 21);
    services.soundPlaying = false;
    ASSERT_TRUE(RunTo(4, 0.25f, 3));

    // Without the title scene the screen passes straight on.
    services.withTitleScene = false;
    flow->SetForcedSubState(21);
    flow->Update(0.0f);
    EXPECT_EQ(Current(), 21);
    flow->Update(0.0f);
    EXPECT_EQ(Current(), 4);
}

TEST_F(FeStateTitleTest, ANewGameRunsFromTheTitleToTheGameStart) {
    // Slot 0 is used, so the first free slot is 1; the current slot 5 must not matter.
    services.slots.GetEntry(0)[SaveSlotSummaryTable::kFlagsAt] = SaveSlotSummaryTable::kFlagUsed;
    services.slots.SetCurrentSlot(5);
    ReachTopMenu();
    services.menuResult = 1;
    ASSERT_TRUE(RunTo(60));
    EXPECT_TRUE(services.Logged("play prologue"));
    // 60 does not move on while the movie plays; the test says when it is over.
    services.movieFinished = true;
    ASSERT_TRUE(RunTo(79));

    // Among these are 21, the title main screen, 47, the top menu, 52 and 53, the settings pages,
    // 60, the prologue, and 79, the game start.
    EXPECT_EQ(Entered(), (Path{0, 2, 17, 18, 19, 21, 4, 24, 28, 32, 47, 52, 53, 54, 57, 60, 78, 79}));
    EXPECT_EQ(GetFeTitleFlowRecord().gameStarts, 1);
    ASSERT_EQ(services.started.size(), 1u);
    const MapEntryRequest& request = services.started[0];
    EXPECT_EQ(request.placementKind, 2);
    EXPECT_EQ(request.mapId, kDefaultEntryMapId);
    EXPECT_EQ(request.GetPointId(), 100200);
    EXPECT_EQ(services.startValues[0], 10);
    EXPECT_EQ(services.log.back(), "fade to zero 0.000000 1");
    EXPECT_EQ(services.context.finish, 1);
    // The game settings page prepared the new game in the first free slot.
    EXPECT_EQ(services.slots.GetCurrentSlot(), 1);
    const zk_uint8* entry = services.slots.GetEntry(1);
    EXPECT_EQ(entry[SaveSlotSummaryTable::kCharacterValueAt] | entry[SaveSlotSummaryTable::kCharacterValueAt + 1] << 8, 10);
    EXPECT_TRUE(services.Logged("new game player 10 10"));
    EXPECT_TRUE(services.Logged("create preview"));
    // Option byte 3 marks the settings as confirmed; the settings test below shows it staying 0
    // after a cancel.
    EXPECT_EQ(services.slots.GetOptionByte(3), 1);

    // The game start is busy: a forced change waits, and nothing leaves it.
    flow->SetForcedSubState(21);
    for (int i = 0; i < 3; ++i) flow->Update(0.25f);
    EXPECT_EQ(Current(), 79);
}

TEST_F(FeStateTitleTest, AFirstRunWithoutASaveFileCreatesItBeforeGoingOn) {
    // A load that ends with 3 means there is no save file, which puts 6 between 4 and 24.
    services.loadEnd = 3;
    Start();
    ASSERT_TRUE(RunTo(21));
    SkipOnce();
    ASSERT_TRUE(RunTo(47));
    // The first five entries are 0, 2, 17, 18 and 19, so the slice starts at the title main
    // screen.
    EXPECT_EQ(Path(Entered().begin() + 5, Entered().begin() + 9), (Path{21, 4, 6, 24}));
    EXPECT_TRUE(services.Logged("start create save file"));
}

TEST_F(FeStateTitleTest, NewGameWithEveryOneOfTheTenSlotsUsedAsksToDeleteOneFirst) {
    UseAllSlots();
    services.slots.SetCurrentSlot(7);
    ReachTopMenu();
    // The current slot is taken over as the selected one; entering 48 then sets the selection to
    // 0.
    ASSERT_EQ(services.context.selectedSlot, 7);
    services.menuResult = 1;
    flow->Update(0.25f);
    ASSERT_EQ(Current(), 48);
    EXPECT_EQ(services.context.selectedSlot, 0);
    services.listChoices = {{FeSceneTitleDataList::kDecide, 0}};
    ASSERT_TRUE(RunTo(52));
    // With a free slot the menu goes from 47 straight to 52; here 48, 49 and 51 come in between.
    EXPECT_EQ(Path(Entered().end() - 5, Entered().end()), (Path{47, 48, 49, 51, 52}));
}

TEST_F(FeStateTitleTest, SettingsPagesWaitForTheOperatorAndAreSkippedOnceConfirmed) {
    ReachTopMenu();
    // 52 holds while the operator is busy, however many updates run.
    services.operatorBusy = true;
    services.menuResult = 1;
    flow->Update(0.25f);
    ASSERT_EQ(Current(), 52);
    for (int i = 0; i < 5; ++i) flow->Update(0.25f);
    EXPECT_EQ(Current(), 52);
    services.operatorBusy = false;
    // Cancelling the game page goes back to the screen page, cancelling that to the top menu.
    services.pageStates[FeTitleFlowServices::kGameSettingsPage] = FeTitleFlowServices::kPageCancelled;
    ASSERT_TRUE(RunTo(53, 0.25f, 5));
    ASSERT_TRUE(RunTo(52, 0.25f, 5));
    services.pageStates[FeTitleFlowServices::kScreenSettingsPage] = FeTitleFlowServices::kPageCancelled;
    ASSERT_TRUE(RunTo(47, 0.25f, 5));
    EXPECT_EQ(services.slots.GetOptionByte(3), 0);

    // Confirmed once, both pages pass at once on the next visit without opening.
    services.pageStates = {{FeTitleFlowServices::kScreenSettingsPage, FeTitleFlowServices::kPageConfirmed},
                           {FeTitleFlowServices::kGameSettingsPage, FeTitleFlowServices::kPageConfirmed}};
    flow->SetForcedSubState(52);
    ASSERT_TRUE(RunTo(54, 0.25f, 10));
    EXPECT_EQ(services.slots.GetOptionByte(3), 1);
    flow->SetForcedSubState(47);
    flow->Update(0.25f);
    // Both pages have opened earlier in this test, so the log is cleared to see that they do not
    // open again.
    services.log.clear();
    services.menuResult = 1;
    ASSERT_TRUE(RunTo(54, 0.25f, 4));
    EXPECT_FALSE(services.Logged("open page 0"));
    EXPECT_FALSE(services.Logged("open page 1"));
}

TEST_F(FeStateTitleTest, TopMenuCommandsLeadToTheirSubStates) {
    struct Case {
        zk_int32 command;
        bool loggedIn;
        zk_int32 target;
    };
    // Go online (4) is only offered while the game server is not logged in.
    for (const Case& c : {Case{2, false, 61}, Case{3, false, 74}, Case{4, false, 24}, Case{4, true, 47}}) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " logged in " << c.loggedIn);
        FeTitleResetFirstEntry();
        services.loggedIn = false;
        ReachTopMenu();
        services.loggedIn = c.loggedIn;
        flow->SetForcedSubState(47);  // entered again with the login state of the case
        flow->Update(0.25f);
        // Set to 1 first, so that the reset to 0 by command 4 can be seen.
        services.slots.SetOptionByte(2, 1);
        services.menuResult = c.command;
        flow->Update(0.25f);
        // With command 4 while logged in the flow ends on 47, yet option byte 2 is reset all the
        // same.
        EXPECT_EQ(Current(), c.target);
        // Choosing go online asks the user policy again.
        EXPECT_EQ(services.slots.GetOptionByte(2), c.command == 4 ? 0 : 1);
    }
}

TEST_F(FeStateTitleTest, LoadingASlotThatPassedThePrologueSkipsTheMovie) {
    UseAllSlots();
    services.slots.SetCurrentSlot(3);
    // Added with |= to keep the used flag that UseAllSlots has written. With 0x04 set the slot
    // counts as past the prologue.
    services.slots.GetEntry(3)[SaveSlotSummaryTable::kFlagsAt] |= 0x04;
    services.slots.GetEntry(3)[SaveSlotSummaryTable::kCharacterValueAt] = 7;
    ReachTopMenu();
    services.listChoices = {{FeSceneTitleDataList::kDecide, 3}};
    services.menuResult = 2;
    ASSERT_TRUE(RunTo(79));
    EXPECT_EQ(Path(Entered().end() - 9, Entered().end()), (Path{47, 61, 63, 69, 71, 73, 60, 78, 79}));
    EXPECT_FALSE(services.Logged("play prologue"));
    // The slot's own start value stands.
    EXPECT_EQ(services.startValues[0], 7);
}

TEST_F(FeStateTitleTest, ThePrologueStopsOnDecideOrWhenTheSoundPauseEnds) {
    struct Case {
        const char* name;
        bool decide;
        bool suppressedAtEntry;
        bool suppressedAfter;
        bool stops;
    };
    // What stops the movie is the end of a pause, not its absence: suppressed at entry and no
    // longer at the next update stops it, while a case without a pause plays on.
    const Case cases[] = {
        {"decide", true, false, false, true},
        {"pause ended", false, true, false, true},
        {"pause holds", false, true, true, false},
        {"nothing", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeTitleResetFirstEntry();
        Start();
        services.titleMusicPlaying = true;
        services.soundSuppressed = c.suppressedAtEntry;
        services.log.clear();
        flow->SetForcedSubState(60);
        flow->Update(0.25f);
        ASSERT_EQ(Current(), 60);
        EXPECT_EQ(services.log, (std::vector<std::string>{"stop title scene music", "wait low priority",
                                                          "play prologue"}));
        EXPECT_EQ(services.context.startValue, 10u);
        services.soundSuppressed = c.suppressedAfter;
        services.decide = c.decide;
        flow->Update(0.25f);
        services.decide = false;
        EXPECT_EQ(services.Logged("stop movie"), c.stops);
        // Stopping is a state of its own: the sub-state keeps waiting until the movie reports its
        // end.
        EXPECT_EQ(CurrentAs<FeSubStateTitlePrologue>().GetResult(),
                  c.stops ? FeSubStateTitlePrologue::kStopping : FeSubStateTitlePrologue::kPlaying);
        // Done only once the movie has finished and is closed.
        for (int i = 0; i < 3; ++i) flow->Update(0.25f);
        EXPECT_EQ(Current(), 60);
        services.movieFinished = true;
        flow->Update(0.25f);
        EXPECT_TRUE(services.Logged("close movie"));
        EXPECT_EQ(Current(), 78);
        // The movie is closed by now, so leaving must not stop it again.
        EXPECT_FALSE(services.Logged("stop movie on leave"));
        services.movieFinished = false;
    }
}

TEST_F(FeStateTitleTest, ThePrologueWithoutAMovieEndsAtOnceAndALeaveWhilePlayingStopsIt) {
    Start();
    services.moviePlayable = false;
    flow->SetForcedSubState(60);
    flow->Update(0.25f);
    EXPECT_EQ(CurrentAs<FeSubStateTitlePrologue>().GetResult(), FeSubStateTitlePrologue::kDone);

    services.moviePlayable = true;
    flow->SetForcedSubState(60);
    flow->Update(0.25f);
    ASSERT_EQ(CurrentAs<FeSubStateTitlePrologue>().GetResult(), FeSubStateTitlePrologue::kPlaying);
    // 60 is not busy, so the forced change goes through while the movie plays, and leaving has to
    // stop it.
    flow->SetForcedSubState(21);
    flow->Update(0.25f);
    EXPECT_EQ(Current(), 21);
    EXPECT_TRUE(services.Logged("stop movie on leave"));
}

TEST_F(FeStateTitleTest, TheStatusPageWaitsForTheOperatorAndThePreviewPictures) {
    Start();
    // The page goes through fixed steps, and the test lets the answers change one after another:
    // operator loaded, model ready, page run and ended, pictures done.
    services.context.selectedSlot = 4;
    services.previewCharacter = true;
    services.operatorLoading = true;
    services.log.clear();
    flow->SetForcedSubState(62);
    flow->Update(0.25f);
    ASSERT_EQ(Current(), 62);
    EXPECT_EQ(services.slots.GetCurrentSlot(), 4);
    EXPECT_EQ(services.log, (std::vector<std::string>{"apply summary", "use in-game operator"}));
    flow->Update(0.25f);
    services.operatorLoading = false;
    flow->Update(0.25f);  // the model is not ready yet
    EXPECT_FALSE(services.Logged("status page"));
    services.previewReady = true;
    services.statusPageRunning = true;
    flow->Update(0.25f);
    EXPECT_TRUE(services.Logged("status page"));
    services.statusPageRunning = false;
    flow->Update(0.25f);  // the pictures are not done yet
    EXPECT_EQ(Current(), 62);
    services.picturesDone = true;
    flow->Update(0.25f);
    EXPECT_TRUE(services.Logged("delete previews"));
    EXPECT_EQ(Current(), 61);
    EXPECT_TRUE(services.Logged("end menu operator"));
}

TEST_F(FeStateTitleTest, ShutdownAsksTheApplicationToCloseAndStaysBusy) {
    Start();
    flow->SetForcedSubState(80);
    flow->Update(0.25f);
    ASSERT_EQ(Current(), 80);
    EXPECT_TRUE(services.Logged("close application"));
    // 80 is busy, so this forced change waits and the flow stays.
    flow->SetForcedSubState(21);
    flow->Update(0.25f);
    EXPECT_EQ(Current(), 80);
}

TEST_F(FeStateTitleTest, WithoutAContextTheFlowStillReachesTheTitleMainScreen) {
    // Sub-states that keep values in the context must cope with having none.
    services.withContext = false;
    Start();
    ASSERT_TRUE(RunTo(21));
    SkipOnce();
    EXPECT_TRUE(RunTo(47));
}

// The notices and questions of the table through the common window, the player answering.
TEST(FeStateTitleWindowTest, WindowRowsShowTheirMessageAndFollowTheChoice) {
    struct Case {
        const char* name;
        zk_int32 subState;
        zk_int32 playerResult;  // -1: the player does not answer
        zk_float32 waitSeconds;
        zk_int32 target;
    };
    // One sub-state leads on by the answer: 7 goes to 80 on result 2 and to 6 on result 1. With -1
    // the notice must end by time alone.
    const Case cases[] = {
        {"notice closes itself after 10 s", 2, -1, 10.0f, 17},
        {"no new save file: quit", 7, 2, 0.0f, 80},
        {"no new save file: retry", 7, 1, 0.0f, 6},
        {"login question: retry", 41, 1, 0.0f, 37},
        {"login question: offline", 42, 5, 0.0f, 32},
        {"login failure notice", 38, 1, 0.0f, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeCommonTest::ManagerWithCommon front;
        FakeTitleServices services;
        services.frontEnd = &front.manager;
        services.context.text = u"from the buffer";
        FeTitleFlowServices::SetCurrent(&services);
        FeTitleResetFirstEntry();
        {
            // In a scope of its own, so the flow is destroyed while the services are still
            // current; the manager and the services, declared outside, outlive it.
            FeStateFlow flow(GetFeDynamicAllocator(), 0u, &MakeFeStateTitle);
            flow.Start(0);
            flow.SetForcedSubState(c.subState);
            // The forced change needs an update; the window is requested on entry, so its request
            // is there right after.
            flow.Update(0.0f);
            ASSERT_EQ(flow.GetCurrentSubState()->GetNumber(), c.subState);
            FeCommonTest::FakeCommonOperator& common = *front.Common();
            ASSERT_FALSE(common.requests.empty());
            // Sub-states 38 to 42 take their text from the context's buffer; the others leave the
            // message text empty.
            const bool buffered = c.subState >= 38 && c.subState <= 42;
            EXPECT_EQ(std::u16string(common.requests.back().messageText), buffered ? u"from the buffer" : u"");
            // 20 updates of 0.5 s make up the 10 s; with 0.0 the loop does not run.
            for (zk_float32 waited = 0.0f; waited < c.waitSeconds; waited += 0.5f) flow.Update(0.5f);
            if (c.playerResult >= 0) {
                common.selectState = FeWindowState::kClosed;
                common.result = c.playerResult;
            }
            // Allows up to three updates for the answer to take effect, and stops early so that
            // the target itself is not run on.
            for (int i = 0; i < 3 && flow.GetCurrentSubState()->GetNumber() == c.subState; ++i) flow.Update(0.0f);
            EXPECT_EQ(flow.GetCurrentSubState()->GetNumber(), c.target);
            EXPECT_EQ(services.Logged("close application"), c.target == 80);
        }
        FeTitleFlowServices::SetCurrent(nullptr);
    }
    FeTitleResetFirstEntry();
    GetFeTitleFlowRecord().Reset();
}

TEST(FeTitleSkipInputTest, DecideEitherWayOrAClickSkips) {
    struct Case {
        zk_uint64 pressed;
        bool click;
        bool skips;
    };
    // Either of two bits skips on its own, and so does a click without a button; the other two
    // bits tried here do not.
    for (const Case& c : {Case{0x10, false, true}, Case{0x10000, false, true}, Case{0, true, true},
                          Case{0x20, false, false}, Case{0x100000, false, false}, Case{0, false, false}}) {
        AppPadState state;
        state.pressed = c.pressed;
        EXPECT_EQ(FeTitleFlowServices::IsSkipInputOf(&state, c.click), c.skips) << std::hex << c.pressed;
    }
    // Without a pad state nothing counts as pressed.
    EXPECT_FALSE(FeTitleFlowServices::IsSkipInputOf(nullptr, false));
}

}  // namespace FeStateTitleTest
