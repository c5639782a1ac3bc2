/*
 * Supplies the game-specific answers of a summon job for one listed sign. CanStart prepares the
 * host side and CreateChildJob builds the server request, after which ShouldContinue and
 * PollOutcome read the slot, which is changed from outside. Timeout, failed request and abort each
 * drop the pending summon under the same owner identity that CanStart prepared it with.
 */
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignSummonJob.h"

#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignInterface.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

NetSvrMirrorKnightSignSummonJob::NetSvrMirrorKnightSignSummonJob(const NetSvrMirrorKnightSignRecord& sign,
                                                                 const NetSvrSignPlacement& place,
                                                                 NetSvrSummonSlot* slot, NetSvrClientInterface* client)
    : m_sign(sign),
      m_owner(NetSvrPlayerIdentity::FromText(sign.identityText.data(), sign.identityText.size())),
      m_place(place),
      m_slot(slot),
      m_client(client) {}

// The session and sign info are locals; the request job takes its own copies, so they may go when
// this returns.
INetSvrJob* NetSvrMirrorKnightSignSummonJob::CreateChildJob() {
    NetSvrMirrorKnightSignInterface* knights = m_client != nullptr ? m_client->GetMirrorKnightSignInterface() : nullptr;
    if (knights == nullptr) return nullptr;
    NetSvrSummonSignSessionAppData session;
    NetSvrSummonSignUtil::Game().FillOwnSession(session.session);
    Marn2Sv::SignInfo info;
    info.player_id = m_sign.ownerPlayerId;
    info.sign_id = m_sign.signId;
    return knights->CreateSummonMirrorKnightSignJob(info, session);
}

// Without a slot the job cannot start, so no host is prepared that would have to be dropped.
bool NetSvrMirrorKnightSignSummonJob::CanStart() {
    if (m_slot == nullptr) return false;
    return NetSvrSummonSignUtil::Game().PrepareSummonHost(m_owner, m_kind, m_sign.ownerPlayerId, m_slot->value, 1,
                                                          &m_place);
}

void NetSvrMirrorKnightSignSummonJob::OnTimeOut() {
    INetSvrSummonSignGame& game = NetSvrSummonSignUtil::Game();
    if (m_slot != nullptr) game.ShowNotice(m_slot->kind, kTimeOutNotice, nullptr);
    game.DropPendingSummon(m_owner);
}

void NetSvrMirrorKnightSignSummonJob::OnChildFailed(NetSvrJobResult result) {
    INetSvrSummonSignGame& game = NetSvrSummonSignUtil::Game();
    // The notice depends on the slot and the location mark; dropping the summon below does not.
    if (m_slot != nullptr && game.IsOwnLocationMarked()) NetSvrSummonSignUtil::ShowSummonFailure(m_slot->kind, result);
    game.DropPendingSummon(m_owner);
}

void NetSvrMirrorKnightSignSummonJob::OnAbort() { NetSvrSummonSignUtil::Game().DropPendingSummon(m_owner); }

// An ended mark of 1 with state 0 stops the wait, while ended 1 with state 2 goes on, since the
// owner has answered.
bool NetSvrMirrorKnightSignSummonJob::ShouldContinue() {
    return m_slot != nullptr && (m_slot->ended == 0 || m_slot->state != 0);
}

zk_int32 NetSvrMirrorKnightSignSummonJob::PollOutcome() { return m_slot != nullptr ? zk_int32(m_slot->state) : 0; }
