/*
 * Runs the item menus' tab row and the dialog that lists the items of the tab under the cursor.
 * The tabs read their count, labels and emptiness from the menu through an adapter, and the menu
 * gets them from the repository. A tab change is noticed by comparing the tab's first item type
 * with the one last shown, which rebuilds the dialog's list. Entering the list holds the tab
 * cursor and pushes the dialog as a group; once no group is left, the tabs take input again.
 * Pointer input is handled ahead of buttons, and a frame that it used reaches the base menus as
 * empty input.
 */
#include <memory>

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

// ---- CategoryListCtrl

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::Find(const FrontendEx::ComponentPath& path) const {
    return FrontendEx::SceneObjProxy(m_scene, path);
}

// The column is added to the first tab's id, so column 2 is part 99992547. Any row but 0 gets an
// empty proxy.
FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCell(zk_int32 column, zk_int32 row) {
    if (row != 0) return FrontendEx::SceneObjProxy();
    return Find(FrontendEx::ComponentPath{99992544, 99992544, 99992544, 99992545u + static_cast<zk_uint32>(column)});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCellPart(zk_int32 column, zk_int32 row) {
    if (row != 0) return FrontendEx::SceneObjProxy();
    return Find(FrontendEx::ComponentPath{99992544, 99992000u + static_cast<zk_uint32>(column)});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetListRoot(zk_int32) {
    return Find(FrontendEx::ComponentPath{99992544, 99992544, 99992905});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCellHitArea(zk_int32 column, zk_int32 row) {
    if (row != 0) return FrontendEx::SceneObjProxy();
    return Find(FrontendEx::ComponentPath{99992544, 99992544, 99992544, 99992545u + static_cast<zk_uint32>(column),
                                          99993600});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCellAbove(zk_int32) {
    return Find(FrontendEx::ComponentPath{99992544, 99992544, 99992544, 99992480});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCellBelow(zk_int32) {
    return Find(FrontendEx::ComponentPath{99992544, 99992544, 99992544, 99992512});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCellLeft() {
    return Find(FrontendEx::ComponentPath{99992544, 99992910});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetCellRight() {
    return Find(FrontendEx::ComponentPath{99992544, 99992915});
}

FrontendEx::SceneObjProxy CategoryListCtrl::CategoryLayoutProxy::GetHitArea() {
    return Find(FrontendEx::ComponentPath{99993600});
}

CategoryListCtrl::CategoryListCtrl(FrontendEx::FexLayoutSceneProxy* scene, CategoryList* list)
    : FrontendEx::FexGridControl(FeNewDynamic<CategoryLayoutProxy>(scene)), m_scene(scene), m_list(list) {}

// Holding the cursor stops only the grid's input. A pending redraw still runs, so a tab whose
// category has become empty changes its look even while the item list has control.
void CategoryListCtrl::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (m_cursorHeld == 0) FrontendEx::FexGridControl::HandleInput(frameTime, suspended, input);
    if (m_refreshPending != 0) {
        Redraw();
        m_refreshPending = 0;
    }
}

void CategoryListCtrl::SetupTabs(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    SetItemCount(m_list != nullptr ? m_list->GetCount() : 0);
    Setup(allocator, layout);
    SetCursor(0);
    Redraw();
}

// Each visible tab asks IsEmpty, which for the NPC menu builds that category's whole list. That
// makes a redraw costly, so call Invalidate when contents change instead of redrawing each frame.
void CategoryListCtrl::Redraw() {
    if (m_list == nullptr || GetLayoutProxy() == nullptr) return;
    const zk_int32 count = m_list->GetCount();
    for (zk_int32 cell = 0; cell < GetCellCount(); ++cell) {
        // Cells and categories differ once the row has scrolled, so text and emptiness are looked
        // up by item index while the part is found by cell. Cells without a category are left
        // untouched.
        const zk_int32 index = CellToItemIndex(cell);
        if (index < 0 || index >= count) continue;
        FrontendEx::SceneObjProxy tab =
            GetLayoutProxy()->GetCell(cell, 0).Child(FrontendEx::ComponentPath{kTabTextId});
        tab.Text.SetTextId(m_list->GetText(index));
        tab.Frame.PlayAnimation(m_list->IsEmpty(index) ? kAnimEmpty : kAnimFilled, 0, 0.0f);
    }
}

// ---- FeNpcItemSelectBaseMenu

zk_int32 FeNpcItemSelectBaseMenu::CategoryListAdapter::GetCount() const { return m_menu->GetCategoryCount(); }

FeTextId FeNpcItemSelectBaseMenu::CategoryListAdapter::GetText(zk_int32 index) const {
    const FeItemDataRepository* repository = m_menu->GetRepository();
    if (repository == nullptr || index < 0 || index >= repository->GetTabCount()) return FeTextId{0, 0};
    return repository->GetTabLabel(index);
}

bool FeNpcItemSelectBaseMenu::CategoryListAdapter::IsEmpty(zk_int32 index) const {
    return m_menu->IsCategoryEmpty(index);
}

// The base starts with a null component because the component is built on the scene that the base
// owns; it is set as soon as it exists. The adapter must stay declared before the tabs, which take
// its address, and the base keeps only a raw pointer to the component owned here.
FeNpcItemSelectBaseMenu::FeNpcItemSelectBaseMenu(const ItemMenuSetup& setup)
    : FeItemSelectBaseMenu(setup, nullptr),
      m_adapter(this),
      m_tabs(GetSceneProxy(), &m_adapter),
      m_repository(setup.repository) {
    m_ownComponent = FeMakeNpcItemSelectMenuComponent(GetSceneProxy());
    SetComponent(m_ownComponent.get());
}

FeNpcItemSelectBaseMenu::~FeNpcItemSelectBaseMenu() = default;

zk_int32 FeNpcItemSelectBaseMenu::GetCategoryCount() const {
    return m_repository ? m_repository->GetTabCount() : 0;
}

// A missing repository or an index out of range counts as empty, so EnterItemList refuses it with
// the empty sound.
bool FeNpcItemSelectBaseMenu::IsCategoryEmpty(zk_int32 index) const {
    if (!m_repository || index < 0 || index >= m_repository->GetTabCount()) return true;
    // The list of one tab is large; it lives only for the question.
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    m_repository->BuildList(index, *list);
    return list->count == 0;
}

zk_uint8 FeNpcItemSelectBaseMenu::GetCurrentCategory() const {
    if (!m_repository) return kNoCategory;
    return m_repository->GetTabCategory(m_tabs.GetCursor());
}

void FeNpcItemSelectBaseMenu::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // Sampled before the tabs run, so the check further down sees the step from active to inactive
    // within this call. Testing only the later state would cancel again on every frame the tabs
    // stay inactive.
    const bool tabsWereActive = m_tabs.IsActiveNext();
    // With no group on the stack the tabs own the input, so the hold set by EnterItemList is
    // lifted here.
    if (GetGroupCount() == 0) {
        m_tabs.ReleaseCursor();
        const zk_int32 before = m_tabs.GetCursor();
        m_tabs.Update(frameTime, input);
        if (m_tabs.GetCursor() != before) GetComponent()->ShowCategory(GetCurrentCategory(), 1);
        // A single category leaves no choice of tabs to return to, so leaving its list closes the
        // menu.
        if (GetCategoryCount() == 1) {
            Close();
        } else if ((input.pressed & kDownBit) != 0) {
            EnterItemList();
        }
    }
    if (tabsWereActive && !m_tabs.IsActiveNext()) OnCancel();
    FeItemSelectBaseMenu::Update(frameTime, input);
}

// Runs the direction step with blank input, so a tab cursor moved in this frame still gets its
// list rebuilt when no direction was pressed.
void FeNpcItemSelectBaseMenu::AfterInput(zk_float32) { OnDirectionDefault(FeMenuInput()); }

void FeNpcItemSelectBaseMenu::OnDirectionDefault(const FeMenuInput& input) {
    RefreshCategoryIfChanged();
    FeItemSelectBaseMenu::OnDirectionDefault(input);
}

// Tabs are told apart by their first item type, not by cursor position. If the shown list starts
// at type 0 and the cursor moves to a tab starting at 40, 40 differs from 0 and the list is
// rebuilt with its first entry selected. Tabs must therefore start at different types. Staying on
// a tab costs one comparison.
void FeNpcItemSelectBaseMenu::RefreshCategoryIfChanged() {
    const zk_int32 first = m_repository ? m_repository->GetTabFirstIndex(m_tabs.GetCursor()) : 0;
    if (first == m_shownFirstType) return;
    RefreshItemList(ItemSelectDialog::kSelectFirst);
    m_shownFirstType = first;
}

void FeNpcItemSelectBaseMenu::OnOpen() {
    // Paired with the release in OnClose; an added early return in either method would unbalance
    // the lock.
    if (FeManager* manager = GetFrontEndManager()) manager->AddMenuOpenLock();
    FeItemSelectBaseMenu::OnOpen();
    // Not a type: the first refresh builds the list even when the first tab starts at type 0.
    m_shownFirstType = -1;
    m_tabs.SetupTabs(GetFeDynamicAllocator(), GetSceneProxy()->GetScene());
    m_tabs.Open();
    // The list is filled before it is entered, because a single category goes straight to its
    // items without waiting for the refresh that follows input.
    if (GetCategoryCount() == 1) {
        RefreshItemList(ItemSelectDialog::kSelectFirst);
        EnterItemList();
    }
}

// Tabs are closed before the base closes and give their items back after it. The save is requested
// last, once the menu-open lock has been released.
void FeNpcItemSelectBaseMenu::OnClose() {
    m_tabs.Close();
    FeItemSelectBaseMenu::OnClose();
    m_tabs.ReleaseItems(GetFeDynamicAllocator());
    if (FeManager* manager = GetFrontEndManager()) manager->ReleaseMenuOpenLock();
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(SaveRequestCode::MenuClosed);
}

// Every way into the list passes through here, by button, pointer or single-category opening, so
// an empty category is refused in one place. The refusal leaves the tab cursor free.
void FeNpcItemSelectBaseMenu::EnterItemList() {
    if (IsCategoryEmpty(m_tabs.GetCursor())) {
        RequestCommandSound(FeCommandSE{kSoundEmpty, FeCommandSE::kTablePriority});
        return;
    }
    // Keeps the tabs from following the directions that now move the cursor in the item list.
    m_tabs.HoldCursor();
    FeItemSelectBaseMenu::EnterItemList();
}

// ---- FeItemSelectMenu

FeItemSelectMenu::FeItemSelectMenu(const ItemMenuSetup& setup)
    : FeNpcItemSelectBaseMenu(setup),
      m_dialog(GetSceneProxy(),
               FrontendEx::ComponentPath{99992574, FrontendEx::ComponentPath::IndexPlaceholderId, 99992544},
               FrontendEx::ComponentPath{99992900}, this, this, GetComponent(), &GetCommands()) {}

FeItemSelectMenu::~FeItemSelectMenu() = default;

// When the pointer acted, the base gets empty input, so one click cannot also count as a button
// press on the list it has just opened.
void FeItemSelectMenu::Update(zk_float32 frameTime, const FeMenuInput& input) {
    const FeMenuInput empty;
    const bool acted = HandlePointer(input);
    // Using up the last entry leaves an open dialog with nothing to select. It is closed, and the
    // tabs are marked for redraw so that this category shows as empty.
    if (GetActiveDialog() != nullptr && GetTopGroup() == &m_dialog && m_dialog.GetItemList().GetCount() == 0) {
        m_dialog.Close();
        GetTabs().Invalidate();
    }
    if (GetActiveDialog() == nullptr) SettleDialogCells();
    FeNpcItemSelectBaseMenu::Update(frameTime, acted ? empty : input);
}

// Pointer movement and clicks are separate cases: a frame with the moved bit returns from the
// first block, so a click in it is not examined. Returning false leaves the input to the base
// menus.
bool FeItemSelectMenu::HandlePointer(const FeMenuInput& input) {
    const zk_float32 x = input.pointerX;
    const zk_float32 y = input.pointerY;
    ItemSelectDialog* dialog = GetActiveDialog();
    const bool several = GetCategoryCount() > 1;
    if ((input.held & kPointerMovedBit) != 0) {
        if (dialog != nullptr) return false;
        if (GetGroupCount() != 0) return false;
        // FindCellAt answers the item the cell shows (a scrolled list shows later items).
        const zk_int32 item = m_dialog.FindCellAt(x, y);
        if (item < 0) return false;
        // The cursor is placed first, so the list is entered on the item under the pointer.
        m_dialog.SetCursor(item);
        EnterItemList();
        return true;
    }
    if ((input.pressed & kClickBit) == 0) return false;
    CategoryListCtrl& tabs = GetTabs();
    if (dialog != nullptr && GetTopGroup() == dialog && !dialog->IsInSubState() && several) {
        const zk_int32 tab = tabs.FindCellAt(x, y);
        // A click on another tab while the list is open switches category and enters its list in
        // one frame. The zero-time updates process the closed dialog and the new cursor before
        // EnterItemList tests that category. The base Update is named explicitly so that this
        // class's override, and its pointer handling, is not run again.
        if (tab >= 0) {
            const FeMenuInput empty;
            m_dialog.Close();
            tabs.ReleaseCursor();
            tabs.SetCursor(tab);
            tabs.Update(0.0f, empty);
            FeNpcItemSelectBaseMenu::Update(0.0f, empty);
            EnterItemList();
            return true;
        }
    }
    FrontendEx::FexGridControl::LayoutProxy* proxy = tabs.GetLayoutProxy();
    if (proxy == nullptr) return false;
    // The left arrow is tested first and wins if both areas contain the point. Unlike a tab click,
    // an arrow moves the cursor without entering the list.
    const zk_int32 step = proxy->GetCellLeft().HitTest(x, y) ? -1 : (proxy->GetCellRight().HitTest(x, y) ? 1 : 0);
    if (step == 0) return false;
    if (dialog != nullptr) m_dialog.Close();
    tabs.ReleaseCursor();
    tabs.MoveCursor(tabs.GetCursor(), step, 0);
    return true;
}

// Runs on every frame without an active dialog. Only cells in one of the listed animations are
// switched to 103, so a resting cell is not restarted each time. With 5 columns, cell 7 is column
// 2, row 1; the guard on the column count also prevents a division by zero.
void FeItemSelectMenu::SettleDialogCells() {
    FrontendEx::FexGridControl::LayoutProxy* proxy = m_dialog.GetLayoutProxy();
    const zk_int32 columns = m_dialog.GetColumns();
    if (proxy == nullptr || columns <= 0) return;
    for (zk_int32 cell = 0; cell < m_dialog.GetCellCount(); ++cell) {
        FrontendEx::SceneObjProxy part = proxy->GetCell(cell % columns, cell / columns);
        const zk_uint32 label = part.Frame.GetCurrentAnimation();
        const bool moving = (label >= 105 && label <= 108) || label == 126 || label == 129;
        if (moving) part.Frame.PlayAnimation(kAnimCellAtRest, 0, 0.0f);
    }
    m_dialog.UnfocusAll();
    m_dialog.ResetItemStates();
}

void FeItemSelectMenu::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    m_dialog.ReleaseItems(allocator);
    FeNpcItemSelectBaseMenu::ReleaseItems(allocator);
}

// The pushed dialog raises the group count, which is what stops Update from driving the tabs.
void FeItemSelectMenu::OnDecide() { PushGroup(&m_dialog); }

void FeItemSelectMenu::OnOpen() {
    FeNpcItemSelectBaseMenu::OnOpen();
    m_dialog.Setup(GetFeDynamicAllocator(), GetSceneProxy()->GetScene());
}

void FeItemSelectMenu::OnClose() {
    m_dialog.Close();
    FeNpcItemSelectBaseMenu::OnClose();
}

// Builds from the tab under the cursor, so move the cursor before calling. Without a repository
// the dialog keeps the list it has.
void FeItemSelectMenu::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    if (!GetRepository()) return;
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    GetRepository()->BuildList(GetTabs().GetCursor(), *list);
    m_dialog.SetItemList(GetCurrentCategory(), *list, policy, FeItemData());
}

void FeItemSelectMenu::RefreshView() {
    // An index of 0 or more means that an entry has been used up. The list is rebuilt before the
    // redraw, and the keep-entry policy is used so that the cursor does not jump to the top.
    if (m_dialog.FindUsedUpEntry() >= 0) RefreshItemList(ItemSelectDialog::kKeepEntry);
    m_dialog.Redraw();
    // Starts from a fresh record so that nothing from the previous item remains; the component
    // receives it even when no item is selected.
    m_info = FeItemInfoRecord();
    m_info.showCount = 1;
    const FeItemSlotKey item = GetActiveDialog() != nullptr ? m_dialog.GetCurrentItem() : FeItemSlotKey();
    // The override is asked first and so runs even without a selected item. When it returns true,
    // the record it filled is shown as it stands and the standard price lookup is skipped.
    if (!GetDetailOverride(m_info) && item.slot != FeItemSlotKey::kNoSlot && IsActive()) {
        const FeItemReference reference = FeItemReference::FromSlot(item);
        m_info.valid = 1;
        m_info.count = reference.GetAmountHeld();
        const FeItemPrice cost = FeItemGetPrice(item);
        m_info.cost = cost.value;
        // Only a reinforcement's price names a material (its second and third values); the
        // other kinds' second value is a count, and their pages fill the record themselves.
        if (item.kind == FeItemContent::kReinforce) {
            m_info.materialId = cost.count;
            m_info.materialCount = cost.third;
        }
    }
    if (GetComponent() != nullptr) GetComponent()->ShowInfoRecord(m_info);
}

// Judged by the coming state, the same test Update applies to the tabs. The cast is needed because
// callers operate the dialog through this const getter.
ItemSelectDialog* FeItemSelectMenu::GetActiveDialog() const {
    return m_dialog.IsActiveNext() ? const_cast<ItemSelectDialog*>(&m_dialog) : nullptr;
}

FeItemInfoRecord FeItemSelectMenu::GetStatusInfo(const FeItemSlotKey&) const { return FeItemInfoRecord(); }

bool FeItemSelectMenu::OnItemButton800(const FeItemSlotKey&, const ItemCellParts&) { return false; }

// False selects the standard record in RefreshView; a page that overrides this fills the record
// and returns true.
bool FeItemSelectMenu::GetDetailOverride(FeItemInfoRecord&) { return false; }
