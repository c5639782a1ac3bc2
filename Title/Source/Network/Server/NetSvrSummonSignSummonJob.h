// The job that summons one sign's owner into the player's world: the multiplayer layer prepares to
// host the owner, the summon request goes to the server with the player's own session, then the job
// waits for the owner to arrive (the summon slot's state, which the summon events set). A rejection
// or removal of the sign (the slot's ended mark) ends it unless the owner has already answered.
//
// Contract: main thread only; the slot and the client interface are not owned and must outlive the
// job. What it needs of the game goes through NetSvrSummonSignUtil::Game().
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Source/Network/Server/NetSvrSummonJobBase.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"

class NetSvrClientInterface;

// One of the summon-sign manager's three summons in progress: the sign, its owner and kind, the
// floor value of the map hit under the sign (0 when none), the owner's arrival state (1 arrived,
// 2 given up) and whether a rejection or removal of the sign arrived.
struct NetSvrSummonSlot {
    zk_uint32 signHandle = 0;
    zk_uint32 signId = 0;
    zk_uint32 ownerPlayerId = 0;
    zk_uint8 kind = 0;
    zk_uint32 value = 0;
    zk_uint32 state = 0;
    zk_uint8 ended = 0;

    bool IsFree() const { return signHandle == 0 && signId == 0; }
};

class NetSvrSummonSignSummonJob : public NetSvrSummonJobBase {
public:
    // The notice of a summon that ran out of time.
    static constexpr zk_int32 kTimeOutNotice = 54;

    NetSvrSummonSignSummonJob(const NetSvrPlayerIdentity& owner, const NetSvrSignPlacement& placement,
                              NetSvrSummonSlot* slot, NetSvrClientInterface* client);

    // The summon request for the slot's sign (null when the sign is gone, without a summon-sign
    // interface or when the request cannot be built).
    INetSvrJob* CreateChildJob() override;
    bool CanStart() override;
    void OnTimeOut() override;
    void OnChildFailed(NetSvrJobResult result) override;
    void OnAbort() override {}
    bool ShouldContinue() override;
    zk_int32 PollOutcome() override;

    const NetSvrPlayerIdentity& GetOwner() const { return m_owner; }

private:
    NetSvrPlayerIdentity m_owner;
    NetSvrSignPlacement m_placement;
    NetSvrSummonSlot* m_slot;
    NetSvrClientInterface* m_client;
};
