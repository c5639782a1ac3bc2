// The debug GUI's scrolling list: rows of GUIListBoxItem text, each one or more lines high, a
// selected row, a highlighted row under the pointer, stepping with GUICMD_INCREASE and
// GUICMD_DECREASE, and scrolling through the widget's bars: vertically by lines, horizontally by
// pixels. Rows are contiguous in lines (each row's firstLine is the previous row's firstLine +
// lineCount); topRow caches the row holding the vertical position so drawing and hit tests start
// there. Insert and delete cost the rows behind the position; drawing visits only visible rows.
//
// Line arithmetic divides by the pitch lineHeight + lineSpacing, which OnCreate sets: until then
// (or when creation failed before it) inserts are refused and the visible line count is 0 or 1.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIFont;
class GUIListBoxItem;

// One row: measured width, height in pixels, the item (kept alive by the row), the number of
// lines the row takes and its first line.
struct ListBoxRow {
    zk_int16 width;
    zk_int16 height;
    TGUIObjectPtr<GUIListBoxItem> item;
    zk_int32 lineCount;
    zk_int32 firstLine;
};

class GUIListBox : public GUIWidget {
public:
    typedef ZKUT::ZKVector<ListBoxRow> RowArray;

    explicit GUIListBox(const GUIString& name);
    // Creates the window at once.
    GUIListBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Creates it at (0, 0), sized for 8 lines ScaleSize(200) wide plus margins and the frame the
    // style asks for.
    GUIListBox(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUIListBox() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Detaches every item and drops the rows, then the widget's own.
    void OnDestroy() override;

    // --- The operation a list box adds. ---
    // A row was picked by the pointer or the keyboard (-1: none); nothing here.
    virtual void OnItemChosen(zk_int32 index);

    // --- Rows. ---
    // A new item inserted at the index (outside the rows: appended); null when refused.
    GUIListBoxItem* AddItem(const GUIString& text, zk_int32 index, zk_float32 textScale);
    // False for a null item, one that measures no height, or while the pitch is 0.
    bool InsertItem(GUIListBoxItem* item, zk_int32 index);
    bool DeleteItem(GUIListBoxItem* item);
    bool DeleteItemAt(zk_int32 index);
    // -1 clears; another index becomes the selection and the search start (the view stays).
    // notify: OnItemChosen(index) follows. False for an index below -1 or past the rows.
    bool SetSelection(zk_int32 index, bool notify);
    // Scrolls so the line numbered like the row stands in the middle of the view.
    void CenterItem(zk_int32 index);
    // One row down or up (none selected: the first or the last); the new selection, -1 when empty.
    zk_int32 MoveSelection(bool down, bool notify);

    // --- Geometry. ---
    // Whole lines that fit, or lines at least partly visible; at least 1 unless nothing shows.
    zk_int32 GetVisibleLineCount(bool whole) const;
    // The row under a client point; -1 for none, 0 on an empty list.
    zk_int32 ItemFromPoint(const TGUI_POINT<zk_int32>& point) const;
    void UpdateScrollRanges();
    void UpdateTopRow();
    GUIFont* GetListFont() const;
    // The client size for n lines of the "DEFAULT" font width pixels wide, margins included.
    static TGUI_SIZE<zk_int32> GetSizeForLines(const GUISystem* system, zk_int32 width, zk_int32 n);

    // --- Window operations. ---
    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    zk_int32 OnMouseLeave(const GUIPointerState* pointer) override;
    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 OnLayoutChanged() override;
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;
    zk_int32 OnVScroll(zk_int32 event, const GUIScrollPosInfo& info) override;

    // --- Fields. ---
    const RowArray& GetRows() const { return m_rows; }
    zk_int32 GetRowCount() const { return static_cast<zk_int32>(m_rows.size()); }
    zk_int32 GetTotalLines() const { return m_totalLines; }
    zk_int32 GetTopRow() const { return m_topRow; }
    zk_int32 GetSelection() const { return m_selection; }
    zk_int32 GetHotIndex() const { return m_hotIndex; }
    zk_int32 GetMaxItemWidth() const { return m_maxItemWidth; }
    zk_uint16 GetLineHeight() const { return m_lineHeight; }
    zk_uint16 GetLineSpacing() const { return m_lineSpacing; }
    // The row's item, null outside the rows.
    GUIListBoxItem* ItemAt(zk_int32 index) const;

protected:
    // The creation record of the self-sizing constructors.
    static GUIWindowCreateInfo SelfSizedInfo(GUIWindowBase* parent, zk_uint32 style, zk_uint32 extra);
    zk_int32 Pitch() const { return static_cast<zk_int32>(m_lineHeight) + m_lineSpacing; }
    zk_int32 ClientHeight() const { return m_clientRect.bottom - m_clientRect.top; }
    zk_int32 ClientWidth() const { return m_clientRect.right - m_clientRect.left; }
    zk_int32 VerticalPosition() const;

    RowArray m_rows;
    zk_int32 m_totalLines;
    zk_int32 m_topRow;
    zk_int32 m_selection;
    zk_int32 m_hotIndex;
    zk_int32 m_maxItemWidth;
    zk_uint16 m_lineHeight;
    zk_uint16 m_lineSpacing;
};

}  // namespace GuiFramework
