// The shared record of one request in flight (ZKResourceInfo), the mutex-guarded integer that
// counts its references (LockedInteger), the key that names a request among those in flight, and
// the two interfaces through which a record reaches the loader's resource manager and a stream
// queue.
//
// Contract: the record is recycled, never reallocated, for the life of the loader. Any thread may
// use it. The load state is written with atomic exchanges; the key, the flags byte, the output
// fields and the stream output list are read and written under the process-wide info lock (the
// resource-transfer mutex); the reference count has its own mutex. The first Release that brings
// the count to 0 wins the release (state bit 4), so the manager hears of it once.
#pragma once

#include <list>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKRS {

class ZKResourceInfo;
class ZKResourceFileLoadEventQueue;

// The process-wide lock of every resource info (a light mutex created for the life of the
// process), built by the resource module's start-up registration or on first use.
ZKKR::ZKSyncObject* GetResourceTransferMutex();

// Names one request in flight: its path text (the slot's own string), the low 32 bits of its
// start and end offsets, and the info it occupies. The info pointer makes the key unique.
struct ZKResourceKey {
    const zk_wchar* path = nullptr;
    zk_uint32 start = 0;
    zk_uint32 end = 0;
    ZKResourceInfo* info = nullptr;

    bool operator==(const ZKResourceKey&) const = default;
};

// What the resource records ask of the loader's resource manager. The manager installs itself
// while it is initialised; without one, look-ups find nothing and releases tell nobody.
class ZKResourceInfoService {
public:
    virtual ~ZKResourceInfoService() {}
    // The info of the slot whose key matches (path ignoring case); null when none or no path.
    virtual ZKResourceInfo* FindResourceInfo(const ZKResourceKey& key) = 0;
    // The info's last reference is gone: cancel its task unless done, free the slot when both the
    // task-done and the user-released marks are set.
    virtual void ReleaseResourceInfo(ZKResourceInfo* info) = 0;
};
void SetResourceInfoService(ZKResourceInfoService* service);
ZKResourceInfoService* GetResourceInfoService();

// What the resource records and stream handles ask of the stream load-event queue that serves a
// stream: taking filled buffers back and steering the stream's task.
class ZKResourceStreamQueueInterface {
public:
    virtual ~ZKResourceStreamQueueInterface() {}
    virtual void ReturnStreamBuffer(void* buffer) = 0;
    virtual void PauseStreamTask(ZKResourceInfo* info) = 0;
    virtual void ResumeStreamTask(ZKResourceInfo* info) = 0;
    virtual void CancelStreamTask(ZKResourceInfo* info) = 0;
};

// A 32-bit value behind its own system mutex: every operation locks, works and unlocks. The
// changing operations answer the value they leave.
class LockedInteger {
public:
    explicit LockedInteger(zk_int32 value = 0) : m_value(value) {}
    LockedInteger(const LockedInteger&) = delete;
    LockedInteger& operator=(const LockedInteger&) = delete;

    zk_int32 Get();
    void Set(zk_int32 value);
    zk_int32 Add(zk_int32 value);
    zk_int32 Subtract(zk_int32 value);
    zk_int32 And(zk_int32 value);
    zk_int32 Or(zk_int32 value);
    zk_int32 Increment();
    zk_int32 Decrement();
    // Minus one unless already 0.
    zk_int32 DecrementIfPositive();

private:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainMutex> m_mutex;
    zk_int32 m_value;
};

class ZKResourceInfo {
public:
    // Load states.
    static constexpr zk_int32 kLoadNone = 0;
    static constexpr zk_int32 kLoadLoading = 1;
    static constexpr zk_int32 kLoadFinished = 2;
    // State flag bits.
    static constexpr zk_uint8 kSucceeded = 0x01;
    static constexpr zk_uint8 kStream = 0x02;
    static constexpr zk_uint8 kStreamEnded = 0x04;
    static constexpr zk_uint8 kReleaseStarted = 0x10;
    static constexpr zk_uint8 kClientOwnsOutput = 0x20;
    static constexpr zk_uint8 kTaskDone = 0x40;
    static constexpr zk_uint8 kUserReleased = 0x80;
    // Most stream outputs the list holds.
    static constexpr zk_size_t kMaxStreamOutputs = 0x1FFFFFFE;

    // The one empty text every reset key path points at.
    static const zk_wchar* GetEmptyPath();

    ZKResourceInfo();
    ZKResourceInfo(const ZKResourceInfo&) = delete;
    ZKResourceInfo& operator=(const ZKResourceInfo&) = delete;
    // Panics "Resource is deleted where it is still referenced." while referenced.
    ~ZKResourceInfo() noexcept(false);

    // ---- Without the info lock ----
    // Back to a free record: no output, flags clear, request flags 0xFF, empty key path, no
    // references, no queues, stream outputs dropped (their buffers are not returned).
    void Reset();
    void AddRef() { m_referenceCount.Increment(); }
    bool IsReferenced() { return m_referenceCount.Get() != 0; }
    zk_int32 GetReferenceCount() { return m_referenceCount.Get(); }
    void MarkLoading() { __atomic_exchange_n(&m_loadState, kLoadLoading, __ATOMIC_ACQ_REL); }
    // The success bit, then the finished state.
    void SetDone(bool success);
    zk_int32 GetLoadState() const { return __atomic_load_n(&m_loadState, __ATOMIC_ACQUIRE); }
    bool IsDone() const { return GetLoadState() == kLoadFinished; }
    // Polls the load state every millisecond until the task has handed its result over.
    void WaitUntilDone() const;
    void SetCancelled() { __atomic_fetch_or(&m_cancelFlag, zk_uint8(1), __ATOMIC_ACQ_REL); }
    bool IsCancelled() const { return (__atomic_load_n(&m_cancelFlag, __ATOMIC_ACQUIRE) & 1) != 0; }
    void MarkTaskDoneFlag() { SetStateFlags(kTaskDone); }
    void MarkUserReleasedFlag() { SetStateFlags(kUserReleased); }
    void SetClientOwnsOutput() { SetStateFlags(kClientOwnsOutput); }
    bool IsTaskDone() const { return HasStateFlags(kTaskDone); }
    bool IsUserReleased() const { return HasStateFlags(kUserReleased); }
    bool ClientOwnsOutput() const { return HasStateFlags(kClientOwnsOutput); }
    zk_uint8 GetStateFlags() const { return __atomic_load_n(&m_stateFlags, __ATOMIC_ACQUIRE); }
    void SetStreamQueue(ZKResourceStreamQueueInterface* queue) { m_streamQueue = queue; }
    ZKResourceStreamQueueInterface* GetStreamQueue() const { return m_streamQueue; }
    void SetFileQueue(ZKResourceFileLoadEventQueue* queue) { m_fileQueue = queue; }
    ZKResourceFileLoadEventQueue* GetFileQueue() const { return m_fileQueue; }
    // The oldest stream output's buffer when there is one, else the output buffer.
    void* GetOutputBuffer();
    // The oldest stream output's buffer, or null.
    void* GetFirstListedBuffer();
    // Appends a filled stream buffer; a list already holding the most it may panics
    // "list<T> too long".
    void AppendOutput(void* buffer, zk_uint32 size);
    // Marks the output handed over (bit 5) and drops the oldest stream output without returning
    // its buffer.
    void DiscardFirstListed();
    zk_size_t GetStreamOutputCount();
    // Drops one reference; the one that reaches 0 first starts the release: the manager is told,
    // then a stream's remaining buffers go back to its queue.
    void Release();

    // ---- Under the info lock ----
    bool IsOutputLocked();
    bool IsSucceeded();
    bool IsStream();
    ZKResourceKey GetKey();
    void SetKey(const ZKResourceKey& key);
    zk_uint8 GetRequestFlags();
    void SetRequestFlags(zk_uint8 flags);
    void SetStream(bool stream);
    void SetStreamEnded(bool ended);
    bool IsStreamEnded();
    void SetOutput(void* buffer, zk_uint32 size);
    void SetOutputSize(zk_uint32 size);
    // The oldest stream output's size when there is one, else the output size.
    zk_uint32 GetOutputSize();
    // One more reader of the output; answers GetOutputBuffer.
    void* LockOutput();
    // One reader less; the last one of a stream hands its buffer back (ReleaseOutput).
    void UnlockOutput();
    zk_uint8 GetOutputLockCount();
    // A stream's oldest buffer back to its queue; a file's buffer freed to the heap that owns it
    // unless the client owns it (bit 5).
    void ReleaseOutput();

private:
    struct StreamOutput {
        void* buffer;
        zk_uint32 size;
    };
    typedef std::list<StreamOutput, ZKStdAllocator<StreamOutput>> StreamOutputList;

    void SetStateFlags(zk_uint8 bits) { __atomic_fetch_or(&m_stateFlags, bits, __ATOMIC_ACQ_REL); }
    void ClearStateFlags(zk_uint8 bits) { __atomic_fetch_and(&m_stateFlags, zk_uint8(~bits), __ATOMIC_ACQ_REL); }
    void AssignStateFlags(zk_uint8 bits, bool on) {
        if (on)
            SetStateFlags(bits);
        else
            ClearStateFlags(bits);
    }
    bool HasStateFlags(zk_uint8 bits) const { return (GetStateFlags() & bits) != 0; }

    LockedInteger m_referenceCount;
    zk_int32 m_loadState;
    void* m_outputBuffer;
    zk_uint32 m_outputSize;
    zk_uint8 m_outputLockCount;
    zk_uint8 m_stateFlags;
    zk_uint8 m_cancelFlag;
    zk_uint8 m_requestFlags;
    ZKResourceKey m_key;
    ZKResourceFileLoadEventQueue* m_fileQueue;
    ZKResourceStreamQueueInterface* m_streamQueue;
    StreamOutputList m_streamOutputs;
};

}  // namespace ZKRS
