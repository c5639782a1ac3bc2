#include "Title/Source/Game/FrontEnd/State/FeJobUsableSubState.h"

FeJobUsableSubState::FeJobUsableSubState(zk_int32 number, FeFlowServices* services)
    : FeSubStateBase(number), m_services(&FeFlowServices::Resolve(services)) {}

void FeJobUsableSubState::OnLeave() {
    m_job.Reset();
}

void FeJobUsableSubState::Update(zk_float32 elapsed) {
    // The common select window, while open, takes the player's input from the top group.
    m_groups.SetFrontEndManager(m_services->GetFrontEnd());
    m_groups.Update(elapsed, m_services->GetFrameInput());
    // The step may replace the job: hold the one stepped until its result is read.
    const ZKUT::ZKReferencePointer<FeJob> job = m_job;
    if (!job) return;
    FeJobUpdateContext context;
    job->Update(elapsed, context);
    const FeJobResult result = job->GetResult();
    if (IsJobFinished(result)) OnJobFinished(result);
}
