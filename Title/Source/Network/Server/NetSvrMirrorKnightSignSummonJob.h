// The job by which the player summons a mirror knight found in the mirror-knight sign list: the
// multiplayer layer prepares to host the sign's owner as kind 14 at the summon place, the summon
// request goes to the server with the player's own session, then the job waits for the owner to
// arrive (the summon slot's state). A rejection or removal of the sign (the slot's ended mark) ends
// it unless the owner has already answered; every failure drops the pending summon again.
//
// Contract: main thread only; the slot and the client interface are not owned and must outlive the
// job. What it needs of the game goes through NetSvrSummonSignUtil::Game().
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrSummonSignSummonJob.h"

class NetSvrClientInterface;

// A listed mirror-knight sign: its owner, its id, the owner's online user id text and its data.
struct NetSvrMirrorKnightSignRecord {
    zk_uint32 ownerPlayerId = 0;
    zk_uint32 signId = 0;
    std::string identityText;
    NetSvrSummonSignAppData data;
};

class NetSvrMirrorKnightSignSummonJob : public NetSvrSummonJobBase {
public:
    static constexpr zk_uint8 kSignKind = 14;
    static constexpr zk_int32 kTimeOutNotice = 54;

    NetSvrMirrorKnightSignSummonJob(const NetSvrMirrorKnightSignRecord& sign, const NetSvrSignPlacement& place,
                                    NetSvrSummonSlot* slot, NetSvrClientInterface* client);

    // The summon request with the player's own session (null without a mirror-knight interface or
    // when the request cannot be built).
    INetSvrJob* CreateChildJob() override;
    bool CanStart() override;
    void OnTimeOut() override;
    void OnChildFailed(NetSvrJobResult result) override;
    void OnAbort() override;
    bool ShouldContinue() override;
    zk_int32 PollOutcome() override;

    const NetSvrPlayerIdentity& GetOwner() const { return m_owner; }
    const NetSvrMirrorKnightSignRecord& GetSign() const { return m_sign; }

private:
    zk_uint8 m_kind = kSignKind;
    NetSvrMirrorKnightSignRecord m_sign;
    NetSvrPlayerIdentity m_owner;
    NetSvrSignPlacement m_place;
    NetSvrSummonSlot* m_slot;
    NetSvrClientInterface* m_client;
};
