// Combo boxes: the items and the selection, the drop-down list's opening (style, size, place,
// contents, highlight and centring) and closing, choosing through the queued item signal with one
// "signalOnSelChanged", item changes closing the list first, the editable form's edit box,
// drawing, and the registration of the list classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIDropDownList.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiComboBoxTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;

// Each test gets its own heap, scripted system, host window and receiver. Combo() builds the box
// under test, and the destructor checks that every block allocated since the start has been given
// back.
class GuiComboBoxTest : public ::testing::Test {
protected:
    GuiComboBoxTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        system->GetFont(GUISystem::kFontDefault)->height = 16;
        host = GUINew<GUIWidget>(GUIString(u"host"));
        // The host covers (50, 40) to (450, 340), so a combo box at (10, 20) inside it lies at
        // (60, 60) to (210, 80) on the screen. The pointer tests rely on these numbers.
        EXPECT_EQ(host->Create(system->GetRootWindow(), GUIWindowCreateInfo{{50, 40, 450, 340}, GUIWS_TOPLEVEL, 0}), 1);
        receiver = GUINew<ZKTest::GuiTestReceiver>(&log);
        system->Update(1.0f);
    }
    ~GuiComboBoxTest() override {
        // The widgets and the receiver are let go before the system shuts down, and the system
        // itself goes last. The block count can only match once every one of these pointers is
        // empty, so a new member that holds a GUI object must be reset here too.
        combos.clear();
        receiver.Reset();
        host.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // A combo box at (10, 20) in the host, 150 x 20, its changes logged as "OnInt(n)".
    GUIComboBox* Combo(zk_uint32 extra = 0, zk_int32 items = 0) {
        // The rectangle is left, top, right, bottom, so {10, 20, 160, 40} is 150 wide and 20 high.
        // The vector keeps a reference, which lets the tests use the returned raw pointer until
        // teardown.
        combos.push_back(TGUIObjectPtr<GUIComboBox>(
            GUINew<GUIComboBox>(host.Get(), GUIString(u"combo"), GUIWindowCreateInfo{{10, 20, 160, 40}, 0, extra})));
        GUIComboBox* combo = combos.back().Get();
        EXPECT_TRUE(combo->IsOpen());
        // The handler is found by its name, and its calls arrive during system->Update(). A test
        // therefore has to run an update before the log says anything about what was posted.
        system->Connect(combo, &GUIComboBox::signalOnSelChanged, receiver.Get(), "OnInt", 0, 0);
        for (zk_int32 i = 0; i < items; ++i) {
            // Items are named itemA, itemB and so on, with data 100, 101 and up, so an item's data
            // is never equal to its index. Index -1 appends.
            const std::u16string text = u"item" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            EXPECT_TRUE(combo->InsertItem(GUIString(text.c_str()), 100 + i, -1));
        }
        return combo;
    }
    static std::u16string TextOf(const GUIComboBox* combo, zk_int32 index) {
        GUIString text;
        zk_int32 data = 0;
        // A refused index gives "?", which matches no item text, so a wrong index shows up as a
        // failed comparison.
        return combo->GetItem(index, text, data) ? std::u16string(text.GetCStr()) : u"?";
    }
    static std::u16string Shown(const GUIComboBox* combo) {
        ZKTX::ZKWString text;
        combo->GetText(text);
        return std::u16string(text.c_str());
    }
    void Press(GUIComboBox* combo) {
        // The handler is called directly, without a pointer frame or an update. This lets a test
        // look at the state between the press and the next update, which Click() cannot do.
        GUIPointerState p{5, 5, GUIPointerState::kLeft, 0};
        EXPECT_EQ(combo->OnLButtonDown(&p), 1);
    }
    // A pointer frame at screen (x, y).
    void Step(zk_int32 x, zk_int32 y, zk_uint32 buttons = 0) {
        system->pointer.x = x;
        system->pointer.y = y;
        // The flags are the whole button state of the frame, so the default 0 means that every
        // button is up.
        system->pointer.flags = buttons;
        system->Update(0.1f);
    }
    // Each click starts after the double-click time, so every press is a plain press.
    void Click(zk_int32 x, zk_int32 y) {
        system->Update(1.0f);
        // The pointer arrives with no button down, then presses and then releases in the same
        // place, one frame each, so the middle frame is a fresh press.
        Step(x, y);
        Step(x, y, GUIPointerState::kLeft);
        Step(x, y);
    }

    // The heap must stay the first member: blocksAtStart reads it while the members are being
    // initialised, and as members are destroyed in reverse order it outlives all the GUI pointers
    // below.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUIWidget> host;
    // Declared before the receiver, which is given its address, so the log is still there when the
    // receiver is destroyed.
    std::vector<std::string> log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver;
    std::vector<TGUIObjectPtr<GUIComboBox>> combos;
};

// ---------------------------------------------------------------------------------------------
// Items and selection.

TEST_F(GuiComboBoxTest, InsertingAndDeletingMoveTheSelectionWithoutASignal) {
    GUIComboBox* combo = Combo(0, 3);
    ASSERT_TRUE(combo->SetSelection(2, false));
    // The selection follows the item and not the index: itemC was at 2, and a new item in front of
    // it moves it to 3.
    EXPECT_TRUE(combo->InsertItem(GUIString(u"first"), 7, 0));
    EXPECT_EQ(combo->GetSelection(), 3);
    // Index 4 equals the item count, which is still valid and appends. The next call shows that a
    // negative index appends as well.
    EXPECT_TRUE(combo->InsertItem(GUIString(u"last"), 8, 4));
    EXPECT_TRUE(combo->InsertItem(GUIString(u"end"), 9, -5));
    EXPECT_EQ(combo->GetSelection(), 3) << "appending leaves it";
    // The new item takes index 3 and pushes the selected itemC up to 4, so inserting at the
    // selected index counts as inserting before it.
    EXPECT_TRUE(combo->InsertItem(GUIString(u"at"), 6, 3));
    EXPECT_EQ(combo->GetSelection(), 4) << "inserting at its index moves it";
    const std::u16string order[] = {u"first", u"itemA", u"itemB", u"at", u"itemC", u"last", u"end"};
    ASSERT_EQ(combo->GetItemCount(), 7);
    // The fifth item grows the array from 4 to 6 and the seventh from 6 to 9.
    EXPECT_EQ(combo->GetItems().capacity(), 9u) << "grown by half from 4, then 6";
    for (zk_int32 i = 0; i < 7; ++i) EXPECT_EQ(TextOf(combo, i), order[i]) << i;
    GUIString text;
    zk_int32 data = 0;
    ASSERT_TRUE(combo->GetItem(4, text, data));
    // itemC was added with data 100 + 2 and has kept it through all the moves.
    EXPECT_EQ(data, 102);
    EXPECT_FALSE(combo->GetItem(7, text, data));
    EXPECT_FALSE(combo->GetItem(-1, text, data));
    EXPECT_EQ(Shown(combo), u"itemC");

    EXPECT_TRUE(combo->DeleteItem(0));
    EXPECT_EQ(combo->GetSelection(), 3);
    // Six items are left, so index 5 is the last one, behind the selection at 3.
    EXPECT_TRUE(combo->DeleteItem(6 - 1));
    EXPECT_EQ(combo->GetSelection(), 3) << "a later item went";
    // Index 3 is the selected item itself. The selection becomes -1 and does not pass to a
    // neighbour.
    EXPECT_TRUE(combo->DeleteItem(3));
    EXPECT_EQ(combo->GetSelection(), -1);
    EXPECT_EQ(Shown(combo), u"");
    EXPECT_FALSE(combo->DeleteItem(-1));
    EXPECT_FALSE(combo->DeleteItem(combo->GetItemCount()));
    combo->SetSelection(1, false);
    combo->ClearItems();
    EXPECT_EQ(combo->GetItemCount(), 0);
    EXPECT_EQ(combo->GetSelection(), -1);
    // Signals wait for an update, so the log proves nothing until one has run.
    system->Update(1.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiComboBoxTest, SetSelectionPostsOnlyChangesAndRefusesIndexesOutsideTheItems) {
    GUIComboBox* combo = Combo(0, 3);
    // The accepted range is -1 to the item count minus one. With three items, 3 and -2 are the
    // nearest values outside it.
    EXPECT_FALSE(combo->SetSelection(3, true));
    EXPECT_FALSE(combo->SetSelection(-2, true));
    EXPECT_TRUE(combo->SetSelection(1, true));
    // Choosing the current index again succeeds but posts nothing, so the two calls leave a single
    // "OnInt(1)".
    EXPECT_TRUE(combo->SetSelection(1, true));
    system->Update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"OnInt(1)"}));
    EXPECT_TRUE(combo->SetSelection(-1, true));
    EXPECT_TRUE(combo->SetSelection(-1, true));
    // With false the selection still changes, but no "OnInt(2)" reaches the log.
    EXPECT_TRUE(combo->SetSelection(2, false));
    system->Update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"OnInt(1)", "OnInt(-1)"}));
    EXPECT_EQ(combo->GetSelection(), 2);
    // An empty item pointer is ignored and leaves the selection as it was.
    combo->OnDropDownItemSelected(TGUIObjectPtr<GUIListBoxItem>());
    EXPECT_EQ(combo->GetSelection(), 2);
}

// ---------------------------------------------------------------------------------------------
// The drop-down list.

TEST_F(GuiComboBoxTest, APressOpensATopMostListUnderTheBoxWithTheSelectionHighlightedAndCentred) {
    // Twenty items are more than the eight visible lines, so the list has to scroll to show item
    // 12.
    GUIComboBox* combo = Combo(0, 20);
    ASSERT_TRUE(combo->SetSelection(12, false));
    Press(combo);
    GUIDropDownList* list = combo->GetDropDown();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsOpen());
    EXPECT_EQ(list->GetStyle(), 0x01001402u);
    EXPECT_EQ(list->GetLayer(), GUILAYER_TOPMOST);
    EXPECT_EQ(list->GetParent(), combo);
    // The combo box's bottom-left on the screen is (50 + 10, 40 + 40); the list's own size is
    // 200 + 4 wide and 8 lines + 4 high inside a thick frame of 3 and a scroll bar of 10.
    EXPECT_EQ(list->GetRect(), (Rect{60, 80, 60 + 220, 80 + 138}));
    ASSERT_EQ(list->GetRowCount(), 20);
    for (zk_int32 i = 0; i < 20; ++i) {
        // A row carries the index of its item as userData, not the item's own data, which would be
        // 100 + i here.
        EXPECT_EQ(list->GetItem(i)->userData, i);
        EXPECT_EQ(list->GetItem(i)->textScale, 1.0f);
        EXPECT_EQ(std::u16string(list->GetItem(i)->GetText().GetCStr()), TextOf(combo, i));
    }
    EXPECT_EQ(list->GetSelection(), 12);
    // The integer division gives 3 rows above the selection, so rows 9 to 16 are visible and row
    // 12 is near the middle. The furthest top row would be 20 - 8 = 12, so the end of the list
    // does not limit this.
    EXPECT_EQ(list->GetScrollPosInfo(GUIWidget::kVertical).position, 9) << "12 - (8 - 1) / 2";
    EXPECT_EQ(list->GetTopRow(), 9);
    system->Update(1.0f);
    EXPECT_TRUE(log.empty()) << "opening selects without notification";
    EXPECT_EQ(system->GetWindowManager()->GetActiveWindow(), list);

    // Without a selection nothing is highlighted and the list starts at the top.
    GUIComboBox* other = Combo(0, 20);
    Press(other);
    ASSERT_NE(other->GetDropDown(), nullptr);
    EXPECT_EQ(other->GetDropDown()->GetSelection(), -1);
    EXPECT_EQ(other->GetDropDown()->GetScrollPosInfo(GUIWidget::kVertical).position, 0);
    // The first list finishes closing in the update, not in the press that opened the second one.
    system->Update(1.0f);
    EXPECT_FALSE(list->IsAlive()) << "the first list closed when the second became active";
}

TEST_F(GuiComboBoxTest, APressWhileTheListIsOpenOnlyClosesIt) {
    GUIComboBox* combo = Combo(0, 3);
    Press(combo);
    // This reference lets the test go on asking the list for its state after the combo box has
    // dropped it.
    TGUIObjectPtr<GUIDropDownList> list(combo->GetDropDown());
    ASSERT_TRUE(list);
    system->Update(1.0f);
    Press(combo);
    // Closing has two stages: the combo box forgets the list at once, while the list stays in
    // kClosing until the next update ends it.
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    EXPECT_EQ(list->GetOpenState(), GUIWindowBase::kClosing);
    system->Update(1.0f);
    EXPECT_FALSE(list->IsAlive());
    Press(combo);
    ASSERT_NE(combo->GetDropDown(), nullptr);
    // The old list is still referenced here, so its memory cannot be reused and different
    // addresses really mean different lists.
    EXPECT_NE(combo->GetDropDown(), list.Get()) << "never reopened: a new list each time";
}

TEST_F(GuiComboBoxTest, ChoosingWithThePointerClosesTheListAndSelectsWithOneSignal) {
    GUIComboBox* combo = Combo(0, 5);
    Click(100, 70);  // on the combo box
    GUIDropDownList* list = combo->GetDropDown();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsOpen());
    // The list's client starts inside the frame at (63, 83); rows are 16 high below margin 2.
    Click(100, 83 + 2 + 16 * 2 + 5);
    EXPECT_FALSE(list->IsAlive());
    // The choice passes from the list to the combo box and from there to the receiver, so one more
    // update is run before the result is read.
    system->Update(0.1f);
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"OnInt(2)"}));

    // The same item again: closed, nothing posted.
    Click(100, 70);
    list = combo->GetDropDown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSelection(), 2);
    Click(100, 83 + 2 + 16 * 2 + 5);
    system->Update(0.1f);
    EXPECT_FALSE(list->IsAlive());
    EXPECT_EQ(log.size(), 1u);

    // A press on the combo box while open closes the list, and that press opens nothing.
    Click(100, 70);
    list = combo->GetDropDown();
    ASSERT_NE(list, nullptr);
    Click(100, 70);
    EXPECT_FALSE(list->IsAlive());
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    // Activating another window closes an open list without choosing.
    Click(100, 70);
    list = combo->GetDropDown();
    ASSERT_NE(list, nullptr);
    // This point is inside the host but right of the list, which ends at x = 280, and outside the
    // combo box.
    Click(300, 300);
    EXPECT_FALSE(list->IsAlive());
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GuiComboBoxTest, AKeyboardStepInTheOpenListChoosesTheNextItem) {
    GUIComboBox* combo = Combo(0, 4);
    combo->SetSelection(1, false);
    Press(combo);
    GUIDropDownList* list = combo->GetDropDown();
    ASSERT_NE(list, nullptr);
    // The command goes to the list, whose highlight steps from row 1 to row 2. That step alone
    // counts as a choice, so the list closes without a confirming key.
    EXPECT_EQ(list->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0}), 1);
    system->Update(0.1f);
    EXPECT_FALSE(list->IsAlive());
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"OnInt(2)"}));
}

TEST_F(GuiComboBoxTest, ChangingTheItemsClosesAnOpenListFirstAndPostsNothing) {
    GUIComboBox* combo = Combo(0, 3);
    combo->SetSelection(2, false);
    // The rows of the table depend on their order, as each starts from what the one before left:
    // selection 2 becomes 3 after the insert at 0, 2 again after deleting item 0, and -1 after
    // clearing.
    struct Change {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and get the combo
        // box as their argument.
        void (*run)(GUIComboBox*);
        zk_int32 selection;
    };
    const Change changes[] = {
        {"insert", [](GUIComboBox* c) { c->InsertItem(GUIString(u"new"), 0, 0); }, 3},
        {"delete", [](GUIComboBox* c) { c->DeleteItem(0); }, 2},
        {"clear", [](GUIComboBox* c) { c->ClearItems(); }, -1},
    };
    for (const Change& change : changes) {
        Press(combo);
        TGUIObjectPtr<GUIDropDownList> list(combo->GetDropDown());
        ASSERT_TRUE(list) << change.name;
        change.run(combo);
        EXPECT_EQ(combo->GetDropDown(), nullptr) << change.name;
        EXPECT_EQ(list->GetOpenState(), GUIWindowBase::kClosing) << change.name;
        EXPECT_EQ(combo->GetSelection(), change.selection) << change.name;
        system->Update(0.1f);
        EXPECT_FALSE(list->IsAlive()) << change.name;
    }
    // Out of range: nothing closes.
    combo->InsertItem(GUIString(u"x"), 0, -1);
    Press(combo);
    // Only one item exists, so index 5 is refused. The list stays open, which shows that a refused
    // delete has no side effect.
    EXPECT_FALSE(combo->DeleteItem(5));
    EXPECT_NE(combo->GetDropDown(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiComboBoxTest, AListThatCouldNotBeCreatedIsNeitherFilledNorKept) {
    // Not created itself: the list it asks for has no system to open in.
    TGUIObjectPtr<GUIComboBox> loose(GUINew<GUIComboBox>(GUIString(u"loose")));
    EXPECT_TRUE(loose->InsertItem(GUIString(u"a"), 1, -1));
    // The selection works without a system, even when a signal is asked for.
    EXPECT_TRUE(loose->SetSelection(0, true));
    GUIPointerState p{1, 1, GUIPointerState::kLeft, 0};
    // The press still reports that it was handled, although no list comes of it and the selection
    // stays.
    EXPECT_EQ(loose->OnLButtonDown(&p), 1);
    EXPECT_EQ(loose->GetDropDown(), nullptr);
    EXPECT_EQ(loose->GetSelection(), 0);
    loose.Reset();
}

// ---------------------------------------------------------------------------------------------
// The editable form.

TEST_F(GuiComboBoxTest, AnEditableBoxShowsTheSelectionInItsEditBoxAndKeepsItWhenTheItemGoes) {
    GUIComboBox* combo = Combo(GUIComboBox::kEditable, 3);
    GUIEditBox* edit = combo->GetEditBox();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetParent(), combo);
    EXPECT_EQ(edit->GetStyle(), static_cast<zk_uint32>(GUIWS_TRANSPARENT));
    // 150 x 20 client: the button is 15 wide at the right end.
    EXPECT_EQ(edit->GetRect(), (Rect{0, 0, 135, 20}));
    std::vector<std::string> editLog;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> editWatcher(GUINew<ZKTest::GuiTestReceiver>(&editLog));
    // The watcher has its own log, so a signal from the edit box cannot be mistaken for one from
    // the combo box.
    system->Connect(edit, &GUIEditBox::signalOnEditChanged, editWatcher.Get(), "OnNothing", 0, 0);

    ASSERT_TRUE(combo->SetSelection(1, true));
    EXPECT_EQ(Shown(combo), u"itemB");
    // Losing the selected item and choosing -1 differ in this form: the deletion leaves the text
    // in the edit box, while SetSelection(-1) further down empties it.
    ASSERT_TRUE(combo->DeleteItem(1));
    EXPECT_EQ(combo->GetSelection(), -1);
    EXPECT_EQ(Shown(combo), u"itemB") << "the edit text stays";
    ASSERT_TRUE(combo->SetSelection(0, true));
    EXPECT_EQ(Shown(combo), u"itemA");
    ASSERT_TRUE(combo->SetSelection(-1, true));
    EXPECT_EQ(Shown(combo), u"");
    system->Update(0.1f);
    // The selection changed four times but only three changes are logged, since the deletion posts
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"OnInt(1)", "OnInt(0)", "OnInt(-1)"}));
    EXPECT_TRUE(editLog.empty()) << "the box's own text changes are not edits";

    combo->SetWindowPos(10, 20, 200, 24);
    // The edit box follows the new size. The button takes 200 - 182 = 18 at height 24 and took 15
    // at height 20, three quarters of the height both times.
    EXPECT_EQ(edit->GetRect(), (Rect{0, 0, 182, 24}));
    editWatcher.Reset();
}

// ---------------------------------------------------------------------------------------------
// Sizes and drawing.

TEST_F(GuiComboBoxTest, TheSelfSizingFormIsOneLineOfTheScaledWidth) {
    // One line of the 16 high font plus 4 gives the height 20, and the width 200 also gains 4.
    EXPECT_EQ(GUIComboBox::GetSizeForWidth(system.Get(), 200), (TGUI_SIZE<zk_int32>{204, 20}));
    TGUIObjectPtr<GUIComboBox> sized(GUINew<GUIComboBox>(host.Get(), GUIString(u"s"), GUIWS_BORDER, 0u));
    EXPECT_EQ(sized->GetRect(), (Rect{0, 0, 204 + 4, 20 + 4})) << "border 2 on each side";
    TGUI_RECT<zk_int32> text{}, button{};
    sized->GetAreas(text, button);
    // The areas are relative to the client, without the border: the 15 wide button leaves 204 - 15
    // = 189 for the text, and the two meet without a gap.
    EXPECT_EQ(text, (Rect{0, 0, 189, 20}));
    EXPECT_EQ(button, (Rect{189, 0, 204, 20}));
    sized->Close();
}

TEST_F(GuiComboBoxTest, DrawingShowsTheSelectedTextUnclippedBesideTheDropButton) {
    GUIComboBox* combo = Combo(0, 0);
    combo->InsertItem(GUIString(u"a text far longer than the field"), 0, -1);
    {
        // Each drawing gets a fresh recorder, so the texts of one cannot be counted in another.
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        combo->Draw(context);
        EXPECT_TRUE(render.texts.empty()) << "nothing selected";
        EXPECT_GT(render.primitives.size(), 1u) << "background and button";
    }
    combo->SetSelection(0, false);
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    combo->Draw(context);
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].text, u"a text far longer than the field");
    EXPECT_EQ(render.texts[0].rect, (Rect{2, 2, 2, 2})) << "a point, not the text area";
    // rfind with position 0 can only match at the start of the line, so this checks that no
    // recorded line begins with "scissor".
    for (const std::string& line : render.log) EXPECT_EQ(line.rfind("scissor", 0), std::string::npos) << line;

    GUIComboBox* editable = Combo(GUIComboBox::kEditable, 1);
    editable->SetSelection(0, false);
    ZKTest::RecordingRender quiet;
    GUIDrawContext second(&quiet);
    editable->Draw(second);
    EXPECT_TRUE(quiet.texts.empty()) << "its edit box shows the text";
}

// ---------------------------------------------------------------------------------------------
// Registration.

TEST_F(GuiComboBoxTest, TheListClassesAreRegisteredWithTheirHandlersAndSignals) {
    struct Row {
        // A null method means that only the class and its base are checked for that row.
        const char* name;
        const char* base;
        const char* method;
    };
    const Row rows[] = {{"GUIListBox", "GUIWidget", nullptr},
                        {"GUIListBoxItem", "GUIObject", nullptr},
                        {"GUIDropDownList", "GUIListBox", "OnActiveWindowChanged"},
                        {"GUIComboBox", "GUIWidget", "OnDropDownItemSelected"}};
    for (const Row& row : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(row.name);
        ASSERT_NE(cls, nullptr) << row.name;
        ASSERT_NE(cls->GetBaseClass(), nullptr) << row.name;
        EXPECT_STREQ(cls->GetBaseClass()->GetName(), row.base) << row.name;
        if (row.method != nullptr) EXPECT_NE(cls->FindMethod(row.method), nullptr) << row.name;
    }
    // The lookup by type and the lookup by name must give the same class object, not two equal
    // ones.
    EXPECT_EQ(ZKRF::GetRuntimeClassOf<GUIListBox>(), ZKRF::FindRuntimeClassByName("GUIListBox"));
    // The pointer type that OnDropDownItemSelected takes as its argument has to be registered
    // under its own name as well.
    EXPECT_NE(ZKRF::FindRuntimeClassByName("TGUIObjectPtr<GUIListBoxItem>"), nullptr);
    EXPECT_STREQ(GUIDropDownList::signalOnItemSelected.name, "signalOnItemSelected");
    EXPECT_EQ(GUIDropDownList::signalOnItemSelected.number, 0u);
    EXPECT_STREQ(GUIComboBox::signalOnSelChanged.name, "signalOnSelChanged");
    EXPECT_EQ(GUIComboBox::signalOnSelChanged.number, 0u);
}

}  // namespace GuiComboBoxTests
