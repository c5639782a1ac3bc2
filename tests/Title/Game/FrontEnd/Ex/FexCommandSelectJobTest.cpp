// The chained setup and what Build makes of it, the menu-mode table and what each mode does to the
// front-end manager while a popup is open, the popup job's end and destruction, the default layout
// source's paths, the key guide's context menu and the job of one key-guide command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/PanicText.h"
#include "Title/Game/FrontEnd/support/FeCommandPopupSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"

namespace FexCommandSelectJobTest {

using FeCommandPopupTest::HeldCreator;
using FeMenuTest::kFrame;
using FeMenuTest::Press;
using FrontendEx::ComponentPath;
using FrontendEx::FexCommandSelectJob;
using FrontendEx::FexCommandSelectSettings;
using FrontendEx::FexCommandSelectSetup;
using FrontendEx::FexMenuMode;
// Most tests pass an empty Creator(), because they look at the settings or at the popup as a whole
// and never start a command.
typedef ZKUT::ZKReferencePointer<FeJobCreator> Creator;

// Both halves must match: {0, 5} and {7, 5} are different texts.
bool Same(const FeTextId& a, const FeTextId& b) { return a.category == b.category && a.id == b.id; }

// Records what the menu modes ask of the application.
class AppLog : public FrontendEx::FexMenuModeApplication {
public:
    // The modes reach the application through one global pointer. The log puts itself there and
    // its destructor sets null again, so a later mode cannot call a log that is gone.
    AppLog() { FrontendEx::SetFexMenuModeApplication(this); }
    ~AppLog() override { FrontendEx::SetFexMenuModeApplication(nullptr); }
    // Any nonzero value is logged as "flag 1". No expected list in these tests holds a flag entry,
    // so a mode that touched the input flag there would fail the comparison.
    void SetInputFlag(zk_uint8 value) override { calls.push_back(value != 0 ? "flag 1" : "flag 0"); }
    void ResetInputState() override { calls.push_back("reset"); }
    void RequestMenuSave() override { calls.push_back("save"); }
    // Kept in call order and compared as a whole, so a repeated, extra or swapped call fails as
    // well as a lost one.
    std::vector<std::string> calls;
};

TEST(FexCommandSelectSetup, StartsWithTheDefaultSettingsAndTheHostsCommands) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeCommandPopupTest::Host host;
    FexCommandSelectSetup setup(&host, FexMenuMode(3));
    // A reference into the setup, not a copy: the changes made through setup further down show in
    // s without asking for the settings again.
    const FexCommandSelectSettings& s = setup.GetSettings();
    EXPECT_EQ(s.title, nullptr);
    EXPECT_EQ(s.titleLabelMode, 2);
    EXPECT_EQ(s.cancelInKeyGuide, 1);
    EXPECT_EQ(s.decideStyle, 0);
    EXPECT_EQ(s.decideSound.number, -1);
    EXPECT_EQ(s.decideSound.priority, FeCommandSE::kTablePriority);
    EXPECT_EQ(s.furtherCommands, host.GetCommandList());
    EXPECT_FALSE(s.UsesCloseStyle());  // mode 2: flash
    // With decideStyle 0 the title label mode decides: mode 2 gives the flash, and taking the
    // label away gives the close style.
    setup.NoTitleLabel();
    EXPECT_TRUE(s.UsesCloseStyle());
    // An explicit style wins over the label mode. The label is still off here, yet the answer goes
    // back to flash.
    setup.GetSettings().decideStyle = FexCommandSelectSettings::kDecideFlash;
    EXPECT_FALSE(s.UsesCloseStyle());
}

TEST(FexCommandSelectSetup, ChainedCallsActOnTheLastCommandAndHelpCarriesOver) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FexCommandSelectSetup setup(nullptr, FexMenuMode());
    // The visibility and the icon have no command to act on and are lost: A later comes out
    // visible with icon 3, 4. The help pair is kept by the setup itself, so A starts with {0, 5}
    // on the left.
    setup.SetVisible(0).SetIcon(1, 2).SetHelpLeft(FeTextId{0, 5});  // no command yet: only the pair
    setup.AddCommand(u"A", Creator())
        .SetHelpRight(FeTextId{0, 6})
        .SetIcon(3, 4)
        .SetSecondText(u"x1")
        .SetEnabled(0)
        .AddStyledCommand(FrontendEx::FexStyledCommandCaption{u"S", 1, 77, 88}, Creator());
    // Also a reference: the command appended at the end of the test is read through it as
    // commands[2].
    const FexCommandSelectSettings::Commands& commands = setup.GetSettings().commands;
    ASSERT_EQ(commands.size(), 2u);
    // Binds to the command behind the pointer, not to its slot in the list.
    const auto& a = *commands[0];
    EXPECT_EQ(std::u16string(a.caption), u"A");
    EXPECT_TRUE(Same(a.help[0], FeTextId{0, 5}));
    EXPECT_TRUE(Same(a.help[1], FeTextId{0, 6}));
    EXPECT_EQ(a.icon[0], 3);
    EXPECT_EQ(a.icon[1], 4);
    EXPECT_EQ(std::u16string(a.secondText.c_str()), u"x1");
    EXPECT_EQ(a.enabled, 0);
    EXPECT_EQ(a.visible, 1);
    const auto& styled = *commands[1];
    // A styled command keeps its text in a string of its own and leaves the plain caption null, so
    // code that reads captions has to tell the two kinds apart.
    EXPECT_EQ(styled.caption, nullptr);
    EXPECT_EQ(std::u16string(styled.styledCaption.c_str()), u"S");
    EXPECT_EQ(styled.styleLabel, 77);
    EXPECT_EQ(styled.styleChild, 88u);
    // The pair carries over to the next command as it stood: {0, 6} was set while A was last, and
    // the styled command gets it without a help call of its own.
    EXPECT_TRUE(Same(styled.help[1], FeTextId{0, 6}));
    // Missing texts by id give the empty text, never null.
    setup.AddCommandById(123456, Creator()).SetTitleById(123457);
    EXPECT_EQ(std::u16string(commands[2]->caption), u"");
    EXPECT_EQ(std::u16string(setup.GetSettings().title), u"");
}

// The default help {0, 19999} is all or nothing. It is given to the commands that are left only
// when none of them has a help text that counts.
TEST(FexCommandSelectSetup, BuildDropsInvisibleCommandsAndGivesHelpOnlyWhenNoneHasAny) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeCommandPopupTest::Texts texts;
    struct Case {
        const char* what;
        bool secondHasHelp;
        FeTextId wantFirst;
    };
    const Case cases[] = {
        {"no help at all", false, FeTextId{0, 19999}},
        {"one with help", true, FeTextId{0, 0}},
        {"one with a blank help", false, FeTextId{0, 19999}},
    };
    for (const Case& c : cases) {
        FexCommandSelectSetup setup(nullptr, FexMenuMode(5));
        // SetVisible(0) hits "hidden" because that is the last command at that moment; C is added
        // afterwards and starts visible. Three commands go in, A and C come out.
        setup.AddCommand(u"A", Creator()).AddCommand(u"hidden", Creator()).SetVisible(0).AddCommand(u"C", Creator());
        // Acts on C alone. {7, 1} counts as help and {7, 99} does not: with 99 both A and C come
        // out with {0, 19999}.
        setup.SetHelpLeft(FeTextId{7, c.secondHasHelp ? 1 : 99});
        ZKUT::ZKReferencePointer<FexCommandSelectJob> job = setup.Build();
        ASSERT_TRUE(job) << c.what;
        const FexCommandSelectSettings::Commands& built = job->GetSettings().commands;
        ASSERT_EQ(built.size(), 2u) << c.what;
        // C moves up from index 2 to 1: the gap is closed and the order kept.
        EXPECT_EQ(std::u16string(built[1]->caption), u"C") << c.what;
        // When C has help, A stays at {0, 0}. It is not given the default just because its own
        // help is empty.
        EXPECT_TRUE(Same(built[0]->help[0], c.wantFirst)) << c.what;
        EXPECT_TRUE(Same(built[1]->help[0], c.secondHasHelp ? FeTextId{7, 1} : FeTextId{0, 19999})) << c.what;
        // Only the left half gets the default; the right one stays as it was.
        EXPECT_TRUE(Same(built[0]->help[1], FeTextId{0, 0})) << c.what;
        EXPECT_EQ(job->GetMenuMode().mode, 5) << c.what;
        EXPECT_EQ(job->GetResult(), FeJob::kNone) << c.what;
    }
    FexCommandSelectSetup none(nullptr, FexMenuMode());
    // With its one command hidden, Build still returns a job, whose list is empty.
    none.AddCommand(u"A", Creator()).SetVisible(0);
    EXPECT_EQ(none.Build()->GetSettings().GetCommandCount(), 0u);
}

TEST(FexCommandSelectSetup, A257thCommandPanics) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FexCommandSelectSetup setup(nullptr, FexMenuMode());
    // Exactly 256 commands fit without a panic, so the limit is hit by the next call and not by
    // the last one of this loop.
    for (zk_int32 i = 0; i < 256; ++i) setup.AddCommand(u"c", Creator());
    EXPECT_EQ(ZKTest::PanicText([&] { setup.AddCommand(u"c", Creator()); }), "out of memory.");
}

TEST(FexMenuMode, TheTableHoldsEightRowsAndOtherModesTheEmptyOne) {
    struct Row {
        zk_int32 category;
        std::vector<zk_uint8> flags;
    };
    // The position in this array is the mode: mode 1 is category 17 with flags 0, 2 and 5 set.
    // Mode 7 has category -1 like the empty row but still sets flag 5, so the category alone does
    // not tell an empty row.
    const Row rows[] = {
        {12, {1, 1, 1, 1, 0, 0}}, {17, {1, 0, 1, 0, 0, 1}}, {0, {1, 0, 1, 1, 0, 1}}, {12, {1, 1, 0, 1, 0, 0}},
        {0, {0, 0, 1, 1, 0, 0}},  {12, {0, 1, 0, 1, 0, 0}}, {12, {1, 0, 1, 1, 0, 0}}, {-1, {0, 0, 0, 0, 0, 1}},
    };
    // Runs one step past each end of the table: -1 and 8 must give category -1 and six zero flags
    // rather than read outside it.
    for (zk_int32 mode = -1; mode <= 8; ++mode) {
        const FrontendEx::FexMenuModeRow& got = FexMenuMode::RowOf(mode);
        const bool inTable = mode >= 0 && mode < 8;
        EXPECT_EQ(got.category, inTable ? rows[mode].category : -1) << mode;
        for (zk_int32 f = 0; f < 6; ++f) EXPECT_EQ(got.flags[f], inTable ? rows[mode].flags[f] : 0) << mode << " F" << f;
    }
}

// A popup job over the test layout on a host of a front-end manager with a common operator.
class FexCommandSelectMode : public ::testing::Test {
protected:
    // The host needs the manager before a job runs, since the manager's state is what the modes
    // change and State() reads.
    FexCommandSelectMode() : world(2, false, false) { host.SetFrontEndManager(&front.manager); }
    // Lets go of the job while the host, the manager and the log still exist. If a test stops
    // early with its popup open, the job's destruction still has to remove the popup and end the
    // mode on them.
    void TearDown() override {
        host.ClearModalJob();
        job.Reset();
    }
    void Start(zk_int32 mode) {
        FexCommandSelectSetup setup(&host, FexMenuMode(mode));
        setup.SetResourceProxy(world.MakeResource()).AddCommand(u"A", Creator());
        job = setup.Build();
        // The host gets a reference of its own beside the fixture's, so the job lives until both
        // are dropped.
        host.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(job.Get()));
        // One frame without input is enough to open the popup and start the mode.
        host.Update(kFrame, FeMenuInput());
    }
    // Category 12's state, the open lock, the soul display, the common operator's suspension.
    std::string State() {
        // One digit for each value, in order: category 12, category 17, lock count, soul display,
        // suspension. "10111" reads as category 12 active, 17 not, one lock, soul display forced,
        // operator suspended.
        return std::to_string(front.manager.IsMenuStateCategoryActive(12)) + std::to_string(front.manager.IsMenuStateCategoryActive(17)) +
               std::to_string(front.manager.GetMenuOpenLockCount()) + std::to_string(front.manager.IsSoulDisplayForced()) +
               std::to_string(front.Common()->IsSuspended());
    }

    // Members are destroyed from the bottom up, so the job goes first and the manager last. Keep
    // job below the objects it works on.
    FeCommonTest::ManagerWithCommon front;
    FeCommandPopupTest::PopupWorld world;
    FeCommandPopupTest::Host host;
    AppLog app;
    ZKUT::ZKReferencePointer<FexCommandSelectJob> job;
};

TEST_F(FexCommandSelectMode, ModesHoldTheirCategoryAndFlagsWhileThePopupIsOpen) {
    struct Case {
        zk_int32 mode;
        const char* open;
        std::vector<std::string> calls;
    };
    // The rows follow the mode table. The reset goes with flag 5, which modes 1 and 7 set and mode
    // 0 does not. Modes -1 and 8 fall on the empty row: nothing changes and nothing is called.
    const Case cases[] = {
        {0, "10111", {"save"}},
        {1, "01010", {"reset", "save"}},
        {7, "00000", {"reset"}},
        {-1, "00000", {}},
        {8, "00000", {}},
    };
    for (const Case& c : cases) {
        // Taken before each start, so the later check proves that the mode put back what it found.
        const std::string idle = State();
        Start(c.mode);
        ASSERT_NE(job->GetDialog(), nullptr) << c.mode;
        // Holds for -1 and 8 too: the job counts its mode as active even when the row asks for
        // nothing.
        EXPECT_TRUE(job->IsModeActive()) << c.mode;
        EXPECT_EQ(State(), c.open) << c.mode;
        job->GetDialog()->Close();
        host.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
        EXPECT_EQ(job->GetResult(), FeJob::kFinished) << c.mode;
        EXPECT_EQ(host.GetGroupCount(), 0) << c.mode;
        EXPECT_FALSE(job->IsModeActive()) << c.mode;
        EXPECT_EQ(State(), idle) << c.mode;
        // Compared only after the popup is gone, so the list covers the start and the end of the
        // mode together.
        EXPECT_EQ(app.calls, c.calls) << c.mode;
        // The fixture serves all cases of the loop; without this the next case would find the
        // calls of this one in the log.
        app.calls.clear();
        job.Reset();
    }
}

TEST_F(FexCommandSelectMode, DestroyingTheJobWhileThePopupIsOpenRemovesItAndEndsTheMode) {
    // Counted before the popup exists, so the blocks of the fixture itself are part of the base
    // value.
    const zk_uint32 blocks = GetFeDynamicAllocator()->GetAllocatedBlockCount();
    Start(0);
    ASSERT_EQ(host.GetGroupCount(), 1);
    ASSERT_EQ(front.manager.GetMenuOpenLockCount(), 1);
    // Drops the host's reference; the Reset after it drops the last one and destroys the job.
    // Close is not called, so the destructor has to do all the clearing up.
    host.ClearModalJob();
    job.Reset();
    EXPECT_EQ(host.GetGroupCount(), 0);
    EXPECT_EQ(State(), "00000");
    // One save over opening and destruction together: ending the mode this way adds no second
    // call.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"save"}));
    // The popup, its cells, scene, commands and job are all gone.
    EXPECT_EQ(GetFeDynamicAllocator()->GetAllocatedBlockCount(), blocks);
}

TEST(FexCommandSelectJob, TheDefaultLayoutSourceNamesTheCommonListsParts) {
    FeJobTest::FeDynamicHeapFixture heaps;
    auto proxy = FrontendEx::MakeDefaultCommandSelectResource();
    ASSERT_TRUE(proxy);
    // The common prefix of most parts. The hit area shares only its first two ids and branches off
    // before the third.
    const ComponentPath r{80050015, 80050033, 80050014};
    struct Case {
        const char* what;
        ComponentPath got;
        ComponentPath want;
    };
    // The caption ids do not simply count up: row 10 is 80050010 but row 11 is 80050032. Past the
    // last row the path is empty, while a second column, which this list does not have, and the
    // icon give None().
    const Case cases[] = {
        {"root", proxy->GetRootPath(), {80050015}},
        {"hit area", proxy->GetHitArea(), {80050015, 80050033, 99993600}},
        {"title", proxy->GetTitlePath(), ComponentPath::Concat(r, {80050016, 99990002})},
        {"help 2", proxy->GetHelpPath2(), ComponentPath::Concat(r, {80050012, 99990002})},
        {"caption 0", proxy->GetCaptionPath(0), ComponentPath::Concat(r, {80050013, 80050011, 80050000, 99990002})},
        {"caption 10", proxy->GetCaptionPath(10), ComponentPath::Concat(r, {80050013, 80050011, 80050010, 99990002})},
        {"caption 11", proxy->GetCaptionPath(11), ComponentPath::Concat(r, {80050013, 80050011, 80050032, 99990002})},
        {"caption 12", proxy->GetCaptionPath(12), ComponentPath()},
        {"cell (0, 3)", proxy->GetCellPath(0, 3), ComponentPath::Append(r, 80050021)},
        {"cell (1, 0)", proxy->GetCellPath(1, 0), ComponentPath::None()},
        {"cell (0, 11)", proxy->GetCellPath(0, 11), ComponentPath()},
        {"list root", proxy->GetListRootPath(), ComponentPath::Append(r, 99992900)},
        {"icon", proxy->GetIconPath(0), ComponentPath::None()},
    };
    for (const Case& c : cases) EXPECT_TRUE(ComponentPath::Equals(c.got, c.want)) << c.what;
    // Without the common operator's layout there is no scene.
    EXPECT_EQ(proxy->CreateScene(heaps.Heap()), nullptr);
}

// Counts instead of setting a flag, so a command that ran its action twice would be noticed.
class CountingAction : public FeCommandExecFunctor {
public:
    void Execute() override { ++runs; }
    zk_int32 runs = 0;
};
// A predicate with a fixed answer for the enabled member of an entry. An entry without a predicate
// counts as enabled, as decide shows below.
class FixedTest : public FeCommandPredicate {
public:
    explicit FixedTest(bool value) : m_value(value) {}
    bool Test() override { return m_value; }

private:
    bool m_value;
};

TEST(FexCommandSelectJob, TheContextMenuListsTheEnabledLabelledKeysAndRunsTheChosenAction) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeCommandPopupTest::Host host;
    ZKUT::ZKReferencePointer<CountingAction> action = FeNewDynamic<CountingAction>();
    using FrontendEx::FexKeyGuideEntry;
    using FrontendEx::FexKeyGuideKey;
    FrontendEx::FexKeyGuideList list;
    FexKeyGuideEntry decide;
    decide.key = FexKeyGuideKey::At(FexKeyGuideKey::kDecide);
    decide.action = action;
    // A copy of decide with the same key and action, so only the failing predicate sets it apart.
    FexKeyGuideEntry disabled = decide;
    disabled.enabled = FeNewDynamic<FixedTest>(false);
    FexKeyGuideEntry noKey;
    FexKeyGuideEntry unlabelled;
    unlabelled.key = FexKeyGuideKey::At(FexKeyGuideKey::kKeyGuideMenu);
    FexKeyGuideEntry cancel;
    cancel.key = FexKeyGuideKey::At(FexKeyGuideKey::kCancel);
    cancel.enabled = FeNewDynamic<FixedTest>(true);
    // Five entries are offered and two become commands, in the order they were added: decide is
    // command 0 and cancel is command 1.
    for (const FexKeyGuideEntry& e : {decide, disabled, noKey, unlabelled, cancel}) list.Add(e);
    ZKUT::ZKReferencePointer<FeJob> made = FrontendEx::MakeKeyGuideContextMenuJob(&host, list);
    // The function returns a plain FeJob; the cast shows that it is the popup job and gives access
    // to its settings.
    auto* job = dynamic_cast<FexCommandSelectJob*>(made.Get());
    ASSERT_NE(job, nullptr);
    const FexCommandSelectSettings& s = job->GetSettings();
    ASSERT_EQ(s.GetCommandCount(), 2u);
    EXPECT_EQ(s.decideStyle, FexCommandSelectSettings::kDecideClose);
    EXPECT_EQ(s.closeAfterSuccess, 1);
    // Mode -1 has the empty row, so opening this menu changes no menu state and calls nothing in
    // the application.
    EXPECT_EQ(job->GetMenuMode().mode, -1);
    EXPECT_TRUE(s.resource);
    EXPECT_EQ(s.position[0], 0.0f);  // no front-end manager: no pointer
    // The command's job is made and updated by hand, without opening the popup. The action runs
    // within that one Update.
    ZKUT::ZKReferencePointer<FeJob> command = s.commands[0]->creator->CreateJob();
    ASSERT_TRUE(command);
    FeJobUpdateContext context;
    command->Update(kFrame, context);
    EXPECT_EQ(command->GetResult(), FeJob::kFinished);
    EXPECT_EQ(action->runs, 1);
    // A command without an action still finishes.
    ZKUT::ZKReferencePointer<FeJob> empty = s.commands[1]->creator->CreateJob();
    empty->Update(kFrame, context);
    EXPECT_EQ(empty->GetResult(), FeJob::kFinished);
}

TEST(FexCommandSelectJob, TheKeyGuideListHoldsOneEnabledEntryPerMaskAndRemovesByKey) {
    FeJobTest::FeDynamicHeapFixture heaps;
    using FrontendEx::FexKeyGuideEntry;
    using FrontendEx::FexKeyGuideKey;
    FrontendEx::FexKeyGuideList list;
    FexKeyGuideEntry decide;
    decide.key = FexKeyGuideKey::At(FexKeyGuideKey::kDecide);
    FexKeyGuideEntry disabled;
    disabled.key = FexKeyGuideKey::At(FexKeyGuideKey::kCancel);
    disabled.enabled = FeNewDynamic<FixedTest>(false);
    FexKeyGuideEntry cancel;
    cancel.key = FexKeyGuideKey::At(FexKeyGuideKey::kCancel);
    EXPECT_TRUE(list.Add(decide));
    EXPECT_FALSE(list.Add(decide));  // its mask is held
    // Refused for its predicate and not for its mask: cancel has the same key and is accepted
    // right after, so a refused entry leaves nothing behind.
    EXPECT_FALSE(list.Add(disabled));
    EXPECT_TRUE(list.Add(cancel));
    ASSERT_EQ(list.count, 2);
    list.Remove(*FexKeyGuideKey::At(FexKeyGuideKey::kDecide));
    ASSERT_EQ(list.count, 1);
    // The entries stay packed: cancel moves from index 1 to 0 once decide is removed.
    EXPECT_EQ(list.entries[0].key, cancel.key);
    // The key is no longer in the list, so removing it again changes nothing.
    list.Remove(*FexKeyGuideKey::At(FexKeyGuideKey::kDecide));
    EXPECT_EQ(list.count, 1);
}

}  // namespace FexCommandSelectJobTest
