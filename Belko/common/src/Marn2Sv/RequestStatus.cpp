/*
 * Carries the outcome of one request from the thread that completes it to the callers that wait
 * for it. MarkPending arms a status; a response, a failure or an explicit completion then fills in
 * the result fields and ends in Finish, which publishes the done state and wakes waiters. Response
 * bodies pass through ConsumeHeader first, which reads the common header and leaves the caller's
 * pointer at the payload. The login status also holds its task until the outcome is known.
 */
#include "Belko/common/src/Marn2Sv/RequestStatus.h"

#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2Sv {

namespace RequestStatusDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

// The bytes 00 00 01 2C give 300. Widening before the shift keeps a first byte of 0x80 or more out
// of the sign bit of an int.
zk_uint32 ReadBigEndian32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) << 24 | static_cast<zk_uint32>(p[1]) << 16 | static_cast<zk_uint32>(p[2]) << 8 |
           p[3];
}

}  // namespace RequestStatusDetail

bool ResponseHeader::Read(const zk_uint8* data, zk_uint32 size, ResponseHeader& header) {
    using RequestStatusDetail::ReadBigEndian32;
    if (data == nullptr || size < kSize) return false;
    const zk_uint32 extra = ReadBigEndian32(data + 12);
    // Comparing against the remainder avoids a sum that could wrap: an extra length of 0xFFFFFFF8
    // plus 16 would come out as 8. The size check above keeps the subtraction from going below
    // zero.
    if (extra > size - kSize) return false;
    header.resultCode = ReadBigEndian32(data);
    header.resultDetail = ReadBigEndian32(data + 4);
    header.cacheLifetime = ReadBigEndian32(data + 8);
    header.extraLength = extra;
    return true;
}

RequestStatusEntityBase::RequestStatusEntityBase()
    : m_state(kCreated), m_resultCode(-1), m_resultDetail(1), m_cacheLifetime(0), m_doneSignal() {
    // A status that was not sent starts signalled, so waiting on it does not block; MarkPending
    // resets the signal.
    m_doneSignal.Set(true);
}

RequestStatusEntityBase::~RequestStatusEntityBase() {}

void RequestStatusEntityBase::DeleteSelf() {
    ZKKR::DeleteObject(this, Belko::System::GetClientAllocator());
}

// Records the code without finishing; waiters are released by a separate OnComplete.
// RequestStatusForLoginTask differs and finishes at once.
void RequestStatusEntityBase::SetResultCode(zk_int32 code, const zk_uint8*, zk_uint32) {
    m_resultCode = code;
    m_resultDetail = 1;
}

bool RequestStatusEntityBase::ConsumeHeader(const zk_uint8** data, zk_uint32* size) {
    ResponseHeader header;
    const zk_uint32 available = (data != nullptr && size != nullptr && *data != nullptr) ? *size : 0;
    if (!ResponseHeader::Read(available != 0 ? *data : nullptr, available, header)) {
        // Read again for the log message alone, and only when all 16 header bytes are present.
        const zk_uint32 extra = available >= ResponseHeader::kSize ? RequestStatusDetail::ReadBigEndian32(*data + 12) : 0;
        ZKLG::LogError(RequestStatusDetail::g_log, u"レスポンスヘッダが不完全です : size=%u, extra=%u", available, extra);
        OnFailure();
        return false;
    }
    m_resultCode = static_cast<zk_int32>(header.resultCode);
    m_resultDetail = static_cast<zk_int32>(header.resultDetail);
    m_cacheLifetime = header.cacheLifetime;
    // Cannot wrap or pass the end, as Read has checked it against the size. For 40 bytes with an
    // extra length of 4, 20 are skipped and 20 remain.
    const zk_uint32 skip = ResponseHeader::kSize + header.extraLength;
    *data += skip;
    *size -= skip;
    return true;
}

// A good header leaves the status pending: an override that wants it done has to call Finish.
void RequestStatusEntityBase::OnResponse(const zk_uint8** data, zk_uint32* size) {
    ConsumeHeader(data, size);
}

void RequestStatusEntityBase::Finish() {
    // The release store pairs with the acquire load in GetState, so whoever reads kDone also sees
    // the result fields. They must therefore be written before Finish is called.
    __atomic_store_n(&m_state, kDone, __ATOMIC_RELEASE);
    m_doneSignal.Set(true);
}

void RequestStatusEntityBase::OnFailure() {
    if (GetState() == kDone) return;
    m_resultCode = kTimedOut;
    Finish();
}

void RequestStatusEntityBase::OnComplete() {
    Finish();
}

void RequestStatusEntityBase::MarkPending(RequestStatusEntityBase* status, RequestStatusEntityBase** holder) {
    if (holder != nullptr) ZKUT::HoldRef(*holder, status);
    __atomic_store_n(&status->m_state, kPending, __ATOMIC_RELEASE);
    status->m_doneSignal.Set(false);
}

void RequestStatusForInternalDefault::OnResponse(const zk_uint8** data, zk_uint32* size) {
    if (!ConsumeHeader(data, size)) return;
    Finish();
}

RequestStatusForLoginTask::~RequestStatusForLoginTask() {
    ZKUT::DropRef(m_task);
}

void RequestStatusForLoginTask::SetTask(LoginTaskForNP* task) {
    ZKUT::HoldRef(m_task, task);
}

// The id words are little-endian, unlike the response header. A success with fewer than 8 bytes
// still finishes the status and leaves the id words as they were.
void RequestStatusForLoginTask::SetResultCode(zk_int32 code, const zk_uint8* data, zk_uint32 size) {
    m_resultCode = code;
    m_resultDetail = 1;
    if (code == 0 && data != nullptr && size >= 8) {
        m_clientId[0] = static_cast<zk_uint32>(data[0]) | static_cast<zk_uint32>(data[1]) << 8 |
                        static_cast<zk_uint32>(data[2]) << 16 | static_cast<zk_uint32>(data[3]) << 24;
        m_clientId[1] = static_cast<zk_uint32>(data[4]) | static_cast<zk_uint32>(data[5]) << 8 |
                        static_cast<zk_uint32>(data[6]) << 16 | static_cast<zk_uint32>(data[7]) << 24;
    }
    ZKUT::DropRef(m_task);
    Finish();
}

void RequestStatusForLoginTask::OnFailure() {
    if (GetState() == kDone) return;
    // The task is told before the reference is dropped, since that may be the last one.
    if (m_task != nullptr) m_task->MoveToFailureStep();
    ZKUT::DropRef(m_task);
    m_resultCode = kTimedOut;
    Finish();
}

}  // namespace Marn2Sv
