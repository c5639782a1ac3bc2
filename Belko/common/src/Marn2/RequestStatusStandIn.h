// Stand-in for: online client — the client interface's request statuses (polling and default)
// The two statuses through which the client interface's feature requests will learn their
// outcome: the polling one keeps the response body after its header for the caller to parse, the
// default one drops it. Only what the remote-call system and its tests need.
#pragma once

#include <functional>
#include <vector>

#include "Belko/common/src/Marn2Sv/RequestStatus.h"

namespace Marn2ClientLib {

class RequestStatusForDefault : public Marn2Sv::RequestStatusEntityBase {
public:
    const char* GetStatusName() const override { return "RequestStatusForDefault"; }
    void OnResponse(const zk_uint8** data, zk_uint32* size) override {
        if (!ConsumeHeader(data, size)) return;
        Finish();
    }
};

class RequestStatusForPolling : public Marn2Sv::RequestStatusEntityBase {
public:
    typedef std::function<bool(std::vector<zk_uint8>& body)> PostProcess;

    explicit RequestStatusForPolling(zk_uint32 requestId, PostProcess postProcess = nullptr)
        : m_requestId(requestId), m_postProcess(std::move(postProcess)) {}
    const char* GetStatusName() const override { return "RequestStatusForPolling"; }
    void OnResponse(const zk_uint8** data, zk_uint32* size) override {
        if (!ConsumeHeader(data, size)) return;
        if (m_resultCode == 0 && *size != 0) m_body.assign(*data, *data + *size);
        if (m_postProcess && !m_postProcess(m_body)) {
            m_resultCode = kLocalFailure;
            m_resultDetail = 1;
        }
        Finish();
    }
    zk_uint32 GetRequestId() const { return m_requestId; }
    const std::vector<zk_uint8>& GetBody() const { return m_body; }

private:
    zk_uint32 m_requestId;
    PostProcess m_postProcess;
    std::vector<zk_uint8> m_body;
};

}  // namespace Marn2ClientLib
