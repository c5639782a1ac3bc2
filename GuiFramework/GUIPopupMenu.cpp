/*
 * Shows the items of a menu node as a popup window with an icon column and a text column, and
 * opens further menus from it as a chain. Popup measures the node and creates the window, and
 * OnCreate lays out the rows that hit testing and drawing then share. Pointer moves set the hover
 * index, and a press hands the hovered item to its own OnSelect. Each menu holds its open submenu,
 * and only the root listens for changes of the active window, closing when activation leaves the
 * chain.
 */
#include "GuiFramework/GUIPopupMenu.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiFramework {

namespace GUIPopupMenuDetail {
constexpr zk_int32 kEdgeMetric = 4, kSpacingMetric = 5, kFrameMetric = 19, kMaxHeightMetric = 20,
                   kMaxWidthMetric = 21, kItemHeightMetric = 23, kIconWidthMetric = 25;
constexpr zk_int32 kColorSelect = 3, kColorBody = 27, kColorFrame = 28, kColorIconLeft = 29, kColorIconRight = 30;

// Defaults of the system tables, for a system without them.
zk_int32 MetricOf(const GUISystem* system, zk_int32 index) {
    if (system != nullptr && system->HasTables()) return system->GetMetric(index);
    switch (index) {
        case kEdgeMetric:
        case kSpacingMetric: return 1;
        case kFrameMetric: return 2;
        case kMaxWidthMetric: return 200;
        case kItemHeightMetric: return 14;
        case kIconWidthMetric: return 16;
        default: return 0;
    }
}
zk_int32 BlendOf(zk_uint32 color) { return (color >> 24) < 0xFFu ? 1 : 0; }
TGUI_RECT<zk_int32> Wide(const TGUI_RECT<zk_int16>& r) { return TGUI_RECT<zk_int32>{r.left, r.top, r.right, r.bottom}; }
// Held inside the 16-bit range rather than wrapped: an anchor far off the screen must not turn
// a menu inside out.
zk_int16 Clamp16(zk_int64 v) { return static_cast<zk_int16>(std::clamp<zk_int64>(v, -32768, 32767)); }
// Takes 64-bit edges so that sums are clamped before they are narrowed.
TGUI_RECT<zk_int16> Narrow(zk_int64 l, zk_int64 t, zk_int64 r, zk_int64 b) {
    return TGUI_RECT<zk_int16>{Clamp16(l), Clamp16(t), Clamp16(r), Clamp16(b)};
}
}  // namespace GUIPopupMenuDetail

GUIPopupMenu::GUIPopupMenu(GUIPopupMenuNode* node)
    : GUIWidget(GUIString()), m_node(node), m_rows(GUIContainerAllocator), m_hoverIndex(-1), m_armed(0) {
    // Paired with the Unlock in OnDestroy. A null node is accepted here but makes OnCreate fail.
    if (m_node) m_node->Lock();
}

GUIPopupMenu::~GUIPopupMenu() {
    GUIPopupMenu::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIPopupMenu::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIPopupMenu>(); }

void GUIPopupMenu::OnDestroy() {
    // The connection would only be skipped as dead; dropping it now frees the menu sooner.
    GUISystem* system = GetSystem();
    if (system != nullptr)
        if (GUIWindowManager* manager = system->GetWindowManager())
            system->Disconnect(manager, &GUIWindowManager::signalOnChangeActiveWindow, this,
                               GetRuntimeClass()->FindMethod("OnActiveWindowChanged"));
    GUIWidget::OnDestroy();
    // Resetting the node along with the unlock keeps a second OnDestroy from unlocking it twice.
    if (m_node) {
        m_node->Unlock();
        m_node.Reset();
    }
    m_subMenu.Reset();
    m_commandTarget.Reset();
    // The rows are swapped out first, so m_rows is already empty while the item references are
    // being released.
    EntryArray gone(GUIContainerAllocator);
    gone.swap(m_rows);
    gone.clear();
    m_parentMenu.Reset();
    m_hoverIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Showing.

TGUI_SIZE<zk_int32> GUIPopupMenu::MeasureNode(const GUISystem* system, const GUIPopupMenuNode* node) {
    using namespace GUIPopupMenuDetail;
    // The sums mirror LayoutRows and must change with it. With a frame of 2, spacing of 1 and icon
    // width of 16, three items 14 high need 3 x 14 + 2 + 4 = 48, and a widest item of 100 needs
    // 100 + 4 + 16 + 4 = 124, before the upper limits.
    const zk_int32 gap = MetricOf(system, kSpacingMetric);
    zk_int32 width = kBaseWidth, height = 0;
    const zk_size_t count = node != nullptr ? node->GetItems().size() : 0;
    if (count == 0) {
        // Room for the placeholder row that OnCreate adds to an empty node.
        height = MetricOf(system, kItemHeightMetric);
    } else {
        for (const TGUIObjectPtr<GUIPopupMenuItem>& item : node->GetItems()) {
            if (!item) continue;
            height += item->GetHeight();
            width = std::max<zk_int32>(width, item->GetWidth());
        }
        height += gap * static_cast<zk_int32>(count - 1);
    }
    const zk_int32 frame = MetricOf(system, kFrameMetric);
    width += 2 * frame + MetricOf(system, kIconWidthMetric) + 4 * gap;
    height += 2 * frame;
    width = std::min(width, MetricOf(system, kMaxWidthMetric));
    height = std::min(height, MetricOf(system, kMaxHeightMetric));
    return TGUI_SIZE<zk_int32>{width, height};
}

bool GUIPopupMenu::Popup(GUIWindowBase* parent, GUIWindowBase* target, const TGUI_RECT<zk_int32>& anchor) {
    // A menu that is open or has been through OnDestroy cannot be shown again; a new one is
    // needed.
    if (!IsAlive() || GetOpenState() != kNotOpen || parent == nullptr) return false;
    m_commandTarget = target;
    // The parent's system is asked, since the size has to be known before Create. The menu's top
    // left corner goes to the anchor's top right one.
    const TGUI_SIZE<zk_int32> size = MeasureNode(parent->GetSystem(), m_node.Get());
    const GUIWindowCreateInfo info{
        GUIPopupMenuDetail::Narrow(anchor.right, anchor.top, static_cast<zk_int64>(anchor.right) + size.width,
                                   static_cast<zk_int64>(anchor.top) + size.height),
        kMenuStyle, 0};
    if (Create(parent, info) == 0) {
        // A window that failed to open is fit only for destruction: let its node go at once.
        OnDestroy();
        return false;
    }
    StartFadeIn();
    return true;
}

bool GUIPopupMenu::PopupSubMenu(GUIPopupMenu* parentMenu, const TGUI_RECT<zk_int32>& anchor) {
    // Set before Popup, because OnCreate tells a root from a submenu by it. A submenu gets no
    // target of its own, so a command sent on it instead of on the root reaches nobody.
    m_parentMenu = parentMenu;
    return Popup(parentMenu, nullptr, anchor);
}

GUIPopupMenu* GUIPopupMenu::GetRootMenu() {
    GUIPopupMenu* menu = this;
    while (GUIPopupMenu* parent = menu->GetParentMenu()) menu = parent;
    return menu;
}

void GUIPopupMenu::SendCommand(GUIPopupMenuItem* item) {
    // The target may close or drop anything, this menu included.
    TGUIObjectPtr<GUIPopupMenu> self(this);
    TGUIObjectPtr<GUIPopupMenuItem> held(item);
    // A copy, because OnDestroy resets the member if the target destroys this menu during the
    // call. A null item sends nothing and just closes the menu.
    TGUIObjectPtr<GUIWindowBase> target = m_commandTarget;
    if (target && item != nullptr) target->OnMenuCommand(item->GetId());
    Close();
}

bool GUIPopupMenu::OpenSubMenu(GUIPopupMenuNode* node, const TGUI_RECT<zk_int32>& anchor) {
    // At most one submenu is open per menu. The member is cleared before Close, so nested calls do
    // not find the old one, and a null node amounts to closing it.
    if (m_subMenu) {
        TGUIObjectPtr<GUIPopupMenu> previous = m_subMenu;
        m_subMenu.Reset();
        previous->Close();
    }
    if (node == nullptr) return false;
    m_subMenu = GUINew<GUIPopupMenu>(node);
    if (!m_subMenu) return false;
    // Starting from zero, this becomes the shift from screen to client coordinates, so subtracting
    // it goes the other way: with a shift of (-300, -200), client x 122 becomes screen x 422.
    TGUI_POINT<zk_int32> offset{0, 0};
    ScreenToClientOffset(offset);
    const TGUI_RECT<zk_int32> screen{anchor.left - offset.x, anchor.top - offset.y, anchor.right - offset.x,
                                     anchor.bottom - offset.y};
    if (!m_subMenu->PopupSubMenu(this, screen)) {
        m_subMenu.Reset();
        return false;
    }
    return true;
}

void GUIPopupMenu::OnActiveWindowChanged(TGUIObjectWeakPtr<GUIWindowBase> newActive, TGUIObjectWeakPtr<GUIWindowBase>) {
    if (GetParentMenu() != nullptr || !IsOpen()) return;
    GUIWindowBase* active = newActive.Get();
    // Changes are ignored until the menu itself has become active; otherwise an activation from
    // before that would close it at once.
    if (m_armed == 0) {
        if (active == this) m_armed = 1;
        return;
    }
    // Moving into any open submenu keeps the whole chain. A null active window matches no menu and
    // closes it.
    for (GUIPopupMenu* menu = this; menu != nullptr; menu = menu->m_subMenu.Get())
        if (active == menu) return;
    Close();
}

// ---------------------------------------------------------------------------------------------
// Creation and layout.

void GUIPopupMenu::LayoutRows() {
    using namespace GUIPopupMenuDetail;
    // Needs a node and empty rows, both seen to by OnCreate.
    const GUISystem* system = GetSystem();
    const zk_int32 b = MetricOf(system, kFrameMetric);
    const zk_int32 iconWidth = MetricOf(system, kIconWidthMetric);
    const zk_int32 spacing = MetricOf(system, kSpacingMetric);
    const zk_int32 gap = 4 * spacing;
    const zk_int32 w = m_clientRect.right - m_clientRect.left;
    zk_int32 y = b;
    for (const TGUIObjectPtr<GUIPopupMenuItem>& item : m_node->GetItems()) {
        if (!item) continue;
        const zk_int32 h = item->GetHeight();
        // With a frame of 2, icon width of 16, spacing of 1 and a window 124 wide, icons span x 2
        // to 18 and texts 22 to 122; items 14 high start at y 2, 17 and 32. Each row holds a
        // reference to its item.
        m_rows.push_back(GUIPopupMenuEntry{Narrow(b, y, b + iconWidth, y + h),
                                           Narrow(b + iconWidth + gap, y, w - b, y + h), item});
        y += h + spacing;
    }
}

zk_int32 GUIPopupMenu::OnCreate() {
    if (GUIWidget::OnCreate() == 0 || !m_node) return 0;
    GUISystem* system = GetSystem();
    const bool laidOut = ZKKR::TransactionPoint([&] {
        m_rows.clear();
        if (!m_node->GetItems().empty()) {
            LayoutRows();
            return;
        }
        // An empty node shows one disabled row that the node itself never holds.
        TGUIObjectPtr<GUIPopupMenuString> none(GUINew<GUIPopupMenuString>(system, GUIString::FromLiteral(u"NoItem"), 0));
        if (!none) return;
        // Without the flag EntryAt never returns this row, so it can be neither highlighted nor
        // chosen.
        none->SetFlags(none->GetItemFlags() & ~GUIPopupMenuItem::kEnabled);
        const zk_int32 b = GUIPopupMenuDetail::MetricOf(system, GUIPopupMenuDetail::kFrameMetric);
        const zk_int32 iconWidth = GUIPopupMenuDetail::MetricOf(system, GUIPopupMenuDetail::kIconWidthMetric);
        const zk_int32 gap = 4 * GUIPopupMenuDetail::MetricOf(system, GUIPopupMenuDetail::kSpacingMetric);
        const zk_int32 w = m_clientRect.right - m_clientRect.left;
        const zk_int32 h = none->GetHeight();
        m_rows.push_back(GUIPopupMenuEntry{GUIPopupMenuDetail::Narrow(b, b, b + iconWidth, b + h),
                                           GUIPopupMenuDetail::Narrow(b + iconWidth + gap, b, w - b, b + h),
                                           TGUIObjectPtr<GUIPopupMenuItem>(none.Get())});
    });
    // No rows means a node holding only null items, or no placeholder; creation then fails instead
    // of showing an empty frame.
    if (!laidOut || m_rows.empty()) return 0;
    // Before Create activates the new window, so the first change to arrive is the menu's own.
    if (GetParentMenu() == nullptr && system != nullptr)
        if (GUIWindowManager* manager = system->GetWindowManager())
            system->Connect(manager, &GUIWindowManager::signalOnChangeActiveWindow, this, "OnActiveWindowChanged", 0, 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pointer.

zk_int32 GUIPopupMenu::EntryAt(zk_int32 x, zk_int32 y) const {
    for (zk_size_t i = 0; i < m_rows.size(); ++i) {
        const GUIPopupMenuEntry& e = m_rows[i];
        // One hit area runs from the icon's left edge to the text's right edge, the gap between
        // them included. The spacing between rows belongs to none, and a dead or disabled item
        // gives -1.
        if (x >= e.iconRect.left && y >= e.iconRect.top && x < e.textRect.right && y < e.textRect.bottom)
            return e.item && e.item->IsAlive() && e.item->IsEnabled() ? static_cast<zk_int32>(i) : -1;
    }
    return -1;
}

zk_int32 GUIPopupMenu::OnMouseMove(const GUIPointerState* pointer) {
    GUIWidget::OnMouseMove(pointer);
    m_hoverIndex = pointer != nullptr ? EntryAt(pointer->x, pointer->y) : -1;
    return 1;
}

zk_int32 GUIPopupMenu::OnMouseLeave(const GUIPointerState* pointer) {
    GUIWidget::OnMouseLeave(pointer);
    m_hoverIndex = -1;
    return 1;
}

zk_int32 GUIPopupMenu::OnLButtonDown(const GUIPointerState* pointer) {
    // The row comes from the last pointer move, not from the position of this press.
    if (m_hoverIndex < 0 || static_cast<zk_size_t>(m_hoverIndex) >= m_rows.size()) return 1;
    const GUIPopupMenuEntry& entry = m_rows[static_cast<zk_size_t>(m_hoverIndex)];
    // Copies: selecting may close this menu and empty the rows.
    TGUIObjectPtr<GUIPopupMenuItem> item = entry.item;
    const TGUI_RECT<zk_int32> textRect = GUIPopupMenuDetail::Wide(entry.textRect);
    // Checked again, as the item may have died or been disabled since the hover index was set.
    if (!item || !item->IsAlive() || !item->IsEnabled()) return 1;
    // Keeps this menu allocated until OnSelect has returned.
    TGUIObjectPtr<GUIPopupMenu> self(this);
    item->OnSelect(this, pointer, textRect);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void GUIPopupMenu::Draw(GUIDrawContext& context) {
    using namespace GUIPopupMenuDetail;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    const TGUI_RECT<zk_int32> r{0, 0, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top};
    const zk_int32 f = system->GetMetric(kEdgeMetric);
    // The icon column ends here and the body begins, so the two fills meet without overlapping: a
    // frame of 2 and an icon width of 16 put the border at x 18.
    const zk_int32 split = system->GetMetric(kFrameMetric) + system->GetMetric(kIconWidthMetric);
    const TGUI_RECT<zk_int32> icon{r.left + f, r.top + f, split, r.bottom - f};
    const TGUI_RECT<zk_int32> body{split, r.top + f, r.right - f, r.bottom - f};

    const zk_uint32 bodyColor = system->GetColor(kColorBody);
    context.FillRect(body, bodyColor, BlendOf(bodyColor));
    const zk_uint32 left = system->GetColor(kColorIconLeft), right = system->GetColor(kColorIconRight);
    const zk_uint32 gradient[4] = {left, right, left, right};
    // Blending is on when either end of the gradient is translucent.
    context.FillGradientRect(icon, gradient, BlendOf(left) | BlendOf(right));
    const zk_uint32 frame = system->GetColor(kColorFrame);
    context.DrawFrame(r, f, frame, BlendOf(frame), GUIDrawContext::kFrameFlat);

    // The highlight goes over the background but under the items drawn below, so it does not cover
    // their text.
    if (m_hoverIndex >= 0 && static_cast<zk_size_t>(m_hoverIndex) < m_rows.size()) {
        const GUIPopupMenuEntry& e = m_rows[static_cast<zk_size_t>(m_hoverIndex)];
        const TGUI_RECT<zk_int32> row{e.iconRect.left, e.iconRect.top, e.textRect.right, e.textRect.bottom};
        const zk_uint32 select = system->GetColor(kColorSelect);
        context.DrawFrame(row, f, select, 1, GUIDrawContext::kFrameFlat);
        // Halves the alpha and keeps the colour: 0x80336699 becomes 0x40336699, a fill fainter
        // than its outline.
        const zk_uint32 halved = (((select >> 24) / 2) << 24) | (select & 0x00FFFFFFu);
        context.FillRect(TGUI_RECT<zk_int32>{row.left + f, row.top + f, row.right - f, row.bottom - f}, halved, 1);
    }

    for (const GUIPopupMenuEntry& e : m_rows) {
        if (!e.item) continue;
        e.item->DrawItem(context, Wide(e.textRect));
        e.item->DrawCheck(context, Wide(e.iconRect));
    }
}

}  // namespace GuiFramework
