// The texture list on a scripted system: its columns and the cells of each kind of row, the
// references it holds on the textures (taken, released by removal, Clear and closing), the preview
// following the selection, the viewer a double click opens and the split of the client area; the
// tweaker items of viewers and lists, which let their textures go on Detach; and the registration
// of the yaw-pitch and texture classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/BudgetAllocator.h"
#include "Fixtures/GuiFakeTexture.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUITextureList.h"
#include "GuiFramework/GUITextureViewer.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerGroup.h"
#include "GuiFramework/GUITweakerGroupBuilder.h"
#include "GuiFramework/GUIYawPitchControl.h"
#include "GuiFramework/TGUITweakerItem.h"

namespace GuiTextureListTests {

using namespace GuiFramework;
using ZKTest::GuiFakeTexture;
typedef TGUI_RECT<zk_int32> Rect;

// Each UTF-16 unit is cut to one char, so the result is faithful for ASCII text only, which is all
// these tests use. A null GetCStr gives an empty string.
std::string Narrow(const GUIString& s) {
    std::string out;
    for (const zk_wchar* p = s.GetCStr(); p != nullptr && *p != 0; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

// Sets up a system with one list under its root window and counts heap blocks before and after, so
// every test also fails on a leak. Tests may close the list themselves; the teardown closes it
// again.
class GuiTextureListTest : public ::testing::Test {
protected:
    // The system must be initialised first, because the list takes the root window as its parent.
    // The list gets the style a tweaker group would give it, so it is not a top-level window.
    GuiTextureListTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        list = GUINew<GUITextureList>(system->GetRootWindow(), GUIString(u"textures"), GUITweakerGroup::kTextureListStyle,
                                      0u);
    }
    // The order matters: the list is closed and a frame runs while the system still works, then
    // the references on list and textures go, and the system goes last. The count is read in the
    // body because the heap is still alive there; members are destroyed only afterwards.
    ~GuiTextureListTest() override {
        if (list) list->Close();
        Frame();
        list.Reset();
        textures.clear();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    void Frame() { system->Update(0.0f); }
    // The fixture keeps one reference on each texture, so a strong count of 1 in a test means that
    // nobody else holds it. The returned pointer stays good until teardown, even when the vector
    // grows, since only the smart pointers move.
    GuiFakeTexture* Texture(zk_uint32 kind, zk_uint32 w, zk_uint32 h, zk_uint32 format, zk_uint32 mips) {
        textures.emplace_back(GUINew<GuiFakeTexture>(kind, w, h, format, mips));
        return textures.back().Get();
    }
    // The cells of a row by column id 0 to 5.
    std::vector<std::string> Cells(zk_int32 row) const {
        std::vector<std::string> out;
        // The row must exist; the item is used without a check, so tests assert the item count
        // first.
        const GUIListViewItem* item = list->GetListView()->GetItem(row);
        for (zk_int16 id = 0; id <= 5; ++id) out.push_back(Narrow(item->GetColumnText(id)));
        return out;
    }
    // Every open top-level viewer under the root window.
    std::vector<GUITextureViewer*> RootViewers() const {
        // Looks at direct children of the root only, so a list's preview or a viewer inside a
        // dialog's group is not found. Closed viewers that still stand in the child array are left
        // out as well.
        std::vector<GUITextureViewer*> out;
        for (const TGUIObjectPtr<GUIWindowBase>& child : *system->GetRootWindow()->GetChildren())
            if (child.IsValid() && child->IsOpen() &&
                child->GetRuntimeClass() == ZKRF::GetRuntimeClassOf<GUITextureViewer>())
                out.push_back(static_cast<GUITextureViewer*>(child.Get()));
        return out;
    }

    // Must stay the first member: blocksAtStart reads it in its initialiser, and reverse
    // destruction lets it outlive the pointers below.
    ZKTest::GuiTestHeap heap;
    // Taken before the constructor body makes the system and the list, so all that those two
    // allocate has to be back by the end of the teardown.
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITextureList> list;
    std::vector<TGUIObjectPtr<GuiFakeTexture>> textures;
};

TEST_F(GuiTextureListTest, ColumnsAndTheCellsOfEachKindOfRow) {
    ASSERT_TRUE(list->IsOpen());
    GUIListView* view = list->GetListView();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> headers;
    for (const GUIListViewColumn& column : view->GetColumns())
        headers.push_back(Narrow(column.name) + " " + std::to_string(column.id) + " " + std::to_string(column.width));
    // Columns stand in display order, which differs from id order: Size has id 3 but comes before
    // Format with id 2. Cells() reads by id, so there the format precedes the size.
    EXPECT_EQ(headers, (std::vector<std::string>{"Name 0 80", "Type 1 30", "Size 3 60", "Format 2 60", "Mip 4 30",
                                                 "Path 5 120"}));

    GuiFakeTexture* plain = Texture(GUITextureBase::kKind2D, 64, 64, 45, 7);
    GuiFakeTexture* cube = Texture(GUITextureBase::kKindCube, 4096, 4096, 0, 12);
    // A width of 0 and a format number with no name of its own: the row is still filled, with
    // "0x1" and "INVALID". Only format 134, used below, leaves cells blank.
    GuiFakeTexture* volume = Texture(GUITextureBase::kKind3D, 0, 1, 133, 1);
    // Kind 9 is none of the three kinds used above, so its type cell must fall back to "?".
    GuiFakeTexture* odd = Texture(9, 1, 1, 45, 1);
    GuiFakeTexture* unknown = Texture(GUITextureBase::kKind2D, 64, 64, 134, 3);
    EXPECT_TRUE(list->AddTexture(GUIString(u"albedo"), plain, GUIString(u"title:/tex/a.tpf")));
    EXPECT_TRUE(list->AddTexture(GUIString(u"sky"), cube, GUIString()));
    EXPECT_TRUE(list->AddTexture(GUIString(u"fog"), volume, GUIString()));
    EXPECT_TRUE(list->AddTexture(GUIString(u"odd"), odd, GUIString()));
    EXPECT_TRUE(list->AddTexture(GUIString(u"lost"), unknown, GUIString(u"x")));
    // A null texture is refused and adds no row, hence five rows after six calls.
    EXPECT_FALSE(list->AddTexture(GUIString(u"none"), nullptr, GUIString()));
    ASSERT_EQ(view->GetItemCount(), 5);
    // By id: Name, Type, Format, Size, Mip, Path.
    EXPECT_EQ(Cells(0), (std::vector<std::string>{"albedo", "2D", "A8R8G8B8", "64x64", "7", "title:/tex/a.tpf"}));
    // The size cell shows one face, 4096x4096, and not the unfolded cross the viewer draws. An
    // empty path gives an empty cell.
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"sky", "CUBE", "DXT1", "4096x4096", "12", ""}));
    EXPECT_EQ(Cells(2), (std::vector<std::string>{"fog", "3D", "INVALID", "0x1", "1", ""}));
    EXPECT_EQ(Cells(3)[1], "?");
    EXPECT_EQ(Cells(4), (std::vector<std::string>{"lost", "", "", "", "", ""}));
    // The row keeps the whole pointer and a reference.
    EXPECT_EQ(view->GetItem(1)->userData, reinterpret_cast<uintptr_t>(cube));
    EXPECT_EQ(GUITextureList::TextureOf(view->GetItem(4)), unknown);
    // One reference is the fixture's and one the row's. The row of unknown format holds its
    // texture like the others, although its cells are blank.
    for (GuiFakeTexture* t : {plain, cube, volume, odd, unknown}) EXPECT_EQ(t->GetStrongCount(), 2u);
}

TEST_F(GuiTextureListTest, TheListsReferencesGoWithRemovalClearAndClosing) {
    GuiFakeTexture* a = Texture(GUITextureBase::kKind2D, 8, 8, 45, 1);
    GuiFakeTexture* b = Texture(GUITextureBase::kKind2D, 8, 8, 45, 1);
    GuiFakeTexture* c = Texture(GUITextureBase::kKind2D, 8, 8, 45, 1);
    list->AddTexture(GUIString(u"a"), a, GUIString());
    list->AddTexture(GUIString(u"b"), b, GUIString());
    EXPECT_TRUE(list->RemoveTexture(a));
    EXPECT_EQ(a->GetStrongCount(), 1u);
    EXPECT_EQ(list->GetListView()->GetItemCount(), 1);
    // A texture already removed, one never added and a null pointer all report false and leave the
    // remaining row of b alone.
    EXPECT_FALSE(list->RemoveTexture(a));
    EXPECT_FALSE(list->RemoveTexture(c));
    EXPECT_FALSE(list->RemoveTexture(nullptr));
    list->AddTexture(GUIString(u"c"), c, GUIString());
    list->Clear();
    EXPECT_EQ(list->GetListView()->GetItemCount(), 0);
    EXPECT_EQ(b->GetStrongCount(), 1u);
    EXPECT_EQ(c->GetStrongCount(), 1u);

    // A row that cannot be made takes no reference.
    ZKTest::BudgetAllocator face(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    // The allocator is swapped for this one call and put back before the checks, which is why the
    // result is kept in a variable instead of being tested in place.
    GUIObjectAllocator = &face;
    const bool added = list->AddTexture(GUIString(u"a"), a, GUIString());
    GUIObjectAllocator = objects;
    EXPECT_FALSE(added);
    // A reference taken before the row was made and not given back would show here as 2.
    EXPECT_EQ(a->GetStrongCount(), 1u);
    EXPECT_EQ(list->GetListView()->GetItemCount(), 0);

    // Closing lets go of every row's texture; so does a list destroyed without closing.
    list->AddTexture(GUIString(u"a"), a, GUIString());
    list->Close();
    Frame();
    EXPECT_EQ(a->GetStrongCount(), 1u);
    TGUIObjectPtr<GUITextureList> other(
        GUINew<GUITextureList>(system->GetRootWindow(), GUIString(u"other"), 0x1u, 0u));
    other->AddTexture(GUIString(u"b"), b, GUIString());
    EXPECT_EQ(b->GetStrongCount(), 2u);
    // This list never gets Close. Its end of life alone must return the row's reference, and at
    // once, since no frame runs before the count.
    other->EndLife();
    EXPECT_EQ(b->GetStrongCount(), 1u);
}

TEST_F(GuiTextureListTest, ThePreviewFollowsTheSelectionAndADoubleClickOpensAViewer) {
    GuiFakeTexture* a = Texture(GUITextureBase::kKind2D, 64, 32, 45, 1);
    GuiFakeTexture* unknown = Texture(GUITextureBase::kKind2D, 64, 32, 134, 1);
    list->AddTexture(GUIString(u"a"), a, GUIString());
    list->AddTexture(GUIString(u"lost"), unknown, GUIString());
    GUIListView* view = list->GetListView();
    GUITextureViewer* preview = list->GetPreview();
    ASSERT_NE(preview, nullptr);
    view->SetSelection(0);
    Frame();
    // Checked after a frame has run; the preview is not required to change within SetSelection
    // itself.
    EXPECT_EQ(preview->GetTexture(), a);
    // A selection of -1 means no row, and the preview must then let go of its texture instead of
    // keeping the last one.
    view->SetSelection(-1);
    Frame();
    EXPECT_EQ(preview->GetTexture(), nullptr);

    // Activation through the list view's push command.
    view->SetSelection(0);
    view->OnCommand(GUICommand{GUICMD_PUSH, 0, 0});
    Frame();
    std::vector<GUITextureViewer*> opened = RootViewers();
    ASSERT_EQ(opened.size(), 1u);
    GUITextureViewer* viewer = opened[0];
    EXPECT_EQ(Narrow(viewer->GetName()), "a");
    EXPECT_EQ(viewer->GetTexture(), a);
    EXPECT_TRUE(viewer->IsTopLevel());
    EXPECT_EQ(viewer->GetStyle() & GUITextureViewer::kCloneStyle, GUITextureViewer::kCloneStyle);
    // This list is not top-level: the top-level window it sits in owns the viewer.
    EXPECT_EQ(viewer->GetOwner(), list->GetTopLevel());
    // The viewer is sized from the inside out: its client area is the texture's 64 x 32 and the
    // borders of the clone style are added around it.
    const Rect outer = GUIWidget::AdjustWindowRect(system.Get(), Rect{0, 0, 64, 32}, GUITextureViewer::kCloneStyle);
    EXPECT_EQ(viewer->GetWidth(), outer.right - outer.left);
    EXPECT_EQ(viewer->GetHeight(), outer.bottom - outer.top);
    // The row of unknown format opens nothing.
    view->SetSelection(1);
    view->OnCommand(GUICommand{GUICMD_PUSH, 0, 0});
    Frame();
    // Still 1, the viewer opened for the first row, which has not been closed yet.
    EXPECT_EQ(RootViewers().size(), 1u);
    viewer->Close();
}

TEST_F(GuiTextureListTest, ThePreviewTakesAThirdOfTheLongerSide) {
    GUITextureViewer* preview = list->GetPreview();
    GUIListView* view = list->GetListView();
    // Grows the wanted client size by the borders of the list's style, then checks that the client
    // area came out exact. A failed ASSERT leaves only the lambda; the test itself goes on.
    auto client = [&](zk_int32 w, zk_int32 h) {
        const Rect r = GUIWidget::AdjustWindowRect(system.Get(), Rect{0, 0, w, h}, list->GetStyle());
        list->SetWindowPos(0, 0, r.right - r.left, r.bottom - r.top);
        ASSERT_EQ(list->GetLocalClientRect().Width(), w);
        ASSERT_EQ(list->GetLocalClientRect().Height(), h);
    };
    // Before any resize the client area is 200 x 160, passed through the system's scaling.
    EXPECT_EQ(list->GetLocalClientRect().Width(), system->ScaleSize(200));
    EXPECT_EQ(list->GetLocalClientRect().Height(), system->ScaleSize(160));
    client(300, 100);
    // Width is the longer side: 300 / 3 = 100, so the preview takes x 0 to 100 at full height and
    // the rows get x 100 to 300.
    EXPECT_EQ(preview->GetRect(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(view->GetRect(), (Rect{100, 0, 300, 100}));
    client(100, 301);
    // Now height is longer: 301 / 3 = 100 in whole numbers. The list view takes the remaining 201
    // pixels, so the lost remainder leaves no gap at the bottom.
    EXPECT_EQ(preview->GetRect(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(view->GetRect(), (Rect{0, 100, 100, 301}));
    // Too small: left as it was.
    client(9, 200);
    // A new split would have put the list view at y 200 / 3 = 66; the unchanged 100 shows that a
    // width of 9 stopped the layout.
    EXPECT_EQ(view->GetRect(), (Rect{0, 100, 100, 301}));
}

// Adds no state of its own; it gives the tweaker tests their own suite name while they keep the
// fixture's leak check.
class GuiTextureTweakerItemTest : public GuiTextureListTest {};

TEST_F(GuiTextureTweakerItemTest, ViewersAndListsInGroupsLetTheirTexturesGoOnDetach) {
    TGUIObjectPtr<GUITweakerDialog> dialog(GUINew<GUITweakerDialog>(
        system->GetRootWindow(), GUIString(u"Tweaks"), static_cast<zk_uint32>(GUIWS_TOPLEVEL)));
    GuiFakeTexture* shown = Texture(GUITextureBase::kKind2D, 32, 32, 45, 1);
    GuiFakeTexture* listed = Texture(GUITextureBase::kKind2D, 32, 32, 45, 1);
    GUITweakerGroupBuilder builder(dialog.Get());
    TGUITweakerItem<GUITextureViewer>* viewerItem = builder.AddTextureViewer(GUIString(u"view"), shown);
    TGUITweakerItem<GUITextureList>* listItem = dialog->AddTextureList(GUIString(u"list"));
    ASSERT_NE(viewerItem, nullptr);
    ASSERT_NE(listItem, nullptr);
    // The item template has no runtime class of its own: asked for one, it answers with that of
    // GUITweakerItem.
    EXPECT_EQ(viewerItem->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUITweakerItem>());
    const GUITweakerItemArray& items = dialog->GetCurrentGroup()->GetItems();
    // One item came through the builder and one straight from the dialog; both must land in the
    // same current group, in the order of the calls.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Get(), viewerItem);
    EXPECT_EQ(items[1].Get(), listItem);
    GUITextureViewer* viewer = viewerItem->GetWidget();
    GUITextureList* texList = listItem->GetWidget();
    EXPECT_EQ(viewer->GetParent(), dialog->GetCurrentGroup());
    // A group box keeps no border; the rest of each style stays.
    EXPECT_EQ(viewer->GetStyle(), GUITweakerGroup::kTextureViewerStyle);
    EXPECT_EQ(texList->GetStyle(), GUITweakerGroup::kTextureListStyle);
    EXPECT_EQ(viewer->GetTexture(), shown);
    texList->AddTexture(GUIString(u"t"), listed, GUIString());
    Frame();
    EXPECT_EQ(shown->GetStrongCount(), 2u);
    // The fixture and the row. Nothing is selected yet, so the list's preview holds no reference.
    EXPECT_EQ(listed->GetStrongCount(), 2u);

    // A double click on a row of a list inside the dialog: the dialog owns the new viewer.
    texList->GetListView()->SetSelection(0);
    texList->GetListView()->OnCommand(GUICommand{GUICMD_PUSH, 0, 0});
    Frame();
    std::vector<GUITextureViewer*> opened = RootViewers();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->GetOwner(), dialog.Get());
    EXPECT_EQ(texList->GetPreview()->GetTexture(), listed);
    // Four holders: the fixture, the row, the list's preview and the viewer just opened.
    EXPECT_EQ(listed->GetStrongCount(), 4u);
    opened[0]->Close();
    Frame();

    dialog->Close();
    // Read straight after Close and before any frame, while the dialog pointer is still held:
    // detaching itself must drop the textures, not the later destruction of the widgets.
    EXPECT_EQ(viewer->GetTexture(), nullptr);
    EXPECT_EQ(texList->GetListView()->GetItemCount(), 0);
    EXPECT_EQ(shown->GetStrongCount(), 1u);
    Frame();
    dialog.Reset();
    EXPECT_EQ(listed->GetStrongCount(), 1u);
}

TEST_F(GuiTextureTweakerItemTest, EveryAllocationFailureLeavesAnItemOrNone) {
    TGUIObjectPtr<GUITweakerDialog> dialog(GUINew<GUITweakerDialog>(
        system->GetRootWindow(), GUIString(u"Tweaks"), static_cast<zk_uint32>(GUIWS_TOPLEVEL)));
    GuiFakeTexture* texture = Texture(GUITextureBase::kKind2D, 32, 32, 45, 1);
    // Objects only: a container that cannot grow outside a transaction stops the program.
    ZKTest::BudgetAllocator face(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    bool wholeViewer = false, wholeList = false;
    // The budget grows by one each round, so the allocations of both calls take turns at being the
    // first to fail. The loop ends once both items came out whole; the limit of 400 keeps a run
    // that never succeeds from going on forever.
    for (zk_int32 budget = 0; budget < 400 && !(wholeViewer && wholeList); ++budget) {
        face.budget = budget;
        GUIObjectAllocator = &face;
        TGUITweakerItem<GUITextureViewer>* viewerItem = dialog->AddTextureViewer(GUIString(u"v"), texture);
        // Set again because the viewer above has used up some of it; both calls start from the
        // same budget.
        face.budget = budget;
        TGUITweakerItem<GUITextureList>* listItem = dialog->AddTextureList(GUIString(u"l"));
        GUIObjectAllocator = objects;
        if (viewerItem != nullptr) {
            // A returned item must have a widget that is open and, for a viewer, shows the
            // texture. The budget in the message tells which round failed.
            ASSERT_NE(viewerItem->GetWidget(), nullptr) << budget;
            EXPECT_TRUE(viewerItem->GetWidget()->IsOpen()) << budget;
            EXPECT_EQ(viewerItem->GetWidget()->GetTexture(), texture) << budget;
            wholeViewer = true;
        }
        if (listItem != nullptr) {
            ASSERT_NE(listItem->GetWidget(), nullptr) << budget;
            EXPECT_TRUE(listItem->GetWidget()->IsOpen()) << budget;
            // A list whose children could not be made refuses rows instead of failing.
            const bool added = listItem->GetWidget()->AddTexture(GUIString(u"t"), texture, GUIString());
            EXPECT_EQ(added, listItem->GetWidget()->GetListView() != nullptr) << budget;
            // A list may have its list view and still lack the preview. That is accepted as a
            // partial result, but does not count as whole.
            wholeList = wholeList || (added && listItem->GetWidget()->GetPreview() != nullptr);
        }
        Frame();
    }
    EXPECT_TRUE(wholeViewer && wholeList);
    dialog->Close();
    Frame();
    dialog.Reset();
    // The rounds pile up viewers and rows in one dialog, each with a reference on this texture;
    // after closing, the fixture's own must be the only one left.
    EXPECT_EQ(texture->GetStrongCount(), 1u);
}

// Runs without a GUI system: the classes are found by name although this test creates none of
// them.
TEST(GuiTextureRegistration, TheClassesTheirBasesMethodsAndTheThirdValueSignal) {
    ZKTest::GuiTestHeap heap;
    struct Row {
        const char* name;
        const char* base;
        std::vector<const char*> methods;
    };
    const Row rows[] = {{"GUIYawPitchTweaker", "GUITweakerBase", {"OnValueChanged"}},
                        {"GUIYawPitchControl", "GUIWidget", {"OnEditChanged"}},
                        {"GUITextureViewer", "GUIWidget", {}},
                        {"GUITextureList", "GUIWidget", {"OnSelect", "OnItemDblClk"}}};
    for (const Row& row : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(row.name);
        ASSERT_NE(cls, nullptr) << row.name;
        // Asserted because the next line reads the base class's name through this pointer.
        ASSERT_NE(cls->GetBaseClass(), nullptr) << row.name;
        EXPECT_STREQ(cls->GetBaseClass()->GetName(), row.base);
        for (const char* method : row.methods) EXPECT_NE(cls->FindMethod(method), nullptr) << row.name << method;
    }
    // Read from the class itself, without an instance; the name and number are properties of the
    // signal's static description.
    EXPECT_STREQ(GUIYawPitchControl::signalOnValueChanged.name, "signalOnValueChanged");
    EXPECT_EQ(GUIYawPitchControl::signalOnValueChanged.number, 0u);
}

}  // namespace GuiTextureListTests
