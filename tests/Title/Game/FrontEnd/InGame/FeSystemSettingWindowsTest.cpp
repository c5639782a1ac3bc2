// The settings pages' choice windows: the graphics page's resolution window and the key page's
// mouse button window (their entries and cursor, what choosing one does) and the page's popup
// window, which takes the page's input while a window runs.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGraphic.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingKeyboard.h"

namespace FeSystemSettingWindowsTest {

using namespace FeSystemSettingTest;
constexpr zk_float32 kFrame = 1.0f / 30.0f;

zk_int32 RowOf(const FeGroupInGameSystemSettingBase& page, zk_int32 label) {
    const auto& rows = page.GetRowList();
    for (zk_int32 i = 0; i < rows.count; ++i)
        if (rows.rows[i].name.id == label) return i;
    return -1;
}

// Runs the job an entry of the window makes.
void Choose(const FrontendEx::FexCommandSelectJob& window, zk_int32 entry) {
    StepJobOnce(window.GetSettings().commands[entry]->creator->CreateJob());
}

class FeSystemSettingResolutionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.form[0] = 1;
        host.form[1] = 1;
        host.modes = {{800, 600}, {1280, 720}, {1920, 1080}};
        page.Open();
        Step(FeInputBit::kDecide);  // the display category's rows
        page.SetCursor(RowOf(page, 20103));
    }
    void Step(zk_uint32 bits) { page.HandleInput(kFrame, false, Pressed(bits)); }
    FeJobTest::FeDynamicHeapFixture heaps;
    FakeHost host;
    FeGroupInGameSystemSettingGraphic page{nullptr, &host};
};

TEST_F(FeSystemSettingResolutionWindowTest, OneEntryPerModeTheCursorOnTheCurrentAndAChoiceStoresItsIndex) {
    const auto window = page.BuildResolutionWindow();
    ASSERT_TRUE(window);
    const FrontendEx::FexCommandSelectSettings& settings = window->GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), 3u);
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(std::u16string(settings.commands[i]->styledCaption.c_str()),
                  std::u16string(page.ResolutionText(i).c_str()));
        EXPECT_EQ(settings.commands[i]->styleLabel, 103);
        EXPECT_EQ(settings.commands[i]->styleChild, 99993010u);
    }
    EXPECT_EQ(settings.initialCursor, 1);
    EXPECT_FALSE(page.IsDisplayChanged());
    Choose(*window, 2);
    EXPECT_EQ(page.GetWorking()[1], 2);
    EXPECT_TRUE(page.IsDisplayChanged());
    EXPECT_EQ(page.GetCell(page.GetCursor()).ownText, page.ResolutionText(2));
    // Without display modes there is no window.
    host.modes.clear();
    EXPECT_FALSE(page.BuildResolutionWindow());
}

TEST_F(FeSystemSettingResolutionWindowTest, WhileTheWindowRunsTheRowsTakeNoInput) {
    Step(FeInputBit::kDecide);
    EXPECT_EQ(host.sounds.back(), 2);
    ASSERT_TRUE(page.IsPopupBusy());
    // The window's frame: the right key is not the row's. Without a popup layout the window
    // closes in its first step.
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetWorking()[1], 1);
    EXPECT_FALSE(page.IsPopupBusy());
    Step(FeInputBit::kRight);
    EXPECT_EQ(page.GetWorking()[1], 2);
    // A decide on another row opens nothing.
    page.SetCursor(RowOf(page, 20102));
    Step(FeInputBit::kDecide);
    EXPECT_FALSE(page.IsPopupBusy());
}

class FeSystemSettingMouseWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Action 7 (row 10321, a mouse row) on code 1 with Control; action 26 (10304) a key row.
        host.bindings = {{7, 1, 43}, {26, 83, 0}};
        page.Open();
        page.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
        page.SetCursor(RowOf(page, 10321));
    }
    FeJobTest::FeDynamicHeapFixture heaps;
    FakeHost host;
    FeGroupInGameSystemSettingKeyboard page{nullptr, &host};
};

TEST_F(FeSystemSettingMouseWindowTest, TheListWithTheCursorOnTheBindingAndAChoiceAssignsIt) {
    const auto window = page.BuildMouseWindow();
    ASSERT_TRUE(window);
    const FrontendEx::FexCommandSelectSettings& settings = window->GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), static_cast<zk_uint32>(FeGroupInGameSystemSettingKeyboard::kMouseListCount));
    for (zk_int32 i = 0; i < FeGroupInGameSystemSettingKeyboard::kMouseListCount; ++i)
        EXPECT_EQ(settings.commands[i]->styledCaption,
                  page.BindingText(FeGroupInGameSystemSettingKeyboard::MouseListEntry(i)))
            << i;
    EXPECT_EQ(settings.initialCursor, 7);
    Choose(*window, 5);
    EXPECT_EQ(page.GetBindings()[0].key, 1);
    EXPECT_EQ(page.GetBindings()[0].modifier, 0);
    // A key row has no mouse window.
    page.SetCursor(RowOf(page, 10304));
    EXPECT_FALSE(page.BuildMouseWindow());
}

TEST_F(FeSystemSettingMouseWindowTest, AWindowClosedWithoutAChoiceDropsTheEditMarkerAndKeepsTheBinding) {
    page.HandleInput(kFrame, false, Pressed(FeInputBit::kDecide));
    EXPECT_TRUE(page.IsEditMarkerShown());
    ASSERT_TRUE(page.IsPopupBusy());
    // Without a popup layout the window closes in its first step, as a cancel does.
    page.HandleInput(kFrame, false, FeMenuInput{});
    EXPECT_FALSE(page.IsPopupBusy());
    EXPECT_FALSE(page.IsEditMarkerShown());
    EXPECT_EQ(page.GetBindings()[0].key, 1);
    EXPECT_EQ(page.GetBindings()[0].modifier, 43);
}

}  // namespace FeSystemSettingWindowsTest
