// The debug GUI's one-line choice control: a list of items (a text and an int each) and a selected
// index, shown as the selected text beside a drop button. A press opens a GUIDropDownList under the
// box, filled with the items and centred on the selection; a press while it is open only closes
// it. The list reports the choice through a queued signal, and the box then selects it with
// notification. Every selection change made with notification posts "signalOnSelChanged" (only
// when the index differs). Changing the items closes an open list first, so its rows never
// disagree with them. Extra-word bit 0 makes the box editable: a GUIEditBox child covers the text
// area and shows the selected text. Main thread only.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIDropDownList;
class GUIEditBox;
class GUIListBoxItem;

// One item: its text and the caller's value.
struct ComboItem {
    GUIString text;
    zk_int32 data;
};

class GUIComboBox : public GUIWidget {
public:
    // Extra-word bit: editable.
    static constexpr zk_uint32 kEditable = 0x1u;
    // The drop-down list's style: a top-most top-level window with a resizing frame and a vertical
    // scroll bar.
    static constexpr zk_uint32 kDropDownStyle = GUIWS_TOPLEVEL | GUIWS_THICKFRAME | GUIWS_VSCROLL | GUIWS_TOPMOST;

    // Posted on the box: one int, the new selection.
    static GUISignal signalOnSelChanged;

    typedef ZKUT::ZKVector<ComboItem> ItemArray;

    explicit GUIComboBox(const GUIString& name);
    // Creates the window at once.
    GUIComboBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // At (0, 0), one "DEFAULT" line high and ScaleSize(200) wide plus margins and the style's frame.
    GUIComboBox(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUIComboBox() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops the edit box and the list, then the widget's own.
    void OnDestroy() override;

    // The client size for one line of the "DEFAULT" font width pixels wide, margins included.
    static TGUI_SIZE<zk_int32> GetSizeForWidth(const GUISystem* system, zk_int32 width);

    // --- Items; none of these posts a signal. ---
    // At the index (outside the items: appended); a selection at or after it moves with it. False
    // only when the heap cannot hold one more item.
    bool InsertItem(const GUIString& text, zk_int32 data, zk_int32 index);
    // The selected item's removal clears the selection (an edit box keeps its text).
    bool DeleteItem(zk_int32 index);
    void ClearItems();
    bool GetItem(zk_int32 index, GUIString& text, zk_int32& data) const;
    // The edit box's text when editable, else the selected item's (empty for none).
    void GetText(ZKTX::ZKWString& out) const;
    // False, changing nothing, for an index below -1 or past the items.
    bool SetSelection(zk_int32 index, bool notify);
    // Closes the list when it is open and forgets it; a list closing already stays referenced.
    void CloseDropDown();
    // The text area left of the drop button and the button area (client coordinates); the button
    // is three quarters of the height wide.
    void GetAreas(TGUI_RECT<zk_int32>& textArea, TGUI_RECT<zk_int32>& buttonArea) const;
    // Reflected handler of the list's "signalOnItemSelected".
    void OnDropDownItemSelected(TGUIObjectPtr<GUIListBoxItem> item);

    // --- Window operations. ---
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLayoutChanged() override;
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    // --- Fields. ---
    const ItemArray& GetItems() const { return m_items; }
    zk_int32 GetItemCount() const { return static_cast<zk_int32>(m_items.size()); }
    zk_int32 GetSelection() const { return m_selection; }
    GUIDropDownList* GetDropDown() const { return m_dropDown.Get(); }
    GUIEditBox* GetEditBox() const { return m_editBox.Get(); }
    bool IsEditable() const { return (m_extra & kEditable) != 0; }

private:
    // The drop-down list built, placed, filled and connected.
    void OpenDropDown();

    ItemArray m_items;
    TGUIObjectPtr<GUIDropDownList> m_dropDown;
    TGUIObjectPtr<GUIEditBox> m_editBox;
    zk_int32 m_selection;
};

}  // namespace GuiFramework
