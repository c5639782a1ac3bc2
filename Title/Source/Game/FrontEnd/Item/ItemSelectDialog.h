// The grid of item entries inside an item selection menu: one cell per entry of the list the menu
// hands it, and beside it the detail panel of the entry under the cursor. The dialog does not know
// what choosing an entry means: it reports decide, cancel and button 0x800 to its listener (the
// owning menu). Its own command table (decide, cancel) is chained in front of the owner menu's.
//
// Contract: main thread only. The scene, listener, owner window, component and owner commands are
// borrowed and outlive the dialog; the list is reference counted and replaced, never edited.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Item/ItemDetailPanel.h"

struct FeItemList;
class ItemSelectMenuComponent;

// What the cost lines of the info panel are made from: the number held, the item's cost record
// (currency cost, material item id, material count), whether it holds an item and whether the
// count is shown.
struct FeItemInfoRecord {
    zk_int32 count = 0;
    zk_int32 cost = 0;
    zk_int32 materialId = 0;
    zk_int32 materialCount = 0;
    zk_uint8 valid = 0;
    zk_uint8 showCount = 0;
};

// The parts of one cell the listener gets with a chosen entry.
struct ItemCellParts {
    FrontendEx::SceneObjProxy cell;
    FrontendEx::SceneObjProxy icon;
    FrontendEx::SceneObjProxy mark1;
    FrontendEx::SceneObjProxy mark2;
    FrontendEx::SceneObjProxy gauge;
    FrontendEx::SceneObjProxy attr;
    FrontendEx::SceneObjProxy label;
    FrontendEx::SceneObjProxy cost;
    FrontendEx::SceneObjProxy mark3;
};

class ItemSelectDialog : public FrontendEx::FexGridControl {
public:
    // How the cursor is placed when a new list comes.
    enum SelectionPolicy : zk_int32 {
        kSelectFirst = 0,
        kKeepEntry = 1,
    };

    // The entries shown: entry n as (category, inventory index, flag); past the end the empty
    // entry (slot 0xFFFF).
    class ItemList : public ZKUT::ZKReferenceCountObject {
    public:
        virtual zk_int32 GetCount() const = 0;
        virtual FeItemSlotKey GetEntry(zk_int32 index) const = 0;
        // Entry n carries the list's own mark (a selection the menu keeps); none by default.
        virtual bool IsMarked(zk_int32 index) const {
            (void)index;
            return false;
        }
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) = 0;
        // True when the listener handled the button.
        virtual bool OnItemButton800(const FeItemSlotKey& entry, const ItemCellParts& parts) {
            (void)entry;
            (void)parts;
            return false;
        }
        virtual void OnListCancelled() {}
        // True when the listener filled the record itself.
        virtual bool GetDetailOverride(FeItemInfoRecord& record) {
            (void)record;
            return false;
        }
    };

    ItemSelectDialog(FrontendEx::FexLayoutSceneProxy* scene, const FrontendEx::ComponentPath& gridPath,
                     const FrontendEx::ComponentPath& secondPath, Listener* listener,
                     FrontendEx::FexMenuWindow* owner, ItemSelectMenuComponent* component,
                     FrontendEx::FexCommandList* ownerCommands);
    ~ItemSelectDialog() override;

    // The grid's setup, then the own commands (decide and cancel, both always enabled).
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void RegisterCommands();
    // The grid's release, then the icon help group's teardown.
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // The grid's cancel (which closes the dialog), then the listener's hook.
    void OnCancel() override;

    // Wraps the list in a new list object and places the cursor by the policy.
    void SetItemList(zk_uint8 category, const FeItemList& list, SelectionPolicy policy, const FeItemData& reference);
    // The same with a list the menu made (its entries' greyed flags and marks); an empty pointer
    // shows the shared empty list.
    void SetItemList(zk_uint8 category, const ZKUT::ZKReferencePointer<ItemList>& list, SelectionPolicy policy,
                     const FeItemData& reference);
    // The cursor a new list gets: with kKeepEntry and more than one entry, the entry of the same
    // kind and inventory index as the current one, else the old index clamped to the new last entry
    // (0 for a negative old index); 0 in every other case.
    static zk_int32 ChooseCursor(const ItemList& list, const FeItemSlotKey& current, zk_int32 oldIndex,
                                 SelectionPolicy policy);
    // The list, or the shared empty one.
    const ItemList& GetItemList() const;
    const FeItemData& GetReference() const { return m_reference; }
    // Replaces the reference the detail panel compares with (the service pages put the item as it
    // would be after the service here) and asks for a redraw.
    void SetReference(const FeItemData& reference) {
        m_reference = reference;
        m_redraw = 1;
    }

    // What a cell shows of an entry.
    struct CellLook {
        bool unavailable = false;
        bool mark1 = false;
        bool mark2 = false;
        bool mark3 = false;
        zk_float32 gaugeRatio = 0.0f;
        FeItemPrice cost;
        zk_int32 attribute = -1;
        FeIconKey icon;
        bool empty = true;
    };
    static CellLook DescribeEntry(const FeItemSlotKey& entry);
    // The cost shows for a value other than 0 or a material item; the worse look (152) when the
    // player's currency is below the value (a value below 1 counts as 0), else 103.
    static bool IsCostShown(const FeItemPrice& cost) { return cost.value != 0 || cost.count >= 1; }
    static zk_uint32 CostAnimation(zk_int32 value, zk_int32 currency);
    // The gauge shows above the smallest float step; its fill is 1 minus the ratio.
    static bool IsGaugeShown(zk_float32 ratio) { return ratio > 1.1920929e-7f; }
    // The nine parts of the cell whose part (given by the layout proxy) is at cellPath.
    ItemCellParts MakeCellParts(const FrontendEx::SceneObjProxy& cellPart) const;
    // marked: the list's mark of the entry shows on the third mark.
    void DrawCell(const ItemCellParts& parts, const FeItemSlotKey& entry, bool redraw, bool marked = false) const;
    ItemDetailPanel& GetDetailPanel() { return m_detail; }

    // The grid's open, the cursor's item selected and focused, then a redraw.
    void OnOpen() override;
    // Stores the cursor when it moved and redraws (every frame).
    void AfterInput(zk_float32 frameTime) override;
    // The current entry to the listener, with sound 100000025 for an unavailable entry, else 2.
    void OnDecide() override;
    // The listener first; when it does not handle the button, the component's pointer action.
    void OnButton800() override;
    void OnClose() override;
    // While the dialog is inactive: cells in a focus or press animation go back to 103, and no
    // cell stays focused.
    void ResetCellAnimations();
    zk_int32 GetCursorSeen() const { return m_cursorSeen; }
    // The parts of the cell that holds the cursor.
    ItemCellParts MakeCursorCellParts() const;
    // The entry at the cursor; the empty entry past the end.
    FeItemSlotKey GetCurrentItem() const;
    // Moves the cursor to the first entry of the inventory index; nothing when there is none.
    void SelectInventoryIndex(zk_uint16 slot);
    // The first entry whose item is used up (item id 0 or less); -1 when none.
    zk_int32 FindUsedUpEntry() const;
    // Redraws the cells and the detail panel when the redraw flag is set.
    void Redraw();
    virtual void Invalidate() { m_redraw = 1; }
    bool IsRedrawPending() const { return m_redraw != 0; }

    bool IsInSubState() const { return m_subState[0] != 0 || m_subState[1] != 0; }
    void SetSubState(zk_int32 which, bool on) { m_subState[which & 1] = on ? 1 : 0; }
    zk_uint8 GetCategory() const { return m_category; }

    // The icon help group of the detail panel and whether it has anything to show.
    FeGroupBase* GetIconHelpGroup() const { return m_iconHelp; }
    void SetIconHelpGroup(FeGroupBase* group) { m_iconHelp = group; }
    bool HasIconHelp() const { return m_iconHelpPresent != 0; }
    void SetIconHelpPresent(bool present) { m_iconHelpPresent = present ? 1 : 0; }

    // The dialog's own table, chained to the owner's.
    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_commands; }
    FrontendEx::FexCommandList& GetOwnCommands() { return m_commands; }
    Listener* GetListener() const { return m_listener; }
    ItemSelectMenuComponent* GetComponent() const { return m_component; }
    FrontendEx::FexMenuWindow* GetOwnerWindow() const { return m_ownerWindow; }
    FrontendEx::FexLayoutSceneProxy* GetSceneProxy() const { return m_scene; }

private:
    FrontendEx::FexCommandList m_commands;
    FrontendEx::FexCommandList* m_ownerCommands;
    FrontendEx::FexLayoutSceneProxy* m_scene;
    FrontendEx::FexMenuWindow* m_ownerWindow;
    ItemSelectMenuComponent* m_component;
    Listener* m_listener;
    zk_uint8 m_category = 255;
    ZKUT::ZKReferencePointer<ItemList> m_list;
    FeGroupBase* m_iconHelp = nullptr;
    zk_uint8 m_iconHelpPresent = 0;
    zk_uint8 m_redraw = 0;
    zk_uint8 m_subState[2] = {0, 0};
    zk_uint8 m_drawnCategory = 255;
    zk_int32 m_cursorSeen = -1;
    FeItemData m_reference;
    ItemDetailPanel m_detail;
};
