// Stand-in for: the request cache and its cached-request task
// The seam the request table sends through: SendRequest hands every request to a cached-request
// task, which would first ask the cache. With no cache yet the task only holds the request back
// while a reconnect is under way, then sends it under a new id; once the status is done it drops
// the first id from the table, so that id cannot time out a request that has been answered.
#pragma once

#include <string>

#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "Belko/common/src/System/TaskSystem.h"

namespace Marn2Sv {

class RPCSystemImpl;

class CachedRequestTask : public Belko::System::Task {
public:
    CachedRequestTask(RPCSystemImpl* system, zk_uint32 messageId, zk_uint32 requestId, const zk_uint8* data,
                      zk_uint32 size, RequestStatusEntityBase* status, RequestPreprocess preprocess);
    ~CachedRequestTask() override;

    zk_int32 Run() override;
    zk_uint32 GetRequestId() const { return m_requestId; }
    zk_uint32 GetSentRequestId() const { return m_sentRequestId; }

private:
    RPCSystemImpl* m_system;
    zk_uint32 m_messageId;
    zk_uint32 m_requestId;
    zk_uint32 m_sentRequestId = 0;
    std::string m_body;
    RequestStatusEntityBase* m_status = nullptr;
    RequestPreprocess m_preprocess;
};

}  // namespace Marn2Sv
