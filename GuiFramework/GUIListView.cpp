/*
 * Shows items as rows under a header of resizable columns, scrolling vertically by rows and
 * horizontally by pixels. Items and columns sit in two arrays, and the scroll bars hold the view
 * position, which drawing and hit tests read back. Changes to rows, columns or layout go through
 * UpdateScrollRanges so the bars match the content. Pointer, key and command input is turned into
 * a row or column edge first, then into a selection, an activation or a column drag. Selection
 * changes and activations are posted as signals carrying a strong reference to the item.
 */
#include "GuiFramework/GUIListView.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

GUISignal GUIListView::signalOnChangeSelectItem = {"signalOnChangeSelectItem", 0};
GUISignal GUIListView::signalOnItemDblClk = {"signalOnItemDblClk", 0};

namespace GUIListViewDetail {
constexpr zk_int32 kRowSpacingMetric = 6, kWheelRowsMetric = 18;
constexpr zk_int32 kSelectColor = 3, kControlFrameColor = 8, kTextColor = 10, kTextSelectColor = 12;
constexpr zk_int32 kDefaultWidth = 200, kGrabUnits = 4, kDefaultRows = 4;

// Sizes are stored in 16 bits; an oversized value is pinned instead of wrapping, so 40000 becomes
// 32767.
zk_int16 ClampS16(zk_int64 value) {
    return static_cast<zk_int16>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
// The top byte is the alpha: 0xFF gives 0 (opaque), anything lower, such as 0x80, gives 1 and asks
// for blending.
zk_int32 BlendOf(zk_uint32 color) { return (color >> 24) < 0xFFu ? 1 : 0; }
void DrawLine(GUIDrawContext& context, zk_uint32 kind, zk_int32 x0, zk_int32 y0, zk_int32 x1, zk_int32 y1,
              zk_uint32 color) {
    const zk_float32 depth = context.GetDepth();
    const GUIVertex line[2] = {
        {static_cast<zk_float32>(x0), static_cast<zk_float32>(y0), depth, color, 0.0f, 0.0f, 0.0f},
        {static_cast<zk_float32>(x1), static_cast<zk_float32>(y1), depth, color, 0.0f, 0.0f, 0.0f}};
    context.DrawPrimitives(kind, line, 2, BlendOf(color), nullptr);
}
}  // namespace GUIListViewDetail

// -1 stands for no selection and no column being dragged. The row and header heights stay 0 until
// OnCreate reads the font.
GUIListView::GUIListView(const GUIString& name)
    : GUIWidget(name),
      m_items(GUIContainerAllocator),
      m_columns(GUIContainerAllocator),
      m_rowHeight(0),
      m_rowSpacing(0),
      m_headerHeight(0),
      m_totalColumnWidth(0),
      m_resizing(0),
      m_resizeColumn(-1),
      m_resizeStartWidth(0),
      m_resizeStartPoint{0, 0},
      m_selection(-1) {}

// The delegated constructor finishes before Create runs, so values set during creation are not
// overwritten by the defaults.
GUIListView::GUIListView(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIListView(name) {
    Create(parent, info);
}

GUIListView::GUIListView(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUIListView(name) {
    Create(parent, DefaultCreateInfo(parent != nullptr ? parent->GetSystem() : nullptr, style, extra));
}

// The qualified call runs this class's cleanup; parts of a derived class are already gone by now.
GUIListView::~GUIListView() {
    GUIListView::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIListView::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIListView>(); }

void GUIListView::OnDestroy() {
    EraseAll();
    GUIWidget::OnDestroy();
}

// Closing and destroying both erase. The second pass finds empty arrays and does nothing more.
void GUIListView::OnClose() {
    EraseAll();
    GUIWidget::OnClose();
}

void GUIListView::EraseAll() {
    // Releasing an item may run code that looks at this list: take the rows out first.
    // On the arrays' own heap, so the swaps exchange storage.
    ItemArray items(m_items.get_allocator().GetHeap());
    items.swap(m_items);
    ColumnArray columns(m_columns.get_allocator().GetHeap());
    columns.swap(m_columns);
    // Cleared before the items are released, so code run by a release sees an empty list with no
    // selection.
    m_selection = -1;
    items.clear();
    columns.clear();
}

// Gives the outer window rectangle at (0, 0) for four rows. Without a system or its tables the
// rectangle stays empty and only the style values are filled in.
GUIWindowCreateInfo GUIListView::DefaultCreateInfo(GUISystem* system, zk_uint32 style, zk_uint32 extra) {
    using namespace GUIListViewDetail;
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, extra};
    if (system == nullptr || !system->HasTables()) return info;
    const GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    const zk_int64 f = font != nullptr ? font->height : 0;
    const zk_int64 n = kDefaultRows;
    // Header of one and a half font heights, four rows and the three gaps between them: font
    // height 16 and spacing 2 give 24 + 6 + 64 = 94.
    const zk_int64 height = f * 3 / 2 + (n - 1) * system->GetMetric(kRowSpacingMetric) + n * f;
    const TGUI_RECT<zk_int32> client{0, 0, ClampS16(system->ScaleSize(kDefaultWidth)), ClampS16(height)};
    const TGUI_RECT<zk_int32> outer = GUIWidget::AdjustWindowRect(system, client, style);
    info.rect = TGUI_RECT<zk_int16>{0, 0, ClampS16(outer.right - outer.left), ClampS16(outer.bottom - outer.top)};
    return info;
}

zk_int32 GUIListView::OnCreate() {
    using namespace GUIListViewDetail;
    if (GUIWidget::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return 0;
    const zk_int16 width = ClampS16(system->ScaleSize(kDefaultWidth));
    if (!GUIMakeRoomForOne(m_columns)) return 0;
    // The list starts with one unnamed column of id 0. That id is therefore taken: AddColumn
    // refuses it, while SetColumnName and SetColumnWidth can adjust the column.
    m_columns.push_back(GUIListViewColumn{GUIString(), width, 0});
    m_totalColumnWidth = width;
    const GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    const zk_uint32 height = font != nullptr ? font->height : 0u;
    m_rowHeight = ClampS16(height);
    m_rowSpacing = ClampS16(system->GetMetric(kRowSpacingMetric));
    // Integer division rounds down: a row height of 15 gives a header of 22.
    m_headerHeight = ClampS16(static_cast<zk_uint32>(m_rowHeight) * 3u / 2u);
    // Has to follow the heights above, because the vertical page size is computed from them.
    UpdateScrollRanges();
    return 1;
}

void GUIListView::OnItemActivated(zk_int32) {}
void GUIListView::OnItemClicked(zk_int32) {}
void GUIListView::OnItemRightClicked(zk_int32) {}

// ---------------------------------------------------------------------------------------------
// Items.

zk_int32 GUIListView::InsertItemAt(GUIListViewItem* item, zk_int32& index) {
    // Shared by InsertItem and AttachItem. The index is a reference: on an append it is rewritten
    // to the place the item really took.
    if (!IsAlive() || item == nullptr) return 0;
    // Room is asked for before anything changes, so a failure leaves rows and selection as they
    // were.
    if (!GUIMakeRoomForOne(m_items)) return 0;
    const zk_int32 count = GetItemCount();
    TGUIObjectPtr<GUIListViewItem> held(item);
    // An index outside the rows means append: with 3 rows, 7 or -1 both end up as 3.
    if (index < 0 || index >= count) {
        m_items.push_back(held);
        index = count;
    } else {
        m_items.insert(m_items.begin() + index, held);
        // Keeps the same item selected as it moves down: selection 2 with an insert at 2 becomes
        // 3. No signal is posted, since the selected item did not change.
        if (m_selection >= index) ++m_selection;
    }
    UpdateScrollRanges();
    return 1;
}

// The returned pointer carries no reference of its own; the row keeps the item alive, so it must
// not be used after the row is gone unless the caller holds it.
GUIListViewItem* GUIListView::InsertItem(const GUIString& text, zk_int32 index) {
    if (!IsAlive()) return nullptr;
    GUIListViewItem* item = GUINew<GUIListViewItem>(this, text);
    if (item == nullptr) return nullptr;
    // Held here until the row holds it, so a refused insert destroys it.
    TGUIObjectPtr<GUIListViewItem> held(item);
    return InsertItemAt(item, index) != 0 ? item : nullptr;
}

zk_int32 GUIListView::AttachItem(GUIListViewItem* item, zk_int32 index) {
    if (InsertItemAt(item, index) == 0) return 0;
    // The owner is touched only after the insert succeeded, so a refused item keeps the link it
    // came with.
    item->SetOwnerIfNone(this);
    return 1;
}

GUIListViewItem* GUIListView::GetItem(zk_int32 index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return m_items[static_cast<zk_size_t>(index)].Get();
}

// Compares pointers from the front, so an item attached twice is found at its first row.
zk_int32 GUIListView::IndexOf(const GUIListViewItem* item) const {
    if (item == nullptr) return -1;
    const zk_int32 count = GetItemCount();
    for (zk_int32 i = 0; i < count; ++i)
        if (m_items[static_cast<zk_size_t>(i)].Get() == item) return i;
    return -1;
}

// The first row with the value wins; values are not required to be unique.
GUIListViewItem* GUIListView::FindItemByData(uintptr_t value) const {
    for (const TGUIObjectPtr<GUIListViewItem>& item : m_items)
        if (item && item->userData == value) return item.Get();
    return nullptr;
}

zk_int32 GUIListView::RemoveItemAt(zk_int32 index) {
    if (!IsAlive() || index < 0 || index >= GetItemCount()) return 0;
    // Done before the erase because the deselection signal looks the item up by row. A selection
    // behind the removed row moves up silently: selection 4 with row 1 removed becomes 3.
    if (index == m_selection)
        SetSelection(-1);
    else if (index < m_selection)
        --m_selection;
    // The row's reference goes after the erase, when the list is consistent again.
    TGUIObjectPtr<GUIListViewItem> gone = m_items[static_cast<zk_size_t>(index)];
    m_items.erase(m_items.begin() + index);
    UpdateScrollRanges();
    // May be the last reference, so the item can be destroyed here; nothing below uses it.
    gone.Reset();
    return 1;
}

zk_int32 GUIListView::RemoveItem(GUIListViewItem* item) {
    const zk_int32 index = IndexOf(item);
    return index >= 0 ? RemoveItemAt(index) : 0;
}

// Differs from RemoveItemAt in cutting the item's owner link, which matters when someone else
// still holds the item. The row keeps the item alive through the ClearOwner call.
zk_int32 GUIListView::DeleteItemAt(zk_int32 index) {
    GUIListViewItem* item = GetItem(index);
    if (!IsAlive() || item == nullptr) return 0;
    item->ClearOwner();
    return RemoveItemAt(index);
}

zk_int32 GUIListView::DeleteItem(GUIListViewItem* item) {
    const zk_int32 index = IndexOf(item);
    return index >= 0 ? DeleteItemAt(index) : 0;
}

// Drops the selection directly, so unlike DeleteItemAt on the selected row it posts no deselection
// signal. The columns stay.
void GUIListView::DeleteAllItems() {
    m_selection = -1;
    for (TGUIObjectPtr<GUIListViewItem>& item : m_items)
        if (item) item->ClearOwner();
    // The rows are moved into a local array first, so items are released while the list is already
    // empty.
    ItemArray items(m_items.get_allocator().GetHeap());
    items.swap(m_items);
    items.clear();
    UpdateScrollRanges();
}

// ---------------------------------------------------------------------------------------------
// Columns.

zk_int32 GUIListView::ColumnIndexOf(zk_int16 columnId) const {
    // Returns the position in display order, which differs from the id. AddColumn refuses
    // duplicate ids, so the first match is the only one.
    const zk_int32 count = static_cast<zk_int32>(m_columns.size());
    for (zk_int32 i = 0; i < count; ++i)
        if (m_columns[static_cast<zk_size_t>(i)].id == columnId) return i;
    return -1;
}

void GUIListView::SumColumnWidths() {
    // Summed in 64 bits and pinned at the end: two columns of 20000 give 32767, not a negative
    // total.
    zk_int64 total = 0;
    for (const GUIListViewColumn& column : m_columns) total += column.width;
    m_totalColumnWidth = GUIListViewDetail::ClampS16(total);
}

zk_int32 GUIListView::AddColumn(const GUIString& name, zk_int16 columnId, zk_int16 width, zk_int32 index) {
    if (ColumnIndexOf(columnId) >= 0) return 0;
    if (!GUIMakeRoomForOne(m_columns)) return 0;
    const GUIListViewColumn column{name, width, columnId};
    // As with rows, an index outside the existing columns appends.
    if (index < 0 || index >= static_cast<zk_int32>(m_columns.size()))
        m_columns.push_back(column);
    else
        m_columns.insert(m_columns.begin() + index, column);
    m_totalColumnWidth = GUIListViewDetail::ClampS16(static_cast<zk_int64>(m_totalColumnWidth) + width);
    UpdateScrollRanges();
    return 1;
}

zk_int32 GUIListView::SetColumnName(zk_int16 columnId, const GUIString& name) {
    const zk_int32 index = ColumnIndexOf(columnId);
    if (index < 0) return 0;
    m_columns[static_cast<zk_size_t>(index)].name = name;
    return 1;
}

zk_int32 GUIListView::SetColumnWidth(zk_int16 columnId, zk_int16 width) {
    const zk_int32 index = ColumnIndexOf(columnId);
    if (index < 0) return 0;
    m_columns[static_cast<zk_size_t>(index)].width = width;
    // Counted afresh, because a total that was pinned at the 16-bit limit cannot be corrected by
    // adding the difference.
    SumColumnWidths();
    UpdateScrollRanges();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Selection and view.

void GUIListView::PostSelectionChange(zk_int32 row, zk_int32 gained) {
    // gained is 1 for the row being selected and 0 for the one losing the selection. The signal is
    // posted rather than called, and its strong reference keeps the item alive until it is
    // delivered, even if the row is removed meanwhile.
    GUISystem* system = GetSystem();
    GUIListViewItem* item = GetItem(row);
    if (system == nullptr || item == nullptr) return;
    system->PostSignal(GUIPostedSignal::Make<GUIInvoker2<TGUIObjectPtr<GUIListViewItem>, zk_int32>>(
        this, &signalOnChangeSelectItem, TGUIObjectPtr<GUIListViewItem>(item), gained));
}

void GUIListView::PostActivated(zk_int32 row) {
    // The virtual call runs at once and may change the rows, so the item is looked up only
    // afterwards.
    OnItemActivated(row);
    GUISystem* system = GetSystem();
    GUIListViewItem* item = GetItem(row);
    if (system == nullptr || item == nullptr) return;
    system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<TGUIObjectPtr<GUIListViewItem>>>(
        this, &signalOnItemDblClk, TGUIObjectPtr<GUIListViewItem>(item)));
}

// Moving from row 2 to row 5 posts (item 2, 0) and then (item 5, 1). The result is 1 only when the
// index is already selected; a change and a refused index both give 0. The view does not scroll;
// callers that need it use EnsureVisible.
zk_int32 GUIListView::SetSelection(zk_int32 index) {
    if (index < -1) index = -1;
    if (index == m_selection) return 1;
    if (index >= GetItemCount()) return 0;
    if (m_selection >= 0) PostSelectionChange(m_selection, 0);
    m_selection = index;
    if (index == -1) return 0;
    PostSelectionChange(index, 1);
    return 0;
}

zk_int32 GUIListView::GetVisibleRowCount(zk_int32 full) const {
    const zk_int32 pitch = GetRowPitch();
    if (pitch <= 0) return 0;
    const zk_int32 area = GetLocalClientRect().Height() - m_headerHeight;
    if (area <= 0) return 0;
    // The last whole row needs no spacing after it, hence the added spacing. With 76 pixels under
    // the header, pitch 18 and spacing 2, whole rows are 78 / 18 = 4 and rows at least partly
    // shown are 93 / 18 = 5.
    const zk_int32 rows = full != 0 ? (area + m_rowSpacing) / pitch : (area + pitch - 1) / pitch;
    return rows < 1 ? 1 : rows;
}

// The vertical bar's position is the top row itself; no second copy is kept.
zk_int32 GUIListView::GetTopRow() const { return GetScrollPosInfo(kVertical).position; }

zk_int32 GUIListView::EnsureVisible(zk_int32 index) {
    const zk_int32 count = GetItemCount();
    if (index < 0 || count == 0) return 0;
    if (index >= count) index = count - 1;
    // At least 1 even when no row fits, otherwise the range test below could never succeed.
    const zk_int32 visible = std::max(1, GetVisibleRowCount(1));
    const zk_int32 top = GetTopRow();
    if (index >= top && index < top + visible) return 1;
    // Scrolls as little as possible: with top 0 and 4 visible rows, row 6 asks for position 3 and
    // becomes the last whole row, while a row above the view becomes the top one.
    SetScrollPos(kVertical, index >= top + visible ? index + 1 - visible : index);
    return 1;
}

void GUIListView::UpdateScrollRanges() {
    const zk_int32 count = GetItemCount();
    // Both ranges are inclusive: 10 rows give 0 to 9. The page is counted in whole rows here and
    // in client pixels for the horizontal bar.
    SetScrollInfo(kVertical, GUIScrollRangeInfo{0, count > 0 ? count - 1 : 0, GetVisibleRowCount(1)});
    // Columns all 0 wide (or less) leave a single position.
    const zk_int32 total = m_totalColumnWidth;
    SetScrollInfo(kHorizontal, GUIScrollRangeInfo{0, total > 0 ? total - 1 : 0, GetLocalClientRect().Width()});
}

// ---------------------------------------------------------------------------------------------
// Hit tests.

zk_int32 GUIListView::HitTestRow(const TGUI_POINT<zk_int32>& point) const {
    const zk_int32 pitch = GetRowPitch();
    // The pitch test also guards the division below. Points in the header belong to no row.
    if (pitch <= 0 || point.y < m_headerHeight) return -1;
    // The gap under a row counts as part of it. With header 24, pitch 18 and top row 5, y = 70
    // gives 5 + 46 / 18 = row 7.
    const zk_int32 row = GetTopRow() + (point.y - m_headerHeight) / pitch;
    return row < GetItemCount() ? row : -1;
}

zk_int32 GUIListView::HitTestColumnEdge(const TGUI_POINT<zk_int32>& point) const {
    if (point.y >= m_headerHeight) return -1;
    const GUISystem* system = GetSystem();
    const zk_int32 grab = system != nullptr && system->HasTables() ? system->ScaleSize(GUIListViewDetail::kGrabUnits) : 0;
    // Edges are right borders in client coordinates, shifted by the scroll: widths 100 and 50
    // scrolled by 20 have edges at 80 and 130.
    zk_int32 edge = -GetScrollPosInfo(kHorizontal).position;
    zk_int32 found = -1;
    const zk_int32 count = static_cast<zk_int32>(m_columns.size());
    for (zk_int32 i = 0; i < count; ++i) {
        edge += m_columns[static_cast<zk_size_t>(i)].width;
        // The grab zone starts at the edge and reaches right. The last match wins, so when a
        // column of width 0 shares its neighbour's edge, the collapsed one is found and can be
        // dragged open again.
        if (edge <= point.x && point.x < edge + grab) found = i;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Pointer and keys.

void GUIListView::UpdateCursor(const TGUI_POINT<zk_int32>& point) {
    SetCursorId(HitTestColumnEdge(point) >= 0 ? kResizeCursor : 0);
}

zk_int32 GUIListView::OnLButtonDown(const GUIPointerState* pointer) {
    if (m_resizing != 0 || pointer == nullptr) return 1;
    const TGUI_POINT<zk_int32> point{pointer->x, pointer->y};
    // Edges are tested before rows, so grabbing one leaves the selection alone.
    const zk_int32 column = HitTestColumnEdge(point);
    if (column >= 0) {
        m_resizeColumn = static_cast<zk_int16>(column);
        m_resizeStartPoint = point;
        // The width and pointer at the press are kept for the whole drag; OnMouseMove computes
        // from them. The capture keeps the moves coming when the pointer leaves the window, until
        // OnLButtonUp ends both.
        m_resizeStartWidth = m_columns[static_cast<zk_size_t>(column)].width;
        m_resizing = 1;
        SetCapture(GUICAPTURE_CLIENT);
        return 1;
    }
    const zk_int32 row = HitTestRow(point);
    // A press on the header or below the last row gives -1 and clears the selection. OnItemClicked
    // follows, so it sees the new selection.
    SetSelection(row);
    if (row >= 0) OnItemClicked(row);
    return 1;
}

zk_int32 GUIListView::OnMouseMove(const GUIPointerState* pointer) {
    GUIWidget::OnMouseMove(pointer);
    if (pointer == nullptr) return 1;
    const TGUI_POINT<zk_int32> point{pointer->x, pointer->y};
    if (m_resizing == 0) {
        UpdateCursor(point);
        return 1;
    }
    // The columns can be erased during a drag, so the index is checked on each move.
    if (m_resizeColumn < 0 || m_resizeColumn >= static_cast<zk_int32>(m_columns.size())) return 1;
    // Wide arithmetic: pointer positions far outside the window must not wrap.
    const zk_int64 wanted = static_cast<zk_int64>(m_resizeStartWidth) + point.x - m_resizeStartPoint.x;
    // Measured from the start of the drag, not from the last move, so the edge finds the pointer
    // again after an overshoot. Start width 100 pressed at x = 100: x = 60 gives 60, and x = -50
    // gives -50, held at 0.
    const zk_int32 width = static_cast<zk_int32>(std::clamp<zk_int64>(wanted, 0, kMaxColumnWidth));
    m_columns[static_cast<zk_size_t>(m_resizeColumn)].width = static_cast<zk_int16>(width);
    SumColumnWidths();
    UpdateScrollRanges();
    return 1;
}

zk_int32 GUIListView::OnLButtonUp(const GUIPointerState* pointer) {
    if (m_resizing == 0) return 1;
    ReleaseCapture();
    // This flag alone tells whether a drag is running; m_resizeColumn keeps its old value.
    m_resizing = 0;
    // The pointer may have left the edge while the width was held at its limit, so the cursor is
    // chosen again.
    if (pointer != nullptr) UpdateCursor(TGUI_POINT<zk_int32>{pointer->x, pointer->y});
    return 1;
}

zk_int32 GUIListView::OnLButtonDblClk(const GUIPointerState* pointer) {
    if (m_resizing != 0 || pointer == nullptr) return 1;
    const TGUI_POINT<zk_int32> point{pointer->x, pointer->y};
    if (HitTestColumnEdge(point) >= 0) return 1;
    const zk_int32 row = HitTestRow(point);
    // Only the row already selected is activated, normally by the first press of the double click.
    // The row >= 0 test is needed because a miss and an empty selection are both -1.
    if (row >= 0 && row == m_selection) PostActivated(row);
    return 1;
}

zk_int32 GUIListView::OnRButtonDown(const GUIPointerState* pointer) {
    if (m_resizing != 0 || pointer == nullptr) return 1;
    const TGUI_POINT<zk_int32> point{pointer->x, pointer->y};
    if (HitTestColumnEdge(point) >= 0) return 1;
    const zk_int32 row = HitTestRow(point);
    // The selection is left alone, so a handler must use the row it is given.
    if (row >= 0) OnItemRightClicked(row);
    return 1;
}

zk_int32 GUIListView::OnMouseWheel(const GUIPointerState* pointer) {
    if (pointer == nullptr) return 0;
    const zk_int32 before = GetTopRow();
    SetScrollPos(kVertical, before + pointer->wheel * Metric(GUIListViewDetail::kWheelRowsMetric));
    // Compares the position actually reached, so a wheel turn that moves nothing returns 0.
    return GetTopRow() != before ? 1 : 0;
}

// Stops at both ends without wrapping; with nothing selected it enters at the first row going
// forward or the last going back. True only when the selection moved.
bool GUIListView::StepSelection(bool forward) {
    const zk_int32 count = GetItemCount();
    if (count == 0) return false;
    zk_int32 target;
    if (m_selection < 0)
        target = forward ? 0 : count - 1;
    else
        target = forward ? std::min(m_selection + 1, count - 1) : std::max(m_selection - 1, 0);
    if (target == m_selection) return false;
    SetSelection(target);
    return true;
}

zk_int32 GUIListView::OnCommand(const GUICommand& command) {
    if (command.code == GUICMD_INCREASE || command.code == GUICMD_DECREASE) {
        // A step that cannot move, for instance at the last row, falls through to the base class
        // instead of being consumed.
        if (StepSelection(command.code == GUICMD_INCREASE)) {
            EnsureVisible(m_selection);
            return 1;
        }
    } else if (command.code == GUICMD_PUSH && m_selection >= 0) {
        PostActivated(m_selection);
        return 1;
    }
    return GUIWidget::OnCommand(command);
}

zk_int32 GUIListView::OnKeyDown(const GUIKeyEvent& event) {
    if (GetItemCount() != 0 && (event.virtualKey == kUpKey || event.virtualKey == kDownKey)) {
        StepSelection(event.virtualKey == kDownKey);
        // Runs even when the step did not move, so a key at the end of the list brings a selection
        // that was scrolled away back into view.
        EnsureVisible(m_selection);
    }
    return 1;
}

zk_int32 GUIListView::OnLayoutChanged() {
    // The page sizes depend on the client area, so a new layout needs new ranges even though the
    // content is the same.
    UpdateScrollRanges();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void GUIListView::DrawHeader(GUIDrawContext& context, zk_int32 width) {
    using namespace GUIListViewDetail;
    // Draw has already checked the system and its tables; this must not be called without that.
    GUISystem* system = GetSystem();
    const zk_uint32 frame = system->GetColor(kControlFrameColor);
    const zk_uint32 dark = GUIDrawContext::ScaleColor(frame, 0.6f, 1.0f);
    const zk_uint32 light = GUIDrawContext::ScaleColor(frame, 1.2f, 1.0f);
    const zk_uint32 bottom = GUIDrawContext::ScaleColor(frame, 0.8f, 1.0f);
    const zk_uint32 corners[4] = {frame, frame, bottom, bottom};
    const zk_int32 header = m_headerHeight;
    // Blending is needed if either end of the gradient is translucent.
    context.FillGradientRect(TGUI_RECT<zk_int32>{0, 0, width, header}, corners, BlendOf(frame) | BlendOf(bottom));

    const zk_int32 scrollX = GetScrollPosInfo(kHorizontal).position;
    if (context.SetFont(system->GetFont(GUISystem::kFontDefault))) {
        zk_int32 left = -scrollX;
        for (const GUIListViewColumn& column : m_columns) {
            const zk_int32 right = left + column.width;
            const TGUI_RECT<zk_int32> cell{left, 0, right, header};
            // Advanced before the skips, so hidden columns still take their width. Widths of 100
            // each, scrolled by 120 in a 150 wide view: the first cell ends at -20 and is skipped,
            // the next two start at -20 and 80 and are drawn.
            left = right;
            if (cell.right <= 0) continue;
            if (cell.left >= width) break;
            if (column.width <= 0 || column.name.IsEmpty()) continue;
            context.SetClip(&cell);
            context.DrawText(cell, column.name.GetCStr());
        }
        context.EndText();
    }
    // The last cell's clip would otherwise cut the lines that follow.
    context.SetClip(nullptr);
    DrawLine(context, GUIRenderImplBase::kLineList, 0, header - 1, width, header - 1, dark);
    zk_int32 left = -scrollX;
    for (const GUIListViewColumn& column : m_columns) {
        const zk_int32 edge = left + column.width;
        const bool shown = column.width > 0 && edge > 0 && left < width;
        left = edge;
        if (!shown) continue;
        // A dark and a light line side by side on the column's last two pixels form the divider.
        DrawLine(context, GUIRenderImplBase::kLineList, edge - 2, 0, edge - 2, header, dark);
        DrawLine(context, GUIRenderImplBase::kLineList, edge - 1, 0, edge - 1, header, light);
    }
}

void GUIListView::DrawRow(GUIDrawContext& context, zk_int32 row, const TGUI_RECT<zk_int32>& rect) {
    using namespace GUIListViewDetail;
    GUISystem* system = GetSystem();
    GUIListViewItem* item = GetItem(row);
    if (item == nullptr) return;
    // The selected text colour goes with keyboard focus; without it the row keeps the normal
    // colour over a fainter bar.
    const bool selected = row == m_selection && HasState(GUISTATE_FOCUSED);
    context.SetTextColor(system->GetColor(selected ? kTextSelectColor : kTextColor));
    zk_int32 left = rect.left - GetScrollPosInfo(kHorizontal).position;
    GUIString text;
    for (const GUIListViewColumn& column : m_columns) {
        const TGUI_RECT<zk_int32> cell{left, rect.top, left + column.width, rect.bottom};
        left = cell.right;
        if (cell.right <= rect.left) continue;
        if (cell.left >= rect.right) break;
        if (column.width <= 0) continue;
        // The item's GetCellText is asked first; a result of 0 falls back to the text stored for
        // the column id.
        if (item->GetCellText(text, column.id) == 0) text = item->GetColumnText(column.id);
        if (text.IsEmpty()) continue;
        context.SetClip(&cell);
        context.DrawText(cell, text.GetCStr());
    }
}

void GUIListView::Draw(GUIDrawContext& context) {
    using namespace GUIListViewDetail;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    const zk_int32 width = GetLocalClientRect().Width();
    const zk_int32 height = GetLocalClientRect().Height();
    // The header is drawn even when no space is left for rows. Below it the order is background,
    // selection bar, texts and then grid lines, each over the one before.
    DrawHeader(context, width);
    const zk_int32 header = m_headerHeight;
    if (width <= 0 || height <= header) return;

    if (GUIWindowPainter* painter = GetPainter()) {
        const zk_int32 state = GetState();
        painter->DrawControlBackground(context, TGUI_RECT<zk_int32>{0, header, width, height}, &state);
    }
    const zk_int32 pitch = GetRowPitch();
    if (pitch <= 0) return;
    const zk_int32 top = GetTopRow();
    const zk_int32 count = GetItemCount();
    // Uses the count of partly visible rows, so a selected row cut off at the bottom still gets
    // its bar.
    if (m_selection >= top && m_selection < top + GetVisibleRowCount(0)) {
        zk_uint32 color = system->GetColor(kSelectColor);
        // Halves the alpha and keeps the colour: 0xFF becomes 0x7F. BlendOf below sees the changed
        // value and so turns blending on.
        if (!HasState(GUISTATE_FOCUSED)) color = (color & 0x00FFFFFFu) | (((color >> 24) >> 1) << 24);
        const zk_int32 y = header + (m_selection - top) * pitch;
        context.FillRect(TGUI_RECT<zk_int32>{0, y, width, y + m_rowHeight}, color, BlendOf(color));
    }
    // The rows share one font setup, closed by EndText before the lines are drawn; DrawRow relies
    // on the font being set.
    if (context.SetFont(system->GetFont(GUISystem::kFontDefault))) {
        for (zk_int32 row = top, y = header; row < count && y < height; ++row, y += pitch)
            DrawRow(context, row, TGUI_RECT<zk_int32>{0, y, width, y + m_rowHeight});
        context.EndText();
    }
    // DrawRow leaves the clip at its last cell, which would hide most of the grid.
    context.SetClip(nullptr);

    const zk_uint32 frame = system->GetColor(kControlFrameColor);
    // The line lies on the first pixel under the row, outside the selection bar.
    for (zk_int32 row = top, y = header; row < count && y < height; ++row, y += pitch)
        DrawLine(context, GUIRenderImplBase::kLineStrip, 0, y + m_rowHeight, width, y + m_rowHeight, frame);
    zk_int32 edge = -GetScrollPosInfo(kHorizontal).position;
    for (const GUIListViewColumn& column : m_columns) {
        edge += column.width;
        // The line takes the column's last pixel and is drawn only if that pixel is inside the
        // client width.
        if (edge - 1 >= 0 && edge - 1 < width)
            DrawLine(context, GUIRenderImplBase::kLineStrip, edge - 1, header, edge - 1, height, frame);
    }
}

}  // namespace GuiFramework
