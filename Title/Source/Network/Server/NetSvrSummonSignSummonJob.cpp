/*
 * Asks the server to summon the player behind the sign held in a summon slot. CanStart prepares
 * the hosting side, CreateChildJob builds the request from the slot's sign, and the timeout and
 * failure handlers undo the preparation for the same owner. The slot is shared state:
 * ShouldContinue and PollOutcome only read what is written to it elsewhere.
 */
#include "Title/Source/Network/Server/NetSvrSummonSignSummonJob.h"

#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

NetSvrSummonSignSummonJob::NetSvrSummonSignSummonJob(const NetSvrPlayerIdentity& owner, const NetSvrSignPlacement& placement,
                                                     NetSvrSummonSlot* slot, NetSvrClientInterface* client)
    : m_owner(owner), m_placement(placement), m_slot(slot), m_client(client) {}

INetSvrJob* NetSvrSummonSignSummonJob::CreateChildJob() {
    if (m_slot == nullptr) return nullptr;
    // The sign is looked up by handle when the request is built, so one that is no longer valid
    // yields null and no request.
    const NetSvrSummonSignInfo sign = NetSvrSummonSignUtil::GetSignInfo(m_slot->signHandle);
    if (!sign.valid) return nullptr;
    NetSvrSummonSignInterface* signs = m_client != nullptr ? m_client->GetSummonSignInterface() : nullptr;
    if (signs == nullptr) return nullptr;
    NetSvrSummonSignSessionAppData session;
    // A negative map id must not reach the cast: -1 would become 4294967295, so 0 is sent instead.
    session.mapNumber = sign.placement.mapId >= 0 ? zk_uint32(NetSvrQuery::MapNumber(zk_uint32(sign.placement.mapId))) : 0;
    session.cellId = sign.placement.cellId;
    NetSvrSummonSignUtil::Game().FillOwnSession(session.session);
    Marn2Sv::SignInfo info;
    // The sign's second value is the player id and its first the sign id; mind the crossed order.
    info.player_id = sign.secondValue;
    info.sign_id = sign.firstValue;
    return signs->SummonSummonSign(session.mapNumber, session.cellId, info, session);
}

bool NetSvrSummonSignSummonJob::CanStart() {
    if (m_slot == nullptr) return false;
    const zk_int32 kind = m_slot->kind;
    // A null place tells the host preparation that this kind has the hosting flag and needs no
    // placement.
    const NetSvrSignPlacement* place = NetSvrSummonSignUtil::HostingFlag(kind) ? nullptr : &m_placement;
    return NetSvrSummonSignUtil::Game().PrepareSummonHost(m_owner, zk_uint32(kind), m_slot->ownerPlayerId, m_slot->value, 1,
                                                          place);
}

void NetSvrSummonSignSummonJob::OnTimeOut() {
    INetSvrSummonSignGame& game = NetSvrSummonSignUtil::Game();
    if (m_slot != nullptr) game.ShowNotice(m_slot->kind, kTimeOutNotice, nullptr);
    game.DropPendingSummon(m_owner);
}

void NetSvrSummonSignSummonJob::OnChildFailed(NetSvrJobResult result) {
    INetSvrSummonSignGame& game = NetSvrSummonSignUtil::Game();
    // Only the message depends on the slot and the marked location; the pending summon is dropped
    // either way.
    if (m_slot != nullptr && game.IsOwnLocationMarked()) NetSvrSummonSignUtil::ShowSummonFailure(m_slot->kind, result);
    game.DropPendingSummon(m_owner);
}

bool NetSvrSummonSignSummonJob::ShouldContinue() {
    // An ended slot keeps the job going while its state is nonzero: ended 1 with state 2
    // continues, and PollOutcome returns 2; ended 1 with state 0 stops.
    return m_slot != nullptr && (m_slot->ended == 0 || m_slot->state != 0);
}

zk_int32 NetSvrSummonSignSummonJob::PollOutcome() { return m_slot != nullptr ? zk_int32(m_slot->state) : 0; }
