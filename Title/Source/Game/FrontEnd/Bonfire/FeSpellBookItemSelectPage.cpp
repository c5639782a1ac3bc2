#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"

#include <memory>

#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"

namespace FeSpellBookItemSelectPageDetail {

ItemMenuSetup SpellSetup(const ItemMenuSetup& given) {
    ItemMenuSetup setup = given;
    if (!setup.repository) setup.repository = FeItemDataRepository::CreateSpellBook();
    return setup;
}

}  // namespace FeSpellBookItemSelectPageDetail

FeSpellBookItemSelectPage::FeSpellBookItemSelectPage(FeSpellBookSource* source, const ItemMenuSetup& setup)
    : FeItemSelectMenu(FeSpellBookItemSelectPageDetail::SpellSetup(setup)), m_rules(source) {
    m_rules.BuildRemoveCommand(GetCommands());
}

FeSpellBookItemSelectPage::~FeSpellBookItemSelectPage() = default;

void FeSpellBookItemSelectPage::OnOpen() {
    m_rules.OnOpen();
    FeItemSelectMenu::OnOpen();
    RefreshItemList(ItemSelectDialog::kSelectFirst);
    // A single usable slot: the rules entered the list already.
    if (m_rules.IsDialogActive()) OnDecide();
}

void FeSpellBookItemSelectPage::OnDecide() {
    RefreshItemList(ItemSelectDialog::kKeepEntry);
    m_rules.EnterSpellList();
    FeItemSelectMenu::OnDecide();
}

void FeSpellBookItemSelectPage::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    typedef FeTestBonfireSpellBookItemSelectMenu::SpellBookItemList List;
    m_rules.GetSlots().Refresh();
    std::unique_ptr<FeItemList> lines = std::make_unique<FeItemList>();
    if (GetRepository()) GetRepository()->BuildList(0, *lines);
    const zk_int32 count = lines->count < 0 ? 0 : lines->count > List::kCapacity ? List::kCapacity : lines->count;
    std::unique_ptr<zk_uint16[]> indexes = std::make_unique<zk_uint16[]>(count > 0 ? count : 1);
    for (zk_int32 i = 0; i < count; ++i) indexes[i] = lines->lines[i].slot;
    GetDialog().SetItemList(
        kSpellCategory,
        ZKUT::ZKReferencePointer<ItemSelectDialog::ItemList>(
            FeNewDynamic<List>(&m_rules.GetSlots(), indexes.get(), count).Get()),
        policy, FeItemData());
}

void FeSpellBookItemSelectPage::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts&) {
    if (entry.slot == FeItemSlotKey::kNoSlot) return;
    m_rules.OnSpellDecided(FeMakeSpellFacts(entry));
    // An attuned spell closes the list; the grid has the input again.
    if (!m_rules.IsDialogActive() && GetDialog().IsActiveNext()) GetDialog().Close();
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}
