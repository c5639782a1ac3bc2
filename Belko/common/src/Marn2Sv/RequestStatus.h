// Request statuses: the object through which a caller learns the outcome of one request. The
// remote-call system completes each at most once, from its background thread; callers read the
// state and result after the done signal is set or the state reads done.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace Belko {
namespace System {
class Task;
}
}  // namespace Belko

namespace Marn2Sv {

class LoginTaskForNP;

// Reads the 16-byte big-endian header every response body begins with.
struct ResponseHeader {
    static constexpr zk_uint32 kSize = 16;
    zk_uint32 resultCode = 0;
    zk_uint32 resultDetail = 0;
    zk_uint32 cacheLifetime = 0;
    zk_uint32 extraLength = 0;

    // False (nothing read) when the body is shorter than 16 + extraLength bytes.
    static bool Read(const zk_uint8* data, zk_uint32 size, ResponseHeader& header);
};

class RequestStatusEntityBase : public ZKUT::ZKReferenceCountObject {
public:
    enum State : zk_int32 { kCreated = 0, kPending = 1, kDone = 2 };
    enum LocalResult : zk_int32 { kLocalFailure = 1, kTimedOut = 3 };

    RequestStatusEntityBase();
    ~RequestStatusEntityBase() override;

    // Statuses live on the online client's heap.
    void DeleteSelf() override;
    void Release() { Unref(); }

    virtual const char* GetStatusName() const = 0;
    virtual void SetResultCode(zk_int32 code, const zk_uint8* data, zk_uint32 size);
    // Reads the response header and moves data past it (16 + extraLength bytes). A body too short
    // for its header fails the status with 3, as the statuses have no code of their own for it.
    virtual void OnResponse(const zk_uint8** data, zk_uint32* size);
    // Time-out or shutdown: done with 3. A status already done keeps its outcome.
    virtual void OnFailure();
    virtual void OnComplete();

    // Puts a reference into the holder (dropping what it held), marks pending, resets the signal.
    static void MarkPending(RequestStatusEntityBase* status, RequestStatusEntityBase** holder);

    zk_int32 GetState() const { return __atomic_load_n(&m_state, __ATOMIC_ACQUIRE); }
    zk_int32 GetResultCode() const { return m_resultCode; }
    zk_int32 GetResultDetail() const { return m_resultDetail; }
    zk_uint32 GetCacheLifetime() const { return m_cacheLifetime; }
    bool IsSignalled() { return m_doneSignal.TryLock() == 0; }
    ZKKR::ZKPlainConditionSignal& GetDoneSignal() { return m_doneSignal; }

protected:
    // The header part of OnResponse; false when the body was too short (the status has failed).
    bool ConsumeHeader(const zk_uint8** data, zk_uint32* size);
    void Finish();

    volatile zk_int32 m_state;
    zk_int32 m_resultCode;
    zk_int32 m_resultDetail;
    zk_uint32 m_cacheLifetime;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_doneSignal;
};

// Completes on any response; the body is not looked at.
class RequestStatusForInternalDefault : public RequestStatusEntityBase {
public:
    const char* GetStatusName() const override { return "RequestStatusForInternalDefault"; }
    void OnResponse(const zk_uint8** data, zk_uint32* size) override;
};

// What Login hands back: completed by the login task, or failed by the time-out, which first
// moves the task to its failure step.
class RequestStatusForLoginTask : public RequestStatusEntityBase {
public:
    ~RequestStatusForLoginTask() override;
    const char* GetStatusName() const override { return "RequestStatusForLoginTask"; }
    // Code 0 with 8 bytes takes the two client id words.
    void SetResultCode(zk_int32 code, const zk_uint8* data, zk_uint32 size) override;
    void OnFailure() override;

    void SetTask(LoginTaskForNP* task);
    LoginTaskForNP* GetTask() const { return m_task; }
    zk_uint32 GetClientIdLow() const { return m_clientId[0]; }
    zk_uint32 GetClientIdHigh() const { return m_clientId[1]; }

private:
    zk_uint32 m_clientId[2] = {0, 0};
    LoginTaskForNP* m_task = nullptr;
};

}  // namespace Marn2Sv
