// The tweakers' widgets and bindings on a scripted system: the range widget's layout, slider
// moves, reset and step commands; combo entries from a table with a null label and values missing
// from it; the trigger row's layout, next-field and push; the multi editor's layout, default
// field range, values text, commands and a change callback that runs once per update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/BudgetAllocator.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIComboTweakWidget.h"
#include "GuiFramework/GUIComboTweaker.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIMultiNumericEditor.h"
#include "GuiFramework/GUIMultiTweaker.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIOnOffTweaker.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUITriggerTweakWidget.h"
#include "GuiFramework/GUITriggerTweaker.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/TGUIRangeData.h"
#include "GuiFramework/TGUIValueStringPairData.h"

namespace GuiTweakersTests {

using namespace GuiFramework;
// Left, top, right, bottom: the same order in which the drawing test spells out its expected
// boxes.
typedef TGUI_RECT<zk_int32> Rect;

// The dialog is made in the constructor, so a test can add tweakers at once; they land in its root
// group. Several tests then place a widget by hand and measure it before the next frame lets the
// layout move it again.
class GuiTweakersTest : public ::testing::Test {
protected:
    GuiTweakersTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        dialog = GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Tweaks"),
                                          static_cast<zk_uint32>(GUIWS_TOPLEVEL));
        callback = GUINew<ZKTest::GuiTestCallback>();
        // One frame with the empty dialog, so that the tests start from a system that has run
        // once.
        Frame();
    }
    // Close comes first because the tweakers are bound to the tests' locals, which no longer exist
    // here, and the frame after it must not reach them. The count of blocks follows the shutdown,
    // so it catches whatever a test left on the heap.
    ~GuiTweakersTest() override {
        dialog->Close();
        Frame();
        dialog.Reset();
        callback.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    void Frame() { system->Update(0.0f); }
    // A child's span along x.
    static std::pair<zk_int32, zk_int32> XOf(const GUIWindowBase* window) {
        return {window->GetRect().left, window->GetRect().right};
    }
    // Copies by length into a standard string, so that the result can be compared with a literal
    // and printed when a test fails.
    static std::u16string Text(GUINumericEditBox* box) {
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        box->GetText(out);
        return std::u16string(out.data(), out.size());
    }

    // heap has to precede blocksAtStart, which reads it, and the object pointers, which give their
    // blocks back to it on destruction.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITweakerDialog> dialog;
    TGUIObjectPtr<ZKTest::GuiTestCallback> callback;
};

// The left and right edge of a control, with the right one exclusive: Span(100, 175) is 75 wide
// and touches Span(175, 250).
typedef std::pair<zk_int32, zk_int32> Span;

TEST_F(GuiTweakersTest, RangeWidgetLayoutSliderAndEditBox) {
    zk_uint32 number = 20;
    // The step of 7 does not divide 100, so rounding shows in the slider's range and position.
    auto* tweaker = dialog->AddRangeTweaker<zk_uint32>(GUIString(u"count"), &number, 0u, 100u, 7u, 1.0f);
    GUIRangeTweakWidget* widget = tweaker->GetWidget();
    ASSERT_NE(widget, nullptr);
    widget->SetWindowPos(0, 0, 250, -1);
    // The label gets 40 percent of the width, 250 x 40 / 100 = 100, and slider and edit box share
    // the other 150 equally.
    EXPECT_EQ(widget->GetLabelWidth(), 100);
    EXPECT_EQ(XOf(widget->GetSlider()), Span(100, 175));
    EXPECT_EQ(XOf(widget->GetEditBox()), Span(175, 250));
    // The height was passed as -1, and the widget takes that of its taller control.
    EXPECT_EQ(widget->GetHeight(), std::max(widget->GetSlider()->GetHeight(), widget->GetEditBox()->GetHeight()));
    // 100 / 7 is 14.3, rounded up to 15, so that the last position can still reach the maximum.
    EXPECT_EQ(widget->GetSlider()->GetRangeMax(), 15);
    // The position is truncated: 20 / 7 is 2.9 and gives 2. The edit box keeps showing the exact
    // 20.
    EXPECT_EQ(widget->GetSlider()->GetValue(), 2);
    EXPECT_EQ(Text(widget->GetEditBox()), u"20");
    EXPECT_EQ(widget->CanFocusChildren(), 0);
    // The default box is a child of the widget but not the one it uses; it brings its own range
    // data, covering the full 32-bit range and starting at 0.
    GUINumericEditBox* spare = widget->CreateDefaultEditBox();
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->GetParent(), widget);
    auto* spareData = static_cast<TGUIRangeData<zk_int32>*>(spare->GetRangeData());
    // Written as a subtraction because 2147483648 does not fit an int, so its negative can't be
    // written as a plain int literal.
    EXPECT_EQ(spareData->minimum, -2147483647 - 1);
    EXPECT_EQ(spareData->maximum, 2147483647);
    EXPECT_EQ(Text(spare), u"0");
    // Closed here, so that the extra child does not take part in the rest of the test.
    spare->Close();

    // Moves the program makes are ignored; a user's move sets minimum + position x step.
    widget->GetSlider()->SetValue(9, true);
    // The reason in the move info decides. Without that check, the slider following a program
    // value would write its own truncated position back: 20 would become 2 x 7 = 14.
    widget->OnSliderMoved(GUISlider::MOVE_INFO{9, 2, GUISlider::kMovedBySetValue});
    EXPECT_EQ(tweaker->GetTypedRangeData()->value, 20u);
    widget->OnSliderMoved(GUISlider::MOVE_INFO{9, 2, GUISlider::kMovedByUser});
    // 0 + 9 x 7 = 63. The range data and the edit box change at once, while the variable waits for
    // the next update.
    EXPECT_EQ(tweaker->GetTypedRangeData()->value, 63u);
    EXPECT_EQ(Text(widget->GetEditBox()), u"63");
    Frame();
    EXPECT_EQ(number, 63u);

    // A typed value between steps stays exact; the slider follows, truncated.
    widget->GetEditBox()->SetText(u"66", 1);
    // Two frames, so that the typed text can pass through the edit box's signal and the dialog's
    // update to both the variable and the slider.
    Frame();
    Frame();
    EXPECT_EQ(number, 66u);
    // 66 / 7 is 9.4, so the slider stays at 9. It must not answer with a move of its own, which
    // would turn 66 into 63.
    EXPECT_EQ(widget->GetSlider()->GetValue(), 9);

    // The middle button restores the value the variable had at creation.
    EXPECT_EQ(widget->OnMButtonDown(nullptr), 1);
    // The value at creation was 20, not the 63 or 66 written since. Like any edit in the widget,
    // the reset reaches the variable with the next frame.
    EXPECT_EQ(tweaker->GetTypedRangeData()->value, 20u);
    EXPECT_EQ(widget->GetSlider()->GetValue(), 2);
    Frame();
    EXPECT_EQ(number, 20u);

    // Increase with dx steps ten steps; at the maximum the command goes on to the widget.
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_INCREASE, 1, 0}), 1);
    // Ten steps of 7 from 20 make 90.
    EXPECT_EQ(tweaker->GetTypedRangeData()->value, 90u);
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_INCREASE, 1, 0}), 1);
    // 90 + 70 would be 160, so the value is cut to the maximum. The command still counts as
    // handled because the value changed.
    EXPECT_EQ(tweaker->GetTypedRangeData()->value, 100u);
    // Nothing is left to change at 100, so the result is 0 and the command is free for other use.
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0}), 0);
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_DECREASE, 0, 0}), 1);
    // Down from the maximum by one step: 100 - 7 = 93, which is not a multiple of the step. Steps
    // are taken from the current value, not from a grid.
    EXPECT_EQ(tweaker->GetTypedRangeData()->value, 93u);

    // A program value outside the limits is shown as it is; the slider ends at its limit.
    number = 500;
    Frame();
    EXPECT_EQ(Text(widget->GetEditBox()), u"500");
    EXPECT_EQ(widget->GetSlider()->GetValue(), 15);
    // The slider standing at its limit must not be taken for an edit, or the update would write a
    // limited value over the program's 500.
    EXPECT_EQ(number, 500u);
}

TEST_F(GuiTweakersTest, KeyboardNavigationStepsTheFocusedWidgetAndNeverEntersItsControls) {
    zk_uint32 number = 3;
    auto* tweaker = dialog->AddRangeTweaker<zk_uint32>(GUIString(u"count"), &number, 0u, 100u, 1u, 1.0f);
    GUIRangeTweakWidget* widget = tweaker->GetWidget();
    GUIWindowManager* manager = system->GetWindowManager();
    // A frame with the new tweaker in place comes before its widget is asked to take the focus.
    Frame();
    system->BeginKeyboardNavigation();
    ASSERT_EQ(widget->SetFocus(), 1);
    ASSERT_EQ(manager->GetFocusWindow(), widget);
    const GUICommand steps[] = {{GUICMD_INCREASE, 1, 0}, {GUICMD_FOCUSCHILD, 0, 0}};
    // The command goes through the system to the focused widget, not straight into OnCommand as in
    // the other tests, so the routing is covered too.
    EXPECT_EQ(system->ProcessNavigationInput(&steps[0], 1), 1);
    Frame();
    // 3 + 10 steps of 1 = 13, written by the frame's update.
    EXPECT_EQ(number, 13u);
    // The widget reports 0 from CanFocusChildren, so a request to move the focus into it changes
    // nothing.
    system->ProcessNavigationInput(&steps[1], 1);
    EXPECT_EQ(manager->GetFocusWindow(), widget) << "its slider and edit box take no focus";
    system->EndKeyboardNavigation();
}

TEST_F(GuiTweakersTest, AValueTypedThroughTheSystemReachesTheVariable) {
    zk_uint32 number = 3;
    auto* tweaker = dialog->AddRangeTweaker<zk_uint32>(GUIString(u"count"), &number, 0u, 100u, 1u, 1.0f);
    // The box's place on the screen is read below, so the layout needs some frames to settle
    // first; otherwise the click could miss.
    for (int i = 0; i < 3; ++i) Frame();
    GUINumericEditBox* box = tweaker->GetWidget()->GetEditBox();
    TGUI_RECT<zk_int32> screen;
    box->GetScreenClientRect(screen);
    // A click in the text area, then "4", "2" and Enter as key events.
    const auto at = [&](zk_uint32 buttons) {
        // Three pixels inside the corner keeps the click on the text and away from the spin area.
        system->pointer.x = screen.left + 3;
        system->pointer.y = screen.top + 3;
        system->pointer.flags = buttons;
        system->Update(0.0f);
    };
    system->Update(1.0f);
    // The pointer first arrives without a button, then presses, then releases, each in a frame of
    // its own, since the system sees just one state per update.
    at(0);
    at(GUIPointerState::kLeft);
    at(0);
    ASSERT_EQ(system->GetWindowManager()->GetFocusWindow(), box);
    // Removes the 3 the box is showing, so the text is exactly what the keys add.
    box->SetText(u"", 0);
    for (const zk_wchar c : {u'4', u'2', u'\r'}) {
        GUIKeyEvent event;
        event.character = c;
        // The events are queued and read by the next update, in the order they were pushed. The
        // carriage return at the end completes the entry.
        system->keys.push_back(event);
    }
    Frame();
    Frame();
    // The variable, the box and the slider are checked apart because the value takes a different
    // route to each. With a step of 1 the slider's position equals the value.
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(Text(box), u"42");
    EXPECT_EQ(tweaker->GetWidget()->GetSlider()->GetValue(), 42) << "the slider followed the edit";
}

TEST_F(GuiTweakersTest, TweakersWhoseWidgetFailedLeaveTheirVariablesAlone) {
    // No parent: every widget's creation fails.
    zk_uint32 number = 4;
    zk_uint8 flag = 3;
    zk_float32 pair[2] = {1.0f, 2.0f};
    TGUIObjectPtr<TGUIRangeTweaker<zk_uint32>> range(
        GUINew<TGUIRangeTweaker<zk_uint32>>(nullptr, GUIString(u"n"), &number, 0u, 9u, 1u, 1.0f));
    TGUIObjectPtr<TGUIOnOffTweaker<zk_uint8>> onOff(GUINew<TGUIOnOffTweaker<zk_uint8>>(nullptr, GUIString(u"f"), &flag));
    TGUIObjectPtr<TGUIMultiTweaker<zk_float32>> multi(
        GUINew<TGUIMultiTweaker<zk_float32>>(nullptr, GUIString(u"m"), 2, pair, -5.0f, 5.0f, 1.0f, 1.0f));
    // The tweaker exists although its widget does not, so code that uses a tweaker has to expect a
    // null widget or editor.
    EXPECT_EQ(range->GetWidget(), nullptr);
    EXPECT_EQ(multi->GetEditor(), nullptr);
    // Makes the range data differ from the variable, as an edit would. Without a widget this must
    // not count as one, or the update would write 8 over the 4.
    range->GetTypedRangeData()->value = 8;
    // Updated twice, so that a write put off from the first update to the second would show as
    // well.
    for (int i = 0; i < 2; ++i) {
        range->Update(0.0f);
        onOff->Update(0.0f);
        multi->Update(0.0f);
    }
    EXPECT_EQ(number, 4u);
    EXPECT_EQ(flag, 3u);
    EXPECT_EQ(pair[0], 1.0f);
    // The variable now differs from the last value, 4. Following the program needs no widget, so
    // the tweaker takes over the 6.
    number = 6;
    range->Update(0.0f);
    EXPECT_EQ(range->GetLastValue(), 6u) << "program changes are still followed";
}

TEST_F(GuiTweakersTest, ARangeWidgetWhoseSliderFailedLeavesNothingBehind) {
    // Every budget in turn: a widget whose edit box opened and whose slider did not must not keep
    // the box (the fixture's end counts the heap's blocks).
    zk_uint32 number = 4;
    ZKTest::BudgetAllocator face(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    bool whole = false;
    // Raises the budget by one each round, so construction fails a little later each time, until
    // the first round that builds the whole widget. The 200 keeps the loop finite if that never
    // happens.
    for (zk_int32 budget = 0; budget < 200 && !whole; ++budget) {
        face.budget = budget;
        // The budget covers just the construction. The normal allocator is back before the checks,
        // the release and the frame, so these can't fail for lack of memory.
        GUIObjectAllocator = &face;
        TGUIObjectPtr<TGUIRangeTweaker<zk_uint32>> range(
            GUINew<TGUIRangeTweaker<zk_uint32>>(dialog.Get(), GUIString(u"n"), &number, 0u, 9u, 1u, 1.0f));
        GUIObjectAllocator = objects;
        // Both tests are needed: at a small budget the tweaker itself is null, and at a larger one
        // it may exist without its widget.
        if (range && range->GetWidget() != nullptr) {
            // A widget that is handed out must be complete. One with an edit box but no slider
            // must have been given up by the tweaker.
            EXPECT_NE(range->GetWidget()->GetSlider(), nullptr) << budget;
            whole = true;
        }
        range.Reset();
        // Lets the system finish with what this round closed before the next one begins.
        Frame();
    }
    EXPECT_TRUE(whole) << "a large enough heap builds the whole widget";
}

TEST_F(GuiTweakersTest, ComboEntriesFollowTheTableAndTheCommandsWriteTheChoice) {
    // Starts at a value the table lacks, so the combo opens without a selection.
    zk_uint8 mode = 9;
    // The values 3, 5 and 7 differ from the positions 0, 1 and 2, so a mix-up of value and index
    // can't go unnoticed.
    const GUIValueStringPair table[] = {{u"low", 3}, {nullptr, 5}, {u"high", 7}};
    auto* tweaker = dialog->AddComboTweaker<zk_uint8>(GUIString(u"mode"), &mode, 3, table);
    tweaker->SetChangeCallback(callback.Get());
    GUIComboTweakWidget* widget = tweaker->GetWidget();
    GUIComboBox* combo = tweaker->GetComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetItemCount(), 3);
    GUIString label;
    zk_int32 data = -1;
    ASSERT_TRUE(combo->GetItem(1, label, data));
    EXPECT_EQ(std::u16string(label.GetCStr()), u"") << "a null label shows empty";
    EXPECT_EQ(data, 1) << "the item data is the pair index";
    EXPECT_EQ(combo->GetSelection(), -1) << "9 is not in the table";

    // An increase from no selection picks the first entry, index 0, whose value is 3.
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0}), 1);
    Frame();
    EXPECT_EQ(mode, 3u) << "written when the selection signal is delivered";
    EXPECT_EQ(callback->calls, 1);
    // Two steps in one frame go from index 0 over 1 to 2, and after delivery the variable holds
    // the last choice, 7.
    widget->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0});
    widget->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0});
    Frame();
    EXPECT_EQ(mode, 7u);
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0}), 0) << "past the last entry";

    // A program value missing from the table clears the selection but stays in the variable.
    mode = 1;
    Frame();
    EXPECT_EQ(combo->GetSelection(), -1);
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_DECREASE, 0, 0}), 1);
    Frame();
    EXPECT_EQ(mode, 7u) << "decrease from no selection picks the last";
    // Puts the selection on the first entry by hand, so that a decrease has nowhere to go and
    // returns 0.
    combo->SetSelection(0, false);
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_DECREASE, 0, 0}), 0) << "before the first entry";

    // Indices outside the table are ignored.
    tweaker->OnComboSelChanged(-1);
    // With three pairs the valid indices are 0 to 2, so 3 is the first one past the end. These
    // direct calls would write at once, without a frame.
    tweaker->OnComboSelChanged(3);
    EXPECT_EQ(mode, 7u);

    // The read-only form takes no input at its widget.
    TGUIObjectPtr<GUIComboTweaker> fixed(GUINew<GUIComboTweaker>(dialog->GetCurrentGroup(), GUIString(u"fixed"), 1));
    // The 1 at the end of the constructor call makes it read-only, and the block on input is
    // placed on the widget, not on the tweaker.
    EXPECT_TRUE(fixed->IsReadOnly());
    EXPECT_NE(fixed->GetWidget()->IsClientInputBlocked(), 0);
    // This tweaker was never added to the group's items, so its widget is closed by hand.
    fixed->GetWidget()->Close();

    TGUIValueStringPairData<zk_uint8> pairs(table, 3);
    // A pair without a label is still found by its value; the label plays no part in the search.
    EXPECT_EQ(pairs.IndexOfValue(5), 1);
    EXPECT_EQ(pairs.IndexOfValue(4), -1);
    // 8 bytes of pointer and 4 of value, padded to 16 so that the pointers in an array stay
    // aligned.
    EXPECT_EQ(sizeof(GUIValueStringPair), 16u) << "a pointer and a 32-bit value on 64-bit";
}

TEST_F(GuiTweakersTest, TriggerButtonsShareTheRowAndPushInvokesTheSelectedTarget) {
    auto* tweaker = dialog->AddTriggerTweaker(GUIString(u"actions"));
    GUITriggerTweakWidget* widget = tweaker->GetWidget();
    ASSERT_NE(widget, nullptr);
    TGUIObjectPtr<ZKTest::GuiTestCallback> first(GUINew<ZKTest::GuiTestCallback>());
    tweaker->AddTrigger(GUIString(u"One"), first.Get());
    tweaker->AddTrigger(GUIString(u"Two"), callback.Get());
    tweaker->AddTrigger(GUIString(u"None"), nullptr);
    ASSERT_EQ(widget->GetButtons().size(), 3u) << "a button without a target is still shown";
    // The null target is not stored, so button 2 is shown without an entry behind it. Presses
    // carry the button's index, and the handler has to check it against this shorter list.
    EXPECT_EQ(tweaker->GetTargets().size(), 2u);
    EXPECT_EQ(widget->GetHeight(), GUIButton::GetDefaultHeight(system.Get()));

    struct Row {
        zk_int32 width;
        std::vector<Span> spans;
    };
    // The label takes 40 of 100 and leaves 60, or 20 for each button. At 101 it still takes 40,
    // since 40.4 is truncated, and the odd pixel goes to the last button, which ends at the
    // widget's edge.
    const Row rows[] = {
        {100, {{40, 60}, {60, 80}, {80, 100}}},
        {101, {{40, 60}, {60, 80}, {80, 101}}},
    };
    for (const Row& row : rows) {
        widget->SetWindowPos(0, 0, row.width, -1);
        for (zk_size_t i = 0; i < 3; ++i) EXPECT_EQ(XOf(widget->GetButtons()[i].Get()), row.spans[i]) << row.width;
    }
    widget->SetWindowPos(0, 0, 157, -1);
    // 157 x 40 / 100 is 62.8, cut to 62. The 95 left give buttons of 31, 32 and 32, so the first
    // ends at 93.
    EXPECT_EQ(widget->GetLabelWidth(), 62);
    EXPECT_EQ(XOf(widget->GetButtons()[0].Get()), Span(62, 93));

    // The selection starts at button 0, so one step moves it to 1, and the push that follows
    // applies to that button.
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_NEXTFIELD, 0, 0}), 1);
    EXPECT_EQ(widget->GetSelectedButton(), 1);
    EXPECT_EQ(widget->OnCommand(GUICommand{GUICMD_PUSH, 0, 0}), 1);
    EXPECT_EQ(callback->calls, 0) << "the target runs when the signal is delivered";
    Frame();
    EXPECT_EQ(callback->calls, 1);
    EXPECT_EQ(first->calls, 0);
    // From 1 to 2 and then back to 0: the count of buttons decides where it wraps, so the one
    // without a target is visited too.
    widget->OnCommand(GUICommand{GUICMD_NEXTFIELD, 0, 0});
    widget->OnCommand(GUICommand{GUICMD_NEXTFIELD, 0, 0});
    EXPECT_EQ(widget->GetSelectedButton(), 0) << "wrapped";
    widget->OnCommand(GUICommand{GUICMD_PUSH, 0, 0});
    Frame();
    EXPECT_EQ(first->calls, 1);

    // Calls the handler directly, so no frame is needed. Index 1 runs its target, while 2 has a
    // button but no target and -1 has neither; both must do nothing.
    tweaker->OnButtonPressed(GUISignalInfo{nullptr, 1});
    tweaker->OnButtonPressed(GUISignalInfo{nullptr, 2});
    tweaker->OnButtonPressed(GUISignalInfo{nullptr, -1});
    EXPECT_EQ(callback->calls, 2);
    EXPECT_EQ(first->calls, 1);
}

TEST_F(GuiTweakersTest, TwoTriggerButtonsOnWidth157) {
    auto* tweaker = dialog->AddTriggerTweaker(GUIString(u"pair"));
    tweaker->AddTrigger(GUIString(u"A"), callback.Get());
    tweaker->AddTrigger(GUIString(u"B"), callback.Get());
    GUITriggerTweakWidget* widget = tweaker->GetWidget();
    widget->SetWindowPos(0, 0, 157, -1);
    EXPECT_EQ(widget->GetLabelWidth(), 62);
    // 157 - 62 = 95 does not halve evenly, so the first button gets 47 and the second 48.
    EXPECT_EQ(XOf(widget->GetButtons()[0].Get()), Span(62, 109));
    EXPECT_EQ(XOf(widget->GetButtons()[1].Get()), Span(109, 157));
}

TEST_F(GuiTweakersTest, MultiEditorLayoutDefaultsTextAndCommands) {
    zk_float32 values[4] = {0.25f, -3.0f, 1.0f, 2.0f};
    auto* tweaker = dialog->AddMultiTweaker<zk_float32>(GUIString(u"scale"), 4, values, -10.0f, 10.0f, 0.25f, 1.0f);
    GUIMultiNumericEditor* editor = tweaker->GetEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsOpen());
    editor->SetWindowPos(0, 0, 150, -1);
    // 150 x 40 / 100 = 60, which leaves 90 for the four fields.
    EXPECT_EQ(editor->GetLabelWidth(), 60);
    // 90 / 4 is 22 with 2 left over. The two spare pixels go to the last two fields: 22, 22, 23,
    // 23.
    const Span spans[] = {{60, 82}, {82, 104}, {104, 127}, {127, 150}};
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(XOf(editor->GetEditBox(i)), spans[i]) << i;
    EXPECT_EQ(editor->GetHeight(), editor->GetEditBox(0)->GetHeight());
    // Fewer fields: the remainders go to the later ones, the last ends at the right edge.
    struct Row {
        zk_uint8 count;
        zk_int32 width;
        zk_int32 label;
        std::vector<Span> spans;
    };
    // At 200 the label takes 80 and each field 40. At 105 it takes 42, and the 63 left split into
    // 31 and 32.
    const Row rows[] = {{3, 200, 80, {{80, 120}, {120, 160}, {160, 200}}}, {2, 105, 42, {{42, 73}, {73, 105}}}};
    for (const Row& row : rows) {
        // These tweakers are bound to the same array as the first one. No frame runs in this test,
        // so none of them writes to it.
        auto* other = dialog->AddMultiTweaker<zk_float32>(GUIString(u""), row.count, values, -10.0f, 10.0f, 1.0f, 1.0f);
        other->GetEditor()->SetWindowPos(0, 0, row.width, -1);
        EXPECT_EQ(other->GetEditor()->GetLabelWidth(), row.label);
        for (zk_int32 i = 0; i < row.count; ++i)
            EXPECT_EQ(XOf(other->GetEditor()->GetEditBox(i)), row.spans[static_cast<zk_size_t>(i)]) << row.width;
    }
    // The label is worked out for a width of at least 10, so it gets 4 here instead of the 2 that
    // a width of 5 would give.
    editor->SetWindowPos(0, 0, 5, -1);
    EXPECT_EQ(editor->GetLabelWidth(), 4) << "the width counts as 10 for the label";

    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    // Each value has four decimals, and the parts are joined with a space, a comma and a space.
    editor->GetValuesText(text);
    EXPECT_EQ(std::u16string(text.c_str()), u"0.2500 , -3.0000 , 1.0000 , 2.0000");

    // Moves the active field from 0 to 1; the step commands act on that field alone.
    EXPECT_EQ(editor->OnCommand(GUICommand{GUICMD_NEXTFIELD, 0, 0}), 1);
    EXPECT_EQ(editor->OnCommand(GUICommand{GUICMD_INCREASE, 1, 0}), 1);
    // -3 + 10 x 0.25 = -0.5.
    EXPECT_EQ(Text(editor->GetEditBox(1)), u"-0.5000") << "ten steps of 0.25";
    // Sets the range data directly to reach the maximum in one go. The next increase then finds
    // nothing to change and returns 0.
    static_cast<TGUIRangeData<zk_float32>*>(editor->GetRangeData(1))->value = 10.0f;
    EXPECT_EQ(editor->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0}), 0) << "at the maximum";
    // From field 1 to 2, 3 and back to 0.
    for (int i = 0; i < 3; ++i) editor->OnCommand(GUICommand{GUICMD_NEXTFIELD, 0, 0});
    EXPECT_EQ(editor->GetFocusIndex(), 0);
    // Four fields have the indices 0 to 3, and one past the end gives null instead of a stray
    // pointer.
    EXPECT_EQ(editor->GetRangeData(4), nullptr);

    // Made without a parent or range data from a tweaker, to show that each field has usable
    // limits from construction on.
    TGUIObjectPtr<GUIMultiNumericEditor> bare(GUINew<GUIMultiNumericEditor>(2, GUIString(u"")));
    auto* fallback = static_cast<TGUIRangeData<zk_float32>*>(bare->GetRangeData(1));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->minimum, -1000.0f);
    EXPECT_EQ(fallback->maximum, 1000.0f);
    EXPECT_EQ(fallback->step, 1.0f);
}

TEST_F(GuiTweakersTest, MultiTweakerNotifiesOncePerUpdateAndNeverForProgramWrites) {
    zk_float32 values[3] = {1.5f, -2.0f, 0.0f};
    auto* tweaker = dialog->AddMultiTweaker<zk_float32>(GUIString(u"offset"), 3, values, -5.0f, 5.0f, 0.5f, 1.0f);
    tweaker->SetChangeCallback(callback.Get());
    GUIMultiNumericEditor* editor = tweaker->GetEditor();
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    editor->GetValuesText(text);
    EXPECT_EQ(std::u16string(text.c_str()), u"1.5000 , -2.0000 , 0.0000");

    // The three commands raise field 0 from 1.5 to 2.0, move on, and lower field 1 from -2.0 to
    // -2.5. Both edits wait for the same update.
    editor->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0});
    editor->OnCommand(GUICommand{GUICMD_NEXTFIELD, 0, 0});
    editor->OnCommand(GUICommand{GUICMD_DECREASE, 0, 0});
    Frame();
    EXPECT_EQ(values[0], 2.0f);
    EXPECT_EQ(values[1], -2.5f);
    // The callback belongs to the tweaker, not to a field, so a receiver has to read all the
    // values and not expect one call for each.
    EXPECT_EQ(callback->calls, 1) << "two fields written, one call";

    // 99 is outside the limits of -5 and 5. Limits apply to edits, so the value is shown as it is
    // and left in the array.
    values[2] = 99.0f;
    Frame();
    EXPECT_EQ(callback->calls, 1);
    EXPECT_EQ(Text(editor->GetEditBox(2)), u"99.0000") << "program values arrive unclamped";

    // The program wins over a user edit in the same update.
    editor->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0});
    // The active field is still 1, so the command above raised it to -2.0 in the widget. The
    // program's 4.0 differs from the last value and replaces that edit before it is written.
    values[1] = 4.0f;
    Frame();
    EXPECT_EQ(values[1], 4.0f);
    EXPECT_EQ(Text(editor->GetEditBox(1)), u"4.0000");
    // The losing edit was never written, so it brings no call either.
    EXPECT_EQ(callback->calls, 1);
}

TEST_F(GuiTweakersTest, DrawingPutsLabelsInTheirColumnsAndTheValuesBoxUnderTheEditor) {
    zk_float32 values[2] = {0.25f, -3.0f};
    auto* multi = dialog->AddMultiTweaker<zk_float32>(GUIString(u"pair"), 2, values, -9.0f, 9.0f, 0.25f, 1.0f);
    GUIMultiNumericEditor* editor = multi->GetEditor();
    // With 200 as the width the label column is 80, the right edge expected of the label's box
    // below.
    editor->SetWindowPos(0, 0, 200, -1);
    const zk_int32 height = editor->GetHeight();
    {
        // A new recorder for each draw, so that texts[0] belongs to the draw under test.
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        editor->Draw(context);
        ASSERT_EQ(render.texts.size(), 1u);
        EXPECT_EQ(render.texts[0].text, u"pair");
        // The label's box is the full client height, and vAlign places the text within it.
        EXPECT_EQ(render.texts[0].rect, (Rect{0, 0, 80, editor->GetLocalClientRect().Height()}));
        EXPECT_EQ(render.texts[0].style.vAlign, 1);
    }
    {
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        // The overlay is a separate pass from Draw and shows the values in one line, outside the
        // editor's own rectangle.
        editor->DrawFocusOverlay(context);
        ASSERT_EQ(render.texts.size(), 1u);
        const std::u16string text = u"0.2500 , -3.0000";
        EXPECT_EQ(render.texts[0].text, text);
        // At 6 per character the 16 characters are 96 wide. The box starts 10 in and 10 below the
        // editor, so it runs from 10 to 106 and is 12 high.
        const zk_int32 width = 6 * static_cast<zk_int32>(text.size());
        EXPECT_EQ(render.texts[0].rect, (Rect{10, height + 10, 10 + width, height + 10 + 12})) << "under the editor";
    }

    // Without a name no label is drawn; the column keeps its width.
    auto* unnamed = dialog->AddMultiTweaker<zk_float32>(GUIString(u""), 2, values, -9.0f, 9.0f, 0.25f, 1.0f);
    unnamed->GetEditor()->SetWindowPos(0, 0, 200, -1);
    {
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        unnamed->GetEditor()->Draw(context);
        EXPECT_TRUE(render.texts.empty());
        // The column does not depend on the name, so the fields of named and unnamed rows line up.
        EXPECT_EQ(unnamed->GetEditor()->GetLabelWidth(), 80);
    }

    zk_uint32 number = 1;
    auto* range = dialog->AddRangeTweaker<zk_uint32>(GUIString(u"count"), &number, 0u, 10u, 1u, 1.0f);
    range->GetWidget()->SetWindowPos(0, 0, 250, -1);
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    range->GetWidget()->Draw(context);
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].text, u"count");
    EXPECT_EQ(render.texts[0].rect.right, 100);
    bool clipped = false;
    // rfind with position 0 tests for a prefix. The log may hold other scissor lines, so any match
    // will do, and the height is left out by ending the prefix after the width.
    for (const std::string& line : render.log) clipped = clipped || line.rfind("scissor 0,0,100,", 0) == 0;
    EXPECT_TRUE(clipped) << "the name is clipped to its column";

    // The numeric box's spin area is filled last, over the whole client height.
    ZKTest::RecordingRender boxRender;
    GUIDrawContext boxContext(&boxRender);
    GUINumericEditBox* box = range->GetWidget()->GetEditBox();
    box->Draw(boxContext);
    // Stops the test on an empty list, where size() - 1 would wrap round to a huge index.
    ASSERT_FALSE(boxRender.primitives.empty());
    const auto points = boxRender.Points(boxRender.primitives.size() - 1);
    // Start values beyond any coordinate in use, so the first point replaces both. Just the x
    // extent is gathered, and it must equal the width of the spin area.
    zk_float32 left = 1e9f, right = -1e9f;
    for (const auto& point : points) {
        left = std::min(left, point.first);
        right = std::max(right, point.first);
    }
    EXPECT_EQ(right - left, static_cast<zk_float32>(box->GetSpinRect().Width()));
}

}  // namespace GuiTweakersTests
