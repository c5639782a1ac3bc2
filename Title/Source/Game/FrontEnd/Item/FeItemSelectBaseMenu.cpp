/*
 * Runs a tabbed item list menu: it registers the menu's commands, opens and closes its layout
 * scene, and keeps title, help lines and key guide in step with the selected entry. A direction
 * input leads to RefreshSelection, which refreshes the view, tells the component the current
 * category and picks the help text. Explanation mode, sorting and icon help act on the active
 * dialog, and most tests first ask whether that dialog has control. The explanation flag is the
 * state shared by the four explanation tests, opening and icon help. The component is optional, so
 * each use checks it for null.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeItemSelectMenuDetail {

using BaseMenuAction = FeMemberFunctor<FeItemSelectBaseMenu, void>;
using BaseMenuTest = FeConstMemberFunctor<FeItemSelectBaseMenu, bool>;
using ListGroupAction = FeMemberFunctor<FrontendEx::FexGroupList<FeGroupListLR>, void>;

void AddCommand(FrontendEx::FexCommandList& list, zk_int32 key,
                const ZKUT::ZKReferencePointer<FeCommandExecFunctor>& action,
                const ZKUT::ZKReferencePointer<FeCommandPredicate>& test) {
    list.Add(FrontendEx::FexKeyGuideKey::At(key), action, test);
}

// The functor keeps the plain menu pointer, so the command may run only while the menu exists and
// stays at the same address.
ZKUT::ZKReferencePointer<FeCommandExecFunctor> Action(FeItemSelectBaseMenu* menu, void (FeItemSelectBaseMenu::*member)()) {
    return MakeCommandExecFunctor(BaseMenuAction{menu, member});
}

ZKUT::ZKReferencePointer<FeCommandPredicate> Test(const FeItemSelectBaseMenu* menu,
                                                  bool (FeItemSelectBaseMenu::*member)() const) {
    return MakeCommandPredicate(BaseMenuTest{menu, member});
}

}  // namespace FeItemSelectMenuDetail

// ---- FeItemSelectBaseMenu

FeItemSelectBaseMenu::FeItemSelectBaseMenu(const ItemMenuSetup& setup, ItemSelectMenuComponent* component)
    : m_scene(setup.layoutSource, setup.layoutIndex), m_setup(setup), m_component(component) {
    // The commands go into the menu's own copy of the setup, so the caller's command list is not
    // changed by them.
    AddBaseCommands();
}

FeItemSelectBaseMenu::~FeItemSelectBaseMenu() = default;

// Explanation on and off are registered twice, once for spells and once for the other categories,
// each pair with its own keys and tests. The tests exclude each other, so at most one of the four
// is enabled at a time.
void FeItemSelectBaseMenu::AddBaseCommands() {
    using namespace FeItemSelectMenuDetail;
    FrontendEx::FexCommandList& list = m_setup.commands;
    // Entering the list requests its own sound.
    FrontendEx::FexKeyGuideEntry decide;
    decide.key = FrontendEx::FexKeyGuideKey::At(FeItemMenuKey::kDecide);
    decide.sound = FeCommandSE{0, FeCommandSE::kTablePriority};
    decide.action = Action(this, &FeItemSelectBaseMenu::EnterItemList);
    list.Add(decide);
    AddCommand(list, FeItemMenuKey::kCancel,
               MakeCommandExecFunctor(ListGroupAction{this, &FrontendEx::FexGroupList<FeGroupListLR>::OnCancel}),
               ZKUT::ZKReferencePointer<FeCommandPredicate>());
    AddCommand(list, FeItemMenuKey::kExplanationOn, Action(this, &FeItemSelectBaseMenu::TurnExplanationOn),
               Test(this, &FeItemSelectBaseMenu::CanTurnExplanationOn));
    AddCommand(list, FeItemMenuKey::kExplanationOff, Action(this, &FeItemSelectBaseMenu::TurnExplanationOff),
               Test(this, &FeItemSelectBaseMenu::CanTurnExplanationOff));
    AddCommand(list, FeItemMenuKey::kExplanationOnSpells, Action(this, &FeItemSelectBaseMenu::TurnExplanationOn),
               Test(this, &FeItemSelectBaseMenu::CanTurnSpellExplanationOn));
    AddCommand(list, FeItemMenuKey::kExplanationOffSpells, Action(this, &FeItemSelectBaseMenu::TurnExplanationOff),
               Test(this, &FeItemSelectBaseMenu::CanTurnSpellExplanationOff));
    AddCommand(list, FeItemMenuKey::kExtraA, Action(this, &FeItemSelectBaseMenu::RunPointerAction),
               ZKUT::ZKReferencePointer<FeCommandPredicate>());
    AddCommand(list, FeItemMenuKey::kIconHelp, Action(this, &FeItemSelectBaseMenu::OpenIconHelp),
               Test(this, &FeItemSelectBaseMenu::CanOpenIconHelp));
}

void FeItemSelectBaseMenu::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // The cell's state is set before the group update, so a modal job that starts during this
    // update shows as a pressed cell from the next frame on.
    if (ItemSelectDialog* dialog = GetActiveDialog()) {
        if (GetModalJob() != nullptr)
            dialog->PressCursorCell();
        else
            dialog->ReleaseCursorCell();
    }
    ListGroup::Update(frameTime, input);
}

void FeItemSelectBaseMenu::ReleaseItems(ZKKR::ZKAllocator* allocator) { ListGroup::ReleaseItems(allocator); }

void FeItemSelectBaseMenu::OnDirectionDefault(const FeMenuInput&) { RefreshSelection(); }

void FeItemSelectBaseMenu::OnCancel() {
    // The tabs' own cancel and the cancel command can both close the menu in one frame.
    if (IsActiveNext()) Close();
}

// A missing scene skips only the animation; selection, texts and component are still set up.
void FeItemSelectBaseMenu::OnOpen() {
    if (FeLayoutSceneLinked* scene = m_scene.GetScene()) {
        scene->Start();
        scene->PlayLabel(kAnimOpen, false, 0.0f);
    }
    // The flag must be back at 0 here, or the tests for turning the explanation on would fail
    // after reopening.
    m_explanation = 0;
    SelectCurrentItem();
    RefreshView();
    SetTitle(m_setup.title);
    // These two texts stand until ShowItemHelp replaces them, which needs a dialog that is in no
    // sub-state and no modal job.
    SetHelp(FeTextId{12, 29908}, FeTextId{12, 29104});
    if (m_component != nullptr) {
        m_component->OpenStatus();
        m_component->OpenInfo();
    }
}

void FeItemSelectBaseMenu::OnClose() {
    if (m_scene.HasScene()) {
        FeLayoutSceneLinked* scene = m_scene.GetScene();
        scene->PlayLabel(kAnimClose, false, 0.0f);
        scene->Stop();
    }
    // The component's parts close in the reverse of the order in which OnOpen opened them.
    if (m_component != nullptr) {
        m_component->CloseInfo();
        m_component->CloseStatus();
    }
    ListGroup::OnClose();
    // Items are released last, so the base class still has them while it closes.
    ReleaseItems(GetFeDynamicAllocator());
}

void FeItemSelectBaseMenu::EnterItemList() {
    RequestCommandSound(FeCommandSE{kSoundDecide, FeCommandSE::kTablePriority});
    OnDecide();
}

void FeItemSelectBaseMenu::RefreshSelection() {
    RefreshView();
    if (m_component != nullptr) m_component->ShowCategory(GetCurrentCategory(), 0);
    ShowItemHelp(GetActiveDialog());
}

// In a sub-state or under a modal job the help shown before is kept. A slot without an entry
// resolves to category 255, which counts as not a spell and so takes helpA.
void FeItemSelectBaseMenu::ShowItemHelp(ItemSelectDialog* dialog) {
    if (dialog == nullptr || dialog->IsInSubState() || GetModalJob() != nullptr) return;
    const FeItemSlotKey item = dialog->GetCurrentItem();
    const bool spell = FeItemReference::FromSlot(item).GetCategory() == kSpellCategory;
    SetHelp(spell ? m_setup.helpB : m_setup.helpA, FeTextId{0, 10000});
}

// With a dialog, control means that it is the top group and in no sub-state; a dialog that exists
// while no group is open is therefore out of control. With neither dialog nor groups the answer is
// false, so callers that need a dialog test for it themselves.
bool FeItemSelectBaseMenu::IsDialogOutOfControl() const {
    ItemSelectDialog* dialog = GetActiveDialog();
    if (dialog != nullptr && dialog->IsInSubState()) return true;
    if (GetGroupCount() > 0) return GetTopGroup() != static_cast<FeGroupBase*>(dialog);
    return dialog != nullptr;
}

// The sign of the stored property holds the sort direction and its magnitude the key. Choosing the
// current key again flips the direction: stored 3 and key 3 give -3, then key 3 gives 3. Another
// key keeps the direction: stored -3 and key 5 give -5, stored 3 and key 5 give 5. The result is
// stored in 16 bits, so keys must fit that range.
void FeItemSelectBaseMenu::OnSortKeyChosen(zk_int32 key) {
    FeItemInventory* inventory = GetFeItemInventory();
    const zk_uint8 category = GetCurrentCategory();
    const zk_int32 stored = inventory->GetSortProperty(category);
    const zk_int32 magnitude = stored < 0 ? -stored : stored;
    zk_int32 chosen = key;
    if (key == magnitude && stored != 0)
        chosen = -stored;
    else if (stored < 0)
        chosen = -key;
    inventory->SetSortProperty(category, static_cast<zk_int16>(chosen));
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}

void FeItemSelectBaseMenu::GetKeyGuide(FrontendEx::FexKeyGuideList& list) const {
    // Emptied before the control check, so a menu out of control gives an empty guide and not the
    // caller's old entries.
    list.count = 0;
    ItemSelectDialog* dialog = GetActiveDialog();
    const bool inControl = dialog == nullptr ? GetGroupCount() == 0
                                             : !dialog->IsInSubState() && GetTopGroup() == static_cast<FeGroupBase*>(dialog);
    if (!inControl) return;
    // The first entry of a key decides, listed or not: a disabled one hides the key.
    constexpr zk_int32 kSeenCapacity = 64;
    const FrontendEx::FexKeyGuideKey* seen[kSeenCapacity] = {};
    zk_int32 seenCount = 0;
    // The menu's own list comes before the linked ones, so its entry wins over a later one for the
    // same key. If its entry is disabled and a linked list has an enabled one, the key is still
    // left out.
    for (const FrontendEx::FexCommandList* walk = &m_setup.commands; walk != nullptr; walk = walk->GetNext()) {
        for (zk_int32 i = 0; i < walk->GetCount(); ++i) {
            const FrontendEx::FexKeyGuideEntry& entry = walk->GetEntry(i);
            if (entry.key == nullptr) continue;
            bool met = false;
            for (zk_int32 k = 0; k < seenCount && !met; ++k) met = seen[k]->SameAs(*entry.key);
            if (met) continue;
            if (seenCount < kSeenCapacity) seen[seenCount++] = entry.key;
            if (entry.IsEnabled() && list.count < FrontendEx::FexKeyGuideList::kCapacity)
                list.entries[list.count++] = entry;
        }
    }
}

void FeItemSelectBaseMenu::SetTitle(const FeTextId& text) {
    m_titleText = text;
    FrontendEx::SceneObjProxy part(&m_scene, FrontendEx::ComponentPath{99992700, 99992705, 99992705, 99990002});
    part.Text.SetTextId(text);
}

// A text id whose two parts are both 0 means "leave this line as it is", so one line can be
// changed alone. An id such as {0, 10000} is still written, as one part is not 0.
void FeItemSelectBaseMenu::SetHelp(const FeTextId& first, const FeTextId& second) {
    if (first.id != 0 || first.category != 0) {
        m_helpText[0] = first;
        FrontendEx::SceneObjProxy part(&m_scene, FrontendEx::ComponentPath{99992700, 99992710, 99992720, 99990002});
        part.Text.SetTextId(first);
    }
    if (second.id != 0 || second.category != 0) {
        m_helpText[1] = second;
        FrontendEx::SceneObjProxy part(&m_scene, FrontendEx::ComponentPath{99992700, 99992710, 99992715, 99990002});
        part.Text.SetTextId(second);
    }
}

void FeItemSelectBaseMenu::RunPointerAction() {
    if (m_component != nullptr) m_component->RunPointerAction();
}

void FeItemSelectBaseMenu::OpenIconHelp() {
    ItemSelectDialog* dialog = GetActiveDialog();
    if (dialog == nullptr) return;
    // Icon help ends explanation mode, so the explanation has to be turned on again afterwards.
    m_explanation = 0;
    FeGroupBase* help = dialog->GetIconHelpGroup();
    // The help group goes onto the dialog's own stack, not the menu's. The check against the top
    // group keeps a repeated command from pushing it twice.
    if (help != nullptr && dialog->GetTopGroup() != help) dialog->PushGroup(help);
}

bool FeItemSelectBaseMenu::CanTurnExplanationOn() const {
    return m_explanation == 0 && GetActiveDialog() != nullptr && !IsDialogOutOfControl() &&
           GetCurrentCategory() != kSpellCategory;
}

// Unlike the test for turning it on, this one asks for neither a dialog nor control, so an active
// explanation can be ended while another group is on top.
bool FeItemSelectBaseMenu::CanTurnExplanationOff() const {
    return m_explanation == 1 && GetCurrentCategory() != kSpellCategory;
}

bool FeItemSelectBaseMenu::CanTurnSpellExplanationOn() const {
    return m_explanation == 0 && GetActiveDialog() != nullptr && !IsDialogOutOfControl() &&
           GetCurrentCategory() == kSpellCategory;
}

bool FeItemSelectBaseMenu::CanTurnSpellExplanationOff() const {
    return m_explanation == 1 && GetCurrentCategory() == kSpellCategory;
}

// The icon help may come from the dialog or from the component's help content; either is enough
// once the dialog has control.
bool FeItemSelectBaseMenu::CanOpenIconHelp() const {
    ItemSelectDialog* dialog = GetActiveDialog();
    if (dialog == nullptr || dialog->IsInSubState() || GetTopGroup() != static_cast<FeGroupBase*>(dialog)) return false;
    return dialog->HasIconHelp() || (m_component != nullptr && m_component->HasHelpContent());
}
