/*
 * Keeps the answer's body for a later read. OnResponse strips the header, stores the rest, runs
 * the optional post-process and finishes last, so the result codes and body are settled before the
 * status reads as done.
 */
#include "Belko/common/src/Marn2/RequestStatusForPolling.h"

#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace RequestStatusForPollingDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

}  // namespace RequestStatusForPollingDetail

const char RequestStatusForPolling::kStatusName[] = "RequestStatusForPolling";

RequestStatusForPolling::RequestStatusForPolling(zk_uint32 requestId, const PostProcess& postProcess)
    : m_requestId(requestId), m_body(), m_postProcess(postProcess) {}

const char* RequestStatusForPolling::GetStatusName() const {
    return kStatusName;
}

void RequestStatusForPolling::OnResponse(const zk_uint8** data, zk_uint32* size) {
    if (!ConsumeHeader(data, size)) return;
    // A failed result or an empty rest leaves m_body empty.
    if (m_resultCode == 0 && *size != 0) {
        const zk_uint8* body = *data;
        const zk_uint32 length = *size;
        const bool stored = AllocationGuard::Run([&] {
            m_body.reserve(static_cast<zk_size_t>(length) + 1);
            m_body.assign(body, body + length);
        });
        if (!stored) {
            m_resultCode = kLocalFailure;
            m_resultDetail = kBodyStoreFailed;
            Finish();
            return;
        }
    }
    // This also runs after a failed result or with nothing stored, so a post-process must cope
    // with an empty vector; its false replaces the result code already there.
    if (m_postProcess && !m_postProcess(m_body)) {
        ZKLG::LogError(RequestStatusForPollingDetail::g_log, u"受信データ加工用ポストプロセスコールバックが失敗を返しました");
        m_resultCode = kLocalFailure;
        m_resultDetail = 1;
    }
    Finish();
}

}  // namespace Marn2ClientLib
