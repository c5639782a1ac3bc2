#include "Belko/common/src/Marn2Sv/CachedRequestTask.h"

#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"

namespace Marn2Sv {

CachedRequestTask::CachedRequestTask(RPCSystemImpl* system, zk_uint32 messageId, zk_uint32 requestId,
                                     const zk_uint8* data, zk_uint32 size, RequestStatusEntityBase* status,
                                     RequestPreprocess preprocess)
    : m_system(system),
      m_messageId(messageId),
      m_requestId(requestId),
      m_body(data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : std::string()),
      m_preprocess(std::move(preprocess)) {
    ZKUT::HoldRef(m_status, status);
    GetSchedule().kind = Belko::System::TaskSchedule::kEveryPass;
}

CachedRequestTask::~CachedRequestTask() {
    ZKUT::DropRef(m_status);
}

zk_int32 CachedRequestTask::Run() {
    if (m_sentRequestId == 0) {
        if (m_system->IsReconnecting()) return kContinue;
        // Timed out while held back: sending would mark the finished status pending again.
        if (m_status->GetState() == RequestStatusEntityBase::kDone) return kFinished;
        RequestStatusEntityBase* holder = nullptr;
        m_sentRequestId = m_system->SendGameRequest(m_messageId, reinterpret_cast<const zk_uint8*>(m_body.data()),
                                                    static_cast<zk_uint32>(m_body.size()), m_status, &holder,
                                                    m_preprocess);
        ZKUT::DropRef(holder);
        // A failed send leaves the first id to time out, which fails the status with 3.
        if (m_sentRequestId == 0) return kFinished;
    }
    if (m_status->GetState() != RequestStatusEntityBase::kDone) return kContinue;
    m_system->ForgetPendingRequest(m_requestId);
    return kFinished;
}

}  // namespace Marn2Sv
