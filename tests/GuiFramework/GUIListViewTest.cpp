// The list view on a scripted system with the default metrics ("DEFAULT" font 12 high, row gap 1,
// so a 13-pixel pitch under an 18-pixel header): its row arithmetic, scrolling, the selection and
// its signals through insertions and removals, column edges and their drag, pointer, command and
// key handling, cell texts (stored and computed) and what a frame draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiListViewTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
typedef TGUI_POINT<zk_int32> Point;
typedef std::vector<std::string> Log;

// Only the low byte of each character is kept, which loses nothing for the ASCII texts used here.
// A null pointer gives an empty string.
std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (const zk_wchar* p = text; p != nullptr && *p != 0; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

// Records the list view's two signals as "<item text> <0|1>" and "dbl <item text>".
class ListViewSignalProbe : public GUIMsgReceiver {
public:
    // The log is borrowed, not owned. It must outlive the probe, because the handlers write
    // through this pointer whenever the router delivers.
    explicit ListViewSignalProbe(Log* log) : log(log) {}
    ~ListViewSignalProbe() override { ClearAlive(); }
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<ListViewSignalProbe>(); }
    // `gained` is 1 for the item that became selected and 0 for the one that lost the selection,
    // so moving from r2 to r5 logs "r2 0" and then "r5 1".
    void OnChange(TGUIObjectPtr<GUIListViewItem> item, zk_int32 gained) {
        log->push_back(Narrow(item->GetText().GetCStr()) + " " + std::to_string(gained));
    }
    void OnDblClk(TGUIObjectPtr<GUIListViewItem> item) { log->push_back("dbl " + Narrow(item->GetText().GetCStr())); }
    Log* log;
};

// Connect names its handlers by string ("OnChange", "OnDblClk"), so they have to be registered
// under exactly those names before a test connects anything. The fixture's constructor calls this
// for each test, and the flag makes the registration happen once per process.
void RegisterListViewSignalProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    ZKRF::NameClass<ListViewSignalProbe>(ZKRF_NAMES("ListViewSignalProbe"));
    ZKRF::LinkBaseClass<ListViewSignalProbe, GUIMsgReceiver>();
    // Registration is handed the addresses of these invokers. Static storage keeps them valid
    // after this function has returned.
    static const auto change = ZKRF::MakeMethodInvoker(&ListViewSignalProbe::OnChange);
    static const auto dblClk = ZKRF::MakeMethodInvoker(&ListViewSignalProbe::OnDblClk);
    ZKRF::RegisterMethodOf<ListViewSignalProbe>(&change, ZKRF_NAMES("OnChange"));
    ZKRF::RegisterMethodOf<ListViewSignalProbe>(&dblClk, ZKRF_NAMES("OnDblClk"));
}

// A list view whose hooks log their calls ("activated 3").
class HookedListView : public GUIListView {
public:
    // The base is built from a name alone, so the window is opened here, in the body. By then
    // `log` is set and virtual calls made during Create reach this class's overrides.
    HookedListView(GUIWindowBase* parent, const GUIWindowCreateInfo& info, Log* log)
        : GUIListView(GUIString(u"list")), log(log) {
        Create(parent, info);
    }
    // The hooks write to their log during the call itself, while signals wait in the router until
    // they are delivered. That is why the two are kept in separate logs.
    void OnItemActivated(zk_int32 row) override { log->push_back("activated " + std::to_string(row)); }
    void OnItemClicked(zk_int32 row) override { log->push_back("clicked " + std::to_string(row)); }
    void OnItemRightClicked(zk_int32 row) override { log->push_back("right " + std::to_string(row)); }
    Log* log;
};

// A row whose columns other than 0 are computed: "<id>:<row number>", except for column 7.
class ComputedItem : public GUIListViewItem {
public:
    ComputedItem(zk_int32 number) : GUIListViewItem(GUIString(u"main")), number(number) {}
    // Returning 0 leaves `out` untouched and lets the text stored in the item show. Returning 1
    // makes `out` the cell's text. With number 4, column 3 gives "3:4" while columns 0 and 7 fall
    // back to their stored texts.
    zk_int32 GetCellText(GUIString& out, zk_int16 columnId) override {
        if (columnId == 0 || columnId == 7) return 0;
        out.Format(u"%d:%d", static_cast<int>(columnId), static_cast<int>(number));
        return 1;
    }
    zk_int32 number;
};

// A face over the GUI's heap that refuses every block while `refuse` is set.
class RefusingGuiHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RefusingGuiHeap(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    // All four allocating entry points test the flag, so no route yields a new block while it is
    // set. Releasing is not overridden here and stays with the forwarding base, so blocks handed
    // out earlier can still be returned.
    void* Allocate(zk_size_t size) override { return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void* Reallocate(void* block, zk_size_t size) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::Reallocate(block, size);
    }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::ReallocateAligned(block, size, alignment);
    }
    bool refuse = false;
};

// Each test runs on its own system with an 800 x 600 root window, its own heap and one probe. A
// test builds lists with Make, acts on them, then reads Signals() and Hooks(), each of which
// empties its log.
class GuiListViewTest : public ::testing::Test {
protected:
    GuiListViewTest() {
        RegisterListViewSignalProbe();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        probe = GUINew<ListViewSignalProbe>(&signals);
    }
    // The order matters: the system is shut down first, then the lists, the probe and the system
    // itself are released, and only then are the blocks counted. A test's own local pointers are
    // already gone when this runs, so a block still counted here was leaked by the test or by the
    // classes it used.
    ~GuiListViewTest() override {
        system->Shutdown();
        lists.clear();
        probe.Reset();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // A frameless list of the given client size with rows "r0", "r1", ...; the signals go to the probe.
    HookedListView* Make(zk_int32 rows, zk_int16 height = 100, zk_int16 width = 200) {
        // With the default height of 100, 82 pixels remain under the header: six whole rows and
        // the start of a seventh. The default width of 200 is also the width column 0 starts with.
        TGUIObjectPtr<HookedListView> list(
            GUINew<HookedListView>(system->GetRootWindow(), GUIWindowCreateInfo{{0, 0, width, height}, 0, 0}, &hooks));
        EXPECT_TRUE(list->IsOpen());
        for (zk_int32 i = 0; i < rows; ++i) {
            const std::u16string text = u"r" + ToU16(std::to_string(i));
            EXPECT_NE(list->InsertItem(GUIString(text.c_str()), -1), nullptr);
        }
        // Connecting comes after the rows are in, so the probe can only report what the test
        // itself does.
        system->Connect(list.Get(), &GUIListView::signalOnChangeSelectItem, probe.Get(), "OnChange", 0, 0);
        system->Connect(list.Get(), &GUIListView::signalOnItemDblClk, probe.Get(), "OnDblClk", 0, 0);
        // The fixture's pointer keeps the list alive until the destructor, so tests can work with
        // the raw pointer that is returned.
        lists.push_back(list);
        return list.Get();
    }
    static std::u16string ToU16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    static GUIPointerState At(zk_int32 x, zk_int32 y, zk_int16 wheel = 0) {
        GUIPointerState p;
        p.x = x;
        p.y = y;
        p.wheel = wheel;
        return p;
    }
    static GUICommand Command(zk_uint8 code) { return GUICommand{code, 0, 0}; }
    // Delivers what was posted and hands back the signals seen.
    Log Signals() {
        // Posted signals reach the probe only here. Anything a second probe should have received
        // must therefore be checked after this call, not before it.
        system->GetRouter()->Deliver();
        Log seen;
        // Swapping empties the member, so the next call returns only what happened in between.
        seen.swap(signals);
        return seen;
    }
    Log Hooks() {
        Log seen;
        seen.swap(hooks);
        return seen;
    }

    // Member order counts: the heap comes first, so it exists when the next member reads its block
    // count and it is destroyed after everything that was allocated from it.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    // Declared before `probe`, which holds the address of `signals`, so the log outlives it.
    Log signals, hooks;
    TGUIObjectPtr<ListViewSignalProbe> probe;
    std::vector<TGUIObjectPtr<HookedListView>> lists;
};

TEST_F(GuiListViewTest, ClassesHandlersAndSignalsAreRegistered) {
    struct Expected {
        const char* name;
        ZKRF::ZKRuntimeClass* cls;
        ZKRF::ZKRuntimeClass* base;
    };
    const Expected classes[] = {
        {"GUIListViewItem", ZKRF::GetRuntimeClassOf<GUIListViewItem>(), ZKRF::GetRuntimeClassOf<GUIObject>()},
        {"GUIListView", ZKRF::GetRuntimeClassOf<GUIListView>(), ZKRF::GetRuntimeClassOf<GUIWidget>()},
    };
    for (const Expected& e : classes) {
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(e.name), e.cls) << e.name;
        EXPECT_EQ(e.cls->GetBaseClass(), e.base) << e.name;
    }
    EXPECT_EQ(std::string(GUIListView::signalOnChangeSelectItem.name), "signalOnChangeSelectItem");
    EXPECT_EQ(GUIListView::signalOnChangeSelectItem.number, 0u);
    EXPECT_EQ(std::string(GUIListView::signalOnItemDblClk.name), "signalOnItemDblClk");
    EXPECT_EQ(GUIListView::signalOnItemDblClk.number, 0u);
    // A handler may take a leading part of the arguments: the item alone.
    HookedListView* list = Make(2);
    // Declared before the second probe so that it is destroyed after it.
    Log alone;
    TGUIObjectPtr<ListViewSignalProbe> other(GUINew<ListViewSignalProbe>(&alone));
    // OnDblClk takes one parameter while this signal carries two, the item and the gained flag.
    // The connection has to work with the flag dropped.
    system->Connect(list, &GUIListView::signalOnChangeSelectItem, other.Get(), "OnDblClk", 0, 0);
    list->SetSelection(1);
    // This call delivers to both probes, so it has to precede the check of `alone`.
    EXPECT_EQ(Signals(), (Log{"r1 1"}));
    EXPECT_EQ(alone, (Log{"dbl r1"}));
}

TEST_F(GuiListViewTest, CreationSetsTheMetricsAndTheRowCounts) {
    // The sizing constructor: 200 x 69 client area, a 51-pixel list area, four rows.
    TGUIObjectPtr<GUIListView> sized(GUINew<GUIListView>(system->GetRootWindow(), GUIString(u"sized"), 0u, 0u));
    ASSERT_TRUE(sized->IsOpen());
    EXPECT_EQ(sized->GetLocalClientRect().Width(), 200);
    EXPECT_EQ(sized->GetLocalClientRect().Height(), 69);
    EXPECT_EQ(sized->GetRowHeight(), 12);
    EXPECT_EQ(sized->GetRowPitch(), 13);
    EXPECT_EQ(sized->GetHeaderHeight(), 18);
    // Four rows of 12 pixels with three gaps between them make exactly 51, so the gap under the
    // last row is not needed for it to count as whole.
    EXPECT_EQ(sized->GetVisibleRowCount(1), 4);
    EXPECT_EQ(sized->GetVisibleRowCount(0), 4);
    ASSERT_EQ(sized->GetColumns().size(), 1u);
    EXPECT_EQ(sized->GetColumns()[0].id, 0);
    EXPECT_EQ(sized->GetColumns()[0].width, 200);
    EXPECT_TRUE(sized->GetColumns()[0].name.IsNull());
    EXPECT_EQ(sized->GetTotalColumnWidth(), 200);

    struct Case {
        zk_int16 height;
        zk_int32 full, part;
    };
    // The heights include the 18-pixel header. At 31, 13 pixels remain and a second row would
    // start exactly at the bottom edge, so it is not counted. At 32 one pixel of it shows, giving
    // 1 whole and 2 begun. At 19 a single pixel is left and still counts as one whole row, while
    // at 18 and below both counts are 0.
    const Case cases[] = {{100, 6, 7}, {18, 0, 0}, {10, 0, 0}, {19, 1, 1}, {31, 1, 1}, {32, 1, 2}, {45, 2, 3}};
    for (const Case& c : cases) {
        HookedListView* list = Make(0, c.height);
        EXPECT_EQ(list->GetVisibleRowCount(1), c.full) << c.height;
        EXPECT_EQ(list->GetVisibleRowCount(0), c.part) << c.height;
    }
}

TEST_F(GuiListViewTest, BeforeCreationThePitchIsZeroAndNothingDivides) {
    // Built with a name only and never opened, so no metrics have been set. Row counts and hit
    // tests have to cope with a pitch of 0, which would otherwise be a divisor.
    TGUIObjectPtr<GUIListView> bare(GUINew<GUIListView>(GUIString(u"bare")));
    EXPECT_EQ(bare->GetRowPitch(), 0);
    EXPECT_EQ(bare->GetVisibleRowCount(1), 0);
    EXPECT_EQ(bare->GetVisibleRowCount(0), 0);
    EXPECT_NE(bare->InsertItem(GUIString(u"a"), -1), nullptr);
    EXPECT_EQ(bare->HitTestRow(Point{5, 40}), -1);
    // The item inserted above makes row 0 exist, so the answer is 1 even though there is no pitch
    // to scroll by. On an open but empty list the same call gives 0.
    EXPECT_EQ(bare->EnsureVisible(0), 1);
}

TEST_F(GuiListViewTest, EnsureVisibleAndTheWheelScrollByRows) {
    HookedListView* list = Make(20);
    // Vertical range 0..19 with a page of 6: the first row shown runs 0..14.
    zk_int32 range[3] = {};
    // The three numbers are the lowest position, the highest position and the page size. The last
    // reachable top row is 19 - 6 + 1 = 14.
    ASSERT_EQ(list->GetScrollRange(GUIWidget::kVertical, range), 1);
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 19);
    EXPECT_EQ(range[2], 6);

    // Row 10 is below the page, so it becomes the last whole row: 10 - 6 + 1 = 5.
    EXPECT_EQ(list->EnsureVisible(10), 1);
    EXPECT_EQ(list->GetTopRow(), 5);
    // Rows 5 to 10 are in view, so row 7 needs no scrolling. The answer is 1 all the same: it says
    // that the row exists, not that the list moved.
    EXPECT_EQ(list->EnsureVisible(7), 1);
    EXPECT_EQ(list->GetTopRow(), 5);
    // A row above the page becomes the top row instead of the bottom one.
    EXPECT_EQ(list->EnsureVisible(2), 1);
    EXPECT_EQ(list->GetTopRow(), 2);
    // A row past the end is taken as the last one, 19, which gives the highest top row, 14. A
    // negative row is refused.
    EXPECT_EQ(list->EnsureVisible(99), 1);
    EXPECT_EQ(list->GetTopRow(), 14);
    EXPECT_EQ(list->EnsureVisible(-1), 0);

    list->SetScrollPos(GUIWidget::kVertical, 0);
    GUIPointerState wheel = At(10, 50, 1);
    // One wheel step moves three rows, here from 0 to 3, and the opposite step takes them back.
    EXPECT_EQ(list->OnMouseWheel(&wheel), 1);
    EXPECT_EQ(list->GetTopRow(), 3);
    wheel.wheel = -1;
    EXPECT_EQ(list->OnMouseWheel(&wheel), 1);
    EXPECT_EQ(list->GetTopRow(), 0);
    // Nothing moved: the wheel goes on to other windows.
    EXPECT_EQ(list->OnMouseWheel(&wheel), 0);
    EXPECT_EQ(Make(0)->EnsureVisible(0), 0);
}

TEST_F(GuiListViewTest, SelectionPostsTheLossBeforeTheGain) {
    HookedListView* list = Make(6);
    // The result is 1 only when the row was already selected. Both a change and a refusal give 0,
    // so a caller has to ask GetSelection to tell them apart.
    EXPECT_EQ(list->SetSelection(2), 0);
    EXPECT_EQ(Signals(), (Log{"r2 1"}));
    EXPECT_EQ(list->SetSelection(5), 0);
    EXPECT_EQ(list->SetSelection(5), 1);
    // Both calls with 5 are covered by this one delivery: the repeated one posted nothing.
    EXPECT_EQ(Signals(), (Log{"r2 0", "r5 1"}));
    // Past the last row: refused, nothing changes.
    EXPECT_EQ(list->SetSelection(6), 0);
    EXPECT_EQ(list->GetSelection(), 5);
    // Below -1 means -1.
    EXPECT_EQ(list->SetSelection(-7), 0);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(Signals(), (Log{"r5 0"}));
    EXPECT_EQ(list->SetSelection(-1), 1);
    // Selecting never scrolls.
    list->SetSelection(5);
    EXPECT_EQ(list->GetTopRow(), 0);
}

TEST_F(GuiListViewTest, TheSelectionFollowsItsItemThroughInsertsAndRemovals) {
    // The rows run through this test as follows. r0 to r5 with r3 selected at 3; "new" at 1 pushes
    // it to 4; "tail" goes behind it; removing r0 brings it back to 3. Removing "new" and then
    // deleting r1 leaves r2, r3, r4, r5, tail with r3 at 1.
    HookedListView* list = Make(6);
    list->SetSelection(3);
    Signals();
    // Before the selection: the same item stays selected.
    ASSERT_NE(list->InsertItem(GUIString(u"new"), 1), nullptr);
    EXPECT_EQ(list->GetSelection(), 4);
    ASSERT_NE(list->InsertItem(GUIString(u"tail"), -1), nullptr);
    EXPECT_EQ(list->GetSelection(), 4);
    EXPECT_EQ(list->RemoveItemAt(0), 1);
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(Narrow(list->GetItem(3)->GetText().GetCStr()), "r3");
    EXPECT_TRUE(Signals().empty());

    // Removing keeps the item's owner; deleting clears it.
    TGUIObjectPtr<GUIListViewItem> kept(list->GetItem(0));
    EXPECT_EQ(list->RemoveItem(kept.Get()), 1);
    EXPECT_EQ(kept->GetOwner(), list);
    TGUIObjectPtr<GUIListViewItem> deleted(list->GetItem(0));
    EXPECT_EQ(list->DeleteItem(deleted.Get()), 1);
    EXPECT_FALSE(deleted->HasOwner());
    // The item still names this list as its owner, yet it is no longer among the rows, so a second
    // removal finds nothing. The owner link is therefore no proof of membership.
    EXPECT_EQ(list->RemoveItem(kept.Get()), 0);
    EXPECT_EQ(list->RemoveItemAt(99), 0);
    EXPECT_EQ(list->DeleteItemAt(-1), 0);

    ASSERT_EQ(list->GetSelection(), 1);
    // Removing the selected row does not pass the selection to a neighbour. It ends at -1, and the
    // loss is posted for the item that has just left.
    EXPECT_EQ(list->DeleteItemAt(1), 1);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(Signals(), (Log{"r3 0"}));

    list->SetSelection(0);
    Signals();
    TGUIObjectPtr<GUIListViewItem> first(list->GetItem(0));
    // Clearing the list differs from deleting the selected row: the selection goes to -1 and the
    // items lose their owner, but no loss is posted.
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_FALSE(first->HasOwner());
    EXPECT_TRUE(Signals().empty());
}

// Random inserts, removals, selections, steps and clears against a plain model of the rows, the
// selection and the signals each step must post.
TEST_F(GuiListViewTest, TheSelectionMatchesAModelThroughRandomEdits) {
    HookedListView* list = Make(0);
    std::vector<std::string> rows;
    zk_int32 selection = -1;
    // The engine is fixed by the standard and `pick` reduces it with a plain modulo, so the same
    // seed gives the same edits on every platform and a failing step number can be reproduced.
    std::minstd_rand random(12345);
    // Both ends are included: pick(-1, n) can give -1 as well as n, the two invalid rows next to
    // the valid range.
    auto pick = [&](zk_int32 lo, zk_int32 hi) { return lo + static_cast<zk_int32>(random() % (hi - lo + 1)); };
    zk_int32 made = 0;
    for (zk_int32 step = 0; step < 1500; ++step) {
        const zk_int32 n = static_cast<zk_int32>(rows.size());
        Log expected;
        const zk_int32 op = pick(0, 9);
        // With 40 rows present an insertion is not tried and the same operation falls through to
        // the removal branch below, which keeps the list between 0 and 40 rows.
        if (op <= 3 && n < 40) {
            const zk_int32 at = pick(-1, n + 1);
            const std::string text = "i" + std::to_string(made++);
            ASSERT_NE(list->InsertItem(GUIString(ToU16(text).c_str()), at), nullptr);
            // A negative position, n and n + 1 all append. Only positions in front of an existing
            // row can move the selection.
            if (at < 0 || at >= n) {
                rows.push_back(text);
            } else {
                rows.insert(rows.begin() + at, text);
                // Inserting at the selected row itself also pushes it down: with 3 selected, an
                // insertion at 3 leaves the same item at 4.
                if (selection >= at) ++selection;
            }
        } else if (op <= 5) {
            const zk_int32 at = pick(-1, n);
            const bool valid = at >= 0 && at < n;
            EXPECT_EQ(list->RemoveItemAt(at), valid ? 1 : 0);
            if (valid) {
                if (at == selection) {
                    expected.push_back(rows[static_cast<std::size_t>(at)] + " 0");
                    selection = -1;
                } else if (at < selection) {
                    --selection;
                }
                rows.erase(rows.begin() + at);
            }
        } else if (op <= 7) {
            // The range reaches one past each end: -2 has to behave like -1, and n has to be
            // refused. A refusal leaves the model as it is and expects no signal.
            zk_int32 to = pick(-2, n);
            if (to < -1) to = -1;
            const zk_int32 answer = list->SetSelection(to);
            if (to == selection) {
                EXPECT_EQ(answer, 1);
            } else if (to < n) {
                if (selection >= 0) expected.push_back(rows[static_cast<std::size_t>(selection)] + " 0");
                selection = to;
                if (to >= 0) expected.push_back(rows[static_cast<std::size_t>(to)] + " 1");
            }
        } else if (op == 8 && n > 0) {
            const bool down = pick(0, 1) == 1;
            // Without a selection, stepping down starts at the first row and stepping up at the
            // last. Otherwise the step stops at the ends, where `to` equals the selection and
            // nothing may be posted.
            const zk_int32 to = selection < 0 ? (down ? 0 : n - 1)
                                              : (down ? std::min(selection + 1, n - 1) : std::max(selection - 1, 0));
            list->OnCommand(Command(down ? GUICMD_INCREASE : GUICMD_DECREASE));
            if (to != selection) {
                if (selection >= 0) expected.push_back(rows[static_cast<std::size_t>(selection)] + " 0");
                expected.push_back(rows[static_cast<std::size_t>(to)] + " 1");
                selection = to;
            }
        } else if (op == 9 && pick(0, 5) == 0) {
            // No loss is expected here even when a row was selected, so `expected` stays empty.
            list->DeleteAllItems();
            rows.clear();
            selection = -1;
        }
        // These are ASSERTs because the steps build on each other: after the first difference
        // every later comparison would be meaningless.
        ASSERT_EQ(list->GetSelection(), selection) << "step " << step;
        ASSERT_EQ(list->GetItemCount(), static_cast<zk_int32>(rows.size())) << "step " << step;
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(Narrow(list->GetItem(static_cast<zk_int32>(i))->GetText().GetCStr()), rows[i]) << "step " << step;
        ASSERT_EQ(Signals(), expected) << "step " << step;
        // The first row shown stays inside the rows.
        ASSERT_LE(list->GetTopRow(), std::max<zk_int32>(0, static_cast<zk_int32>(rows.size()) - 1));
    }
}

TEST_F(GuiListViewTest, AttachingAndFindingItems) {
    HookedListView* list = Make(0);
    TGUIObjectPtr<GUIListViewItem> loose(GUINew<GUIListViewItem>(GUIString(u"loose")));
    // The pointer-sized word is compared in full: values equal in their low 32 bits differ.
    const uintptr_t high = static_cast<uintptr_t>(1) << 40;
    loose->userData = high | 5u;
    // Position 7 in an empty list appends, so `loose` is row 0 until "low" is inserted in front of
    // it and makes it row 1.
    EXPECT_EQ(list->AttachItem(loose.Get(), 7), 1);
    EXPECT_EQ(loose->GetOwner(), list);
    GUIListViewItem* low = list->InsertItem(GUIString(u"low"), 0);
    ASSERT_NE(low, nullptr);
    low->userData = 5u;
    EXPECT_EQ(list->FindItemByData(5u), low);
    // "low" stands first, so a comparison of only the low 32 bits would stop at it and return the
    // wrong item here.
    EXPECT_EQ(list->FindItemByData(high | 5u), loose.Get());
    EXPECT_EQ(list->FindItemByData(high), nullptr);
    EXPECT_EQ(list->IndexOf(loose.Get()), 1);
    // The position is passed by reference, so it has to be a variable. A null item is refused.
    zk_int32 none = 0;
    EXPECT_EQ(list->InsertItemAt(nullptr, none), 0);

    // An item that already has an owner keeps it when attached elsewhere.
    HookedListView* second = Make(0);
    // The argument works in both directions: -1 asks for the end, and the call writes back the row
    // the item landed on, 0 in this empty list.
    zk_int32 at = -1;
    EXPECT_EQ(second->InsertItemAt(low, at), 1);
    EXPECT_EQ(at, 0);
    // One item can thus be a row in two lists at once, while its owner stays the list that took it
    // first.
    EXPECT_EQ(second->AttachItem(loose.Get(), -1), 1);
    EXPECT_EQ(loose->GetOwner(), list);

    // A list that is no longer alive refuses everything.
    TGUIObjectPtr<GUIListView> dead(GUINew<GUIListView>(GUIString(u"dead")));
    dead->EndLife();
    EXPECT_EQ(dead->InsertItem(GUIString(u"x"), -1), nullptr);
    TGUIObjectPtr<GUIListViewItem> spare(GUINew<GUIListViewItem>(GUIString(u"spare")));
    EXPECT_EQ(dead->AttachItem(spare.Get(), -1), 0);
    EXPECT_FALSE(spare->HasOwner());
    EXPECT_EQ(dead->GetItemCount(), 0);
}

TEST_F(GuiListViewTest, ColumnsAndTheHorizontalRange) {
    HookedListView* list = Make(1);
    // Column 0 exists from creation, and ids are unique within a list, so a second column with id
    // 0 is refused.
    EXPECT_EQ(list->AddColumn(GUIString(u"again"), 0, 50, -1), 0);
    EXPECT_EQ(list->SetColumnWidth(0, 80), 1);
    EXPECT_EQ(list->GetTotalColumnWidth(), 80);
    EXPECT_EQ(list->AddColumn(GUIString(u"B"), 2, 40, -1), 1);
    // Position 1 puts this column in front of the one with id 2. Display order follows the
    // positions, not the ids or the order of the calls.
    EXPECT_EQ(list->AddColumn(GUIString(u"A"), 1, 30, 1), 1);
    ASSERT_EQ(list->GetColumns().size(), 3u);
    EXPECT_EQ(list->GetColumns()[1].id, 1);
    EXPECT_EQ(list->GetColumns()[2].id, 2);
    EXPECT_EQ(list->GetTotalColumnWidth(), 150);
    EXPECT_EQ(list->SetColumnName(1, GUIString(u"renamed")), 1);
    EXPECT_TRUE(list->GetColumns()[1].name.Equals(u"renamed"));
    EXPECT_EQ(list->SetColumnName(9, GUIString(u"x")), 0);
    EXPECT_EQ(list->SetColumnWidth(9, 10), 0);

    zk_int32 range[3] = {};
    list->SetColumnWidth(0, 400);
    ASSERT_EQ(list->GetScrollRange(GUIWidget::kHorizontal, range), 1);
    // The widths add up to 400 + 30 + 40 = 470, so the last pixel position is 469. The page is the
    // client width of 200.
    EXPECT_EQ(range[1], 469);
    EXPECT_EQ(range[2], 200);
    // Every column 0 wide: a single position.
    for (zk_int16 id : {0, 1, 2}) list->SetColumnWidth(id, 0);
    list->GetScrollRange(GUIWidget::kHorizontal, range);
    EXPECT_EQ(range[0], 0);
    // The highest position stops at 0 and does not become total - 1 = -1.
    EXPECT_EQ(range[1], 0);
    EXPECT_EQ(list->GetScrollPosInfo(GUIWidget::kHorizontal).position, 0);
}

TEST_F(GuiListViewTest, HitTests) {
    HookedListView* list = Make(10);
    list->AddColumn(GUIString(u"two"), 1, 50, -1);
    // Column 0 ends at 200, column 1 at 250; the grab zone is 4 pixels right of each edge.
    struct Edge {
        Point point;
        zk_int32 column;
    };
    // Column 0 is grabbed from x = 200 to 203, so 199 and 204 miss. The zone exists only in the
    // header: y = 17 is its last line and y = 18 already belongs to the rows.
    const Edge edges[] = {{{199, 5}, -1}, {{200, 5}, 0}, {{203, 5}, 0}, {{204, 5}, -1},
                          {{252, 17}, 1}, {{250, 18}, -1}, {{100, 5}, -1}};
    for (const Edge& e : edges)
        EXPECT_EQ(list->HitTestColumnEdge(e.point), e.column) << e.point.x << "," << e.point.y;
    // Scrolled 30 pixels: the edges move left with the columns.
    list->SetScrollPos(GUIWidget::kHorizontal, 30);
    // The columns total 250 in a client 200 wide, so there is room to scroll by 30. The edge of
    // column 0 then lies at 200 - 30 = 170.
    EXPECT_EQ(list->HitTestColumnEdge(Point{170, 5}), 0);
    // The grab zone follows the interface scale: 8 pixels at 200 %.
    system->SetMetric(GUISystem::kMetricScale, 200);
    EXPECT_EQ(list->HitTestColumnEdge(Point{177, 5}), 0);
    EXPECT_EQ(list->HitTestColumnEdge(Point{178, 5}), -1);
    // Restored so that the row checks below run on the default metrics again.
    system->SetMetric(GUISystem::kMetricScale, 100);

    struct Row {
        zk_int32 y, row;
    };
    // The row is (y - 18) / 13. The gap pixel under a row belongs to that row: y = 30 is still row
    // 0 and 31 starts row 1. At 99, the last line of the client area, 81 / 13 gives row 6.
    const Row rows[] = {{0, -1}, {17, -1}, {18, 0}, {30, 0}, {31, 1}, {99, 6}};
    for (const Row& r : rows) EXPECT_EQ(list->HitTestRow(Point{5, r.y}), r.row) << r.y;
    list->SetScrollPos(GUIWidget::kVertical, 4);
    // y = 31 is the second row on screen, and with row 4 on top that is row 5.
    EXPECT_EQ(list->HitTestRow(Point{5, 31}), 5);
    // Below the last row.
    HookedListView* shortList = Make(2);
    // y = 44 is where row 2 would start, but only rows 0 and 1 exist.
    EXPECT_EQ(shortList->HitTestRow(Point{5, 18 + 2 * 13}), -1);
}

TEST_F(GuiListViewTest, DraggingAColumnEdgeResizesWithinLimits) {
    HookedListView* list = Make(3);
    list->SetColumnWidth(0, 100);
    list->SetSelection(1);
    // The edge lies at 100 and the pointer takes hold 2 pixels to its right. The drag keeps that
    // offset.
    GUIPointerState p = At(102, 5);
    list->OnMouseMove(&p);
    EXPECT_EQ(list->GetCursorId(), GUIListView::kResizeCursor);
    EXPECT_EQ(list->OnLButtonDown(&p), 1);
    EXPECT_TRUE(list->IsResizing());
    EXPECT_EQ(list->GetResizeColumn(), 0);
    EXPECT_EQ(system->GetWindowManager()->GetCaptureWindow(), list);
    // Presses, double and right clicks are ignored while resizing.
    GUIPointerState row = At(10, 20);
    list->OnLButtonDown(&row);
    EXPECT_EQ(list->GetSelection(), 1);
    // y = 31 lies in row 1, the selected one. Outside a resize the double click would activate it.
    GUIPointerState selected = At(10, 18 + 13);
    list->OnLButtonDblClk(&selected);
    list->OnRButtonDown(&selected);
    EXPECT_TRUE(Hooks().empty());

    struct Drag {
        zk_int32 x, width;
    };
    // The width is 100 + (x - 102), limited to 0..1024. So 122 gives 120, while 2102 would give
    // 2100 and stops at 1024. The two extreme positions check that the arithmetic does not wrap
    // round, and 60 gives 58, which shows that the limits do not shift the starting point of the
    // drag.
    const Drag drags[] = {{122, 120}, {2102, 1024}, {-5000, 0}, {0x7FFFFFFF, 1024}, {-0x7FFFFFFF, 0}, {60, 58}};
    for (const Drag& d : drags) {
        // y = 40 is below the header. Once the edge is held, the drag goes on wherever the pointer
        // is.
        GUIPointerState move = At(d.x, 40);
        EXPECT_EQ(list->OnMouseMove(&move), 1);
        EXPECT_EQ(list->GetColumns()[0].width, d.width) << d.x;
        EXPECT_EQ(list->GetTotalColumnWidth(), d.width);
    }
    GUIPointerState up = At(60, 40);
    EXPECT_EQ(list->OnLButtonUp(&up), 1);
    EXPECT_FALSE(list->IsResizing());
    EXPECT_EQ(list->GetCursorId(), 0);
    EXPECT_EQ(system->GetWindowManager()->GetCaptureWindow(), nullptr);
    EXPECT_EQ(list->GetSelection(), 1);
}

TEST_F(GuiListViewTest, PressesSelectAndDoubleClicksActivateOnlyTheSelection) {
    HookedListView* list = Make(5);
    // 18 + 26 + 3 = 47, the fourth line of row 2.
    GUIPointerState row2 = At(10, 18 + 2 * 13 + 3);
    EXPECT_EQ(list->OnLButtonDown(&row2), 1);
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(Hooks(), (Log{"clicked 2"}));
    EXPECT_EQ(list->OnLButtonDblClk(&row2), 1);
    EXPECT_EQ(Hooks(), (Log{"activated 2"}));
    // The press and the double click are delivered together, so the log also shows that the
    // selection is posted before the activation.
    EXPECT_EQ(Signals(), (Log{"r2 1", "dbl r2"}));

    // A double click on a row that is not selected does nothing.
    GUIPointerState row4 = At(10, 18 + 4 * 13);
    list->OnLButtonDblClk(&row4);
    EXPECT_TRUE(Hooks().empty());
    EXPECT_TRUE(Signals().empty());

    // A right press reports the row and leaves the selection.
    EXPECT_EQ(list->OnRButtonDown(&row4), 1);
    EXPECT_EQ(Hooks(), (Log{"right 4"}));
    EXPECT_EQ(list->GetSelection(), 2);

    // A press on the header outside a grab zone, or below the rows, clears the selection.
    GUIPointerState header = At(50, 5);
    // Column 0 ends at 200, so x = 50 is well clear of its grab zone. The point hits no row, which
    // clears the selection, and the click hook stays silent because there is no row to report.
    list->OnLButtonDown(&header);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(Signals(), (Log{"r2 0"}));
    EXPECT_TRUE(Hooks().empty());
}

TEST_F(GuiListViewTest, CommandsAndKeysMoveAndActivateTheSelection) {
    HookedListView* list = Make(10);
    // With nothing selected, stepping back enters the list at its last row.
    EXPECT_EQ(list->OnCommand(Command(GUICMD_DECREASE)), 1);
    EXPECT_EQ(list->GetSelection(), 9);
    // The selection is scrolled into view.
    EXPECT_EQ(list->GetTopRow(), 4);
    // At the last row the command is not taken, so it can go on to others and the selection stays.
    EXPECT_EQ(list->OnCommand(Command(GUICMD_INCREASE)), 0);
    EXPECT_EQ(list->GetSelection(), 9);
    EXPECT_EQ(list->OnCommand(Command(GUICMD_PUSH)), 1);
    EXPECT_EQ(Hooks(), (Log{"activated 9"}));
    EXPECT_EQ(Signals(), (Log{"r9 1", "dbl r9"}));

    // This selects row 0 without scrolling, so the top row stays at 4 and the selected row is out
    // of sight for the next checks.
    list->SetSelection(0);
    // Command 15 at row 0 changes nothing and goes on to the widget (which does not take it).
    EXPECT_EQ(list->OnCommand(Command(GUICMD_DECREASE)), 0);
    EXPECT_EQ(list->GetTopRow(), 4);
    // The Up key at row 0 is consumed and still brings the selection into view.
    GUIKeyEvent up;
    up.virtualKey = GUIListView::kUpKey;
    EXPECT_EQ(list->OnKeyDown(up), 1);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(list->GetTopRow(), 0);
    GUIKeyEvent down;
    down.virtualKey = GUIListView::kDownKey;
    // Seven steps lead from row 0 to row 7, and the last whole row then being 7 puts row 2 on top.
    for (int i = 0; i < 7; ++i) list->OnKeyDown(down);
    EXPECT_EQ(list->GetSelection(), 7);
    EXPECT_EQ(list->GetTopRow(), 2);
    GUIKeyEvent other;
    other.virtualKey = 65;
    // Keys the list has no use for are consumed as well.
    EXPECT_EQ(list->OnKeyDown(other), 1);

    HookedListView* empty = Make(0);
    EXPECT_EQ(empty->OnCommand(Command(GUICMD_INCREASE)), 0);
    EXPECT_EQ(empty->OnCommand(Command(GUICMD_PUSH)), 0);
    // Keys count as handled even on an empty list, whereas the commands above are passed on.
    EXPECT_EQ(empty->OnKeyDown(down), 1);
    EXPECT_EQ(empty->GetSelection(), -1);
}

TEST_F(GuiListViewTest, CellTextsAreKeptInBlocksOfFour) {
    TGUIObjectPtr<GUIListViewItem> item(GUINew<GUIListViewItem>(GUIString(u"main")));
    // Column 0 is the item's own text, not an entry in a block, so setting it allocates no block.
    EXPECT_EQ(item->SetColumnText(0, GUIString(u"zero")), 1);
    EXPECT_TRUE(item->GetText().Equals(u"zero"));
    EXPECT_TRUE(item->GetColumnText(0).Equals(u"zero"));
    // A null text for an id without an entry stores nothing.
    EXPECT_EQ(item->SetColumnText(3, GUIString()), 1);
    EXPECT_EQ(item->GetSubItems(), nullptr);

    for (zk_int16 id = 1; id <= 4; ++id) {
        // The texts follow the id: 1 gives "b" and 4 gives "e". The four ids fill entries 0 to 3
        // in the order they are set.
        const zk_wchar text[2] = {static_cast<zk_wchar>(u'a' + id), 0};
        EXPECT_EQ(item->SetColumnText(id, GUIString(text)), 1);
    }
    // Kept so that the later checks can show that this block stays in place when another one is
    // put in front of it.
    const GUIListViewSubItemBlock* first = item->GetSubItems();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->entries[3].columnId, 4);
    // A fifth id opens a new block at the head of the chain.
    EXPECT_EQ(item->SetColumnText(9, GUIString(u"nine")), 1);
    ASSERT_NE(item->GetSubItems(), first);
    EXPECT_EQ(item->GetSubItems()->next, first);
    EXPECT_EQ(item->GetSubItems()->entries[0].columnId, 9);

    // Replacing keeps the entry, also with a null text; an empty text is stored like any other.
    EXPECT_EQ(item->SetColumnText(2, GUIString()), 1);
    // Id 2 keeps its place in entry 1 of the older block. Clearing a text therefore does not free
    // its entry for another id.
    EXPECT_EQ(first->entries[1].columnId, 2);
    EXPECT_TRUE(item->GetColumnText(2).IsNull());
    EXPECT_EQ(item->SetColumnText(5, GUIString(u"")), 1);
    // Id 5 goes into the next free entry of the newer block, after id 9.
    EXPECT_EQ(item->GetSubItems()->entries[1].columnId, 5);
    EXPECT_TRUE(item->GetColumnText(5).IsEmpty());
    EXPECT_FALSE(item->GetColumnText(5).IsNull());

    struct Lookup {
        zk_int16 id;
        const char16_t* text;
    };
    // The ids are spread over both blocks, so a lookup has to follow the chain. Id 6 was never set
    // and reads as null.
    const Lookup lookups[] = {{1, u"b"}, {3, u"d"}, {4, u"e"}, {9, u"nine"}, {6, nullptr}};
    for (const Lookup& l : lookups) {
        if (l.text == nullptr)
            EXPECT_TRUE(item->GetColumnText(l.id).IsNull()) << l.id;
        else
            EXPECT_TRUE(item->GetColumnText(l.id).Equals(l.text)) << l.id;
    }
    // Destroying the item frees both blocks with their texts (the fixture checks the heap).
    item->EndLife();
    EXPECT_EQ(item->GetSubItems(), nullptr);
}

TEST_F(GuiListViewTest, DrawingShowsOnlyTheRowsOnScreen) {
    HookedListView* list = Make(20);
    list->SetColumnWidth(0, 60);
    list->AddColumn(GUIString(u"Second"), 1, 70, -1);
    list->AddColumn(GUIString(u"Third"), 7, 70, -1);
    list->GetItem(5)->SetColumnText(1, GUIString(u"stored"));
    list->GetItem(5)->SetColumnText(7, GUIString(u"seven"));
    list->SetScrollPos(GUIWidget::kVertical, 5);
    // Row 6 is the second row on screen, so its band starts at 18 + 13 = 31.
    list->SetSelection(6);

    ZKTest::RecordingRender render;
    system->Draw(&render);
    std::vector<std::u16string> texts;
    for (const auto& t : render.texts) texts.push_back(t.text);
    // The header names (column 0 has none), then rows 5..11: seven rows start above the bottom.
    const std::vector<std::u16string> expected{u"Second", u"Third", u"r5", u"stored", u"seven", u"r6", u"r7",
                                               u"r8",     u"r9",    u"r10", u"r11"};
    // The exact list also shows that cells without a text draw nothing, and that each row is drawn
    // from left to right before the next one. The seventh row starts at 18 + 6 * 13 = 96, just
    // inside the height of 100.
    EXPECT_EQ(texts, expected);
    ASSERT_GE(render.texts.size(), 3u);
    // Index 2 is "r5", after the two header names. The rectangle is 12 high and leaves out the gap
    // line at y = 30.
    EXPECT_EQ(render.texts[2].rect, (Rect{0, 18, 60, 30}));
    EXPECT_EQ(render.texts[3].rect, (Rect{60, 18, 130, 30}));
    // Unfocused: the selection band is filled at half alpha over row 6.
    const zk_uint32 halfSelect = (system->GetColor(3) & 0x00FFFFFFu) | ((system->GetColor(3) >> 25) << 24);
    bool band = false;
    for (const auto& p : render.primitives)
        if (p.vertices.size() == 4 && p.vertices[0].color == halfSelect && p.vertices[0].y == 31.0f) band = true;
    EXPECT_TRUE(band);
}

TEST_F(GuiListViewTest, TheGridLiesInTheGapsAndOnTheColumnEdges) {
    HookedListView* list = Make(3);
    list->SetColumnWidth(0, 60);
    // A column of width 0 still has an edge, at 60 like the one before it, which is why 59 appears
    // twice among the expected edges.
    list->AddColumn(GUIString(u"x"), 1, 0, -1);
    list->AddColumn(GUIString(u"y"), 2, 50, -1);
    ZKTest::RecordingRender render;
    system->Draw(&render);
    const zk_uint32 frame = system->GetColor(8);
    std::vector<std::pair<zk_float32, zk_float32>> rows, edges, headerEdges;
    for (std::size_t i = 0; i < render.primitives.size(); ++i) {
        const auto& p = render.primitives[i];
        if (p.vertices.size() != 2) continue;
        const auto points = render.Points(i);
        // The lines are sorted by how they are drawn: strips in the frame colour are the grid,
        // where an equal y means a row line and anything else a column edge. Vertical line lists
        // are the header's separators.
        if (p.kind == GUIRenderImplBase::kLineStrip && p.vertices[0].color == frame) {
            if (points[0].second == points[1].second)
                rows.push_back(points[0]);
            else
                edges.push_back(points[0]);
        } else if (p.kind == GUIRenderImplBase::kLineList && points[0].first == points[1].first) {
            headerEdges.push_back(points[0]);
        }
    }
    // Under each row's text band (rows at 18, 31, 44; 12 high).
    EXPECT_EQ(rows, (std::vector<std::pair<zk_float32, zk_float32>>{{0.0f, 30.0f}, {0.0f, 43.0f}, {0.0f, 56.0f}}));
    // One pixel left of every edge inside the list area (the empty column shares its edge).
    EXPECT_EQ(edges, (std::vector<std::pair<zk_float32, zk_float32>>{{59.0f, 18.0f}, {59.0f, 18.0f}, {109.0f, 18.0f}}));
    // In the header, two lines per column of positive width.
    EXPECT_EQ(headerEdges, (std::vector<std::pair<zk_float32, zk_float32>>{
                               {58.0f, 0.0f}, {59.0f, 0.0f}, {108.0f, 0.0f}, {109.0f, 0.0f}}));
}

TEST_F(GuiListViewTest, ClosingErasesRowsAndColumns) {
    HookedListView* list = Make(3);
    list->SetSelection(1);
    Signals();
    TGUIObjectPtr<GUIListViewItem> item(list->GetItem(1));
    // Close empties the list at once, but the list still counts as alive until the signals are
    // delivered below. The first owner check has to stand before that delivery.
    list->Close();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(list->GetColumns().empty());
    EXPECT_EQ(list->GetSelection(), -1);
    // The owner link is not cleared; once the close has run its course the list is dead.
    EXPECT_EQ(item->GetOwner(), list);
    // This delivery is also the step after which the list is dead. No loss is posted for the row
    // that was selected when the list closed.
    EXPECT_TRUE(Signals().empty());
    EXPECT_FALSE(list->IsAlive());
    EXPECT_TRUE(item->HasOwner());
    // The item keeps its link, so HasOwner stays true, but the link no longer leads to a dead
    // list. Code that needs the owner has to test the pointer, not HasOwner.
    EXPECT_EQ(item->GetOwner(), nullptr);
}

TEST_F(GuiListViewTest, ComputedCellsWinOverStoredTexts) {
    HookedListView* list = Make(0);
    list->SetColumnWidth(0, 50);
    list->AddColumn(GUIString(u"n"), 3, 50, -1);
    // This column has a null name, so the header contributes only "n" to the texts.
    list->AddColumn(GUIString(), 7, 50, -1);
    TGUIObjectPtr<ComputedItem> item(GUINew<ComputedItem>(4));
    item->SetColumnText(3, GUIString(u"hidden"));
    item->SetColumnText(7, GUIString(u"shown"));
    ASSERT_EQ(list->AttachItem(item.Get(), -1), 1);
    // The selected-text colour checked at the end depends on the focus, so the list must have it
    // before the frame is drawn.
    ASSERT_TRUE(system->GetWindowManager()->FocusWindow(list));
    list->SetSelection(0);

    ZKTest::RecordingRender render;
    system->Draw(&render);
    std::vector<std::u16string> texts;
    for (const auto& t : render.texts) texts.push_back(t.text);
    // Column 3 shows the computed "3:4" instead of the stored "hidden". For column 7 the item
    // computes nothing, so its stored text appears.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"n", u"main", u"3:4", u"shown"}));
    // Focused and selected: the selected-text colour.
    ASSERT_EQ(render.texts.size(), 4u);
    EXPECT_EQ(render.texts[1].style.color, system->GetColor(12));
}

TEST_F(GuiListViewTest, FailedAllocationsLeaveTheListAsItWas) {
    // The list's arrays, its items, their text blocks and the postings all come from the face.
    RefusingGuiHeap face(heap.get());
    // Both allocators are switched before the list is made, so its arrays and items come from the
    // face as well.
    GUIObjectAllocator = &face;
    GUIContainerAllocator = &face;
    HookedListView* list = Make(4);
    TGUIObjectPtr<GUIListViewItem> loose(GUINew<GUIListViewItem>(GUIString(u"loose")));
    // Together with column 0 this makes four columns, and with four rows both arrays hold four
    // elements when the refusals begin.
    for (zk_int16 id = 1; id <= 3; ++id) ASSERT_EQ(list->AddColumn(GUIString(u"c"), id, 10, -1), 1);
    ASSERT_EQ(list->GetItem(0)->SetColumnText(1, GUIString(u"a")), 1);
    // Ids 1 to 4 fill the item's first block completely.
    for (zk_int16 id = 2; id <= 4; ++id) list->GetItem(0)->SetColumnText(id, GUIString(u"b"));

    face.refuse = true;
    EXPECT_EQ(list->InsertItem(GUIString(u"more"), 0), nullptr);
    // The rows are full: no room for one more.
    EXPECT_EQ(list->AttachItem(loose.Get(), -1), 0);
    // A failed attachment must not leave the item with an owner, or a later attachment to another
    // list would not set the right one.
    EXPECT_FALSE(loose->HasOwner());
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->AddColumn(GUIString(u"d"), 9, 10, -1), 0);
    EXPECT_EQ(list->GetColumns().size(), 4u);
    // The first block is full: a fifth id needs a block.
    EXPECT_EQ(list->GetItem(0)->SetColumnText(5, GUIString(u"e")), 0);
    EXPECT_TRUE(list->GetItem(0)->GetColumnText(5).IsNull());
    // Id 2 already has an entry, so replacing its text needs no new block and succeeds even now.
    EXPECT_EQ(list->GetItem(0)->SetColumnText(2, GUIString(u"kept")), 1);
    // The selection changes; only its notification is lost.
    EXPECT_EQ(list->SetSelection(2), 0);
    EXPECT_EQ(list->GetSelection(), 2);
    // Allocation works again before the delivery, so the empty log shows that the notification was
    // dropped and not merely delayed.
    face.refuse = false;
    EXPECT_TRUE(Signals().empty());

    // The list is usable again after the failures. The new row at 0 moves the selection from 2 to
    // 3.
    EXPECT_NE(list->InsertItem(GUIString(u"more"), 0), nullptr);
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(list->AttachItem(loose.Get(), -1), 1);
    // Everything made on the face goes before the face.
    loose.Reset();
    // `face` is local to this test and is gone before the fixture's destructor runs, so the
    // teardown has to happen here, while the allocators still point to it. The destructor repeats
    // the shutdown and the clearing on what is left.
    system->Shutdown();
    lists.clear();
    GUIObjectAllocator = heap.get();
    GUIContainerAllocator = heap.get();
}

}  // namespace GuiListViewTests
