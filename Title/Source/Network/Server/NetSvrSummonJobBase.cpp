/*
 * Runs a summon as a small state machine: Start asks for a host session if none is ready, then
 * each Update charges the timer, asks the feature whether to go on and runs the step of the
 * current phase. Phases only move forward, from host session to child request to guest. Finish is
 * the shared exit for success and failure and frees the child, while Cancel sets its own state and
 * result. The hooks into the multiplayer layer may be null, so each is tested before use.
 */
#include "Title/Source/Network/Server/NetSvrSummonJobBase.h"

NetSvrSummonJobBase::NetSvrSummonJobBase() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    if (hooks.addEventListener != nullptr) {
        hooks.addEventListener(this);
        m_listening = true;
    }
}

NetSvrSummonJobBase::~NetSvrSummonJobBase() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    if (m_listening && hooks.removeEventListener != nullptr) hooks.removeEventListener(this);
    DestroyChild();
}

float NetSvrSummonJobBase::TimeLimit() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    zk_float32 seconds = 0.0f;
    if (hooks.networkParamFloat == nullptr || !hooks.networkParamFloat(kTimeLimitOffset, &seconds)) return 0.0f;
    return seconds;
}

void NetSvrSummonJobBase::DestroyChild() {
    DestroyJob(m_child);
    m_child = nullptr;
}

void NetSvrSummonJobBase::Finish(NetSvrJobResult result) {
    m_result.Assign(result);
    m_phase = kPhaseNone;
    m_state = kNetSvrJobFinished;
    DestroyChild();
}

void NetSvrSummonJobBase::Abort() { Finish(NetSvrJobResult::Failure()); }

bool NetSvrSummonJobBase::Start() {
    if (!CanStart()) {
        Finish(NetSvrJobResult::Failure());
        return false;
    }
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    const zk_int32 session = hooks.sessionState != nullptr ? hooks.sessionState() : 0;
    // The request is not awaited here; StepWaitHostSession polls the session state until it is
    // ready or the time runs out.
    if (session != kSessionReady && hooks.createHostSession != nullptr) hooks.createHostSession();
    m_result.Assign(NetSvrJobResult::None());
    m_timer = TimeLimit();
    m_phase = kPhaseWaitHostSession;
    m_state = kNetSvrJobRunning;
    return true;
}

void NetSvrSummonJobBase::Update(float frameSeconds) {
    if (m_state != kNetSvrJobRunning) return;
    // Time is charged before the step, so the frame that passes the limit fails the job even if
    // the guest arrives in it. With 0.5 s left, a 0.6 s frame ends the job, while a 0.5 s frame
    // leaves exactly 0 and still runs.
    m_timer -= frameSeconds;
    if (m_timer < 0.0f) {
        OnTimeOut();
        Finish(NetSvrJobResult::Failure());
        return;
    }
    if (!ShouldContinue()) {
        OnAbort();
        Abort();
        return;
    }
    switch (m_phase) {
        case kPhaseWaitHostSession:
            StepWaitHostSession();
            break;
        case kPhaseChild:
            StepChild(frameSeconds);
            break;
        case kPhaseWaitGuest:
            StepWaitGuest();
            break;
        default:
            break;
    }
}

void NetSvrSummonJobBase::StepWaitHostSession() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    const zk_int32 session = hooks.sessionState != nullptr ? hooks.sessionState() : 0;
    if (session != kSessionReady) return;
    // A ready session is not enough: if the hook is null or answers false, the job fails with
    // detail 1 instead of waiting on.
    if (hooks.holdsSession == nullptr || !hooks.holdsSession()) {
        Finish(NetSvrJobResult::FailureWithDetail(1));
        return;
    }
    DestroyChild();
    m_child = CreateChildJob();
    if (m_child == nullptr) {
        Finish(NetSvrJobResult::Failure());
        return;
    }
    if (!m_child->Start()) {
        // Taken before Finish destroys the child.
        const NetSvrJobResult result = m_child->GetResult();
        OnChildFailed(result);
        Finish(result);
        return;
    }
    m_phase = kPhaseChild;
    m_timer = TimeLimit();
}

void NetSvrSummonJobBase::StepChild(float frameSeconds) {
    if (m_child == nullptr) {
        Finish(NetSvrJobResult::Failure());
        return;
    }
    m_child->Update(frameSeconds);
    if (!m_child->IsFinished()) return;
    const NetSvrJobResult result = m_child->GetResult();
    // A cancelled result takes the failure path even if it also counts as a success, so
    // OnChildFailed hears of it.
    if (result.IsSuccess() && !result.IsCancelled()) {
        DestroyChild();
        m_phase = kPhaseWaitGuest;
        m_timer = TimeLimit();
        return;
    }
    OnChildFailed(result);
    Finish(result);
}

void NetSvrSummonJobBase::StepWaitGuest() {
    switch (PollOutcome()) {
        case kOutcomeArrived:
            Finish(NetSvrJobResult::Success());
            break;
        case kOutcomeGivenUp:
            OnAbort();
            Finish(NetSvrJobResult::Failure());
            break;
        case kOutcomeFailed:
            OnChildFailed(NetSvrJobResult::FailureWithDetail(2));
            Finish(NetSvrJobResult::FailureWithDetail(2));
            break;
        default:
            break;
    }
}

void NetSvrSummonJobBase::Cancel() {
    // A failed job keeps its result, but a successful one is still turned into a cancelled one.
    // None of the feature's operations is called here.
    if (m_state == kNetSvrJobFinished && !m_result.IsSuccess()) return;
    DestroyChild();
    m_phase = kPhaseNone;
    m_state = kNetSvrJobCancelled;
    m_result.Assign(NetSvrJobResult::Cancelled());
}
