// The job that lets one invader into the owner's world: the multiplayer layer is told to expect
// the invader, the permission with the owner's own session goes to the server, then the job waits
// for the invader to arrive (the owner slot's join state, which the session-member events set).
//
// Contract: main thread only; the slot and the break-in interface are not owned and must outlive the
// job. What it needs of the game goes through NetSvrBreakInManager::Game().
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSummonJobBase.h"

class NetSvrBreakInInterface;
struct NetSvrBreakInOwnerSlot;

class NetSvrBreakInSummonJob : public NetSvrSummonJobBase {
public:
    static constexpr zk_int32 kTimeOutNotice = 54;
    static constexpr zk_size_t kOnlineIdChars = 16;

    // The online id text is cut to 16 characters.
    NetSvrBreakInSummonJob(const std::string& onlineId, NetSvrBreakInOwnerSlot* slot, NetSvrBreakInInterface* breakIn);

    // The permission request with the own session (null without a slot, a break-in interface or a
    // session).
    INetSvrJob* CreateChildJob() override;
    bool CanStart() override;
    void OnTimeOut() override;
    void OnChildFailed(NetSvrJobResult result) override;
    void OnAbort() override;
    bool ShouldContinue() override { return true; }
    zk_int32 PollOutcome() override;

    const std::string& GetOnlineId() const { return m_onlineId; }

private:
    std::string m_onlineId;
    NetSvrBreakInOwnerSlot* m_slot;
    NetSvrBreakInInterface* m_breakIn;
};
