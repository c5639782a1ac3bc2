/*
 * Watches a multiplayer request from the game's side until it succeeds, fails or is cancelled.
 * Start sets it running, Update polls the multiplayer hooks each time it is called, and events
 * such as a map change can end it in between. Results are settled only while it is running, except
 * that Cancel may still replace a failure.
 */
#include "Title/Source/Network/Server/NetSvrMonitorJobBase.h"

#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

NetSvrMonitorJobBase::NetSvrMonitorJobBase(zk_uint8 kind, zk_uint8 value)
    : m_kind(kind), m_value(value), m_mapNumber(NetSvrQuery::OwnMapNumber()) {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    // Both hooks are required, so that the job is not registered without a way to remove it again.
    if (hooks.addEventListener != nullptr && hooks.removeEventListener != nullptr) {
        hooks.addEventListener(this);
        m_listening = true;
    }
}

NetSvrMonitorJobBase::~NetSvrMonitorJobBase() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    if (m_listening && hooks.removeEventListener != nullptr) hooks.removeEventListener(this);
}

bool NetSvrMonitorJobBase::Start() {
    m_result.Assign(NetSvrJobResult::None());
    m_state = kNetSvrJobRunning;
    return true;
}

void NetSvrMonitorJobBase::Finish(NetSvrJobResult result) {
    m_result.Assign(result);
    m_state = kNetSvrJobFinished;
}

void NetSvrMonitorJobBase::FailWithDetail(zk_uint32 detail) {
    // Keeps the first result: a late event cannot overwrite a finished or cancelled job.
    if (m_state != kNetSvrJobRunning) return;
    Finish(NetSvrJobResult::FailureWithDetail(detail));
}

void NetSvrMonitorJobBase::OnMapChange(zk_int32 warpKind) {
    if (warpKind == kIgnoredMapChange) return;
    FailWithDetail(6);
}

// A missing manager, properties object or hook counts as a refusal, whereas Update skips its own
// missing hooks.
bool NetSvrMonitorJobBase::IsRequestStillAllowed() const {
    NetSvrManager* manager = NetSvrQuery::GameReader().GetServerManager();
    NetSvrProperties* properties = manager != nullptr ? manager->GetProperties() : nullptr;
    if (properties == nullptr || !properties->AcceptsMultiplayRequest(m_kind, m_value)) return false;
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    return hooks.permitsRequestKind != nullptr && hooks.permitsRequestKind(m_kind);
}

void NetSvrMonitorJobBase::Update(float) {
    if (m_state != kNetSvrJobRunning) return;
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    // Success is tested first, so state 2 wins even if the map changed in the same frame. The map
    // is compared with the one at construction, not at Start.
    if (hooks.multiplayControlState != nullptr && hooks.multiplayControlState() == 2) {
        Finish(NetSvrJobResult::Success());
    } else if (hooks.anyFlowInProgress != nullptr && hooks.anyFlowInProgress()) {
        Finish(NetSvrJobResult::Failure());
    } else if (NetSvrQuery::OwnMapNumber() != m_mapNumber) {
        Finish(NetSvrJobResult::Make(0, 1, 0, 0));
    } else if (!IsRequestStillAllowed()) {
        Finish(NetSvrJobResult::Failure());
    }
}

void NetSvrMonitorJobBase::Cancel() {
    // A success stands; a finished failure becomes cancelled.
    if (m_state == kNetSvrJobFinished && m_result.IsSuccess()) return;
    m_state = kNetSvrJobCancelled;
    m_result.Assign(NetSvrJobResult::Cancelled());
}
