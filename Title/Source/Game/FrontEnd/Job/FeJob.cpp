/*
 * Makes the fixed-result jobs and steps single jobs for their owners, holding an extra reference
 * during each step so that the job cannot be freed while its Update runs.
 */
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

ZKUT::ZKReferencePointer<FeJob> MakeFixResultJob2() { return FeNewDynamic<FeFixResultJob>(FeJob::kFinished); }

ZKUT::ZKReferencePointer<FeJob> MakeFixResultJob3() { return FeNewDynamic<FeFixResultJob>(FeJob::kFailed); }

void StepJobPointer(ZKUT::ZKReferencePointer<FeJob>& slot, zk_float32 elapsed, FeJobUpdateContext& context) {
    if (!slot) return;
    // The job survives its own step even when the step resets the slot.
    const ZKUT::ZKReferencePointer<FeJob> job(slot);
    job->Update(elapsed, context);
    // A job that the step put into the slot is not stepped here; its first step comes with the
    // next call.
    if (IsJobFinished(job->GetResult()) && slot.Get() == job.Get()) slot.Reset();
}

void StepJobOnce(const ZKUT::ZKReferencePointer<FeJob>& job) {
    if (!job) return;
    const ZKUT::ZKReferencePointer<FeJob> held(job);
    FeJobUpdateContext context;
    held->Update(1.0f / 30.0f, context);
    (void)held->GetResult();
}
