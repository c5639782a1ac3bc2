// The content of a popup menu: a tree the caller builds from command strings, separators and
// nodes (titled lists of items; a node is the root of a menu or a sub-menu inside another node).
// Items size and draw themselves from the GUI system's metrics, colours and fonts.
//
// A node is locked while any GUIPopupMenu shows it: adding then answers null (0) and changes
// nothing. A node may be added to itself; walks over the tree (SetItemFlags) visit each node once
// per call. Such a cycle is broken by ending the node's life (EndLife). Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUIDrawContext;
class GUIPopupMenu;
class GUISystem;
struct GUIPointerState;

// The base of every menu item. It has no runtime class of its own: it answers GUIMsgReceiver's.
class GUIPopupMenuItem : public GUIMsgReceiver {
public:
    // itemFlags bits.
    static constexpr zk_uint32 kEnabled = 0x1u, kHasCheck = 0x2u, kChecked = 0x4u;

    GUIPopupMenuItem(GUISystem* system, zk_int32 id, zk_uint32 itemFlags);
    ~GUIPopupMenuItem() override;
    // Drops the system.
    void OnDestroy() override;

    // 1 for a node.
    virtual zk_int32 IsNode() const;
    // The item's look inside the row's text rectangle (client coordinates of the menu).
    virtual void DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect);
    // The check box in the icon column when the item has one.
    virtual void DrawCheck(GUIDrawContext& context, const TGUI_RECT<zk_int32>& iconRect);
    // A click on the enabled item; 0 here.
    virtual zk_int32 OnSelect(GUIPopupMenu* menu, const GUIPointerState* event, const TGUI_RECT<zk_int32>& textRect);

    zk_int16 GetWidth() const { return m_width; }
    zk_int16 GetHeight() const { return m_height; }
    zk_int32 GetId() const { return m_id; }
    zk_uint32 GetItemFlags() const { return m_itemFlags; }
    void SetFlags(zk_uint32 flags) { m_itemFlags = flags; }
    bool IsEnabled() const { return (m_itemFlags & kEnabled) != 0; }
    GUISystem* GetSystem() const { return m_system.Get(); }

protected:
    // The metric, or the fallback without the system's tables.
    zk_int32 MetricOr(zk_int32 index, zk_int32 fallback) const;

    zk_int16 m_width;
    zk_int16 m_height;
    zk_int32 m_id;
    zk_uint32 m_itemFlags;
    TGUIObjectPtr<GUISystem> m_system;
};

// A command: its title, and the id the menu's command target receives. Created enabled.
class GUIPopupMenuString : public GUIPopupMenuItem {
public:
    GUIPopupMenuString(GUISystem* system, const GUIString& title, zk_int32 id);
    ~GUIPopupMenuString() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    // The title in the popup-menu font, in "TEXT_DISABLE" when disabled.
    void DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect) override;
    // Sends this item's id through the root menu, which then closes; 1.
    zk_int32 OnSelect(GUIPopupMenu* menu, const GUIPointerState* event, const TGUI_RECT<zk_int32>& textRect) override;

    const GUIString& GetTitle() const { return m_title; }

private:
    GUIString m_title;
};

// A thin divider row; never enabled.
class GUIPopupMenuSeparator : public GUIPopupMenuItem {
public:
    GUIPopupMenuSeparator(GUISystem* system, zk_int32 id);
    ~GUIPopupMenuSeparator() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The whole text rectangle in "DISABLE", not blended.
    void DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect) override;
};

// A titled list of items: the root of a menu, or a sub-menu item inside another node.
class GUIPopupMenuNode : public GUIPopupMenuItem {
public:
    // The id the edit box gives its root node, and the one every node made by AddNode gets.
    static constexpr zk_int32 kNodeId = -65535;
    // The id every separator made by AddSeparator gets unless -1 is asked.
    static constexpr zk_int32 kSeparatorId = -65536;
    // nodeState bit: the node is inside a running SetItemFlags.
    static constexpr zk_uint32 kInSetItemFlags = 0x1u;

    typedef ZKUT::ZKVector<TGUIObjectPtr<GUIPopupMenuItem>> ItemArray;

    GUIPopupMenuNode(GUISystem* system, const GUIString& title, zk_int32 id);
    ~GUIPopupMenuNode() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Releases the items (which also breaks a node that holds itself).
    void OnDestroy() override;

    zk_int32 IsNode() const override;
    // The title, then ">" at the right edge (in "TEXT_DISABLE" when disabled).
    void DrawItem(GUIDrawContext& context, const TGUI_RECT<zk_int32>& textRect) override;
    // Opens this node as a sub-menu of the given menu, replacing one it has open; 1.
    zk_int32 OnSelect(GUIPopupMenu* menu, const GUIPointerState* event, const TGUI_RECT<zk_int32>& textRect) override;

    // Building. index -1, or any index at or past the end, appends; a smaller one inserts before
    // that position. Each answers null (0) without a change while the node is locked, or when
    // the item or the list's room cannot be allocated.
    GUIPopupMenuString* AddString(const GUIString& title, zk_int32 id, zk_int32 index);
    // A string with a check box, not ticked.
    GUIPopupMenuString* AddCheckString(const GUIString& title, zk_int32 id, zk_int32 index);
    // Its id is -1 when -1 is given, else kSeparatorId.
    GUIPopupMenuSeparator* AddSeparator(zk_int32 id, zk_int32 index);
    // Its id is -1 when -1 is given, else kNodeId.
    GUIPopupMenuNode* AddNode(const GUIString& title, zk_int32 id, zk_int32 index);
    zk_int32 InsertItem(GUIPopupMenuItem* item, zk_int32 index);

    // Every item with the id here and in the sub-nodes gets (flags & ~clearBits) | setBits;
    // whether any matched. A node already inside this call is skipped.
    bool SetItemFlags(zk_int32 id, zk_uint32 setBits, zk_uint32 clearBits);
    bool EnableItem(zk_int32 id) { return SetItemFlags(id, kEnabled, 0); }
    bool DisableItem(zk_int32 id) { return SetItemFlags(id, 0, kEnabled); }
    bool CheckItem(zk_int32 id) { return SetItemFlags(id, kChecked, 0); }

    const ItemArray& GetItems() const { return m_items; }
    const GUIString& GetTitle() const { return m_title; }
    zk_uint8 GetLockCount() const { return m_lockCount; }
    bool IsLocked() const { return m_lockCount != 0; }
    zk_uint32 GetNodeState() const { return m_nodeState; }

    // The menus showing the node; not meant for other callers.
    void Lock();
    void Unlock();

private:
    // Room for one more item: the list grows by half its capacity, dropping dead entries first
    // when a full list holds more than 20; false when the room cannot be allocated.
    bool MakeRoom();

    ItemArray m_items;
    GUIString m_title;
    zk_uint8 m_lockCount;
    zk_uint32 m_nodeState;
};

}  // namespace GuiFramework
