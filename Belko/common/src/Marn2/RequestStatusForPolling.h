// The status of a request whose answer the caller reads later: it keeps the response body after
// the header (on the client context allocator) for RequestManager::GetResponse and may run a
// post-process over it on the remote-call thread before it completes. The caller reads the body
// only after it has seen the status done.
#pragma once

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Util/ZKFunctor.h"

namespace Marn2ClientLib {

class RequestStatusForPolling : public Marn2Sv::RequestStatusEntityBase {
public:
    // False fails the request with result 1, detail 1.
    typedef ZKUT::ZKFunctor<bool, Marn2MemoryObjectModel, Marn2Vector<zk_uint8>&> PostProcess;
    static const char kStatusName[];
    // Detail code of a body that could not be stored.
    static constexpr zk_int32 kBodyStoreFailed = 3;

    RequestStatusForPolling(zk_uint32 requestId, const PostProcess& postProcess);
    explicit RequestStatusForPolling(zk_uint32 requestId) : RequestStatusForPolling(requestId, PostProcess()) {}

    const char* GetStatusName() const override;
    void OnResponse(const zk_uint8** data, zk_uint32* size) override;

    zk_uint32 GetRequestId() const { return m_requestId; }
    const Marn2Vector<zk_uint8>& GetBody() const { return m_body; }

private:
    zk_uint32 m_requestId;
    Marn2Vector<zk_uint8> m_body;
    PostProcess m_postProcess;
};

}  // namespace Marn2ClientLib
