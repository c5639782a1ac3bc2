// The two-list item menus: the item box, which moves entries between the carried items (indexes
// below 3840) and the box (3840-4095), asking for a count when the entry stacks; and the
// equipment present, where the player picks at most one armour of each armour kind and gives
// them to the NPC. A present takes each chosen armour from the inventory first and writes its
// event value (the event system's armour slot value of its kind) only when it was taken, so an
// event can never be told of a gift the player kept.
//
// What the item services know of an entry comes in FeTradeEntry; moves and achievements go
// through FeItemTradeWorld, removals through the menus' inventory (FeItemInventory), event values
// through the inventory jobs' world.
//
// Contract: main thread only; every operation is O(1) (the four present kinds, the 14 tabs).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeGroupItemNumSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FrontendEx {
class FexMenuWindow;
class FexCommandSelectJob;
}  // namespace FrontendEx
class FeItemSelectBaseMenu;

// One entry of either list.
struct FeTradeEntry {
    FeNpcMenuItemKey key;
    zk_int32 index = 0xFFFF;
    zk_int32 itemId = 0;
    zk_int32 itemKind = 0;
    bool unavailable = false;
    // The stack flag of the item's parameters.
    bool stacks = false;
    zk_int32 held = 0;
    // Item parameter 70: what a present tells the event scripts.
    zk_int32 presentValue = 0;
};

// A tab of the item box: its text (category 12) and the item kinds it lists.
struct FeItemBoxTab {
    static constexpr zk_int32 kMaxKinds = 12;
    zk_int32 textId = 0;
    zk_int32 kindCount = 0;
    zk_int32 kinds[kMaxKinds] = {};
};

// A sort key of the box: an item parameter id and its text (category 0).
struct FeItemSortKey {
    zk_int32 parameterId = 0;
    zk_int32 textId = 0;
};

// The sort keys of an equipment category (0 weapons - 4 items); none for any other.
zk_int32 FeGetSortKeys(zk_int32 category, const FeItemSortKey** keys);

class FeItemBoxMenu {
public:
    static constexpr zk_int32 kTabCount = 14;
    static constexpr zk_int32 kFirstBoxIndex = 3840;
    static constexpr zk_int32 kLastBoxIndex = 4095;

    // What deciding an entry leads to.
    enum MoveKind : zk_uint8 { kIgnored, kCountChoice, kMoveAtOnce };

    FeItemBoxMenu();

    static const FeItemBoxTab& GetTab(zk_int32 tab);
    // The tab listing the item kind, -1 when none does.
    static zk_int32 FindTabOfKind(zk_int32 kind);
    // A tab is greyed only when neither the carried items nor the box hold anything of it.
    static bool IsCategoryEmpty(zk_int32 carriedCount, zk_int32 boxCount) {
        return carriedCount <= 0 && boxCount <= 0;
    }
    // Whether the index moves from the box back to the carried items.
    static bool IsBoxIndex(zk_int32 index) { return index >= kFirstBoxIndex && index <= kLastBoxIndex; }

    // Prepares the count dialog for a stacking entry (maximum the units held) and says whether
    // it has to run (two or more held) before RunMove.
    MoveKind MoveEntry(const FeTradeEntry& entry);
    // The move of the decided entry: the decided count of a stack (0 fails: nothing moves), else
    // the whole entry; a move refreshes both lists.
    bool RunMove(const FeTradeEntry& entry);
    // The sequence of a decided entry on the window: MoveEntry, the count dialog when it has to
    // run, then the move. None for an ignored entry or without a window.
    ZKUT::ZKReferencePointer<FeJob> MakeMoveJob(const FeTradeEntry& entry, FrontendEx::FexMenuWindow* window);

    // The sort command's test: no job on the window, the tabs active, neither list in a
    // sub-state and at least one sort key for the category.
    static bool CanSort(zk_int32 category, bool windowBusy, bool tabsActive, bool listsInSubState);
    // The sort popup of the category on the window: title (0, 80059901), one entry per sort key
    // in table order with its text (0, text id); choosing one hands its parameter id to chosen
    // (the menu's OnSortKeyChosen, which flips or keeps the direction and refreshes the lists).
    // None without sort keys, window or receiver.
    typedef void (*SortKeyReceiver)(void* context, zk_int32 key);
    static ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> OpenSortDialog(
        zk_int32 category, FrontendEx::FexMenuWindow* window, SortKeyReceiver chosen, void* context);
    // The same, handing the key to the item menu's FeItemSelectBaseMenu::OnSortKeyChosen.
    static ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> OpenSortDialog(
        zk_int32 category, FrontendEx::FexMenuWindow* window, FeItemSelectBaseMenu* menu);

    FeGroupNpcMenuNumSelect& GetCountDialog() { return m_countDialog; }
    zk_int32 GetRefreshCount() const { return m_refreshCount; }

private:
    bool RunDecidedMove() { return RunMove(m_decided); }

    FeGroupNpcMenuNumSelect m_countDialog;
    FeTradeEntry m_decided;
    zk_int32 m_refreshCount = 0;
};

class FeGroupNpcMenuEquipmentPresent : public FeGroupBase {
public:
    static constexpr zk_int32 kKindCount = 4;
    static constexpr zk_int32 kFirstKind = 400;
    static constexpr zk_int32 kTrophy = 29;
    static constexpr zk_int32 kConfirmText = 109302;

    enum Question : zk_uint8 { kNoQuestion, kConfirmQuestion };

    // The menu page the rules serve: told when the present ends and when a declined
    // confirmation leaves the player choosing again.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void OnPresentEnded() = 0;
        virtual void OnPresentDeclined() = 0;
    };

    FeGroupNpcMenuEquipmentPresent() = default;
    void SetHost(Host* host) { m_host = host; }

    // The window the confirmation runs on (null: it waits for AnswerQuestion).
    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }

    // The kind's slot (400, 410, 420, 430 give 0-3), -1 for another kind.
    static zk_int32 GetKindSlot(zk_int32 kind);
    // The left list's decide: the entry becomes its kind's choice (unavailable entries and kinds
    // outside the four are ignored).
    void ChooseItem(const FeTradeEntry& entry);
    // The right list's decide: the choice holding the entry's index is emptied.
    void UnchooseItem(const FeTradeEntry& entry);
    bool HasChoice() const;
    // The choice of a slot (index 0xFFFF: none).
    const FeTradeEntry& GetChoice(zk_int32 slot) const;

    // No choice: the menu closes; else the confirmation is asked.
    void OnCancel() override;
    Question GetPendingQuestion() const { return m_question; }
    // Yes gives the presents; no reopens the tabs and the menu stays.
    void AnswerQuestion(bool yes);
    // Takes each chosen armour, writes the event value of its kind (its value when taken, else 0), unlocks
    // achievement 29 and closes the menu.
    void Deliver();
    zk_int32 GetTabsReopenCount() const { return m_tabsReopened; }

private:
    void OnConfirmAnswered(zk_int32 yes);

    FeTradeEntry m_choices[kKindCount];
    FrontendEx::FexMenuWindow* m_window = nullptr;
    Host* m_host = nullptr;
    Question m_question = kNoQuestion;
    zk_int32 m_tabsReopened = 0;
};
