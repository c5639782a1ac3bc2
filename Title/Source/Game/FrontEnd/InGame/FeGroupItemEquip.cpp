/*
 * Lets the player pick an item for one equipment slot, fixed at construction, and equips it. The
 * base menu supplies the list dialog; this page fills it from a repository made for the slot and
 * shows the focused item against the worn one in m_panel. The decide prompt and a click on the
 * focused cell both end in EquipSelected, which runs the assembler's job modally and continues in
 * OnEquipped or OnEquipFailed. What is worn is looked up afresh through FeEquippedItemOf whenever
 * it is needed, never cached here.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupItemEquip.h"

#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeGroupItemEquipDetail {

// The decide prompt's key: input 0x100 with text (0, 10001).
const FrontendEx::FexKeyGuideKey kDecideKey{FeGroupItemEquip::kDecideBit, 0, FeTextId{0, 10001}, FeCommandSE{}};

}  // namespace FeGroupItemEquipDetail

// Ring and item slots are settled by kind first, so all slots of such a kind share one title. The
// rest go by slot number, with two runs computed by offset: slot 8 gives 2211000 + 2 = 2211002,
// and slot 13 gives 2211013. An unlisted slot gives 0.
zk_int32 FeItemEquipTitleOf(zk_int32 slot) {
    const EquipSlotInfo& info = GetEquipSlotInfo(slot);
    if (info.kind == kEquipSlotKindRing) return 2211010;
    if (info.kind == kEquipSlotKindItem) return 2211016;
    switch (slot) {
        case 1:
            return 2211007;
        case 3:
            return 2211008;
        case 5:
            return 2211009;
        case 0:
            return 2211004;
        case 2:
            return 2211005;
        case 4:
            return 2211006;
        case 6:
        case 7:
        case 8:
        case 9:
            return 2211000 + (slot - 6);
        case 12:
        case 13:
        case 14:
        case 15:
            return 2211012 + (slot - 12);
        default:
            return 0;
    }
}

// Runs while the base class's arguments are being built, before any member of the page exists, so
// it may use only its parameters.
ItemMenuSetup FeGroupItemEquip::MakeSetup(FrontendEx::FexLayoutResourceProxy* layout, zk_int32 slot) {
    ItemMenuSetup setup;
    setup.layoutSource = layout;
    setup.repository = FeItemDataRepository::CreateForEquipSlot(slot);
    setup.title = FeTextId{7, FeItemEquipTitleOf(slot)};
    setup.helpA = FeTextId{7, kHelpTextId};
    setup.helpB = FeTextId{7, kHelpTextId};
    return setup;
}

FeGroupItemEquip::FeGroupItemEquip(FrontendEx::FexLayoutResourceProxy* layout, zk_int32 slot,
                                   FeInGameMenuWarehouse* warehouse, FeEquipInfoSource* source)
    // The component is a later member: the menu and its dialog only keep its address here.
    : FeIngameItemSelectMenu(MakeSetup(layout, slot), &m_component,
                             warehouse != nullptr ? &warehouse->GetWorld() : nullptr),
      m_slot(slot),
      m_assembler(this, slot),
      m_iconHelp(warehouse, &m_component),
      m_panel(layout, warehouse, &m_component, source),
      m_component(warehouse, &m_iconHelp, &m_panel) {
    m_panel.SetIconHelp(&m_iconHelp);
    m_panel.SetComparisonSlot(slot);
    m_assembler.SetDialogSound(ChrEquipmentAssembler::kDefaultDialogSound);
    FrontendEx::FexKeyGuideEntry decide;
    decide.key = &FeGroupItemEquipDetail::kDecideKey;
    decide.action = MakeCommandExecFunctor(FeMemberFunctor<FeGroupItemEquip, void>{this, &FeGroupItemEquip::EquipSelected});
    // The page's prompt goes in front of the menu's own commands.
    FrontendEx::FexCommandList& commands = GetCommands();
    // A new list is built because the decide entry has to come first: it is added, the menu's
    // entries are copied behind it in their order, and the result replaces the menu's list in
    // place.
    FrontendEx::FexCommandList mine;
    mine.Add(decide);
    for (zk_int32 i = 0; i < commands.GetCount(); ++i) mine.Add(commands.GetEntry(i));
    // Carries over the link to the following list, which copying the entries alone would lose.
    mine.SetNext(commands.GetNext());
    commands = mine;
}

FeGroupItemEquip::~FeGroupItemEquip() { m_panel.GetScene().ReleaseScene(); }

void FeGroupItemEquip::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    m_iconHelp.Setup(allocator, layout);
}

// Clicks are handled here before the base menu sees the input, and only while the list dialog is
// the top group and in no sub-state. A click that hits the focused cell or the panel's cycle part
// is used up by passing the base an empty input, so it cannot act twice. Clicks elsewhere go
// through unchanged.
void FeGroupItemEquip::Update(zk_float32 frameTime, const FeMenuInput& input) {
    FeMenuInput shown = input;
    ItemSelectDialog& dialog = GetDialog();
    if ((input.pressed & kClickBit) != 0 && GetTopGroup() == &dialog && !dialog.IsInSubState()) {
        if (dialog.MakeCursorCellParts().cell.HitTest(input.pointerX, input.pointerY)) {
            EquipSelected();
            shown = FeMenuInput();
        }
        FrontendEx::SceneObjProxy cycle(&m_panel.GetScene(),
                                        FrontendEx::ComponentPath{FeGroupInGameMenuEquipInfomationStatus::kRoot,
                                                                  kPanelCyclePart});
        // HasScene is tested first so that the hit test is skipped while the panel has no scene.
        if (m_panel.GetScene().HasScene() && cycle.HitTest(input.pointerX, input.pointerY)) {
            m_component.CycleView();
            shown = FeMenuInput();
        }
    }
    // With no group left on top the page has nothing to show, so it closes itself; IsActiveNext
    // keeps it from closing again when that is already under way.
    if (GetTopGroup() == nullptr && IsActiveNext()) Close();
    FeIngameItemSelectMenu::Update(frameTime, shown);
}

void FeGroupItemEquip::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    m_iconHelp.Teardown(allocator);
    GetDialog().Teardown(allocator);
    FeIngameItemSelectMenu::ReleaseItems(allocator);
}

// The panel starts on the item now worn in the slot; its slot kind is set before the item is
// shown.
void FeGroupItemEquip::OnOpen() {
    FeIngameItemSelectMenu::OnOpen();
    m_panel.SetSlotKind(GetCurrentCategory());
    m_panel.ShowItem(FeEquippedItemOf(m_slot));
    m_panel.RefreshIconHelp(0);
}

void FeGroupItemEquip::OnRelease() { m_panel.GetScene().ReleaseScene(); }

zk_uint8 FeGroupItemEquip::GetCurrentCategory() const {
    return static_cast<zk_uint8>(GetEquipSlotInfo(m_slot).itemType);
}

void FeGroupItemEquip::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    const FeItemDataRepository::Pointer& repository = GetRepository();
    if (!repository) return;
    FeItemList list;
    repository->BuildList(0, list);
    const FeItemSlotKey equipped = FeEquippedItemOf(m_slot);
    // An empty slot yields a default FeItemData, so no reference is resolved from a key that names
    // no item.
    const FeItemData reference =
        equipped.slot != FeItemSlotKey::kNoSlot ? FeItemReference::FromSlot(equipped).Resolve() : FeItemData();
    ItemSelectDialog& dialog = GetDialog();
    dialog.SetItemList(GetCurrentCategory(), list, policy, reference);
    // Only kSelectFirst moves the cursor to the worn item; other policies keep the position
    // SetItemList chose.
    if (policy != ItemSelectDialog::kSelectFirst || list.count == 0) return;
    // Searched in the dialog's own list, not the one passed in, because the cursor index counts
    // the dialog's entries. If the worn item is its third entry, the cursor becomes 2; if it is
    // not found, the cursor is left alone.
    const ItemSelectDialog::ItemList& shown = dialog.GetItemList();
    for (zk_int32 i = 0; i < shown.GetCount(); ++i) {
        if (shown.GetEntry(i).slot != equipped.slot) continue;
        dialog.SetCursor(i);
        break;
    }
}

void FeGroupItemEquip::RefreshView() {
    ItemSelectDialog& dialog = GetDialog();
    dialog.Redraw();
    // Compares the worn item with the one under the cursor, so this has to run again after either
    // changes.
    m_panel.ShowComparison(FeEquippedItemOf(m_slot), dialog.GetCurrentItem());
}

// The equip job's result decides which follow-up runs. When the assembler returns no job, nothing
// is started and neither follow-up is called.
void FeGroupItemEquip::EquipSelected() {
    const FeItemSlotKey item = GetDialog().GetCurrentItem();
    ChrEquipmentAssembler::JobPointer equip = m_assembler.BuildEquipJob(m_slot, item);
    if (!equip) return;
    using Member = JOB_MEMBER_FUNCTOR_ARG0<FeGroupItemEquip, void>;
    ChrEquipmentAssembler::JobPointer done = MakeFunctorJob(Member{&FeGroupItemEquip::OnEquipped, this});
    ChrEquipmentAssembler::JobPointer failed = MakeFunctorJob(Member{&FeGroupItemEquip::OnEquipFailed, this});
    ChrEquipmentAssembler::JobPointer job(
        FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(equip, 1), done).Else(failed).Get());
    // Both follow-ups hold a plain pointer to this page, so the page must outlive the job.
    SetModalJob(job);
}

// The slot is read again after the job, so the sound is that of the item now worn, not of the one
// it replaced.
void FeGroupItemEquip::OnEquipped() {
    const FeItemReference equipped = FeItemReference::FromSlot(FeEquippedItemOf(m_slot));
    RequestCommandSound(FeCommandSE{equipped.GetEquipSound(), FeCommandSE::kTablePriority});
    if (IsActiveNext()) Close();
}

// The refusal sound plays only if the assembler showed no dialog, since the constructor already
// gave that dialog a sound of its own. The page stays open for another choice.
void FeGroupItemEquip::OnEquipFailed() {
    if (!m_assembler.WasDialogShown()) RequestCommandSound(FeCommandSE{kSoundRefused, FeCommandSE::kTablePriority + 1});
}
