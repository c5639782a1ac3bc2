/*
 * Owns one summon manager on behalf of the basic manager and forwards the frame step, world events
 * and flow queries to it. CreateSummonManager builds and starts the manager, then lends the
 * session manager a notices object that queues joins, departures and the session's end into it.
 * DestroySummonManager takes the notices back before it shuts the manager down. The forwarding
 * calls test for a null manager first, so outside that span they do nothing or answer zero, false
 * or null.
 */
#include "Title/Source/Network/Session/NetSummonManagerDriver.h"

#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

void NetSummonSessionNotices::SummonMemberJoined(const ZKJT::JTPlayerDataHandle& member) {
    m_manager.PushMemberJoined(member);
}

void NetSummonSessionNotices::SummonMemberLeft(const ZKJT::JTPlayerDataHandle& member, zk_int64 reason) {
    // The reason is split by bits, not by value: 0x0000000500000002 passes 2 and then 5, and -1
    // passes 0xFFFFFFFF twice.
    const zk_uint64 bits = static_cast<zk_uint64>(reason);
    m_manager.PushMemberLeft(member, static_cast<zk_uint32>(bits), static_cast<zk_uint32>(bits >> 32));
}

void NetSummonSessionNotices::SummonSessionEnded() { m_manager.PushSessionLeft(); }

NetSummonManagerDriver::~NetSummonManagerDriver() { DestroySummonManager(); }

bool NetSummonManagerDriver::CreateSummonManager(NetBasicManager& basic) {
    // A manager whose Initialize failed is kept too, so a repeated call answers false again
    // without a retry until DestroySummonManager has run.
    if (m_manager != nullptr) return m_started;
    m_manager = new NetSummonManager(nullptr, &basic);
    m_watcher = basic.GetPlayerWatcher();
    m_started = m_manager->Initialize(m_watcher);
    m_session = basic.GetSessionManager();
    // Notices already set by someone else are left in place; m_notices then stays null, which
    // tells DestroySummonManager that there is nothing to take back.
    if (m_session != nullptr && m_session->GetNotices() == nullptr) {
        m_notices = new NetSummonSessionNotices(*m_manager);
        m_session->SetNotices(m_notices);
    }
    return m_started;
}

void NetSummonManagerDriver::DestroySummonManager() {
    if (m_manager == nullptr) return;
    // Must come before the delete, or the session manager would keep a dangling pointer. The
    // comparison spares notices that another owner has set since.
    if (m_session != nullptr && m_notices != nullptr && m_session->GetNotices() == m_notices) m_session->SetNotices(nullptr);
    delete m_notices;
    m_notices = nullptr;
    m_session = nullptr;
    // Shutdown gets the same watcher that Initialize received, so m_watcher is cleared only after
    // the manager is gone.
    m_manager->Shutdown(m_watcher);
    m_manager->EndAllFlows();
    m_manager->ReleaseQueues();
    delete m_manager;
    m_manager = nullptr;
    m_watcher = nullptr;
    m_started = false;
}

void NetSummonManagerDriver::UpdateSummonManager(zk_float32 frameSeconds) {
    if (m_manager != nullptr) m_manager->Update(frameSeconds);
}

NetSummonSlotAreaManager* NetSummonManagerDriver::GetSlotAreaManager() {
    if (m_manager == nullptr || !m_started) return nullptr;
    return &m_manager->GetSlotAreaManager();
}

zk_int32 NetSummonManagerDriver::GetActiveType() { return m_manager != nullptr ? m_manager->GetActiveType() : 0; }
zk_int32 NetSummonManagerDriver::GetAcceptPhaseGroup() {
    return m_manager != nullptr ? m_manager->GetAcceptPhaseGroup() : 0;
}
zk_int32 NetSummonManagerDriver::GetJoinPhaseGroup() { return m_manager != nullptr ? m_manager->GetJoinPhaseGroup() : 0; }
void NetSummonManagerDriver::EndAllFlows() {
    if (m_manager != nullptr) m_manager->EndAllFlows();
}
void NetSummonManagerDriver::OnWorldLoaded() {
    if (m_manager != nullptr) m_manager->OnWorldLoaded();
}
void NetSummonManagerDriver::OnWarpCompleted() {
    if (m_manager != nullptr) m_manager->OnWarpCompleted();
}
void NetSummonManagerDriver::OnGameAbort() {
    if (m_manager != nullptr) m_manager->OnGameAbort();
}
bool NetSummonManagerDriver::IsJoinPastJoin() { return m_manager != nullptr && m_manager->IsJoinPastJoin(); }
bool NetSummonManagerDriver::IsJoinHostPlaceDue() { return m_manager != nullptr && m_manager->IsJoinHostPlaceDue(); }
bool NetSummonManagerDriver::IsHostSessionEnding() { return m_manager != nullptr && m_manager->IsHostSessionEnding(); }
NetJoinMultiplayCtrl* NetSummonManagerDriver::GetJoinCtrl() { return m_manager != nullptr ? m_manager->GetJoinCtrl() : nullptr; }
zk_int32 NetSummonManagerDriver::GetAcceptCtrlCount() {
    return m_manager != nullptr ? static_cast<zk_int32>(m_manager->GetAcceptCtrls().size()) : 0;
}
NetAcceptMultiplayCtrl* NetSummonManagerDriver::GetAcceptCtrl(zk_int32 index) {
    // The null test comes first; with two controllers, indexes 0 and 1 are valid and 2 or -1
    // answers null.
    if (m_manager == nullptr || index < 0 || index >= GetAcceptCtrlCount()) return nullptr;
    return m_manager->GetAcceptCtrls()[static_cast<zk_size_t>(index)];
}
