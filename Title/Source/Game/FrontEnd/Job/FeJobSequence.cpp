/*
 * Builds larger jobs out of smaller ones: sequences, jobs created late, decorators, switches and
 * if/else. Each combinator steps its current child from its own Update, passes the elapsed time
 * down and turns the child's result into its own. Once it has a result, further steps do nothing.
 * If/else is a sequence of two such parts: a decorator that writes a number and a switch that
 * reads it.
 */
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

// ---- FixOrderJobSequence

void FixOrderJobSequence::Add(const ZKUT::ZKReferencePointer<FeJob>& job) {
    // An empty pointer is skipped, so a step with nothing to run neither fails nor delays the
    // sequence.
    if (job) m_jobs.push_back(job);
}

void FixOrderJobSequence::AddCreator(const ZKUT::ZKReferencePointer<FeJobCreator>& creator) {
    // The creator runs only when the sequence reaches this job, so it can depend on what earlier
    // jobs did.
    if (creator) Add(MakeDynamicCreateJob(creator));
}

void FixOrderJobSequence::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (HasEnded()) return;
    const zk_uint32 count = m_jobs.size();
    // Nothing to run is done, rather than a look at a job before the first.
    if (count == 0) {
        SetResult(kFinished);
        return;
    }
    if (m_index >= count) {
        SetResult(m_jobs[count - 1]->GetResult());
        return;
    }
    // Jobs that finish at once share one step: with results 2, 2, 1 all three are updated in this
    // call, each with the full elapsed time, and the next call resumes at the third. A failure
    // ends the sequence and later jobs never run.
    for (;;) {
        // Held while it runs: its step may drop the sequence's own references.
        const ZKUT::ZKReferencePointer<FeJob> job = m_jobs[m_index];
        job->Update(elapsed, context);
        const FeJobResult result = job->GetResult();
        if (!IsJobFinished(result)) return;
        if (IsJobFailed(result)) {
            SetResult(kFailed);
            return;
        }
        if (++m_index >= count) {
            SetResult(result);
            return;
        }
    }
}

// ---- FeDynamicCreateJob

void FeDynamicCreateJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (HasEnded()) return;
    if (!m_created) {
        // Set before the call, so the creator is asked once even when it answers an empty pointer.
        m_created = true;
        if (m_creator) m_job = m_creator->CreateJob();
    }
    // Unlike an empty sequence, which finishes, a creator that yields no job counts as a failure
    // and stops an enclosing sequence.
    if (!m_job) {
        SetResult(kFailed);
        return;
    }
    m_job->Update(elapsed, context);
    const FeJobResult result = m_job->GetResult();
    if (IsJobFinished(result)) SetResult(result);
}

ZKUT::ZKReferencePointer<FeJob> MakeDynamicCreateJob(const ZKUT::ZKReferencePointer<FeJobCreator>& creator) {
    if (!creator) return ZKUT::ZKReferencePointer<FeJob>();
    return FeNewDynamic<FeDynamicCreateJob>(creator);
}

namespace FeJobSequence {

ZKUT::ZKReferencePointer<FixOrderJobSequence> Sequence(const JobPointer& first, const JobPointer& second,
                                                       const JobPointer& third, const JobPointer& fourth,
                                                       const JobPointer& fifth, const JobPointer& sixth,
                                                       const JobPointer& seventh) {
    const JobPointer* jobs[] = {&first, &second, &third, &fourth, &fifth, &sixth, &seventh};
    bool any = false;
    for (const JobPointer* job : jobs) any = any || static_cast<bool>(*job);
    // With no job at all the answer is empty, which an outer Add then skips.
    if (!any) return ZKUT::ZKReferencePointer<FixOrderJobSequence>();
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (sequence) {
        for (const JobPointer* job : jobs) sequence->Add(*job);
    }
    return sequence;
}

// ---- Decorators

void FeJobDecorator::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (HasEnded()) return;
    // Without a job the decorator finishes and the OnJobFinished hook is not called.
    if (!m_job) {
        SetResult(kFinished);
        return;
    }
    m_job->Update(elapsed, context);
    // The hook has to set the result; until it does, the decorator goes on stepping the job.
    if (IsJobFinished(m_job->GetResult())) OnJobFinished(m_job);
}

void CalcConditionJob::OnJobFinished(const JobPointer& job) {
    if (m_condition != nullptr) *m_condition = IsJobFailed(job->GetResult()) ? 0 : 1;
    // Finishes even when the job failed, because a failure here would end the enclosing sequence
    // before the switch could choose the other branch.
    SetResult(kFinished);
}

// ---- Switches

ZKUT::ZKReferencePointer<SwitchCondition> SwitchCondition::ConstantReference(const zk_int32* value) {
    return FeNewDynamic<SwitchCondition_ConstantRef>(value);
}

bool CaseCondition::Test(zk_int32 value) const {
    for (const zk_int32 accepted : m_values) {
        if (accepted == value) return true;
    }
    return false;
}

void SwitchJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (HasEnded()) return;
    if (!m_choiceMade) {
        m_choiceMade = true;
        // Read at the first step, not when the switch is built, so a job running earlier can still
        // write the value. The choice is then kept even if the value changes.
        const zk_int32 value = m_condition ? m_condition->GetValue() : 0;
        m_chosen = m_default;
        for (const CasePair& pair : m_cases) {
            // The first match wins, so a later case with the same value is never reached. A
            // matching case with an empty job finishes the switch and does not fall back to the
            // default.
            if (pair.condition && pair.condition->Test(value)) {
                m_chosen = pair.job;
                break;
            }
        }
    }
    if (!m_chosen) {
        SetResult(kFinished);
        return;
    }
    m_chosen->Update(elapsed, context);
    const FeJobResult result = m_chosen->GetResult();
    if (IsJobFinished(result)) SetResult(result);
}

SwitchBuilder& SwitchBuilder::Case(zk_int32 value, const JobPointer& job) {
    m_cases.push_back(CasePair{FeNewDynamic<CaseCondition>(value), job});
    return *this;
}

ZKUT::ZKReferencePointer<SwitchJob> SwitchBuilder::Build() const {
    return FeNewDynamic<SwitchJob>(m_condition, m_cases, m_default);
}

SwitchBuilder Switch(const zk_int32* value) { return SwitchBuilder(SwitchCondition::ConstantReference(value)); }

// ---- If/else

IfElseJob::IfElseJob(const JobPointer& condition, const JobPointer& onSuccess, const JobPointer& onFailure) {
    // This job must come first, since it writes the number the switch reads. If the condition
    // fails with 3, the number becomes 0, onFailure runs, and that branch's result becomes the
    // result of the whole. Both children point into this object, so they must not be stepped after
    // it is gone.
    Add(FeNewDynamic<CalcConditionJob>(condition, &m_condition));
    Add(Switch(&m_condition).Case(1, onSuccess).Case(0, onFailure).Build());
}

ZKUT::ZKReferencePointer<IfElseJob> IfElseBuilder::Else(const JobPointer& other) const {
    // The first branch is always the one that runs on success.
    const JobPointer& onSuccess = m_flag != 0 ? m_branch : other;
    // With flag 0 the stored branch belongs to failure and the other job runs on success.
    const JobPointer& onFailure = m_flag != 0 ? other : m_branch;
    return FeNewDynamic<IfElseJob>(m_condition, onSuccess, onFailure);
}

ZKUT::ZKReferencePointer<IfElseJob> IfElseBuilder::ElseFinish() const { return Else(MakeFixResultJob2()); }

}  // namespace FeJobSequence
