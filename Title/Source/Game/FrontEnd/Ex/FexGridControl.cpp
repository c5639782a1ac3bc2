/*
 * Shows a list of items through a fixed set of cell buttons that the list scrolls behind. Setup
 * makes the buttons from the cells the layout has; after that the row and column scroll tie a cell
 * number to an item index, through CellToItemIndex. HandleInput feeds the pointer and the
 * direction keys into SetCursor, MoveCursor and ScrollBy, which keep cursor, view and focused
 * button together. ScrollTo changes the scroll position at once and starts an animation for it,
 * and EndScroll has to follow to bring the layout back to rest. The scroll bar holder keeps the
 * row scroll and the pointer areas of the bar.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeScrollBar.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FrontendEx {

namespace FexGridControlDetail {

// Proxy positions and sizes are scaled from this 1280 by 720 space to the viewport; at 1920 by
// 1080 both factors are 1.5.
constexpr zk_float32 kDesignWidth = 1280.0f;
constexpr zk_float32 kDesignHeight = 720.0f;

FexScreenRect ScreenRectOf(const SceneObjProxy& proxy, zk_float32 sx, zk_float32 sy) {
    FexScreenRect rect;
    const FexVector2 position = proxy.Position.Get();
    const FexVector2 size = proxy.Size.Get();
    rect.x = position.x * sx;
    rect.y = position.y * sy;
    rect.width = size.x * sx;
    rect.height = size.y * sy;
    return rect;
}

bool IsScrollLabel(zk_uint32 label) {
    return label == FexGridControl::kAnimRowToLater || label == FexGridControl::kAnimRowToEarlier ||
           label == FexGridControl::kAnimColumnToLater || label == FexGridControl::kAnimColumnToEarlier;
}

// Floor division for a positive divisor.
zk_int32 FloorDiv(zk_int32 a, zk_int32 b) {
    // C++ division cuts toward zero, so -1 / 4 gives 0; the negative remainder takes it down to
    // -1. The cells above the view have negative numbers and need this to land in row -1.
    zk_int32 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

}  // namespace FexGridControlDetail

// ---- Scroll bar holder

void FexScrollBarHolder::Setup(const SceneObjProxy& listRoot, zk_int32 visibleRows) {
    const SceneObjProxy bar = listRoot.Child(ComponentPath{kBarId});
    const SceneObjProxy track = bar.Child(ComponentPath{kTrackId});
    const SceneObjProxy thumb = track.Child(ComponentPath{kThumbId});
    const SceneObjProxy up = bar.Child(ComponentPath{kUpButtonId});
    const SceneObjProxy down = bar.Child(ComponentPath{kDownButtonId});
    FeComponentBase* root = listRoot.Get();
    FeComponentBase* barPart = bar.Get();
    FeComponentBase* trackPart = track.Get();
    FeComponentBase* thumbPart = thumb.Get();
    FeComponentBase* upPart = up.Get();
    FeComponentBase* downPart = down.Get();
    // Setting up again replaces the earlier bar. From here on, a missing part or a failed
    // allocation leaves the holder without a bar, and its other methods cope with that.
    Destroy();
    m_rowScroll = 0;
    if (root == nullptr || barPart == nullptr || trackPart == nullptr || thumbPart == nullptr || upPart == nullptr ||
        downPart == nullptr)
        return;
    ZKKR::ZKAllocator* allocator = GetFeDynamicAllocator();
    if (allocator == nullptr) return;
    void* block = allocator->AllocateAligned(sizeof(FeScrollBar), alignof(FeScrollBar) < 16 ? 16 : alignof(FeScrollBar));
    if (block == nullptr) return;
    m_scrollBar = ::new (block) FeScrollBar();
    // Kept because the bar is built in a raw block, which Destroy has to give back to the same
    // allocator.
    m_allocator = allocator;
    m_bar = bar;
    const zk_uint32 visible = visibleRows > 0 ? static_cast<zk_uint32>(visibleRows) : 0u;
    m_scrollBar->Setup(root, trackPart, thumbPart, upPart, downPart, visible);
    // Until SetTotal brings the real number, the total equals the visible rows, so there is
    // nothing to scroll.
    m_scrollBar->SetTotal(visible);
    m_scrollBar->SetPosition(0);
}

void FexScrollBarHolder::Destroy() {
    if (m_scrollBar == nullptr) return;
    // The object was made with placement new, so its destructor is called by hand before the block
    // is freed.
    m_scrollBar->~FeScrollBar();
    m_allocator->Free(m_scrollBar);
    m_scrollBar = nullptr;
    m_allocator = nullptr;
    m_bar = SceneObjProxy();
}

void FexScrollBarHolder::SetTotal(zk_int32 totalRows) {
    if (m_scrollBar != nullptr) m_scrollBar->SetTotal(totalRows > 0 ? static_cast<zk_uint32>(totalRows) : 0u);
}

void FexScrollBarHolder::SetRowScroll(zk_int32 row) {
    // The row is stored even when there is no bar, so the grid can scroll in a layout that has
    // none.
    m_rowScroll = row;
    if (m_scrollBar != nullptr) m_scrollBar->SetPosition(row);
}

FexScrollBarHolder::Areas FexScrollBarHolder::GetAreas() const {
    const FeRect viewport = FeLayoutSystem::GetViewport();
    return GetAreas(viewport.right - viewport.left, viewport.bottom - viewport.top);
}

FexScrollBarHolder::Areas FexScrollBarHolder::GetAreas(zk_float32 screenWidth, zk_float32 screenHeight) const {
    using namespace FexGridControlDetail;
    Areas areas;
    if (m_scrollBar == nullptr) return areas;
    const zk_float32 sx = screenWidth / kDesignWidth;
    const zk_float32 sy = screenHeight / kDesignHeight;
    areas.upButton = ScreenRectOf(m_bar.Child(ComponentPath{kUpButtonId}), sx, sy);
    areas.downButton = ScreenRectOf(m_bar.Child(ComponentPath{kDownButtonId}), sx, sy);
    FexScreenRect& track = areas.track;
    // The track area is the gap between the two buttons: it starts at the lower edge of the up
    // button and ends at the top of the down button.
    track.x = areas.upButton.x;
    track.y = areas.upButton.y + areas.upButton.height;
    track.width = kTrackWidth * sx;
    track.height = areas.downButton.y - track.y;

    const zk_float32 h = track.height;
    const zk_float32 visible = static_cast<zk_float32>(m_scrollBar->GetVisible());
    const zk_float32 total = static_cast<zk_float32>(m_scrollBar->GetTotal());
    // The thumb takes the visible share of the track. With a track of 400, 5 visible rows and 20
    // in all, it is 100 long; a row scroll of 3 out of 15 gives a share of 0.2 and puts its top
    // 0.2 * 300 = 60 below the track's top. The tests on total avoid a division by zero.
    const zk_float32 thumbLength = total > 0.0f ? h * visible / total : 0.0f;
    const zk_float32 share =
        total > visible ? static_cast<zk_float32>(m_rowScroll) / (total - visible) : 0.0f;
    const zk_float32 thumbTop = track.y + (h - thumbLength) * share;
    areas.aboveThumb = {track.x, track.y, track.width, thumbTop - 1.0f - track.y};
    // The thumb area starts one unit early, exactly where the area above it ends, so no point
    // between the two is missed.
    areas.thumb = {track.x, thumbTop - 1.0f, track.width, thumbLength + 1.0f};
    areas.belowThumb = {track.x, thumbTop + thumbLength, track.width, h};
    return areas;
}

// ---- Standard layout proxy

SceneObjProxy FexGridControl::LayoutProxyStdImpl::CellWithId(zk_uint32 id) const {
    return SceneObjProxy(m_scene, ComponentPath::Instantiate(m_cellTemplate, id));
}

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCell(zk_int32 column, zk_int32 row) {
    // The row stride is kMaxColumns and not the number of columns found, so a cell's id depends on
    // its place alone and can be asked for before Setup has counted the columns.
    return CellWithId(kCellIdBase + static_cast<zk_uint32>(column + kMaxColumns * row));
}

// This layout has no separate cell part and no side cells; the empty proxies stand for that.
SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCellPart(zk_int32, zk_int32) { return SceneObjProxy(); }

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetListRoot(zk_int32) { return SceneObjProxy(m_scene, m_rootPath); }

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCellHitArea(zk_int32 column, zk_int32 row) {
    return GetCell(column, row).Child(ComponentPath{kHitAreaId});
}

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCellAbove(zk_int32 column) {
    return CellWithId(kCellAboveIdBase + static_cast<zk_uint32>(column));
}

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCellBelow(zk_int32 column) {
    return CellWithId(kCellBelowIdBase + static_cast<zk_uint32>(column));
}

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCellLeft() { return SceneObjProxy(); }

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetCellRight() { return SceneObjProxy(); }

SceneObjProxy FexGridControl::LayoutProxyStdImpl::GetHitArea() {
    return SceneObjProxy(m_scene, ComponentPath{kHitAreaId});
}

// ---- Control

FexGridControl::FexGridControl(const ZKUT::ZKReferencePointer<LayoutProxy>& layout) : m_layout(layout) {}

FexGridControl::FexGridControl(FexLayoutSceneProxy* scene, const ComponentPath& cellTemplate,
                               const ComponentPath& rootPath)
    : m_layout(FeNewDynamic<LayoutProxyStdImpl>(scene, cellTemplate, rootPath)) {}

FexGridControl::~FexGridControl() { m_scrollBar.Destroy(); }

void FexGridControl::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    (void)layout;
    // Both counts start at 1 and never drop below it, since other methods divide by m_columns.
    m_columns = 1;
    m_rows = 1;
    if (m_layout.Get() == nullptr) return;
    FeObjectBase* cells[kMaxCells] = {};
    zk_int32 made = 0;
    for (zk_int32 row = 0; row < kMaxRows; ++row) {
        for (zk_int32 column = 0; column < kMaxColumns; ++column) {
            FeComponentBase* cell = m_layout->GetCell(column, row).Get();
            // A missing cell ends its row, and the next row is still tried. Three cells in each of
            // two rows give 3 columns, 2 rows and 6 buttons. Buttons are numbered without gaps,
            // while the index arithmetic counts m_columns cells to a row, so the rows of a layout
            // need equal lengths.
            if (cell == nullptr) break;
            FeComponentBase* part = m_layout->GetCellPart(column, row).Get();
            FeObjectButtonEx* button = FeObjectBase::Create<FeObjectButtonEx>(
                allocator, made, static_cast<zk_uint32>(column), static_cast<zk_uint32>(row), nullptr, cell, nullptr,
                part, nullptr);
            if (button == nullptr) break;
            button->SetButtonFlags(kCellButtonFlags);
            cells[made++] = button;
            if (column + 1 > m_columns) m_columns = column + 1;
            if (row + 1 > m_rows) m_rows = row + 1;
        }
    }
    if (made > 0 && !BuildItems(allocator, cells, made) && GetItemCount() == 0) {
        // The item array itself failed: the buttons are still ours.
        for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(allocator, cells[i]);
    }
    // This has to come after the loop: both the list root and the number of visible rows depend on
    // the final m_rows.
    m_scrollBar.Setup(GetListRoot(), m_rows);
    HideBeyondView();
}

void FexGridControl::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    m_scrollBar.Destroy();
    // The remembered cell number means nothing once its button is gone.
    m_pressedCell = -1;
    FexGroupList<FeGroupGrid>::ReleaseItems(allocator);
}

SceneObjProxy FexGridControl::GetListRoot() const {
    return m_layout.Get() != nullptr ? m_layout->GetListRoot(m_rows) : SceneObjProxy();
}

// Answers how many items one logical row holds. A one-row grid with more items than columns treats
// the whole list as a single long row and scrolls sideways: 5 columns and 12 items give a width of
// 12 and a largest column scroll of 7. Otherwise the width is the number of columns, and never
// less than 1, so it can be divided by.
zk_int32 FexGridControl::GetRowWidth() const {
    zk_int32 width = m_columns;
    if (IsOneRow() && m_itemCount > width) width = m_itemCount;
    return width < 1 ? 1 : width;
}

zk_int32 FexGridControl::GetLogicalRowCount() const {
    const zk_int32 width = GetRowWidth();
    // Rounds up, so a partly filled last row counts: 12 items at a width of 5 make 3 rows.
    return m_itemCount > 0 ? (m_itemCount + width - 1) / width : 0;
}

zk_int32 FexGridControl::GetMaxRowScroll() const {
    const zk_int32 lastRow = m_itemCount > 0 ? (m_itemCount - 1) / GetRowWidth() : 0;
    // The largest scroll puts the last row at the bottom of the view: with 12 items, a width of 5
    // and 2 visible rows, the last row is 2 and the result is 1. A list that fits answers 0.
    const zk_int32 largest = lastRow - m_rows + 1;
    return largest > 0 ? largest : 0;
}

zk_int32 FexGridControl::GetMaxColumnScroll() const {
    const zk_int32 largest = GetRowWidth() - m_columns;
    return largest > 0 ? largest : 0;
}

// Emptying the list lets go of a pressed cell and of the focus; going from empty to filled selects
// the current item again. The scroll bar is told last, because GetLogicalRowCount reads the new
// m_itemCount.
void FexGridControl::SetItemCount(zk_int32 count) {
    if (count < 0) count = 0;
    if (count == 0) {
        if (count != m_itemCount) ReleaseCursorCell();
        UnfocusAll();
    } else if (m_itemCount == 0) {
        SelectCurrentItem();
    }
    m_itemCount = count;
    m_scrollBar.SetTotal(GetLogicalRowCount());
}

FeObjectButtonEx* FexGridControl::GetCellButton(zk_int32 cell) const {
    if (cell < 0 || cell >= GetItemCount()) return nullptr;
    return static_cast<FeObjectButtonEx*>(GetItems()[cell]);
}

// While the list is inactive, a pending cursor that waits for OnOpen is answered in place of the
// last one set.
zk_int32 FexGridControl::GetCursor() const {
    return (!IsActive() && m_pendingCursor != -1) ? m_pendingCursor : m_cursor;
}

// Ends the scroll animation that SetCursor may have started, so the view is at its new place at
// once. This happens even if the cursor was not set.
bool FexGridControl::SetCursorAndRefresh(zk_int32 index) {
    const bool set = SetCursor(index) == kCursorSet;
    EndScroll();
    return set;
}

// Moves the cursor to an item, scrolling it into view first. The answer tells MoveCursor how to go
// on: kCursorUnselectable means there is a button but its state takes no focus, kCursorRefused
// that no button could be reached. A negative index matches no button and is refused too. The view
// may have scrolled even when the cursor did not move.
zk_int32 FexGridControl::SetCursor(zk_int32 index) {
    const zk_int32 width = GetRowWidth();
    // Past the list: refused, and not kept as pending either, so GetCursor never answers an
    // index beyond the rows.
    // Without cells nothing can take the cursor, and nothing is kept pending either.
    if (index >= width * GetLogicalRowCount() || GetCellCount() == 0) return kCursorRefused;
    EnsureVisible(index);
    // Read after EnsureVisible, which may have changed the scroll and with it the item in cell 0.
    const zk_int32 cell = index - CellToItemIndex(0);
    zk_int32 result = kCursorRefused;
    if (FeObjectButtonEx* button = GetCellButton(cell)) {
        const zk_int32 state = button->GetState();
        if (state != FeObjectBase::kStateNormal && state != FeObjectBase::kStateFocused) {
            result = kCursorUnselectable;
        } else {
            // The old press and focus are cleared first, so that one button at most is left
            // focused.
            ReleaseCursorCell();
            UnfocusAll();
            SetCurrentItemId(button->GetId());
            button->SetState(FeObjectBase::kStateFocused);
            result = kCursorSet;
        }
    }
    if (result == kCursorSet)
        m_cursor = index;
    else if (!IsActive())
        m_pendingCursor = index;
    return result;
}

// Steps from an item in one direction, passing over items that cannot be selected, and answers
// whether the cursor has left that item. A false answer is what makes HandleInput consider
// wrapping.
bool FexGridControl::MoveCursor(zk_int32 from, zk_int32 dx, zk_int32 dy) {
    const zk_int32 width = GetRowWidth();
    const zk_int32 step = width * dy + dx;
    if (step == 0) return false;
    const bool acrossRow = dx != 0 && dy == 0 && m_columns > 1;
    const bool downList = dy != 0 && dx == 0 && m_columns == 1;
    // Steps along a row, or down a single column, stop at the last item; other steps may aim at
    // the blank cells of the last row. With 4 columns and 10 items the limit is 10 going right
    // from item 9, but 12 going down from item 7, so index 11 is still tried.
    const zk_int32 limit = ((acrossRow || downList) && from < m_itemCount) ? m_itemCount : width * GetLogicalRowCount();
    const zk_int32 target = from + step;
    // As an unsigned number a negative target is huge, so one comparison covers both ends of the
    // list.
    if (static_cast<zk_uint32>(target) >= static_cast<zk_uint32>(limit)) return GetCursor() != from;
    const zk_int32 rowScroll = GetRowScroll();
    const zk_int32 columnScroll = m_columnScroll;
    // Each failed step lands further away, so the walk ends past either end of the list.
    for (zk_int32 i = target; SetCursor(i) == kCursorUnselectable; i += step) {
    }
    // A walk that found nothing may still have scrolled the view: the cursor's item moved to
    // another cell, which takes the focus again so that the focused cell shows the cursor.
    const bool moved = GetCursor() != from;
    if (!moved && (rowScroll != GetRowScroll() || columnScroll != m_columnScroll) && IsActive()) SetCursor(from);
    return moved;
}

// Called when a step found nowhere to go. Stepping past the last item leads to the first and
// stepping left of the first leads to the last; in other cases the cursor runs back the opposite
// way as far as it can. With 4 columns and 12 items, going up from item 2 walks down through 6 to
// 10.
void FexGridControl::WrapCursor(zk_int32 dx, zk_int32 dy) {
    if (dx == 0 && dy == 0) return;
    const zk_int32 width = GetRowWidth();
    const zk_int32 current = GetCursor();
    const zk_int32 column = current % width + dx;
    const zk_int32 row = current / width + dy;
    // The first test finds the slot right after the last item: 10 items at a width of 4 give
    // column 2, row 2. With 8 items the last row is full and that slot would be column 0, row 2,
    // so a step right from item 7, to column 4 of row 1, needs the second test.
    const bool pastLast = (column == m_itemCount % width && row == m_itemCount / width) ||
                          (row == GetLogicalRowCount() - 1 && column == width);
    if (pastLast) {
        if (SetCursor(0) != kCursorSet) MoveCursor(0, dx, dy);
        return;
    }
    if (column == -1 && row == 0) {
        if (SetCursor(m_itemCount - 1) != kCursorSet) MoveCursor(m_itemCount - 1, dx, dy);
        return;
    }
    for (zk_int32 i = 0; i < m_itemCount; ++i)
        if (!MoveCursor(GetCursor(), -dx, -dy)) break;
}

// Takes a position inside the scroll limits and ignores others. The scroll values change before
// the animation starts, so cell numbers refer to the new position at once. When both directions
// change, the row decides the animation.
void FexGridControl::ScrollTo(zk_int32 column, zk_int32 row) {
    if (column < 0 || row < 0 || row > GetMaxRowScroll() || column > GetMaxColumnScroll()) return;
    const zk_int32 oldRow = GetRowScroll();
    const zk_int32 oldColumn = m_columnScroll;
    if (column == oldColumn && row == oldRow) return;
    m_columnScroll = column;
    m_scrollBar.SetRowScroll(row);
    if (row > oldRow) {
        // The row above now stands for the items that have just left the view: at 4 columns, going
        // from row scroll 2 to 3 maps cell -4 to item 8, which was in cell 0. It has to be visible
        // while it slides out.
        SetHiddenRowVisible(-1, true);
        PlayScrollAnimation(kAnimRowToLater);
        SetHiddenRowVisible(m_rows, false);
    } else if (row < oldRow) {
        SetHiddenRowVisible(-1, false);
        PlayScrollAnimation(kAnimRowToEarlier);
        SetHiddenRowVisible(m_rows, true);
    } else if (column > oldColumn) {
        SetSideCellVisible(-1, true);
        PlayScrollAnimation(kAnimColumnToLater);
        SetSideCellVisible(m_columns, false);
    } else {
        SetSideCellVisible(-1, false);
        PlayScrollAnimation(kAnimColumnToEarlier);
        SetSideCellVisible(m_columns, true);
    }
    RefreshCells();
}

// Clamps the wish to the scroll limits, and answers whether the view really moved; callers use
// that to decide whether the cursor should follow.
bool FexGridControl::ScrollBy(zk_int32 dx, zk_int32 dy) {
    const auto clamp = [](zk_int32 value, zk_int32 largest) {
        return value < 0 ? 0 : (value > largest ? largest : value);
    };
    const zk_int32 column = clamp(m_columnScroll + dx, GetMaxColumnScroll());
    const zk_int32 row = clamp(GetRowScroll() + dy, GetMaxRowScroll());
    const zk_int32 oldColumn = m_columnScroll;
    const zk_int32 oldRow = GetRowScroll();
    ScrollTo(column, row);
    return m_columnScroll != oldColumn || GetRowScroll() != oldRow;
}

void FexGridControl::EnsureVisible(zk_int32 index) {
    const zk_int32 width = GetRowWidth();
    const zk_int32 row = FexGridControlDetail::FloorDiv(index, width);
    const zk_int32 column = index - row * width;
    zk_int32 dy = 0;
    if (row < GetRowScroll())
        dy = row - GetRowScroll();
    else if (row >= GetRowScroll() + m_rows)
        dy = row - (GetRowScroll() + m_rows - 1);
    zk_int32 dx = 0;
    if (column < m_columnScroll)
        dx = column - m_columnScroll;
    else if (column >= m_columnScroll + m_columns)
        dx = column - (m_columnScroll + m_columns - 1);
    if (dx != 0 || dy != 0) ScrollBy(dx, dy);
}

void FexGridControl::EndScroll() {
    PlayScrollAnimation(kAnimAtRest);
    HideBeyondView();
}

// Goes by the label alone, so it stays true after the animation has run out, until EndScroll plays
// the rest label.
bool FexGridControl::IsScrolling() const {
    return FexGridControlDetail::IsScrollLabel(GetListRoot().Parent().Frame.GetCurrentAnimation());
}

void FexGridControl::PlayScrollAnimation(zk_uint32 label) { GetListRoot().Parent().Frame.PlayAnimation(label, 0, 0.0f); }

void FexGridControl::SetHiddenRowVisible(zk_int32 row, bool visible) {
    if (m_layout.Get() == nullptr) return;
    for (zk_int32 column = 0; column < m_columns; ++column) GetCellProxy(column, row).Visible.SetVisible(visible);
}

void FexGridControl::SetSideCellVisible(zk_int32 column, bool visible) {
    if (m_layout.Get() == nullptr) return;
    GetCellProxy(column, 0).Visible.SetVisible(visible);
}

void FexGridControl::HideBeyondView() {
    SetHiddenRowVisible(-1, false);
    SetHiddenRowVisible(m_rows, false);
}

// With 4 columns and a row scroll of 2, cell 5 is row 1, column 1, and answers 4 * (2 + 1) + 1 =
// 13. In a one-row grid the cell number is the column itself, and the column scroll is added. The
// result can lie outside the list, so callers compare it with m_itemCount.
zk_int32 FexGridControl::CellToItemIndex(zk_int32 cell) const {
    zk_int32 column = cell;
    zk_int32 row = 0;
    if (!IsOneRow()) {
        row = FexGridControlDetail::FloorDiv(cell, m_columns);
        column = cell - row * m_columns;
    }
    return GetRowWidth() * (GetRowScroll() + row) + column + m_columnScroll;
}

SceneObjProxy FexGridControl::GetCellProxy(zk_int32 column, zk_int32 row) const {
    LayoutProxy* layout = m_layout.Get();
    if (layout == nullptr) return SceneObjProxy();
    // Row -1 and row m_rows are the spare rows that show during a scroll; columns -1 and m_columns
    // are the side cells. The rows are tested first and win at a corner.
    if (row == -1) return layout->GetCellAbove(column);
    if (row == m_rows) return layout->GetCellBelow(column);
    if (column == -1) return layout->GetCellLeft();
    if (column == m_columns) return layout->GetCellRight();
    return layout->GetCell(column, row);
}

bool FexGridControl::CellContains(zk_int32 cell, zk_float32 x, zk_float32 y) const {
    const FeObjectButtonEx* button = GetCellButton(cell);
    if (button == nullptr || m_layout.Get() == nullptr) return false;
    const zk_int32 column = static_cast<zk_int32>(button->GetColumn());
    const zk_int32 row = static_cast<zk_int32>(button->GetRow());
    const SceneObjProxy hit = m_layout->GetCellHitArea(column, row);
    // A cell's own hit area, where the layout has one, takes the place of the whole cell.
    if (hit.Get() != nullptr) return hit.HitTest(x, y);
    return m_layout->GetCell(column, row).HitTest(x, y);
}

// Answers an item index and not a cell number, and passes over cells beyond the last item.
// IsOnGrid counts those blank cells as well, so a click on one is not a click outside.
zk_int32 FexGridControl::FindCellAt(zk_float32 x, zk_float32 y) const {
    for (zk_int32 cell = 0; cell < GetCellCount(); ++cell) {
        const zk_int32 item = CellToItemIndex(cell);
        if (item < m_itemCount && CellContains(cell, x, y)) return item;
    }
    return -1;
}

bool FexGridControl::IsOnGrid(zk_float32 x, zk_float32 y) const {
    if (m_layout.Get() != nullptr && m_layout->GetHitArea().HitTest(x, y)) return true;
    for (zk_int32 cell = 0; cell < GetCellCount(); ++cell)
        if (CellContains(cell, x, y)) return true;
    return false;
}

// BeginCells and EndCells bound the cells in use, which grow during a scroll: with 4 columns, a
// scroll to later rows begins at -4, and one to earlier rows ends 4 past the last cell.
zk_int32 FexGridControl::BeginCells() const {
    const ComponentFrameCtrl& frame = GetListRoot().Parent().Frame;
    if (frame.IsPlaying(kAnimRowToLater)) return -m_columns;
    if (frame.IsPlaying(kAnimColumnToLater)) return IsOneRow() ? -1 : 0;
    return 0;
}

zk_int32 FexGridControl::EndCells() const {
    const SceneObjProxy parent = GetListRoot().Parent();
    if (parent.Frame.IsPlaying(kAnimRowToEarlier)) return GetCellCount() + m_columns;
    if (parent.Frame.IsPlaying(kAnimColumnToEarlier) && IsOneRow()) return GetCellCount() + 1;
    return GetCellCount();
}

zk_int32 FexGridControl::CursorCell() const { return GetCursor() - CellToItemIndex(0); }

void FexGridControl::PressCursorCell() {
    if (m_itemCount <= 0) return;
    const zk_int32 cell = CursorCell();
    FeObjectButtonEx* button = GetCellButton(cell);
    if (button == nullptr) return;
    // Remembered so that ReleaseCursorCell resets this same button after the cursor has gone
    // elsewhere.
    m_pressedCell = cell;
    button->OnPressed();
}

void FexGridControl::ReleaseCursorCell() {
    if (m_pressedCell < 0) return;
    if (FeObjectButtonEx* button = GetCellButton(m_pressedCell)) button->ResetLatch();
    m_pressedCell = -1;
}

// Runs the command the key guide has for a key as if that key had been pressed, and answers false
// if there is none, so that the caller can fall back on its own action.
bool FexGridControl::RunKeyGuideKey(zk_uint32 bits) {
    const FexCommandList* list = GetCommandList();
    if (list == nullptr) return false;
    FeMenuInput input;
    input.pressed = bits;
    input.repeat = bits;
    const FexKeyGuideEntry* entry = list->FindCommand(input);
    if (entry == nullptr) return false;
    entry->Execute();
    return true;
}

bool FexGridControl::IsCursorCellAt(zk_float32 x, zk_float32 y) const {
    return m_itemCount > 0 && CellContains(CursorCell(), x, y);
}

void FexGridControl::OnCancel() {
    UnfocusAll();
    ResetItemStates();
    Close();
}

void FexGridControl::OnOpen() {
    SetCursor(m_pendingCursor != -1 ? m_pendingCursor : m_cursor);
    EndScroll();
    // Cleared last, because a SetCursor that fails while the list is inactive writes the pending
    // index again.
    m_pendingCursor = -1;
}

void FexGridControl::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (!suspended) {
        UpdateItems(frameTime, input);
        const ComponentFrameCtrl& frame = GetListRoot().Parent().Frame;
        const zk_uint32 label = frame.GetCurrentAnimation();
        // Once the scroll animation has run out the layout must be put to rest, or IsScrolling
        // stays true and pointer movement no longer selects cells.
        if (FexGridControlDetail::IsScrollLabel(label) && !frame.IsPlaying(label)) EndScroll();
        const zk_int32 before = GetCursor();
        const bool consumed = HandleMouse(input);
        if (!consumed && (input.pressed & kDecideBit) == 0) {
            struct Direction {
                zk_uint32 bit;
                zk_int32 dx;
                zk_int32 dy;
            };
            static constexpr Direction kDirections[4] = {
                {FeInputBit::kUp, 0, -1}, {FeInputBit::kDown, 0, 1}, {FeInputBit::kLeft, -1, 0}, {FeInputBit::kRight, 1, 0}};
            const Direction* repeat = nullptr;
            const Direction* pressed = nullptr;
            for (const Direction& d : kDirections) {
                if (repeat == nullptr && (input.repeat & d.bit) != 0) repeat = &d;
                if (pressed == nullptr && (input.pressed & d.bit) != 0) pressed = &d;
            }
            // Moving follows the repeat bits, but wrapping also needs a fresh press, so a held
            // direction stops at the end of the list.
            if (repeat != nullptr && !MoveCursor(GetCursor(), repeat->dx, repeat->dy) && pressed != nullptr)
                WrapCursor(pressed->dx, pressed->dy);
        }
        if (GetCursor() != before) PlaySoundNumber(kSoundCursor);
    }
    // The buttons' hooks; the directions were the cursor's and the pointer was handled above, so
    // the list's own cursor and pointer selection do not run again.
    if (suspended) return;
    FeMenuInput rest = input;
    rest.pressed &= ~FeInputBit::kDirections;
    rest.repeat &= ~FeInputBit::kDirections;
    rest.held &= ~FeInputBit::kDirections;
    DispatchInput(frameTime, rest);
}

// Answers whether the pointer used up this frame's input, which keeps the directions from moving
// the cursor too. The order matters: the scroll bar is tried before the test for a click outside
// the grid, which would otherwise take a click on the bar for a cancel.
bool FexGridControl::HandleMouse(const FeMenuInput& input) {
    const zk_float32 x = input.pointerX;
    const zk_float32 y = input.pointerY;
    const bool click = (input.pressed & kClickBit) != 0;
    if (click && IsCursorCellAt(x, y)) {
        if (!RunKeyGuideKey(kDecideBit)) OnDecide();
        return true;
    }
    if (((input.pressed | input.held) & kClickBit) != 0 && HandleScrollBarClick(input)) return true;
    if (click && !IsOnGrid(x, y)) {
        if (!RunKeyGuideKey(kCancelBit)) OnCancel();
        return true;
    }
    const bool earlier = (input.held & kWheelEarlierBit) != 0;
    if (earlier || (input.held & kWheelLaterBit) != 0) {
        const zk_int32 step = earlier ? -1 : 1;
        const zk_int32 dx = IsOneRow() ? step : 0;
        const zk_int32 dy = IsOneRow() ? 0 : step;
        // The cursor takes the same step as the view, and so keeps its cell where the item there
        // can be selected.
        if (ScrollBy(dx, dy)) MoveCursor(GetCursor(), dx, dy);
        return true;
    }
    // While cells slide, the one under the pointer changes by itself, so hovering waits until the
    // scroll has ended.
    if (!IsScrolling() && (input.held & kMovedBit) != 0) {
        const zk_int32 item = FindCellAt(x, y);
        if (item >= 0) {
            SetCursor(item);
            return true;
        }
    }
    return false;
}

bool FexGridControl::HandleScrollBarClick(const FeMenuInput& input) {
    if (!m_scrollBar.HasScrollBar()) return false;
    const FexScrollBarHolder::Areas areas = m_scrollBar.GetAreas();
    const zk_float32 x = input.pointerX;
    const zk_float32 y = input.pointerY;
    const bool repeat = (input.repeat & kClickBit) != 0;
    // The buttons are tested before the areas, since the one below the thumb is as tall as the
    // track and can reach over the down button.
    if (areas.upButton.Contains(x, y) || areas.downButton.Contains(x, y)) {
        const zk_int32 step = areas.upButton.Contains(x, y) ? -1 : 1;
        // A held button scrolls on repeat frames, but the other frames are used up as well.
        if (repeat && ScrollBy(0, step)) MoveCursor(GetCursor(), 0, step);
        return true;
    }
    if (areas.aboveThumb.Contains(x, y) || areas.belowThumb.Contains(x, y)) {
        const zk_int32 rows = GetLogicalRowCount();
        const zk_float32 rowHeight =
            rows > 0 ? (areas.aboveThumb.height + areas.belowThumb.height) / static_cast<zk_float32>(rows) : 0.0f;
        const zk_float32 middle = areas.thumb.y + areas.thumb.height * 0.5f;
        const zk_int32 pages = rowHeight != 0.0f ? static_cast<zk_int32>((y - middle) / rowHeight) : 0;
        const zk_int32 step = pages < 0 ? -1 : 1;
        const zk_int32 times = (pages < 0 ? -pages : pages) + 1;
        // One row at a time, so that the cursor follows each step; the loop ends early when the
        // view can go no further.
        for (zk_int32 i = 0; i < times; ++i) {
            if (!ScrollBy(0, step)) break;
            MoveCursor(GetCursor(), 0, step);
        }
        return true;
    }
    // A press on the thumb scrolls nothing, but it is used up so that it does not count as a click
    // outside the grid.
    return areas.thumb.Contains(x, y);
}

}  // namespace FrontendEx
