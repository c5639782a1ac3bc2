/*
 * Implements the steps of a duel: going to the field, waiting on phases, results and the session,
 * leaving, and returning home. Each waiting step starts its action in Start and then polls
 * IsConditionMet, reading words owned by the control or asking the session manager and the
 * installed game afresh. The warp steps instead wait for a flag that OnMultiplaySignal sets.
 */
#include "Title/Source/Network/Session/NetMultiplayJobs.h"

#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetIngameDuelJob {

namespace NetMultiplayJobsDetail {
// The warp-completed notice the job holder passes on.
constexpr zk_uint32 kWarpCompleted = 0;
// The result kind of a return home at the end of a duel.
constexpr zk_int32 kReturnResultKind = 3;
}  // namespace NetMultiplayJobsDetail

bool SetPhase::Execute() {
    if (m_phase != nullptr) *m_phase = m_value;
    return true;
}

// A non-zero result id ends the wait as a success even though the phase was not reached, so later
// steps must look at the result id to tell the two apart.
bool WaitPhase::IsConditionMet() {
    if (m_resultId != nullptr && *m_resultId != 0) return true;
    return m_phase != nullptr && *m_phase == m_value;
}

bool WaitGuestWarpFinished::IsConditionMet() {
    return (m_resultId != nullptr && *m_resultId != 0) || (m_guestWarped != nullptr && *m_guestWarped != 0);
}

bool GoDuelField::Start() {
    NetJob::WaitUntilJob::Start();
    m_arrived = false;
    INetMultiplayCtrlGame& game = NetGetMultiplayCtrlGame();
    // The return point is filled before the warp is asked for, while the world is still the one to
    // come back to.
    if (m_returnPoint != nullptr) {
        NetReturnPointSource source;
        game.GetReturnPointSource(source);
        m_returnPoint->Fill(source);
    }
    NetWarpRequest request;
    if (!game.BuildDuelFieldWarp(m_fieldId, request) || !game.RequestWarp(request, false)) {
        Finish(NetSvrJobResult::Failure());
        return false;
    }
    game.CloseMenus();
    return true;
}

// The m_arrived test keeps a repeated notice from reporting the arrival twice.
void GoDuelField::OnMultiplaySignal(zk_uint32 code) {
    if (code != NetMultiplayJobsDetail::kWarpCompleted || m_state != kNetSvrJobRunning || m_arrived) return;
    m_arrived = true;
    NetGetMultiplayCtrlGame().NotifyDuelArrival();
}

void WaitDuelEnd::Update(float frameSeconds) {
    // Counting down before the base update lets this frame count in the condition: a wait of 5
    // with frames of 0.5 s runs out in the tenth update after the result is set.
    if (m_host && m_state == kNetSvrJobRunning && m_result != nullptr && *m_result != 0) m_wait -= frameSeconds;
    NetJob::WaitUntilJob::Update(frameSeconds);
}

bool WaitDuelEnd::IsConditionMet() {
    const bool resultSet = m_result != nullptr && *m_result != 0;
    if (!m_host) return resultSet;
    return resultSet && m_wait <= 0.0f && !NetGetMultiplayCtrlGame().IsEventLockHeld();
}

// No session manager counts as the guest being gone.
bool WaitGuestDisconnect::IsConditionMet() {
    const INetSessionManager* session = NetGetSessionManager();
    return session == nullptr || session->GetMemberCount() < 2;
}

float WaitGuestDisconnect::GetTimeLimit() {
    return static_cast<float>(NetParamContainer::ReadMemberWait(NetGetParamContainer()));
}

bool LeaveSession::Start() {
    NetJob::WaitUntilJob::Start();
    if (INetSessionManager* session = NetGetSessionManager()) session->LeaveSession();
    return true;
}

bool LeaveSession::IsConditionMet() {
    const INetSessionManager* session = NetGetSessionManager();
    return session == nullptr || session->GetSessionRole() == 0;
}

bool ReturnMyWorld::Start() {
    NetJob::WaitUntilJob::Start();
    m_arrived = false;
    INetMultiplayCtrlGame& game = NetGetMultiplayCtrlGame();
    // A null return point is replaced by a default-constructed one, so the warp request is still
    // built.
    const ReturnPoint empty;
    const NetWarpRequest request =
        (m_returnPoint != nullptr ? *m_returnPoint : empty).MakeWarpRequest(m_type, NetMultiplayJobsDetail::kReturnResultKind);
    game.CloseMenus();
    game.RequestWarp(request, false);
    game.RecordResult(m_type, m_resultId != nullptr ? *m_resultId : 0);
    return true;
}

void ReturnMyWorld::OnMultiplaySignal(zk_uint32 code) {
    if (code == NetMultiplayJobsDetail::kWarpCompleted && m_state == kNetSvrJobRunning) m_arrived = true;
}

}  // namespace NetIngameDuelJob
