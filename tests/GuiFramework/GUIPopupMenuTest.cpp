// Popup menus: building item trees (ids, insertion, locking while shown, flag walks), the menu's
// size and rows, pointer hover and clicks, sub-menus, commands to the root's target, closing on
// activation changes, and drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestWindows.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiPopupMenuTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
// Row rectangles use this 16-bit form and are relative to the menu's window. Add the menu's left
// and top to get screen coordinates.
typedef TGUI_RECT<zk_int16> Rect16;

// A window that records the menu commands it receives.
class MenuTargetWidget : public GUIWidget {
public:
    MenuTargetWidget() : GUIWidget(GUIString(u"target")) {}
    std::vector<zk_int32> commands;
    zk_int32 OnMenuCommand(zk_int32 id) override {
        commands.push_back(id);
        return 1;
    }
};

class GuiPopupMenuTest : public ::testing::Test {
protected:
    GuiPopupMenuTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        manager = system->GetWindowManager();
        target = GUINew<MenuTargetWidget>();
        EXPECT_EQ(target->Create(system->GetRootWindow(), GUIWindowCreateInfo{{0, 0, 100, 100}, GUIWS_TOPLEVEL, 0}), 1);
        system->Update(1.0f);
    }
    // Order matters: menus go before the nodes they lock, and windows before the system that runs
    // them. The system is shut down while its pointer still holds it. The block count is compared
    // last, when everything the fixture held has been released, so a leak in a test shows up here.
    ~GuiPopupMenuTest() override {
        menus.clear();
        nodes.clear();
        target.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // The node is held strongly in the fixture, so the raw pointer stays usable until teardown,
    // also after a test ends the node's life.
    GUIPopupMenuNode* Node(const char16_t* title = u"root", zk_int32 id = GUIPopupMenuNode::kNodeId) {
        nodes.push_back(TGUIObjectPtr<GUIPopupMenuNode>(GUINew<GUIPopupMenuNode>(system.Get(), GUIString(title), id)));
        return nodes.back().Get();
    }
    // The target is passed both as parent window and as receiver of commands. The menu stays held
    // in the fixture after it closes, which is why tests may still ask a closed menu whether it is
    // alive. The default anchor is one pixel wide at (300, 200), so the menu's left edge lands on
    // 301.
    GUIPopupMenu* Open(GUIPopupMenuNode* node, Rect anchor = Rect{300, 200, 301, 201}) {
        menus.push_back(TGUIObjectPtr<GUIPopupMenu>(GUINew<GUIPopupMenu>(node)));
        EXPECT_TRUE(menus.back()->Popup(target.Get(), target.Get(), anchor));
        return menus.back().Get();
    }
    // A pointer frame at screen (x, y).
    void Step(zk_int32 x, zk_int32 y, zk_uint32 buttons = 0) {
        system->pointer.x = x;
        system->pointer.y = y;
        system->pointer.flags = buttons;
        system->Update(1.0f);
    }
    // Moves onto the point, presses and releases there.
    void Click(zk_int32 x, zk_int32 y) {
        // Hover, press and release each need their own frame, because the system sees one pointer
        // state per Update. A click therefore also advances pending work by three Updates.
        Step(x, y);
        Step(x, y, GUIPointerState::kLeft);
        Step(x, y);
    }
    // The screen centre of a menu's row.
    static std::pair<zk_int32, zk_int32> RowCentre(const GUIPopupMenu* menu, zk_size_t row) {
        // The row spans from the icon's left to the text's right. For the first row of a default
        // menu that is (2 + 122) / 2 = 62 across and (2 + 16) / 2 = 9 down, which is (363, 209) on
        // screen. A row that does not exist makes at() throw.
        const GUIPopupMenuEntry& e = menu->GetRows().at(row);
        return {menu->GetRect().left + (e.iconRect.left + e.textRect.right) / 2,
                menu->GetRect().top + (e.textRect.top + e.textRect.bottom) / 2};
    }
    void ClickRow(const GUIPopupMenu* menu, zk_size_t row) {
        const auto [x, y] = RowCentre(menu, row);
        Click(x, y);
    }

    // Declared first, so it is built before and destroyed after the members below that own GUI
    // objects. The block count on the next line reads it, and is taken before the constructor body
    // creates the system.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    GUIWindowManager* manager = nullptr;
    TGUIObjectPtr<MenuTargetWidget> target;
    std::vector<TGUIObjectPtr<GUIPopupMenuNode>> nodes;
    std::vector<TGUIObjectPtr<GUIPopupMenu>> menus;
};

// ---------------------------------------------------------------------------------------------
// Building.

TEST_F(GuiPopupMenuTest, AddedItemsTakeTheirIdsFlagsAndPlaces) {
    GUIPopupMenuNode* root = Node();
    EXPECT_EQ(root->GetItemFlags(), GUIPopupMenuItem::kEnabled);
    EXPECT_EQ(root->IsNode(), 1);
    // Position -1 appends, as does one past the end; other positions insert before the item now
    // there. The list goes a; b a; b a c; b s5 a c; and the last three are appended.
    GUIPopupMenuString* a = root->AddString(GUIString(u"a"), 1, -1);
    GUIPopupMenuString* b = root->AddString(GUIString(u"b"), 2, 0);  // before a
    GUIPopupMenuString* c = root->AddCheckString(GUIString(u"c"), 3, 99);  // past the end: appended
    GUIPopupMenuSeparator* s5 = root->AddSeparator(5, 1);  // between b and a
    GUIPopupMenuSeparator* sNone = root->AddSeparator(-1, -1);
    GUIPopupMenuNode* n7 = root->AddNode(GUIString(u"n"), 7, -1);
    GUIPopupMenuNode* nNone = root->AddNode(GUIString(u"m"), -1, -1);
    ASSERT_TRUE(a && b && c && s5 && sNone && n7 && nNone);

    struct Row {
        GUIPopupMenuItem* item;
        zk_int32 id;
        zk_uint32 flags;
        zk_int16 height;
        zk_int32 isNode;
    };
    // Strings keep the id they are given. A separator or node keeps -1, but any other id used here
    // is replaced: 5 becomes -65536 for the separator and 7 becomes -65535 for the node. In the
    // flags, 0x1 is enabled and 0x2 marks a check string, while separators have neither.
    const Row rows[] = {
        {b, 2, 0x1, 14, 0},          {s5, -65536, 0x0, 2, 0},  {a, 1, 0x1, 14, 0},  {c, 3, 0x3, 14, 0},
        {sNone, -1, 0x0, 2, 0},      {n7, -65535, 0x1, 14, 1}, {nNone, -1, 0x1, 14, 1},
    };
    const GUIPopupMenuNode::ItemArray& items = root->GetItems();
    ASSERT_EQ(items.size(), std::size(rows));
    for (zk_size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Get(), rows[i].item) << i;
        EXPECT_EQ(rows[i].item->GetId(), rows[i].id) << i;
        EXPECT_EQ(rows[i].item->GetItemFlags(), rows[i].flags) << i;
        EXPECT_EQ(rows[i].item->GetHeight(), rows[i].height) << i;
        EXPECT_EQ(rows[i].item->GetWidth(), 100) << i;
        EXPECT_EQ(rows[i].item->IsNode(), rows[i].isNode) << i;
    }
    EXPECT_EQ(a->GetTitle().GetCStr(), std::u16string(u"a"));
    EXPECT_EQ(root->InsertItem(nullptr, -1), 0);
}

// The lock is a count taken when a menu is constructed, before any Popup. Two menus on one node
// give 2, and dropping one still leaves the node refusing changes. A refused add returns null and
// a refused insert returns 0, with the item list untouched.
TEST_F(GuiPopupMenuTest, ANodeIsLockedWhileAnyMenuShowsIt) {
    GUIPopupMenuNode* root = Node();
    root->AddString(GUIString(u"a"), 1, -1);
    {
        TGUIObjectPtr<GUIPopupMenu> first(GUINew<GUIPopupMenu>(root));
        TGUIObjectPtr<GUIPopupMenu> second(GUINew<GUIPopupMenu>(root));
        EXPECT_EQ(root->GetLockCount(), 2);
        // An item outside any tree, held here so that it has an owner when the insert is refused.
        TGUIObjectPtr<GUIPopupMenuString> loose(GUINew<GUIPopupMenuString>(system.Get(), GUIString(u"x"), 9));
        EXPECT_EQ(root->AddString(GUIString(u"b"), 2, -1), nullptr);
        EXPECT_EQ(root->AddCheckString(GUIString(u"b"), 2, -1), nullptr);
        EXPECT_EQ(root->AddSeparator(-1, 0), nullptr);
        EXPECT_EQ(root->AddNode(GUIString(u"n"), -1, 0), nullptr);
        EXPECT_EQ(root->InsertItem(loose.Get(), -1), 0);
        EXPECT_EQ(root->GetItems().size(), 1u);
        first.Reset();
        EXPECT_EQ(root->GetLockCount(), 1);
        EXPECT_EQ(root->AddSeparator(-1, 0), nullptr);
    }
    EXPECT_EQ(root->GetLockCount(), 0);
    EXPECT_NE(root->AddSeparator(-1, 0), nullptr);

    // A menu whose window cannot be created lets its node go at once.
    std::vector<std::string> log;
    // The window receives a pointer to the log, which is declared first and so outlives it.
    TGUIObjectPtr<ZKTest::GuiTestWindow> childless(GUINew<ZKTest::GuiTestWindow>(u"plain", &log));
    ASSERT_EQ(childless->Create(system->GetRootWindow(), GUIWindowCreateInfo{{0, 0, 10, 10}, 0, 0}), 1);
    TGUIObjectPtr<GUIPopupMenu> refused(GUINew<GUIPopupMenu>(root));
    EXPECT_FALSE(refused->Popup(childless.Get(), target.Get(), Rect{0, 0, 1, 1}));
    EXPECT_FALSE(refused->IsOpen());
    // The lock is gone while the menu object still exists, so it is the failed Popup that releases
    // it and not the menu's destructor. The command target is dropped as well.
    EXPECT_EQ(root->GetLockCount(), 0);
    EXPECT_EQ(refused->GetCommandTarget(), nullptr);
    refused.Reset();
    childless->Close();
    system->Update(1.0f);
}

// The second argument of SetItemFlags is the bits to set and the third the bits to clear. Checking
// sets 0x4 (0x1 to 0x5, 0x3 to 0x7) and disabling clears 0x1 (0x7 to 0x6). Setting 0x1 and
// clearing 0x4 then takes 0x6 to 0x3. The result tells whether any item had the id.
TEST_F(GuiPopupMenuTest, SetItemFlagsReachesEverySubNodeAndVisitsEachNodeOnce) {
    GUIPopupMenuNode* root = Node();
    GUIPopupMenuNode* left = root->AddNode(GUIString(u"left"), 1, -1);
    GUIPopupMenuNode* right = root->AddNode(GUIString(u"right"), 1, -1);
    GUIPopupMenuString* inLeft = left->AddString(GUIString(u"x"), 9, -1);
    GUIPopupMenuString* inRight = right->AddCheckString(GUIString(u"x"), 9, -1);
    GUIPopupMenuString* other = right->AddString(GUIString(u"y"), 8, -1);
    // The root holds itself, and the right node holds the left one a second time.
    ASSERT_EQ(root->InsertItem(root, -1), 1);
    // The left node can now be reached through the root and through the right node, and the root
    // through itself. A walk that did not notice nodes it had already entered would not end.
    ASSERT_EQ(right->InsertItem(left, -1), 1);

    EXPECT_TRUE(root->CheckItem(9));
    EXPECT_EQ(inLeft->GetItemFlags(), 0x5u);
    EXPECT_EQ(inRight->GetItemFlags(), 0x7u);
    // Same parent as a matching item but another id, so its flags must stay as they were.
    EXPECT_EQ(other->GetItemFlags(), 0x1u);
    EXPECT_TRUE(root->DisableItem(9));
    EXPECT_EQ(inLeft->GetItemFlags(), 0x4u);
    EXPECT_EQ(inRight->GetItemFlags(), 0x6u);
    EXPECT_TRUE(root->SetItemFlags(9, 0x1, 0x4));
    EXPECT_EQ(inRight->GetItemFlags(), 0x3u);
    // Nodes match by id like any item (every added node has the same one).
    EXPECT_TRUE(root->SetItemFlags(GUIPopupMenuNode::kNodeId, 0, 0x1));
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_FALSE(right->IsEnabled());
    // Clearing the enabled bit on a node does not pass down to the items inside it; they are
    // matched by their own ids.
    EXPECT_TRUE(inLeft->IsEnabled());
    EXPECT_FALSE(root->EnableItem(12345));
    // The walks must leave no state behind in the nodes, so that the next walk can enter them
    // again.
    EXPECT_EQ(root->GetNodeState(), 0u);
    EXPECT_EQ(left->GetNodeState(), 0u);
    // Break the cycle so the nodes can go.
    root->EndLife();
}

TEST_F(GuiPopupMenuTest, AFullItemListDropsDeadEntriesBeforeGrowing) {
    GUIPopupMenuNode* root = Node();
    // Fill the list to its capacity, past 20 entries.
    do {
        ASSERT_NE(root->AddString(GUIString(u"s"), 0, -1), nullptr);
    } while (root->GetItems().capacity() <= 20 || root->GetItems().size() < root->GetItems().capacity());
    const zk_size_t capacity = root->GetItems().capacity();
    // Ending an item's life leaves its dead entry in the list, which still holds it. The list
    // stays full until the next add has to make room.
    root->GetItems()[0]->EndLife();
    root->GetItems()[3]->EndLife();
    ASSERT_NE(root->AddString(GUIString(u"t"), 77, -1), nullptr);
    EXPECT_EQ(root->GetItems().capacity(), capacity);
    // Two dead entries leave and one new item arrives. With a capacity of 32, for instance, that
    // is 32 - 2 + 1 = 31, and the array did not have to grow.
    EXPECT_EQ(root->GetItems().size(), capacity - 1);
    for (const auto& item : root->GetItems()) EXPECT_TRUE(item->IsAlive());
    EXPECT_EQ(root->GetItems().back()->GetId(), 77);
}

// ---------------------------------------------------------------------------------------------
// Size, rows and pointer.

TEST_F(GuiPopupMenuTest, MenuOpensRightOfTheAnchorSizedByItsItemsAndTheLimits) {
    struct Case {
        const char* name;
        int strings;
        int separators;
        zk_int32 itemWidth;  // metric 22 when the items are made
        Rect window;
    };
    const Case cases[] = {
        {"three strings and a separator", 3, 1, 100, Rect{301, 200, 425, 251}},
        {"wide items", 1, 0, 500, Rect{301, 200, 501, 218}},
        {"empty", 0, 0, 100, Rect{301, 200, 425, 218}},
        {"taller than the screen", 50, 0, 100, Rect{301, 200, 425, 800}},
    };
    for (const Case& c : cases) {
        // Must come before the items are added, because the metric is read when an item is made
        // and not when the menu opens.
        system->SetMetric(22, c.itemWidth);
        GUIPopupMenuNode* node = Node();
        for (int i = 0; i < c.strings; ++i) node->AddString(GUIString(u"s"), i, -1);
        for (int i = 0; i < c.separators; ++i) node->AddSeparator(-1, -1);
        GUIPopupMenu* menu = Open(node);
        EXPECT_EQ(menu->GetRect(), c.window) << c.name;
        EXPECT_EQ(menu->GetStyle(), 0x1000002u) << c.name;
        EXPECT_EQ(menu->GetLayer(), GUILAYER_TOPMOST) << c.name;
        EXPECT_EQ(menu->GetParent(), target.Get()) << c.name;
        EXPECT_EQ(menu->GetAlpha(), 10) << c.name << ": fading in";
        // The refused second Popup passes a null target; the check below it shows that the target
        // of the first call is kept.
        EXPECT_FALSE(menu->Popup(target.Get(), nullptr, Rect{0, 0, 1, 1})) << c.name << ": already shown";
        EXPECT_EQ(menu->GetCommandTarget(), target.Get()) << c.name;
        EXPECT_EQ(node->GetLockCount(), 1) << c.name;
        // Each case closes its menu and runs a frame before the next one opens at the same anchor.
        menu->Close();
        system->Update(1.0f);
    }
    system->SetMetric(22, 100);
}

TEST_F(GuiPopupMenuTest, RowsStackBelowTheFrameAndAnEmptyNodeShowsADisabledNoItemRow) {
    GUIPopupMenuNode* node = Node();
    node->AddString(GUIString(u"a"), 1, -1);
    node->AddSeparator(-1, -1);
    node->AddString(GUIString(u"b"), 2, -1);
    GUIPopupMenu* menu = Open(node);
    // Each row starts 1 below the end of the one before. The first covers 2 to 16, the separator
    // 17 to 19 and the last 20 to 34. The text column begins 4 right of the icon column.
    const Rect16 icons[] = {{2, 2, 18, 16}, {2, 17, 18, 19}, {2, 20, 18, 34}};
    const Rect16 texts[] = {{22, 2, 122, 16}, {22, 17, 122, 19}, {22, 20, 122, 34}};
    ASSERT_EQ(menu->GetRows().size(), 3u);
    for (zk_size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->GetRows()[i].iconRect, icons[i]) << i;
        EXPECT_EQ(menu->GetRows()[i].textRect, texts[i]) << i;
        EXPECT_EQ(menu->GetRows()[i].item.Get(), node->GetItems()[i].Get()) << i;
    }

    GUIPopupMenuNode* empty = Node();
    // The anchor lies to the right of the first menu, which ends at 425, so the two do not
    // overlap.
    GUIPopupMenu* none = Open(empty, Rect{500, 300, 501, 301});
    ASSERT_EQ(none->GetRows().size(), 1u);
    const GUIPopupMenuEntry& row = none->GetRows()[0];
    EXPECT_EQ(row.iconRect, (Rect16{2, 2, 18, 16}));
    EXPECT_EQ(row.textRect, (Rect16{22, 2, 122, 16}));
    auto* noItem = dynamic_cast<GUIPopupMenuString*>(row.item.Get());
    ASSERT_NE(noItem, nullptr);
    EXPECT_EQ(noItem->GetTitle().GetCStr(), std::u16string(u"NoItem"));
    EXPECT_EQ(noItem->GetId(), 0);
    EXPECT_FALSE(noItem->IsEnabled());
    // The placeholder row belongs to the menu alone; showing an empty node does not add an item to
    // it.
    EXPECT_TRUE(empty->GetItems().empty());
    // Clicking the row does nothing.
    ClickRow(none, 0);
    EXPECT_EQ(none->GetHoverIndex(), -1);
    EXPECT_TRUE(none->IsOpen());
    EXPECT_TRUE(target->commands.empty());
}

TEST_F(GuiPopupMenuTest, OnlyEnabledItemsHighlightAndClicksElsewhereDoNothing) {
    GUIPopupMenuNode* node = Node();
    node->AddString(GUIString(u"a"), 1, -1);
    node->AddSeparator(-1, -1);
    node->AddString(GUIString(u"off"), 2, -1);
    node->DisableItem(2);
    GUIPopupMenu* menu = Open(node);
    system->Update(1.0f);

    const auto [ax, ay] = RowCentre(menu, 0);
    Step(ax, ay);
    EXPECT_EQ(menu->GetHoverIndex(), 0);
    // The bottom and right edges of a row are outside it, the top-left corner inside.
    const GUIPopupMenuEntry& first = menu->GetRows()[0];
    // Row rectangles are half open. The point (303, 202) is the corner of the first row and hits
    // it, while x = 301 + 122 = 423 is already past its right edge.
    Step(menu->GetRect().left + first.iconRect.left, menu->GetRect().top + first.iconRect.top);
    EXPECT_EQ(menu->GetHoverIndex(), 0);
    Step(menu->GetRect().left + first.textRect.right, ay);
    EXPECT_EQ(menu->GetHoverIndex(), -1);

    // Row 1 is the separator and row 2 the disabled string. Neither takes the highlight, and
    // clicking them neither sends a command nor closes the menu.
    for (zk_size_t row : {1u, 2u}) {
        ClickRow(menu, row);
        EXPECT_EQ(menu->GetHoverIndex(), -1) << row;
    }
    // The frame, between rows.
    Click(menu->GetRect().left + 1, menu->GetRect().top + 1);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(target->commands.empty());

    Step(ax, ay);
    EXPECT_EQ(menu->GetHoverIndex(), 0);
    Step(ax - 200, ay);  // off the menu
    EXPECT_EQ(menu->GetHoverIndex(), -1);

    // An item whose life ended while shown is no longer chosen.
    node->GetItems()[0]->EndLife();
    ClickRow(menu, 0);
    EXPECT_EQ(menu->GetHoverIndex(), -1);
    EXPECT_TRUE(target->commands.empty());
    EXPECT_TRUE(menu->IsOpen());
}

// ---------------------------------------------------------------------------------------------
// Commands, sub-menus and closing.

TEST_F(GuiPopupMenuTest, ChoosingAStringSendsItsIdToTheRootsTargetAndClosesTheChain) {
    GUIPopupMenuNode* node = Node();
    node->AddString(GUIString(u"top"), 4, -1);
    GUIPopupMenuNode* sub = node->AddNode(GUIString(u"more"), -1, -1);
    sub->AddString(GUIString(u"deep"), 6, -1);

    GUIPopupMenu* menu = Open(node);
    system->Update(1.0f);
    ClickRow(menu, 0);
    // The command arrives within the frames of the click itself. The menu's death is checked after
    // one more Update.
    EXPECT_EQ(target->commands, (std::vector<zk_int32>{4}));
    system->Update(1.0f);
    EXPECT_FALSE(menu->IsAlive());
    EXPECT_EQ(node->GetLockCount(), 0);

    target->commands.clear();
    // The node is free again after the first menu's death and can be shown by a new one.
    menu = Open(node);
    system->Update(1.0f);
    ClickRow(menu, 1);
    GUIPopupMenu* child = menu->GetSubMenu();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsOpen());
    EXPECT_EQ(child->GetParentMenu(), menu);
    EXPECT_EQ(child->GetRootMenu(), menu);
    // A sub-menu has no target of its own. Its choice travels up to the root menu, whose target
    // receives the 6 further down.
    EXPECT_EQ(child->GetCommandTarget(), nullptr);
    EXPECT_EQ(child->GetNode(), sub);
    // Right of the node item's text rectangle in screen coordinates, level with its top.
    EXPECT_EQ(child->GetRect().left, menu->GetRect().left + menu->GetRows()[1].textRect.right);
    EXPECT_EQ(child->GetRect().top, menu->GetRect().top + menu->GetRows()[1].textRect.top);
    EXPECT_TRUE(target->commands.empty());
    EXPECT_EQ(sub->GetLockCount(), 1);
    // Both menus draw above everything else, the sub-menu last.
    ASSERT_GE(manager->GetZOrder().size(), 2u);
    // The back of the z-order is drawn last and therefore lies on top. The order of the recorded
    // texts below confirms it: the root's titles and the node's arrow come before the sub-menu's
    // string.
    EXPECT_EQ(manager->GetZOrder().back().Get(), child);
    EXPECT_EQ(manager->GetZOrder()[manager->GetZOrder().size() - 2].Get(), menu);
    ZKTest::RecordingRender render;
    system->Draw(&render);
    std::vector<std::u16string> drawn;
    for (const auto& text : render.texts) drawn.push_back(text.text);
    EXPECT_EQ(drawn, (std::vector<std::u16string>{u"top", u"more", u">", u"deep"}));

    // The fixture holds only menus made by Open. The sub-menu was created by the click, so the
    // test needs its own holder to ask about it after it closes.
    TGUIObjectPtr<GUIPopupMenu> heldChild(child);
    ClickRow(child, 0);
    EXPECT_EQ(target->commands, (std::vector<zk_int32>{6}));
    system->Update(1.0f);
    EXPECT_FALSE(menu->IsAlive());
    EXPECT_FALSE(heldChild->IsAlive());
    EXPECT_EQ(sub->GetLockCount(), 0);
}

TEST_F(GuiPopupMenuTest, OpeningASecondSubMenuClosesTheFirst) {
    GUIPopupMenuNode* node = Node();
    GUIPopupMenuNode* one = node->AddNode(GUIString(u"one"), -1, -1);
    GUIPopupMenuNode* two = node->AddNode(GUIString(u"two"), -1, -1);
    one->AddString(GUIString(u"x"), 1, -1);
    GUIPopupMenu* menu = Open(node);
    system->Update(1.0f);

    ClickRow(menu, 0);
    // Held before the second click, which closes this sub-menu; without a holder the later checks
    // on it could touch freed memory.
    TGUIObjectPtr<GUIPopupMenu> first(menu->GetSubMenu());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetNode(), one);
    // The first sub-menu starts at x = 423 and the row's centre is at 363, so the click still
    // lands on the root.
    ClickRow(menu, 1);
    TGUIObjectPtr<GUIPopupMenu> second(menu->GetSubMenu());
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(second->GetNode(), two);
    EXPECT_FALSE(first->IsAlive());
    // Closing a sub-menu unlocks the node it showed, even though the root menu stays open and
    // keeps its own node locked.
    EXPECT_EQ(one->GetLockCount(), 0);
    EXPECT_TRUE(second->IsOpen());
    EXPECT_TRUE(menu->IsOpen());
    // The empty sub-node shows its "NoItem" row.
    ASSERT_EQ(second->GetRows().size(), 1u);
    EXPECT_FALSE(second->GetRows()[0].item->IsEnabled());
}

TEST_F(GuiPopupMenuTest, ActivationOutsideTheChainClosesTheRootOnceItHasBeenActive) {
    GUIPopupMenuNode* node = Node();
    GUIPopupMenuNode* sub = node->AddNode(GUIString(u"sub"), -1, -1);
    sub->AddString(GUIString(u"x"), 1, -1);
    GUIPopupMenu* menu = Open(node);

    // Before its own activation arrives, other windows' activations are ignored.
    EXPECT_EQ(menu->IsArmed(), 0u);
    // The handler is called directly to play a late activation of the target, before any frame has
    // delivered the menu's own. Closing at this point would make a menu vanish as it opens.
    menu->OnActiveWindowChanged(TGUIObjectWeakPtr<GUIWindowBase>(target.Get()), TGUIObjectWeakPtr<GUIWindowBase>());
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->IsArmed(), 0u);
    // This frame delivers the menu's own activation and arms it. From here on, activation of a
    // window outside the chain counts as leaving the menu.
    system->Update(1.0f);
    EXPECT_EQ(menu->IsArmed(), 1u);

    // Clicks inside the chain activate its members: the chain stays open.
    ClickRow(menu, 0);
    TGUIObjectPtr<GUIPopupMenu> child(menu->GetSubMenu());
    ASSERT_TRUE(child);
    const auto [cx, cy] = RowCentre(child.Get(), 0);
    Step(cx, cy);
    // Activation passes from the sub-menu back to the root by a click, then to the sub-menu again
    // by a direct call. Both windows belong to the chain, so the root must not take either change
    // as a reason to close.
    Click(menu->GetRect().left + 1, menu->GetRect().top + 1);  // the root's frame
    EXPECT_EQ(manager->GetActiveWindow(), menu);
    ASSERT_TRUE(manager->ActivateWindow(child.Get()));
    system->Update(1.0f);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(child->IsOpen());

    // Any other window's activation closes the root and its sub-menu.
    ASSERT_TRUE(manager->ActivateWindow(target.Get()));
    system->Update(1.0f);
    EXPECT_FALSE(menu->IsAlive());
    EXPECT_FALSE(child->IsAlive());
    EXPECT_TRUE(target->commands.empty());
}

TEST_F(GuiPopupMenuTest, AClickOutsideTheMenuClosesIt) {
    GUIPopupMenuNode* node = Node();
    node->AddString(GUIString(u"a"), 1, -1);
    GUIPopupMenu* menu = Open(node);
    system->Update(1.0f);
    // The point lies inside the target's 100 by 100 area and well left of the menu at 301. The
    // click reaches the target, and the change of active window closes the menu without a command.
    Click(50, 50);  // on the target window
    system->Update(1.0f);
    EXPECT_FALSE(menu->IsAlive());
    EXPECT_TRUE(target->commands.empty());
}

TEST_F(GuiPopupMenuTest, RandomBuildingAndPointerTrafficLeavesEveryNodeUnlocked) {
    // A fixed pseudo-random script: items added to random nodes (refused while shown), menus
    // opened, clicks on the rows of the open menus, activations and closes.
    zk_uint32 seed = 12345u;
    auto next = [&seed](zk_uint32 n) {
        // A linear congruential step on unsigned arithmetic, which wraps modulo 2^32. The upper
        // half is used because the low bits of such a generator repeat quickly. The first call
        // turns 12345 into 3554416254, whose upper half is 54236. The argument n must not be 0.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<GUIPopupMenuNode*> tree{Node()};
    std::vector<TGUIObjectPtr<GUIPopupMenu>> shown;
    zk_size_t refused = 0, subMenus = 0;
    for (int round = 0; round < 600; ++round) {
        GUIPopupMenuNode* node = tree[next(static_cast<zk_uint32>(tree.size()))];
        GUIPopupMenu* open = nullptr;
        // Picks the last root menu in the list that is still open, or null if there is none.
        for (auto& menu : shown)
            if (menu->IsOpen()) open = menu.Get();
        // Walks down the chain of open sub-menus, going one level deeper in about two of three
        // draws. Thus clicks fall on inner menus as well as on the root. A number is drawn only
        // when there is a level to enter.
        while (open != nullptr && open->GetSubMenu() != nullptr && open->GetSubMenu()->IsOpen() && next(3) != 0)
            open = open->GetSubMenu();
        switch (next(10)) {
            case 0:
            case 1:
                // Ids run from 0 to 3, so many strings share one, and positions run from -1
                // (append) to 3. A null result is a refusal by a node on show, which the end of
                // the test requires to have happened.
                if (!node->AddString(GUIString(u"s"), static_cast<zk_int32>(next(4)), static_cast<zk_int32>(next(5)) - 1))
                    ++refused;
                break;
            case 2:
                // The raw pointer stays usable because the new node is held by its parent's item
                // list, and the tree's first node by the fixture.
                if (GUIPopupMenuNode* sub = node->AddNode(GUIString(u"n"), -1, -1)) tree.push_back(sub);
                break;
            case 3:
                node->AddSeparator(-1, 0);
                // Sets and clears random bits from 0 to 7 on the strings with the drawn id. Later
                // clicks therefore meet enabled and disabled items. Separators and nodes are added
                // here with id -1 and are not matched.
                node->SetItemFlags(static_cast<zk_int32>(next(4)), next(8), next(8));
                break;
            case 4:
                // One root menu is open at a time, and it shows the first node; the other nodes
                // come on show through clicks. When a menu is already open, one draw in four
                // activates the target instead, which closes an armed chain from outside.
                if (open == nullptr) {
                    shown.push_back(TGUIObjectPtr<GUIPopupMenu>(GUINew<GUIPopupMenu>(tree[0])));
                    const zk_int32 x = static_cast<zk_int32>(next(300)), y = static_cast<zk_int32>(next(200));
                    shown.back()->Popup(target.Get(), target.Get(), Rect{x, y, x + 1, y + 1});
                } else if (next(4) == 0) {
                    manager->ActivateWindow(target.Get());
                }
                break;
            default:
                // A row count of 0 would make the draw below divide by zero, hence the check for
                // rows before the click.
                if (open != nullptr && !open->GetRows().empty()) {
                    ClickRow(open, next(static_cast<zk_uint32>(open->GetRows().size())));
                    if (open->GetSubMenu() != nullptr) ++subMenus;
                } else {
                    system->Update(1.0f);
                }
                break;
        }
    }
    // Closes every root menu the script made, including those it has already closed. Sub-menus
    // that are still open have to go with their roots, or the lock counts and the window count
    // below would not come out right.
    for (auto& menu : shown) menu->Close();
    system->Update(1.0f);
    for (auto& menu : shown) EXPECT_FALSE(menu->IsAlive());
    for (GUIPopupMenuNode* node : tree) EXPECT_EQ(node->GetLockCount(), 0);
    EXPECT_EQ(manager->CountOpenWindows(), 1) << "only the target is left";
    // The script did reach every path.
    EXPECT_GT(target->commands.size(), 0u);
    EXPECT_GT(refused, 0u);
    EXPECT_GT(subMenus, 0u);
    EXPECT_GT(shown.size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

std::string DescribeMenuShape(const ZKTest::RecordingRender::Primitive& p) {
    char line[160];
    // The kind of shape is told from its vertex count: 16 make a frame and 4 a quad. Vertices 0
    // and 7 of a frame, or 0 and 3 of a quad, give the opposite corners. A quad also prints the
    // colours of vertices 0 and 1, so a gradient shows up as two different values.
    const auto& v = p.vertices;
    if (v.size() == 16)
        std::snprintf(line, sizeof line, "frame %g,%g,%g,%g %08X blend %u", v[0].x, v[0].y, v[7].x, v[7].y, v[0].color,
                      p.blendMode);
    else if (v.size() == 4)
        std::snprintf(line, sizeof line, "quad %g,%g,%g,%g %08X %08X blend %u", v[0].x, v[0].y, v[3].x, v[3].y,
                      v[0].color, v[1].color, p.blendMode);
    else
        std::snprintf(line, sizeof line, "shape of %zu", v.size());
    return line;
}

TEST_F(GuiPopupMenuTest, DrawingPaintsPanelHighlightAndEachItem) {
    GUIPopupMenuNode* node = Node();
    node->AddString(GUIString(u"a"), 1, -1);
    node->AddSeparator(-1, -1);
    node->AddCheckString(GUIString(u"c"), 3, -1);
    node->AddString(GUIString(u"d"), 4, -1);
    GUIPopupMenuNode* off = node->AddNode(GUIString(u"n"), -1, -1);
    node->DisableItem(4);
    // Clears the node's flags directly, because it was added with id -1 and has no id of its own
    // to be found by.
    off->SetFlags(0);
    GUIPopupMenu* menu = Open(node);
    const GUIPointerState over{30, 5, 0, 0};
    // Calls the handler with a point relative to the menu: (30, 5) lies within the first row,
    // which covers 2 to 122 by 2 to 16. No system frame is needed to set the highlight.
    menu->OnMouseMove(&over);
    ASSERT_EQ(menu->GetHoverIndex(), 0);

    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    menu->Draw(context);
    std::vector<std::string> shapes;
    for (const auto& p : render.primitives) shapes.push_back(DescribeMenuShape(p));
    // 124 x 66: rows of 14, 2, 14, 14, 14 with 1 between, inside a frame of 2.
    ASSERT_GE(shapes.size(), 8u);
    // Panel first, then highlight, then the items from top to bottom, since later shapes cover
    // earlier ones. The check box is 12 by 10 and centred in its icon cell: the cell's centre is
    // (10, 27), which gives 4 to 16 and 22 to 32. The inner quads of the highlight and the box are
    // inset by 1.
    const std::vector<std::string> expected = {
        "quad 18,1,123,65 FFDCDCDC FFDCDCDC blend 0",  // body
        "quad 1,1,18,65 FFDCDCDC FF646464 blend 0",    // icon column, left to right
        "frame 0,0,124,66 FF646464 blend 0",
        "frame 2,2,122,16 C80000B4 blend 1",  // highlight of row 0
        "quad 3,3,121,15 640000B4 640000B4 blend 1",
        "quad 22,17,122,19 C8404040 C8404040 blend 0",  // separator, not blended
        "frame 4,22,16,32 FFA0A0A0 blend 0",            // check box of "c"
        "quad 5,23,15,31 FFF0F0F0 FFF0F0F0 blend 0",
    };
    EXPECT_EQ(std::vector<std::string>(shapes.begin(), shapes.begin() + 8), expected);
    EXPECT_EQ(shapes.size(), 8u) << "an unticked box draws no mark";

    // Five texts for four titled rows: the separator has none and the node has two. The node's
    // title and its mark share one rectangle and differ in their horizontal alignment.
    ASSERT_EQ(render.texts.size(), 5u);
    const std::u16string words[] = {u"a", u"c", u"d", u"n", u">"};
    const Rect rects[] = {{22, 2, 122, 16}, {22, 20, 122, 34}, {22, 35, 122, 49}, {22, 50, 122, 64}, {22, 50, 122, 64}};
    for (zk_size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(render.texts[i].text, words[i]) << i;
        EXPECT_EQ(render.texts[i].rect, rects[i]) << i;
    }
    // Disabled strings and a disabled node's mark are in "TEXT_DISABLE"; the mark sits right.
    EXPECT_EQ(render.texts[2].style.color, 0xFF808080u);
    zk_size_t colourChanges = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // the log entries that begin with the prefix.
    for (const std::string& line : render.log) colourChanges += line.rfind("color ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(colourChanges, 1u) << "a node's title keeps the font colour";
    EXPECT_EQ(render.texts[4].style.color, 0xFF808080u);
    EXPECT_EQ(render.texts[4].style.hAlign, 2);

    // Ticked: the mark is added.
    node->CheckItem(3);
    render.primitives.clear();
    menu->Draw(context);
    EXPECT_EQ(render.primitives.size(), 9u);
}

}  // namespace GuiPopupMenuTests
