// Stacks its items top to bottom inside the margins, every item at the full layout width (never
// narrower than the margins plus 50) and at its own height, with the spacing between them, and
// posts "signalOnSizeChanged" (new content size, old content size) whenever the size the content
// needs changes. Adding an item is O(1); a height change or a removal re-stacks the items below
// it. Reactions to the items' own changes arrive through posted signals, one delivery pass each.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUILayouter.h"

namespace GuiFramework {

class GUIVertLayouter : public GUILayouter {
public:
    // The layout width never goes below the margins plus this.
    static constexpr zk_int32 kMinContentWidth = 50;

    typedef ZKUT::ZKVector<TGUIObjectPtr<GUILayoutItem>> ItemArray;

    explicit GUIVertLayouter(GUIWindowBase* owner);
    ~GUIVertLayouter() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Erases every item, then the layouter's own.
    void OnDestroy() override;

    void OnResize(const TGUI_SIZE<zk_int32>& size) override;
    // 0 for a window that is not open (not created, or closing).
    zk_int32 AddWindow(GUIWindowBase* window) override;
    void RemoveItem(const GUIObject* object) override;
    // Places any item (a window adapter or another layouter) at the bottom; false when the list
    // could not grow.
    bool AddItem(GUILayoutItem* item);

    // Reflected handler of the items' "signalOnSizeChanged".
    void OnChildMoved(GUISignalInfo info, TGUI_SIZE<zk_int32> newSize, TGUI_SIZE<zk_int32> oldSize);

    const ItemArray& GetItems() const { return m_items; }
    TGUI_SIZE<zk_int32> GetContentSize() const {
        return TGUI_SIZE<zk_int32>{m_contentSize.width, m_contentSize.height};
    }
    zk_int32 GetCursorX() const { return m_cursorX; }
    zk_int32 GetCursorY() const { return m_cursorY; }
    zk_int32 GetLayoutWidth() const { return m_layoutWidth; }

private:
    zk_int32 ItemWidth() const { return m_layoutWidth - m_leftMargin - m_rightMargin; }
    // Re-stacks from start downward; null with no items resets the cursor.
    void Relayout(const GUILayoutItem* start);
    void RecalcContentWidth();
    void EraseDeadItems();
    // Posts "signalOnSizeChanged" when the content size differs from before.
    void ReportSizeChange(const TGUI_SIZE<zk_int16>& before);

    ItemArray m_items;
    TGUI_SIZE<zk_int16> m_contentSize;
    zk_int32 m_cursorX;
    zk_int32 m_cursorY;
    zk_int32 m_layoutWidth;
};

}  // namespace GuiFramework
