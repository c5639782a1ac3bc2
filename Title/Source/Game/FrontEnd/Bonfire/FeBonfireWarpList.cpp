/*
 * Runs two linked grid lists from which the player picks an area and then a bonfire to warp to.
 * The area list owns the bonfire list and the scene link that both draw through; when its cursor
 * moves, it redraws its cells and hands the new area's bonfires over. Deciding on a discovered
 * area pushes the bonfire list onto the menu window, and deciding on a discovered bonfire there
 * requests the warp. Opening has a fixed order: the scene, then the cells of both lists, then the
 * entries. Closing gives the cells back before the scene. The path functions lead to the scene
 * parts that all this drawing writes to.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireWarpList.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeBonfireWarpListDetail {

void PlaySound(zk_int32 number) { RequestCommandSound(FeCommandSE{number, FeCommandSE::kTablePriority}); }

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

constexpr zk_uint32 kCaption = SceneObjProxy::kCaptionId;

// Gives the id of the cell in column 0 of a row. Row 0 is 99992000 and row 3 is 99992000 + 32 * 3
// = 99992096. The row must not be negative, as the cast to unsigned would wrap.
zk_uint32 CellId(zk_int32 row) {
    return FeBonfireWarpRules::kCellIdBase + FeBonfireWarpRules::kCellRowStride * static_cast<zk_uint32>(row);
}

// The decide command's sound: none of its own (the list plays 2 or 100000025).
constexpr FeCommandSE kDecideCommandSound{0, -2147483647 - 1};

// Draws one row from its description. A default FeWarpRow has shown false, so passing one blanks
// the row.
void WriteRow(SceneObjProxy colour, const SceneObjProxy& mark, const FeWarpRow& row) {
    if (row.shown) {
        colour.Frame.PlayAnimation(static_cast<zk_uint32>(row.colour), 0, 0.0f);
        colour.Image.SetIcon(FeIconKey{row.iconKind, row.iconId}, 0, 0);
    } else {
        // The colour animation stays as it was; it is played anew when the row next shows an
        // entry.
        colour.Image.SetImage(nullptr, 0, 0);
    }
    mark.Visible.SetVisible(row.shown && row.mark);
}

}  // namespace FeBonfireWarpListDetail

// ---- Parts of the warp scene

FrontendEx::ComponentPath FeBonfireWarpRules::GetTextPath(zk_int32 n) {
    // Any n other than 0 or 1 selects the value part.
    const zk_uint32 part = n == 0 ? 99992608u : n == 1 ? 99992609u : 99992610u;
    return FrontendEx::ComponentPath{99992546, part, FeBonfireWarpListDetail::kCaption};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetTitlePath() {
    return FrontendEx::ComponentPath{99992700, 99992705, 99992705, FeBonfireWarpListDetail::kCaption};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetHeaderPath(zk_int32 n) {
    return FrontendEx::ComponentPath{99992700, 99992710, n == 0 ? 99992720u : 99992715u,
                                     FeBonfireWarpListDetail::kCaption};
}

// Putting CellId(row) in place of the placeholder gives the same path as GetAreaCellPath(row), so
// the two must be changed together. The bonfire template and GetBonfireRowPath are paired in the
// same way.
FrontendEx::ComponentPath FeBonfireWarpRules::GetAreaCellTemplate() {
    return FrontendEx::ComponentPath{99992544, 99992544, FrontendEx::ComponentPath::IndexPlaceholderId, 99992545};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetAreaListRoot() { return FrontendEx::ComponentPath{99992544, 99992900}; }

FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireCellTemplate() {
    return FrontendEx::ComponentPath{99992545, FrontendEx::ComponentPath::IndexPlaceholderId, 99992544};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireListRoot() {
    return FrontendEx::ComponentPath{99992544, 99992700};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetAreaCellPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992544, 99992544, FeBonfireWarpListDetail::CellId(row), 99992545};
}

// This ends at the colour and icon part itself, while an area cell path ends one level higher and
// RefreshAreas adds the child part. For row 2 the path is 99992545, 99992064, 99992544.
FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireRowPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992545, FeBonfireWarpListDetail::CellId(row), 99992544};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireMarkPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992545, FeBonfireWarpListDetail::CellId(row), 99992546};
}

// Id 99992610 is also the value text in GetTextPath; the ids before it tell the two apart.
FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireLevelPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992545, FeBonfireWarpListDetail::CellId(row), 99992610,
                                     FeBonfireWarpListDetail::kCaption};
}

// ---- What both lists share

FeLayoutSceneLinked* FeWarpSceneLink::GetScene() {
    // HasScene is asked first because calling GetScene on the target makes the scene when there is
    // none. Callers must therefore expect null before opening and after closing.
    return m_target != nullptr && m_target->HasScene() ? m_target->GetScene() : nullptr;
}

// Both commands are bound to this object through FeGroupBase's handlers, so the table of each list
// ends up in that list's own OnDecide and OnCancel.
FeGroupTestBonfireTransitionBase::FeGroupTestBonfireTransitionBase(FeWarpSceneLink* scene,
                                                                   const FrontendEx::ComponentPath& cellTemplate,
                                                                   const FrontendEx::ComponentPath& rootPath)
    : FrontendEx::FexGridControl(scene, cellTemplate, rootPath), m_link(scene) {
    using FrontendEx::FexKeyGuideEntry;
    using FrontendEx::FexKeyGuideKey;
    FexKeyGuideEntry decide;
    decide.key = FexKeyGuideKey::At(FexKeyGuideKey::kDecide);
    decide.sound = FeBonfireWarpListDetail::kDecideCommandSound;
    decide.action = MakeCommandExecFunctor(FeMemberFunctor<FeGroupBase, void>{this, &FeGroupBase::OnDecide});
    FexKeyGuideEntry cancel;
    cancel.key = FexKeyGuideKey::At(FexKeyGuideKey::kCancel);
    cancel.action = MakeCommandExecFunctor(FeMemberFunctor<FeGroupBase, void>{this, &FeGroupBase::OnCancel});
    // Without the heap there are no actions, and an entry without one would only swallow its key:
    // the buttons then reach the list's own decide and cancel.
    if (decide.action && cancel.action) {
        m_commands.Add(decide);
        m_commands.Add(cancel);
    }
}

// Can be called on every opening: with cells already built, or without an allocator or scene, it
// does nothing. It must run after the scene is made, because the link does not make one.
void FeGroupTestBonfireTransitionBase::SetupCells(ZKKR::ZKAllocator* allocator) {
    if (HasCells() || allocator == nullptr || m_link == nullptr || m_link->GetScene() == nullptr) return;
    FrontendEx::FexGridControl::Setup(allocator, m_link->GetScene());
    // The heap is remembered just when Setup really produced cells. Otherwise it stays null, and
    // the next opening tries again.
    m_cellHeap = HasCells() ? allocator : nullptr;
}

FeGroupTestBonfireTransitionBase::~FeGroupTestBonfireTransitionBase() {
    // The heap must outlive the list if cells are still held here. ReleaseItems sets m_cellHeap to
    // null, so cells that were already given back are not released a second time.
    if (m_cellHeap != nullptr) FrontendEx::FexGridControl::ReleaseItems(m_cellHeap);
}

void FeGroupTestBonfireTransitionBase::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    // No count without cells: the next listing then finds its new cells' states set.
    SetItemCount(0);
    // The remembered heap wins over the argument, which is why callers may pass null while cells
    // exist.
    FrontendEx::FexGridControl::ReleaseItems(m_cellHeap != nullptr ? m_cellHeap : allocator);
    m_cellHeap = nullptr;
}

// A null label or value empties its text instead of leaving it alone. The two lists share these
// three parts, so the area list relies on this to wipe the level that the bonfire list wrote.
void FeGroupTestBonfireTransitionBase::WriteTexts(const FeTextId& name, const FeTextId* label, const zk_int32* value) {
    using namespace FeBonfireWarpRules;
    using FeBonfireWarpListDetail::SceneObjProxy;
    if (m_link == nullptr || m_link->GetScene() == nullptr) return;
    SceneObjProxy(m_link, GetTextPath(0)).Text.SetTextId(name);
    const SceneObjProxy labelText(m_link, GetTextPath(1));
    if (label != nullptr)
        labelText.Text.SetTextId(*label);
    else
        labelText.Text.SetText(u"");
    const SceneObjProxy valueText(m_link, GetTextPath(2));
    if (value != nullptr)
        valueText.Text.SetNumber(*value);
    else
        valueText.Text.SetText(u"");
}

// ---- Bonfire list

FeGroupTestBonfireTransitionList::FeGroupTestBonfireTransitionList(FeGroupTestBonfireTransitionTop* owner)
    : FeGroupTestBonfireTransitionBase(owner != nullptr ? owner->GetSceneLink() : nullptr,
                                       FeBonfireWarpRules::GetBonfireCellTemplate(),
                                       FeBonfireWarpRules::GetBonfireListRoot()),
      m_owner(owner) {}

// Replaces the whole content. Null entries or a negative count give an empty list, and a count of
// 40 is cut to 32. The entries are copied, so the caller's buffer may go out of scope afterwards.
void FeGroupTestBonfireTransitionList::SetBonfires(const WarpBonfireEntry* entries, zk_int32 count) {
    if (entries == nullptr || count < 0) count = 0;
    if (count > FeBonfireWarpRules::kBonfireCapacity) count = FeBonfireWarpRules::kBonfireCapacity;
    for (zk_int32 i = 0; i < count; ++i) m_entries[i] = entries[i];
    // Entries and count are stored before the drawing, because GetRow reads both.
    m_count = count;
    SetItemCount(count);
    DrawRows();
}

void FeGroupTestBonfireTransitionList::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    // With the count at 0, GetRow returns hidden rows and OnDecide turns the cursor away, so no
    // old entry is used once the cells are gone.
    m_count = 0;
    FeGroupTestBonfireTransitionBase::ReleaseItems(allocator);
}

void FeGroupTestBonfireTransitionList::DrawRows() {
    using namespace FeBonfireWarpRules;
    using FeBonfireWarpListDetail::SceneObjProxy;
    if (m_link == nullptr || m_link->GetScene() == nullptr) return;
    // Goes through all ten rows, not just the filled ones, so that leftovers of a longer list
    // disappear. With 3 bonfires, rows 3 to 9 lose their icon, mark and level.
    for (zk_int32 row = 0; row < kVisibleRows; ++row) {
        const FeWarpRow shown = GetRow(row);
        FeBonfireWarpListDetail::WriteRow(SceneObjProxy(m_link, GetBonfireRowPath(row)),
                                          SceneObjProxy(m_link, GetBonfireMarkPath(row)), shown);
        const SceneObjProxy level(m_link, GetBonfireLevelPath(row));
        if (shown.shown)
            level.Text.SetNumber(shown.level);
        else
            level.Text.SetText(u"");
    }
}

void FeGroupTestBonfireTransitionList::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    const FeTextId label{FeBonfireWarpRules::kBonfireCategory, FeBonfireWarpRules::kLevelLabel};
    const zk_int32 cursor = GetCursor();
    // The 0 is just a filler: when the cursor is on no entry, null is passed below and the value
    // text stays empty. The level of an undiscovered bonfire is written too.
    const zk_int32 level = cursor >= 0 && cursor < m_count ? m_entries[cursor].level : 0;
    WriteTexts(GetNameText(), &label, cursor >= 0 && cursor < m_count ? &level : nullptr);
}

// Takes a row on the screen, not an entry index; the area list's GetRow takes the index.
// CellToItemIndex accounts for scrolling: if it gives 7 for row 2, entry 7 is described.
FeWarpRow FeGroupTestBonfireTransitionList::GetRow(zk_int32 row) const {
    using namespace FeBonfireWarpRules;
    FeWarpRow shown;
    if (row < 0 || row >= kVisibleRows) return shown;
    const zk_int32 index = CellToItemIndex(row);
    if (index < 0 || index >= m_count) return shown;
    const WarpBonfireEntry& entry = m_entries[index];
    shown.shown = true;
    shown.colour = entry.discovered != 0 ? kDiscoveredColour : kUndiscoveredColour;
    shown.iconKind = kBonfireIconKind;
    shown.iconId = entry.bonfireId;
    // Each listed bonfire carries the mark, discovered or not, unlike an area, which needs to be
    // discovered.
    shown.mark = true;
    shown.level = entry.level;
    return shown;
}

// A cursor outside the entries is named like an undiscovered bonfire, so an empty list still has a
// valid text.
FeTextId FeGroupTestBonfireTransitionList::GetNameText() const {
    using namespace FeBonfireWarpRules;
    const zk_int32 cursor = GetCursor();
    if (cursor < 0 || cursor >= m_count || m_entries[cursor].discovered == 0)
        return FeTextId{kBonfireCategory, kUndiscoveredName};
    return FeTextId{kBonfireNameCategory, m_entries[cursor].bonfireId};
}

void FeGroupTestBonfireTransitionList::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // The base still runs each frame during a warp, but with an empty input. m_busy is not cleared
    // again in this class, so the block lasts as long as the object.
    FeGroupTestBonfireTransitionBase::Update(frameTime, m_busy != 0 ? FeMenuInput{} : input);
}

void FeGroupTestBonfireTransitionList::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    const zk_int32 before = GetCursor();
    FeGroupTestBonfireTransitionBase::HandleInput(frameTime, suspended, input);
    // The view follows the cursor, so a move can change which entry every row shows; all rows are
    // redrawn, and frames without a move skip that work.
    if (GetCursor() != before) DrawRows();
}

void FeGroupTestBonfireTransitionList::OnOpen() {
    // No cursor left pending from before: each opening starts at the first bonfire.
    FeGroupTestBonfireTransitionBase::OnOpen();
    // SetBonfires leaves cursor and scroll alone, so they are put back here. The rows are drawn
    // last because GetRow depends on the scroll position.
    ScrollTo(0, 0);
    FocusCurrentItems();
    SetCursorAndRefresh(0);
    DrawRows();
    if (m_owner != nullptr) m_owner->SetHelp(FeBonfireWarpRules::kBonfireHelp);
}

void FeGroupTestBonfireTransitionList::OnClose() {
    FeGroupTestBonfireTransitionBase::OnClose();
    HideAllItems();
    ResetItemStates();
    // The area list is in front again, so its help pair replaces the one set in OnOpen.
    if (m_owner != nullptr) m_owner->SetHelp(FeBonfireWarpRules::kAreaHelp);
}

// Handles the decision in stages: a pending warp or a cursor on no entry ends it silently, an
// undiscovered bonfire ends it after the refuse sound, and a bonfire id of 0 or a missing manager
// ends it before anything is requested.
void FeGroupTestBonfireTransitionList::OnDecide() {
    using namespace FeBonfireWarpRules;
    const zk_int32 cursor = GetCursor();
    if (m_busy != 0 || cursor < 0 || cursor >= m_count) return;
    const WarpBonfireEntry& entry = m_entries[cursor];
    FeBonfireWarpListDetail::PlaySound(entry.discovered != 0 ? kDecideSound : kRefuseSound);
    if (entry.discovered == 0) return;
    FeBonfireMenuWorld* world = GetFeBonfireMenuWorld();
    if (entry.bonfireId == 0 || !world->HasBonfireManager()) return;
    world->RequestAction(4, entry.bonfireId);
    // The owner's GetScene returns the dynamic scene, not the linked one, and does not create it.
    // HasScene guards the frame control, so the warp goes ahead even when there is nothing to fade
    // out.
    if (FrontendEx::FexDynamicLayoutScene* scene = m_owner != nullptr ? m_owner->GetScene() : nullptr)
        if (scene->HasScene()) scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    // Set once the request is out, so that a second press cannot ask for another warp. It does not
    // depend on the window: without one the request stands and just the waiting jobs are left out.
    m_busy = 1;
    // The waits go on the window's second job slot: the first holds the menu.
    if (m_window != nullptr)
        m_window->SetParallelJob(FeInventoryJobFactory::JobPointer(
            FeJobSequence::Sequence(WaitFrame(1), WaitBonfireEvent()).Get()));
}

// ---- Area list

FeGroupTestBonfireTransitionTop::FeGroupTestBonfireTransitionTop()
    : FeGroupTestBonfireTransitionBase(&m_sceneLink, FeBonfireWarpRules::GetAreaCellTemplate(),
                                       FeBonfireWarpRules::GetAreaListRoot()),
      m_list(this) {
    // The link has no target yet, so this just stores the pair; OnOpen calls SetHelp again to
    // write it on the scene.
    SetHelp(FeBonfireWarpRules::kAreaHelp);
}

void FeGroupTestBonfireTransitionTop::SetMenuWindow(FrontendEx::FexMenuWindow* window) {
    m_window = window;
    // The bonfire list needs its own copy of the window, since it starts its waiting jobs there.
    m_list.SetMenuWindow(window);
}

// The pair is stored even without a scene, so GetHelp is right at any time. Both numbers are
// looked up in the bonfire text category, 11.
void FeGroupTestBonfireTransitionTop::SetHelp(const zk_int32 (&help)[2]) {
    m_help[0] = help[0];
    m_help[1] = help[1];
    if (m_sceneLink.GetScene() == nullptr) return;
    ShowHelp(FrontendEx::FexKeyGuide(FeTextId{FeBonfireWarpRules::kBonfireCategory, m_help[0]},
                                     FeTextId{FeBonfireWarpRules::kBonfireCategory, m_help[1]}));
}

void FeGroupTestBonfireTransitionTop::ShowTitle(const zk_wchar* text) {
    if (m_sceneLink.GetScene() == nullptr) return;
    FeBonfireWarpListDetail::SceneObjProxy(&m_sceneLink, FeBonfireWarpRules::GetTitlePath()).Text.SetText(text);
}

void FeGroupTestBonfireTransitionTop::ShowHelp(const FrontendEx::FexKeyGuide& help) {
    if (m_sceneLink.GetScene() == nullptr) return;
    FeBonfireWarpListDetail::SceneObjProxy(&m_sceneLink, FeBonfireWarpRules::GetHeaderPath(0)).Text.SetText(help.GetFirst().c_str());
    FeBonfireWarpListDetail::SceneObjProxy(&m_sceneLink, FeBonfireWarpRules::GetHeaderPath(1)).Text.SetText(help.GetSecond().c_str());
}

// Redraws the area cells and then reloads the bonfires for the cursor. The reload also happens
// without a scene, so the bonfire list's data follows the cursor even when nothing can be drawn.
void FeGroupTestBonfireTransitionTop::RefreshAreas() {
    using FeBonfireWarpListDetail::SceneObjProxy;
    SetItemCount(m_count);
    if (m_sceneLink.GetScene() != nullptr && GetLayoutProxy() != nullptr) {
        for (zk_int32 cell = 0; cell < GetCellCount(); ++cell) {
            const FeObjectButtonEx* button = GetCellButton(cell);
            if (button == nullptr) continue;
            // The scene part is found through the button's own column and row, while the entry
            // comes from the cell number, which takes the scroll into account. Cells past the last
            // area get a hidden row and are blanked.
            const SceneObjProxy part = GetLayoutProxy()->GetCell(static_cast<zk_int32>(button->GetColumn()),
                                                                 static_cast<zk_int32>(button->GetRow()));
            FeBonfireWarpListDetail::WriteRow(part.Child(FrontendEx::ComponentPath{99992544}),
                                              part.Child(FrontendEx::ComponentPath{99992546}),
                                              GetRow(CellToItemIndex(cell)));
        }
    }
    LoadBonfires();
}

// Returns a row counted from the first visible cell, not an entry index; callers add
// CellToItemIndex(0) to get the entry back.
zk_int32 FeGroupTestBonfireTransitionTop::HitAreaRow(zk_float32 x, zk_float32 y) const {
    if (m_sceneLink.GetTarget() == nullptr || !m_sceneLink.GetTarget()->HasScene()) return -1;
    const zk_int32 item = FindCellAt(x, y);
    return item >= 0 ? item - CellToItemIndex(0) : -1;
}

void FeGroupTestBonfireTransitionTop::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // Runs before the base handles the same input, so the cursor is already on the clicked cell by
    // then. If the first cell shows entry 4 and entry 6 is hit, the row is 6 - 4 = 2 and the
    // cursor moves to 4 + 2 = 6. Clicks are left alone while the bonfire list is active.
    if ((input.pressed & kClickBit) != 0 && !m_list.IsActiveNext() && IsActiveNext()) {
        const zk_int32 row = HitAreaRow(input.pointerX, input.pointerY);
        if (row >= 0) MoveCursor(CellToItemIndex(0) + row);
    }
    FeGroupTestBonfireTransitionBase::Update(frameTime, input);
}

void FeGroupTestBonfireTransitionTop::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    const zk_int32 before = GetCursor();
    FeGroupTestBonfireTransitionBase::HandleInput(frameTime, suspended, input);
    // Covers moves made by the grid's own input; those made through MoveCursor have already
    // refreshed before this point.
    if (GetCursor() != before) RefreshAreas();
}

void FeGroupTestBonfireTransitionTop::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    // While the bonfire list is open the texts are its own.
    if (m_list.IsActiveNext()) return;
    WriteTexts(GetNameText(), nullptr, nullptr);
}

void FeGroupTestBonfireTransitionTop::LoadAreas() {
    // The returned count is forced into 0 to 96 before use, because GetRow, GetNameText and
    // OnDecide trust m_count as the bound of m_entries.
    m_count = GetFeBonfireMenuWorld()->ListAreas(m_entries, FeBonfireWarpRules::kAreaCapacity);
    if (m_count < 0) m_count = 0;
    if (m_count > FeBonfireWarpRules::kAreaCapacity) m_count = FeBonfireWarpRules::kAreaCapacity;
    SetItemCount(m_count);
    ScrollTo(0, 0);
    // The cursor has to be at 0 before RefreshAreas, which loads the bonfires of the area under
    // it.
    SetCursorAndRefresh(0);
    RefreshAreas();
}

void FeGroupTestBonfireTransitionTop::LoadBonfires() {
    WarpBonfireEntry bonfires[FeBonfireWarpRules::kBonfireCapacity];
    // Stays 0 when the cursor is on no area, so SetBonfires then empties the bonfire list instead
    // of keeping the previous area's entries.
    zk_int32 count = 0;
    const zk_int32 cursor = GetCursor();
    if (cursor >= 0 && cursor < m_count)
        count = GetFeBonfireMenuWorld()->ListBonfires(m_entries[cursor].areaId, bonfires,
                                                      FeBonfireWarpRules::kBonfireCapacity);
    m_list.SetBonfires(bonfires, count);
}

void FeGroupTestBonfireTransitionTop::MoveCursor(zk_int32 index) {
    // Staying on the same entry is not a move, so a click on the current area does not list its
    // bonfires again.
    if (index < 0 || index >= m_count || index == GetCursor()) return;
    if (SetCursorAndRefresh(index)) RefreshAreas();
}

FeWarpRow FeGroupTestBonfireTransitionTop::GetRow(zk_int32 index) const {
    using namespace FeBonfireWarpRules;
    FeWarpRow shown;
    if (index < 0 || index >= m_count) return shown;
    const WarpAreaEntry& entry = m_entries[index];
    shown.shown = true;
    shown.colour = entry.discovered != 0 ? kDiscoveredColour : kUndiscoveredColour;
    shown.iconKind = kAreaIconKind;
    shown.iconId = entry.areaId;
    shown.mark = entry.discovered != 0;
    return shown;
}

FeTextId FeGroupTestBonfireTransitionTop::GetNameText() const {
    using namespace FeBonfireWarpRules;
    const zk_int32 cursor = GetCursor();
    if (cursor < 0 || cursor >= m_count) return FeTextId{kBonfireCategory, kUndiscoveredName};
    const WarpAreaEntry& entry = m_entries[cursor];
    // Tested before the discovered flag: an area with id 0 has no map name to look up, even when
    // it is flagged as discovered.
    if (entry.areaId == 0) return FeTextId{0, 0};
    if (entry.discovered != 0) return FeTextId{kMapNameCategory, entry.areaId};
    return FeTextId{kBonfireCategory, kUndiscoveredName};
}

void FeGroupTestBonfireTransitionTop::OnOpenBegin() {
    FrontendEx::FexDynamicLayoutScene* scene = m_sceneLink.GetTarget();
    if (scene == nullptr) return;
    // The scene is made from the bonfire binder (nothing while it has no layout).
    scene->GetScene();
    SetupCells(GetFeDynamicAllocator());
    m_list.SetupCells(GetFeDynamicAllocator());
}

void FeGroupTestBonfireTransitionTop::OnOpen() {
    if (FrontendEx::FexDynamicLayoutScene* scene = m_sceneLink.GetScene() != nullptr ? m_sceneLink.GetTarget() : nullptr) {
        // The title is the name of the bonfire given to SetBonfireId, so that must be set before
        // opening.
        ShowTitle(GetTitle().GetText());
        scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    }
    SetHelp(FeBonfireWarpRules::kAreaHelp);
    // No cursor left pending from before: each opening starts at the first area.
    FeGroupTestBonfireTransitionBase::OnOpen();
    // Comes after the base has opened, so that the scroll and cursor positions set by LoadAreas
    // are the ones that remain.
    LoadAreas();
}

void FeGroupTestBonfireTransitionTop::OnClose() {
    FeGroupTestBonfireTransitionBase::OnClose();
    // An open bonfire list is closed first and then taken off the window, so that the window no
    // longer refers to it when its cells go.
    if (m_list.IsActiveNext()) m_list.Close();
    if (m_window != nullptr) m_window->RemoveGroup(&m_list);
    FrontendEx::FexDynamicLayoutScene* scene = m_sceneLink.GetTarget();
    if (scene != nullptr && scene->HasScene()) scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    // The cells were found in the scene and must go before ReleaseScene. Releasing them also
    // brings the cell count to 0, which lets SetupCells build new ones at the next opening.
    ReleaseAllCells();
    if (scene != nullptr && scene->HasScene()) scene->ReleaseScene();
}

void FeGroupTestBonfireTransitionTop::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    m_list.ReleaseItems(allocator);
    FeGroupTestBonfireTransitionBase::ReleaseItems(allocator);
}

// Null is enough here because each list gives its cells back to the heap it remembered in
// SetupCells.
void FeGroupTestBonfireTransitionTop::ReleaseAllCells() { ReleaseItems(nullptr); }

void FeGroupTestBonfireTransitionTop::OnDecide() {
    using namespace FeBonfireWarpRules;
    const zk_int32 cursor = GetCursor();
    // An empty area list is refused with a sound as well, whereas the bonfire list stays silent
    // when its cursor is on no entry.
    if (cursor < 0 || cursor >= m_count || m_entries[cursor].discovered == 0) {
        FeBonfireWarpListDetail::PlaySound(kRefuseSound);
        return;
    }
    // The decide sound depends on PushGroup succeeding; without a window, or when the push is
    // turned down, nothing is heard and the area list stays in front.
    if (m_window != nullptr && m_window->PushGroup(&m_list)) FeBonfireWarpListDetail::PlaySound(kDecideSound);
}
