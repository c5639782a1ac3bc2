// The toolkit's scrolling list and grid: a fixed set of cell buttons laid out in a layout (at most
// 32 columns by 15 rows) shows a window onto a longer list of items. The cursor moves by buttons,
// skips unselectable cells, wraps at the edges, follows the mouse and scrolls by the wheel and by
// a scroll bar; while rows or columns slide the list root's parent plays a scroll animation and
// one hidden row (or cell) beyond the view is shown. Menus give the control a layout proxy that
// names the cells, an item count, and fill the cells in RefreshCells after every scroll.
//
// Logical item i lies at column i mod W and row i div W, W the logical row width (the visible
// column count, or for a one-row control the larger of the item count and the column count).
// Visible cell k is at column k mod c, row k div c and shows item W x (row scroll + row) + column +
// column scroll.
//
// Contract: main thread only. The control holds a reference to its layout proxy and owns its scroll
// bar; cells live on the allocator Setup is given. Cursor operations cost O(cells) per step; a
// move over unselectable items walks at most the whole list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"

class FeScrollBar;
class FeObjectButtonEx;

namespace FrontendEx {

class FexLayoutSceneProxy;

// A screen rectangle (pixels); empty when either extent is not above 0.
struct FexScreenRect {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    zk_float32 width = 0.0f;
    zk_float32 height = 0.0f;
    bool IsEmpty() const { return !(width > 0.0f) || !(height > 0.0f); }
    // Edges included; never for an empty rectangle.
    bool Contains(zk_float32 px, zk_float32 py) const {
        return !IsEmpty() && px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

// The grid's vertical scroll bar: the bar object below the list root (made only when all five of
// its parts exist) and the first visible logical row, which the bar's thumb follows. The click
// areas are measured from the layout on every use.
class FexScrollBarHolder {
public:
    static constexpr zk_uint32 kBarId = 99991507;
    static constexpr zk_uint32 kThumbId = 99991508;
    static constexpr zk_uint32 kTrackId = 99991509;
    static constexpr zk_uint32 kUpButtonId = 99991510;
    static constexpr zk_uint32 kDownButtonId = 99991511;
    // The track's click width in layout units.
    static constexpr zk_float32 kTrackWidth = 16.7f;

    // The click areas in screen pixels.
    struct Areas {
        FexScreenRect upButton;
        FexScreenRect downButton;
        FexScreenRect track;
        FexScreenRect aboveThumb;
        FexScreenRect thumb;
        FexScreenRect belowThumb;
    };

    FexScrollBarHolder() = default;
    ~FexScrollBarHolder() { Destroy(); }
    FexScrollBarHolder(const FexScrollBarHolder&) = delete;
    FexScrollBarHolder& operator=(const FexScrollBarHolder&) = delete;

    // Makes the bar from the parts below the list root with the visible row count (total = visible,
    // position 0); when a part is missing an existing bar goes and there is none.
    void Setup(const SceneObjProxy& listRoot, zk_int32 visibleRows);
    void Destroy();
    void SetTotal(zk_int32 totalRows);
    zk_int32 GetRowScroll() const { return m_rowScroll; }
    // Stores the row and moves the thumb there.
    void SetRowScroll(zk_int32 row);

    FeScrollBar* GetScrollBar() const { return m_scrollBar; }
    bool HasScrollBar() const { return m_scrollBar != nullptr; }
    // All empty without a bar.
    Areas GetAreas() const;
    Areas GetAreas(zk_float32 screenWidth, zk_float32 screenHeight) const;

private:
    FeScrollBar* m_scrollBar = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_int32 m_rowScroll = 0;
    SceneObjProxy m_bar;
};

class FexGridControl : public FexGroupList<FeGroupGrid> {
public:
    static constexpr zk_int32 kMaxColumns = 32;
    static constexpr zk_int32 kMaxRows = 15;
    static constexpr zk_int32 kMaxCells = kMaxColumns * kMaxRows;
    // Ids the standard layout proxy instantiates the cell path with.
    static constexpr zk_uint32 kCellIdBase = 99992000;
    static constexpr zk_uint32 kCellAboveIdBase = 99992480;
    static constexpr zk_uint32 kCellBelowIdBase = 99992512;
    static constexpr zk_uint32 kHitAreaId = 99993600;
    // The flags every cell button gets.
    static constexpr zk_uint32 kCellButtonFlags = 0x40;
    // Animations of the list root's parent.
    static constexpr zk_uint32 kAnimRowToLater = 183;
    static constexpr zk_uint32 kAnimRowToEarlier = 184;
    static constexpr zk_uint32 kAnimColumnToLater = 110;
    static constexpr zk_uint32 kAnimColumnToEarlier = 111;
    static constexpr zk_uint32 kAnimAtRest = 103;
    static constexpr zk_int32 kSoundCursor = 1;
    // Input bits of the mouse (pressed, repeat and held words of the menu input).
    static constexpr zk_uint32 kClickBit = 0x2000;
    static constexpr zk_uint32 kMovedBit = 0x10000;
    static constexpr zk_uint32 kWheelEarlierBit = 0x100000;
    static constexpr zk_uint32 kWheelLaterBit = 0x200000;
    static constexpr zk_uint32 kDecideBit = 0x100;
    static constexpr zk_uint32 kCancelBit = 0x200;
    // Results of SetCursor.
    static constexpr zk_int32 kCursorRefused = 0;
    static constexpr zk_int32 kCursorSet = 1;
    static constexpr zk_int32 kCursorUnselectable = 2;

    // Names the components of the control's layout. Each operation answers a proxy that may not
    // resolve (a null proxy: that part does not exist).
    class LayoutProxy : public ZKUT::ZKReferenceCountObject {
    public:
        virtual SceneObjProxy GetCell(zk_int32 column, zk_int32 row) = 0;
        virtual SceneObjProxy GetCellPart(zk_int32 column, zk_int32 row) = 0;
        // The list's root; its parent carries the scroll animations.
        virtual SceneObjProxy GetListRoot(zk_int32 rowCount) = 0;
        virtual SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) = 0;
        virtual SceneObjProxy GetCellAbove(zk_int32 column) = 0;
        virtual SceneObjProxy GetCellBelow(zk_int32 column) = 0;
        virtual SceneObjProxy GetCellLeft() = 0;
        virtual SceneObjProxy GetCellRight() = 0;
        virtual SceneObjProxy GetHitArea() = 0;
    };

    // Cells from a path template whose placeholder takes the cell's id, below a borrowed scene.
    class LayoutProxyStdImpl : public LayoutProxy {
    public:
        LayoutProxyStdImpl(FexLayoutSceneProxy* scene, const ComponentPath& cellTemplate, const ComponentPath& rootPath)
            : m_scene(scene), m_cellTemplate(cellTemplate), m_rootPath(rootPath) {}
        SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override;
        SceneObjProxy GetCellPart(zk_int32 column, zk_int32 row) override;
        SceneObjProxy GetListRoot(zk_int32 rowCount) override;
        SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override;
        SceneObjProxy GetCellAbove(zk_int32 column) override;
        SceneObjProxy GetCellBelow(zk_int32 column) override;
        SceneObjProxy GetCellLeft() override;
        SceneObjProxy GetCellRight() override;
        SceneObjProxy GetHitArea() override;

        FexLayoutSceneProxy* GetSceneProxy() const { return m_scene; }
        const ComponentPath& GetCellTemplate() const { return m_cellTemplate; }
        const ComponentPath& GetRootPath() const { return m_rootPath; }

    private:
        SceneObjProxy CellWithId(zk_uint32 id) const;

        FexLayoutSceneProxy* m_scene;
        ComponentPath m_cellTemplate;
        ComponentPath m_rootPath;
    };

    explicit FexGridControl(const ZKUT::ZKReferencePointer<LayoutProxy>& layout);
    // Makes a LayoutProxyStdImpl on the front end's dynamic allocator (none while that heap does
    // not exist: the control then has no cells).
    FexGridControl(FexLayoutSceneProxy* scene, const ComponentPath& cellTemplate, const ComponentPath& rootPath);
    ~FexGridControl() override;

    // Builds the cells, the scroll bar and hides the rows beyond the view.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    // The scroll bar goes first, then the cells.
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnCancel() override;
    void OnOpen() override;

    // Called after every scroll; derived menus fill the cells from BeginCells to EndCells.
    virtual void RefreshCells() {}

    void SetItemCount(zk_int32 count);
    zk_int32 GetListItemCount() const { return m_itemCount; }
    // The visible cells (the group's items).
    zk_int32 GetCellCount() const { return GetItemCount(); }
    FeObjectButtonEx* GetCellButton(zk_int32 cell) const;

    // The pending cursor while the group is not active and one is pending, else the cursor.
    zk_int32 GetCursor() const;
    zk_int32 GetPendingCursor() const { return m_pendingCursor; }
    // SetCursor then EndScroll; true when the item got the cursor.
    bool SetCursorAndRefresh(zk_int32 index);
    // Brings the item into view and focuses its cell: kCursorSet, kCursorUnselectable (its cell's
    // item is neither normal nor focused) or kCursorRefused (past the list, or not in view).
    zk_int32 SetCursor(zk_int32 index);
    // Steps by (dx, dy) from the item, skipping unselectable items; whether the cursor changed.
    using FexGroupList<FeGroupGrid>::MoveCursor;
    bool MoveCursor(zk_int32 from, zk_int32 dx, zk_int32 dy);
    // The move of a fresh press that did not change the cursor: over the ends or across the row.
    void WrapCursor(zk_int32 dx, zk_int32 dy);

    // Scrolling; ScrollTo ignores positions beyond the largest ones and the current one.
    void ScrollTo(zk_int32 column, zk_int32 row);
    // The position plus the delta clamped to the range; whether it changed.
    bool ScrollBy(zk_int32 dx, zk_int32 dy);
    void EnsureVisible(zk_int32 index);
    // Plays 103 on the list root's parent and hides the rows beyond the view.
    void EndScroll();
    // Whether the list root's parent is in one of the four scroll animations.
    bool IsScrolling() const;

    zk_int32 CellToItemIndex(zk_int32 cell) const;
    // Row -1 and row R: the hidden rows; column -1 and column c: the cells left and right.
    SceneObjProxy GetCellProxy(zk_int32 column, zk_int32 row) const;
    // The item of the first cell under the point (screen pixels) whose item exists; -1 otherwise.
    zk_int32 FindCellAt(zk_float32 x, zk_float32 y) const;
    bool IsOnGrid(zk_float32 x, zk_float32 y) const;
    // The cell range menus fill: it takes in the hidden row (or cell) while a scroll plays.
    zk_int32 BeginCells() const;
    zk_int32 EndCells() const;
    void PressCursorCell();
    void ReleaseCursorCell();
    // Runs the window's command entry for the bits; true when one ran.
    bool RunKeyGuideKey(zk_uint32 bits);

    zk_int32 GetColumns() const { return m_columns; }
    zk_int32 GetRows() const { return m_rows; }
    zk_int32 GetRowWidth() const;
    zk_int32 GetLogicalRowCount() const;
    zk_int32 GetColumnScroll() const { return m_columnScroll; }
    zk_int32 GetRowScroll() const { return m_scrollBar.GetRowScroll(); }
    zk_int32 GetMaxColumnScroll() const;
    zk_int32 GetMaxRowScroll() const;
    LayoutProxy* GetLayoutProxy() const { return m_layout.Get(); }
    SceneObjProxy GetListRoot() const;
    const FexScrollBarHolder& GetScrollBarHolder() const { return m_scrollBar; }
    FeScrollBar* GetScrollBar() const { return m_scrollBar.GetScrollBar(); }

private:
    // Handles the pointer; true when it consumed the input.
    bool HandleMouse(const FeMenuInput& input);
    bool HandleScrollBarClick(const FeMenuInput& input);
    void SetHiddenRowVisible(zk_int32 row, bool visible);
    void SetSideCellVisible(zk_int32 column, bool visible);
    void HideBeyondView();
    void PlayScrollAnimation(zk_uint32 label);
    bool IsCursorCellAt(zk_float32 x, zk_float32 y) const;
    bool CellContains(zk_int32 cell, zk_float32 x, zk_float32 y) const;
    zk_int32 CursorCell() const;
    bool IsOneRow() const { return m_rows == 1; }

    zk_int32 m_itemCount = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_pendingCursor = -1;
    zk_int32 m_columns = 1;
    zk_int32 m_rows = 1;
    zk_int32 m_columnScroll = 0;
    FexScrollBarHolder m_scrollBar;
    ZKUT::ZKReferencePointer<LayoutProxy> m_layout;
    zk_int32 m_pressedCell = -1;
};

}  // namespace FrontendEx
