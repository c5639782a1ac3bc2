/*
 * Shows a popup grid of commands and runs the job behind the one chosen. Create builds the dialog
 * with its layout scene, OnOpen fills the cells from the settings, and HandleInput follows the
 * cursor on each step. The decide key reaches Decide through a hook in m_commands; Decide wraps
 * the command's job in a modal sequence that marks the popup busy, plays it out and brings it
 * back. While m_busy is set, input is withheld and further decides are ignored. The settings are
 * borrowed and read through a pointer, so they have to outlive the dialog.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"

#include <new>

#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FrontendEx {

namespace FexCommandSelectDialogDetail {

const zk_wchar kEmpty[] = {0};

// The decide key's action and the cancel key's: the popup's own hooks.
class GroupHook : public FeCommandExecFunctor {
public:
    GroupHook(FexCommandSelectDialog* dialog, bool decide) : m_dialog(dialog), m_decide(decide) {}
    void Execute() override {
        if (m_decide)
            m_dialog->OnDecide();
        else
            m_dialog->OnCancel();
    }

private:
    FexCommandSelectDialog* m_dialog;
    bool m_decide;
};

// The extra key is never available while the popup's list is searched.
class NeverTest : public FeCommandPredicate {
public:
    bool Test() override { return false; }
};
class NeverAction : public FeCommandExecFunctor {
public:
    void Execute() override {}
};

}  // namespace FexCommandSelectDialogDetail

SceneObjProxy FexCommandSelectDialog::GridLayoutAdapter::GetCell(zk_int32 column, zk_int32 row) {
    if (!m_resource) return SceneObjProxy();
    return SceneObjProxy(m_scene, m_resource->GetCellPath(column, row));
}

SceneObjProxy FexCommandSelectDialog::GridLayoutAdapter::GetListRoot(zk_int32) {
    if (!m_resource) return SceneObjProxy();
    return SceneObjProxy(m_scene, m_resource->GetListRootPath());
}

SceneObjProxy FexCommandSelectDialog::GridLayoutAdapter::GetCellHitArea(zk_int32 column, zk_int32 row) {
    return GetCell(column, row).Child(ComponentPath{kCellHitAreaId});
}

SceneObjProxy FexCommandSelectDialog::GridLayoutAdapter::GetHitArea() {
    if (!m_resource) return SceneObjProxy();
    return SceneObjProxy(m_scene, m_resource->GetHitArea());
}

FexCommandSelectDialog::FexCommandSelectDialog(const FexCommandSelectSettings* settings, FexMenuWindow* host,
                                               const ZKUT::ZKReferencePointer<LayoutProxy>& adapter)
    : FexGridControl(adapter), m_settings(settings), m_host(host) {
    using namespace FexCommandSelectDialogDetail;
    // The adapter is made before the dialog, with no scene proxy, and is bound here to the
    // dialog's holder. The cast relies on the caller passing a GridLayoutAdapter, as Create does.
    static_cast<GridLayoutAdapter*>(adapter.Get())->SetSceneProxy(&m_holder);
    FexKeyGuideEntry decide;
    decide.key = FexKeyGuideKey::At(FexKeyGuideKey::kDecide);
    decide.sound = settings->decideSound;
    decide.action = FeNewDynamic<GroupHook>(this, true);
    m_commands.Add(decide);
    // Has to stay the second entry added: GetKeyGuide fetches the cancel command as entry 1.
    m_commands.Add(FexKeyGuideKey::At(FexKeyGuideKey::kCancel), FeNewDynamic<GroupHook>(this, false));
    m_commands.Add(FexKeyGuideKey::At(FexKeyGuideKey::kExtra), FeNewDynamic<NeverAction>(), FeNewDynamic<NeverTest>());
    m_commands.SetNext(const_cast<FexCommandList*>(settings->furtherCommands));
}

FexCommandSelectDialog* FexCommandSelectDialog::Create(const FexCommandSelectSettings* settings, FexMenuWindow* host) {
    if (settings == nullptr || !settings->resource) return nullptr;
    ZKKR::ZKAllocator* allocator = GetFeDynamicAllocator();
    if (allocator == nullptr) return nullptr;
    ZKUT::ZKReferencePointer<LayoutProxy> adapter(
        FeNewOn<GridLayoutAdapter>(allocator, nullptr, settings->resource).Get());
    if (!adapter) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(FexCommandSelectDialog), alignof(FexCommandSelectDialog));
    if (block == nullptr) return nullptr;
    FexCommandSelectDialog* dialog = ::new (block) FexCommandSelectDialog(settings, host, adapter);
    // Set before the scene can fail below, because Destroy frees the block through this member.
    dialog->m_allocator = allocator;
    FeLayoutSceneLinked* scene = settings->resource->CreateScene(allocator);
    if (scene == nullptr) {
        // Without a scene the half-built dialog goes through Destroy, whose destructor copes with
        // a holder that has no scene.
        Destroy(dialog);
        return nullptr;
    }
    dialog->m_holder.SetScene(scene);
    dialog->m_holder.ResetScene();
    dialog->m_holder.GetFrameCtrl().PlayAnimation(kLabelCreate, 1, 0.0f);
    dialog->Setup(allocator, scene);
    return dialog;
}

void FexCommandSelectDialog::Destroy(FexCommandSelectDialog* dialog) {
    if (dialog == nullptr) return;
    // Read out first, as the member is gone once the destructor has run.
    ZKKR::ZKAllocator* allocator = dialog->m_allocator;
    dialog->~FexCommandSelectDialog();
    allocator->Free(dialog);
}

FexCommandSelectDialog::~FexCommandSelectDialog() {
    // The modal job goes first: its steps can be bound to this object and play animations on the
    // scene destroyed below.
    ClearModalJob();
    if (FeLayoutSceneLinked* scene = m_holder.GetScene()) {
        m_holder.SetScene(nullptr);
        FeLayoutSystem::DestroyScene(scene);
    }
    m_commands.Clear();
}

void FexCommandSelectDialog::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* scene) {
    m_holder.SetScene(scene);
    m_allocator = allocator;
    At(GetResource()->GetRootPath()).Frame.SetFrame(0.0f, 0);
    FexGridControl::Setup(allocator, scene);
    RefreshCells();
}

const FexCommandSelectDialog::Command* FexCommandSelectDialog::CommandAt(zk_int32 index) const {
    // Checked against the count taken at opening and the settings' present count. If the settings
    // drop from 5 commands to 3 while open, index 3 passes the first test and gives null on the
    // second.
    if (index < 0 || index >= m_commandCount || static_cast<zk_uint32>(index) >= m_settings->GetCommandCount())
        return nullptr;
    return m_settings->commands[static_cast<zk_uint32>(index)].Get();
}

void FexCommandSelectDialog::RefreshCells() {
    ResourceProxy* resource = GetResource();
    FeObjectBase* const* items = GetItems();
    for (zk_int32 cell = 0; cell < GetCellCount(); ++cell) {
        // The cell number is turned into an item index first; a cell beyond the last command gets
        // null and is blanked below.
        const Command* command = CommandAt(CellToItemIndex(cell));
        const SceneObjProxy caption = At(resource->GetCaptionPath(cell));
        const SceneObjProxy right = At(resource->GetRightTextPath(cell));
        const SceneObjProxy icon = At(resource->GetIconPath(cell));
        zk_int32 state = FeObjectBase::kStateHidden;
        if (command != nullptr) {
            if (command->caption != nullptr) {
                caption.SetCaption(command->caption);
            } else {
                caption.SetStyledCaption(FexStyledCaption{command->styledCaption.c_str(),
                                                          static_cast<zk_uint32>(command->styleLabel),
                                                          command->styleChild});
            }
            right.SetCaption(command->secondText.c_str());
            // A second icon value of 0 means no icon: the image is hidden, though still set.
            icon.Visible.SetVisible(command->icon[1] != 0);
            icon.Image.SetIcon(FeIconKey{command->icon[0], command->icon[1]}, 0, 0);
            At(resource->GetStatePath(cell)).Frame.PlayAnimation(command->enabled != 0 ? kLabelEnabled : kLabelDisabled, 0, 0.0f);
            // A disabled command is put in kStateAppearing, so the cursor's item loses its focused
            // state when its command becomes disabled.
            state = command->enabled != 0 ? FeObjectBase::kStateNormal : FeObjectBase::kStateAppearing;
        } else {
            caption.SetStyledCaption(FexStyledCaption{FexCommandSelectDialogDetail::kEmpty, kLabelStyle, kStyleChild});
            right.SetCaption(FexCommandSelectDialogDetail::kEmpty);
            icon.Visible.SetVisible(false);
        }
        FeObjectBase* item = items != nullptr ? items[cell] : nullptr;
        if (item == nullptr) continue;
        // The cursor's item keeps its focus while its command stays selectable.
        if (state == FeObjectBase::kStateNormal && item->GetState() == FeObjectBase::kStateFocused) continue;
        if (item->GetState() == state) continue;
        item->SetState(state);
        item->ApplyState();
    }
}

bool FexCommandSelectDialog::IsTopOfHost() const {
    return m_host == nullptr || m_host->GetTopGroup() == this;
}

void FexCommandSelectDialog::RefreshHelp() {
    const Command* command = CommandAt(GetCursor());
    const FeTextId first = command != nullptr ? command->help[0] : FeTextId{};
    const FeTextId second = command != nullptr ? command->help[1] : FeTextId{};
    if (first.IsBlank() && second.IsBlank()) return;
    ResourceProxy* resource = GetResource();
    const SceneObjProxy help1 = At(resource->GetHelpPath1());
    const SceneObjProxy help2 = At(resource->GetHelpPath2());
    const FexKeyGuide guide(first, second);
    // The order is crossed: the first help line takes the guide's second text, the second line its
    // first.
    help1.SetStyledCaption(FexStyledCaption{guide.GetSecond().c_str(), kLabelStyle, kStyleChild});
    help2.SetStyledCaption(FexStyledCaption{guide.GetFirst().c_str(), kLabelStyle, kStyleChild});
    const bool has1 = help1.Get() != nullptr;
    const bool has2 = help2.Get() != nullptr;
    if (has1 && has2) return;
    // What the popup cannot show goes to the host's help bar.
    const FexKeyGuide rest(has2 ? FeTextId{} : first, has1 ? FeTextId{} : second);
    if (m_host != nullptr) m_host->ShowHelp(rest);
}

void FexCommandSelectDialog::ApplyTitleLabelMode() {
    const zk_uint32 label = m_settings->titleLabelMode != 0 ? kLabelTitle : kLabelNoTitle;
    SceneObjProxy root = At(GetResource()->GetRootPath());
    // HandleInput comes here on each step, so the animation is started only on a change; otherwise
    // it would restart every time.
    if (root.Frame.GetCurrentAnimation() != label) root.Frame.PlayAnimation(label, 1, 0.0f);
}

void FexCommandSelectDialog::StartPreviewJob(zk_int32 index) {
    if (m_settings->preview == 0) return;
    const Command* command = CommandAt(index);
    if (command == nullptr || !command->creator) return;
    SetModalJob(command->creator->CreateJob());
}

void FexCommandSelectDialog::OnOpen() {
    // Undoes the suspension that Leave requests, which Return does not lift when the sequence ends
    // before its last step.
    RequestInputSuspend(false);
    if (m_holder.GetScene() == nullptr) return;
    // Stepped before the title and the commands are read, so changes it makes to the settings
    // count for this opening.
    if (m_settings->openCreator) StepJobOnce(m_settings->openCreator->CreateJob());
    ResourceProxy* resource = GetResource();
    At(resource->GetTitlePath()).SetCaption(m_settings->title != nullptr ? m_settings->title : FexCommandSelectDialogDetail::kEmpty);
    m_commandCount = static_cast<zk_int32>(m_settings->GetCommandCount());
    SetItemCount(m_commandCount);
    RefreshCells();
    ResetItemStates();
    SetCursorAndRefresh(m_settings->initialCursor);
    StartPreviewJob(m_settings->initialCursor);
    // The cursor's preview has started: the next input step must not start it again.
    m_lastCursor = GetCursor();
    m_busy = 0;
    m_holder.GetFrameCtrl().PlayAnimation(kLabelShown, 0, 0.0f);
    m_closed = 0;
    ApplyTitleLabelMode();
    // Position 0, 0 means the root is not moved. One value other than 0 is enough to set both: 0,
    // 40 puts the root at x 0.
    if (m_settings->position[0] != 0.0f || m_settings->position[1] != 0.0f)
        At(resource->GetRootPath()).Position.Set(m_settings->position[0], m_settings->position[1]);
    At(resource->GetHelpPath1()).SetCaption(FexCommandSelectDialogDetail::kEmpty);
    At(resource->GetHelpPath2()).SetCaption(FexCommandSelectDialogDetail::kEmpty);
}

void FexCommandSelectDialog::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    // Without close-after-success the decide keeps the popup busy for one input step only; with
    // it, a sequence that ended without bringing the popup back leaves it busy until it closes.
    if (m_busy != 0) {
        if (IsIdle()) Close();
        if (m_settings->closeAfterSuccess == 0) m_busy = 0;
    }
    const FeMenuInput empty;
    const bool blocked = !IsIdle() || suspended || m_busy != 0;
    FexGridControl::HandleInput(frameTime, suspended, blocked ? empty : input);
    const zk_int32 cursor = GetCursor();
    if (cursor != m_lastCursor) {
        m_lastCursor = cursor;
        StartPreviewJob(cursor);
    }
    // Limited to the top group, so a popup under another one does not overwrite the help shown for
    // that one.
    if (IsIdle() && IsTopOfHost()) RefreshHelp();
    ApplyTitleLabelMode();
}

void FexCommandSelectDialog::OnDecide() { Decide(GetCursor()); }

void FexCommandSelectDialog::Decide(zk_int32 index) {
    const Command* command = CommandAt(index);
    if (command == nullptr || index >= m_commandCount || m_busy != 0) return;
    ZKUT::ZKReferencePointer<FeJobCreator> creator = command->creator;
    // In preview mode the command's own creator already serves as the preview when the cursor
    // moves, so a decide runs the common one when there is one.
    if (m_settings->preview != 0 && m_settings->commonCreator && m_settings->commonCreator.Get() != creator.Get())
        creator = m_settings->commonCreator;
    if (!creator) return;
    typedef JOB_MEMBER_FUNCTOR_ARG0<FexCommandSelectDialog> Step;
    typedef JOB_MEMBER_FUNCTOR_ARG1<FexCommandSelectDialog, bool> BusyStep;
    ZKUT::ZKReferencePointer<FeJob> leave;
    ZKUT::ZKReferencePointer<FeJob> back;
    // Close style plays the whole popup out and back; otherwise only the chosen cell flashes and
    // the popup stays on screen.
    if (m_settings->UsesCloseStyle()) {
        leave = MakeFunctorJob(Step{&FexCommandSelectDialog::Leave, this});
        back = MakeFunctorJob(Step{&FexCommandSelectDialog::Return, this});
    } else {
        // Item index to cell number: with item 4 in the first cell, choosing item 6 gives cell 2.
        m_flashCell = index - CellToItemIndex(0);
        leave = MakeFunctorJob(Step{&FexCommandSelectDialog::FlashLeave, this});
        back = MakeFunctorJob(Step{&FexCommandSelectDialog::FlashReturn, this});
    }
    const bool closeAfter = m_settings->closeAfterSuccess != 0;
    // Turns the command's success into the branch's result. With close-after-success it gives 3,
    // which ends the sequence before the return step and leaves m_busy set for HandleInput to
    // close on; without it, 2 lets the return step run.
    ZKUT::ZKReferencePointer<FeJob> inner(FeNewDynamic<FeJobSequence::IfElseJob>(
        closeAfter ? MakeFixResultJob2() : MakeFixResultJob3(), MakeFixResultJob3(), MakeFixResultJob2()).Get());
    // A failed command clears m_busy and goes on to the return step, so the popup comes back and
    // can be used again.
    ZKUT::ZKReferencePointer<FeJob> branch(FeNewDynamic<FeJobSequence::IfElseJob>(
        MakeDynamicCreateJob(creator), inner, MakeFunctorJob(BusyStep{&FexCommandSelectDialog::SetBusy, false, this})).Get());
    ZKUT::ZKReferencePointer<FeJob> sequence(FeJobSequence::Sequence(
        MakeFunctorJob(BusyStep{&FexCommandSelectDialog::SetBusy, true, this}), leave, branch, back).Get());
    SetModalJob(sequence);
}

void FexCommandSelectDialog::Leave() {
    m_holder.GetFrameCtrl().PlayAnimation(kLabelLeave, 0, 0.0f);
    m_closed = 1;
    RequestInputSuspend(true);
}

void FexCommandSelectDialog::Return() {
    m_holder.GetFrameCtrl().PlayAnimation(kLabelShown, 0, 0.0f);
    m_closed = 0;
    RequestInputSuspend(false);
}

void FexCommandSelectDialog::FlashLeave() {
    // Cells are numbered row by row: with 2 columns, cell 5 is column 1, row 2.
    SceneObjProxy cell = GetCellProxy(m_flashCell % GetColumns(), m_flashCell / GetColumns());
    // Kept so that FlashReturn can put back the enabled or disabled look the cell had.
    m_flashLabel = cell.Frame.GetCurrentAnimation();
    cell.Frame.PlayAnimation(kLabelFlash, 0, 0.0f);
}

// Relies on FlashLeave having stored the label, and on m_flashCell not changing between the two.
void FexCommandSelectDialog::FlashReturn() {
    SceneObjProxy cell = GetCellProxy(m_flashCell % GetColumns(), m_flashCell / GetColumns());
    cell.Frame.PlayAnimation(m_flashLabel, 0, 0.0f);
}

void FexCommandSelectDialog::StartCancelJob() {
    if (m_settings->cancelCreator) SetModalJob(m_settings->cancelCreator->CreateJob());
}

void FexCommandSelectDialog::OnCancel() {
    // Set before Close; OnClose leaves the modal job alone, so the closing code here does not drop
    // the cancel job.
    StartCancelJob();
    Close();
}

void FexCommandSelectDialog::OnClose() {
    m_holder.GetFrameCtrl().PlayAnimation(kLabelLeave, 0, 0.0f);
    m_closed = 1;
}

void FexCommandSelectDialog::GetKeyGuide(FexKeyGuideList& list) const {
    // The cancel entry is offered only while the popup has no groups of its own, is the host's top
    // group and is idle.
    if (GetGroupCount() > 0 || m_settings->cancelInKeyGuide == 0 || !IsTopOfHost() || !IsIdle()) return;
    FexKeyGuideEntry cancel = m_commands.GetEntry(1);
    list.Add(cancel);
}

FeLayoutSceneLinked* FexCommandSelectCustomResourceProxy::CreateScene(ZKKR::ZKAllocator* allocator) {
    const FeLayoutFile* layout = m_source != nullptr ? m_source->GetLayout() : nullptr;
    // Null makes Create destroy the new dialog and answer null.
    if (layout == nullptr) return nullptr;
    return FeLayoutSystem::CreateScene(layout, m_layoutIndex, 0, kScenePriority, allocator);
}

}  // namespace FrontendEx
