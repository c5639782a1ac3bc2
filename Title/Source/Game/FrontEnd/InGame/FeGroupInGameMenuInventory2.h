// The in-game menu's inventory page: category tabs over an item list. Deciding on an item opens a
// five-entry command window (use, drop, discard, drop several, discard several); drop and discard
// ask a number (only for an item held more than once) and a confirmation; the two several-items
// commands switch the list into a marking mode in which up to eight items are marked and then
// handled together. 0x800 opens the sort window of the current tab; choosing the tab's current
// sort property again reverses the direction.
//
// Contract: main thread only; the setup's layout source, the repository's inventory and the world
// outlive the page. The list rebuild is O(items), at most 2048; a mark is O(8).
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"

class FeGroupNpcMenuNumSelect;
class FeInGameMenuWarehouse;
class FeInGameMenuWorld;
class FeItemInventory;
namespace FrontendEx {
class FexCommandSelectJob;
}

// The inventory page's rules, apart from the page.
namespace FeInventoryPageRules {
inline constexpr zk_int32 kModeNormal = 0;
inline constexpr zk_int32 kModeDropSeveral = 1;
inline constexpr zk_int32 kModeDiscardSeveral = 2;
inline constexpr zk_int32 kMaxMarks = 8;
// The command window's entries and their texts (ingamemenu).
inline constexpr zk_int32 kCommandCount = 5;
inline constexpr zk_int32 kCommandTexts[kCommandCount] = {2301100, 2301200, 2301300, 2301500, 2301600};
inline constexpr zk_int32 kCommandSecondText = 2309300;
inline constexpr zk_uint32 kCommandCell = 99992544;
// The quantity dialogs of use, drop and discard (titles, and the label they share; ingamemenu).
inline constexpr zk_int32 kQuantityUse = 0;
inline constexpr zk_int32 kQuantityDrop = 1;
inline constexpr zk_int32 kQuantityDiscard = 2;
inline constexpr zk_int32 kQuantityTitles[3] = {2301900, 2301800, 2301700};
inline constexpr zk_int32 kQuantityLabel = 2309400;
// The sort window's title (common).
inline constexpr zk_int32 kSortTitle = 80059901;
inline constexpr zk_int32 kSortSound = 100000016;
// The new sort value when property k is chosen over the current value d.
zk_int16 NextSortValue(zk_int16 current, zk_int16 chosen);
// A quantity dialog is asked only for an item held at least twice.
inline bool NeedsQuantity(zk_int32 held) { return held >= 2; }
}  // namespace FeInventoryPageRules

// What the page asks of the game for an item beyond the inventory.
class FeInventoryPageWorld {
public:
    virtual ~FeInventoryPageWorld() = default;
    // The game allows item use from the menu, and the player can use items now.
    virtual bool CanUseFromMenu() const { return true; }
    virtual bool CanUseItem(zk_int16 slot) const {
        (void)slot;
        return true;
    }
    // The item carries the state mark.
    virtual bool HasStateMark(zk_int16 slot) const {
        (void)slot;
        return false;
    }
    // The item's parameter allows using several at once.
    virtual bool AllowsSeveral(zk_int16 slot) const {
        (void)slot;
        return false;
    }
    // The sort group (FeItemSortOptions) of an item category; a group without options (-1)
    // offers no sort window.
    virtual zk_int32 SortGroupOf(zk_uint8 category) const { return category < 5 ? category : -1; }
    static FeInventoryPageWorld& GetDefault();
};

class FeGroupInGameMenuInventory2 : public FeItemSelectMenu, public FeInventoryJobFactory {
public:
    using JobPointer = FeInventoryJobFactory::JobPointer;
    static constexpr zk_int32 kTitle = 2301000;   // ingamemenu
    static constexpr zk_int32 kHelp = 2309010;    // ingamemenu
    static constexpr zk_int32 kTabCount = 14;
    static constexpr zk_int32 kCameraKind = 7;

    // setup: the item menu's layout and repository; inventory: the items (null: none); world:
    // the menu camera (null: the default); pageWorld: the item rules (null: the default).
    FeGroupInGameMenuInventory2(const ItemMenuSetup& setup, FeItemInventory* inventory, FeInGameMenuWorld* world = nullptr,
                                FeInventoryPageWorld* pageWorld = nullptr);
    ~FeGroupInGameMenuInventory2() override;

    // What the item grid shows of a category's list: each entry's slot, greyed when the marking
    // mode of the rebuild cannot handle the item, and marked while it is among the page's marks.
    class InventoryItemList : public ItemSelectDialog::ItemList {
    public:
        static constexpr zk_int32 kCapacity = 2048;
        // The page outlives the list (the page's grid holds it).
        InventoryItemList(const FeItemList& list, const FeGroupInGameMenuInventory2& page);
        zk_int32 GetCount() const override { return m_count; }
        // (list kind, slot, greyed flag); the empty entry outside the list.
        FeItemSlotKey GetEntry(zk_int32 index) const override;
        bool IsMarked(zk_int32 index) const override;
        zk_int32 GetMode() const { return m_mode; }

    private:
        const FeGroupInGameMenuInventory2& m_page;
        zk_uint8 m_kind;
        zk_int32 m_mode;
        zk_int32 m_count = 0;
        zk_uint16 m_slots[kCapacity] = {};
        zk_uint8 m_greyed[kCapacity] = {};
    };

    void OnOpen() override;
    void OnClose() override;
    // A new InventoryItemList of the current tab for the grid.
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override;

    // ---- Listener
    // In normal mode: the item is kept, the quantity dialogs get its held count and the command
    // window opens as the page's job; in marking mode: the mark toggles.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    // 0x800 on the grid: the sort window in normal mode, the end of marking in marking mode.
    bool OnItemButton800(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    // The command window of the decided item on the page: the five entries with their texts,
    // enabled by IsCommandEnabled, the cursor past the leading disabled ones; an entry runs its
    // flow (CommandFlow). Empty without a decided item or the front end's dynamic heap.
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> BuildCommandWindow();
    // The flow of an entry for the decided item: for an item held at least twice the quantity
    // dialog first (its count then goes to the entry's job; a cancel ends the flow), else the
    // entry's job with one; entries 3 and 4 switch the marking mode. Empty for a disabled entry.
    JobPointer CommandFlow(zk_int32 entry);
    // The sort window of the current tab: one entry per sort option of its group, each choosing
    // the option's property. Empty when the group has no options.
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> BuildSortWindow();
    // The quantity dialog of use, drop or discard (kQuantity*); null outside them.
    FeGroupNpcMenuNumSelect* GetQuantityDialog(zk_int32 which) const;

    // The command window's choice of entry (0-4) for the decided item; count: the quantity
    // dialog's answer (used only for an item held at least twice; 0 ends the flow). Answers
    // whether a flow started.
    bool RunCommand(zk_int32 entry, zk_int32 count);
    zk_int16 GetDecidedSlot() const { return m_decided; }
    // The command window's entry (0-4) for the item is enabled.
    bool IsCommandEnabled(zk_int32 entry, zk_int16 slot) const;
    // The first enabled entry (past the leading disabled ones).
    zk_int32 InitialCommand(zk_int16 slot) const;
    // The marking step of a decided item in marking mode: true when the mark changed.
    bool ToggleMark(zk_int16 slot);
    // The marking mode's end: nothing without marks; else the confirmation and the handling.
    bool FinishMarking();
    void SetMarkingMode(zk_int32 mode);
    void LeaveMarking();
    // The sort window's choice of property id k.
    void ChooseSort(zk_int16 property);
    bool CanSort() const;
    bool CanFinishMarking() const;
    // The item is greyed in the current mode.
    bool IsGreyed(zk_int16 slot) const;

    zk_int32 GetMarkingMode() const { return m_mode; }
    zk_int32 GetMarkCount() const { return m_markCount; }
    zk_int16 GetMark(zk_int32 index) const { return index >= 0 && index < m_markCount ? m_marks[index] : -1; }
    bool IsMarked(zk_int16 slot) const;
    zk_int32 GetCameraHandle() const { return m_cameraHandle; }
    zk_int16 GetSavedCursor(zk_int32 tab) const { return tab >= 0 && tab < kTabCount ? m_savedCursor[tab] : -1; }
    void SetInventory(FeItemInventory* inventory) { m_inventory = inventory; }
    FeItemInventory* GetInventory() const { return m_inventory; }
    // The handling jobs the last finish or flow made (for their runner).
    const JobPointer& GetLastJob() const { return m_lastJob; }
    // The question of the last drop or discard: its caption with the item's name.
    const ZKTX::ZKWString& GetConfirmText() const { return m_confirmText; }

private:
    // The job of entry 0-2 with the count (empty when nothing is to be done).
    JobPointer CommandJob(zk_int32 entry, zk_int32 count);
    // The entry's job with the count its quantity dialog decided.
    JobPointer CountedCommandJob(zk_int32 entry);
    bool CanHandleTogether(zk_int32 mode, const zk_int16* slots, zk_int32 count) const;
    zk_int32 HeldCount(zk_int16 slot) const;
    void RebuildKeep() { RefreshItemList(ItemSelectDialog::kKeepEntry); }
    void RunJob(const JobPointer& job);

    FeItemInventory* m_inventory;
    FeInGameMenuWorld* m_world;
    FeInventoryPageWorld* m_pageWorld;
    zk_int16 m_marks[FeInventoryPageRules::kMaxMarks] = {};
    zk_int32 m_markCount = 0;
    zk_int16 m_savedCursor[kTabCount];
    zk_int32 m_cameraHandle = 0;
    zk_int32 m_mode = FeInventoryPageRules::kModeNormal;
    zk_int16 m_decided = -1;
    JobPointer m_lastJob;
    ZKTX::ZKWString m_confirmText;
    std::unique_ptr<FeGroupNpcMenuNumSelect> m_quantity[3];
};

// The job the top select's inventory command (command 1) runs: its first step opens the page (when
// it is not open yet) - with a host window, by pushing it on that window, which then steps it (a
// refused push fails the job with 3) - and it finishes with 2 in the step in which the page is no
// longer open, taking it off the host. A job destroyed early takes the page off the host too.
// Empty without a page or without the front end's dynamic heap. The page and host outlive the job.
ZKUT::ZKReferencePointer<FeJob> MakeInGameInventoryPageJob(FeGroupBase* page,
                                                            FrontendEx::FexMenuWindow* host = nullptr);
