// The item menu with two item lists side by side under the category tabs: the input sits in one
// list at a time and moves to the other with the switch keys, the pointer (or when its list runs
// empty); a decided entry is reported per list. What lies under the pointer the menu asks of
// PointerTargets, which its own layout answers unless a test gives others. The item box page
// moves entries between the carried items and the box through FeItemBoxMenu's rules, one refresh
// of both lists after each move.
//
// Contract: main thread only; the lists are rebuilt as a whole after every change.
#pragma once

#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemBoxMenu.h"

class FeItemTradeMenu : public FeNpcItemSelectBaseMenu, public ItemSelectDialog::Listener {
public:
    // The menu's own pointer part: a click outside it (and off the tabs) closes the menu.
    static constexpr zk_uint32 kPointerAreaPart = 99993600;
    // The two list titles: (kTitlePart, kLeftTitlePart or kRightTitlePart, kTitleText).
    static constexpr zk_uint32 kTitlePart = 99992544;
    static constexpr zk_uint32 kLeftTitlePart = 99992608;
    static constexpr zk_uint32 kRightTitlePart = 99992609;
    static constexpr zk_uint32 kTitleText = 99990002;
    static constexpr zk_int32 kLeftList = 0;
    static constexpr zk_int32 kRightList = 1;

    // What lies under the pointer, answered from the menu's layout.
    class PointerTargets {
    public:
        virtual ~PointerTargets() = default;
        // The entry of the list (kLeftList, kRightList) under the point; -1 none.
        virtual zk_int32 HitListEntry(zk_int32 list, zk_float32 x, zk_float32 y) = 0;
        // The tab under the point; -1 none.
        virtual zk_int32 HitTab(zk_float32 x, zk_float32 y) = 0;
        // Whether the point lies on the menu's pointer part (the layout's answer is yes when it
        // has no such part).
        virtual bool HitMenuArea(zk_float32 x, zk_float32 y) = 0;
    };

    // A list and the entry the input goes to.
    struct DecideTarget {
        ItemSelectDialog* dialog = nullptr;
        zk_int32 index = -1;
    };

    FeItemTradeMenu(const ItemMenuSetup& setup, const FeTextId& leftTitle, const FeTextId& rightTitle);
    ~FeItemTradeMenu() override;

    // The pointer first (on an empty input while the parallel job runs; the input is cleared when
    // it acted), a list run empty gives the input to the other one, the inactive list steps with
    // an empty input and its cells come to rest, then the NPC menu's update.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    // The item explanation window closes (when shown), then both lists' items go.
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // The list of FindDecideTarget gets the cursor at its entry and opens.
    void OnDecide() override;
    // The entry under the pointer when the last input came from it (left list first); otherwise
    // the left list's first entry when it has any, else the right one's, else none.
    DecideTarget FindDecideTarget() const;
    // The entry of either list under the point, the left list first; false when none.
    bool HitTestLists(zk_float32 x, zk_float32 y, DecideTarget& target) const;
    // A click with no list open: off the tabs it is consumed, and outside the menu's pointer part
    // it closes the menu. A click on a tab while a list has control changes the tab and enters
    // the lists again. A move over an entry with no list open enters the lists; over the other
    // list while one is open it switches when CanSwitchList. True when it acted.
    bool HandlePointer(const FeMenuInput& input);
    // Null: the menu's layout answers.
    void SetPointerTargets(PointerTargets* targets) { m_targets = targets; }
    PointerTargets& GetPointerTargets() const;
    // No job runs, the top group (if any) is one of the lists and neither list is in a sub-state.
    bool CanCollectCommands() const;
    // The table's visible commands, then the two switch keys; nothing while !CanCollectCommands.
    void GetKeyGuide(FrontendEx::FexKeyGuideList& list) const override;
    // The NPC menu's open, the two list titles, both lists set up and listed (policy 0).
    void OnOpen() override;
    void OnClose() override;
    void RefreshView() override;
    ItemSelectDialog* GetActiveDialog() const override;

    virtual void OnLeftItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) = 0;
    virtual void OnRightItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) = 0;

    // ---- Listener: the right list's decide while it is active, else the left one's.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // Both lists have entries, neither is in a sub-state, one is active and no job runs.
    bool CanSwitchList() const;
    // Closes the group on top (unless it is already the target) and opens the other list.
    void SwitchList();

    ItemSelectDialog& GetLeftDialog() { return m_left; }
    ItemSelectDialog& GetRightDialog() { return m_right; }
    const FeTextId& GetLeftTitle() const { return m_leftTitle; }
    const FeTextId& GetRightTitle() const { return m_rightTitle; }

private:
    class LayoutTargets : public PointerTargets {
    public:
        explicit LayoutTargets(FeItemTradeMenu* menu) : m_menu(menu) {}
        zk_int32 HitListEntry(zk_int32 list, zk_float32 x, zk_float32 y) override;
        zk_int32 HitTab(zk_float32 x, zk_float32 y) override;
        bool HitMenuArea(zk_float32 x, zk_float32 y) override;

    private:
        FeItemTradeMenu* m_menu;
    };

    bool RunSwitchCommand() {
        SwitchList();
        return true;
    }

    LayoutTargets m_layoutTargets{this};
    PointerTargets* m_targets = nullptr;
    ItemSelectDialog m_left;
    ItemSelectDialog m_right;
    FeTextId m_leftTitle;
    FeTextId m_rightTitle;
};

// The item box: carried items (left) and the box (right) of the tab's item kinds.
class FeItemBoxTradePage : public FeItemTradeMenu {
public:
    static constexpr zk_int32 kTextCategory = 11;
    static constexpr zk_int32 kTitle = 10103;
    static constexpr zk_int32 kHelp = 69002;
    static constexpr zk_int32 kLeftTitle = 60100;
    static constexpr zk_int32 kRightTitle = 60200;

    // Without repositories in the setup the page lists the carried items and the box itself.
    explicit FeItemBoxTradePage(const ItemMenuSetup& setup = ItemMenuSetup{});
    ~FeItemBoxTradePage() override;

    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    // Greyed only when neither the carried items nor the box hold anything of the tab.
    bool IsCategoryEmpty(zk_int32 index) const override;
    void OnLeftItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    void OnRightItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // The move of a decided entry (either side), then one refresh keeping the entry; a failed
    // move (a cancelled count, a refused transfer) ends it without the refresh. None for an
    // ignored entry.
    ZKUT::ZKReferencePointer<FeJob> MakeMoveSequence(const FeItemSlotKey& entry);
    // The count dialog's layout variant (1 while the left list is active, else 0) and its place:
    // the centre of the decided cell.
    void PlaceCountDialog(const ItemCellParts& parts);
    FeItemBoxMenu& GetRules() { return m_rules; }
    zk_int32 GetListRefreshCount() const { return m_listRefreshes; }

    // The sort command (extra B, sound 100000015): the popup of the category's sort keys runs as
    // the page's modal job, while no job runs, the tabs are active, neither list is in a
    // sub-state and the category has sort keys.
    static constexpr zk_int32 kSortSound = 100000015;
    void OpenSortDialog();
    bool CanSort() const;

private:
    void MoveEntry(const FeItemSlotKey& entry, const ItemCellParts& parts);
    bool RefreshAfterMove();
    void BuildBoxList(zk_int32 tab, FeItemList& out) const;

    FeItemBoxMenu m_rules;
    FeItemDataRepository::Pointer m_box;
    zk_int32 m_listRefreshes = 0;
};

// The equipment present: the carried armour of the tab (left, less the one chosen for it) and
// the chosen armour (right). Leaving with a choice asks for confirmation; the rules give the
// presents.
class FeEquipmentPresentTradePage : public FeItemTradeMenu, public FeGroupNpcMenuEquipmentPresent::Host {
public:
    static constexpr zk_int32 kTextCategory = 12;
    static constexpr zk_int32 kTitle = 100101;
    static constexpr zk_int32 kHelp = 109001;
    static constexpr zk_int32 kLeftTitle = 100201;
    static constexpr zk_int32 kRightTitle = 100202;

    explicit FeEquipmentPresentTradePage(const ItemMenuSetup& setup = ItemMenuSetup{});
    ~FeEquipmentPresentTradePage() override;

    void OnOpen() override;
    // No choice: the menu closes; else the confirmation runs on the page.
    void OnCancel() override;
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    void OnLeftItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    void OnRightItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // ---- Host
    void OnPresentEnded() override;
    // The tabs open again when they are not active; the menu stays.
    void OnPresentDeclined() override;

    FeGroupNpcMenuEquipmentPresent& GetRules() { return m_rules; }

private:
    // The code the tab lists (400, 410, 420, 430), -1 outside the tabs.
    zk_int32 GetTabKind();

    FeGroupNpcMenuEquipmentPresent m_rules;
};
