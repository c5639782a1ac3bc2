// Jobs that run other jobs: a fixed-order sequence of up to seven, a decorator that reacts to the
// end of its job, if/else over a condition job's outcome, a switch over a number read once, and a
// job created only when its turn comes; with the builders menus write such trees with. Children
// are held in ZKUT::ZKReferencePointer and stepped with the elapsed time and context their parent
// was given; an empty child is skipped (sequence), finishes with 2 (decorator, branch) or fails
// with 3 (dynamic creation).
//
// Contract: main thread; everything is made on the front end's dynamic heap. Once finished, a
// combinator reports its result for good and steps nothing more. A step is O(children) plus
// theirs; capacity overflows (an eighth job, a ninth case) panic "out of memory.".
#pragma once

#include <utility>

#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

// Runs its jobs in order; jobs that finish at once all run in the same frame. A failed job ends the
// sequence with 3 and the later ones never run. A sequence without jobs finishes with 2.
class FixOrderJobSequence : public FeBasicJob {
public:
    static constexpr zk_uint32 kCapacity = 7;

    // Appends the job (an empty one is ignored).
    void Add(const ZKUT::ZKReferencePointer<FeJob>& job);
    // Appends a job that the creator makes when its turn comes (an empty creator is ignored).
    void AddCreator(const ZKUT::ZKReferencePointer<FeJobCreator>& creator);
    zk_uint32 GetCount() const { return m_jobs.size(); }
    zk_uint32 GetIndex() const { return m_index; }

    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    zk_uint32 m_index = 0;
    ZKUT::ZKFixedVector<ZKUT::ZKReferencePointer<FeJob>, kCapacity> m_jobs;
};

// Creates its job from the creator in its first step (no job: fails with 3), then takes over the
// job's result.
class FeDynamicCreateJob : public FeBasicJob {
public:
    explicit FeDynamicCreateJob(const ZKUT::ZKReferencePointer<FeJobCreator>& creator) : m_creator(creator) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    ZKUT::ZKReferencePointer<FeJob> m_job;
    ZKUT::ZKReferencePointer<FeJobCreator> m_creator;
    bool m_created = false;
};

// Empty when the creator is empty.
ZKUT::ZKReferencePointer<FeJob> MakeDynamicCreateJob(const ZKUT::ZKReferencePointer<FeJobCreator>& creator);

namespace FeJobSequence {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

// A sequence of the non-empty jobs in the given order; empty when every job is empty.
ZKUT::ZKReferencePointer<FixOrderJobSequence> Sequence(const JobPointer& first, const JobPointer& second,
                                                       const JobPointer& third = JobPointer(),
                                                       const JobPointer& fourth = JobPointer(),
                                                       const JobPointer& fifth = JobPointer(),
                                                       const JobPointer& sixth = JobPointer(),
                                                       const JobPointer& seventh = JobPointer());

// Steps its job; in the step in which the job ends, hands it to OnJobFinished. Without a job it
// finishes with 2.
class FeJobDecorator : public FeBasicJob {
public:
    explicit FeJobDecorator(const JobPointer& job) : m_job(job) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

protected:
    virtual void OnJobFinished(const JobPointer& job) = 0;

private:
    JobPointer m_job;
};

// Writes 1 into the condition value when its job ended with anything but 3, else 0, and finishes
// with 2: it never fails.
class CalcConditionJob : public FeJobDecorator {
public:
    CalcConditionJob(const JobPointer& job, zk_int32* condition) : FeJobDecorator(job), m_condition(condition) {}

protected:
    void OnJobFinished(const JobPointer& job) override;

private:
    zk_int32* m_condition;
};

// The number a switch branches on.
class SwitchCondition : public ZKUT::ZKReferenceCountObject {
public:
    virtual zk_int32 GetValue() = 0;
    // A condition that reads the int at that address whenever it is asked.
    static ZKUT::ZKReferencePointer<SwitchCondition> ConstantReference(const zk_int32* value);
};

class SwitchCondition_ConstantRef : public SwitchCondition {
public:
    explicit SwitchCondition_ConstantRef(const zk_int32* value) : m_value(value) {}
    zk_int32 GetValue() override { return m_value != nullptr ? *m_value : 0; }

private:
    const zk_int32* m_value;
};

// The values of one case (made with one; room for four).
class CaseCondition : public ZKUT::ZKReferenceCountObject {
public:
    explicit CaseCondition(zk_int32 value) { m_values.push_back(value); }
    bool Test(zk_int32 value) const;

private:
    ZKUT::ZKFixedVector<zk_int32, 4> m_values;
};

struct CasePair {
    ZKUT::ZKReferencePointer<CaseCondition> condition;
    JobPointer job;
};

// Reads its value once, in its first step (0 without a condition), chooses the job of the first
// case that accepts it (else the default job) and then takes over that job's result; with no job
// chosen it finishes with 2.
class SwitchJob : public FeBasicJob {
public:
    static constexpr zk_uint32 kCaseCapacity = 8;
    typedef ZKUT::ZKFixedVector<CasePair, kCaseCapacity> Cases;

    SwitchJob(const ZKUT::ZKReferencePointer<SwitchCondition>& condition, const Cases& cases,
              const JobPointer& defaultJob)
        : m_condition(condition), m_cases(cases), m_default(defaultJob) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    ZKUT::ZKReferencePointer<SwitchCondition> m_condition;
    Cases m_cases;
    JobPointer m_default;
    JobPointer m_chosen;
    bool m_choiceMade = false;
};

// A switch being written: Switch(&value).Case(1, a).Case(2, b).Build().
class SwitchBuilder {
public:
    explicit SwitchBuilder(const ZKUT::ZKReferencePointer<SwitchCondition>& condition) : m_condition(condition) {}
    // A case of one value; a ninth case panics "out of memory.".
    SwitchBuilder& Case(zk_int32 value, const JobPointer& job);
    // Empty when the dynamic heap gives nothing.
    ZKUT::ZKReferencePointer<SwitchJob> Build() const;

private:
    ZKUT::ZKReferencePointer<SwitchCondition> m_condition;
    SwitchJob::Cases m_cases;
    JobPointer m_default;
};

SwitchBuilder Switch(const zk_int32* value);

// A condition job and which of its outcomes runs the branch that follows: 1 when it finishes
// with 2, 0 when it fails.
struct ConditionRef {
    ConditionRef(const JobPointer& conditionJob, zk_uint8 flag) : job(conditionJob), branchFlag(flag) {}
    JobPointer job;
    zk_uint8 branchFlag;
};

// Runs the condition job to its end; in the step in which it ends, starts the branch its outcome
// chooses and finishes with that branch's result. A failing condition only chooses a branch.
class IfElseJob : public FixOrderJobSequence {
public:
    IfElseJob(const JobPointer& condition, const JobPointer& onSuccess, const JobPointer& onFailure);

private:
    zk_int32 m_condition = 1;
};

class IfElseBuilder {
public:
    IfElseBuilder(const ConditionRef& condition, const JobPointer& branch)
        : m_condition(condition.job), m_branch(branch), m_flag(condition.branchFlag) {}
    // The if/else with the other branch (empty when the dynamic heap gives nothing).
    ZKUT::ZKReferencePointer<IfElseJob> Else(const JobPointer& other) const;
    // The same with a fixed result 2 as the other branch.
    ZKUT::ZKReferencePointer<IfElseJob> ElseFinish() const;

private:
    JobPointer m_condition;
    JobPointer m_branch;
    zk_uint8 m_flag;
};

}  // namespace FeJobSequence
