// Stand-in for: the login task (login server query, service status, session key, game-server login)
// The least the remote-call system needs of the login task: a task that Login adds, that the
// login status can move to its failure step, and that ends the reconnect when it goes. It talks
// to no server; whoever drives the login completes the login status through the system's
// CompletePendingRequest, as the real task does when its last step answers.
#pragma once

#include "Belko/common/src/System/TaskSystem.h"

namespace Marn2Sv {

class RPCSystemImpl;

class LoginTaskForNP : public Belko::System::Task {
public:
    static constexpr zk_int32 kFailureStep = 14;

    LoginTaskForNP(RPCSystemImpl* system, zk_uint32 requestId);
    ~LoginTaskForNP() override;

    zk_int32 Run() override;
    void MoveToFailureStep() { __atomic_store_n(&m_step, kFailureStep, __ATOMIC_RELEASE); }
    zk_int32 GetStep() const { return __atomic_load_n(&m_step, __ATOMIC_ACQUIRE); }
    zk_uint32 GetRequestId() const { return m_requestId; }

private:
    RPCSystemImpl* m_system;
    zk_uint32 m_requestId;
    volatile zk_int32 m_step = 0;
};

}  // namespace Marn2Sv
