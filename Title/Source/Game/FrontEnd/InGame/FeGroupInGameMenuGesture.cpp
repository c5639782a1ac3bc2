/*
 * Runs the gesture page of the in-game menu as two cooperating grids, plus the dialog that
 * confirms a return to the title. The top grid plays the gesture of an equipped slot and opens the
 * select grid, which lists the owned gestures and puts the chosen one into the slot under the top
 * grid's cursor. Both read and equip through one gesture source and draw into the top grid's
 * layout scene, so the select grid needs a living top grid. Opening sets a refresh flag; cells are
 * redrawn from the source only on a refresh, while the name line is rewritten after every input
 * step.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuGesture.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSystemSettingHost.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

// ---------------------------------------------------------------- layout

namespace FeGestureLayoutDetail {
constexpr zk_uint32 kTopWindow = 2010340;
constexpr zk_uint32 kSelectWindow = 2010339;
constexpr zk_uint32 kLines = 2010241;
constexpr zk_uint32 kGuideLines = 2010237;
constexpr zk_uint32 kFrame = 99999000;
constexpr zk_uint32 kAnimOpen = 102;
constexpr zk_uint32 kAnimClose = 104;

struct FixedText {
    zk_uint32 path[3];
    zk_int32 text;  // ingamemenu; 0: the empty text
};
// Fixed lines of both windows, written together because both sit in one scene. The two entries
// with text 0 blank the name lines, which SetNameLine fills later. The 2010182 below kGuideLines
// is a different component and keeps its own text.
constexpr FixedText kFixedTexts[] = {
    {{kTopWindow, kLines, 2010181}, 19010000},    {{kTopWindow, kLines, 2010182}, 0},
    {{kTopWindow, kLines, 2010183}, 19019000},    {{kSelectWindow, kLines, 2010181}, 19010100},
    {{kSelectWindow, kLines, 2010182}, 0},        {{kSelectWindow, kGuideLines, 2010181}, 19019010},
    {{kSelectWindow, kGuideLines, 2010182}, 19019011},
};

// The component at the path of the scene (nothing happens on it without a scene or such a component).
class SceneComponent {
public:
    SceneComponent(FeLayoutSceneLinked* scene, const FrontendEx::ComponentPath& path) : m_proxy(&m_holder, path) {
        m_holder.SetScene(scene);
    }
    FrontendEx::SceneObjProxy& Get() { return m_proxy; }

private:
    // Must stay declared before m_proxy: members are initialised in declaration order, and the
    // proxy is given this holder's address. The scene is set only in the constructor body, so the
    // path can be resolved no earlier than that.
    FrontendEx::FexLayoutSceneHolder m_holder;
    FrontendEx::SceneObjProxy m_proxy;
};

// The line's text component (its caption child when the line is a frame of its own).
void SetText(FeLayoutSceneLinked* scene, const FrontendEx::ComponentPath& path, zk_int32 text) {
    if (scene == nullptr) return;
    SceneComponent part(scene, path);
    if (part.Get().Get() == nullptr) return;
    part.Get().SetCaption(text != 0 ? FeTextId{7, text}.GetText() : u"");
}

// The animation runs on the frame below the window's lines, not on the window component.
// ShowWindow switches that same frame, so the two act on one part.
void PlayOnWindow(FeLayoutSceneLinked* scene, zk_uint32 window, zk_uint32 animation) {
    if (scene == nullptr) return;
    SceneComponent part(scene, FrontendEx::ComponentPath{window, kLines, kFrame});
    part.Get().Frame.PlayAnimation(animation, 0, 0.0f);
}

void ShowWindow(FeLayoutSceneLinked* scene, zk_uint32 window, bool shown) {
    if (scene == nullptr) return;
    SceneComponent part(scene, FrontendEx::ComponentPath{window, kLines, kFrame});
    part.Get().Visible.SetVisible(shown);
}

// Gesture cell i of a window's grid: below the window, the cell list's grid cell of i (columns
// per row) and the cell template inside it.
constexpr zk_uint32 kCellList = 99992544;
constexpr zk_uint32 kCellTemplate = 99992700;
constexpr zk_uint32 kCellBody = 99991505;
constexpr zk_uint32 kCellIcon = 99991501;
constexpr zk_uint32 kCellMarkFrame = 99991504;
constexpr zk_int32 kGestureIconKind = 6;

FrontendEx::ComponentPath CellPath(zk_uint32 window, zk_int32 index, zk_int32 columns) {
    // Cell ids advance by kMaxColumns per row, however many columns the grid uses. With 4 columns,
    // index 6 is column 2 of row 1, giving kCellIdBase + 2 + kMaxColumns. When columns equals the
    // cell count, every index stays in row 0.
    const zk_uint32 id = FrontendEx::FexGridControl::kCellIdBase +
                         static_cast<zk_uint32>(index % columns + FrontendEx::FexGridControl::kMaxColumns * (index / columns));
    return FrontendEx::ComponentPath{window, kCellList, id, kCellTemplate};
}

// Shows or hides the cell's body and icon (icon 0 when hidden); mark: the select grid's state
// mark (shown or hidden), or none for the top grid (-1).
void DrawGestureCell(FeLayoutSceneLinked* scene, zk_uint32 window, zk_int32 index, zk_int32 columns, bool shown,
                     zk_int32 icon, zk_int32 mark) {
    if (scene == nullptr) return;
    const FrontendEx::ComponentPath cell = CellPath(window, index, columns);
    SceneComponent body(scene, FrontendEx::ComponentPath::Append(cell, kCellBody));
    // A layout without this cell ends the call here, before its icon or mark is touched.
    if (body.Get().Get() == nullptr) return;
    body.Get().Visible.SetVisible(shown);
    SceneComponent image(scene, FrontendEx::ComponentPath::Concat(cell, FrontendEx::ComponentPath{kCellBody, kCellIcon}));
    image.Get().Visible.SetVisible(shown);
    image.Get().Image.SetIcon(FeIconKey{kGestureIconKind, shown ? icon : 0}, 0, 0);
    // With -1 the mark is left as it is; 0 hides it, and 1 shows it only while the cell itself is
    // shown.
    if (mark >= 0) {
        SceneComponent stateMark(scene,
                                 FrontendEx::ComponentPath::Concat(cell, FrontendEx::ComponentPath{kCellMarkFrame, kCellBody}));
        stateMark.Get().Visible.SetVisible(shown && mark != 0);
    }
}

// The name line of a window: the ingamemenu text of the gesture's display id.
void SetNameLine(FeLayoutSceneLinked* scene, zk_uint32 window, zk_int32 displayId) {
    SetText(scene, FrontendEx::ComponentPath{window, kLines, 2010182}, displayId);
}
}  // namespace FeGestureLayoutDetail

// ---------------------------------------------------------------- source

namespace FeGestureSourceDetail {
constexpr zk_int32 kOwnedListCode = 900;
constexpr zk_int32 kDisplayIdProperty = 68;
constexpr zk_int32 kIconProperty = 69;
constexpr zk_int32 kGestureIdProperty = 75;

// An invalid reference yields a default gesture, so callers test valid before they use the ids.
// entryId is the reference's slot number, the value Equip later takes back; gestureId is a
// separate property used for playing.
FeGestureSource::Gesture Describe(const FeItemReference& reference) {
    FeGestureSource::Gesture gesture;
    if (!reference.IsValid()) return gesture;
    gesture.valid = true;
    gesture.entryId = reference.GetSlot();
    gesture.displayId = reference.GetValueI(kDisplayIdProperty);
    gesture.iconId = reference.GetValueI(kIconProperty);
    gesture.gestureId = reference.GetValueI(kGestureIdProperty);
    gesture.stateMark = reference.HasStateMark();
    return gesture;
}
}  // namespace FeGestureSourceDetail

// This source is ready at once, so the IsReady guards in the grids matter only for a source that
// answers otherwise.
bool FeGestureSource::IsReady() const { return true; }

zk_int32 FeGestureSource::GetSlotCount() const { return kSlotCount; }

FeGestureSource::Gesture FeGestureSource::GetSlotGesture(zk_int32 slot) const {
    if (slot < 0 || slot >= kSlotCount) return {};
    const FeItemSlotKey key = FeItemEquipmentSlotKey(FeGroupInGameMenuGestureTop::kFirstEquipSlot + slot);
    if (key.slot == FeItemSlotKey::kNoSlot) return {};
    return FeGestureSourceDetail::Describe(FeItemReference::FromSlot(key));
}

// A negative count becomes 0 and a large one is cut to kMaxOwned, so entries past that limit can
// be neither shown nor chosen.
zk_int32 FeGestureSource::GetOwnedCount() const {
    const zk_int32 count = FeItemReference::CountList(GetFeItemMenuContext(), FeGestureSourceDetail::kOwnedListCode);
    return count < 0 ? 0 : (count > kMaxOwned ? kMaxOwned : count);
}

// Each call counts the list and opens it again, so an index is checked against the present list
// and no position is kept between calls. Both steps must use the same list code, or the bound
// would belong to another list.
FeGestureSource::Gesture FeGestureSource::GetOwnedGesture(zk_int32 index) const {
    if (index < 0 || index >= GetOwnedCount()) return {};
    FeItemReference reference = FeItemReference::OpenList(GetFeItemMenuContext(), FeGestureSourceDetail::kOwnedListCode);
    reference.MoveTo(index);
    return FeGestureSourceDetail::Describe(reference);
}

void FeGestureSource::Equip(zk_int32 equipSlot, zk_int32 entryId) {
    // The range is checked before the cast to 16 bits, which would otherwise wrap: 65539 would
    // become entry 3. kNoSlot itself is refused too, so this call cannot be used to empty a slot.
    if (entryId < 0 || entryId >= FeItemSlotKey::kNoSlot) return;
    FeItemReference::FromStored(GetFeItemMenuContext(), static_cast<zk_uint16>(entryId)).Equip(equipSlot);
}

// One instance is shared by all top grids built without a source of their own; it is made on first
// use.
FeGestureSource& FeGestureSource::GetDefault() {
    static FeGestureSource source;
    return source;
}

namespace FeGestureGridDetail {
// An empty list also gives 0, so a cursor of 0 does not prove that a cell exists; check the count
// as well. With 5 cells, 7 becomes 4 and -2 becomes 0.
zk_int32 Clamp(zk_int32 value, zk_int32 count) {
    if (count <= 0) return 0;
    return value < 0 ? 0 : (value >= count ? count - 1 : value);
}
}  // namespace FeGestureGridDetail

// ---------------------------------------------------------------- top grid

FeGroupInGameMenuGestureTop::FeGroupInGameMenuGestureTop(FeInGameMenuWarehouse* warehouse, FeGestureSource* source,
                                                         FeInGameMenuWorld* world)
    : m_warehouse(warehouse), m_source(source != nullptr ? source : &FeGestureSource::GetDefault()), m_world(world) {}

FeGroupInGameMenuGestureTop::~FeGroupInGameMenuGestureTop() {
    // Only a scene the page took itself; one set from outside stays its giver's.
    if (m_takenScene != nullptr && GetLayoutScene() == m_takenScene) ReleaseLayout();
}

// A scene that is already set is kept. One made here is also remembered in m_takenScene, which the
// destructor compares to decide whether it may release the layout. Without a warehouse the page
// has no scene, and the drawing helpers then do nothing.
void FeGroupInGameMenuGestureTop::OnOpenPrepare() {
    if (GetLayoutScene() != nullptr || m_warehouse == nullptr) return;
    m_takenScene = m_warehouse->CreateLinkedScene(kLayoutNumber);
    SetLayoutScene(m_takenScene);
}

// A world given to the constructor wins over the warehouse's, and the default world is used only
// when there is neither.
FeInGameMenuWorld& FeGroupInGameMenuGestureTop::GetWorld() const {
    if (m_world != nullptr) return *m_world;
    return m_warehouse != nullptr ? m_warehouse->GetWorld() : FeInGameMenuWorld::GetDefault();
}

// The result is null without a warehouse, or when the group registered there is of another type,
// so callers must check it.
FeGroupInGameMenuGestureSelect* FeGroupInGameMenuGestureTop::GetSelectGrid() const {
    if (m_select != nullptr) return m_select;
    if (m_warehouse == nullptr) return nullptr;
    return dynamic_cast<FeGroupInGameMenuGestureSelect*>(m_warehouse->GetMenuGroup(FeInGameMenuGroupId::kGestureSelect));
}

void FeGroupInGameMenuGestureTop::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // While the select grid is open the top grid ignores all input.
    FeGroupBase::Update(frameTime, m_selectOpen ? FeMenuInput{} : input);
}

// The slots form one ring: left and up step back, right and down step forward, with wrapping at
// both ends. With 6 cells, left from 0 goes to 5 and right from 5 goes to 0. If several directions
// arrive together, left or up wins.
void FeGroupInGameMenuGestureTop::OnDirectionDefault(const FeMenuInput& input) {
    const zk_uint32 bits = input.pressed | input.repeat;
    const zk_int32 count = m_cellCount > 0 ? m_cellCount : 0;
    if (count == 0) return;
    if (bits & (FeInputBit::kLeft | FeInputBit::kUp)) m_cursor = m_cursor <= 0 ? count - 1 : m_cursor - 1;
    else if (bits & (FeInputBit::kRight | FeInputBit::kDown)) m_cursor = m_cursor + 1 >= count ? 0 : m_cursor + 1;
}

void FeGroupInGameMenuGestureTop::Refresh() {
    m_refresh = false;
    zk_int32 n = m_source->GetSlotCount();
    if (n < 0) n = 0;
    if (n > FeGestureSource::kSlotCount) n = FeGestureSource::kSlotCount;
    m_cellCount = n;
    // Runs over all kSlotCount cells and not just the n in use, so that cells beyond n are hidden
    // and their stored icons reset to 0.
    for (zk_int32 i = 0; i < FeGestureSource::kSlotCount; ++i) {
        m_icons[i] = i < n ? m_source->GetSlotGesture(i).iconId : 0;
        FeGestureLayoutDetail::DrawGestureCell(GetLayoutScene(), FeGestureLayoutDetail::kTopWindow, i,
                                               FeGestureSource::kSlotCount, i < n, m_icons[i], -1);
    }
    // The count may have shrunk since the last refresh, so the cursor is pulled back onto an
    // existing cell.
    m_cursor = FeGestureGridDetail::Clamp(m_cursor, n);
}

void FeGroupInGameMenuGestureTop::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    // The refresh comes before the name lookup, because it may move the cursor.
    if (m_refresh) Refresh();
    m_nameText = m_source->GetSlotGesture(m_cursor).displayId;
    FeGestureLayoutDetail::SetNameLine(GetLayoutScene(), FeGestureLayoutDetail::kTopWindow, m_nameText);
}

// A source that is not ready stops everything, including the close. The slot index is passed on
// for playing, not the gesture id; a slot without a valid gesture or display id only gives the
// other sound.
void FeGroupInGameMenuGestureTop::Perform(bool closeAfter) {
    if (!m_source->IsReady()) return;
    const FeGestureSource::Gesture gesture = m_source->GetSlotGesture(m_cursor);
    if (gesture.valid && gesture.displayId != 0) {
        FePlayGestureSlot(GetWorld(), m_cursor);
        GetWorld().PlaySound(kSoundPerform);
    } else {
        GetWorld().PlaySound(kSoundEmpty);
    }
    // An empty slot still closes the menu on decide.
    if (closeAfter) CloseMenu();
}

void FeGroupInGameMenuGestureTop::CloseMenu() {
    // The request is counted even when there is no warehouse or manager to pass it to.
    ++m_closeRequests;
    if (FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr)
        manager->RequestInGameMenuClose();
}

void FeGroupInGameMenuGestureTop::OnDecide() { Perform(true); }

void FeGroupInGameMenuGestureTop::OnCancel() {
    if (m_source->IsReady()) CloseMenu();
}

void FeGroupInGameMenuGestureTop::OnButton400() { Perform(false); }

void FeGroupInGameMenuGestureTop::OnButton800() {
    if (!m_source->IsReady()) return;
    FeGroupInGameMenuGestureSelect* select = GetSelectGrid();
    // Leaving before m_selectOpen is set matters: the top grid takes no input while the flag is
    // true, and with no select grid nothing would close to clear it.
    if (select == nullptr) return;
    m_selectOpen = true;
    select->Open();
}

void FeGroupInGameMenuGestureTop::OnOpen() {
    using namespace FeGestureLayoutDetail;
    FeLayoutSceneLinked* scene = GetLayoutScene();
    // A further open without a close in between means the top window is already up, so only the
    // select window's closing animation plays. The first open instead animates the top window and
    // hides the select window. OnClose resets the flag, so the next open counts as a first one.
    if (m_openedOnce) {
        PlayOnWindow(scene, kSelectWindow, kAnimClose);
    } else {
        PlayOnWindow(scene, kTopWindow, kAnimOpen);
        ShowWindow(scene, kSelectWindow, false);
    }
    for (const FixedText& fixed : kFixedTexts)
        SetText(scene, FrontendEx::ComponentPath{fixed.path[0], fixed.path[1], fixed.path[2]}, fixed.text);
    m_openedOnce = true;
    m_refresh = true;
}

void FeGroupInGameMenuGestureTop::OnClose() {
    FeGestureLayoutDetail::PlayOnWindow(GetLayoutScene(), FeGestureLayoutDetail::kTopWindow,
                                        FeGestureLayoutDetail::kAnimClose);
    m_openedOnce = false;
}

// ---------------------------------------------------------------- select grid

FeGroupInGameMenuGestureSelect::FeGroupInGameMenuGestureSelect(FeGroupInGameMenuGestureTop* top) : m_top(top) {}

FeMenuInput FeGroupInGameMenuGestureSelect::MaskInput(const FeMenuInput& input) const {
    FeMenuInput in = input;
    const zk_int32 below = m_cursor + kColumns;
    // When the cell below the cursor is visible but holds no gesture, up and down are both
    // removed, leaving left and right. With 4 columns, 12 visible cells and 6 gestures, cursor 3
    // has cell 7 below it and is masked; cursor 1 has cell 5 below it and is not.
    if (below < m_visibleCells && below >= m_cellCount) {
        const zk_uint32 keep = ~(FeInputBit::kUp | FeInputBit::kDown);
        in.pressed &= keep;
        in.repeat &= keep;
        in.held &= keep;
    }
    return in;
}

void FeGroupInGameMenuGestureSelect::Update(zk_float32 frameTime, const FeMenuInput& input) {
    FeGroupBase::Update(frameTime, MaskInput(input));
}

// Unlike the top grid, this one stops at its ends, and left and right run on across rows. With 4
// columns and 6 gestures, right from 3 goes to 4, up from 2 gives -2 and lands on 0, and down from
// 5 gives 9 and stays on 5.
void FeGroupInGameMenuGestureSelect::OnDirectionDefault(const FeMenuInput& input) {
    const zk_uint32 bits = input.pressed | input.repeat;
    if (m_cellCount <= 0) return;
    zk_int32 next = m_cursor;
    if (bits & FeInputBit::kLeft) next = m_cursor - 1;
    else if (bits & FeInputBit::kRight) next = m_cursor + 1;
    else if (bits & FeInputBit::kUp) next = m_cursor - kColumns;
    else if (bits & FeInputBit::kDown) next = m_cursor + kColumns;
    m_cursor = FeGestureGridDetail::Clamp(next, m_cellCount);
}

void FeGroupInGameMenuGestureSelect::Refresh() {
    m_refresh = false;
    zk_int32 count = m_top->GetSource().GetOwnedCount();
    if (count < 0) count = 0;
    if (count > FeGestureSource::kMaxOwned) count = FeGestureSource::kMaxOwned;
    m_cellCount = count;
    m_cursor = FeGestureGridDetail::Clamp(m_cursor, count);
    FeLayoutSceneLinked* scene = m_top->GetLayoutScene();
    // Without a scene only the drawing is skipped; the count and cursor above are already up to
    // date. Cells from count up to kMaxOwned are drawn hidden, which removes leftovers of a longer
    // list.
    for (zk_int32 i = 0; scene != nullptr && i < FeGestureSource::kMaxOwned; ++i) {
        const FeGestureSource::Gesture gesture = i < count ? m_top->GetSource().GetOwnedGesture(i) : FeGestureSource::Gesture();
        FeGestureLayoutDetail::DrawGestureCell(scene, FeGestureLayoutDetail::kSelectWindow, i, kColumns, i < count,
                                               gesture.iconId, gesture.stateMark ? 1 : 0);
    }
}

void FeGroupInGameMenuGestureSelect::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    if (m_top->GetSource().IsReady() && m_refresh) Refresh();
    // The cursor is 0 for an empty list too, so the count decides here; name 0 blanks the line.
    const zk_int32 name = m_cellCount > 0 ? m_top->GetSource().GetOwnedGesture(m_cursor).displayId : 0;
    FeGestureLayoutDetail::SetNameLine(m_top->GetLayoutScene(), FeGestureLayoutDetail::kSelectWindow, name);
}

void FeGroupInGameMenuGestureSelect::OnDecide() {
    FeGestureSource& source = m_top->GetSource();
    if (!source.IsReady() || m_cellCount <= 0) return;
    const FeGestureSource::Gesture q = source.GetOwnedGesture(m_cursor);
    if (!q.valid) return;
    const FeGestureSource::Gesture r = source.GetSlotGesture(m_top->GetCursor());
    // A swap needs a gesture in the target slot, a different choice, and a choice marked as
    // equipped. If slot 1 holds A and slot 4 holds B, choosing B for slot 1 first puts A into slot
    // 4, then B into slot 1. r is read before any Equip, since equipping changes what the slots
    // report. With an empty target slot the swap is skipped.
    if (r.valid && r.entryId != q.entryId && q.stateMark) {
        // q sits in another slot: that slot takes r, so the two swap.
        const zk_int32 n = source.GetSlotCount();
        for (zk_int32 s = 0; s < n; ++s) {
            if (source.GetSlotGesture(s).entryId != q.entryId) continue;
            source.Equip(FeGroupInGameMenuGestureTop::kFirstEquipSlot + s, r.entryId);
            break;
        }
    }
    source.Equip(FeGroupInGameMenuGestureTop::kFirstEquipSlot + m_top->GetCursor(), q.entryId);
    m_top->MarkRefresh();
    Close();
}

void FeGroupInGameMenuGestureSelect::OnButton400() {
    FeGestureSource& source = m_top->GetSource();
    if (!source.IsReady() || m_cellCount <= 0) return;
    const FeGestureSource::Gesture q = source.GetOwnedGesture(m_cursor);
    if (q.valid && q.displayId != 0) {
        // Plays by gesture id, because an owned gesture need not be in any slot. The grid stays
        // open, so several can be tried in turn.
        FePlayGesture(m_top->GetWorld(), q.gestureId);
        m_top->GetWorld().PlaySound(FeGroupInGameMenuGestureTop::kSoundPerform);
    } else {
        m_top->GetWorld().PlaySound(FeGroupInGameMenuGestureTop::kSoundEmpty);
    }
}

void FeGroupInGameMenuGestureSelect::OnCancel() { Close(); }

void FeGroupInGameMenuGestureSelect::OnOpen() {
    // The select window lives in the top grid's layout.
    FeGestureLayoutDetail::ShowWindow(m_top->GetLayoutScene(), FeGestureLayoutDetail::kSelectWindow, true);
    FeGestureLayoutDetail::PlayOnWindow(m_top->GetLayoutScene(), FeGestureLayoutDetail::kSelectWindow,
                                        FeGestureLayoutDetail::kAnimOpen);
    m_top->SetSelectOpen(true);
    m_cameraHandle = FeRequestMenuCamera(m_top->GetWorld());
    m_refresh = true;
    // Refreshing at once, without waiting for AfterInput, gives the first input a current cell
    // count and a cursor within it.
    Refresh();
}

void FeGroupInGameMenuGestureSelect::OnClose() {
    FeGestureLayoutDetail::PlayOnWindow(m_top->GetLayoutScene(), FeGestureLayoutDetail::kSelectWindow,
                                        FeGestureLayoutDetail::kAnimClose);
    m_top->SetSelectOpen(false);
    // Handle 0 stands for no camera request. Clearing it afterwards keeps a second close from
    // ending the same request twice.
    if (m_cameraHandle != 0) FeEndMenuCamera(m_top->GetWorld(), m_cameraHandle);
    m_cameraHandle = 0;
}

// ---------------------------------------------------------------- return-to-title check

FeGroupInGameReturnTitleCheck::FeGroupInGameReturnTitleCheck(FeInGameMenuWarehouse* warehouse,
                                                             FeSystemSettingHost* host)
    : FeGroupCheckDialog(warehouse != nullptr ? warehouse->GetManager() : nullptr),
      m_warehouse(warehouse),
      m_host(host != nullptr ? host : &FeSystemSettingHost::GetDefault()) {
    // Called from this class's constructor body, where virtual calls already reach the
    // GetMessageText below; from the base constructor they would not.
    InitTexts();
}

const zk_wchar* FeGroupInGameReturnTitleCheck::GetMessageText() { return FeTextId{7, kMessage}.GetText(); }

// The menu is closed first, and only then is the return to the title requested, both through the
// same host.
void FeGroupInGameReturnTitleCheck::OnDecide() {
    m_host->CloseInGameMenu();
    m_host->ReturnToTitle(0);
}

// Declining asks nothing of the host, so neither the menu nor the game state is touched here.
void FeGroupInGameReturnTitleCheck::OnCancel() {}
