/*
 * Builds the item tree behind a popup menu, draws each row and turns a click into an action.
 * Sizes, colours and fonts are looked up in the shared GUI system, and without its tables sizes
 * fall back to constants while drawing does nothing. A click on a string goes to the root menu as
 * a command, whereas a click on a node makes the clicked menu open a sub-menu. The Add methods
 * create an item and pass it to InsertItem, which refuses a locked node and secures room before
 * touching the list.
 */
#include "GuiFramework/GUIPopupMenuItem.h"

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

namespace GUIPopupMenuItemDetail {
// These are indices handed to GetMetric, not sizes. The spacing index has no fallback below
// because DrawCheck returns before reading it when the tables are absent.
constexpr zk_int32 kSpacingMetric = 5, kItemWidthMetric = 22, kItemHeightMetric = 23, kSeparatorHeightMetric = 24;
constexpr zk_int32 kDefaultWidth = 100, kDefaultHeight = 14, kDefaultSeparatorHeight = 2;
constexpr zk_int32 kColorDisable = 4, kColorTextDisable = 11;
// Dead entries are swept from a full list only past this capacity.
constexpr zk_size_t kSweepCapacity = 20;
constexpr zk_size_t kFirstCapacity = 4;

zk_int32 MetricOf(const GUISystem* system, zk_int32 index, zk_int32 fallback) {
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : fallback;
}
}  // namespace GUIPopupMenuItemDetail

// ---------------------------------------------------------------------------------------------
// Item.

GUIPopupMenuItem::GUIPopupMenuItem(GUISystem* system, zk_int32 id, zk_uint32 itemFlags)
    : m_width(0), m_height(0), m_id(id), m_itemFlags(itemFlags), m_system(system) {
    using namespace GUIPopupMenuItemDetail;
    // Sizes are read once here and narrowed to 16 bits, so an item keeps them even if the system's
    // metrics change later.
    m_width = static_cast<zk_int16>(MetricOf(system, kItemWidthMetric, kDefaultWidth));
    m_height = static_cast<zk_int16>(MetricOf(system, kItemHeightMetric, kDefaultHeight));
}

GUIPopupMenuItem::~GUIPopupMenuItem() {
    // Each destructor level runs its own cleanup, and the derived versions call this one too, so
    // OnDestroy must tolerate being run repeatedly on the same object.
    GUIPopupMenuItem::OnDestroy();
    ClearAlive();
}

void GUIPopupMenuItem::OnDestroy() { m_system.Reset(); }

zk_int32 GUIPopupMenuItem::MetricOr(zk_int32 index, zk_int32 fallback) const {
    return GUIPopupMenuItemDetail::MetricOf(m_system.Get(), index, fallback);
}

zk_int32 GUIPopupMenuItem::IsNode() const { return 0; }

void GUIPopupMenuItem::DrawItem(GUIDrawContext&, const TGUI_RECT<zk_int32>&) {}

void GUIPopupMenuItem::DrawCheck(GUIDrawContext& context, const TGUI_RECT<zk_int32>& iconRect) {
    GUISystem* system = m_system.Get();
    // The tick depends on both bits: kChecked on an item without kHasCheck is stored but shows
    // nothing.
    if ((m_itemFlags & kHasCheck) == 0 || system == nullptr || !system->HasTables()) return;
    const zk_int32 m = system->GetMetric(GUIPopupMenuItemDetail::kSpacingMetric);
    // The box is inset by the spacing on all four sides: with a spacing of 3, an icon cell from
    // 0,0 to 20,20 gives a box from 3,3 to 17,17.
    const TGUI_RECT<zk_int32> box{iconRect.left + m, iconRect.top + m, iconRect.right - m, iconRect.bottom - m};
    system->DrawCheckBox(context, box, (m_itemFlags & kEnabled) != 0, (m_itemFlags & kChecked) != 0);
}

zk_int32 GUIPopupMenuItem::OnSelect(GUIPopupMenu*, const GUIPointerState*, const TGUI_RECT<zk_int32>&) { return 0; }

// ---------------------------------------------------------------------------------------------
// String.

GUIPopupMenuString::GUIPopupMenuString(GUISystem* system, const GUIString& title, zk_int32 id)
    : GUIPopupMenuItem(system, id, kEnabled), m_title(title) {}

GUIPopupMenuString::~GUIPopupMenuString() {
    GUIPopupMenuString::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIPopupMenuString::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIPopupMenuString>();
}

void GUIPopupMenuString::OnDestroy() { GUIPopupMenuItem::OnDestroy(); }

void GUIPopupMenuString::DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect) {
    GUISystem* system = m_system.Get();
    if (system == nullptr || !system->HasTables()) return;
    if (!context.SetFont(system->GetFont(GUISystem::kFontPopupMenu))) return;
    if (!IsEnabled()) context.SetTextColor(system->GetColor(GUIPopupMenuItemDetail::kColorTextDisable));
    context.DrawText(textRect, m_title.GetCStr());
    context.EndText();
}

zk_int32 GUIPopupMenuString::OnSelect(GUIPopupMenu* menu, const GUIPointerState*, const TGUI_RECT<zk_int32>&) {
    if (menu == nullptr) return 0;
    // The root is used even when the click came from a sub-menu, because closing the root is what
    // takes the whole chain down.
    if (GUIPopupMenu* root = menu->GetRootMenu()) root->SendCommand(this);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Separator.

GUIPopupMenuSeparator::GUIPopupMenuSeparator(GUISystem* system, zk_int32 id) : GUIPopupMenuItem(system, id, 0) {
    using namespace GUIPopupMenuItemDetail;
    // Replaces the row height the base constructor has just stored; the width stays the ordinary
    // item width.
    m_height = static_cast<zk_int16>(MetricOf(system, kSeparatorHeightMetric, kDefaultSeparatorHeight));
}

GUIPopupMenuSeparator::~GUIPopupMenuSeparator() {
    GUIPopupMenuItem::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIPopupMenuSeparator::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIPopupMenuSeparator>();
}

void GUIPopupMenuSeparator::DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect) {
    GUISystem* system = m_system.Get();
    if (system == nullptr || !system->HasTables()) return;
    context.FillRect(textRect, system->GetColor(GUIPopupMenuItemDetail::kColorDisable), 0);
}

// ---------------------------------------------------------------------------------------------
// Node.

GUIPopupMenuNode::GUIPopupMenuNode(GUISystem* system, const GUIString& title, zk_int32 id)
    : GUIPopupMenuItem(system, id, kEnabled),
      m_items(GUIContainerAllocator),
      m_title(title),
      m_lockCount(0),
      m_nodeState(0) {}

GUIPopupMenuNode::~GUIPopupMenuNode() {
    GUIPopupMenuNode::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIPopupMenuNode::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIPopupMenuNode>(); }

void GUIPopupMenuNode::OnDestroy() {
    // Released after the list is empty: an item's destruction may reach this node again.
    ItemArray gone(GUIContainerAllocator);
    gone.swap(m_items);
    gone.clear();
    GUIPopupMenuItem::OnDestroy();
}

zk_int32 GUIPopupMenuNode::IsNode() const { return 1; }

void GUIPopupMenuNode::DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect) {
    GUISystem* system = m_system.Get();
    if (system == nullptr || !system->HasTables()) return;
    if (!context.SetFont(system->GetFont(GUISystem::kFontPopupMenu))) return;
    context.DrawText(textRect, m_title.GetCStr());
    GUIFontStyle style = context.GetFontStyle();
    // Changed after the title is drawn, so the new alignment and the disabled colour apply to the
    // arrow alone.
    style.hAlign = 2;
    if (!IsEnabled()) style.color = system->GetColor(GUIPopupMenuItemDetail::kColorTextDisable);
    context.ApplyFontStyle(&style);
    context.DrawText(textRect, u">");
    context.EndText();
}

zk_int32 GUIPopupMenuNode::OnSelect(GUIPopupMenu* menu, const GUIPointerState*, const TGUI_RECT<zk_int32>& textRect) {
    if (menu == nullptr) return 0;
    // The result is dropped: the click counts as handled even when no sub-menu could be shown.
    menu->OpenSubMenu(this, textRect);
    return 1;
}

void GUIPopupMenuNode::Lock() {
    // Held at the top rather than wrapped: a wrapped count would unlock a shown node.
    if (m_lockCount != 0xFFu) ++m_lockCount;
}

void GUIPopupMenuNode::Unlock() {
    // Stays at zero on a surplus call; wrapping to 255 would leave the node locked with no menu
    // showing it.
    if (m_lockCount != 0) --m_lockCount;
}

bool GUIPopupMenuNode::MakeRoom() {
    using namespace GUIPopupMenuItemDetail;
    if (m_items.size() < m_items.capacity()) return true;
    if (m_items.capacity() > kSweepCapacity) {
        ItemArray gone(GUIContainerAllocator);
        ItemArray kept(GUIContainerAllocator);
        const bool swept = ZKKR::TransactionPoint([&] {
            // Reserving the old capacity up front keeps the copies below from reallocating and
            // leaves free slots after the swap. For example, 28 full slots with 3 dead entries
            // become 25 entries in room for 28, so no growth is needed.
            kept.reserve(m_items.capacity());
            for (TGUIObjectPtr<GUIPopupMenuItem>& item : m_items)
                if (item.IsValid()) kept.push_back(item);
        });
        // If the copy failed or found nothing dead, the list is still untouched and the code falls
        // through to ordinary growth.
        if (swept && kept.size() < m_items.size()) {
            // The old entries are released last, once the list is in its final state, since a
            // release may run code that reaches this node.
            gone.swap(m_items);
            m_items.swap(kept);
            gone.clear();
            return true;
        }
    }
    const zk_size_t capacity = m_items.capacity();
    // Requested capacities run 4, 6, 9, 13, 19, 28, so 28 is the first in that series at which a
    // full list is swept.
    const zk_size_t grown = capacity < kFirstCapacity ? kFirstCapacity : capacity + capacity / 2;
    return ZKKR::TransactionPoint([&] { m_items.reserve(grown); });
}

zk_int32 GUIPopupMenuNode::InsertItem(GUIPopupMenuItem* item, zk_int32 index) {
    // The lock is tested before MakeRoom because that call may itself remove entries and shift
    // positions under an open menu.
    if (item == nullptr || IsLocked() || !MakeRoom()) return 0;
    TGUIObjectPtr<GUIPopupMenuItem> held(item);
    // Counted after MakeRoom, as a sweep can shorten the list: index 26 of 28 entries becomes an
    // append if only 25 remain.
    const zk_size_t count = m_items.size();
    if (index < 0 || static_cast<zk_size_t>(index) >= count)
        m_items.push_back(held);
    else
        m_items.insert(m_items.begin() + index, held);
    return 1;
}

GUIPopupMenuString* GUIPopupMenuNode::AddString(const GUIString& title, zk_int32 id, zk_int32 index) {
    if (IsLocked()) return nullptr;
    // This local reference frees the item if insertion fails. On success the list keeps it alive,
    // so the returned raw pointer is good only while something still holds the item.
    TGUIObjectPtr<GUIPopupMenuString> item(GUINew<GUIPopupMenuString>(m_system.Get(), title, id));
    if (!item || InsertItem(item.Get(), index) == 0) return nullptr;
    return item.Get();
}

GUIPopupMenuString* GUIPopupMenuNode::AddCheckString(const GUIString& title, zk_int32 id, zk_int32 index) {
    GUIPopupMenuString* item = AddString(title, id, index);
    // Adds to the existing bits so the string stays enabled: 1 becomes 3.
    if (item != nullptr) item->SetFlags(item->GetItemFlags() | kHasCheck);
    return item;
}

GUIPopupMenuSeparator* GUIPopupMenuNode::AddSeparator(zk_int32 id, zk_int32 index) {
    if (IsLocked()) return nullptr;
    TGUIObjectPtr<GUIPopupMenuSeparator> item(
        GUINew<GUIPopupMenuSeparator>(m_system.Get(), id == -1 ? -1 : kSeparatorId));
    if (!item || InsertItem(item.Get(), index) == 0) return nullptr;
    return item.Get();
}

GUIPopupMenuNode* GUIPopupMenuNode::AddNode(const GUIString& title, zk_int32 id, zk_int32 index) {
    if (IsLocked()) return nullptr;
    // Nodes made here share an id, so SetItemFlags with it changes all of them in the tree; use
    // SetFlags on the returned pointer to change one.
    TGUIObjectPtr<GUIPopupMenuNode> item(GUINew<GUIPopupMenuNode>(m_system.Get(), title, id == -1 ? -1 : kNodeId));
    if (!item || InsertItem(item.Get(), index) == 0) return nullptr;
    return item.Get();
}

bool GUIPopupMenuNode::SetItemFlags(zk_int32 id, zk_uint32 setBits, zk_uint32 clearBits) {
    // Stops recursion through a cycle. A node reached along two separate branches is walked twice,
    // which is harmless because applying the same masks again gives the same flags.
    if ((m_nodeState & kInSetItemFlags) != 0) return false;
    m_nodeState |= kInSetItemFlags;
    bool matched = false;
    // By index: the list does not change during the walk (nothing here adds or removes), and an
    // index stays valid even so.
    for (zk_size_t i = 0; i < m_items.size(); ++i) {
        GUIPopupMenuItem* item = m_items[i].Get();
        if (item == nullptr) continue;
        if (item->GetId() == id) {
            // Set wins over clear when a bit is in both masks. Flags 3 with set 4 and clear 1
            // become 6. The lock is not consulted, so items of an open menu can be changed.
            item->SetFlags((item->GetItemFlags() & ~clearBits) | setBits);
            matched = true;
        }
        // A node that matched is still descended into. Its own id is tested by the list holding
        // it, so the node the call starts on is not matched unless the tree contains it.
        if (item->IsNode() != 0 && static_cast<GUIPopupMenuNode*>(item)->SetItemFlags(id, setBits, clearBits))
            matched = true;
    }
    m_nodeState &= ~kInSetItemFlags;
    return matched;
}

}  // namespace GuiFramework
