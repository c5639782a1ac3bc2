/*
 * Stacks layout items vertically by moving a cursor down by each item's height plus the spacing.
 * Adding places one item at the cursor, while removals, height changes and new widths go through
 * Relayout, which restacks from a given item downward. The cursor is relative to the layouter's
 * rectangle and rests one spacing below the last item. Callers take a copy of the content size
 * before a change and hand it to ReportSizeChange afterwards, which posts a signal only if the
 * size differs.
 */
#include "GuiFramework/GUIVertLayouter.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIInvoker2.h"
#include "GuiFramework/GUILayoutItem_Window.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

namespace GUIVertLayouterDetail {
zk_int16 Narrow(zk_int32 value) { return static_cast<zk_int16>(value); }
}  // namespace GUIVertLayouterDetail

// The margins come from the base class, which is built first, so the initial size and cursor can
// use them. An empty layouter needs just its margins.
GUIVertLayouter::GUIVertLayouter(GUIWindowBase* owner)
    : GUILayouter(owner),
      m_items(GUIContainerAllocator),
      m_contentSize{GUIVertLayouterDetail::Narrow(m_leftMargin + m_rightMargin),
                    GUIVertLayouterDetail::Narrow(m_topMargin + m_bottomMargin)},
      m_cursorX(m_leftMargin),
      m_cursorY(m_topMargin),
      m_layoutWidth(owner != nullptr ? owner->GetLocalClientRect().Width() : 0) {}

GUIVertLayouter::~GUIVertLayouter() {
    GUIVertLayouter::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIVertLayouter::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIVertLayouter>(); }

void GUIVertLayouter::OnDestroy() {
    // The items move into a local array first, so code that runs while they are released finds
    // m_items already empty.
    ItemArray items(m_items.get_allocator().GetHeap());
    items.swap(m_items);
    items.clear();
    GUILayouter::OnDestroy();
}

void GUIVertLayouter::ReportSizeChange(const TGUI_SIZE<zk_int16>& before) {
    if (m_contentSize == before || !m_system) return;
    m_system->PostSignal(GUIPostedSignal::Make<GUIInvoker2<TGUI_SIZE<zk_int32>, TGUI_SIZE<zk_int32>>>(
        this, &signalOnSizeChanged, GetContentSize(), TGUI_SIZE<zk_int32>{before.width, before.height}));
}

// With top and bottom margins of 4 and spacing 2, an item 20 high moves the cursor from 4 to 24,
// gives a content height of 28 and leaves the cursor at 26. No size change is reported here;
// AddWindow does that itself.
bool GUIVertLayouter::AddItem(GUILayoutItem* item) {
    using GUIVertLayouterDetail::Narrow;
    if (item == nullptr || !GUIMakeRoomForOne(m_items)) return false;
    m_items.push_back(TGUIObjectPtr<GUILayoutItem>(item));
    const zk_int32 height = item->GetPreferredSize().height;
    const zk_int32 left = m_rect.left + m_cursorX, top = m_rect.top + m_cursorY;
    item->SetRect(TGUI_RECT<zk_int32>{left, top, left + ItemWidth(), top + height});
    m_cursorY += height;
    m_contentSize.height = Narrow(m_cursorY + m_bottomMargin);
    m_cursorY += m_spacing;
    m_contentSize.width = Narrow(std::max<zk_int32>(m_layoutWidth, m_contentSize.width));
    if (m_system) m_system->Connect(item, &signalOnSizeChanged, this, "OnChildMoved", 1, 0);
    return true;
}

zk_int32 GUIVertLayouter::AddWindow(GUIWindowBase* window) {
    if (window == nullptr || !window->IsOpen()) return 0;
    const TGUI_SIZE<zk_int16> before = m_contentSize;
    TGUIObjectPtr<GUILayoutItem_Window> item(GUINew<GUILayoutItem_Window>(window));
    if (!item || !AddItem(item.Get())) {
        // Nothing placed: the adapter must not keep listening to the window.
        if (item) item->EndLife();
        return 0;
    }
    ReportSizeChange(before);
    return 1;
}

// Slides the living items forward over the dead ones in place, keeping their order, then cuts off
// the tail.
void GUIVertLayouter::EraseDeadItems() {
    auto out = m_items.begin();
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (!it->IsValid()) continue;
        if (out != it) *out = *it;
        ++out;
    }
    m_items.erase(out, m_items.end());
}

void GUIVertLayouter::Relayout(const GUILayoutItem* start) {
    using GUIVertLayouterDetail::Narrow;
    EraseDeadItems();
    if (start == nullptr && m_items.empty()) {
        m_cursorY = m_topMargin;
        m_contentSize.height = Narrow(m_topMargin + m_bottomMargin);
        return;
    }
    zk_size_t first = 0;
    while (first < m_items.size() && m_items[first].Get() != start) ++first;
    // An item that is no longer in the list changes nothing.
    if (first == m_items.size()) return;
    if (first == 0)
        m_cursorY = m_topMargin;
    else
        m_cursorY = m_items[first - 1]->GetRect().bottom + m_spacing - m_rect.top;
    const zk_int32 width = ItemWidth();
    for (zk_size_t i = first; i < m_items.size(); ++i) {
        GUILayoutItem* item = m_items[i].Get();
        if (item == nullptr || !item->IsAlive()) continue;
        // The current height is kept, not the preferred one AddItem uses, so a height the item has
        // since taken survives restacking.
        const zk_int32 height = item->GetRect().Height();
        const zk_int32 left = m_rect.left + m_cursorX, top = m_rect.top + m_cursorY;
        item->SetRect(TGUI_RECT<zk_int32>{left, top, left + width, top + height});
        m_cursorY += height + m_spacing;
    }
    // The loop leaves one spacing too many below the last item: cursor 38, spacing 2 and bottom
    // margin 4 give 40.
    m_contentSize.height = Narrow(m_cursorY - m_spacing + m_bottomMargin);
}

void GUIVertLayouter::RecalcContentWidth() {
    using GUIVertLayouterDetail::Narrow;
    const zk_int32 margins = m_leftMargin + m_rightMargin;
    zk_int32 width = margins;
    for (const TGUIObjectPtr<GUILayoutItem>& item : m_items)
        if (item.IsValid()) width = std::max(width, item->GetRect().Width() + margins);
    m_contentSize.width = Narrow(width);
}

void GUIVertLayouter::OnResize(const TGUI_SIZE<zk_int32>& size) {
    const TGUI_SIZE<zk_int16> before = m_contentSize;
    if (m_layoutWidth != size.width) {
        // With margins of 4 and 4, a requested width of 30 becomes 58, so ItemWidth stays at 50 or
        // more.
        m_layoutWidth = std::max(size.width, m_leftMargin + m_rightMargin + kMinContentWidth);
        Relayout(m_items.empty() ? nullptr : m_items.front().Get());
    }
    RecalcContentWidth();
    ReportSizeChange(before);
}

void GUIVertLayouter::RemoveItem(const GUIObject* object) {
    const TGUI_SIZE<zk_int16> before = m_contentSize;
    zk_size_t index = 0;
    while (index < m_items.size() && !(m_items[index] && m_items[index]->RefersTo(object))) ++index;
    if (index < m_items.size()) {
        // This reference keeps the item alive while its life is ended and its slot erased.
        TGUIObjectPtr<GUILayoutItem> gone = m_items[index];
        gone->EndLife();
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        gone.Reset();
        if (index < m_items.size()) {
            // After the erase, index names the item that stood below the removed one, so only the
            // items from there down move.
            Relayout(m_items[index].Get());
        } else {
            EraseDeadItems();
            Relayout(m_items.empty() ? nullptr : m_items.front().Get());
        }
    }
    RecalcContentWidth();
    ReportSizeChange(before);
}

void GUIVertLayouter::OnChildMoved(GUISignalInfo info, TGUI_SIZE<zk_int32> newSize, TGUI_SIZE<zk_int32> oldSize) {
    // Stacking depends on heights alone, so a change of width needs no new pass.
    if (newSize.height == oldSize.height) return;
    const TGUI_SIZE<zk_int16> before = m_contentSize;
    const GUILayoutItem* item = dynamic_cast<const GUILayoutItem*>(info.sender);
    if (item != nullptr) Relayout(item);
    ReportSizeChange(before);
}

}  // namespace GuiFramework
