/*
 * Runs one frame of a menu window by deciding who receives the input: the key-guide key first,
 * then the top pushed group or, with an empty stack, the command list and after it the owner.
 * Input taken by the key-guide key or a command is replaced by an empty one, so a single press
 * does not act twice. Groups, owner and jobs are stepped even when their input is empty. The stack
 * is a packed array whose last used slot is the top.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandPopupStandIn.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FrontendEx {

bool FexKeyGuideList::Add(const FexKeyGuideEntry& entry) {
    if (count >= kCapacity) return false;
    entries[count++] = entry;
    return true;
}

FexMenuWindow::~FexMenuWindow() {
    ClearModalJob();
    ClearParallelJob();
}

FeManager* FexMenuWindow::GetFrontEndManager() const { return m_manager != nullptr ? m_manager : GetFeManager(); }

bool FexMenuWindow::PushGroup(FeGroupBase* group) {
    if (group == nullptr || m_groupCount >= kGroupCapacity) return false;
    group->SetParent(m_owner);
    group->Open();
    // An opened group becomes active from the next frame, so its coming state, not the current
    // one, tells whether the open succeeded.
    if (!group->IsActiveNext()) return false;
    m_groups[m_groupCount++] = group;
    return true;
}

void FexMenuWindow::RemoveGroup(FeGroupBase* group) {
    if (group == nullptr) return;
    for (zk_int32 i = m_groupCount - 1; i >= 0; --i) {
        if (m_groups[i] != group) continue;
        // Closes the gap and keeps the order: taking B out of A, B, C moves C to slot 1, clears
        // slot 2 and leaves a count of 2.
        for (zk_int32 j = i + 1; j < m_groupCount; ++j) m_groups[j - 1] = m_groups[j];
        m_groups[--m_groupCount] = nullptr;
        return;
    }
}

bool FexMenuWindow::OpenKeyGuideMenu(const FeMenuInput& input) {
    // A running modal job is not replaced by the key-guide menu.
    if (m_modalJob || !AcceptsKeyGuideMenu()) return false;
    if (!FexKeyGuideKey::At(FexKeyGuideKey::kKeyGuideMenu)->Matches(input)) return false;
    FexKeyGuideList list;
    GetKeyGuide(list);
    // With nothing to show, the key is not consumed and the input goes on to the groups or
    // commands.
    if (list.count <= 0) return false;
    SetModalJob(MakeCommandPopupJob(list.entries, list.count, input.pointerX, input.pointerY));
    return true;
}

// Needs at least one group on the stack, since the top is read at count - 1; Update calls it only
// then.
void FexMenuWindow::UpdateStack(zk_float32 elapsed, const FeMenuInput& input) {
    // Stepping may push or remove: walk the stack as it stood.
    FeGroupBase* groups[kGroupCapacity];
    // A group removed during the walk is still stepped from this copy, so it has to stay alive
    // until the walk ends.
    const zk_int32 count = m_groupCount;
    for (zk_int32 i = 0; i < count; ++i) groups[i] = m_groups[i];
    const FeMenuInput empty;
    // While the common selection window is open it has the player's input.
    const FeManager* manager = m_manager != nullptr ? m_manager : GetFeManager();
    const bool commonOpen = manager != nullptr && !manager->IsCommonSelectWindowClosed(0);
    groups[count - 1]->Update(elapsed, commonOpen ? empty : input);
    for (zk_int32 i = count - 2; i >= 0; --i) groups[i]->Update(elapsed, empty);
}

void FexMenuWindow::Update(zk_float32 elapsed, const FeMenuInput& input) {
    const FeMenuInput empty;
    const FeMenuInput& frameInput = OpenKeyGuideMenu(input) ? empty : input;
    if (m_groupCount > 0) {
        UpdateStack(elapsed, frameInput);
        UpdateOwner(elapsed, empty);
        // A group that closed itself in this frame leaves the stack in it; one pushed in this
        // frame is active from the next.
        FeGroupBase* top = GetTopGroup();
        // The top is read again after stepping, and at most one group leaves here per frame; a
        // closed one beneath it is tested once it has become the top.
        if (top != nullptr && !top->IsActive() && !top->IsActiveNext()) RemoveGroup(top);
    } else {
        const FeMenuInput* ownerInput = &frameInput;
        // A modal job silences the commands only; the owner still receives the frame's input.
        const FexCommandList* commands = m_modalJob ? nullptr : GetCommandList();
        const FexKeyGuideEntry* command = commands != nullptr ? commands->FindCommand(frameInput) : nullptr;
        if (command != nullptr) {
            command->Execute();
            ownerInput = &empty;
        }
        UpdateOwner(elapsed, *ownerInput);
    }
    FeJobUpdateContext context;
    // The jobs come last, so one set by a group or command in this frame gets its first step in
    // the same frame.
    StepJobPointer(m_modalJob, elapsed, context);
    StepJobPointer(m_parallelJob, elapsed, context);
}

}  // namespace FrontendEx
