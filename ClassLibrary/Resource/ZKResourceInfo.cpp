/*
 * Keeps the shared state of one load request and decides when its buffers and its slot are given
 * back. The loading side publishes an outcome through SetDone, which WaitUntilDone polls for,
 * while LockOutput and UnlockOutput count readers of the data. Output is one plain buffer or a
 * list of stream blocks, and a non-empty list takes precedence. When the count reaches 0, Release
 * tells the installed service once and drains leftover stream blocks; Reset prepares the record
 * for its next request. Some methods call others while holding the info lock, so they depend on
 * its owner being able to enter it again.
 */
#include "ClassLibrary/Resource/ZKResourceInfo.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKRS {

namespace ZKResourceInfoDetail {
std::atomic<ZKResourceInfoService*> g_service{nullptr};
}  // namespace ZKResourceInfoDetail

ZKKR::ZKSyncObject* GetResourceTransferMutex() {
    static ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
    return &mutex;
}

void SetResourceInfoService(ZKResourceInfoService* service) {
    // Pairs with the acquire load below: a thread that sees the new pointer also sees everything
    // written to the service before it was installed.
    ZKResourceInfoDetail::g_service.store(service, std::memory_order_release);
}

ZKResourceInfoService* GetResourceInfoService() {
    return ZKResourceInfoDetail::g_service.load(std::memory_order_acquire);
}

// ---- LockedInteger ----------------------------------------------------------------------------

zk_int32 LockedInteger::Get() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_value;
}

void LockedInteger::Set(zk_int32 value) {
    ZKKR::ScopedLock lock(m_mutex);
    m_value = value;
}

zk_int32 LockedInteger::Add(zk_int32 value) {
    ZKKR::ScopedLock lock(m_mutex);
    // The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined:
    // 2147483647 + 1 becomes 0x80000000, stored as -2147483648.
    m_value = static_cast<zk_int32>(static_cast<zk_uint32>(m_value) + static_cast<zk_uint32>(value));
    return m_value;
}

zk_int32 LockedInteger::Subtract(zk_int32 value) {
    ZKKR::ScopedLock lock(m_mutex);
    m_value = static_cast<zk_int32>(static_cast<zk_uint32>(m_value) - static_cast<zk_uint32>(value));
    return m_value;
}

zk_int32 LockedInteger::And(zk_int32 value) {
    ZKKR::ScopedLock lock(m_mutex);
    m_value &= value;
    return m_value;
}

zk_int32 LockedInteger::Or(zk_int32 value) {
    ZKKR::ScopedLock lock(m_mutex);
    m_value |= value;
    return m_value;
}

zk_int32 LockedInteger::Increment() { return Add(1); }

zk_int32 LockedInteger::Decrement() { return Subtract(1); }

// The test and the decrement share one lock hold. If two threads call this at 1, one leaves 0 and
// the other finds 0 and changes nothing; a separate Get and Decrement could end at -1.
zk_int32 LockedInteger::DecrementIfPositive() {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_value != 0) --m_value;
    return m_value;
}

// ---- ZKResourceInfo ---------------------------------------------------------------------------

const zk_wchar* ZKResourceInfo::GetEmptyPath() {
    // One static array gives every caller the same address. Key comparison compares path pointers,
    // not text, so reset keys compare equal only because they share it.
    static const zk_wchar empty[1] = {0};
    return empty;
}

ZKResourceInfo::ZKResourceInfo()
    : m_referenceCount(0),
      m_loadState(kLoadNone),
      m_outputBuffer(nullptr),
      m_outputSize(0),
      m_outputLockCount(0),
      m_stateFlags(0),
      m_cancelFlag(0),
      m_requestFlags(0xFF),
      m_key{GetEmptyPath(), 0, 0, nullptr},
      m_fileQueue(nullptr),
      m_streamQueue(nullptr),
      m_streamOutputs(ZKStdAllocator<StreamOutput>(GetSystemHeapAllocator())) {}

ZKResourceInfo::~ZKResourceInfo() noexcept(false) {
    if (m_referenceCount.Get() != 0) ZK_PANIC("Resource is deleted where it is still referenced.");
}

void ZKResourceInfo::Reset() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    m_outputBuffer = nullptr;
    m_outputSize = 0;
    m_outputLockCount = 0;
    // This also clears kReleaseStarted. If the bit survived, Release would return early for the
    // next request and the service would not hear of it.
    __atomic_store_n(&m_stateFlags, zk_uint8(0), __ATOMIC_RELEASE);
    m_requestFlags = 0xFF;
    m_key = ZKResourceKey{GetEmptyPath(), 0, 0, nullptr};
    // The count's own mutex is taken inside the info lock here. Release lets go of the count's
    // mutex before it takes the info lock, so the two are not nested the other way round.
    m_referenceCount.Set(0);
    __atomic_store_n(&m_loadState, kLoadNone, __ATOMIC_RELEASE);
    m_fileQueue = nullptr;
    m_streamQueue = nullptr;
    __atomic_store_n(&m_cancelFlag, zk_uint8(0), __ATOMIC_RELEASE);
    m_streamOutputs.clear();
}

// The success bit must be settled before the state becomes kLoadFinished, because a waiter may
// read it as soon as IsDone answers true. SetDone(false) clears the bit, so an earlier success
// cannot show through.
void ZKResourceInfo::SetDone(bool success) {
    AssignStateFlags(kSucceeded, success);
    __atomic_exchange_n(&m_loadState, kLoadFinished, __ATOMIC_ACQ_REL);
}

// There is no timeout, and the cancel flag does not end the wait: only a SetDone from another
// thread does.
void ZKResourceInfo::WaitUntilDone() const {
    while (!IsDone()) ZKKR::SleepMicroseconds(1000);
}

void* ZKResourceInfo::GetOutputBuffer() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_streamOutputs.empty() ? m_outputBuffer : m_streamOutputs.front().buffer;
}

void* ZKResourceInfo::GetFirstListedBuffer() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_streamOutputs.empty() ? nullptr : m_streamOutputs.front().buffer;
}

void ZKResourceInfo::AppendOutput(void* buffer, zk_uint32 size) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    if (m_streamOutputs.size() >= kMaxStreamOutputs) ZK_PANIC("list<T> too long");
    m_streamOutputs.push_back(StreamOutput{buffer, size});
}

void ZKResourceInfo::DiscardFirstListed() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    // The bit is set even when the list is empty, and it stays until Reset. From then on
    // ReleaseOutput leaves a plain output buffer alone.
    SetStateFlags(kClientOwnsOutput);
    if (!m_streamOutputs.empty()) m_streamOutputs.pop_front();
}

zk_size_t ZKResourceInfo::GetStreamOutputCount() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_streamOutputs.size();
}

// With a count of 2 the first call leaves 1 and returns; the second leaves 0 and starts the
// release. A further call stays at 0 and stops at the kReleaseStarted test.
void ZKResourceInfo::Release() {
    m_referenceCount.DecrementIfPositive();
    if (m_referenceCount.Get() != 0) return;
    {
        // Two threads may both see 0 here; only the one that sets the bit goes on.
        ZKKR::ScopedLock lock(GetResourceTransferMutex());
        if (HasStateFlags(kReleaseStarted)) return;
        SetStateFlags(kReleaseStarted);
    }
    if (ZKResourceInfoService* service = GetResourceInfoService()) service->ReleaseResourceInfo(this);
    if (!IsStream()) return;
    // Each turn unlinks one block under the lock and returns it after the lock is let go, so the
    // queue is called without the info lock held here.
    for (;;) {
        void* buffer;
        {
            ZKKR::ScopedLock lock(GetResourceTransferMutex());
            if (m_streamOutputs.empty()) return;
            SetStateFlags(kClientOwnsOutput);
            buffer = m_streamOutputs.front().buffer;
            m_streamOutputs.pop_front();
        }
        if (m_streamQueue != nullptr) m_streamQueue->ReturnStreamBuffer(buffer);
    }
}

bool ZKResourceInfo::IsOutputLocked() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_outputLockCount > 0;
}

bool ZKResourceInfo::IsSucceeded() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return HasStateFlags(kSucceeded);
}

bool ZKResourceInfo::IsStream() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return HasStateFlags(kStream);
}

ZKResourceKey ZKResourceInfo::GetKey() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_key;
}

// Only the path pointer is copied, not its text, so the text must outlive this key and the copies
// GetKey hands out.
void ZKResourceInfo::SetKey(const ZKResourceKey& key) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    m_key = key;
}

zk_uint8 ZKResourceInfo::GetRequestFlags() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_requestFlags;
}

void ZKResourceInfo::SetRequestFlags(zk_uint8 flags) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    m_requestFlags = flags;
}

void ZKResourceInfo::SetStream(bool stream) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    AssignStateFlags(kStream, stream);
}

void ZKResourceInfo::SetStreamEnded(bool ended) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    AssignStateFlags(kStreamEnded, ended);
}

bool ZKResourceInfo::IsStreamEnded() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return HasStateFlags(kStreamEnded);
}

// A buffer already held is overwritten, not freed. Unless the client owns the output, the new one
// must come from a ZKKR heap, since ReleaseOutput frees it through the allocator found from its
// address.
void ZKResourceInfo::SetOutput(void* buffer, zk_uint32 size) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    m_outputBuffer = buffer;
    m_outputSize = size;
}

void ZKResourceInfo::SetOutputSize(zk_uint32 size) {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    m_outputSize = size;
}

// Uses the same test as GetOutputBuffer, so size and buffer describe the same output as long as
// the list does not change between the two calls.
zk_uint32 ZKResourceInfo::GetOutputSize() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_streamOutputs.empty() ? m_outputSize : m_streamOutputs.front().size;
}

void* ZKResourceInfo::LockOutput() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    // The count rises even when the buffer turns out to be null, so every call needs its own
    // UnlockOutput.
    ++m_outputLockCount;
    return GetOutputBuffer();
}

void ZKResourceInfo::UnlockOutput() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    --m_outputLockCount;
    // With two readers of a stream, the first unlock takes the count from 2 to 1 and keeps the
    // block; the second reaches 0 and returns it. A plain file's buffer stays for later readers.
    if (m_outputLockCount == 0 && HasStateFlags(kStream)) ReleaseOutput();
}

zk_uint8 ZKResourceInfo::GetOutputLockCount() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    return m_outputLockCount;
}

// Handles one output per call: the oldest block if any is listed, otherwise the plain buffer.
// Clearing the pointer after the free makes a repeated call harmless.
void ZKResourceInfo::ReleaseOutput() {
    ZKKR::ScopedLock lock(GetResourceTransferMutex());
    if (!m_streamOutputs.empty()) {
        void* buffer = m_streamOutputs.front().buffer;
        if (buffer == nullptr) ZK_PANIC("OutputBuffer is NULL...");
        if (m_streamQueue == nullptr) ZK_PANIC("OutputBuffer Host is NULL...");
        m_streamQueue->ReturnStreamBuffer(buffer);
        m_streamOutputs.pop_front();
        return;
    }
    if (HasStateFlags(kClientOwnsOutput)) return;
    if (m_outputBuffer != nullptr) ZKKR::HeapDelete(m_outputBuffer, ZKKR::GetAllocatorOf(m_outputBuffer));
    m_outputBuffer = nullptr;
    m_outputSize = 0;
}

}  // namespace ZKRS
