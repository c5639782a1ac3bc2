// The debug GUI's multi-column list: a header of named columns whose widths the user drags, rows
// of GUIListViewItem below it scrolled by whole rows (vertical bar, in rows) and by pixels
// (horizontal bar), single selection by pointer, commands and the Up and Down keys, activation by
// a double click on the selected row or the push command. Selection changes post
// "signalOnChangeSelectItem" (item, 0 lost / 1 gained), activation "signalOnItemDblClk" (item).
// There is no sorting. Drawing visits only the rows on screen, so its cost does not grow with the
// row count; inserting or removing a row moves the rows behind it. Main thread only.
#pragma once

#include <cstdint>

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIListViewItem;

struct GUIListViewColumn {
    GUIString name;
    zk_int16 width;
    zk_int16 id;
};

class GUIListView : public GUIWidget {
public:
    // Column widths a drag can reach.
    static constexpr zk_int32 kMaxColumnWidth = 1024;
    // The cursor shown over a column edge.
    static constexpr zk_uint16 kResizeCursor = 12;
    static constexpr zk_uint16 kUpKey = 38, kDownKey = 40;

    typedef ZKUT::ZKVector<TGUIObjectPtr<GUIListViewItem>> ItemArray;
    typedef ZKUT::ZKVector<GUIListViewColumn> ColumnArray;

    // (strong pointer to the item, int 0 lost / 1 gained).
    static GUISignal signalOnChangeSelectItem;
    // (strong pointer to the item).
    static GUISignal signalOnItemDblClk;

    explicit GUIListView(const GUIString& name);
    GUIListView(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Created at (0, 0) sized for one column of ScaleSize(200) and four rows under the style.
    GUIListView(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUIListView() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Erases rows and columns (the items keep their owner link, which then tests dead).
    void OnDestroy() override;

    // The creation record of the sizing constructor.
    static GUIWindowCreateInfo DefaultCreateInfo(GUISystem* system, zk_uint32 style, zk_uint32 extra);

    // --- Hooks for subclasses; empty here. ---
    virtual void OnItemActivated(zk_int32 row);
    virtual void OnItemClicked(zk_int32 row);
    virtual void OnItemRightClicked(zk_int32 row);

    // --- Items. Every int answer is 1 for done and 0 for refused. ---
    // A new item owned by this list (the list holds the only strong reference), or null.
    GUIListViewItem* InsertItem(const GUIString& text, zk_int32 index);
    // index < 0 or past the end appends; index becomes the row the item went to.
    zk_int32 InsertItemAt(GUIListViewItem* item, zk_int32& index);
    // InsertItemAt, then the item's owner becomes this list unless it has one.
    zk_int32 AttachItem(GUIListViewItem* item, zk_int32 index);
    GUIListViewItem* GetItem(zk_int32 index) const;
    zk_int32 IndexOf(const GUIListViewItem* item) const;
    // Compares the full pointer-sized word.
    GUIListViewItem* FindItemByData(uintptr_t value) const;
    zk_int32 RemoveItemAt(zk_int32 index);
    zk_int32 RemoveItem(GUIListViewItem* item);
    // As the removals, clearing the item's owner first.
    zk_int32 DeleteItemAt(zk_int32 index);
    zk_int32 DeleteItem(GUIListViewItem* item);
    // Clears the selection without a signal.
    void DeleteAllItems();
    zk_int32 GetItemCount() const { return static_cast<zk_int32>(m_items.size()); }

    // --- Columns. ---
    // 0 when the id exists; index < 0 or past the end appends.
    zk_int32 AddColumn(const GUIString& name, zk_int16 columnId, zk_int16 width, zk_int32 index);
    zk_int32 SetColumnName(zk_int16 columnId, const GUIString& name);
    zk_int32 SetColumnWidth(zk_int16 columnId, zk_int16 width);
    const ColumnArray& GetColumns() const { return m_columns; }

    // --- Selection and view. ---
    // 1 when the index is already selected (nothing posted), else 0 whether or not it changed.
    zk_int32 SetSelection(zk_int32 index);
    zk_int32 GetSelection() const { return m_selection; }
    zk_int32 EnsureVisible(zk_int32 index);
    // Rows shown entirely (full 1) or at least in part (0); 0 while the list area is empty or the
    // row pitch is 0 (before creation).
    zk_int32 GetVisibleRowCount(zk_int32 full) const;
    // The first row shown (vertical scroll position).
    zk_int32 GetTopRow() const;
    void UpdateScrollRanges();

    // --- Hit tests (client coordinates). ---
    // -1 in the header band, below the last row and while the pitch is 0.
    zk_int32 HitTestRow(const TGUI_POINT<zk_int32>& point) const;
    // The column whose edge's grab zone (ScaleSize(4) right of the edge) holds the point, or -1.
    zk_int32 HitTestColumnEdge(const TGUI_POINT<zk_int32>& point) const;

    // --- Window operations. ---
    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnRButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDblClk(const GUIPointerState* pointer) override;
    // 1 when the first row shown changed.
    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 OnKeyDown(const GUIKeyEvent& event) override;
    zk_int32 OnLayoutChanged() override;
    zk_int32 OnCreate() override;
    void OnClose() override;
    void Draw(GUIDrawContext& context) override;

    // --- Fields. ---
    zk_int16 GetRowHeight() const { return m_rowHeight; }
    zk_int16 GetRowSpacing() const { return m_rowSpacing; }
    zk_int32 GetRowPitch() const { return m_rowHeight + m_rowSpacing; }
    zk_int16 GetHeaderHeight() const { return m_headerHeight; }
    zk_int16 GetTotalColumnWidth() const { return m_totalColumnWidth; }
    bool IsResizing() const { return m_resizing != 0; }
    zk_int16 GetResizeColumn() const { return m_resizeColumn; }

private:
    // Erases every row and column, posting nothing.
    void EraseAll();
    void SumColumnWidths();
    zk_int32 ColumnIndexOf(zk_int16 columnId) const;
    // Selection moved by one row (forward: down); false when it did not change.
    bool StepSelection(bool forward);
    void PostActivated(zk_int32 row);
    void PostSelectionChange(zk_int32 row, zk_int32 gained);
    void UpdateCursor(const TGUI_POINT<zk_int32>& point);
    void DrawHeader(GUIDrawContext& context, zk_int32 width);
    void DrawRow(GUIDrawContext& context, zk_int32 row, const TGUI_RECT<zk_int32>& rect);

    ItemArray m_items;
    ColumnArray m_columns;
    zk_int16 m_rowHeight;
    zk_int16 m_rowSpacing;
    zk_int16 m_headerHeight;
    zk_int16 m_totalColumnWidth;
    zk_uint8 m_resizing;
    zk_int16 m_resizeColumn;
    zk_int16 m_resizeStartWidth;
    TGUI_POINT<zk_int32> m_resizeStartPoint;
    zk_int32 m_selection;
};

}  // namespace GuiFramework
