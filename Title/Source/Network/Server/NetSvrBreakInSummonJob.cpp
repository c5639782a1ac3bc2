/*
 * Supplies the steps of the job that brings one invader in. CanStart registers the invader with
 * the game, CreateChildJob builds the permission request, and PollOutcome reports the slot's join
 * state. Timeout, child failure and abort each withdraw the registration, using the same id text
 * and player id.
 */
#include "Title/Source/Network/Server/NetSvrBreakInSummonJob.h"

#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"

// An id of 20 characters keeps its first 16, and a shorter one stays whole. The cut text serves
// both ExpectInvader and CancelExpectation, so the two calls name the same invader.
NetSvrBreakInSummonJob::NetSvrBreakInSummonJob(const std::string& onlineId, NetSvrBreakInOwnerSlot* slot,
                                               NetSvrBreakInInterface* breakIn)
    : m_onlineId(onlineId.substr(0, kOnlineIdChars)), m_slot(slot), m_breakIn(breakIn) {}

INetSvrJob* NetSvrBreakInSummonJob::CreateChildJob() {
    if (m_slot == nullptr) return nullptr;
    if (m_breakIn == nullptr) return nullptr;
    NetSvrBreakInSessionInfo session;
    if (!NetSvrBreakInManager::Game().FillOwnSession(session.session)) return nullptr;
    return m_breakIn->AllowBreakIn(m_slot->phantomType, m_slot->areaId, m_slot->domainId, m_slot->invaderPlayerId, session);
}

bool NetSvrBreakInSummonJob::CanStart() {
    if (m_slot == nullptr) return false;
    return NetSvrBreakInManager::Game().ExpectInvader(m_onlineId, m_slot->phantomType, m_slot->invaderPlayerId,
                                                       m_slot->domainId, NetSvrBreakInManager::kInvasionMode);
}

// The notice needs the slot's phantom type and is skipped without a slot; the expectation is still
// cancelled, with player id 0.
void NetSvrBreakInSummonJob::OnTimeOut() {
    INetSvrBreakInGame& game = NetSvrBreakInManager::Game();
    if (m_slot != nullptr) game.ShowNotice(m_slot->phantomType, kTimeOutNotice, std::u16string());
    game.CancelExpectation(m_onlineId, m_slot != nullptr ? m_slot->invaderPlayerId : 0);
}

void NetSvrBreakInSummonJob::OnChildFailed(NetSvrJobResult) {
    NetSvrBreakInManager::Game().CancelExpectation(m_onlineId, m_slot != nullptr ? m_slot->invaderPlayerId : 0);
}

void NetSvrBreakInSummonJob::OnAbort() {
    NetSvrBreakInManager::Game().CancelExpectation(m_onlineId, m_slot != nullptr ? m_slot->invaderPlayerId : 0);
}

zk_int32 NetSvrBreakInSummonJob::PollOutcome() { return m_slot != nullptr ? zk_int32(m_slot->joinState) : 0; }
