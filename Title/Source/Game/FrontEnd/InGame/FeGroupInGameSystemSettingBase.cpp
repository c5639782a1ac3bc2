/*
 * Runs the settings pages: a list of rows whose byte values are stepped by rules chosen through a
 * handler number, and a variant that puts a row of categories above it. Input passes a fixed chain
 * of popup, open question and rows, so only the first that is busy acts on it. Value changes go
 * through ChangeFocused, and Refresh then rebuilds the cell states and draws them into the layout.
 * In the category page the focus lies either on the category list or on the rows, and the list
 * reports back through listener calls. Both variants share the cursor, the row list and the page
 * scene, which must be in place before OpenPage draws.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingBase.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"

namespace FeSettingRowRules {

// Returns the value after one step and leaves storing it to the caller. An operation other than
// decrease or increase, or a handler without a rule here (5, 11 and 12, for example), gives the
// value back unchanged.
zk_uint8 Change(zk_int32 handler, zk_int32 op, zk_uint8 v) {
    const bool down = op == kOpDecrease;
    const bool up = op == kOpIncrease;
    if (!down && !up) return v;
    // Steps over first..last with wrap.
    auto wrap = [&](zk_int32 first, zk_int32 last) -> zk_uint8 {
        // Works in a wider signed type, so that value - 1 cannot wrap around as a byte would.
        zk_int32 value = v;
        if (down) value = value <= first ? last : value - 1;
        else value = value >= last ? first : value + 1;
        return static_cast<zk_uint8>(value);
    };
    switch (handler) {
        // Both directions toggle, and a non-zero value other than 1 also becomes 0.
        case 1: return v != 0 ? 0 : 1;
        case 2: {
            // Stops at the ends instead of wrapping: 95 goes up to 105 and is cut to 100, 5 goes
            // down to -5 and becomes 0. The int holds the negative step that a byte could not.
            zk_int32 value = v + (down ? -10 : 10);
            if (value < 0) value = 0;
            if (value > 100) value = 100;
            return static_cast<zk_uint8>(value);
        }
        case 3:
        case 4:
        case 9:
        case 10: return wrap(0, 2);
        // Starts at 1 because the text list of this handler has four entries and its first one,
        // index 0, is not offered. From 3 an increase leads back to 1.
        case 6: return wrap(1, 3);
        case 7:
        case 8: return wrap(0, 3);
        default: return v;
    }
}

// Collects the texts whose bits are set, in the order of the table and not of the bit values, and
// returns how many were written; later elements of out stay untouched. Set 0x2E with variant 0
// gives 20203, 20204, 20205, 20206. A setting's value is the index into this list, so reordering
// the table would change what stored values mean.
zk_int32 QualityTexts(zk_uint32 flagSet, zk_int32 variant, FeTextId (&out)[kMaxQualitySteps]) {
    static const zk_int32 kVariants[3][3] = {{20204, 20205, 20206}, {20210, 20205, 20212}, {20213, 20214, 20215}};
    // The variant swaps only the texts of bits 0x02, 0x04 and 0x08; one out of range falls back to
    // the first.
    const zk_int32* v = kVariants[variant >= 0 && variant < 3 ? variant : 0];
    const struct {
        zk_uint32 bit;
        zk_int32 id;
    } order[kMaxQualitySteps] = {{0x01, 20207}, {0x80, 20209}, {0x20, 20203}, {0x40, 20208},
                                 {0x02, v[0]},  {0x04, v[1]},  {0x08, v[2]}};
    zk_int32 count = 0;
    for (const auto& entry : order)
        if (flagSet & entry.bit) out[count++] = FeTextId{22, entry.id};
    return count;
}

// The size of each list has to fit the range Change allows for the same handler: 0x0F gives four
// texts for 0 to 3, 0x0E gives three for 0 to 2. On false both outputs are left as they were.
bool QualityListOf(zk_int32 handler, zk_uint32& flagSet, zk_int32& variant) {
    switch (handler) {
        case 6: flagSet = 0x2E, variant = 0; return true;
        case 7: flagSet = 0x0F, variant = 0; return true;
        case 8: flagSet = 0x0F, variant = 1; return true;
        case 9: flagSet = 0x0E, variant = 2; return true;
        case 10: flagSet = 0x0E, variant = 0; return true;
        default: return false;
    }
}

}  // namespace FeSettingRowRules

// ---------------------------------------------------------------- page

FeGroupInGameSystemSettingBase::FeGroupInGameSystemSettingBase(FeInGameMenuWarehouse* warehouse, const RowList& rows,
                                                               FeSystemSettingHost* host)
    : m_warehouse(warehouse), m_host(host != nullptr ? host : &FeSystemSettingHost::GetDefault()), m_rows(rows) {
    m_popup.SetWindowOwner(this);
}

// The scene is released before the binder, because it may have been built from the binder's
// layout.
FeGroupInGameSystemSettingBase::~FeGroupInGameSystemSettingBase() {
    if (m_pageScene) m_pageScene->ReleaseScene();
    m_ownBinder.Release();
}

// A null source selects the page's own binder, which is not loaded here but in OpenPage. The old
// scene is released before it is replaced, and SetCellLayout then points the cells at the new one,
// so no cell keeps the old scene's address.
void FeGroupInGameSystemSettingBase::UseSettingsLayout(FrontendEx::FexLayoutResourceProxy* source,
                                                       zk_uint32 layoutNumber) {
    if (m_pageScene) m_pageScene->ReleaseScene();
    m_usesOwnBinder = source == nullptr;
    m_pageScene = std::make_unique<FrontendEx::FexDynamicLayoutScene>(source != nullptr ? source : &m_ownBinder,
                                                                       layoutNumber);
    zk_uint32 cells[kMaxRows];
    for (zk_int32 row = 0; row < kMaxRows; ++row) cells[row] = RowCellId(row);
    SetCellLayout(m_pageScene.get(), cells, kMaxRows, FrontendEx::ComponentPath{kRowList});
}

// Null for an empty list or a cursor outside it; callers use this as their check for "nothing to
// act on".
const FeSettingItemDef* FeGroupInGameSystemSettingBase::GetFocusedRow() const {
    if (m_rows.rows == nullptr || m_cursor < 0 || m_cursor >= m_rows.count) return nullptr;
    return &m_rows.rows[m_cursor];
}

// An index out of range gives a shared empty cell, so the returned reference is valid for any row.
const FeGroupInGameSystemSettingBase::Cell& FeGroupInGameSystemSettingBase::GetCell(zk_int32 row) const {
    static const Cell kEmpty;
    return row >= 0 && row < kMaxRows ? m_cells[row] : kEmpty;
}

// Clamps to the list and does not wrap: with 5 rows, -1 becomes 0 and 9 becomes 4. Wrapping
// belongs to StepCursor. Nothing is redrawn here.
void FeGroupInGameSystemSettingBase::SetCursor(zk_int32 row) {
    if (m_rows.count <= 0) {
        m_cursor = 0;
        return;
    }
    m_cursor = row < 0 ? 0 : (row >= m_rows.count ? m_rows.count - 1 : row);
}

// Writes through the pointer from GetValue, so the setting itself changes at once. True means that
// the row has a value, not that it changed.
bool FeGroupInGameSystemSettingBase::ChangeFocused(zk_int32 op) {
    const FeSettingItemDef* row = GetFocusedRow();
    if (row == nullptr) return false;
    zk_uint8* value = GetValue(m_cursor);
    if (value == nullptr) return false;
    const FeSettingBehaviourDef& kind = FeSettingTables::Behaviour(row->kind);
    const zk_uint8 result = FeSettingRowRules::Change(kind.handler, op, *value);
    // The sound marks a real change, so a slider already at its end stays silent.
    if (result != *value) {
        m_lastChangeSound = kind.sound;
        m_host->PlaySound(kind.sound);
    }
    *value = result;
    // Runs even when the value stayed the same, which lets rows without a stepping rule still
    // react to left and right.
    OnValueChanged(op);
    return true;
}

FrontendEx::FexScreenRect FeGroupInGameSystemSettingBase::GetArrowRect(zk_int32 row, bool right) const {
    (void)row;
    (void)right;
    return {};
}

// The rectangle from GetArrowRect is tried first, then the arrow part of the row's cell in the
// layout. Without a cell part the second test fails.
bool FeGroupInGameSystemSettingBase::HitsArrow(zk_int32 row, bool right, zk_float32 x, zk_float32 y) const {
    if (GetArrowRect(row, right).Contains(x, y)) return true;
    const FrontendEx::SceneObjProxy part = GetCellPart(row);
    if (part.Get() == nullptr) return false;
    return part.Child(FrontendEx::ComponentPath{right ? kCellRightArrow : kCellLeftArrow}).HitTest(x, y);
}

// Wraps at both ends: with 5 rows, up from 0 goes to 4 and down from 4 goes to 0. Up wins when
// both are pressed. With a single row the cursor stays where it is, so nothing is redrawn.
void FeGroupInGameSystemSettingBase::StepCursor(const FeMenuInput& input) {
    const zk_uint32 bits = input.pressed | input.repeat;
    if (m_rows.count <= 0) return;
    zk_int32 next = m_cursor;
    if (bits & FeInputBit::kUp) next = m_cursor <= 0 ? m_rows.count - 1 : m_cursor - 1;
    else if (bits & FeInputBit::kDown) next = m_cursor + 1 >= m_rows.count ? 0 : m_cursor + 1;
    if (next != m_cursor) {
        m_cursor = next;
        Refresh();
        ShowHelpLine();
    }
}

// The host is polled before its state is read, so a question that ends in this poll no longer
// blocks the rows.
bool FeGroupInGameSystemSettingBase::PollQuestion(zk_float32 frameTime) {
    m_host->Poll(frameTime);
    return m_host->IsQuestionOpen();
}

void FeGroupInGameSystemSettingBase::RunPopup(const ZKUT::ZKReferencePointer<FeJob>& job) {
    if (job) m_popup.SetModalJob(job);
}

// Returns true also in the step in which the popup closes, so the input that closed it does not
// reach the rows. OnPopupClosed runs once, on the change from busy to idle.
bool FeGroupInGameSystemSettingBase::StepPopup(zk_float32 frameTime, const FeMenuInput& input) {
    if (!IsPopupBusy()) return false;
    m_popup.Update(frameTime, input);
    if (!IsPopupBusy()) OnPopupClosed();
    return true;
}

// The order of the tests matters: a suspended page steps nothing, and a busy popup keeps the
// question from being polled.
void FeGroupInGameSystemSettingBase::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (suspended || StepPopup(frameTime, input) || PollQuestion(frameTime)) return;
    StepRows(frameTime, input);
}

// Works on a copy of the input and strips what has been used, so that the later steps do not act
// on it again. The order is arrow click, left and right, row cursor, title accept, and last the
// group's own dispatch.
void FeGroupInGameSystemSettingBase::StepRows(zk_float32 frameTime, const FeMenuInput& input) {
    FeMenuInput in = input;
    // A click on the focused row's arrows changes it; the click is used up.
    if (in.pressed & FeInputBit::kPointerButton1) {
        zk_int32 op = 0;
        if (HitsArrow(m_cursor, false, in.pointerX, in.pointerY)) op = FeSettingRowRules::kOpDecrease;
        else if (HitsArrow(m_cursor, true, in.pointerX, in.pointerY)) op = FeSettingRowRules::kOpIncrease;
        if (op != 0) {
            ChangeFocused(op);
            in = FeMenuInput{};
            Refresh();
        }
    }
    const zk_uint32 either = in.pressed | in.repeat;
    // Takes repeats as well, so holding the key keeps changing the value. Left wins when both
    // directions are set.
    if (either & FeInputBit::kLeft) {
        ChangeFocused(FeSettingRowRules::kOpDecrease);
        Refresh();
    } else if (either & FeInputBit::kRight) {
        ChangeFocused(FeSettingRowRules::kOpIncrease);
        Refresh();
    }
    // Left and right never move the row cursor.
    const zk_uint32 keep = ~(FeInputBit::kLeft | FeInputBit::kRight);
    // The bits are removed from all three fields, since one left behind in repeat or held could
    // still move the group's cursor in DispatchInput.
    in.pressed &= keep;
    in.repeat &= keep;
    in.held &= keep;
    StepCursor(in);
    // The title menu accepts with its own key.
    if ((in.pressed & FeInputBit::kButton1000) && IsTitleMode()) {
        OnDecide();
        return;
    }
    DispatchInput(frameTime, in);
}

// Has an effect only in title mode. The result is stored before Close, so it is already there when
// the close hook runs.
void FeGroupInGameSystemSettingBase::OnDecide() {
    if (!IsTitleMode()) return;
    m_exitResult = kExitAccepted;
    Close();
}

void FeGroupInGameSystemSettingBase::OnCancel() { LeavePage(); }

// Outside title mode the exit result is left as it is, and only the page closes.
void FeGroupInGameSystemSettingBase::LeavePage() {
    if (IsTitleMode()) m_exitResult = kExitCancelled;
    Close();
}

void FeGroupInGameSystemSettingBase::OnButton800() { RequestRestoreDefaults(); }

// Only asks; the defaults are loaded in OnAnswer. A second press while a question is open is
// dropped, so questions do not stack up. The tag is what lets OnAnswer recognise this question.
void FeGroupInGameSystemSettingBase::RequestRestoreDefaults() {
    if (m_host->IsQuestionOpen()) return;
    m_host->Confirm(FeTextId{7, kRestoreQuestion}, 0.0f, false, this, kQuestionRestore);
}

// Answers with a different tag and a "no" change nothing. After a "yes" the rows are redrawn,
// because their values were replaced without ChangeFocused.
void FeGroupInGameSystemSettingBase::OnAnswer(zk_int32 tag, bool yes) {
    if (tag != kQuestionRestore || !yes) return;
    LoadDefaults();
    Refresh();
}

// Calls Apply for an accepted and a cancelled exit alike; OnDecide and LeavePage have set the exit
// result by then.
void FeGroupInGameSystemSettingBase::OnClose() {
    // A choice window still open goes with the page.
    m_popup.ClearModalJob();
    if (m_pageScene) m_pageScene->GetFrameCtrl().PlayAnimation(kAnimClose, 0, 0.0f);
    Apply();
    m_pageOpen = false;
}

// The layout has to be requested before the scene is reset, and the cursor clamped before Refresh
// and the help line read the focused row.
void FeGroupInGameSystemSettingBase::OpenPage() {
    if (m_usesOwnBinder && !m_ownBinder.IsReady()) {
        FeManager* manager = GetFeManager();
        if (manager != nullptr) m_ownBinder.Load(manager->GetResourceManager());
    }
    m_exitResult = kExitOpen;
    m_pageOpen = true;
    if (m_pageScene) {
        // The page's scene starts (when its layout is there) as the page opens.
        m_pageScene->ResetScene();
        FrontendEx::SceneObjProxy frame(m_pageScene.get(), FrontendEx::ComponentPath{kRowList, kPageFrame});
        frame.Visible.SetVisible(true);
        frame.Frame.PlayAnimation(kAnimOpen, 0, 0.0f);
        // Started after the normal opening animation on the same part, so in title mode this is
        // the one requested last.
        if (IsTitleMode()) frame.Frame.PlayAnimation(kAnimTitleOpen, 0, 0.0f);
    }
    // The list may have become shorter since the last opening, so the old cursor is clamped again.
    SetCursor(m_cursor);
    Refresh();
    ShowHelpLine();
}

// Works in two passes: first all cell states are computed from the rows and their values, then all
// cells are drawn. Each cell starts from its default, so nothing from an earlier row list is left
// in it, and cells past the end of the list keep that default.
void FeGroupInGameSystemSettingBase::Refresh() {
    for (zk_int32 i = 0; i < kMaxRows; ++i) {
        Cell& cell = m_cells[i];
        cell = Cell{};
        if (i >= m_rows.count || m_rows.rows == nullptr) continue;
        const FeSettingItemDef& row = m_rows.rows[i];
        const FeSettingBehaviourDef& kind = FeSettingTables::Behaviour(row.kind);
        const bool focused = i == m_cursor;
        cell.shown = true;
        cell.arrows = focused;
        cell.editMarker = focused && m_editMarker;
        cell.normalMarker = focused && !m_editMarker;
        cell.listState = focused ? kListStateFocused : kListStateNormal;
        const zk_uint8* value = GetValue(i);
        // A row without a value is shown as if it were 0.
        const zk_uint8 v = value != nullptr ? *value : 0;
        if (kind.handler != 0) cell.label = row.name;
        switch (kind.handler) {
            case 1:
            case 5:
            case 11:
            case 12: cell.value = v != 0 ? kind.textA : kind.textB; break;
            case 2:
                cell.slider = true;
                // The gauge runs against the value: 0 gives 1.0, 30 gives 0.7 and 100 gives 0.0.
                cell.gauge = 1.0f - static_cast<zk_float32>(v) / 100.0f;
                break;
            case 3:
            case 4: {
                static const zk_int32 kThree[2][3] = {{2603150, 2603160, 2603170}, {2603100, 2603110, 2603140}};
                // Handler 3 uses the first line of the table and handler 4 the second; handler 4
                // with value 2 shows 2603140. A value of 3 or more shows no text instead of
                // reading past the table.
                if (v < 3) cell.value = FeTextId{7, kThree[kind.handler - 3][v]};
                break;
            }
            default: {
                zk_uint32 set = 0;
                zk_int32 variant = 0;
                if (FeSettingRowRules::QualityListOf(kind.handler, set, variant)) {
                    FeTextId texts[FeSettingRowRules::kMaxQualitySteps];
                    const zk_int32 count = FeSettingRowRules::QualityTexts(set, variant, texts);
                    // The value is the index into the list just built. Handler 6 with value 1
                    // shows 20204, since index 0 holds 20203.
                    if (v < count) cell.value = texts[v];
                }
                break;
            }
        }
        // Handlers 11 and 12 show both texts' parts hidden: no value text.
        if (kind.handler == 11 || kind.handler == 12) cell.value = FeTextId{0, 0};
        // Called after the standard rules have filled the cell and before the draw pass, so the
        // hook sees the finished state.
        OnCellRefreshed(i, cell);
    }
    for (zk_int32 i = 0; i < kMaxRows; ++i) DrawCell(GetCellPart(i), m_cells[i]);
    DrawFrame();
}

// Copies the ids, so the caller's array may be a local one as in UseSettingsLayout. The scene is
// kept as a plain pointer and has to live as long as the cells are drawn. Null ids or a negative
// count leave no cells.
void FeGroupInGameSystemSettingBase::SetCellLayout(FrontendEx::FexLayoutSceneProxy* scene, const zk_uint32* cellIds,
                                                   zk_int32 count, const FrontendEx::ComponentPath& root) {
    m_cellScene = scene;
    m_cellRoot = root;
    m_cellCount = cellIds == nullptr || count < 0 ? 0 : (count > kMaxRows ? kMaxRows : count);
    for (zk_int32 i = 0; i < m_cellCount; ++i) m_cellIds[i] = cellIds[i];
}

// An unknown row or a missing scene gives an empty proxy, which DrawCell and HitsArrow detect
// through Get.
FrontendEx::SceneObjProxy FeGroupInGameSystemSettingBase::GetCellPart(zk_int32 row) const {
    if (m_cellScene == nullptr || row < 0 || row >= m_cellCount) return FrontendEx::SceneObjProxy();
    return FrontendEx::SceneObjProxy(m_cellScene, FrontendEx::ComponentPath::Append(m_cellRoot, m_cellIds[row]));
}

// A hidden cell has only its visibility set; its children keep their old state until the cell is
// shown again. A slider shows the gauge and hides the value text, other rows the reverse.
void FeGroupInGameSystemSettingBase::DrawCell(const FrontendEx::SceneObjProxy& cellPart, const Cell& look) {
    using FrontendEx::ComponentPath;
    // Proxies resolve on use; a copy lets the setters run.
    FrontendEx::SceneObjProxy part = cellPart;
    if (part.Get() == nullptr) return;
    part.Visible.SetVisible(look.shown);
    if (!look.shown) return;
    part.Child(ComponentPath{kCellFrame}).Visible.SetVisible(true);
    part.Child(ComponentPath{kCellEditMarker}).Visible.SetVisible(look.editMarker);
    part.Child(ComponentPath{kCellNormalMarker}).Visible.SetVisible(look.normalMarker);
    part.Child(ComponentPath{kCellLeftArrow}).Visible.SetVisible(look.arrows);
    part.Child(ComponentPath{kCellRightArrow}).Visible.SetVisible(look.arrows);
    const bool hasLabel = look.label.category != 0 || look.label.id != 0;
    part.Child(ComponentPath{kCellLabel, kCellText}).Text.SetText(hasLabel ? look.label.GetText() : nullptr);
    const bool hasValue = look.value.category != 0 || look.value.id != 0;
    // The cell's own text comes before the value text; with neither of them the part gets null.
    const zk_wchar* value = !look.ownText.empty() ? look.ownText.c_str() : hasValue ? look.value.GetText() : nullptr;
    // An alert (a conflicting binding) shows the own text in the front end's alert colour.
    zk_wchar coloured[kAlertTextCapacity];
    // The buffer is declared outside this block because value points into it until SetText below.
    if (look.alert && !look.ownText.empty()) {
        ColorSetTagText(GetFeManager(), coloured, kAlertTextCapacity, kAlertColourRow, look.ownText.c_str());
        value = coloured;
    }
    FrontendEx::SceneObjProxy valueText = part.Child(ComponentPath{kCellValue, kCellText});
    valueText.Visible.SetVisible(!look.slider);
    valueText.Text.SetText(look.slider ? nullptr : value);
    FrontendEx::SceneObjProxy gauge = part.Child(ComponentPath{kCellValue, kCellGauge});
    gauge.Visible.SetVisible(look.slider);
    if (look.slider) gauge.Frame.SetRatio(look.gauge);
}

ZKTX::ZKWString FeGroupInGameSystemSettingBase::BuildHelpLine() const {
    const FeSettingItemDef* row = GetFocusedRow();
    if (row == nullptr) return ZKTX::ZKWString();
    // Kept in a named string, so that the pointer given to Format stays valid during the call.
    const ZKTX::ZKWString argument = FeTextId{7, kHelpArgument}.ToString();
    return row->help.Format(argument.c_str());
}

void FeGroupInGameSystemSettingBase::ShowHelpLine() { m_helpLine = BuildHelpLine(); }

// ---------------------------------------------------------------- category list

void SettingCategoryListCtrl::SetTitles(const FeTextId* titles, zk_int32 count) {
    m_count = count < 0 ? 0 : (count > kMaxCategories ? kMaxCategories : count);
    for (zk_int32 i = 0; i < m_count; ++i) m_titles[i] = titles[i];
    if (m_cursor >= m_count) m_cursor = 0;
}

FeTextId SettingCategoryListCtrl::GetTitle(zk_int32 index) const {
    return index >= 0 && index < m_count ? m_titles[index] : FeTextId{0, 0};
}

// An index out of range is ignored and the old cursor stays; there is no clamping as in the page's
// SetCursor. The titles have to be set first, because they define the range.
void SettingCategoryListCtrl::SetCursor(zk_int32 cursor) {
    if (cursor >= 0 && cursor < m_count) m_cursor = cursor;
}

// True only when the category changed, which tells the page to load other rows. Entering the rows
// or leaving gives false, as the listener has already done the work. Left and right wrap around,
// so with a single category the cursor does not move.
bool SettingCategoryListCtrl::Step(const FeMenuInput& input) {
    if (!m_active || m_count <= 0) return false;
    const zk_uint32 bits = input.pressed | input.repeat;
    // Decide or down enters the rows; cancel leaves the page.
    if (input.pressed & (FeInputBit::kDecide | FeInputBit::kDown)) {
        if (m_listener != nullptr) m_listener->OnEnterRows();
        return false;
    }
    if (input.pressed & FeInputBit::kCancel) {
        if (m_listener != nullptr) m_listener->OnLeavePage();
        return false;
    }
    const zk_int32 before = m_cursor;
    if (bits & FeInputBit::kLeft) m_cursor = m_cursor <= 0 ? m_count - 1 : m_cursor - 1;
    else if (bits & FeInputBit::kRight) m_cursor = m_cursor + 1 >= m_count ? 0 : m_cursor + 1;
    return m_cursor != before;
}

// ---------------------------------------------------------------- category page

FeGroupInGameSystemSettingCategoryBase::FeGroupInGameSystemSettingCategoryBase(
    FeInGameMenuWarehouse* warehouse, const RowList* categories, zk_int32 categoryCount, const FeTextId& title,
    FeSystemSettingHost* host)
    : FeGroupInGameSystemSettingBase(warehouse, categoryCount > 0 ? categories[0] : RowList{}, host),
      m_list(this),
      m_categories(categories),
      m_categoryCount(categoryCount < 0 ? 0
                                        : (categoryCount > SettingCategoryListCtrl::kMaxCategories
                                               ? SettingCategoryListCtrl::kMaxCategories
                                               : categoryCount)),
      m_title(title) {
    UseSettingsLayout(nullptr, kLayoutNumber);
}

// Starts over at the first category with the focus on the list. The titles go in before the
// cursor, which is checked against their count, and the rows are taken before OpenPage draws them.
void FeGroupInGameSystemSettingCategoryBase::OpenCategoryPage() {
    FeTextId titles[SettingCategoryListCtrl::kMaxCategories];
    for (zk_int32 i = 0; i < m_categoryCount; ++i) titles[i] = m_categories[i].title;
    m_list.SetTitles(titles, m_categoryCount);
    m_list.SetCursor(0);
    m_list.Open();
    TakeCategoryRows();
    OpenPage();
}

// Category cells have consecutive ids, so index 2 is kCategoryCell + 2.
FrontendEx::SceneObjProxy FeGroupInGameSystemSettingCategoryBase::GetCategoryCell(zk_int32 index) const {
    if (GetPageScene() == nullptr || index < 0 || index >= m_categoryCount) return FrontendEx::SceneObjProxy();
    return FrontendEx::SceneObjProxy(GetPageScene(),
                                     FrontendEx::ComponentPath{kRowList, kCategoryCell + static_cast<zk_uint32>(index)});
}

// Returns the first category whose cell contains the point, or -1 when there is none.
zk_int32 FeGroupInGameSystemSettingCategoryBase::CategoryAt(zk_float32 x, zk_float32 y) const {
    for (zk_int32 i = 0; i < m_categoryCount; ++i) {
        const FrontendEx::SceneObjProxy cell = GetCategoryCell(i);
        if (cell.Get() != nullptr && cell.HitTest(x, y)) return i;
    }
    return -1;
}

// Refresh calls this after drawing the rows. It goes through all possible cells and not just those
// in use, because the unused ones have to be hidden. Until the scene is there it does nothing.
void FeGroupInGameSystemSettingCategoryBase::DrawFrame() {
    FrontendEx::FexDynamicLayoutScene* scene = GetPageScene();
    if (scene == nullptr || scene->GetScene() == nullptr) return;
    FrontendEx::SceneObjProxy(scene, FrontendEx::ComponentPath{kTitlePart, kCellText}).Text.SetText(m_title.GetText());
    for (zk_int32 i = 0; i < SettingCategoryListCtrl::kMaxCategories; ++i) {
        FrontendEx::SceneObjProxy cell(scene, FrontendEx::ComponentPath{kRowList, kCategoryCell + static_cast<zk_uint32>(i)});
        if (cell.Get() == nullptr) continue;
        const bool shown = i < m_categoryCount;
        cell.Visible.SetVisible(shown);
        if (!shown) continue;
        cell.Child(FrontendEx::ComponentPath{kCategoryText + static_cast<zk_uint32>(i)})
            .Text.SetText(m_list.GetTitle(i).GetText());
        // The focused category keeps its marker while the rows have focus too.
        cell.Child(FrontendEx::ComponentPath{kCellNormalMarker}).Visible.SetVisible(i == m_list.GetCursor());
    }
}

// The cursor from the old list is clamped before Refresh reads the new one: row 9 in a list of 4
// becomes 3. The move to row 0 follows the draw, so it becomes visible with the next Refresh, such
// as the one in OnEnterRows or OpenPage.
void FeGroupInGameSystemSettingCategoryBase::TakeCategoryRows() {
    const zk_int32 index = m_list.GetCursor();
    if (index < 0 || index >= m_categoryCount) return;
    SetRowList(m_categories[index]);
    SetCursor(GetCursor());
    Refresh();
    SetCursor(0);
}

// Replaces the base version to add the category list, but keeps the same blocking order of
// suspension, popup and question. While the list has the focus the real input goes to it alone,
// and cell clicks are tested only once the rows have it.
void FeGroupInGameSystemSettingCategoryBase::HandleInput(zk_float32 frameTime, bool suspended,
                                                         const FeMenuInput& input) {
    if (suspended || StepPopup(frameTime, input) || PollQuestion(frameTime)) return;
    if (m_list.IsActive()) {
        // The rows get an empty input while the list has focus.
        StepRows(frameTime, FeMenuInput{});
        // A false result also covers entering and leaving, where the listener calls have already
        // updated the page.
        if (m_list.Step(input)) TakeCategoryRows();
        return;
    }
    // A click on another category's cell switches to it; the click is used up.
    if (input.pressed & FeInputBit::kPointerButton1) {
        const zk_int32 clicked = CategoryAt(input.pointerX, input.pointerY);
        if (clicked >= 0 && clicked != m_list.GetCursor()) {
            SwitchCategory(clicked);
            return;
        }
    }
    StepRows(frameTime, input);
}

// Closing the list is what gives the rows the focus, since HandleInput decides by IsActive. The
// redraw and the help line then follow the row cursor.
void FeGroupInGameSystemSettingCategoryBase::OnEnterRows() {
    m_list.Close();
    GetHost().PlaySound(kSoundDecide);
    Refresh();
    ShowHelpLine();
}

void FeGroupInGameSystemSettingCategoryBase::OnLeavePage() { LeavePage(); }

// Does nothing while the list is active; leaving the page from there goes through the list's own
// cancel and OnLeavePage.
void FeGroupInGameSystemSettingCategoryBase::OnCancel() {
    // Cancel in the rows returns to the list.
    if (!m_list.IsActive()) {
        m_list.Open();
        Refresh();
    }
}

void FeGroupInGameSystemSettingCategoryBase::LeavePage() { FeGroupInGameSystemSettingBase::LeavePage(); }

// Moves to the category as the list would and then enters its rows at once. The list is open only
// during this call, because OnEnterRows closes it again, so the focus ends on the rows with the
// cursor at row 0.
void FeGroupInGameSystemSettingCategoryBase::SwitchCategory(zk_int32 index) {
    if (index < 0 || index >= m_categoryCount) return;
    m_list.Open();
    m_list.SetCursor(index);
    TakeCategoryRows();
    OnEnterRows();
}
