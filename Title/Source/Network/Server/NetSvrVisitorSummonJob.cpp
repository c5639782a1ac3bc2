/*
 * Hosts one visitor by turning the job base's hooks into calls on NetSvrVisitorGame() and one
 * visit request. CanStart prepares the guest, CreateChildJob builds the request from the slot's
 * ids and the host's own session, and ShouldContinue and PollOutcome read the shared slot, which
 * this class never writes. Time-out, child failure and abort each give the guest up again.
 */
#include "Title/Source/Network/Server/NetSvrVisitorSummonJob.h"

#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrVisitorInterface.h"

NetSvrVisitorSummonJob::NetSvrVisitorSummonJob(const NetSvrPlayerIdentity& visitor, NetSvrVisitSlot* slot,
                                               NetSvrClientInterface* client)
    : m_visitor(visitor), m_slot(slot), m_client(client) {}

INetSvrJob* NetSvrVisitorSummonJob::CreateChildJob() {
    if (m_slot == nullptr) return nullptr;
    NetSvrVisitorInterface* visitors = m_client != nullptr ? m_client->GetVisitorInterface() : nullptr;
    if (visitors == nullptr) return nullptr;
    SvrVisitorIF::REQUEST_VISIT_PARAM parameters;
    parameters.areaId = m_slot->areaId;
    parameters.domainId = m_slot->domainId;
    parameters.playerId = m_slot->playerId;
    NetSvrVisitorGame().FillOwnSession(parameters.session);
    parameters.kindCode = m_slot->kindCode;
    parameters.kindIndex = NetSvrQuery::VisitorRow(m_slot->kindCode);
    return visitors->RequestVisit(parameters);
}

bool NetSvrVisitorSummonJob::CanStart() {
    if (m_slot == nullptr) return false;
    return NetSvrVisitorGame().PrepareGuest(m_visitor, m_slot->kindCode, m_slot->playerId, m_slot->domainId, kHostMode);
}

void NetSvrVisitorSummonJob::OnTimeOut() {
    INetSvrVisitorGame& game = NetSvrVisitorGame();
    // Only the notice needs the slot, for its kind code; the guest is given up by the job's own
    // copy of the identity, even without a slot.
    if (m_slot != nullptr) game.ShowMultiplayNotice(m_slot->kindCode, kTimeOutNotice);
    game.GiveUpGuest(m_visitor);
}

void NetSvrVisitorSummonJob::OnChildFailed(NetSvrJobResult) { NetSvrVisitorGame().GiveUpGuest(m_visitor); }

void NetSvrVisitorSummonJob::OnAbort() { NetSvrVisitorGame().GiveUpGuest(m_visitor); }

bool NetSvrVisitorSummonJob::ShouldContinue() {
    if (m_slot == nullptr) return false;
    // A known outcome wins over a rejection. With outcome 0, reasons 3 and 1 keep the job waiting,
    // while 0 and 2 end it.
    if (m_slot->outcome != 0) return true;
    return m_slot->reason != 0 && m_slot->reason != 2;
}

zk_int32 NetSvrVisitorSummonJob::PollOutcome() { return m_slot != nullptr ? zk_int32(m_slot->outcome) : 0; }
