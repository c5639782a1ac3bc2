/*
 * Runs the tabs of the in-game menu and turns a chosen command into a running page. Input arrives
 * in Update, which finds the wanted tab through TargetTab or HandleInput and swaps the pushed
 * column to match. RunCommand then maps the command number to a page of the warehouse, the kept
 * inventory page or a page built by CreateGroup. The page runs as the modal job, and the presence
 * of that job hides the columns and markers and decides which branch Update takes. The columns
 * hold the address of m_scene, so they are taken down before the scene is released.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameTopSelect.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuInventory2.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGraphic.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingKeyboard.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingScreen.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeTopSelectTables {

using FrontendEx::ComponentPath;
constexpr zk_uint32 kRoot = 2010025;
constexpr zk_uint32 kText = 99990002;

// The command column of one tab: the path of the column, the paths of its row cells and its items.
// rowCount and itemCount tell how many of the three places in each array are in use; with a
// rowCount of 0 the tab has a command but no cells.
struct Column {
    ComponentPath column;
    ComponentPath rows[3];
    zk_int32 rowCount;
    FeInGameMenuItem items[3];
    zk_int32 itemCount;
};

// One column per tab; tabs 0 and 1 have one item and no cells.
const Column& ColumnOf(zk_int32 tab) {
    // Indexed by tab without a range test, so callers must pass 0 to 5. The first number of an
    // item is the command RunCommand receives: tab 2 offers commands 2 and 3, tab 5 offers 7, 8
    // and 9.
    static const Column kColumns[FeGroupInGameTopSelect::kTabCount] = {
        {ComponentPath(), {}, 0, {{0, 0}}, 1},
        {ComponentPath(), {}, 0, {{1, 0}}, 1},
        {{kRoot, 2010007},
         {{kRoot, 2010007, 2010029, 2010018}, {kRoot, 2010007, 2010029, 2010020}},
         2,
         {{2, 0}, {3, 0}},
         2},
        {{kRoot, 2010008},
         {{kRoot, 2010008, 2010235, 2010235}, {kRoot, 2010008, 2010235, 2010236}, {kRoot, 2010008, 2010235, 2010325}},
         3,
         {{4, 1}, {5, 2}, {6, 3}},
         3},
        {{kRoot, 99992549},
         {{kRoot, 99992549, 2010344, 2010343, 2010314}, {kRoot, 99992549, 2010344, 2010343, 2010315}},
         2,
         {{11, 0}, {12, 0}},
         2},
        {{kRoot, 2010319},
         {{kRoot, 2010319, 2010344, 2010342, 2010313},
          {kRoot, 2010319, 2010344, 2010342, 2010314},
          {kRoot, 2010319, 2010344, 2010342, 2010345}},
         3,
         {{7, 0}, {8, 0}, {9, 4}},
         3},
    };
    return kColumns[tab];
}

// The warehouse's inline page of a command, or -1.
zk_int32 InlinePageOf(zk_int32 command) {
    // Commands 1 and 3 give -1 here and are handled by RunCommand itself; the settings commands go
    // on to SettingsKindOf.
    switch (command) {
        case 0: return FeInGameMenuGroupId::kEquipTop;
        case 2: return FeInGameMenuGroupId::kStatusStatus;
        case 4: return FeInGameMenuGroupId::kMessageWrite;
        case 5: return FeInGameMenuGroupId::kMessageReadHistory;
        case 6: return FeInGameMenuGroupId::kMessageWriteHistory;
        case 9: return FeInGameMenuGroupId::kReturnTitleCheck;
        default: return -1;
    }
}

// The factory kind of a settings command, or -1.
zk_int32 SettingsKindOf(zk_int32 command) {
    // Kinds start at 2 since CreateGroup uses 0 and 1 for the status information pages. Command 8,
    // for example, becomes kind 3, which CreateSettingsPage turns into the screen page with layout
    // number 19. Kinds 4 and 6 both give the keyboard page.
    switch (command) {
        case 7: return 2;
        case 8: return 3;
        case 11: return 4;
        case 12: return 5;
        case 13: return 6;
        default: return -1;
    }
}

void PlaySound(zk_int32 number) { RequestCommandSound(FeCommandSE{number, FeCommandSE::kTablePriority}); }

}  // namespace FeTopSelectTables

// A null layout is replaced by the null scene instance, so m_scene can be built either way and the
// columns can take its address. The settings binder is not loaded here; that waits for
// RunWithLayout.
FeGroupInGameTopSelect::FeGroupInGameTopSelect(FeInGameMenuWarehouse* warehouse,
                                               FrontendEx::FexLayoutResourceProxy* layout)
    : m_warehouse(warehouse),
      m_layout(layout),
      m_settingsBinder(kSettingsBinder, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_scene(layout != nullptr ? layout : FrontendEx::FexNullLayoutScene::Instance(), 0, 0, kScenePriority) {
    for (zk_int32 tab = 0; tab < kTabCount; ++tab) {
        const FeTopSelectTables::Column& column = FeTopSelectTables::ColumnOf(tab);
        // The cells are reference counted, while the column is a plain pointer that the destructor
        // deletes. Both are given the address of m_scene, so they must not outlive it.
        ZKUT::ZKReferencePointer<FeGridPathProxy> cells(new FeGridPathProxy(&m_scene, column.rows, column.rowCount, false));
        m_columns[tab] = new FeGroupInGameGroupSelect(&m_scene, cells, column.items, column.itemCount, column.column);
    }
}

FeGroupInGameTopSelect::~FeGroupInGameTopSelect() {
    // The page jobs and the columns go while the window they were pushed on still exists.
    ClearModalJob();
    while (FeGroupBase* top = GetTopGroup()) RemoveGroup(top);
    // The inventory job was given this page as a raw pointer, so the page may go only after
    // ClearModalJob.
    m_inventoryPage.reset();
    for (FeGroupInGameGroupSelect*& column : m_columns) {
        delete column;
        column = nullptr;
    }
    // The scene goes after the columns that point to it, and the binder after the settings pages
    // that draw from it.
    m_scene.ReleaseScene();
    m_settingsBinder.Release();
}

FrontendEx::SceneObjProxy FeGroupInGameTopSelect::TabCell(zk_int32 tab) {
    // Tab cells have consecutive ids: tab 0 is 2010018 and tab 5 is 2010023.
    return FrontendEx::SceneObjProxy(&m_scene, {FeTopSelectTables::kRoot, static_cast<zk_uint32>(2010018 + tab)});
}

FrontendEx::SceneObjProxy FeGroupInGameTopSelect::TabMarker(zk_int32 tab) {
    // The ids do not rise with the tab throughout: tab 3 has 2010015 and tab 4 has 2010014. Tab 5
    // has no marker, so the loops over all six tabs get an empty proxy for it.
    static constexpr zk_uint32 kMarkers[5] = {2010011, 2010012, 2010013, 2010015, 2010014};
    if (tab < 0 || tab >= 5) return {};
    return FrontendEx::SceneObjProxy(&m_scene, {FeTopSelectTables::kRoot, kMarkers[tab]});
}

void FeGroupInGameTopSelect::SetRowTexts() {
    using FeTopSelectTables::kRoot;
    using FeTopSelectTables::kText;
    struct Label {
        FrontendEx::ComponentPath under;
        zk_uint32 element;
        zk_int32 id;
        bool alsoKeyCategory;
    };
    // The full path of a text is the path in under, then element, then kText twice. The first
    // label is thus written at kRoot, 2010007, 2010029, 2010182, kText, kText.
    const Label labels[] = {
        {{kRoot, 2010007, 2010029}, 2010182, 2101010, false},
        {{kRoot, 2010007, 2010029}, 2010184, 2101012, false},
        {{kRoot, 2010008, 2010235}, 2010182, 2101020, false},
        {{kRoot, 2010008, 2010235}, 2010183, 2101021, false},
        {{kRoot, 2010008, 2010235}, 2010184, 2101022, false},
        {{kRoot, 2010319, 2010344, 2010342}, 2010182, 2101030, false},
        {{kRoot, 2010319, 2010344, 2010342}, 2010183, 2101031, false},
        {{kRoot, 2010319, 2010344, 2010342}, 2010188, 2101034, false},
        {{kRoot, 99992549, 2010344, 2010343}, 2010183, 40300, true},
        {{kRoot, 99992549, 2010344, 2010343}, 2010184, 40301, true},
    };
    for (const Label& label : labels) {
        FrontendEx::SceneObjProxy text(&m_scene, label.under);
        text = text.Child({label.element, kText, kText});
        text.Text.SetTextId(FeTextId{kTextCategory, label.id});
        // These labels are set a second time, so the id in category 22 is the last one written.
        if (label.alsoKeyCategory) text.Text.SetTextId(FeTextId{kKeyTextCategory, label.id});
    }
}

void FeGroupInGameTopSelect::OnFirstOpen() {
    m_scene.ResetScene();
    FrontendEx::SceneObjProxy(&m_scene, {FeTopSelectTables::kRoot, 2010181, FeTopSelectTables::kText})
        .Text.SetTextId(FeTextId{kTextCategory, 2101005});
    FrontendEx::SceneObjProxy(&m_scene, {FeTopSelectTables::kRoot, 2010182, FeTopSelectTables::kText})
        .Text.SetTextId(FeTextId{kTextCategory, 2101006});
    SetRowTexts();
    for (zk_int32 tab = 0; tab < kTabCount; ++tab) {
        // The markers of tabs 0 and 1 have texts of their own; the others are given id 0.
        const zk_int32 text = tab == 0 ? 2101000 : tab == 1 ? 2101001 : 0;
        FrontendEx::SceneObjProxy marker = TabMarker(tab);
        marker.Child({FeTopSelectTables::kText}).Text.SetTextId(FeTextId{kTextCategory, text});
        marker.Visible.SetVisible(false);
        m_columns[tab]->Prepare();
    }
    SelectCurrentItem();
}

void FeGroupInGameTopSelect::OnOpen() {
    FeTopSelectTables::PlaySound(kSoundOpen);
    m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    // Closing does not reset m_tab, so the menu comes back on the tab it was left on. The range
    // test is needed because SetCurrentTab stores any number.
    if (m_tab >= 0 && m_tab < kTabCount) PushGroup(m_columns[m_tab]);
}

void FeGroupInGameTopSelect::OnClose() {
    m_scene.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    // Groups go from the top down, each closed before it is removed, until none is left; only then
    // does the base class close.
    while (FeGroupBase* top = GetTopGroup()) {
        top->Close();
        RemoveGroup(top);
    }
    FexGroupList<FeGroupGrid>::OnClose();
}

void FeGroupInGameTopSelect::OnCancel() {
    FeTopSelectTables::PlaySound(kSoundCancel);
    Close();
    FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr;
    if (manager != nullptr) manager->RequestInGameMenuClose();
}

void FeGroupInGameTopSelect::OnDecide() {
    if (m_tab < 0 || m_tab >= kTabCount) return;
    RunCommand(m_columns[m_tab]->CurrentCommand());
}

void FeGroupInGameTopSelect::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (suspended) return;
    // A click on a row of the current column counts as a decision. It is tested before left and
    // right, so when both arrive in one frame the command runs and the tab stays.
    if ((input.pressed & FeInputBit::kPointerButton1) && m_tab >= 0 && m_tab < kTabCount &&
        m_columns[m_tab]->RowAt(input.pointerX, input.pointerY) >= 0) {
        RunCommand(m_columns[m_tab]->CurrentCommand());
        AfterInput(frameTime);
        return;
    }
    const zk_uint32 moves = input.pressed | input.repeat;
    if (moves & (FeInputBit::kLeft | FeInputBit::kRight)) {
        // Adding kTabCount keeps the left step from going negative: from tab 0 it gives (0 + 6 -
        // 1) % 6 = 5, and right from tab 5 gives 0. Left wins when both bits are set. Only m_tab
        // changes here; Update sees the difference and swaps the column.
        m_tab = (moves & FeInputBit::kLeft) ? (m_tab + kTabCount - 1) % kTabCount : (m_tab + 1) % kTabCount;
        FeTopSelectTables::PlaySound(kSoundTab);
        AfterInput(frameTime);
        return;
    }
    DispatchInput(frameTime, input);
}

void FeGroupInGameTopSelect::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    // Hiding every marker first saves remembering the previous tab. If the command just run has
    // started a page, the current marker stays hidden as well.
    for (zk_int32 tab = 0; tab < kTabCount; ++tab) TabMarker(tab).Visible.SetVisible(false);
    if (!IsPageRunning()) TabMarker(m_tab).Visible.SetVisible(true);
}

void FeGroupInGameTopSelect::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    // The columns are torn down with the front end's dynamic allocator; the allocator passed in
    // goes only to the base class.
    for (FeGroupInGameGroupSelect* column : m_columns) column->Teardown(GetFeDynamicAllocator());
    // The inventory page's items and layout go with the columns'; the page itself stays.
    if (m_inventoryPage) m_inventoryPage->Teardown(GetFeDynamicAllocator());
    FexGroupList<FeGroupGrid>::ReleaseItems(allocator);
}

zk_int32 FeGroupInGameTopSelect::TargetTab(const FeMenuInput& input) const {
    // TabCell is not const because its proxy takes a mutable scene pointer; here the proxy serves
    // only for a hit test.
    auto* self = const_cast<FeGroupInGameTopSelect*>(this);
    if (input.pressed & FeInputBit::kPointerButton1) {
        // A pointer press settles the answer alone: a click on the current tab or outside the tabs
        // gives -1 even if a tab key is pressed in the same frame.
        for (zk_int32 tab = 0; tab < kTabCount; ++tab)
            if (self->TabCell(tab).HitTest(input.pointerX, input.pointerY)) return tab == m_tab ? -1 : tab;
        return -1;
    }
    if (input.pressed & FeInputBit::kExtraPrevious) return (m_tab + kTabCount - 1) % kTabCount;
    if (input.pressed & FeInputBit::kExtraNext) return (m_tab + 1) % kTabCount;
    return -1;
}

void FeGroupInGameTopSelect::SwitchColumn() {
    while (FeGroupBase* top = GetTopGroup()) {
        top->Close();
        RemoveGroup(top);
    }
    if (m_tab >= 0 && m_tab < kTabCount) PushGroup(m_columns[m_tab]);
}

void FeGroupInGameTopSelect::SetColumnsVisible(bool visible) {
    for (FeGroupInGameGroupSelect* column : m_columns) column->GetColumnObject().Visible.SetVisible(visible);
}

void FeGroupInGameTopSelect::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // Read before the base update, so the request is judged against the tab that was current when
    // the frame began.
    const zk_int32 target = TargetTab(input);
    if (IsPageRunning()) {
        FeMenuInput frame = input;
        if (target >= 0) {
            if (target != m_tab) FeTopSelectTables::PlaySound(kSoundTab);
            m_tab = target;
            SwitchColumn();
            // A tab without cells has no row to choose, so its command starts at once. The other
            // tabs wait for a choice in the column just pushed.
            if (!m_columns[m_tab]->HasCells()) RunCommand(m_columns[m_tab]->CurrentCommand());
            // The input that switched the tab is blanked, so the new column or page does not act
            // on the same press.
            frame = FeMenuInput{};
        }
        FexMenuWindow::Update(frameTime, frame);
        return;
    }
    static constexpr zk_uint32 kTabKeys =
        FeInputBit::kLeft | FeInputBit::kRight | FeInputBit::kExtraPrevious | FeInputBit::kExtraNext;
    // The base update gets the input without the tab keys, while HandleInput below gets it whole.
    // A left or right press therefore switches the tab without also reaching the column.
    FeMenuInput stripped = input;
    stripped.pressed &= ~kTabKeys;
    stripped.repeat &= ~kTabKeys;
    stripped.held &= ~kTabKeys;
    const zk_int32 before = m_tab;
    FexMenuWindow::Update(frameTime, stripped);
    if (target >= 0) {
        if (target != m_tab) FeTopSelectTables::PlaySound(kSoundTab);
        m_tab = target;
    }
    // Skipped when the base update has started a page, so one press cannot both open a page and
    // change the tab under it.
    if (IsActive() && !IsPageRunning()) HandleInput(frameTime, false, input);
    // Comparing with the earlier tab covers changes from TargetTab and from HandleInput with a
    // single swap. A window that is about to close gets no new column.
    if (m_tab != before && IsActiveNext()) SwitchColumn();
    // Done last, so a page started in this frame hides the columns in the same frame. The page
    // branch returns before this line, so after a page ends the columns come back on the next
    // update.
    SetColumnsVisible(!IsPageRunning());
}

void FeGroupInGameTopSelect::RunCommand(zk_int32 command) {
    if (m_warehouse != nullptr) m_warehouse->ReleaseGroupLayouts();
    // Command -1 plays the disabled sound and matches no branch below, so nothing starts.
    FeTopSelectTables::PlaySound(command == -1 ? kSoundDisabled : kSoundDecide);
    const zk_int32 page = FeTopSelectTables::InlinePageOf(command);
    if (page >= 0) {
        FeGroupBase* group = m_warehouse != nullptr ? m_warehouse->GetMenuGroup(page) : nullptr;
        if (group != nullptr) SetModalJob(FeNewDynamic<FrontendEx::FexGroupExecJob>(this, group));
        return;
    }
    if (command == 1) {
        StartInventoryPageJob();
        return;
    }
    if (command == 3) {
        // The top select passes itself as the factory too, so the page comes from CreateGroup with
        // this kind.
        SetModalJob(FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(this, this, kKindLiveStatusInfo));
        return;
    }
    const zk_int32 kind = FeTopSelectTables::SettingsKindOf(command);
    if (kind >= 0) RunWithLayout(FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(this, this, kind));
}

void FeGroupInGameTopSelect::RunWithLayout(const ZKUT::ZKReferencePointer<FeJob>& job) {
    FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr;
    // The load is made only while the binder has no layout; later settings pages pass an empty
    // load. It stands first in the sequence because the page takes its layout from the binder.
    ZKUT::ZKReferencePointer<FeJob> load =
        m_settingsBinder.GetLayout() == nullptr
            ? m_settingsBinder.MakeLoadJob(manager != nullptr ? manager->GetResourceManager() : nullptr)
            : ZKUT::ZKReferencePointer<FeJob>();
    SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeJobSequence::Sequence(load, job).Get()));
}

bool FeGroupInGameTopSelect::StartInventoryPageJob() {
    if (!m_inventoryPage) {
        ItemMenuSetup setup;
        setup.layoutSource = m_layout;
        setup.repository = FeItemDataRepository::CreateInventory();
        FeItemInventory* inventory = m_inventory != nullptr ? m_inventory : GetFeItemInventory();
        m_inventoryPage = std::make_unique<FeGroupInGameMenuInventory2>(
            setup, inventory, m_warehouse != nullptr ? &m_warehouse->GetWorld() : nullptr);
    }
    ZKUT::ZKReferencePointer<FeJob> job = MakeInGameInventoryPageJob(m_inventoryPage.get(), this);
    // The modal job is left as it was, and the page just made is kept for the next call.
    if (!job) return false;
    SetModalJob(job);
    return true;
}

FeGroupBase* FeGroupInGameTopSelect::CreateSettingsPage(ZKKR::ZKAllocator* allocator, zk_int32 kind) {
    FeGroupInGameSystemSettingBase* page = nullptr;
    zk_uint32 layoutNumber = 0;
    switch (kind) {
        case 2:
            page = new (allocator) FeGroupInGameSystemSettingGame(m_warehouse);
            layoutNumber = FeGroupInGameSystemSettingGame::kLayoutNumber;
            break;
        case 3:
            page = new (allocator) FeGroupInGameSystemSettingScreen(m_warehouse);
            layoutNumber = FeGroupInGameSystemSettingScreen::kLayoutNumber;
            break;
        case 4:
        case 6:
            page = new (allocator) FeGroupInGameSystemSettingKeyboard(m_warehouse);
            layoutNumber = FeGroupInGameSystemSettingCategoryBase::kLayoutNumber;
            break;
        case 5:
            page = new (allocator) FeGroupInGameSystemSettingGraphic(m_warehouse);
            layoutNumber = FeGroupInGameSystemSettingCategoryBase::kLayoutNumber;
            break;
        default: return nullptr;
    }
    // The pages run after the binder-42 load of RunWithLayout: they draw from that binder.
    if (page != nullptr) page->UseSettingsLayout(&m_settingsBinder, layoutNumber);
    return page;
}

FeGroupBase* FeGroupInGameTopSelect::CreateStatusInfoPage(ZKKR::ZKAllocator* allocator, zk_int32 kind) {
    // Every kind but 0 takes the saved snapshot; CreateGroup sends only 0 and 1 here.
    const FeStatusInfoSnapshot snapshot =
        kind == kKindLiveStatusInfo ? FeStatusInfoSnapshot::MakeLive() : FeStatusInfoSnapshot::MakeSaved();
    FeGroupBase* page = new (allocator) FeGroupInGameMenuStatusInfo(snapshot, m_warehouse);
    // The card's icon help makes its items here; the group job's teardown releases them.
    if (page != nullptr) page->Setup(allocator, nullptr);
    return page;
}

FeGroupBase* FeGroupInGameTopSelect::CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) {
    // Kinds 0 and 1 are status pages and 2 to 6 settings pages. Any other kind, or a null
    // allocator, gives null before anything is allocated.
    if (allocator == nullptr || kind < 0 || kind > 6) return nullptr;
    FeGroupBase* group = kind <= kKindSavedStatusInfo ? CreateStatusInfoPage(allocator, kind)
                                                      : CreateSettingsPage(allocator, kind);
    if (group != nullptr) group->Setup(allocator, nullptr);
    return group;
}
