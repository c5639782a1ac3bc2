#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"

#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"

namespace Marn2Sv {

LoginTaskForNP::LoginTaskForNP(RPCSystemImpl* system, zk_uint32 requestId) : m_system(system), m_requestId(requestId) {
    GetSchedule().kind = Belko::System::TaskSchedule::kEveryPass;
}

LoginTaskForNP::~LoginTaskForNP() {
    // A reconnect lasts as long as its login task.
    m_system->SetReconnecting(false);
}

zk_int32 LoginTaskForNP::Run() {
    // Done once its login status has left the table, answered or timed out.
    if (GetStep() == kFailureStep || !m_system->IsPendingRequest(m_requestId)) return kFinished;
    return kContinue;
}

}  // namespace Marn2Sv
