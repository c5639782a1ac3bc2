// The attunement page on the item selection menu: the spell list dialog of the menu lists the
// spell book (entries greyed that the cursor's slot cannot take); a decided spell goes through
// the spell book's rules into the slot under the grid's cursor, and a successful attunement
// closes the list, returning the input to the slot grid.
//
// Two input states alternate: the slot grid has the input (the list closed), or the spell list
// has it (entered with decide or down, left by a successful attunement or its cancel). When the
// grid closes (its cancel) the page closes.
//
// Contract: main thread only; the list is rebuilt as a whole after every attunement.
#pragma once

#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookLayoutTargets.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

class FeSpellBookItemSelectPage : public FeItemSelectMenu {
public:
    static constexpr zk_int32 kTextCategory = 11;  // "bofire"
    static constexpr zk_int32 kTitle = 10101;
    static constexpr zk_int32 kSlotHelp = 59001;
    static constexpr zk_int32 kListHelp = 59002;
    // The slot grid's help panel: its line and the line shown while the slot help is available
    // (common texts).
    static constexpr zk_int32 kSlotHelpLine = 10013;
    static constexpr zk_int32 kHelpAvailableLine = 10010;

    // Without a repository in the setup the page lists the spell book.
    explicit FeSpellBookItemSelectPage(FeSpellBookSource* source, const ItemMenuSetup& setup = ItemMenuSetup{});
    ~FeSpellBookItemSelectPage() override;

    // The pointer first (the input is cleared when it acted). With the list open: the menu's
    // update, then the grid is drawn against the list's spell while the list is active. With
    // the grid: its cursor hold goes, the help texts become the slot help, the menu's update
    // runs without button 0x800, the grid takes the input, the help panel shows (not while
    // busy) and down enters the list. Last, a closed grid closes the page. The page is busy
    // while a job of its window runs.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    // The slot grid opens, the list is built; with a single usable slot the list is entered.
    void OnOpen() override;
    void OnClose() override;
    // The list help, the grid's cursor held, the list rebuilt for the grid's slot with its cursor
    // on the slot's spell, then the list pushed.
    void OnDecide() override;
    // The grid's icon help while CanShowSlotHelp.
    void OnButton4000() override;
    // Only once the page is open: the menu's own opening enters no list.
    void EnterItemList() override;
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    // The list's decide: the spell goes to the grid's slot by the spell book's rules; attuned
    // against unmet requirements, the caution "bofire" 59990 runs as the page's job.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    void OnListCancelled() override;
    // While the list is active the item menu's commands; otherwise cancel, the slot help and
    // the remove command. The window runs the same table the guide shows.
    void GetKeyGuide(FrontendEx::FexKeyGuideList& list) const override;
    const FrontendEx::FexCommandList* GetCommandList() const override;

    // A move over a list cell with the grid in control enters the list on that entry; a click
    // on a usable slot cell while the list is open moves the grid there and opens the list again
    // for that slot. True when it acted.
    bool HandlePointer(const FeMenuInput& input);
    // Replaces the layout's answers (null: the layout's again).
    void SetPointerTargets(FeTestBonfireSpellBookItemSelectMenu::PointerTargets* targets) { m_targets = targets; }
    // The grid's icon help group (null: none): the slot help is available with one, and
    // OnButton4000 pushes it.
    void SetSlotIconHelp(FeGroupBase* help) {
        m_slotIconHelp = help;
        m_rules.SetHelpAvailable(help != nullptr);
    }

    FeTestBonfireSpellBookItemSelectMenu& GetRules() { return m_rules; }

private:
    // The spell list opened for the grid's slot, its cursor on the entry (-1: the slot's spell).
    void OpenSpellList(zk_int32 entry);
    void ShowSlotHelp();
    // The item detail panel shows the spell in the grid's slot.
    void ShowCurrentSlotInfo();

    FeTestBonfireSpellBookItemSelectMenu m_rules;
    FrontendEx::FexCommandList m_slotCommands;
    FeTestBonfireSpellBookItemSelectMenu::PointerTargets* m_targets = nullptr;
    FeSpellBookLayoutTargets m_layoutTargets;
    FeGroupBase* m_slotIconHelp = nullptr;
    bool m_opening = false;
    bool m_jobRuns = false;
};
