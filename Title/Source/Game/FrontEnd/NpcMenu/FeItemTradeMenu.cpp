#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

#include <memory>

namespace FeItemTradeMenuDetail {

using TradeAction = FeMemberFunctor<FeItemTradeMenu, bool>;
using TradeTest = FeConstMemberFunctor<FeItemTradeMenu, bool>;

constexpr zk_int32 kSwitchSound = 1;

FrontendEx::ComponentPath GridPath(zk_uint32 root) {
    return FrontendEx::ComponentPath{root, 99992544, FrontendEx::ComponentPath::IndexPlaceholderId, 99992544};
}

void NoAction() {}
bool Never() { return false; }

ItemMenuSetup BoxSetup(const ItemMenuSetup& given) {
    ItemMenuSetup setup = given;
    setup.title = FeTextId{FeItemBoxTradePage::kTextCategory, FeItemBoxTradePage::kTitle};
    setup.helpA = FeTextId{FeItemBoxTradePage::kTextCategory, FeItemBoxTradePage::kHelp};
    setup.helpB = setup.helpA;
    // The box has no use for the base's extra A: an entry placed first that never runs blocks it.
    setup.commands.Add(FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kExtraA),
                       MakeCommandExecFunctor(FeStaticFunctor<void>{&NoAction}),
                       MakeCommandPredicate(FeStaticFunctor<bool>{&Never}));
    if (!setup.repository) setup.repository = FeItemDataRepository::CreateBoxCarried();
    return setup;
}

// The item kind of a listed entry: the code of its item-kind row.
zk_int32 KindOfSlot(zk_uint16 slot) {
    FeItemInventory* inventory = GetFeItemInventory();
    const FeStoredEntry* stored = inventory != nullptr ? inventory->GetStoredEntry(slot) : nullptr;
    return stored != nullptr ? GetItemPropertyRow(stored->type).code : -1;
}

ItemMenuSetup PresentSetup(const ItemMenuSetup& given) {
    ItemMenuSetup setup = given;
    setup.title = FeTextId{FeEquipmentPresentTradePage::kTextCategory, FeEquipmentPresentTradePage::kTitle};
    setup.helpA = FeTextId{FeEquipmentPresentTradePage::kTextCategory, FeEquipmentPresentTradePage::kHelp};
    setup.helpB = setup.helpA;
    if (!setup.repository) setup.repository = FeItemDataRepository::CreateEquipPresent();
    setup.commands.Add(FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kExtraA),
                       MakeCommandExecFunctor(FeStaticFunctor<void>{&NoAction}),
                       MakeCommandPredicate(FeStaticFunctor<bool>{&Never}));
    return setup;
}

bool TabListsKind(const FeItemBoxTab& tab, zk_int32 kind) {
    for (zk_int32 n = 0; n < tab.kindCount; ++n)
        if (tab.kinds[n] == kind) return true;
    return false;
}

}  // namespace FeItemTradeMenuDetail

// ---- FeItemTradeMenu

FeItemTradeMenu::FeItemTradeMenu(const ItemMenuSetup& setup, const FeTextId& leftTitle, const FeTextId& rightTitle)
    : FeNpcItemSelectBaseMenu(setup),
      m_left(GetSceneProxy(), FeItemTradeMenuDetail::GridPath(99992574), FrontendEx::ComponentPath{99992574, 99992900},
             this, this, GetComponent(), &GetCommands()),
      m_right(GetSceneProxy(), FeItemTradeMenuDetail::GridPath(99992575),
              FrontendEx::ComponentPath{99992575, 99992900}, this, this, GetComponent(), &GetCommands()),
      m_leftTitle(leftTitle),
      m_rightTitle(rightTitle) {
    using namespace FeItemTradeMenuDetail;
    const zk_int32 keys[2] = {FeItemMenuKey::kSwitchList, FeItemMenuKey::kSwitchListSecond};
    for (zk_int32 key : keys) {
        FrontendEx::FexKeyGuideEntry entry;
        entry.key = FrontendEx::FexKeyGuideKey::At(key);
        entry.sound = FeCommandSE{kSwitchSound, FeCommandSE::kTablePriority};
        entry.action = MakeCommandExecFunctor(TradeAction{this, &FeItemTradeMenu::RunSwitchCommand});
        entry.enabled = MakeCommandPredicate(TradeTest{this, &FeItemTradeMenu::CanSwitchList});
        GetCommands().Add(entry);
    }
}

FeItemTradeMenu::~FeItemTradeMenu() = default;

ItemSelectDialog* FeItemTradeMenu::GetActiveDialog() const {
    if (m_left.IsActiveNext()) return const_cast<ItemSelectDialog*>(&m_left);
    if (m_right.IsActiveNext()) return const_cast<ItemSelectDialog*>(&m_right);
    return nullptr;
}

void FeItemTradeMenu::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    if (GetActiveDialog() == &m_right)
        OnRightItemDecided(entry, parts);
    else
        OnLeftItemDecided(entry, parts);
}

bool FeItemTradeMenu::CanSwitchList() const {
    return m_left.GetItemList().GetCount() > 0 && m_right.GetItemList().GetCount() > 0 && !m_left.IsInSubState() &&
           !m_right.IsInSubState() && GetActiveDialog() != nullptr && GetModalJob() == nullptr &&
           GetParallelJob() == nullptr;
}

void FeItemTradeMenu::SwitchList() {
    ItemSelectDialog* target = GetActiveDialog() == &m_right ? &m_left : &m_right;
    FeGroupBase* top = GetTopGroup();
    if (top == nullptr || top == target) return;
    top->Close();
    RemoveGroup(top);
    PushGroup(target);
}

FeItemTradeMenu::PointerTargets& FeItemTradeMenu::GetPointerTargets() const {
    if (m_targets != nullptr) return *m_targets;
    return const_cast<LayoutTargets&>(m_layoutTargets);
}

// The grids answer the item their cell under the point shows (scrolling included).
zk_int32 FeItemTradeMenu::LayoutTargets::HitListEntry(zk_int32 list, zk_float32 x, zk_float32 y) {
    ItemSelectDialog& dialog = list == kRightList ? m_menu->m_right : m_menu->m_left;
    const zk_int32 index = dialog.FindCellAt(x, y);
    return index >= 0 && index < dialog.GetItemList().GetCount() ? index : -1;
}

zk_int32 FeItemTradeMenu::LayoutTargets::HitTab(zk_float32 x, zk_float32 y) {
    const zk_int32 index = m_menu->GetTabs().FindCellAt(x, y);
    return index >= 0 && index < m_menu->GetCategoryCount() ? index : -1;
}

bool FeItemTradeMenu::LayoutTargets::HitMenuArea(zk_float32 x, zk_float32 y) {
    const FrontendEx::SceneObjProxy area(m_menu->GetSceneProxy(), FrontendEx::ComponentPath{kPointerAreaPart});
    // A layout without the part counts as all menu: a click can then never close it by mistake.
    return area.Get() == nullptr || area.HitTest(x, y);
}

bool FeItemTradeMenu::HitTestLists(zk_float32 x, zk_float32 y, DecideTarget& target) const {
    PointerTargets& targets = GetPointerTargets();
    const zk_int32 lists[2] = {kLeftList, kRightList};
    for (zk_int32 list : lists) {
        ItemSelectDialog* dialog = const_cast<ItemSelectDialog*>(list == kRightList ? &m_right : &m_left);
        const zk_int32 index = targets.HitListEntry(list, x, y);
        if (index >= 0 && index < dialog->GetItemList().GetCount()) {
            target.dialog = dialog;
            target.index = index;
            return true;
        }
    }
    return false;
}

FeItemTradeMenu::DecideTarget FeItemTradeMenu::FindDecideTarget() const {
    DecideTarget target;
    const FeManager* manager = GetFrontEndManager();
    const FePointerState* pointer = manager != nullptr ? manager->GetPointerState() : nullptr;
    if (pointer != nullptr && (pointer->GetHeldWord() & FeInputBit::kPointerMoved) != 0) {
        const zk_float32* position = pointer->GetPositionWords();
        HitTestLists(position[0], position[1], target);
        return target;
    }
    if (m_left.GetItemList().GetCount() > 0)
        target.dialog = const_cast<ItemSelectDialog*>(&m_left);
    else if (m_right.GetItemList().GetCount() > 0)
        target.dialog = const_cast<ItemSelectDialog*>(&m_right);
    if (target.dialog != nullptr) target.index = 0;
    return target;
}

void FeItemTradeMenu::OnDecide() {
    const DecideTarget target = FindDecideTarget();
    if (target.dialog == nullptr) return;
    target.dialog->SetCursor(target.index);
    PushGroup(target.dialog);
}

bool FeItemTradeMenu::HandlePointer(const FeMenuInput& input) {
    const zk_float32 x = input.pointerX;
    const zk_float32 y = input.pointerY;
    PointerTargets& targets = GetPointerTargets();
    if ((input.pressed & FeInputBit::kPointerButton1) != 0) {
        if (GetGroupCount() == 0) {
            // A click on a tab is the tabs' own.
            if (targets.HitTab(x, y) >= 0) return false;
            if (!targets.HitMenuArea(x, y)) OnCancel();
            return true;
        }
        ItemSelectDialog* dialog = GetActiveDialog();
        if (dialog != nullptr && GetTopGroup() == dialog && !dialog->IsInSubState()) {
            const zk_int32 tab = targets.HitTab(x, y);
            if (tab < 0) return false;
            const FeMenuInput empty;
            dialog->Close();
            RemoveGroup(dialog);
            CategoryListCtrl& tabs = GetTabs();
            tabs.ReleaseCursor();
            tabs.SetCursor(tab);
            tabs.Update(0.0f, empty);
            FeNpcItemSelectBaseMenu::Update(0.0f, empty);
            EnterItemList();
            return true;
        }
        return false;
    }
    if ((input.held & FeInputBit::kPointerMoved) == 0) return false;
    DecideTarget hit;
    if (!HitTestLists(x, y, hit)) return false;
    if (GetGroupCount() == 0) {
        EnterItemList();
        return true;
    }
    ItemSelectDialog* active = GetActiveDialog();
    if (active != nullptr && hit.dialog != active && CanSwitchList()) {
        SwitchList();
        return true;
    }
    return false;
}

bool FeItemTradeMenu::CanCollectCommands() const {
    if (GetModalJob() != nullptr || GetParallelJob() != nullptr) return false;
    const FeGroupBase* top = GetTopGroup();
    if (top != nullptr && top != &m_left && top != &m_right) return false;
    return !m_left.IsInSubState() && !m_right.IsInSubState();
}

void FeItemTradeMenu::GetKeyGuide(FrontendEx::FexKeyGuideList& list) const {
    list.count = 0;
    if (!CanCollectCommands()) return;
    FeNpcItemSelectBaseMenu::GetKeyGuide(list);
    // The switch keys come after the table's commands (Add skips one already listed).
    const FrontendEx::FexCommandList& commands = GetSetup().commands;
    for (zk_int32 i = 0; i < commands.GetCount(); ++i) {
        const FrontendEx::FexKeyGuideEntry& entry = commands.GetEntry(i);
        if (entry.key == FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kSwitchList) ||
            entry.key == FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kSwitchListSecond))
            list.Add(entry);
    }
}

void FeItemTradeMenu::Update(zk_float32 frameTime, const FeMenuInput& input) {
    const FeMenuInput empty;
    FeMenuInput copy = input;
    // While the parallel job runs the pointer sees no buttons; a closed menu takes none.
    if (IsActiveNext() && HandlePointer(GetParallelJob() != nullptr ? empty : copy)) copy = empty;
    ItemSelectDialog* active = GetActiveDialog();
    // An emptied list gives the input to the other one; with both empty the tabs get it back.
    if (active != nullptr && active->GetItemList().GetCount() == 0) {
        const ItemSelectDialog* other = active == &m_left ? &m_right : &m_left;
        if (other->GetItemList().GetCount() > 0) {
            SwitchList();
        } else {
            active->Close();
            RemoveGroup(active);
            GetTabs().Invalidate();
        }
    }
    active = GetActiveDialog();
    ItemSelectDialog* dialogs[2] = {&m_left, &m_right};
    for (ItemSelectDialog* dialog : dialogs) {
        if (dialog == active) continue;
        dialog->Update(frameTime, empty);
        // Only a list without the input comes to rest: the active one keeps its focused cell.
        dialog->ResetCellAnimations();
    }
    FeNpcItemSelectBaseMenu::Update(frameTime, copy);
}

void FeItemTradeMenu::OnOpen() {
    FeNpcItemSelectBaseMenu::OnOpen();
    FrontendEx::SceneObjProxy(GetSceneProxy(), FrontendEx::ComponentPath{kTitlePart, kLeftTitlePart, kTitleText})
        .Text.SetTextId(m_leftTitle);
    FrontendEx::SceneObjProxy(GetSceneProxy(), FrontendEx::ComponentPath{kTitlePart, kRightTitlePart, kTitleText})
        .Text.SetTextId(m_rightTitle);
    m_left.Setup(GetFeDynamicAllocator(), GetSceneProxy()->GetScene());
    m_right.Setup(GetFeDynamicAllocator(), GetSceneProxy()->GetScene());
    RefreshItemList(ItemSelectDialog::kSelectFirst);
}

void FeItemTradeMenu::OnClose() {
    m_left.Close();
    m_right.Close();
    FeNpcItemSelectBaseMenu::OnClose();
}

void FeItemTradeMenu::RefreshView() {
    ItemSelectDialog* active = GetActiveDialog();
    ItemSelectDialog* other = active == &m_right ? &m_left : &m_right;
    other->Redraw();
    (active != nullptr ? active : &m_left)->Redraw();
}

void FeItemTradeMenu::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    // The explanation of an entry that is going away must not stay on screen.
    FeManager* manager = GetFrontEndManager();
    if (FeOperatorCommonBase* common = manager != nullptr ? manager->GetCommonOperator() : nullptr)
        common->CloseItemInfoWindow();
    m_left.ReleaseItems(allocator);
    m_right.ReleaseItems(allocator);
    FeNpcItemSelectBaseMenu::ReleaseItems(allocator);
}

// ---- FeItemBoxTradePage

FeItemBoxTradePage::FeItemBoxTradePage(const ItemMenuSetup& setup)
    : FeItemTradeMenu(FeItemTradeMenuDetail::BoxSetup(setup), FeTextId{kTextCategory, kLeftTitle},
                      FeTextId{kTextCategory, kRightTitle}),
      m_box(FeItemDataRepository::CreateBoxStored()) {
    FrontendEx::FexKeyGuideEntry sort;
    sort.key = FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kExtraB);
    sort.sound = FeCommandSE{kSortSound, FeCommandSE::kTablePriority};
    sort.action = MakeCommandExecFunctor(FeMemberFunctor<FeItemBoxTradePage, void>{this, &FeItemBoxTradePage::OpenSortDialog});
    sort.enabled = MakeCommandPredicate(FeConstMemberFunctor<FeItemBoxTradePage, bool>{this, &FeItemBoxTradePage::CanSort});
    GetCommands().Add(sort);
}

bool FeItemBoxTradePage::CanSort() const {
    FeItemBoxTradePage* self = const_cast<FeItemBoxTradePage*>(this);
    const bool busy = GetModalJob() != nullptr || GetParallelJob() != nullptr;
    const bool subState = self->GetLeftDialog().IsInSubState() || self->GetRightDialog().IsInSubState();
    return FeItemBoxMenu::CanSort(GetCurrentCategory(), busy, self->GetTabs().IsActiveNext(), subState);
}

void FeItemBoxTradePage::OpenSortDialog() {
    if (!CanSort()) return;
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> dialog =
        FeItemBoxMenu::OpenSortDialog(GetCurrentCategory(), this, this);
    if (dialog) SetModalJob(ZKUT::ZKReferencePointer<FeJob>(dialog.Get()));
}

FeItemBoxTradePage::~FeItemBoxTradePage() = default;

void FeItemBoxTradePage::BuildBoxList(zk_int32 tab, FeItemList& out) const {
    out.count = 0;
    out.kind = FeItemContent::kBoxStored;
    if (!m_box || tab < 0 || tab >= FeItemBoxMenu::kTabCount) return;
    std::unique_ptr<FeItemList> all = std::make_unique<FeItemList>();
    m_box->BuildList(0, *all);
    const FeItemBoxTab& kinds = FeItemBoxMenu::GetTab(tab);
    for (zk_int32 n = 0; n < all->count && out.count < FeItemList::kCapacity; ++n)
        if (FeItemTradeMenuDetail::TabListsKind(kinds, FeItemTradeMenuDetail::KindOfSlot(all->lines[n].slot)))
            out.lines[out.count++] = all->lines[n];
}

void FeItemBoxTradePage::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    ++m_listRefreshes;
    const zk_int32 tab = GetTabs().GetCursor();
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    BuildBoxList(tab, *list);
    GetRightDialog().SetItemList(GetCurrentCategory(), *list, policy, FeItemData());
    list->count = 0;
    if (GetRepository()) GetRepository()->BuildList(tab, *list);
    GetLeftDialog().SetItemList(GetCurrentCategory(), *list, policy, FeItemData());
}

bool FeItemBoxTradePage::IsCategoryEmpty(zk_int32 index) const {
    if (index < 0 || index >= FeItemBoxMenu::kTabCount) return true;
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    if (GetRepository()) GetRepository()->BuildList(index, *list);
    const zk_int32 carried = list->count;
    BuildBoxList(index, *list);
    return FeItemBoxMenu::IsCategoryEmpty(carried, list->count);
}

ZKUT::ZKReferencePointer<FeJob> FeItemBoxTradePage::MakeMoveSequence(const FeItemSlotKey& entry) {
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
    const FeTradeEntry facts = FeMakeTradeEntry(entry, FeItemTradeMenuDetail::KindOfSlot(entry.slot));
    JobPointer move = m_rules.MakeMoveJob(facts, this);
    if (!move) return JobPointer();
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    sequence->Add(move);
    sequence->Add(MakeFunctorJob(FeMemberFunctor<FeItemBoxTradePage, bool>{this, &FeItemBoxTradePage::RefreshAfterMove}));
    return JobPointer(sequence.Get());
}

bool FeItemBoxTradePage::RefreshAfterMove() {
    RefreshItemList(ItemSelectDialog::kKeepEntry);
    GetTabs().Invalidate();
    return true;
}

void FeItemBoxTradePage::PlaceCountDialog(const ItemCellParts& parts) {
    const FrontendEx::FexVector2 position = parts.cell.Position.Get();
    const FrontendEx::FexVector2 size = parts.cell.Size.Get();
    const zk_uint8 variant = GetActiveDialog() == &GetLeftDialog() ? 1 : 0;
    m_rules.GetCountDialog().SetPlacement(variant, position.x + size.x * 0.5f, position.y + size.y * 0.5f);
}

void FeItemBoxTradePage::MoveEntry(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    PlaceCountDialog(parts);
    const ZKUT::ZKReferencePointer<FeJob> job = MakeMoveSequence(entry);
    if (job) SetModalJob(job);
}

void FeItemBoxTradePage::OnLeftItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    MoveEntry(entry, parts);
}

void FeItemBoxTradePage::OnRightItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    MoveEntry(entry, parts);
}

// ---- FeEquipmentPresentTradePage

FeEquipmentPresentTradePage::FeEquipmentPresentTradePage(const ItemMenuSetup& setup)
    : FeItemTradeMenu(FeItemTradeMenuDetail::PresentSetup(setup), FeTextId{kTextCategory, kLeftTitle},
                      FeTextId{kTextCategory, kRightTitle}) {
    m_rules.SetMenuWindow(this);
    m_rules.SetHost(this);
}

FeEquipmentPresentTradePage::~FeEquipmentPresentTradePage() { m_rules.SetHost(nullptr); }

void FeEquipmentPresentTradePage::OnOpen() {
    // The rules are a group of their own: open, they can close when the present ends.
    if (!m_rules.IsActiveNext()) m_rules.Open();
    FeItemTradeMenu::OnOpen();
}

void FeEquipmentPresentTradePage::OnCancel() { m_rules.OnCancel(); }

void FeEquipmentPresentTradePage::OnPresentEnded() { FeItemTradeMenu::OnCancel(); }

void FeEquipmentPresentTradePage::OnPresentDeclined() {
    if (!GetTabs().IsActiveNext()) GetTabs().Open();
}

zk_int32 FeEquipmentPresentTradePage::GetTabKind() {
    const FeItemDataRepository* repository = GetRepository();
    const zk_int32 tab = GetTabs().GetCursor();
    if (repository == nullptr || tab < 0 || tab >= repository->GetTabCount()) return -1;
    return repository->GetTab(tab).code;
}

void FeEquipmentPresentTradePage::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    const zk_int32 slotOfTab = FeGroupNpcMenuEquipmentPresent::GetKindSlot(GetTabKind());
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    list->kind = FeItemContent::kEquipPresent;
    for (zk_int32 slot = 0; slot < FeGroupNpcMenuEquipmentPresent::kKindCount; ++slot) {
        const FeTradeEntry& choice = m_rules.GetChoice(slot);
        if (choice.index != 0xFFFF) list->lines[list->count++] = FeItemList::Line{static_cast<zk_uint16>(choice.index), 0};
    }
    GetRightDialog().SetItemList(1, *list, policy, FeItemData());
    const zk_int32 chosen = slotOfTab >= 0 ? m_rules.GetChoice(slotOfTab).index : 0xFFFF;
    std::unique_ptr<FeItemList> carried = std::make_unique<FeItemList>();
    if (GetRepository()) GetRepository()->BuildList(GetTabs().GetCursor(), *carried);
    list->count = 0;
    for (zk_int32 n = 0; n < carried->count; ++n)
        if (carried->lines[n].slot != chosen) list->lines[list->count++] = carried->lines[n];
    GetLeftDialog().SetItemList(1, *list, policy, FeItemData());
}

void FeEquipmentPresentTradePage::OnLeftItemDecided(const FeItemSlotKey& entry, const ItemCellParts&) {
    const FeTradeEntry facts = FeMakeTradeEntry(entry, GetTabKind());
    if (facts.unavailable) return;
    m_rules.ChooseItem(facts);
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}

void FeEquipmentPresentTradePage::OnRightItemDecided(const FeItemSlotKey& entry, const ItemCellParts&) {
    for (zk_int32 slot = 0; slot < FeGroupNpcMenuEquipmentPresent::kKindCount; ++slot) {
        const FeTradeEntry choice = m_rules.GetChoice(slot);
        if (choice.index == entry.slot && choice.index != 0xFFFF) {
            m_rules.UnchooseItem(choice);
            break;
        }
    }
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}
