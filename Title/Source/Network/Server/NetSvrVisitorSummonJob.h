// The host side of one visit: the summon manager prepares to host the chosen visitor, the summon
// skeleton makes a host session, the visit request goes to the server with the host's session, and
// the job then waits until the visitor manager learns that the guest arrived (success) or failed.
// A rejection of reason 0 or 2 ends it at once; reason 1 (and no answer at all) lets the time limit
// end it, with notice 54.
//
// Contract: main thread only; the slot and the client interface are not owned and must outlive the
// job. What it needs of the game goes through NetSvrVisitorGame().
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSummonJobBase.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"

class NetSvrClientInterface;

// One of the visitor manager's two visits in progress: the visitor's ids, the kind code, the
// guest's outcome (0 none, 1 arrived, 2 failed) and the reason (3 while nothing refused it; a
// rejection stores the visitor's reason).
struct NetSvrVisitSlot {
    static constexpr zk_uint32 kNoRejection = 3;
    bool inUse = false;
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 playerId = 0;
    zk_uint8 kindCode = 0;
    zk_uint32 outcome = 0;
    zk_uint32 reason = kNoRejection;

    void Clear() { *this = NetSvrVisitSlot(); }
};

class NetSvrVisitorSummonJob : public NetSvrSummonJobBase {
public:
    static constexpr zk_int32 kTimeOutNotice = 54;
    static constexpr zk_int32 kHostMode = 3;

    NetSvrVisitorSummonJob(const NetSvrPlayerIdentity& visitor, NetSvrVisitSlot* slot, NetSvrClientInterface* client);

    // The visit request for the slot's visitor with the host's session (null without the visitor
    // interface, a host session or a request).
    INetSvrJob* CreateChildJob() override;
    bool CanStart() override;
    void OnTimeOut() override;
    void OnChildFailed(NetSvrJobResult result) override;
    void OnAbort() override;
    bool ShouldContinue() override;
    zk_int32 PollOutcome() override;

    const NetSvrPlayerIdentity& GetVisitor() const { return m_visitor; }

private:
    NetSvrPlayerIdentity m_visitor;
    NetSvrVisitSlot* m_slot;
    NetSvrClientInterface* m_client;
};
