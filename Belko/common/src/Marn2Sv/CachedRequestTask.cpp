/*
 * Answers a request from the cache where it can and sends it otherwise. Run drives a small step
 * machine: LookUp answers at once from memory, moves to WaitForLoad for a disk load, or falls
 * through to Send. A cache problem is never fatal, since each failure in LookUp or WaitForLoad
 * ends in Send. The load's stream, buffer and result belong to the task and are released together
 * by FreeLoad.
 */
#include "Belko/common/src/Marn2Sv/CachedRequestTask.h"

#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2Sv {

namespace CachedRequestTaskDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

}  // namespace CachedRequestTaskDetail

// The request bytes are copied, because the task may send them many passes after the caller's
// buffer is gone; null data gives an empty body. The task holds its own reference to the status
// until the destructor.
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
    FreeLoad();
    ZKUT::DropRef(m_status);
}

zk_int32 CachedRequestTask::Run() {
    switch (m_step) {
        case kLookUp: m_step = LookUp(); break;
        case kWaitForLoad: m_step = WaitForLoad(); break;
        default: break;
    }
    // A miss goes out in the same pass: asking the cache costs the request no extra round.
    if (m_step == kSend) m_step = Send();
    // A request held back by a reconnect stays in kSend, which counts as unfinished, so the next
    // pass calls Send again.
    return m_step == kDone || m_step == kFailed ? kFinished : kContinue;
}

void CachedRequestTask::FreeLoad() {
    ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
    // A disk load still running writes into the buffer: it finishes before the buffer goes.
    if (m_loadResult != nullptr && m_loadResult->GetState() == 1) m_loadResult->WaitForCompletion();
    // The stream goes before the block it is attached to. Both pointers are cleared because the
    // destructor calls this again after a step has already freed the load.
    ZKUT::DropRef(m_loadResult);
    if (m_loadStream != nullptr) ZKKR::DeleteObject(m_loadStream, heap);
    m_loadStream = nullptr;
    if (m_loadBuffer != nullptr) heap->Free(m_loadBuffer);
    m_loadBuffer = nullptr;
    m_loadSize = 0;
}

// Cached bytes take the same OnResponse path as a network answer, so they must still begin with
// the response header. The id is retired first, and a status that is already done gets no second
// answer.
void CachedRequestTask::Answer() {
    m_system->ForgetPendingRequest(m_requestId);
    const zk_uint8* data = m_loadStream->GetReadPointer();
    zk_uint32 size = m_loadStream->GetUnreadSize();
    if (m_status->GetState() != RequestStatusEntityBase::kDone) m_status->OnResponse(&data, &size);
}

zk_int32 CachedRequestTask::LookUp() {
    using CachedRequestTaskDetail::g_log;
    RequestCache& cache = m_system->GetRequestCache();
    // The key comes from the message id and body, not the request id, so repeated identical
    // requests find the same entry. It is kept in a member because Send passes it to the wrapper
    // status.
    m_cacheKey = RequestCache::ComputeKey(m_messageId, reinterpret_cast<const zk_uint8*>(m_body.data()),
                                          static_cast<zk_uint32>(m_body.size()));
    zk_uint32 stored = 0;
    // An entry of size 0 counts as a miss.
    if (!cache.ContainsKey(m_cacheKey, &stored) || stored == 0) return kSend;
    ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
    m_loadBuffer = heap->Allocate(stored);
    if (m_loadBuffer == nullptr) {
        ZKLG::LogError(g_log, u"キャッシュからのロード用メモリの確保に失敗しました");
        return kSend;
    }
    m_loadSize = stored;
    m_loadStream = new (heap) ZKIO::ZKStreamBuffer();
    if (m_loadStream == nullptr) {
        ZKLG::LogError(g_log, u"キャッシュからのロード用ストリームバッファの確保に失敗しました");
        FreeLoad();
        return kSend;
    }
    m_loadStream->AttachBlock(m_loadBuffer, m_loadSize);
    bool fromMemory = false;
    m_loadResult = cache.LoadFromCache(m_cacheKey, m_loadStream, fromMemory);
    if (m_loadResult == nullptr) {
        ZKLG::LogError(g_log, u"キャッシュロードリクエストに失敗しました");
        FreeLoad();
        return kSend;
    }
    // Without fromMemory the stream is still being filled by the disk load, so it must not be read
    // until the result reaches state 2.
    if (!fromMemory) return kWaitForLoad;
    ZKLG::LogInfo(g_log, u"メモリキャッシュからデータを読み込みました");
    Answer();
    FreeLoad();
    return kDone;
}

zk_int32 CachedRequestTask::WaitForLoad() {
    if (m_loadResult->GetState() != 2) return kWaitForLoad;
    // The load has ended but may have failed; any nonzero disk result turns into an ordinary send.
    if (m_system->GetRequestCache().GetDiskResult(m_loadResult) != 0) {
        FreeLoad();
        return kSend;
    }
    ZKLG::LogInfo(CachedRequestTaskDetail::g_log, u"ディスクキャッシュからデータを読み込みました");
    Answer();
    FreeLoad();
    return kDone;
}

zk_int32 CachedRequestTask::Send() {
    if (m_system->IsReconnecting()) return kSend;
    // Timed out while held back: the caller has its answer (3) and the request is not wanted.
    if (m_status->GetState() == RequestStatusEntityBase::kDone) return kDone;
    ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
    RequestStatusForCache* wrapper = new (heap) RequestStatusForCache(m_status, m_system, m_cacheKey, m_requestId);
    zk_uint32 sentId = 0;
    if (wrapper != nullptr) {
        // This reference keeps the wrapper alive through the call, whatever the send does with it.
        // The one returned in holder is dropped at once, as the caller follows m_status and not
        // the wrapper.
        wrapper->AddRef();
        RequestStatusEntityBase* holder = nullptr;
        sentId = m_system->SendGameRequest(m_messageId, reinterpret_cast<const zk_uint8*>(m_body.data()),
                                           static_cast<zk_uint32>(m_body.size()), wrapper, &holder, m_preprocess);
        ZKUT::DropRef(holder);
        wrapper->Unref();
    }
    // A failed send leaves the first id to time out, which fails the caller's status with 3.
    if (sentId == 0) {
        ZKLG::LogError(CachedRequestTaskDetail::g_log, u"メッセージ送信リクエストに失敗しました");
        return kFailed;
    }
    return kDone;
}

}  // namespace Marn2Sv
