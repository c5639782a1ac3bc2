// Stand-in for: front end — the menu window: only its group stack, job slot and the input hand-off the list groups need; no commands or key guide
// The menu window every list group has as its second base: a stack of up to eight pushed groups
// (the top one gets the frame's input, the owner an empty one meanwhile) and one job slot (while
// a job runs, neither the pushed groups nor the owner get input). The owner's own input comes back
// from StepWindow and reaches the owner through its HandleInput. O(stack) per frame; main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

class FeGroupBase;

namespace FrontendEx {

class FexMenuWindow {
public:
    static constexpr zk_int32 kGroupCapacity = 8;

    FexMenuWindow() = default;
    virtual ~FexMenuWindow();
    FexMenuWindow(const FexMenuWindow&) = delete;
    FexMenuWindow& operator=(const FexMenuWindow&) = delete;

    // The group whose window this is: pushed groups get it as parent.
    FeGroupBase* GetWindowOwner() const { return m_owner; }
    void SetWindowOwner(FeGroupBase* owner) { m_owner = owner; }

    // Parents the group to the owner and opens it; when it became active it goes on the stack.
    // False for none, a group that did not become active, or a full stack.
    bool PushGroup(FeGroupBase* group);
    // Takes that group off the stack (wherever it is).
    void PopGroup(FeGroupBase* group);
    FeGroupBase* GetTopGroup() const { return m_groupCount > 0 ? m_groups[m_groupCount - 1] : nullptr; }
    zk_int32 GetGroupCount() const { return m_groupCount; }

    // Puts the job in the slot (holding a reference); false when one is running or it is none.
    bool StartJob(const ZKUT::ZKReferencePointer<FeJob>& job);
    FeJob* GetJob() const { return m_job.Get(); }
    void DropJob();

    // One frame: steps the job (dropped once it ended), else the pushed groups (the top one with
    // the input, the others with an empty one; those that closed are popped). Answers the input
    // for the owner: the frame's input when nothing else took it, else an empty one.
    const FeMenuInput& StepWindow(zk_float32 frameTime, const FeMenuInput& input);

    // Runs when the owning group closes.
    virtual void OnWindowClose() {}

private:
    FeGroupBase* m_owner = nullptr;
    FeGroupBase* m_groups[kGroupCapacity] = {};
    zk_int32 m_groupCount = 0;
    ZKUT::ZKReferencePointer<FeJob> m_job;
    FeMenuInput m_ownerInput;
};

}  // namespace FrontendEx
