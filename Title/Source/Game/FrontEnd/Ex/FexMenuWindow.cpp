#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

namespace FrontendEx {

FexMenuWindow::~FexMenuWindow() { DropJob(); }

bool FexMenuWindow::PushGroup(FeGroupBase* group) {
    if (group == nullptr || m_groupCount >= kGroupCapacity) return false;
    group->SetParent(m_owner);
    group->Open();
    if (!group->IsActiveNext()) return false;
    m_groups[m_groupCount++] = group;
    return true;
}

void FexMenuWindow::PopGroup(FeGroupBase* group) {
    for (zk_int32 i = 0; i < m_groupCount; ++i) {
        if (m_groups[i] != group) continue;
        for (zk_int32 j = i + 1; j < m_groupCount; ++j) m_groups[j - 1] = m_groups[j];
        m_groups[--m_groupCount] = nullptr;
        return;
    }
}

bool FexMenuWindow::StartJob(const ZKUT::ZKReferencePointer<FeJob>& job) {
    if (!job || m_job) return false;
    m_job = job;
    return true;
}

void FexMenuWindow::DropJob() { m_job.Reset(); }

const FeMenuInput& FexMenuWindow::StepWindow(zk_float32 frameTime, const FeMenuInput& input) {
    m_ownerInput = FeMenuInput();
    if (m_job) {
        FeJobUpdateContext context;
        StepJobPointer(m_job, frameTime, context);
        return m_ownerInput;
    }
    if (m_groupCount == 0) {
        m_ownerInput = input;
        return m_ownerInput;
    }
    // Stepping may push or pop: walk a copy of the stack as it stood.
    FeGroupBase* groups[kGroupCapacity];
    const zk_int32 count = m_groupCount;
    for (zk_int32 i = 0; i < count; ++i) groups[i] = m_groups[i];
    const FeMenuInput empty;
    for (zk_int32 i = 0; i < count; ++i) groups[i]->Update(frameTime, i == count - 1 ? input : empty);
    for (zk_int32 i = 0; i < count; ++i) {
        if (!groups[i]->IsActiveNext() && !groups[i]->IsActive()) PopGroup(groups[i]);
    }
    return m_ownerInput;
}

}  // namespace FrontendEx
