// List boxes and drop-down lists: line arithmetic, rows of several lines, inserting and deleting
// around the selection, keyboard steps, the wheel, pointer picks, drawing only the visible rows,
// the refusals while the line pitch is 0, and the drop-down list's choosing and closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIDropDownList.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIListBox.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiListBoxTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;

// Measures the texts in `heights` at those heights (several lines' worth), the rest as the
// scripted system does (the font's height).
class TallTextSystem : public ZKTest::ScriptedGUISystem {
public:
    // Keyed by the text's content, so any item with the same text gets the same height. A test
    // must fill it before adding the item, because rows are measured on insertion.
    std::map<std::u16string, zk_float32> heights;
    void MeasureText(zk_float32 size[2], const zk_wchar* text) override {
        // The base fills in both sizes first; the lookup below replaces the height alone, so a
        // tall text keeps its normal width.
        ScriptedGUISystem::MeasureText(size, text);
        const auto found = heights.find(text != nullptr ? text : u"");
        if (found != heights.end()) size[1] = found->second;
    }
};

// A list box that records every row it was told was chosen.
class ChoosingListBox : public GUIListBox {
public:
    ChoosingListBox() : GUIListBox(GUIString(u"list")) {}
    std::vector<zk_int32> chosen;
    // The base handler is not called, so a test sees the notifications in order and nothing else
    // happens on a choice.
    void OnItemChosen(zk_int32 index) override { chosen.push_back(index); }
};

// Shared by the list box and drop-down tests. The heap and its starting count are declared ahead
// of the objects made on it, so the count is taken before any of them exists.
class GuiListBoxTest : public ::testing::Test {
protected:
    GuiListBoxTest() {
        system = GUINew<TallTextSystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        // The line pitch comes from this height, so it is set before any list is created. The line
        // numbers and pixel positions in the tests below rest on 16.
        system->GetFont(GUISystem::kFontDefault)->height = 16;
        host = GUINew<GUIWidget>(GUIString(u"host"));
        EXPECT_EQ(host->Create(system->GetRootWindow(), GUIWindowCreateInfo{{0, 0, 400, 300}, GUIWS_TOPLEVEL, 0}), 1);
        system->Update(1.0f);
    }
    ~GuiListBoxTest() override {
        // Lists go before their host window and the host before the system shuts down. Everything
        // must be released before the block count is compared.
        lists.clear();
        host.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // A frameless list in the host: its client is its whole rectangle.
    ChoosingListBox* List(zk_int32 height = 90, zk_int32 width = 120) {
        // The fixture owns the list and hands out a raw pointer, which stays valid when this
        // vector grows because only the smart pointers move.
        lists.push_back(TGUIObjectPtr<ChoosingListBox>(GUINew<ChoosingListBox>()));
        // The rectangle holds edges, not sizes, so 120 by 90 becomes 10, 10, 130, 100. The casts
        // are needed because braces do not allow narrowing to 16 bits.
        const GUIWindowCreateInfo info{{10, 10, static_cast<zk_int16>(10 + width), static_cast<zk_int16>(10 + height)}, 0, 0};
        EXPECT_EQ(lists.back()->Create(host.Get(), info), 1);
        return lists.back().Get();
    }
    static void Fill(GUIListBox* list, zk_int32 count, const char16_t* text = u"row") {
        // A failing ASSERT returns from Fill() only; the calling test goes on with fewer rows.
        for (zk_int32 i = 0; i < count; ++i) ASSERT_NE(list->AddItem(GUIString(text), -1, 1.0f), nullptr);
    }
    // Counted in lines, not pixels, which is why it can be compared with GetTopRow() wherever each
    // row takes one line.
    static zk_int32 Position(const GUIListBox* list) { return list->GetScrollPosInfo(GUIWidget::kVertical).position; }
    static std::vector<zk_int32> FirstLines(const GUIListBox* list) {
        std::vector<zk_int32> out;
        for (const ListBoxRow& row : list->GetRows()) out.push_back(row.firstLine);
        return out;
    }
    static GUIPointerState At(zk_int32 x, zk_int32 y, zk_int16 wheel = 0) { return GUIPointerState{x, y, 0, wheel}; }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<TallTextSystem> system;
    TGUIObjectPtr<GUIWidget> host;
    std::vector<TGUIObjectPtr<ChoosingListBox>> lists;
};

// ---------------------------------------------------------------------------------------------
// Lines.

TEST_F(GuiListBoxTest, VisibleLineCountsFollowTheClientHeight) {
    // H = 16, S = 0, margins 2 and 2.
    struct Row {
        zk_int32 height, whole, partial;
    };
    // The margins leave height - 4 for lines: 90 gives 86 / 16, so 5 whole lines and 6 with the
    // cut one. At 17 only 13 pixels remain, yet both counts are 1; they fall to 0 once nothing
    // remains, at height 4.
    const Row rows[] = {{90, 5, 6}, {54, 3, 4}, {20, 1, 1}, {17, 1, 1}, {4, 0, 0}};
    for (const Row& row : rows) {
        GUIListBox* list = List(row.height);
        EXPECT_EQ(list->GetLineHeight(), 16) << row.height;
        EXPECT_EQ(list->GetLineSpacing(), 0) << row.height;
        EXPECT_EQ(list->GetVisibleLineCount(true), row.whole) << row.height;
        EXPECT_EQ(list->GetVisibleLineCount(false), row.partial) << row.height;
    }
    // The vertical page is the whole-line count.
    GUIListBox* list = List(90);
    Fill(list, 30);
    zk_int32 range[3] = {0, 0, 0};
    ASSERT_EQ(list->GetScrollRange(GUIWidget::kVertical, range), 1);
    EXPECT_EQ(range[0], 0);
    // The range ends at the last line's index, not at the line count. With a page of 5 the
    // furthest scroll position is 29 - 5 + 1 = 25.
    EXPECT_EQ(range[1], 29);
    EXPECT_EQ(range[2], 5);
}

TEST_F(GuiListBoxTest, OneLineRowsNumberTheirLinesLikeTheRowsAndCenterItemScrolls) {
    GUIListBox* list = List(90);
    Fill(list, 30);
    ASSERT_EQ(list->GetRowCount(), 30);
    for (zk_int32 i = 0; i < 30; ++i) {
        const ListBoxRow& row = list->GetRows()[static_cast<zk_size_t>(i)];
        EXPECT_EQ(row.firstLine, i);
        EXPECT_EQ(row.lineCount, 1);
        EXPECT_EQ(row.height, 16);
        // Three characters at 6 pixels each, the width the scripted system gives a character at
        // scale 1.
        EXPECT_EQ(row.width, 18);
    }
    EXPECT_EQ(list->GetTotalLines(), 30);
    // The rows grow by half: 4, 6, 9, 13, 19, 28, 42.
    EXPECT_EQ(list->GetRows().capacity(), 42u);
    list->CenterItem(12);
    EXPECT_EQ(Position(list), 10) << "12 - (6 - 1) / 2";
    EXPECT_EQ(list->GetTopRow(), 10);
    // 1 - 2 would be -1, so the position stops at 0.
    list->CenterItem(1);
    EXPECT_EQ(Position(list), 0) << "clamped at the top";
    // 29 - 2 = 27 lies past the furthest position, 25.
    list->CenterItem(29);
    EXPECT_EQ(Position(list), 25) << "clamped so a whole page stays in view";
    EXPECT_EQ(list->GetTopRow(), 25);
}

TEST_F(GuiListBoxTest, TallItemsTakeSeveralLinesAndAreDrawnThatMuchLower) {
    // 33 is one pixel over two lines and must round up to three; 32 fills two lines exactly and
    // must not gain a third.
    system->heights[u"tall"] = 33.0f;
    system->heights[u"double"] = 32.0f;
    GUIListBox* list = List(90);
    list->AddItem(GUIString(u"row"), -1, 1.0f);
    list->AddItem(GUIString(u"tall"), -1, 1.0f);
    list->AddItem(GUIString(u"double"), -1, 1.0f);
    list->AddItem(GUIString(u"row"), -1, 1.0f);
    struct Row {
        zk_int32 lineCount, firstLine, height;
    };
    // Each first line is the sum of the line counts before it, and each height is the line count
    // times 16, so "tall" is 48 pixels high rather than the measured 33.
    const Row expected[] = {{1, 0, 16}, {3, 1, 48}, {2, 4, 32}, {1, 6, 16}};
    ASSERT_EQ(list->GetRowCount(), 4);
    for (zk_size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetRows()[i].lineCount, expected[i].lineCount) << i;
        EXPECT_EQ(list->GetRows()[i].firstLine, expected[i].firstLine) << i;
        EXPECT_EQ(list->GetRows()[i].height, expected[i].height) << i;
    }
    EXPECT_EQ(list->GetTotalLines(), 7);

    // Six lines show at least partly: the row starting on line 6 is not drawn.
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    list->Draw(context);
    ASSERT_EQ(render.texts.size(), 3u);
    // Tops are 2 + 16 * firstLine, and right edges are 2 plus the text width: 18, 24 and 36. The
    // last rectangle ends at 98, below the client's 90, since a row that shows only partly is
    // drawn in full.
    const Rect rects[] = {{2, 2, 20, 18}, {2, 18, 26, 66}, {2, 66, 38, 98}};
    for (zk_size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(render.texts[i].rect.left, rects[i].left) << i;
        EXPECT_EQ(render.texts[i].rect.top, rects[i].top) << i;
        EXPECT_EQ(render.texts[i].rect.right, rects[i].right) << i;
        EXPECT_EQ(render.texts[i].rect.bottom, rects[i].bottom) << i;
    }
    // Scrolled by one line the tall row starts at its first line: drawn from above the client.
    GUIPointerState wheel = At(0, 0, 1);
    EXPECT_EQ(list->OnMouseWheel(&wheel), 1);
    EXPECT_EQ(list->GetTopRow(), 1);
    ZKTest::RecordingRender scrolled;
    GUIDrawContext second(&scrolled);
    list->Draw(second);
    ASSERT_EQ(scrolled.texts.size(), 3u);
    EXPECT_EQ(scrolled.texts[0].text, u"tall");
    EXPECT_EQ(scrolled.texts[0].rect.top, 2);
    EXPECT_EQ(scrolled.texts[2].text, u"row");
    EXPECT_EQ(scrolled.texts[2].rect.top, 2 + 16 * 5);
}

// ---------------------------------------------------------------------------------------------
// Inserting and deleting.

TEST_F(GuiListBoxTest, InsertingWithinTheRowsShiftsSelectionHotRowAndLaterLines) {
    system->heights[u"tall"] = 33.0f;
    GUIListBox* list = List(90);
    Fill(list, 5);
    ASSERT_TRUE(list->SetSelection(3, false));
    // Band 4 covers y 66 to 81, and this point lies 3 pixels into it.
    GUIPointerState over = At(5, 2 + 16 * 4 + 3);
    list->OnMouseMove(&over);
    ASSERT_EQ(list->GetHotIndex(), 4);

    // The new row has to push along everything held by index or by line: the selection, the hot
    // row, and the first line of each later row, here by the 3 lines of "tall". The item is handed
    // over without a reference kept here.
    ASSERT_TRUE(list->InsertItem(GUINew<GUIListBoxItem>(GUIString(u"tall"), 1.0f), 0));
    EXPECT_EQ(list->GetSelection(), 4);
    EXPECT_EQ(list->GetHotIndex(), 5);
    EXPECT_EQ(FirstLines(list), (std::vector<zk_int32>{0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list->GetTotalLines(), 8);

    // At the selection's own index it moves too; past the rows it is appended and stays.
    ASSERT_NE(list->AddItem(GUIString(u"row"), 4, 1.0f), nullptr);
    // Inserting at index 4 puts the new row in front of the selected one, so the same item stays
    // selected under index 5.
    EXPECT_EQ(list->GetSelection(), 5);
    ASSERT_NE(list->AddItem(GUIString(u"last"), 99, 1.0f), nullptr);
    ASSERT_NE(list->AddItem(GUIString(u"end"), -1, 1.0f), nullptr);
    EXPECT_EQ(list->GetSelection(), 5);
    EXPECT_EQ(list->GetRowCount(), 9);
    EXPECT_EQ(FirstLines(list), (std::vector<zk_int32>{0, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(list->GetTotalLines(), 11);
    // Wrapping one side in a u16string makes this compare characters instead of pointers.
    EXPECT_EQ(list->ItemAt(7)->GetText().GetCStr(), std::u16string(u"last"));
    EXPECT_EQ(list->ItemAt(3)->GetText().GetCStr(), std::u16string(u"row"));
}

TEST_F(GuiListBoxTest, DeletingShiftsOrClearsTheSelectionAndRefoldsTheWidestRow) {
    GUIListBox* list = List(90);
    const char16_t* texts[] = {u"a", u"bbbbb", u"cc", u"ddd", u"e"};
    for (const char16_t* text : texts) ASSERT_NE(list->AddItem(GUIString(text), -1, 1.0f), nullptr);
    EXPECT_EQ(list->GetMaxItemWidth(), 30);
    ASSERT_TRUE(list->SetSelection(3, false));
    // Held here so that the item can be examined after the list has dropped its own reference.
    TGUIObjectPtr<GUIListBoxItem> widest(list->ItemAt(1));

    ASSERT_TRUE(list->DeleteItem(widest.Get()));
    EXPECT_EQ(list->GetSelection(), 2) << "a row above it went";
    // The widest row, 5 * 6 = 30, is gone, so the maximum has to be found again among the rows
    // left: "ddd" with 3 * 6 = 18.
    EXPECT_EQ(list->GetMaxItemWidth(), 18);
    EXPECT_EQ(FirstLines(list), (std::vector<zk_int32>{0, 1, 2, 3}));
    EXPECT_EQ(list->GetTotalLines(), 4);
    EXPECT_EQ(widest->GetOwner(), nullptr);
    EXPECT_EQ(widest->GetSize(), (TGUI_SIZE<zk_int32>{0, 0})) << "a detached item measures nothing";
    zk_int32 range[3] = {0, 0, 0};
    list->GetScrollRange(GUIWidget::kHorizontal, range);
    // As with lines, the horizontal range ends at the last index, so a width of 18 gives 17.
    EXPECT_EQ(range[1], 17);

    ASSERT_TRUE(list->DeleteItemAt(2));
    EXPECT_EQ(list->GetSelection(), -1) << "the selected row went";
    ASSERT_TRUE(list->SetSelection(1, false));
    ASSERT_TRUE(list->DeleteItemAt(2));
    EXPECT_EQ(list->GetSelection(), 1) << "a row below it went";

    // The item still exists but is no longer in this list, so it is refused like null. For
    // DeleteItemAt() the valid indices are now 0 and 1.
    EXPECT_FALSE(list->DeleteItem(widest.Get()));
    EXPECT_FALSE(list->DeleteItem(nullptr));
    EXPECT_FALSE(list->DeleteItemAt(-1));
    EXPECT_FALSE(list->DeleteItemAt(2));
    EXPECT_EQ(list->GetRowCount(), 2);
    ASSERT_TRUE(list->DeleteItemAt(0));
    ASSERT_TRUE(list->DeleteItemAt(0));
    EXPECT_EQ(list->GetTotalLines(), 0);
    // An empty list reports a width of 1, not 0.
    EXPECT_EQ(list->GetMaxItemWidth(), 1);
    EXPECT_EQ(list->GetTopRow(), 0);
}

TEST_F(GuiListBoxTest, DeletingBelowTheViewKeepsTheTopRowOnTheScrollPosition) {
    GUIListBox* list = List(90);
    Fill(list, 12);
    list->CenterItem(11);
    // Centring asks for 11 - 2 = 9, but twelve lines with a page of 5 allow 11 - 5 + 1 = 7 at
    // most.
    ASSERT_EQ(Position(list), 7);
    ASSERT_EQ(list->GetTopRow(), 7);
    // The range shrinks under the position: it is clamped and the top row follows.
    for (zk_int32 i = 0; i < 5; ++i) ASSERT_TRUE(list->DeleteItemAt(list->GetRowCount() - 1));
    // Seven rows are left, so the furthest position is 6 - 5 + 1 = 2. A top row left at 7 would be
    // past the end of the rows.
    EXPECT_EQ(Position(list), 2);
    EXPECT_EQ(list->GetTopRow(), 2);
    for (zk_int32 i = 0; i < 3; ++i) ASSERT_TRUE(list->DeleteItemAt(0));
    // Four rows fit within one page, so 0 is the only position left.
    EXPECT_EQ(Position(list), 0);
    EXPECT_EQ(list->GetTopRow(), 0);
}

TEST_F(GuiListBoxTest, BarDragsAndResizesKeepTheTopRowOnTheScrollPosition) {
    // Created by hand because List() passes no style, and this test needs the vertical bar.
    lists.push_back(TGUIObjectPtr<ChoosingListBox>(GUINew<ChoosingListBox>()));
    GUIListBox* list = lists.back().Get();
    // 120 x 90 with a vertical bar of 10 at the right: the client is 110 x 90.
    ASSERT_EQ(list->Create(host.Get(), GUIWindowCreateInfo{{10, 10, 130, 100}, GUIWS_VSCROLL, 0}), 1);
    Fill(list, 30);
    ASSERT_EQ(list->GetLocalClientRect().right, 110);

    // A press low on the bar jumps the thumb there; the rows follow the new position.
    GUIPointerState low = At(10 + 115, 10 + 80);
    // The handlers for the frame area get the point with the list's own origin of 10, 10 added,
    // unlike the client handlers. Here x 115 falls on the bar, between 110 and 120.
    list->OnNcLButtonDown(GUIHT_VSCROLL, &low);
    const zk_int32 dragged = Position(list);
    // The exact position depends on the thumb's geometry, so only a bound is checked; what must
    // hold exactly is that the top row equals the position.
    EXPECT_GT(dragged, 15);
    EXPECT_EQ(list->GetTopRow(), dragged);
    // The button is released before the next press, so that the second one starts a drag of its
    // own.
    list->OnNcLButtonUp(GUIHT_VSCROLL, &low);
    GUIPointerState high = At(10 + 115, 10 + 12);
    list->OnNcLButtonDown(GUIHT_VSCROLL, &high);
    EXPECT_LT(Position(list), dragged);
    EXPECT_EQ(list->GetTopRow(), Position(list));
    list->OnNcLButtonUp(GUIHT_VSCROLL, &high);

    // Taller, the page grows and the last position comes down to meet it.
    list->CenterItem(29);
    ASSERT_EQ(Position(list), 25);
    // With 10 whole lines the furthest position becomes 29 - 10 + 1 = 20, so 25 is no longer
    // allowed.
    list->SetWindowPos(10, 10, 120, 170);
    zk_int32 range[3] = {0, 0, 0};
    list->GetScrollRange(GUIWidget::kVertical, range);
    EXPECT_EQ(range[2], 10) << "(170 - 4) / 16 whole lines";
    EXPECT_EQ(Position(list), 20);
    EXPECT_EQ(list->GetTopRow(), 20);
}

// ---------------------------------------------------------------------------------------------
// Selection, keys, wheel and pointer.

TEST_F(GuiListBoxTest, SetSelectionChecksItsRangeAndNotifiesWhenAsked) {
    ChoosingListBox* list = List(90);
    Fill(list, 3);
    // -1 is the lowest legal index and means no selection. A refused index must not notify, even
    // with the flag set.
    EXPECT_FALSE(list->SetSelection(-2, true));
    EXPECT_FALSE(list->SetSelection(3, true));
    EXPECT_TRUE(list->chosen.empty());
    EXPECT_TRUE(list->SetSelection(2, false));
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_TRUE(list->SetSelection(1, true));
    EXPECT_TRUE(list->SetSelection(-1, true));
    EXPECT_EQ(list->GetSelection(), -1);
    // The silent selection of row 2 is missing here, while clearing the selection with -1 is
    // reported like any other choice.
    EXPECT_EQ(list->chosen, (std::vector<zk_int32>{1, -1}));
    EXPECT_EQ(Position(list), 0) << "selecting does not scroll";
}

TEST_F(GuiListBoxTest, IncreaseAndDecreaseStepTheSelectionAndCentreIt) {
    ChoosingListBox* list = List(90);
    const GUICommand increase{GUICMD_INCREASE, 0, 0}, decrease{GUICMD_DECREASE, 0, 0};
    EXPECT_EQ(list->OnCommand(increase), 0) << "nothing to step on an empty list";
    // The arguments are the direction, true for down, and whether to notify. The answer is the new
    // index, or -1 when nothing could be selected.
    EXPECT_EQ(list->MoveSelection(true, true), -1);
    Fill(list, 10);

    EXPECT_EQ(list->OnCommand(decrease), 1);
    EXPECT_EQ(list->GetSelection(), 9) << "no selection: up selects the last row";
    EXPECT_EQ(Position(list), 5) << "centred as far as the range allows";
    // The selection does not wrap around: a step past either end is left unhandled, with no change
    // and no notification.
    EXPECT_EQ(list->OnCommand(increase), 0) << "at the last row the widget has the command";
    EXPECT_EQ(list->GetSelection(), 9);
    EXPECT_EQ(list->chosen, (std::vector<zk_int32>{9}));

    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(list->OnCommand(decrease), 1);
    EXPECT_EQ(list->GetSelection(), 4);
    // 4 - (6 - 1) / 2 = 2, the same centring that CenterItem() does.
    EXPECT_EQ(Position(list), 2);
    EXPECT_EQ(list->chosen, (std::vector<zk_int32>{9, 8, 7, 6, 5, 4}));
    ASSERT_TRUE(list->SetSelection(0, false));
    EXPECT_EQ(list->OnCommand(decrease), 0) << "at the first row";
    EXPECT_EQ(list->OnCommand(increase), 1);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(list->OnCommand(GUICommand{GUICMD_PUSH, 0, 0}), 0);
    // Without notification MoveSelection only moves.
    ASSERT_TRUE(list->SetSelection(-1, false));
    list->chosen.clear();
    // The 0 here is the index of the row reached, not a failure: from no selection, a step down
    // lands on the first row.
    EXPECT_EQ(list->MoveSelection(true, false), 0);
    EXPECT_TRUE(list->chosen.empty());
}

TEST_F(GuiListBoxTest, TheWheelIsHandledOnlyWhenThePositionMoves) {
    GUIListBox* list = List(90);
    Fill(list, 10);
    struct Step {
        zk_int16 amount;
        zk_int32 answer, position;
    };
    // Ten rows allow positions 0 to 5. A step of 10 from 3 is cut to 5 and still counts as handled
    // because it moved; one more from there moves nothing and answers 0. The steps build on each
    // other, so their order matters.
    const Step steps[] = {{-1, 0, 0}, {3, 1, 3}, {10, 1, 5}, {1, 0, 5}, {-2, 1, 3}, {0, 0, 3}};
    for (const Step& step : steps) {
        GUIPointerState wheel = At(0, 0, step.amount);
        EXPECT_EQ(list->OnMouseWheel(&wheel), step.answer) << step.amount;
        EXPECT_EQ(Position(list), step.position) << step.amount;
        EXPECT_EQ(list->GetTopRow(), step.position) << step.amount;
    }
}

TEST_F(GuiListBoxTest, APressSelectsTheRowUnderThePointerAndReportsIt) {
    ChoosingListBox* list = List(90, 120);
    GUIPointerState press = At(5, 5);
    EXPECT_EQ(list->OnLButtonDown(&press), 1);
    EXPECT_EQ(list->GetSelection(), 0) << "an empty list answers 0";
    // The press on the empty list left index 0 selected, and that would otherwise carry over to
    // the rows added next.
    list->SetSelection(-1, false);
    Fill(list, 10);

    struct Case {
        zk_int32 x, y, row;
    };
    // Rows are bands from margin 2 down, 16 high, across the whole client width.
    const Case cases[] = {{0, 2, 0}, {119, 17, 0}, {5, 18, 1}, {5, 2 + 16 * 5 + 1, 5}, {120, 20, -1}, {5, 1, -1}};
    // The points sit on the edges: y 2 to 17 is row 0 and 18 starts row 1, x 119 is the last pixel
    // inside, and y 83 hits the row that shows only partly. A miss clears the selection and is
    // reported as -1.
    for (const Case& c : cases) {
        GUIPointerState p = At(c.x, c.y);
        list->OnLButtonDown(&p);
        EXPECT_EQ(list->GetSelection(), c.row) << c.x << "," << c.y;
        EXPECT_EQ(list->chosen.back(), c.row) << c.x << "," << c.y;
    }
    // Scrolled by three lines, the first band holds row 3.
    GUIPointerState wheel = At(0, 0, 3);
    list->OnMouseWheel(&wheel);
    GUIPointerState top = At(5, 3);
    list->OnLButtonDown(&top);
    // The pointer's band is counted from the top row, so band 0 plus a scroll of 3 gives row 3.
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(Position(list), 3) << "a press does not scroll";

    // Few rows: below the last one nothing is hit.
    GUIListBox* shortList = List(90);
    Fill(shortList, 2);
    // Two rows cover y 2 to 33; a point at 60 is inside the client but under no row.
    GUIPointerState below = At(5, 60);
    shortList->OnLButtonDown(&below);
    EXPECT_EQ(shortList->GetSelection(), -1);

    GUIPointerState over = At(5, 20);
    EXPECT_EQ(list->OnMouseMove(&over), 1);
    // y 20 lies in the second band, and the list is still scrolled by three lines, which gives row
    // 4.
    EXPECT_EQ(list->GetHotIndex(), 4);
    list->OnMouseLeave(&over);
    EXPECT_EQ(list->GetHotIndex(), -1);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

std::string DescribeListShape(const ZKTest::RecordingRender::Primitive& p) {
    char line[160];
    const auto& v = p.vertices;
    // Shapes are told apart by vertex count alone: 16 is taken as a frame of four quads, 4 as a
    // single quad. The corners printed are the first vertex and the opposite one, and the colour
    // is that of the first vertex.
    if (v.size() == 16)
        std::snprintf(line, sizeof line, "frame %g,%g,%g,%g %08X", v[0].x, v[0].y, v[7].x, v[7].y, v[0].color);
    else if (v.size() == 4)
        std::snprintf(line, sizeof line, "quad %g,%g,%g,%g %08X", v[0].x, v[0].y, v[3].x, v[3].y, v[0].color);
    else
        std::snprintf(line, sizeof line, "shape of %zu", v.size());
    return line;
}

TEST_F(GuiListBoxTest, DrawingFramesTheHotRowAndFillsTheSelectedOneAtHalfAlpha) {
    GUIListBox* list = List(90, 120);
    Fill(list, 3);
    list->SetSelection(1, false);
    // y 38 lies in the third band, 34 to 49, so row 2 is hot while row 1 is selected and the two
    // marks cannot be confused.
    GUIPointerState over = At(5, 2 + 32 + 4);
    list->OnMouseMove(&over);

    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    list->Draw(context);
    std::vector<std::string> shapes;
    for (const auto& p : render.primitives) shapes.push_back(DescribeListShape(p));
    const std::vector<std::string> expected = {
        "quad 0,0,120,90 FFF0F0F0",   // the control background
        "quad 0,18,120,34 640000B4",  // the selection: "SELECT" with its alpha halved
        "frame 0,34,120,50 C80000B4", // the hot row's frame
    };
    // The order counts as well: the background has to come first or it would cover the marks. Both
    // marks span the full client width, not the text's. Halving the alpha C8, 200, gives 64, 100.
    EXPECT_EQ(shapes, expected);
    ASSERT_EQ(render.texts.size(), 3u);
    EXPECT_EQ(render.texts[1].rect.top, 18);

    // An empty list draws its background only.
    GUIListBox* empty = List(90);
    ZKTest::RecordingRender blank;
    GUIDrawContext second(&blank);
    empty->Draw(second);
    EXPECT_EQ(blank.primitives.size(), 1u);
    EXPECT_TRUE(blank.texts.empty());
}

// ---------------------------------------------------------------------------------------------
// Items and refusals.

TEST_F(GuiListBoxTest, ItemsMeasureInTheListsFontAtTheirOwnScale) {
    TGUIObjectPtr<GUIListBoxItem> loose(GUINew<GUIListBoxItem>(GUIString(u"abc"), 2.0f));
    // Without an owner there is no list whose font it could be measured in, so the size is zero
    // until it is inserted.
    EXPECT_EQ(loose->GetSize(), (TGUI_SIZE<zk_int32>{0, 0}));
    EXPECT_EQ(loose->userData, 0);
    GUIListBox* list = List(90);
    ASSERT_TRUE(list->InsertItem(loose.Get(), -1));
    EXPECT_EQ(loose->GetOwner(), list);
    // Three characters of 6 pixels at scale 2 make 36; the height stays the font's 16.
    EXPECT_EQ(loose->GetSize(), (TGUI_SIZE<zk_int32>{36, 16}));
    EXPECT_EQ(list->GetRows()[0].width, 36);
    GUIListBoxItem* empty = list->AddItem(GUIString(), -1, 1.0f);
    ASSERT_NE(empty, nullptr);
    // An empty text still measures one pixel each way, so its row takes a whole line instead of
    // none.
    EXPECT_EQ(empty->GetSize(), (TGUI_SIZE<zk_int32>{1, 1}));
    EXPECT_EQ(list->GetRows()[1].lineCount, 1);

    // Nothing to measure: refused, and the item is not left pointing at the list.
    system->measureRefused = true;
    TGUIObjectPtr<GUIListBoxItem> unmeasured(GUINew<GUIListBoxItem>(GUIString(u"x"), 1.0f));
    // The refusal must leave both sides unchanged: no owner on the item and no row in the list.
    EXPECT_FALSE(list->InsertItem(unmeasured.Get(), 0));
    EXPECT_EQ(unmeasured->GetOwner(), nullptr);
    EXPECT_EQ(list->AddItem(GUIString(u"y"), 0, 1.0f), nullptr);
    EXPECT_FALSE(list->InsertItem(nullptr, 0));
    EXPECT_EQ(list->GetRowCount(), 2);
    system->measureRefused = false;

    // Closing the list detaches what it held.
    list->Close();
    // Close() only begins the closing, and the update completes it. The pointer can still be used
    // afterwards because the fixture keeps its reference.
    system->Update(1.0f);
    EXPECT_FALSE(list->IsAlive());
    EXPECT_EQ(loose->GetOwner(), nullptr);
    EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(GuiListBoxTest, AWildMeasureIsHeldInRangeAndStillScrollsAndDraws) {
    system->heights[u"huge"] = 1e30f;
    system->heights[u"nan"] = std::numeric_limits<zk_float32>::quiet_NaN();
    GUIListBox* list = List(90);
    // NaN compares false with everything, so it has to be turned away before it reaches the line
    // arithmetic.
    EXPECT_EQ(list->AddItem(GUIString(u"nan"), -1, 1.0f), nullptr) << "no height";
    ASSERT_NE(list->AddItem(GUIString(u"row"), -1, 1.0f), nullptr);
    ASSERT_NE(list->AddItem(GUIString(u"huge"), -1, 1.0f), nullptr);
    ASSERT_NE(list->AddItem(GUIString(u"row"), -1, 1.0f), nullptr);
    // A reference into the row array, usable only until the next insertion; the additions below
    // make the array grow and move.
    const ListBoxRow& huge = list->GetRows()[1];
    // The height is held at 0x7FFFFF80, the largest float below 2^31, so adding 15 to round up
    // still fits in 32 bits. The result is 134217720 lines.
    EXPECT_EQ(huge.lineCount, (0x7FFFFF80 + 15) / 16);
    EXPECT_EQ(huge.height, 32767) << "the pixel height saturates";
    EXPECT_EQ(list->GetRows()[2].firstLine, 1 + huge.lineCount);
    // A list whose lines would pass the 32-bit count takes nothing more.
    for (zk_int32 i = 0; i < 15; ++i) list->AddItem(GUIString(u"huge"), -1, 1.0f);
    // Sixteen huge rows take 16 * 134217720 = 2147483520 lines, and the two plain ones bring that
    // to 2147483522. Only 125 lines remain below the 32-bit limit, so the next huge row is
    // refused.
    EXPECT_EQ(list->GetRowCount(), 18);
    EXPECT_EQ(list->AddItem(GUIString(u"huge"), -1, 1.0f), nullptr);
    EXPECT_GT(list->GetTotalLines(), 0);

    // Deep inside a tall row: it starts far above the view and is still drawn and hit.
    list->CenterItem(0);
    GUIPointerState wheel = At(0, 0, 30000);
    list->OnMouseWheel(&wheel);
    EXPECT_EQ(list->GetTopRow(), 1);
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    list->Draw(context);
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].text, u"huge");
    // The top is 2 + 16 * (1 - 30000) = -479982. Finding rows to draw goes by lines, so the row
    // counts as visible.
    EXPECT_LT(render.texts[0].rect.top, 0);
    GUIPointerState press = At(5, 40);
    list->OnLButtonDown(&press);
    // Hits go by pixels instead: the row's height stops at 32767, so a band that starts at -479982
    // ends far above y 40.
    EXPECT_EQ(list->GetSelection(), -1) << "its pixel band ended long before the view";
}

TEST_F(GuiListBoxTest, WithoutALinePitchNothingIsInsertedAndNothingDividesByIt) {
    // Never created: no pitch and no client.
    TGUIObjectPtr<GUIListBox> uncreated(GUINew<GUIListBox>(GUIString(u"new")));
    EXPECT_EQ(uncreated->GetLineHeight(), 0);
    EXPECT_EQ(uncreated->AddItem(GUIString(u"a"), -1, 1.0f), nullptr);
    TGUIObjectPtr<GUIListBoxItem> item(GUINew<GUIListBoxItem>(GUIString(u"b"), 1.0f));
    // With a pitch of 0 no line count can be worked out, so insertion is refused and the item
    // stays without an owner.
    EXPECT_FALSE(uncreated->InsertItem(item.Get(), 0));
    EXPECT_EQ(item->GetOwner(), nullptr);
    EXPECT_EQ(uncreated->GetVisibleLineCount(true), 0);
    EXPECT_EQ(uncreated->GetVisibleLineCount(false), 0);
    GUIPointerState p = At(1, 1, 1);
    // There is no range to scroll in, so the position cannot move and the wheel is left unhandled.
    EXPECT_EQ(uncreated->OnMouseWheel(&p), 0);
    uncreated->CenterItem(3);
    uncreated.Reset();

    // Created with a font of no height: a client but still no pitch.
    system->GetFont(GUISystem::kFontDefault)->height = 0;
    // The font's height is changed before this list is created, since the pitch is taken from it.
    GUIListBox* flat = List(90);
    EXPECT_EQ(flat->GetLineHeight(), 0);
    // With a client but no pitch the counts answer 1 instead of dividing by zero; the list that
    // was never created has no client and answers 0.
    EXPECT_EQ(flat->GetVisibleLineCount(true), 1);
    EXPECT_EQ(flat->GetVisibleLineCount(false), 1);
    EXPECT_EQ(flat->AddItem(GUIString(u"a"), -1, 1.0f), nullptr);
    EXPECT_EQ(flat->GetRowCount(), 0);
    GUIPointerState press = At(5, 5);
    flat->OnLButtonDown(&press);
    EXPECT_EQ(flat->GetSelection(), 0) << "the empty-list answer";
}

// ---------------------------------------------------------------------------------------------
// Drop-down list.

class GuiDropDownListTest : public GuiListBoxTest {
protected:
    GUIDropDownList* Drop() {
        // This constructor creates and opens the list under the host by itself, so no Create()
        // call follows.
        drops.push_back(TGUIObjectPtr<GUIDropDownList>(
            GUINew<GUIDropDownList>(host.Get(), GUIString(), GUIComboBox::kDropDownStyle, 0u)));
        EXPECT_TRUE(drops.back()->IsOpen());
        return drops.back().Get();
    }
    // A derived fixture is torn down before its base, so these lists are gone before the host, the
    // system and the block count.
    ~GuiDropDownListTest() override { drops.clear(); }
    std::vector<TGUIObjectPtr<GUIDropDownList>> drops;
};

TEST_F(GuiDropDownListTest, TheSelfSizingFormIsEightLinesOfTheScaledWidthPlusItsFrame) {
    GUIDropDownList* list = Drop();
    // Client 200 + 2 + 2 by 2 + 8 * 16 + 2; thick frame 3 on each side, scroll bar 10.
    EXPECT_EQ(GUIListBox::GetSizeForLines(system.Get(), system->ScaleSize(200), 8), (TGUI_SIZE<zk_int32>{204, 132}));
    // The width is 204 + 2 * 3 for the frame + 10 for the bar = 220, and the height is 132 + 2 * 3
    // = 138.
    EXPECT_EQ(list->GetRect(), (Rect{0, 0, 220, 138}));
    EXPECT_EQ(list->GetStyle(), 0x01001402u);
    EXPECT_EQ(list->GetVisibleLineCount(false), 8);
    system->SetMetric(GUISystem::kMetricScale, 150);
    GUIDropDownList* wider = Drop();
    // Only the text width follows the scale, 200 * 150 % = 300; margins, frame and bar keep their
    // pixels.
    EXPECT_EQ(wider->GetWidth(), 300 + 4 + 6 + 10);
    TGUIObjectPtr<GUIListBox> plain(GUINew<GUIListBox>(host.Get(), GUIString(), 0u, 0u));
    // With no style there is neither frame nor bar, so the window is just the client: 300 + 4 by 8
    // * 16 + 4.
    EXPECT_EQ(plain->GetRect(), (Rect{0, 0, 304, 132}));
    plain->Close();
}

TEST_F(GuiDropDownListTest, ItClosesOnAnotherActivationOnlyAfterItHasBeenActive) {
    GUIDropDownList* list = Drop();
    // No flag is set yet although the list is already open: its own activation only arrives with
    // an update.
    EXPECT_EQ(list->GetDropState(), 0u);
    // Another window's activation before its own arrives: it stays.
    list->OnActiveWindowChanged(TGUIObjectWeakPtr<GUIWindowBase>(host.Get()), TGUIObjectWeakPtr<GUIWindowBase>());
    EXPECT_TRUE(list->IsOpen());
    // The update delivers the list's activation and sets the flag. From here on, another window
    // becoming active closes it.
    system->Update(1.0f);
    EXPECT_EQ(list->GetDropState(), GUIDropDownList::kActivated);
    EXPECT_TRUE(list->IsOpen());
    EXPECT_EQ(system->GetWindowManager()->GetActiveWindow(), list);

    // Raising the host makes it the active window, and the update both delivers that change and
    // finishes the closing.
    host->BringToTop();
    system->Update(1.0f);
    EXPECT_FALSE(list->IsAlive());
}

TEST_F(GuiDropDownListTest, ChoosingAnItemClosesTheListAndMinusOneOrNoItemIsIgnored) {
    GUIDropDownList* list = Drop();
    Fill(list, 3);
    // -1 is what a press beside the rows or a cleared selection reports, so it must not close the
    // list. Index 3 is one past the last of the three rows.
    list->OnItemChosen(-1);
    list->OnItemChosen(3);
    EXPECT_TRUE(list->IsOpen());
    EXPECT_EQ(list->GetItem(3), nullptr);
    ASSERT_NE(list->GetItem(2), nullptr);
    list->OnItemChosen(1);
    // The list is only marked as closing at this point and ends with the next update, so the
    // caller that reported the choice still has a live object.
    EXPECT_EQ(list->GetOpenState(), GUIWindowBase::kClosing);

    // A keyboard step chooses too.
    GUIDropDownList* second = Drop();
    Fill(second, 3);
    // With nothing selected the step lands on row 0 and notifies, and that notification closes the
    // list, just as a pick with the pointer would.
    EXPECT_EQ(second->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0}), 1);
    EXPECT_EQ(second->GetSelection(), 0);
    EXPECT_EQ(second->GetOpenState(), GUIWindowBase::kClosing);
    // One update finishes both lists, the one closed by a direct choice and the one closed by the
    // key.
    system->Update(1.0f);
    EXPECT_FALSE(list->IsAlive());
    EXPECT_FALSE(second->IsAlive());
}

}  // namespace GuiListBoxTests
