// The task every request of SendRequest becomes: it first asks the request cache (memory, then
// disk) and only on a miss sends the request, holding it back while a reconnect is under way.
#pragma once

#include <string>

#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "Belko/common/src/Marn2Sv/RequestCache.h"
#include "Belko/common/src/System/TaskSystem.h"

namespace Marn2Sv {

class RPCSystemImpl;

class CachedRequestTask : public Belko::System::Task {
public:
    enum Step : zk_int32 { kLookUp = 0, kWaitForLoad = 1, kSend = 2, kDone = 3, kFailed = 4 };

    CachedRequestTask(RPCSystemImpl* system, zk_uint32 messageId, zk_uint32 requestId, const zk_uint8* data,
                      zk_uint32 size, RequestStatusEntityBase* status, RequestPreprocess preprocess);
    ~CachedRequestTask() override;

    zk_int32 Run() override;
    zk_uint32 GetRequestId() const { return m_requestId; }
    zk_int32 GetStep() const { return m_step; }

private:
    zk_int32 LookUp();
    zk_int32 WaitForLoad();
    zk_int32 Send();
    // Hands the loaded answer to the caller's status and retires the request's id.
    void Answer();
    void FreeLoad();

    RPCSystemImpl* m_system;
    zk_int32 m_step = kLookUp;
    zk_uint32 m_messageId;
    zk_uint32 m_requestId;
    std::string m_body;
    RequestCache::Key m_cacheKey = {};
    RequestStatusEntityBase* m_status = nullptr;
    ZKIO::ZKStreamBuffer* m_loadStream = nullptr;
    void* m_loadBuffer = nullptr;
    zk_uint32 m_loadSize = 0;
    RequestCache::AsyncResult* m_loadResult = nullptr;
    RequestPreprocess m_preprocess;
};

}  // namespace Marn2Sv
