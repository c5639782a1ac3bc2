/*
 * Runs asynchronous online work as jobs that are started, stepped each frame and then asked for a
 * result word. A holder or a container job owns its inner jobs: it calls Start, passes Update down
 * while the inner job runs, and reads state and result afterwards to finish, retry, follow up or
 * move on. Multiplayer events and signals travel down the same path to the job that is current.
 * The job allocator and the multiplayer hooks are shared by the whole file, so they have to be in
 * place before jobs that depend on them are built or started. The builders at the end take
 * ownership of the jobs handed to them, and several destroy those jobs when the container cannot
 * be made.
 */
#include "Title/Source/Network/Server/NetSvrJob.h"

#include <cstring>
#include <initializer_list>

#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace NetSvrJobGlobals {
ZKKR::ZKAllocator* g_jobAllocator = nullptr;
NetSvrMultiplayHooks g_hooks;

template <class T, class... Args>
T* Create(Args... args) {
    return NetSvrNewJob<T>(args...);
}

bool IsDone(INetSvrJob* job) { return job->GetState() == kNetSvrJobCancelled || job->GetState() == kNetSvrJobFinished; }
}  // namespace NetSvrJobGlobals

ZKKR::ZKAllocator* NetSvrGetJobAllocator() {
    return NetSvrJobGlobals::g_jobAllocator != nullptr ? NetSvrJobGlobals::g_jobAllocator : ZKKR::GetCachedDefaultHeap();
}

// Change the allocator only while no jobs exist. DestroyJob and the sequence destructor free to
// the allocator that is current at that moment, so a job made on the default heap and destroyed
// after this call would be freed to the wrong one.
void NetSvrSetJobAllocator(ZKKR::ZKAllocator* allocator) { NetSvrJobGlobals::g_jobAllocator = allocator; }

bool NetSvrJobAllocatorIsDefault() { return NetSvrJobGlobals::g_jobAllocator == nullptr; }

void* NetSvrAllocateJobBlock(zk_size_t size) { return NetSvrGetJobAllocator()->Allocate(size); }

// Jobs are built with placement new, so the destructor is called by hand and the block is freed
// separately. The destructor runs first because containers destroy their inner jobs in it.
void DestroyJob(INetSvrJob* job) {
    if (job == nullptr) return;
    job->~INetSvrJob();
    NetSvrGetJobAllocator()->Free(job);
}

// Replaces the whole set, so a hook left null in the argument is switched off. Jobs look hooks up
// when they run, which means a change also reaches jobs that already exist.
void NetSvrSetMultiplayHooks(const NetSvrMultiplayHooks& hooks) { NetSvrJobGlobals::g_hooks = hooks; }

const NetSvrMultiplayHooks& NetSvrGetMultiplayHooks() { return NetSvrJobGlobals::g_hooks; }

namespace NetJob {

void NetJobBase::Restart() {
    m_state = kNetSvrJobReady;
    m_result.Assign(NetSvrJobResult::None());
    m_elapsed = 0.0f;
}

bool NetJobBase::Start() {
    Restart();
    m_state = kNetSvrJobRunning;
    return true;
}

// A limit of zero or below, such as the default -1, means no limit. The test is strict: with a
// limit of 1.0 and frames of 0.25 the fourth call reaches 1.0 and goes on, and the fifth reaches
// 1.25 and fails the job.
void NetJobBase::CountTime(float frameSeconds) {
    if (m_state != kNetSvrJobRunning) return;
    const float limit = GetTimeLimit();
    if (!(limit > 0.0f)) return;
    m_elapsed += frameSeconds;
    if (m_elapsed > limit) Finish(NetSvrJobResult::Failure());
}

void NetJobBase::Update(float frameSeconds) { CountTime(frameSeconds); }

void NetJobBase::Cancel() {
    m_state = kNetSvrJobCancelled;
    m_result.Assign(NetSvrJobResult::Cancelled());
}

void NetJobBase::Finish(NetSvrJobResult result) {
    m_state = kNetSvrJobFinished;
    m_result.Assign(result);
}

// The job is already finished when Start returns, so an owner can collect the result without the
// job ever being in the running state.
bool SuccessJob::Start() {
    FinishWithSuccess();
    return true;
}

bool FailJob::Start() {
    Finish(m_toReport);
    return true;
}

// Execute runs inside Start, after Restart has cleared any earlier result, and its return value
// alone decides between success and failure.
bool ImmediateResultJob::Start() {
    Restart();
    if (Execute()) FinishWithSuccess();
    else Finish(NetSvrJobResult::Failure());
    return true;
}

bool MultiplayJoinStopJob::Execute() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    // The detail is cut to its low byte, so 258 would be sent as 2. A missing hook still counts as
    // success.
    if (hooks.sendJoinStopPacket != nullptr) hooks.sendJoinStopPacket(zk_uint8(m_reason.GetDetail()));
    return true;
}

void WaitUntilJob::Update(float frameSeconds) {
    CountTime(frameSeconds);
    // CountTime may just have failed the job. Without this check a condition met in the same frame
    // would overwrite that failure with success.
    if (m_state != kNetSvrJobRunning) return;
    if (IsConditionMet()) FinishWithSuccess();
    else if (IsFailed()) Finish(NetSvrJobResult::Failure());
}

// The condition is tested before this frame's time is added, so the end is seen one update late.
// For a wait of 1.0 with frames of 0.25, the fifth update brings the total to 1.25 and the sixth
// finishes the job.
void WaitJob::Update(float frameSeconds) {
    WaitUntilJob::Update(frameSeconds);
    if (m_state == kNetSvrJobRunning) m_waited += frameSeconds;
}

DynamicCreateJob::~DynamicCreateJob() { DestroyJob(m_inner); }

// The old inner job is destroyed before the new one is made, so pointers to it must not be kept
// across this call. The elapsed time is left alone here, which matters for retries.
bool DynamicCreateJob::CreateAndStart() {
    DestroyJob(m_inner);
    m_inner = CreateJob();
    if (m_inner == nullptr) {
        FinishWithSuccess();
        return false;
    }
    if (!m_inner->Start()) Finish(NetSvrJobResult::Failure());
    return true;
}

// Restart comes after the inner job has started and clears the result and the elapsed time. It is
// skipped when CreateJob gave null, because it would erase the success already stored.
bool DynamicCreateJob::Start() {
    if (CreateAndStart()) {
        Restart();
        m_state = kNetSvrJobRunning;
    }
    return true;
}

void DynamicCreateJob::Update(float frameSeconds) {
    CountTime(frameSeconds);
    if (m_inner == nullptr || m_state != kNetSvrJobRunning) return;
    // The inner state is read before the inner job is stepped, so a job that finishes in its own
    // Update is noticed on the next frame.
    switch (m_inner->GetState()) {
        case kNetSvrJobRunning:
            m_inner->Update(frameSeconds);
            break;
        case kNetSvrJobFinished: {
            const NetSvrJobResult inner = m_inner->GetResult();
            // A successful inner result is replaced by the plain Success word, while a failure is
            // passed on unchanged so that its codes survive.
            Finish(inner.IsSuccess() ? NetSvrJobResult::Success() : inner);
            break;
        }
        default:
            break;
    }
}

void DynamicCreateJob::Cancel() {
    if (m_inner != nullptr) m_inner->Cancel();
    NetJobBase::Cancel();
}

void DynamicCreateJob::OnMultiplayEvent(zk_uint32 code) {
    if (m_inner != nullptr) m_inner->OnMultiplayEvent(code);
}
void DynamicCreateJob::OnMultiplaySignal(zk_uint32 code) {
    if (m_inner != nullptr) m_inner->OnMultiplaySignal(code);
}
void DynamicCreateJob::OnMultiplayError(zk_uint32 code) {
    if (m_inner != nullptr) m_inner->OnMultiplayError(code);
}

// Only a finished inner job with a failed result is handled here; the other cases go to the base
// class. A retry does not reset the elapsed time, so a time limit covers all attempts together and
// not each one.
void RetryOnFailJob::Update(float frameSeconds) {
    if (m_inner != nullptr && m_state == kNetSvrJobRunning && m_inner->GetState() == kNetSvrJobFinished &&
        !m_inner->GetResult().IsSuccess()) {
        CountTime(frameSeconds);
        if (m_state != kNetSvrJobRunning) return;
        const NetSvrJobResult inner = m_inner->GetResult();
        // A cancelled result ends the job at once and is not retried. When IsRetryOver answers
        // true, the last failure becomes this job's result.
        if (inner.IsCancelled()) Cancel();
        else if (!IsRetryOver()) CreateAndStart();
        else Finish(inner);
        return;
    }
    DynamicCreateJob::Update(frameSeconds);
}

// Both jobs are owned from construction on and are destroyed here whether or not they ever ran.
FailFollowJob::~FailFollowJob() {
    DestroyJob(m_main);
    DestroyJob(m_followUp);
}

bool FailFollowJob::Start() {
    m_current = m_main;
    if (m_main != nullptr) m_main->Start();
    Restart();
    m_state = kNetSvrJobRunning;
    // This has to follow Restart, which would otherwise clear the success that a null main job
    // stands for.
    if (m_main == nullptr) FinishWithSuccess();
    return true;
}

void FailFollowJob::Update(float frameSeconds) {
    CountTime(frameSeconds);
    if (m_current == nullptr || m_state != kNetSvrJobRunning) return;
    if (m_current->GetState() == kNetSvrJobRunning) {
        m_current->Update(frameSeconds);
        return;
    }
    if (m_current->GetState() != kNetSvrJobFinished) return;
    const NetSvrJobResult result = m_current->GetResult();
    if (result.IsSuccess()) {
        FinishWithSuccess();
    } else if (result.IsCancelled()) {
        // Cancellation of the main job does not start the follow-up; only a real failure does.
        Cancel();
    } else if (m_current == m_main) {
        m_current = m_followUp;
        // A null follow-up turns the failure into success, so IgnoreFailure keeps its meaning even
        // when its success job could not be allocated.
        if (m_followUp == nullptr) FinishWithSuccess();
        else m_followUp->Start();
    } else {
        Finish(result);
    }
}

void FailFollowJob::Cancel() {
    if (m_current != nullptr) m_current->Cancel();
    NetJobBase::Cancel();
}

void FailFollowJob::OnMultiplayEvent(zk_uint32 code) {
    if (m_current != nullptr) m_current->OnMultiplayEvent(code);
}
void FailFollowJob::OnMultiplaySignal(zk_uint32 code) {
    if (m_current != nullptr) m_current->OnMultiplaySignal(code);
}

}  // namespace NetJob

NetSvrJob::~NetSvrJob() {
    if (m_status != nullptr) m_status->Release();
}

// Works once per Bind: an unbound, running or ended job is refused and its state stays as it was.
// If the request cannot be sent, the job is finished with the start error, so an owner that
// ignores the return value still finds the outcome.
bool NetSvrJob::Start() {
    if (m_state != kNetSvrJobReady) return false;
    const zk_int32 error = StartRequest(m_context, m_status);
    if (error == 0) {
        m_state = kNetSvrJobRunning;
        return true;
    }
    m_state = kNetSvrJobFinished;
    m_result.Assign(NetSvrJobResult::StartError(error));
    return false;
}

// Waits until the status is done, then calls one of the hooks and builds the result word. A
// missing status does not wait: it gives code -1 and subcode 2, and neither hook is called.
void NetSvrJob::Update(float) {
    if (m_state != kNetSvrJobRunning) return;
    if (m_status != nullptr && m_status->GetState() != Marn2Sv::RequestStatusEntityBase::kDone) return;
    const zk_int32 code = m_status != nullptr ? m_status->GetResultCode() : -1;
    if (code == 0) {
        const zk_int32 error = OnSucceeded(m_context, m_status);
        // A non-zero answer from OnSucceeded turns a request that the server accepted into a
        // failed job.
        if (error != 0) {
            m_state = kNetSvrJobFinished;
            m_result.Assign(NetSvrJobResult::StartError(error));
            return;
        }
    } else if (code >= 1 && code <= 8) {
        OnFailed(m_context, m_status);
    }
    // The status is tested again because the hooks receive the pointer by reference and may change
    // it.
    const zk_uint32 subcode = m_status != nullptr ? zk_uint32(m_status->GetResultDetail()) : 2u;
    m_state = kNetSvrJobFinished;
    m_result.Assign(NetSvrJobResult::Make(0, zk_uint32(code), subcode, 0));
}

// A failure that is already recorded is kept, so its cause is not lost. A job in any other
// condition, including one that succeeded, becomes cancelled.
void NetSvrJob::Cancel() {
    if (m_state != kNetSvrJobFinished || m_result.IsSuccess()) {
        m_state = kNetSvrJobCancelled;
        m_result.Assign(NetSvrJobResult::Cancelled());
    }
}

NetSvrJobProxy::~NetSvrJobProxy() { DestroyJob(m_inner); }

// The inner job is made here and not at construction. The state check stops a second Start from
// overwriting m_inner, which would leak the first inner job.
bool NetSvrJobProxy::Start() {
    if (m_state != kNetSvrJobReady) return false;
    m_inner = CreateJob();
    if (m_inner != nullptr && m_inner->Start()) {
        m_state = kNetSvrJobRunning;
        return true;
    }
    m_state = kNetSvrJobFinished;
    m_result.Assign(NetSvrJobResult::Failure());
    return false;
}

void NetSvrJobProxy::Update(float frameSeconds) {
    if (m_state == kNetSvrJobRunning && m_inner != nullptr) m_inner->Update(frameSeconds);
}

bool NetSvrJobProxy::IsFinished() {
    if (m_inner != nullptr) return m_inner->IsFinished();
    return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished;
}

// Once an inner job exists, its result and state are the ones reported. The proxy's own fields
// count only before Start or when CreateJob gave null.
NetSvrJobResult NetSvrJobProxy::GetResult() { return m_inner != nullptr ? m_inner->GetResult() : m_result; }

zk_int32 NetSvrJobProxy::GetState() { return m_inner != nullptr ? m_inner->GetState() : m_state; }

void NetSvrJobProxy::Cancel() {
    if (m_inner != nullptr) {
        m_inner->Cancel();
        return;
    }
    m_state = kNetSvrJobCancelled;
    m_result.Assign(NetSvrJobResult::Cancelled());
}

NetSvrJobSequence::~NetSvrJobSequence() {
    if (!m_initialised) return;
    for (zk_uint32 i = 0; i < m_count && i < m_capacity; ++i) DestroyJob(m_jobs[i]);
    NetSvrGetJobAllocator()->Free(m_jobs);
}

bool NetSvrJobSequence::Init(zk_uint32 capacity) {
    if (m_initialised) return false;
    // A capacity of 0 still allocates one slot, so the block is never of size zero, but m_capacity
    // stays 0 and no job can be stored.
    void* block = NetSvrAllocateJobBlock(sizeof(INetSvrJob*) * (capacity == 0 ? 1 : capacity));
    if (block == nullptr) return false;
    m_state = kNetSvrJobReady;
    m_result = NetSvrJobResult::None();
    m_count = 0;
    m_current = 0;
    m_capacity = capacity;
    m_jobs = static_cast<INetSvrJob**>(block);
    std::memset(m_jobs, 0, sizeof(INetSvrJob*) * (capacity == 0 ? 1 : capacity));
    m_initialised = true;
    return true;
}

void NetSvrJobSequence::Push(INetSvrJob* job) {
    // A null job also takes a slot and is counted. A builder that ran out of memory therefore
    // leaves a step that fails the sequence when reached, and later steps keep their places.
    if (m_initialised && m_count < m_capacity && m_jobs[m_count] == nullptr) {
        m_jobs[m_count] = job;
        ++m_count;
        return;
    }
    if (job == nullptr) return;
    ZKKR::TraceWithCategory("Online", "job sequence of %u steps is full; the pushed job is destroyed", m_capacity);
    DestroyJob(job);
}

// Fill the slots without gaps. m_count is the number of stores, not the highest index, and both
// the destructor and IsFinalStep rely on it: with only slots 0 and 2 filled it would be 2 and slot
// 2 would lie outside the count.
void NetSvrJobSequence::SetAt(zk_uint32 index, INetSvrJob* job) {
    if (m_initialised && index < m_capacity && m_jobs[index] == nullptr) {
        m_jobs[index] = job;
        ++m_count;
        return;
    }
    if (job == nullptr) return;
    ZKKR::TraceWithCategory("Online", "job sequence slot %u is taken or missing; the job is destroyed", index);
    DestroyJob(job);
}

bool NetSvrJobSequence::Start() {
    m_current = GetFirstIndex();
    INetSvrJob* job = CurrentJob();
    if (job != nullptr && job->Start()) {
        m_state = kNetSvrJobRunning;
        return true;
    }
    m_result.Assign(NetSvrJobResult::Failure());
    return false;
}

void NetSvrJobSequence::Update(float frameSeconds) {
    if (m_state != kNetSvrJobRunning) return;
    INetSvrJob* job = CurrentJob();
    if (job == nullptr) {
        m_state = kNetSvrJobFinished;
        m_result.Assign(NetSvrJobResult::Failure());
        return;
    }
    job->Update(frameSeconds);
    // This is checked before moving on, so after the last step m_current still points at the job
    // whose result GetResult returns.
    if (IsFinished()) {
        m_state = kNetSvrJobFinished;
        return;
    }
    if (job->IsFinished()) {
        m_current = GetNextIndex(m_current, job->GetState(), job->GetResult());
        INetSvrJob* next = CurrentJob();
        if (next == nullptr) {
            // A step index past the stored jobs ends the sequence instead of reading past them.
            m_state = kNetSvrJobFinished;
            m_result.Assign(NetSvrJobResult::Failure());
            return;
        }
        // The return value is not needed for a request job: if its start fails it is already
        // finished with an error, and the next Update sees that. The new step gets its first
        // Update on the following frame.
        next->Start();
    }
}

bool NetSvrJobSequence::IsFinished() {
    if (m_state == kNetSvrJobReady || m_state == kNetSvrJobUnbound) return false;
    if (m_state == kNetSvrJobCancelled) return true;
    if (m_result.HasResult()) return true;
    INetSvrJob* job = CurrentJob();
    if (job == nullptr) return true;
    return job->IsFinished() && IsFinalStep(m_current, job->GetState(), job->GetResult());
}

// A step is final when it is the last one or when it did not succeed. In a sequence of three,
// success at index 0 or 1 goes on, while failure at index 1 ends the sequence with that step's
// result.
bool NetSvrJobSequence::IsFinalStep(zk_uint32 index, zk_int32 state, NetSvrJobResult result) {
    if (index + 1 == m_count) return true;
    if (state != kNetSvrJobCancelled && result.IsSuccess()) return false;
    return true;
}

// m_result is filled only when the sequence itself fails or is cancelled. In a normal run it stays
// empty and the current step supplies the answer.
NetSvrJobResult NetSvrJobSequence::GetResult() {
    if (m_result.HasResult()) return m_result;
    INetSvrJob* job = CurrentJob();
    return job != nullptr ? job->GetResult() : m_result;
}

void NetSvrJobSequence::Cancel() {
    if (m_state != kNetSvrJobFinished || GetResult().IsSuccess()) {
        m_result.Assign(NetSvrJobResult::Cancelled());
        m_state = kNetSvrJobCancelled;
    }
}

void NetSvrJobSequence::OnMultiplayEvent(zk_uint32 code) {
    if (m_state == kNetSvrJobRunning && CurrentJob() != nullptr) CurrentJob()->OnMultiplayEvent(code);
}
void NetSvrJobSequence::OnMultiplaySignal(zk_uint32 code) {
    if (m_state == kNetSvrJobRunning && CurrentJob() != nullptr) CurrentJob()->OnMultiplaySignal(code);
}
void NetSvrJobSequence::OnMultiplayError(zk_uint32 code) {
    if (m_state == kNetSvrJobRunning && CurrentJob() != nullptr) CurrentJob()->OnMultiplayError(code);
}

bool NetSvrFailFollowJobSequence::IsFinalStep(zk_uint32 index, zk_int32 state, NetSvrJobResult result) {
    // The rule is reversed for the first of several steps: a failed or cancelled step goes on to
    // the next, and success ends the sequence. Later steps follow the base rule.
    if (index == 0 && m_count > 1) return state != kNetSvrJobCancelled && result.IsSuccess();
    return NetSvrJobSequence::IsFinalStep(index, state, result);
}

bool NetSvrTimerJob::Start() {
    m_state = kNetSvrJobRunning;
    m_elapsed = 0.0f;
    return true;
}

void NetSvrTimerJob::Update(float frameSeconds) {
    if (m_state != kNetSvrJobRunning) return;
    m_elapsed += frameSeconds;
    // The comparison includes equality, so a timer of 0 seconds finishes on its first Update.
    if (m_elapsed >= m_duration) m_state = kNetSvrJobFinished;
}

NetSvrJobResult NetSvrTimerJob::GetResult() { return IsFinished() ? m_toReport : NetSvrJobResult::Pending(); }

void NetSvrTimerJob::Cancel() {
    if (m_state != kNetSvrJobFinished || m_toReport.IsSuccess()) {
        m_state = kNetSvrJobCancelled;
        m_toReport.Assign(NetSvrJobResult::Cancelled());
    }
}

// If the session state is already 2, no new session is requested and the first Update can finish
// the job.
bool NetSvrCreateHostJob::Start() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    const zk_int32 session = hooks.sessionState != nullptr ? hooks.sessionState() : 0;
    if (session != 2 && hooks.createHostSession != nullptr) hooks.createHostSession();
    m_state = kNetSvrJobRunning;
    return true;
}

void NetSvrCreateHostJob::Update(float frameSeconds) {
    if (m_state != kNetSvrJobRunning) return;
    m_elapsed += frameSeconds;
    // The limit is checked before the session, so a session that appears in the frame that passes
    // the limit still counts as a failure. Without a sessionState hook the job simply runs into
    // this limit.
    if (m_elapsed > m_limit) {
        m_state = kNetSvrJobFinished;
        m_result.Assign(NetSvrJobResult::FailureWithDetail(1));
        return;
    }
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    if (hooks.sessionState == nullptr || hooks.sessionState() != 2) return;
    const bool holds = hooks.holdsSession != nullptr && hooks.holdsSession();
    m_state = kNetSvrJobFinished;
    // State 2 without a held session fails at once instead of waiting for the limit.
    m_result.Assign(holds ? NetSvrJobResult::Success() : NetSvrJobResult::FailureWithDetail(1));
}

void NetSvrCreateHostJob::Cancel() {
    if (m_state != kNetSvrJobFinished || m_result.IsSuccess()) {
        m_state = kNetSvrJobCancelled;
        m_result.Assign(NetSvrJobResult::Cancelled());
    }
}

void NetSvrJobHolder::Init() {
    Release();
    m_result = NetSvrJobResult::None();
}

// Running null counts as a job that succeeded immediately. A job that finishes inside Start is
// still held until the next Update collects its result.
void NetSvrJobHolder::Run(INetSvrJob* job) {
    if (m_job != nullptr) {
        DestroyJob(job);
        return;
    }
    m_result = NetSvrJobResult::None();
    if (job == nullptr) {
        m_result = NetSvrJobResult::Success();
        return;
    }
    m_job = job;
    m_job->Start();
}

void NetSvrJobHolder::Update(float frameSeconds, const void*) {
    if (m_job == nullptr) return;
    m_job->Update(frameSeconds);
    if (m_job->IsFinished()) {
        // The result has to be copied out before the job is destroyed.
        m_result = m_job->GetResult();
        DestroyJob(m_job);
        m_job = nullptr;
    }
}

// Destroys the job without calling Cancel on it and leaves m_result as it was.
void NetSvrJobHolder::Release() {
    DestroyJob(m_job);
    m_job = nullptr;
}

void NetSvrJobHolder::OnMultiplayEvent(zk_uint32 code) {
    if (m_job != nullptr) m_job->OnMultiplayEvent(code);
}
void NetSvrJobHolder::OnMultiplaySignal(zk_uint32 code) {
    if (m_job != nullptr) m_job->OnMultiplaySignal(code);
}
void NetSvrJobHolder::OnMultiplayError(zk_uint32 code) {
    if (m_job != nullptr) m_job->OnMultiplayError(code);
}

INetSvrJob* NewSuccessJob() { return NetSvrJobGlobals::Create<NetJob::SuccessJob>(); }
INetSvrJob* NewFailJob(NetSvrJobResult result) { return NetSvrJobGlobals::Create<NetJob::FailJob>(result); }
INetSvrJob* NewWaitJob(float seconds) { return NetSvrJobGlobals::Create<NetJob::WaitJob>(seconds); }
// Both jobs belong to this call from here on, so they are destroyed if the container cannot be
// allocated.
INetSvrJob* NewFailFollowJob(INetSvrJob* main, INetSvrJob* followUp) {
    INetSvrJob* job = NetSvrJobGlobals::Create<NetJob::FailFollowJob>(main, followUp);
    if (job == nullptr) {
        DestroyJob(main);
        DestroyJob(followUp);
    }
    return job;
}
INetSvrJob* IgnoreFailure(INetSvrJob* job) { return NewFailFollowJob(job, NewSuccessJob()); }
INetSvrJob* NewTimerJob(float seconds, NetSvrJobResult result) {
    return NetSvrJobGlobals::Create<NetSvrTimerJob>(seconds, result);
}
// The session has 5 seconds to come up before the job fails.
INetSvrJob* NewCreateHostJob() { return NetSvrJobGlobals::Create<NetSvrCreateHostJob>(5.0f); }

NetSvrJobSequence* NewJobSequence(zk_uint32 capacity) {
    NetSvrJobSequence* sequence = NetSvrJobGlobals::Create<NetSvrJobSequence>();
    if (sequence != nullptr && !sequence->Init(capacity)) {
        DestroyJob(sequence);
        return nullptr;
    }
    return sequence;
}

namespace NetSvrJobGlobals {
// Takes a sequence that has not been initialised, since Init refuses a second call. On failure the
// sequence and all the given jobs are destroyed, so the caller has nothing to release.
INetSvrJob* Fill(NetSvrJobSequence* sequence, std::initializer_list<INetSvrJob*> jobs) {
    if (sequence == nullptr || !sequence->Init(zk_uint32(jobs.size()))) {
        DestroyJob(sequence);
        for (INetSvrJob* job : jobs) DestroyJob(job);
        return nullptr;
    }
    for (INetSvrJob* job : jobs) sequence->Push(job);
    return sequence;
}
}  // namespace NetSvrJobGlobals

INetSvrJob* NewJobSequence2(INetSvrJob* a, INetSvrJob* b) {
    return NetSvrJobGlobals::Fill(NetSvrJobGlobals::Create<NetSvrJobSequence>(), {a, b});
}
INetSvrJob* NewJobSequence3(INetSvrJob* a, INetSvrJob* b, INetSvrJob* c) {
    return NetSvrJobGlobals::Fill(NetSvrJobGlobals::Create<NetSvrJobSequence>(), {a, b, c});
}
INetSvrJob* NewFailFollowSequence(INetSvrJob* a, INetSvrJob* b) {
    return NetSvrJobGlobals::Fill(NetSvrJobGlobals::Create<NetSvrFailFollowJobSequence>(), {a, b});
}
INetSvrJob* NewFailFollowTimerSequence(INetSvrJob* job) {
    // A timer of 0 seconds that reports success serves as the second step, so a failure of the job
    // ends as success.
    return NewFailFollowSequence(job, NewTimerJob(0.0f, NetSvrJobResult::Success()));
}

namespace NetSvrJobGlobals {
struct MultiplayStopCall {
    void Stop() {
        const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
        if (hooks.stopMultiplayControl != nullptr) hooks.stopMultiplayControl();
    }
};
// The method-call job keeps only a pointer to this object, so it must outlive every stop sequence.
MultiplayStopCall g_stopCall;
}  // namespace NetSvrJobGlobals

// With a detail in the reason the steps are packet, a wait of one second, then stop; without one
// the sequence only stops. At most three of the eight slots are used.
INetSvrJob* NewMultiplayStopSequence(NetSvrJobResult reason) {
    NetSvrJobSequence* sequence = NewJobSequence(8);
    if (sequence == nullptr) return nullptr;
    if (reason.HasDetail()) {
        sequence->Push(NetSvrJobGlobals::Create<NetJob::MultiplayJoinStopJob>(reason));
        sequence->Push(NewWaitJob(1.0f));
    }
    sequence->Push(NewMethodCallJob(&NetSvrJobGlobals::g_stopCall, &NetSvrJobGlobals::MultiplayStopCall::Stop));
    return sequence;
}

// Use only the returned pointer afterwards, because the job passed in may have been destroyed.
// Binding is what takes a request job out of the unbound state in which Start refuses it.
INetSvrJob* BindJob(void* context, NetSvrJob* job) {
    if (job == nullptr) return nullptr;
    if (context == nullptr) {
        DestroyJob(job);
        return nullptr;
    }
    job->Bind(context);
    return job;
}
