// A context menu: a floating top-level, topmost panel that shows one node's items a row each,
// highlights the enabled item under the pointer, opens a node item's sub-menu when it is clicked
// (never on hover), hands a clicked command's id to the root menu's command target through
// OnMenuCommand and then closes the root (its sub-menus close with it, being its children).
//
// The root menu listens to the window manager's activation changes: its own activation arms it,
// and once armed, the activation of any window outside the chain of open menus (root, its
// sub-menu, that one's sub-menu ...) closes the root. The menu locks its node from construction
// to destruction. No keyboard handling. Main thread only.
#pragma once

#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIPopupMenuItem;
class GUIPopupMenuNode;

// One displayed row: its rectangle in the icon column, its text rectangle (client coordinates),
// and the item drawn there.
struct GUIPopupMenuEntry {
    TGUI_RECT<zk_int16> iconRect;
    TGUI_RECT<zk_int16> textRect;
    TGUIObjectPtr<GUIPopupMenuItem> item;
};

class GUIPopupMenu : public GUIWidget {
public:
    // Window style of every menu: top-level and topmost.
    static constexpr zk_uint32 kMenuStyle = GUIWS_TOPLEVEL | GUIWS_TOPMOST;
    // Preferred width before the frame and the icon column.
    static constexpr zk_int32 kBaseWidth = 100;

    typedef ZKUT::ZKVector<GUIPopupMenuEntry> EntryArray;

    // Takes the node and locks it.
    explicit GUIPopupMenu(GUIPopupMenuNode* node);
    ~GUIPopupMenu() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Unlocks and drops the node; drops the sub-menu, the target, the rows and the parent menu.
    void OnDestroy() override;

    // Creates the window under parent to the right of the anchor rectangle (screen coordinates),
    // level with its top, and starts the fade-in; 0 when the window cannot be created.
    bool Popup(GUIWindowBase* parent, GUIWindowBase* target, const TGUI_RECT<zk_int32>& anchor);
    bool PopupSubMenu(GUIPopupMenu* parentMenu, const TGUI_RECT<zk_int32>& anchor);
    // The end of the parent-menu chain (this menu when it has no parent menu).
    GUIPopupMenu* GetRootMenu();
    // The target (if any) receives OnMenuCommand(item id); then this menu closes.
    void SendCommand(GUIPopupMenuItem* item);
    // Closes this menu's open sub-menu (if any) and opens one on the node at the anchor (client
    // coordinates of this menu); false, with no sub-menu kept, when it cannot be shown.
    bool OpenSubMenu(GUIPopupMenuNode* node, const TGUI_RECT<zk_int32>& anchor);
    // Reflected handler of "signalOnChangeActiveWindow" (root menus only).
    void OnActiveWindowChanged(TGUIObjectWeakPtr<GUIWindowBase> newActive, TGUIObjectWeakPtr<GUIWindowBase> oldActive);

    // The window size Popup creates for the node with the system's metrics.
    static TGUI_SIZE<zk_int32> MeasureNode(const GUISystem* system, const GUIPopupMenuNode* node);

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnMouseLeave(const GUIPointerState* pointer) override;
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    GUIPopupMenuNode* GetNode() const { return m_node.Get(); }
    GUIWindowBase* GetCommandTarget() const { return m_commandTarget.Get(); }
    GUIPopupMenu* GetParentMenu() const { return m_parentMenu.IsValid() ? m_parentMenu.Get() : nullptr; }
    GUIPopupMenu* GetSubMenu() const { return m_subMenu.Get(); }
    const EntryArray& GetRows() const { return m_rows; }
    zk_int32 GetHoverIndex() const { return m_hoverIndex; }
    zk_uint32 IsArmed() const { return m_armed; }

private:
    // Index of the enabled entry whose row holds the point; -1 for none.
    zk_int32 EntryAt(zk_int32 x, zk_int32 y) const;
    void LayoutRows();

    TGUIObjectPtr<GUIWindowBase> m_commandTarget;
    TGUIObjectPtr<GUIPopupMenuNode> m_node;
    TGUIObjectWeakPtr<GUIPopupMenu> m_parentMenu;
    TGUIObjectPtr<GUIPopupMenu> m_subMenu;
    EntryArray m_rows;
    zk_int32 m_hoverIndex;
    zk_uint32 m_armed;
};

}  // namespace GuiFramework
