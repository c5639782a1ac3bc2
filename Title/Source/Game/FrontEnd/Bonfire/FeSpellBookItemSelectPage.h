// The attunement page on the item selection menu: the spell list dialog of the menu lists the
// spell book (entries greyed that the cursor's slot cannot take); a decided spell goes through
// the spell book's rules into the slot under the grid's cursor, and a successful attunement
// closes the list, returning the input to the slot grid.
//
// Contract: main thread only; the list is rebuilt as a whole after every attunement.
#pragma once

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

class FeSpellBookItemSelectPage : public FeItemSelectMenu {
public:
    // Without a repository in the setup the page lists the spell book.
    explicit FeSpellBookItemSelectPage(FeSpellBookSource* source, const ItemMenuSetup& setup = ItemMenuSetup{});
    ~FeSpellBookItemSelectPage() override;

    // The slot grid opens, the list is built; with a single usable slot the list is entered.
    void OnOpen() override;
    // The list rebuilt for the grid's slot, then pushed.
    void OnDecide() override;
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    // The list's decide: the spell goes to the grid's slot by the spell book's rules.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    FeTestBonfireSpellBookItemSelectMenu& GetRules() { return m_rules; }

private:
    FeTestBonfireSpellBookItemSelectMenu m_rules;
};
