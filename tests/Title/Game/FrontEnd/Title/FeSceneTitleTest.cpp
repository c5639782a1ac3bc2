// The title scene's top menu over a small title layout, the progress bars' texts, and the sample
// folder's title layout under the title context.
#include <gtest/gtest.h>

#include "Fixtures/PanicText.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Title/FeGroupTitleTopMenu.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneProgressBar.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"

namespace FeSceneTitleTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::TextAt;
using FeHudSceneTest::Text;

constexpr zk_uint32 kRoot = FeSceneTitle::kMenuRootId;
constexpr zk_uint32 kList = FeSceneTitle::kMenuListId;
constexpr zk_uint32 kText = FeSceneTitle::kTextId;

// The smallest tree the top menu works on. The first six groups under the list are the entry
// buttons, in entry order; the five with a kText child are lines of text beside them.
std::vector<FeHudSceneTest::Element> TitleTree() {
    return {Group(kRoot, {Group(kList, {Group(17010024), Group(17010023), Group(17010022), Group(17010021),
                                        Group(99992554), Group(99992555), Group(17010072, {Text(kText)}),
                                        Group(17010077, {Text(kText)}), Group(17010076, {Text(kText)}),
                                        Group(17010074, {Text(kText)}), Group(17010073, {Text(kText)})})}),
            Group(FeSceneTitle::kLogoAId), Group(FeSceneTitle::kLogoBId), Group(FeSceneTitle::kStartPromptId)};
}

// Stands for an online player. The offline side needs no class, because a null connection counts
// as not logged in.
class LoggedIn : public NetTitleConnection {
public:
    bool IsGameServerLoggedIn() const override { return true; }
};

class FeSceneTitleMenu : public ::testing::Test {
protected:
    // The connection is shared by the process and may point at an object of the test body, so it
    // is cleared before the next test.
    ~FeSceneTitleMenu() override { NetSetTitleConnection(nullptr); }
    FeJobTest::FeDynamicHeapFixture heaps;
    FeHudSceneTest::SceneLayout layout{TitleTree()};
};

TEST_F(FeSceneTitleMenu, EntriesFollowTheLoginAndTheSaveList) {
    LoggedIn loggedIn;
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        NetSetTitleConnection(online ? &loggedIn : nullptr);
        FeSceneTitle scene;
        ASSERT_TRUE(layout.Attach(scene));
        scene.OpenTopMenu();
        // A freshly attached scene has a hide count of 1; opening takes it to 0 and closing brings
        // it back.
        EXPECT_EQ(scene.GetHideCount(), 0);
        EXPECT_TRUE(scene.IsOpenAnimationCurrent());
        FeGroupTitleTopMenu* menu = scene.GetTopMenu();
        ASSERT_NE(menu, nullptr);
        const TitleMenuEntryTable& entries = menu->GetEntries();
        ASSERT_EQ(entries.GetCount(), 6u);
        const zk_uint32 parts[] = {17010024, 17010023, 17010022, 17010021, 99992554, 99992555};
        // No game, so no save: entry 1 is greyed and the cursor starts on entry 0.
        const bool enabled[] = {true, false, online, !online, true, true};
        // State 2 is greyed, 4 is under the cursor and 3 is enabled elsewhere: offline the six
        // read 4, 2, 2, 3, 3, 3 and online 4, 2, 3, 2, 3, 3.
        for (zk_uint32 i = 0; i < 6; ++i) {
            EXPECT_EQ(entries.Get(i).path, (FrontendEx::ComponentPath{kRoot, kList, parts[i]}));
            // Commands count from 1, since 0 means that nothing was chosen; entry 3 therefore
            // gives command 4.
            EXPECT_EQ(entries.Get(i).command, static_cast<zk_int32>(i + 1));
            EXPECT_EQ(entries.Get(i).enabled != 0, enabled[i]) << i;
            const FeObjectButtonEx* item = menu->GetCellButton(static_cast<zk_int32>(i));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetState(), !enabled[i] ? 2 : i == 0 ? 4 : 3) << i;
        }
        EXPECT_EQ(scene.cursorToRestore, 0);
        EXPECT_TRUE(scene.IsMenuActive());
        EXPECT_EQ(HiddenAt(scene, {kRoot, kList, 17010072, kText}), online);
        EXPECT_EQ(TextAt(scene, {kRoot, kList, 17010076, kText}), u"1.01");
        EXPECT_EQ(TextAt(scene, {kRoot, kList, 17010073, kText}), u"0.00");
        scene.CloseTopMenu();
        EXPECT_EQ(scene.GetTopMenu(), nullptr);
        EXPECT_EQ(scene.GetHideCount(), 1);
        EXPECT_FALSE(scene.IsShown());
        scene.Detach(nullptr);
    }
}

TEST_F(FeSceneTitleMenu, DecidingAnEntrySelectsItsCommand) {
    FeSceneTitle scene;
    ASSERT_TRUE(layout.Attach(scene));
    scene.OpenTopMenu();
    FeGroupTitleTopMenu* menu = scene.GetTopMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnDecide();
    EXPECT_EQ(menu->GetSelectedCommand(), 1);
    // The cursor to restore survives closing and re-opening.
    scene.cursorToRestore = 3;
    scene.CloseTopMenu();
    scene.OpenTopMenu();
    EXPECT_EQ(scene.cursorToRestore, 3);
    // The menu is made anew on opening, so the earlier choice is gone; what has to last is kept in
    // the scene.
    EXPECT_EQ(scene.GetTopMenu()->GetSelectedCommand(), 0);
    scene.CloseTopMenu();
    scene.Detach(nullptr);
}

// The scene runs only in title mode, so it gets a manager that has entered the title.
TEST_F(FeSceneTitleMenu, AChosenCommandBecomesTheResultAndCommandFourForgetsTheCursor) {
    FeManager manager;
    manager.StartTitle();
    FeSceneTitle scene(&manager);
    ASSERT_TRUE(layout.Attach(scene));
    scene.OpenTopMenu();
    // An update without a decision leaves the result at 0, so the 4 below has to come from the
    // choice.
    scene.Update(0.0f);
    EXPECT_EQ(scene.menuResult, 0);
    FeGroupTitleTopMenu* menu = scene.GetTopMenu();
    ASSERT_NE(menu, nullptr);
    // Offline, entry 3 (command 4) is the one that can be chosen of the two online entries.
    ASSERT_EQ(menu->SetCursor(3), FrontendEx::FexGridControl::kCursorSet);
    menu->OnDecide();
    // OnDecide stores the command in the menu; the scene's update carries it over to menuResult.
    scene.Update(0.0f);
    EXPECT_EQ(scene.menuResult, 4);
    // -1 marks that there is no cursor to restore, and the next opening falls back to entry 0.
    EXPECT_EQ(scene.cursorToRestore, -1);
    scene.CloseTopMenu();
    scene.OpenTopMenu();
    EXPECT_EQ(scene.cursorToRestore, 0);
    scene.GetTopMenu()->OnDecide();
    scene.Update(0.0f);
    EXPECT_EQ(scene.menuResult, 1);
    // Command 1 keeps the cursor entry, so forgetting it belongs to command 4.
    EXPECT_EQ(scene.cursorToRestore, 0);
    scene.CloseTopMenu();
    scene.Detach(nullptr);
    manager.DestroyTitleOperator();
}

// The same kind of steps as above but without StartTitle: the scene's update does not pass the
// decision on to menuResult.
TEST_F(FeSceneTitleMenu, OutsideTheTitleTheSceneDoesNotRun) {
    FeManager manager;
    FeSceneTitle scene(&manager);
    ASSERT_TRUE(layout.Attach(scene));
    scene.OpenTopMenu();
    scene.GetTopMenu()->OnDecide();
    scene.Update(0.0f);
    EXPECT_EQ(scene.menuResult, 0);
    scene.CloseTopMenu();
    scene.Detach(nullptr);
}

TEST_F(FeSceneTitleMenu, WithoutALayoutTheStartPromptReportsFalse) {
    FeSceneTitle scene;
    EXPECT_FALSE(scene.ShowStartPrompt());
    ASSERT_TRUE(layout.Attach(scene));
    // Started hidden; the prompt shows the scene.
    EXPECT_EQ(scene.GetHideCount(), 1);
    EXPECT_TRUE(scene.ShowStartPrompt());
    EXPECT_EQ(scene.GetHideCount(), 0);
    EXPECT_TRUE(scene.IsShown());
    // The true result speaks for the scene being shown: the prompt's own element still reads as
    // hidden here.
    EXPECT_TRUE(HiddenAt(scene, {FeSceneTitle::kStartPromptId}));
    scene.Detach(nullptr);
}

TEST(FeSceneTitleTexts, VersionsFormatAsMajorDotTwoDigitMinor) {
    zk_wchar out[16];
    // 10203 / 10000 gives 1, and 10203 / 100 % 100 gives 2, padded to 02; the last two digits are
    // not shown.
    FeSceneTitle::FormatRegulationVersion(10203, out, 16);
    EXPECT_EQ(std::u16string(out), u"1.02");
    // Here the number has no such extra digits: 101 is 1 and 01, 1234 is 12 and 34.
    FeSceneTitle::FormatAppVersion(101, out, 16);
    EXPECT_EQ(std::u16string(out), u"1.01");
    FeSceneTitle::FormatAppVersion(1234, out, 16);
    EXPECT_EQ(std::u16string(out), u"12.34");
}

TEST(FeSceneTitleTexts, ASeventhEntryStopsTheProgram) {
    TitleMenuEntryTable table;
    for (zk_int32 i = 0; i < 6; ++i) table.Append(TitleMenuEntry{});
    // The table holds six entries, one for each menu button. A seventh neither replaces one nor is
    // dropped: Append panics with this text.
    EXPECT_EQ(ZKTest::PanicText([&] { table.Append(TitleMenuEntry{}); }), "out of memory.");
}

TEST(FeSceneProgressBarTexts, ProgressIsClampedToAWholePercentage) {
    FeHudSceneTest::SceneLayout layout{{Group(FeSceneProgressBar::kNumberId, {Text(kText)}),
                                        Group(FeSceneProgressBar::kSignId, {Text(kText)})}};
    FeSceneProgressBar bar;
    ASSERT_TRUE(layout.Attach(bar));
    struct Case {
        zk_float32 progress;
        const char16_t* shown;
    };
    // The value is held within 0 to 1 and the fraction of a percent is cut, not rounded: 0.456 is
    // 45.6 percent and shows 45.
    for (const Case c : {Case{1.5f, u"100"}, Case{-0.2f, u"0"}, Case{0.456f, u"45"}, Case{1.0f, u"100"}}) {
        bar.progress = c.progress;
        bar.Update(0.0f);
        EXPECT_EQ(TextAt(bar, {FeSceneProgressBar::kNumberId, kText}), c.shown) << c.progress;
    }
    // The full-width percent sign has an element of its own, so the number's text holds just the
    // digits.
    EXPECT_EQ(TextAt(bar, {FeSceneProgressBar::kSignId, kText}), u"\uFF05");
    bar.Detach(nullptr);
}

}  // namespace FeSceneTitleTest

// ---- The sample folder's title layout

namespace FeSceneTitleTest {

// Runs the scenes on the sample title layout, to show that the ids used above are found there as
// well and not just in the hand-built tree.
TEST(FeSceneTitleSampleLayout, EveryTitleSceneBuildsAndFindsItsElements) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::Bytes bytes = ZKTest::SampleTitleLayout();
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeTitleContext* context = FeTitleContext::Create(&file, 0, 0, heaps.Heap());
    ASSERT_NE(context, nullptr);
    for (zk_uint32 index : {0u, 12u, 13u}) EXPECT_TRUE(context->scenes[index]->IsAttached()) << index;
    for (FeLayoutSceneLinked* linked : context->linkedScenes) EXPECT_NE(linked, nullptr);

    FeSceneTitle& title = *context->titleScene;
    title.OpenTopMenu();
    ASSERT_NE(title.GetTopMenu(), nullptr);
    for (zk_int32 entry = 0; entry < 6; ++entry) EXPECT_NE(title.GetTopMenu()->GetCellButton(entry), nullptr) << entry;
    EXPECT_EQ(TextAt(title, {kRoot, kList, FeSceneTitle::kVersionId, kText}), u"1.01");
    EXPECT_NE(title.FindStartPrompt(), nullptr);
    title.CloseTopMenu();

    context->progressBar2->progress = 1.0f;
    context->progressBar2->Update(0.0f);
    // This bar lies below a base part of its own, so its paths start with that part; the bar
    // tested alone above has its elements at the root.
    EXPECT_EQ(TextAt(*context->progressBar2,
                     {FeTitleContext::kProgressBar2BasePart, FeSceneProgressBar::kNumberId, kText}),
              u"100");
    // The context is reached through Get from anywhere in the process. It is destroyed here while
    // its heap still exists, and Get must not hand out the old pointer afterwards.
    FeTitleContext::Destroy(heaps.Heap());
    EXPECT_EQ(FeTitleContext::Get(), nullptr);
}

}  // namespace FeSceneTitleTest

namespace FeSceneTitleTest {

// Application for tests of what a scene asks of it: closeRequested records a close request and
// startupMode is set by the test. There is no worker pool and no quality governor.
class FakeApplication : public GameApplication {
public:
    bool IsSkipDrawing() const override { return false; }
    bool IsCloseRequested() const override { return closeRequested; }
    void RequestClose() override { closeRequested = true; }
    void FinishFrame() override {}
    MtTaskWorkerPool* GetTaskWorkerPool() override { return nullptr; }
    QualityGovernor* GetQualityGovernor() const override { return nullptr; }
    zk_int32 GetStartupMode() const override { return startupMode; }
    bool closeRequested = false;
    zk_int32 startupMode = 0;
};

// The file is declared after the bytes it is attached to and the application comes last, so they
// are destroyed in the reverse order: the application, the file, then the bytes.
class FeSceneTitleApplication : public ::testing::Test {
protected:
    FeSceneTitleApplication() : bytes(ZKTest::SampleTitleLayout()) {
        file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        SetGameApplication(&application);
    }
    // Runs before the members are destroyed, so the process does not keep a pointer to a dead
    // application.
    ~FeSceneTitleApplication() override { SetGameApplication(nullptr); }
    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::Bytes bytes;
    FeLayoutFile file;
    FakeApplication application;
};

TEST_F(FeSceneTitleApplication, TheLogosPlayTheStartUpModesLabel) {
    for (const zk_int32 mode : {0, 2}) {
        application.startupMode = mode;
        FeSceneTitle scene;
        ASSERT_TRUE(scene.Attach(heaps.Heap(), &file, 0, 0, 0));
        ASSERT_TRUE(scene.ShowStartPrompt());
        const zk_uint32 label = mode != 0 ? 199 : 190;
        EXPECT_EQ(FeHudSceneTest::LabelAt(scene, {FeSceneTitle::kLogoAId}), label) << mode;
        EXPECT_EQ(FeHudSceneTest::LabelAt(scene, {FeSceneTitle::kLogoBId}), label) << mode;
        scene.Detach(heaps.Heap());
    }
}

TEST_F(FeSceneTitleApplication, TheLastEntryAsksTheApplicationToClose) {
    FeSceneTitle scene;
    ASSERT_TRUE(scene.Attach(heaps.Heap(), &file, 0, 0, 0));
    scene.OpenTopMenu();
    FeGroupTitleTopMenu* menu = scene.GetTopMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->SetCursor(5), FrontendEx::FexGridControl::kCursorSet);
    menu->OnDecide();
    EXPECT_TRUE(application.closeRequested);
    // The close request is made inside OnDecide, without an update, and no command is selected, so
    // the scene has no result to pass on. The entry table still lists command 6 for this entry.
    EXPECT_EQ(menu->GetSelectedCommand(), 0);
    scene.CloseTopMenu();
    scene.Detach(heaps.Heap());
}

}  // namespace FeSceneTitleTest
