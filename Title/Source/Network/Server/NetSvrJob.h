// The online job framework: every asynchronous online operation (a server request, a wait, a
// step of a multiplayer flow) is a job that is started once, stepped once per frame until it
// reports finished, and then yields a result word. Container jobs create, retry, replace or chain
// inner jobs. Jobs live on the online job allocator (heap 0 of the online memory); whoever owns a
// job destroys it with DestroyJob, which runs its destructor and frees it to that allocator.
//
// Contract: main thread only. States: 0 not bound (request jobs and sequences), 1 ready,
// 2 running, 3 cancelled, 4 finished. Builders answer null when the allocation fails. With
// 64-bit pointers the objects are larger than on the original 32-bit layout (a request job is
// 48 bytes, a sequence 56); all of them still fit the job heap's 128-byte classes.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2Sv {
class RequestStatusEntityBase;
}
class NetEventListener;

enum NetSvrJobState : zk_int32 {
    kNetSvrJobUnbound = 0,
    kNetSvrJobReady = 1,
    kNetSvrJobRunning = 2,
    kNetSvrJobCancelled = 3,
    kNetSvrJobFinished = 4,
};

class INetSvrJob : public ZKUT::ZKNonCopyable {
public:
    ~INetSvrJob() override {}
    virtual bool Start() = 0;
    virtual void Update(float frameSeconds) = 0;
    virtual bool IsFinished() = 0;
    virtual NetSvrJobResult GetResult() = 0;
    virtual zk_int32 GetState() = 0;
    virtual void Cancel() = 0;
    virtual void OnMultiplayEvent(zk_uint32) {}
    virtual void OnMultiplaySignal(zk_uint32) {}
    virtual void OnMultiplayError(zk_uint32) {}
};

// The allocator every online job is created on: the online memory's allocator 0 while the online
// manager is initialised, else the class library's default heap.
ZKKR::ZKAllocator* NetSvrGetJobAllocator();
void NetSvrSetJobAllocator(ZKKR::ZKAllocator* allocator);
// True while no online manager has set its job allocator.
bool NetSvrJobAllocatorIsDefault();
// Runs the job's destructor and frees it to the job allocator; a null job is accepted.
void DestroyJob(INetSvrJob* job);

// What the multiplayer layer answers the framework's multiplayer jobs; a missing hook answers
// "no session" and does nothing.
struct NetSvrMultiplayHooks {
    zk_int32 (*sessionState)() = nullptr;          // 2: hosting
    void (*createHostSession)() = nullptr;         // asks the summon manager for a host session
    bool (*holdsSession)() = nullptr;              // a non-zero session value, read under its lock
    void (*sendJoinStopPacket)(zk_uint8) = nullptr;  // peer-to-peer packet 18 with one byte
    void (*stopMultiplayControl)() = nullptr;      // stops the summon manager's current control
    // The registry's listener list, reached only while the game's network manager exists.
    void (*addEventListener)(NetEventListener*) = nullptr;
    void (*removeEventListener)(NetEventListener*) = nullptr;
    // A float of the current network parameter row by byte offset; false without parameters.
    bool (*networkParamFloat)(zk_uint32 offset, zk_float32* out) = nullptr;
    // What the request monitors watch: the state of the summon manager's current multiplay
    // control (2: its flow has started; 0 without a control), whether any of its flows is in
    // progress, and whether the player's online role permits a request kind (false without it).
    zk_int32 (*multiplayControlState)() = nullptr;
    bool (*anyFlowInProgress)() = nullptr;
    bool (*permitsRequestKind)(zk_int32 kind) = nullptr;
};
void NetSvrSetMultiplayHooks(const NetSvrMultiplayHooks& hooks);
const NetSvrMultiplayHooks& NetSvrGetMultiplayHooks();

namespace NetJob {

class NetJobBase : public INetSvrJob {
public:
    NetJobBase() = default;
    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;
    // Seconds after which a running job fails; -1 (no limit) here.
    virtual float GetTimeLimit() { return -1.0f; }

protected:
    void Restart();
    void FinishWithSuccess() { Finish(NetSvrJobResult::Success()); }
    void Finish(NetSvrJobResult result);
    // The time-limit part of Update.
    void CountTime(float frameSeconds);

    zk_int32 m_state = kNetSvrJobReady;
    NetSvrJobResult m_result = NetSvrJobResult::None();
    float m_elapsed = 0.0f;
};

class SuccessJob : public NetJobBase {
public:
    bool Start() override;
};

class FailJob : public NetJobBase {
public:
    explicit FailJob(NetSvrJobResult result) : m_toReport(result) {}
    bool Start() override;

private:
    NetSvrJobResult m_toReport;
};

class ImmediateResultJob : public NetJobBase {
public:
    bool Start() override;
    virtual bool Execute() = 0;
};

namespace CallMemberFunctionJob {

template <class T>
struct CallContainer0 {
    typedef void (T::*Method)();
    T* object;
    Method method;
    void Call() const { (object->*method)(); }
};

template <class T>
class MethodCallJob : public ImmediateResultJob {
public:
    MethodCallJob(T* object, typename CallContainer0<T>::Method method) : m_call{object, method} {}
    bool Execute() override {
        if (m_call.object != nullptr && m_call.method != nullptr) m_call.Call();
        return true;
    }

private:
    CallContainer0<T> m_call;
};

}  // namespace CallMemberFunctionJob

class MultiplayJoinStopJob : public ImmediateResultJob {
public:
    explicit MultiplayJoinStopJob(NetSvrJobResult reason) : m_reason(reason) {}
    bool Execute() override;

private:
    NetSvrJobResult m_reason;
};

class WaitUntilJob : public NetJobBase {
public:
    void Update(float frameSeconds) override;
    virtual bool IsConditionMet() = 0;
    virtual bool IsFailed() = 0;
};

class WaitJob : public WaitUntilJob {
public:
    explicit WaitJob(float seconds) : m_waitSeconds(seconds) {}
    void Update(float frameSeconds) override;
    bool IsConditionMet() override { return m_waited > m_waitSeconds; }
    bool IsFailed() override { return false; }

private:
    float m_waitSeconds;
    float m_waited = 0.0f;
};

class DynamicCreateJob : public NetJobBase {
public:
    ~DynamicCreateJob() override;
    bool Start() override;
    void Update(float frameSeconds) override;
    void Cancel() override;
    void OnMultiplayEvent(zk_uint32 code) override;
    void OnMultiplaySignal(zk_uint32 code) override;
    void OnMultiplayError(zk_uint32 code) override;
    // The inner job to run (owned from here on); null finishes this job with Success.
    virtual INetSvrJob* CreateJob() = 0;

protected:
    // Destroys the previous inner job, creates and starts the next; false when none was made.
    bool CreateAndStart();
    // The part of Update after the time limit, for an inner job that finished.
    INetSvrJob* m_inner = nullptr;
};

class RetryOnFailJob : public DynamicCreateJob {
public:
    void Update(float frameSeconds) override;
    virtual bool IsRetryOver() { return false; }
};

class FailFollowJob : public NetJobBase {
public:
    FailFollowJob(INetSvrJob* main, INetSvrJob* followUp) : m_main(main), m_followUp(followUp) {}
    ~FailFollowJob() override;
    bool Start() override;
    void Update(float frameSeconds) override;
    void Cancel() override;
    void OnMultiplayEvent(zk_uint32 code) override;
    void OnMultiplaySignal(zk_uint32 code) override;

private:
    INetSvrJob* m_current = nullptr;
    INetSvrJob* m_main;
    INetSvrJob* m_followUp;
};

}  // namespace NetJob

// A request to the game server: StartRequest sends it and fills the status reference; the job
// then waits for the status to complete and turns its outcome into the result word.
class NetSvrJob : public INetSvrJob {
public:
    NetSvrJob() = default;
    ~NetSvrJob() override;
    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;

    // Zero when the request went out; any other value is the start error.
    virtual zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) = 0;
    virtual zk_int32 OnSucceeded(void*, Marn2Sv::RequestStatusEntityBase*&) { return 0; }
    virtual void OnFailed(void*, Marn2Sv::RequestStatusEntityBase*&) {}

    void Bind(void* context) {
        m_context = context;
        m_state = kNetSvrJobReady;
    }
    Marn2Sv::RequestStatusEntityBase* GetStatus() const { return m_status; }

private:
    zk_int32 m_state = kNetSvrJobUnbound;
    void* m_context = nullptr;
    NetSvrJobResult m_result = NetSvrJobResult::None();
    Marn2Sv::RequestStatusEntityBase* m_status = nullptr;
};

class NetSvrJobProxy : public INetSvrJob {
public:
    ~NetSvrJobProxy() override;
    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override;
    NetSvrJobResult GetResult() override;
    zk_int32 GetState() override;
    void Cancel() override;
    virtual INetSvrJob* CreateJob() = 0;

private:
    INetSvrJob* m_inner = nullptr;
    zk_int32 m_state = kNetSvrJobReady;
    NetSvrJobResult m_result = NetSvrJobResult::None();
};

class NetSvrJobSequence : public INetSvrJob {
public:
    NetSvrJobSequence() = default;
    ~NetSvrJobSequence() override;
    bool Init(zk_uint32 capacity);
    // Stores the job behind the last; a job the sequence cannot store is destroyed (and logged),
    // since nobody else holds it.
    void Push(INetSvrJob* job);
    // Stores the job at an empty slot; a job that cannot be stored is destroyed (and logged).
    void SetAt(zk_uint32 index, INetSvrJob* job);

    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override;
    NetSvrJobResult GetResult() override;
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;
    void OnMultiplayEvent(zk_uint32 code) override;
    void OnMultiplaySignal(zk_uint32 code) override;
    void OnMultiplayError(zk_uint32 code) override;

    virtual zk_uint32 GetFirstIndex() { return 0; }
    virtual zk_uint32 GetNextIndex(zk_uint32 index, zk_int32, NetSvrJobResult) { return index + 1; }
    virtual bool IsFinalStep(zk_uint32 index, zk_int32 state, NetSvrJobResult result);

    zk_uint32 GetCount() const { return m_count; }
    zk_uint32 GetCapacity() const { return m_capacity; }

protected:
    INetSvrJob* CurrentJob() const { return m_current < m_capacity ? m_jobs[m_current] : nullptr; }

    zk_int32 m_state = kNetSvrJobUnbound;
    NetSvrJobResult m_result = NetSvrJobResult::None();
    INetSvrJob** m_jobs = nullptr;
    zk_uint32 m_capacity = 0;
    zk_uint32 m_count = 0;
    zk_uint32 m_current = 0;
    bool m_initialised = false;
};

// A failure of the first step runs the following steps; its success ends the sequence at once.
class NetSvrFailFollowJobSequence : public NetSvrJobSequence {
public:
    bool IsFinalStep(zk_uint32 index, zk_int32 state, NetSvrJobResult result) override;
};

class NetSvrTimerJob : public INetSvrJob {
public:
    NetSvrTimerJob(float seconds, NetSvrJobResult result) : m_duration(seconds), m_toReport(result) {}
    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override;
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;

private:
    float m_duration;
    float m_elapsed = 0.0f;
    NetSvrJobResult m_toReport;
    zk_int32 m_state = kNetSvrJobReady;
};

class NetSvrCreateHostJob : public INetSvrJob {
public:
    explicit NetSvrCreateHostJob(float limitSeconds) : m_limit(limitSeconds) {}
    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;

private:
    zk_int32 m_state = kNetSvrJobReady;
    NetSvrJobResult m_result = NetSvrJobResult::None();
    float m_elapsed = 0.0f;
    float m_limit;
};

// Runs one job at a time for a multiplayer flow control and keeps the last job's result.
class NetSvrJobHolder {
public:
    NetSvrJobHolder() = default;
    ~NetSvrJobHolder() { Release(); }
    NetSvrJobHolder(const NetSvrJobHolder&) = delete;
    NetSvrJobHolder& operator=(const NetSvrJobHolder&) = delete;
    void Init();
    // Ignored while a job is held (the offered job is then destroyed, since nobody holds it).
    void Run(INetSvrJob* job);
    void Update(float frameSeconds, const void* context);
    void Release();
    void OnMultiplayEvent(zk_uint32 code);
    void OnMultiplaySignal(zk_uint32 code);
    void OnMultiplayError(zk_uint32 code);
    bool IsHolding() const { return m_job != nullptr; }
    NetSvrJobResult GetResult() const { return m_result; }

private:
    INetSvrJob* m_job = nullptr;
    NetSvrJobResult m_result = NetSvrJobResult::None();
};

// Builders: each creates on the job allocator and answers null when that fails.
INetSvrJob* NewSuccessJob();
INetSvrJob* NewFailJob(NetSvrJobResult result);
INetSvrJob* NewWaitJob(float seconds);
template <class T>
INetSvrJob* NewMethodCallJob(T* object, void (T::*method)());
INetSvrJob* NewFailFollowJob(INetSvrJob* main, INetSvrJob* followUp);
INetSvrJob* IgnoreFailure(INetSvrJob* job);
INetSvrJob* NewTimerJob(float seconds, NetSvrJobResult result);
INetSvrJob* NewCreateHostJob();
NetSvrJobSequence* NewJobSequence(zk_uint32 capacity);
INetSvrJob* NewJobSequence2(INetSvrJob* a, INetSvrJob* b);
INetSvrJob* NewJobSequence3(INetSvrJob* a, INetSvrJob* b, INetSvrJob* c);
INetSvrJob* NewFailFollowSequence(INetSvrJob* a, INetSvrJob* b);
INetSvrJob* NewFailFollowTimerSequence(INetSvrJob* job);
INetSvrJob* NewMultiplayStopSequence(NetSvrJobResult reason);
// Sets a request job's client context and makes it ready; a null context destroys the job.
INetSvrJob* BindJob(void* context, NetSvrJob* job);

// Places an object on the job allocator (null when that fails).
void* NetSvrAllocateJobBlock(zk_size_t size);

// Makes an object of the type on the job allocator (null when that fails).
template <class T, class... Args>
T* NetSvrNewJob(Args&&... args) {
    void* block = NetSvrAllocateJobBlock(sizeof(T));
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T>
INetSvrJob* NewMethodCallJob(T* object, void (T::*method)()) {
    void* block = NetSvrAllocateJobBlock(sizeof(NetJob::CallMemberFunctionJob::MethodCallJob<T>));
    if (block == nullptr) return nullptr;
    return new (block) NetJob::CallMemberFunctionJob::MethodCallJob<T>(object, method);
}
