#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"

#include <memory>

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"

namespace FeSpellBookItemSelectPageDetail {

void NoAction() {}
bool Never() { return false; }

ItemMenuSetup SpellSetup(const ItemMenuSetup& given) {
    ItemMenuSetup setup = given;
    if (!setup.repository) setup.repository = FeItemDataRepository::CreateSpellBook();
    setup.title = FeTextId{FeSpellBookItemSelectPage::kTextCategory, FeSpellBookItemSelectPage::kTitle};
    setup.helpA = FeTextId{FeSpellBookItemSelectPage::kTextCategory, FeSpellBookItemSelectPage::kSlotHelp};
    setup.helpB = setup.helpA;
    // The page has no use for button 0x800: an entry placed first that never runs blocks it.
    setup.commands.Add(FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kExtraB),
                       MakeCommandExecFunctor(FeStaticFunctor<void>{&NoAction}),
                       MakeCommandPredicate(FeStaticFunctor<bool>{&Never}));
    return setup;
}

FeMenuInput Without800(const FeMenuInput& input) {
    FeMenuInput out = input;
    out.pressed &= ~FeInputBit::kButton800;
    out.repeat &= ~FeInputBit::kButton800;
    out.held &= ~FeInputBit::kButton800;
    return out;
}

}  // namespace FeSpellBookItemSelectPageDetail

FeSpellBookItemSelectPage::FeSpellBookItemSelectPage(FeSpellBookSource* source, const ItemMenuSetup& setup)
    : FeItemSelectMenu(FeSpellBookItemSelectPageDetail::SpellSetup(setup)),
      m_rules(source),
      m_layoutTargets(&GetDialog(), GetSceneProxy()) {
    m_rules.BuildRemoveCommand(GetCommands());
    m_rules.BuildSlotCommands(m_slotCommands, this);
}

FeSpellBookItemSelectPage::~FeSpellBookItemSelectPage() = default;

void FeSpellBookItemSelectPage::OnOpen() {
    m_rules.OnOpen();
    m_opening = true;
    FeItemSelectMenu::OnOpen();
    m_opening = false;
    RefreshItemList(ItemSelectDialog::kSelectFirst);
    // A single usable slot: the rules entered the list already.
    if (m_rules.IsDialogActive()) OnDecide();
}

void FeSpellBookItemSelectPage::OnClose() {
    m_rules.GetSlots().Close();
    m_rules.LeaveSpellList();
    FeItemSelectMenu::OnClose();
}

void FeSpellBookItemSelectPage::EnterItemList() {
    if (m_opening) return;
    FeItemSelectMenu::EnterItemList();
}

void FeSpellBookItemSelectPage::OnDecide() { OpenSpellList(-1); }

void FeSpellBookItemSelectPage::OpenSpellList(zk_int32 entry) {
    const FeTextId help{kTextCategory, kListHelp};
    SetHelp(help, help);
    m_rules.GetSlots().HoldCursor();
    RefreshItemList(ItemSelectDialog::kKeepEntry);
    m_rules.EnterSpellList();
    ItemSelectDialog& dialog = GetDialog();
    // Opening puts the dialog's cursor on its stored entry: the cursor is placed after it.
    if (!dialog.IsActiveNext()) FeItemSelectMenu::OnDecide();
    if (entry >= 0) {
        dialog.SetCursor(entry);
    } else {
        const FeSpellFacts inSlot = m_rules.GetSlots().GetCurrentSlotItem();
        if (!inSlot.IsEmpty()) dialog.SelectInventoryIndex(static_cast<zk_uint16>(inSlot.index));
    }
}

void FeSpellBookItemSelectPage::OnButton4000() {
    if (m_slotIconHelp != nullptr && m_rules.CanShowSlotHelp()) PushGroup(m_slotIconHelp);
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
    // Attuned against unmet requirements: the caution follows on the page's window.
    const FeTextId caution = m_rules.GetCaution();
    if (caution.id != 0 && GetModalJob() == nullptr) {
        const ZKUT::ZKReferencePointer<FeJob> job = FrontendEx::MakeCautionMessageJob(this, caution, 2, 0);
        if (job) SetModalJob(job);
    }
}

void FeSpellBookItemSelectPage::OnListCancelled() { m_rules.LeaveSpellList(); }

void FeSpellBookItemSelectPage::GetKeyGuide(FrontendEx::FexKeyGuideList& list) const {
    if (GetActiveDialog() != nullptr) {
        FeItemSelectMenu::GetKeyGuide(list);
        return;
    }
    list.count = 0;
    for (zk_int32 i = 0; i < m_slotCommands.GetCount(); ++i) list.Add(m_slotCommands.GetEntry(i));
}

const FrontendEx::FexCommandList* FeSpellBookItemSelectPage::GetCommandList() const {
    return GetActiveDialog() != nullptr ? FeItemSelectMenu::GetCommandList() : &m_slotCommands;
}

bool FeSpellBookItemSelectPage::HandlePointer(const FeMenuInput& input) {
    typedef FeTestBonfireSpellBookItemSelectMenu::PointerTargets Targets;
    Targets& targets = m_targets != nullptr ? *m_targets : static_cast<Targets&>(m_layoutTargets);
    const bool listWasOpen = GetDialog().IsActiveNext();
    // A group over the open list (its icon help) has the pointer.
    if (listWasOpen && GetTopGroup() != &GetDialog()) return false;
    if (!m_rules.HandlePointer(input, targets, GetGroupCount() > 0)) return false;
    if (!listWasOpen) {
        // The targets answer the list entry (the layout's counts the scroll in already).
        OpenSpellList(m_rules.GetListCursor());
        return true;
    }
    // A click on another slot: the list closes, the grid takes the slot and the list opens again.
    m_rules.LeaveSpellList();
    GetDialog().Close();
    RemoveGroup(&GetDialog());
    Update(0.0f, FeMenuInput());
    EnterItemList();
    return true;
}

void FeSpellBookItemSelectPage::ShowCurrentSlotInfo() {
    const FeSpellFacts spell = m_rules.GetSlots().GetCurrentSlotItem();
    FeItemSlotKey key;
    key.kind = FeItemContent::kSpellBook;
    if (!spell.IsEmpty()) key.slot = static_cast<zk_uint16>(spell.index);
    GetDialog().GetDetailPanel().ShowForItemData(key, FeItemSlotKey());
}

void FeSpellBookItemSelectPage::ShowSlotHelp() {
    FrontendEx::FexKeyGuide guide(FeTextId{kTextCategory, kSlotHelp}, FeTextId{0, kSlotHelpLine});
    FrontendEx::FexKeyGuideList commands;
    GetKeyGuide(commands);
    const FrontendEx::FexKeyGuideKey* keys[FrontendEx::FexKeyGuideList::kCapacity] = {};
    for (zk_int32 i = 0; i < commands.count; ++i) keys[i] = commands.entries[i].key;
    guide.AddKeyLabels(keys, commands.count);
    if (m_rules.CanShowSlotHelp()) guide.AddText(FeTextId{0, kHelpAvailableLine});
    ShowHelp(guide);
}

void FeSpellBookItemSelectPage::Update(zk_float32 frameTime, const FeMenuInput& input) {
    const FeMenuInput empty;
    EquipSpellListCtrl& grid = m_rules.GetSlots();
    // A job of the page (the attunement's questions) makes the page busy while it runs.
    const bool jobRuns = GetModalJob() != nullptr || GetParallelJob() != nullptr;
    if (jobRuns != m_jobRuns) {
        m_jobRuns = jobRuns;
        m_rules.SetBusy(jobRuns);
    }
    // The list left by its own cancel or an attunement hands the input back to the grid; the
    // window takes a closed list off its stack only after the frame.
    if (!GetDialog().IsActiveNext()) {
        if (m_rules.IsDialogActive()) m_rules.LeaveSpellList();
        if (GetTopGroup() == &GetDialog()) RemoveGroup(&GetDialog());
    }
    const FeMenuInput& frameInput = IsActiveNext() && HandlePointer(input) ? empty : input;
    if (GetGroupCount() > 0) {
        // The item menu's own update, past the tabs the spell book does not show.
        FeItemSelectBaseMenu::Update(frameTime, frameInput);
        if (GetActiveDialog() == &GetDialog()) {
            const FeSpellFacts spell = FeMakeSpellFacts(GetDialog().GetCurrentItem());
            grid.SetHighlighted(&spell);
        } else {
            grid.SetHighlighted(nullptr);
            ShowCurrentSlotInfo();
        }
    } else {
        grid.ReleaseCursor();
        const FeTextId help{kTextCategory, kSlotHelp};
        SetHelp(help, help);
        FeItemSelectBaseMenu::Update(frameTime, FeSpellBookItemSelectPageDetail::Without800(frameInput));
        grid.HandleInput(frameInput);
        ShowCurrentSlotInfo();
        if (!m_rules.IsBusy()) ShowSlotHelp();
        if ((frameInput.pressed & FeInputBit::kDown) != 0 && grid.IsOpen() && IsActiveNext()) OnDecide();
    }
    grid.Redraw(GetSceneProxy(), grid.GetHighlighted());
    // The grid closes itself on cancel: the page goes with it.
    if (!grid.IsOpen() && IsActiveNext()) OnCancel();
}
