#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKRD {

namespace {

// A wait in milliseconds; negative waits for ever.
constexpr zk_int64 kWaitForever = -1;

// Waits on cv until pred holds or the wait runs out; answers pred's final value. A zero wait looks
// once and never blocks.
template <class Predicate>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, zk_int64 milliseconds,
               Predicate pred) {
    if (milliseconds < 0) {
        cv.wait(lock, pred);
        return true;
    }
    if (milliseconds == 0) return pred();
    return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), pred);
}

}  // namespace

// A recursive mutex that knows its owner, so it can be waited for with a time-out and can refuse
// a release by a thread that does not hold it.
class OwnedMutex {
public:
    // 0, or -3 when the wait ran out.
    zk_int32 Wait(zk_int64 milliseconds) {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_depth > 0 && m_owner == self) {
            ++m_depth;
            return ZKKR::kSyncSuccess;
        }
        if (!WaitUntil(lock, m_released, milliseconds, [this] { return m_depth == 0; })) return ZKKR::kSyncTimeout;
        m_owner = self;
        m_depth = 1;
        return ZKKR::kSyncSuccess;
    }

    // 0, or -4 when the calling thread does not hold the mutex.
    zk_int32 Release() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_depth == 0 || m_owner != std::this_thread::get_id()) return ZKKR::kSyncFailed;
        if (--m_depth == 0) {
            m_owner = std::thread::id();
            m_released.notify_one();  // under the mutex: a woken waiter may destroy this object
        }
        return ZKKR::kSyncSuccess;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::thread::id m_owner;
    zk_uint32 m_depth = 0;
};

// A manual- or auto-reset event. Pulse wakes only the threads already waiting: each waiter
// remembers the pulse generation it started under and leaves when it changes, so a thread that
// arrives after the pulse keeps waiting.
class Event {
public:
    Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

    // 0 when the event was set (an auto-reset event is reset again) or pulsed; -3 when the wait ran out.
    zk_int32 Wait(zk_int64 milliseconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const zk_uint64 generation = m_generation;
        if (!WaitUntil(lock, m_changed, milliseconds, [&] { return m_set || m_generation != generation; })) {
            return ZKKR::kSyncTimeout;
        }
        if (m_set && !m_manualReset) m_set = false;
        return ZKKR::kSyncSuccess;
    }

    // Notifies while still holding the mutex: a woken waiter may destroy the event at once (a
    // synchronous sender whose reply arrived), so nothing may touch it after the mutex is released.
    void Set() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
        if (m_manualReset) {
            m_changed.notify_all();
        } else {
            m_changed.notify_one();
        }
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = false;
    }

    // Releases every current waiter and leaves the event reset.
    void Pulse() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_set = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_set;
    zk_uint64 m_generation = 0;
};

class Semaphore {
public:
    Semaphore(zk_int32 initialCount, zk_int32 maximumCount) : m_count(initialCount), m_maximum(maximumCount) {}

    // 0 when a unit was taken, -3 when the wait ran out.
    zk_int32 Wait(zk_int64 milliseconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!WaitUntil(lock, m_available, milliseconds, [this] { return m_count > 0; })) return ZKKR::kSyncTimeout;
        --m_count;
        return ZKKR::kSyncSuccess;
    }

    // Gives count units back; -4 (nothing changes) when count is not positive or the total would
    // pass the maximum.
    zk_int32 Release(zk_int32 count) {
        // Notifies under the mutex: a woken waiter may destroy this object.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (count <= 0 || static_cast<zk_int64>(m_count) + count > m_maximum) return ZKKR::kSyncFailed;
        m_count += count;
        if (count == 1) {
            m_available.notify_one();
        } else {
            m_available.notify_all();
        }
        return ZKKR::kSyncSuccess;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    zk_int32 m_count;
    const zk_int32 m_maximum;
};

}  // namespace ZKKRD

namespace ZKKR {

namespace {

constexpr const char kNotCreated[] = "Sync object not created";
constexpr const char kIsNotCreated[] = "Sync object isn't created";
constexpr const char kIlligualTimeout[] = "Illigual timeout value";

void RequireCreated(bool created, const char* message) {
    if (!created) ZK_PANIC(message);
}

// Signals, semaphores and the read/write lock take no zero time-out: TryLock is the poll.
void RefuseZeroTimeout(zk_int32 microseconds) {
    if (microseconds == 0) ZK_PANIC(kIlligualTimeout);
}

bool InitRecursiveSection(pthread_mutex_t* section) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return false;
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const bool made = pthread_mutex_init(section, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return made;
}

}  // namespace

zk_int64 ToWaitMilliseconds(zk_int32 microseconds) {
    if (microseconds == kSyncInfinite) return ZKKRD::kWaitForever;
    const zk_uint32 milliseconds = static_cast<zk_uint32>(microseconds / 1000);
    return milliseconds == 0xFFFFFFFFu ? ZKKRD::kWaitForever : static_cast<zk_int64>(milliseconds);
}

// ---- Light mutex ----

ZKPlainLightMutex::~ZKPlainLightMutex() { Destroy(); }

zk_int32 ZKPlainLightMutex::Create() {
    m_created = 1;
    return kSyncSuccess;
}

void ZKPlainLightMutex::Destroy() { m_created = 0; }

void ZKPlainLightMutex::RefuseTimeout() { ZK_PANIC("Illegal timeout value"); }

void ZKPlainLightMutex::WaitAndTake() {
    // Spinning pays while the holder runs on another core and lets go within a few hundred
    // nanoseconds; the reads between attempts leave the holder's cache line alone.
    for (int spin = 0; spin < kSpins; ++spin) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();  // a spin-wait loop: spare the core's resources
#endif
        if (__atomic_load_n(&m_state, __ATOMIC_RELAXED) == kFree && TryTake()) return;
    }
    // Then sleep. Unlock reads the sleeper count right after its plain store that frees the
    // mutex; the fence over all threads of the process stands in for the fence Unlock leaves
    // out: a holder that read the count before it saw this thread has its store visible once the
    // fence returns, so the attempt below finds the mutex free (or a later holder sees the count).
    // Sleepers wait on the wake-up counter, so a wake-up between an attempt and the wait is not
    // lost. Without the fence (an old kernel) a missed wake-up costs a millisecond.
    __atomic_fetch_add(&m_sleepers, 1, __ATOMIC_SEQ_CST);
    const bool fenced = FenceAllThreads();
    const timespec tick = {0, 1000000};
    for (;;) {
        // Looking again, the next Unlock may wake a sleeper: cleared after the counter is read,
        // so a wake-up that this thread's wait would miss has counted after that read and ends
        // the wait at once.
        const zk_uint32 wakes = __atomic_load_n(&m_wakes, __ATOMIC_SEQ_CST);
        __atomic_store_n(&m_waking, 0u, __ATOMIC_SEQ_CST);
        if (TryTake()) break;
        syscall(SYS_futex, &m_wakes, FUTEX_WAIT_PRIVATE, wakes, fenced ? nullptr : &tick, nullptr, 0);
    }
    __atomic_fetch_sub(&m_sleepers, 1, __ATOMIC_RELAXED);
}


bool CanFenceAllThreads() {
    static const bool registered = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) == 0;
    return registered;
}

bool FenceAllThreads() {
    return CanFenceAllThreads() && syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0) == 0;
}

void ZKPlainLightMutex::WakeSleeper() {
    // One wake-up at a time: a holder that takes and gives back the mutex many times before the
    // woken thread runs makes one system call, not one per Unlock.
    if (__atomic_exchange_n(&m_waking, 1u, __ATOMIC_SEQ_CST) != 0) return;
    __atomic_fetch_add(&m_wakes, 1u, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &m_wakes, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// ---- Mutex ----

ZKPlainMutex::~ZKPlainMutex() { Destroy(); }

zk_int32 ZKPlainMutex::Create() {
    if (m_handle != nullptr) return kSyncSuccess;
    m_handle = new (std::nothrow) ZKKRD::OwnedMutex();
    return m_handle != nullptr ? kSyncSuccess : kSyncCreationFailed;
}

void ZKPlainMutex::Destroy() {
    delete m_handle;
    m_handle = nullptr;
}

zk_int32 ZKPlainMutex::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Wait(ToWaitMilliseconds(timeoutMicroseconds));
}

zk_int32 ZKPlainMutex::TryLock() {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Wait(0) == kSyncSuccess ? kSyncSuccess : kSyncBusy;
}

zk_int32 ZKPlainMutex::Unlock() {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Release();
}

// ---- Read/write lock ----

ZKPlainReadWriteLock::~ZKPlainReadWriteLock() { Destroy(); }

zk_int32 ZKPlainReadWriteLock::Create() {
    if (m_freeEvent != nullptr) return kSyncSuccess;
    m_freeEvent = new (std::nothrow) ZKKRD::Event(false, true);
    if (m_freeEvent == nullptr) ZK_PANIC("Sync object creation fault");
    m_readerMutex = new (std::nothrow) ZKKRD::OwnedMutex();
    if (m_readerMutex == nullptr) ZK_PANIC("Sync object creation fault");
    m_writerMutex = new (std::nothrow) ZKKRD::OwnedMutex();
    if (m_writerMutex == nullptr) ZK_PANIC("Sync object creation fault");
    m_readerCount = -1;
    return kSyncSuccess;
}

void ZKPlainReadWriteLock::Destroy() {
    delete m_freeEvent;
    delete m_readerMutex;
    delete m_writerMutex;
    m_freeEvent = nullptr;
    m_readerMutex = nullptr;
    m_writerMutex = nullptr;
}

zk_int32 ZKPlainReadWriteLock::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kIsNotCreated);
    RefuseZeroTimeout(timeoutMicroseconds);
    const zk_int64 wait = ToWaitMilliseconds(timeoutMicroseconds);
    if (m_writerMutex->Wait(wait) != kSyncSuccess) return kSyncTimeout;
    if (m_freeEvent->Wait(wait) != kSyncSuccess) {
        m_writerMutex->Release();
        return kSyncTimeout;
    }
    return kSyncSuccess;
}

zk_int32 ZKPlainReadWriteLock::TryLock() {
    RequireCreated(IsCreated(), kIsNotCreated);
    if (m_writerMutex->Wait(0) != kSyncSuccess) return kSyncBusy;
    if (m_freeEvent->Wait(0) != kSyncSuccess) {
        m_writerMutex->Release();
        return kSyncBusy;
    }
    return kSyncSuccess;
}

zk_int32 ZKPlainReadWriteLock::Unlock() {
    RequireCreated(IsCreated(), kIsNotCreated);
    m_freeEvent->Set();
    m_writerMutex->Release();
    return kSyncSuccess;
}

zk_int32 ZKPlainReadWriteLock::LockShared(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kIsNotCreated);
    RefuseZeroTimeout(timeoutMicroseconds);
    const zk_int64 wait = ToWaitMilliseconds(timeoutMicroseconds);
    if (m_readerMutex->Wait(wait) != kSyncSuccess) return kSyncTimeout;
    // The first reader takes the token for all readers.
    if (++m_readerCount == 0 && m_freeEvent->Wait(wait) != kSyncSuccess) {
        m_readerCount = -1;
        m_readerMutex->Release();
        return kSyncTimeout;
    }
    m_readerMutex->Release();
    return kSyncSuccess;
}

zk_int32 ZKPlainReadWriteLock::TryLockShared() {
    RequireCreated(IsCreated(), kIsNotCreated);
    if (m_readerMutex->Wait(0) != kSyncSuccess) return kSyncBusy;
    if (++m_readerCount == 0 && m_freeEvent->Wait(0) != kSyncSuccess) {
        m_readerCount = -1;
        m_readerMutex->Release();
        return kSyncBusy;
    }
    m_readerMutex->Release();
    return kSyncSuccess;
}

zk_int32 ZKPlainReadWriteLock::UnlockShared() {
    RequireCreated(IsCreated(), kIsNotCreated);
    m_readerMutex->Wait(ZKKRD::kWaitForever);
    // The last reader gives the token back.
    if (--m_readerCount < 0) m_freeEvent->Set();
    m_readerMutex->Release();
    return kSyncSuccess;
}

// ---- Spin lock ----

ZKPlainSpinLock::~ZKPlainSpinLock() { Destroy(); }

zk_int32 ZKPlainSpinLock::Create() {
    if (m_created != 0) return kSyncSuccess;
    if (!InitRecursiveSection(&m_section)) return kSyncCreationFailed;
    m_created = 1;
    m_locked = 0;
    return kSyncSuccess;
}

void ZKPlainSpinLock::Destroy() {
    if (m_created == 0) return;
    pthread_mutex_destroy(&m_section);
    m_created = 0;
}

zk_int32 ZKPlainSpinLock::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kNotCreated);
    if (timeoutMicroseconds != kSyncInfinite) ZK_PANIC(kIlligualTimeout);
    bool entered = false;
    for (zk_uint32 spin = 0; spin < m_spinCount && !entered; ++spin) {
        entered = pthread_mutex_trylock(&m_section) == 0;
        if (!entered) __builtin_ia32_pause();
    }
    if (!entered) pthread_mutex_lock(&m_section);
    return CheckAndMark();
}

zk_int32 ZKPlainSpinLock::TryLock() {
    RequireCreated(IsCreated(), kNotCreated);
    if (pthread_mutex_trylock(&m_section) != 0) return kSyncBusy;
    return CheckAndMark();
}

// Called inside the section: the section lets its owner in again, the flag does not.
zk_int32 ZKPlainSpinLock::CheckAndMark() {
    if (m_locked != 0) {
        // Leave the second entry first, so a panic mode that carries on finds the lock as it was.
        pthread_mutex_unlock(&m_section);
        ZK_PANIC("already locked !!!");
    }
    m_locked = 1;
    return kSyncSuccess;
}

zk_int32 ZKPlainSpinLock::Unlock() {
    RequireCreated(IsCreated(), kNotCreated);
    m_locked = 0;
    pthread_mutex_unlock(&m_section);
    return kSyncSuccess;
}

// ---- Condition signal ----

ZKPlainConditionSignal::~ZKPlainConditionSignal() { Destroy(); }

zk_int32 ZKPlainConditionSignal::Create(bool initiallySet) {
    if (m_handle != nullptr) return kSyncSuccess;
    m_handle = new (std::nothrow) ZKKRD::Event(true, initiallySet);
    return m_handle != nullptr ? kSyncSuccess : kSyncCreationFailed;
}

void ZKPlainConditionSignal::Destroy() {
    delete m_handle;
    m_handle = nullptr;
}

zk_int32 ZKPlainConditionSignal::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kNotCreated);
    RefuseZeroTimeout(timeoutMicroseconds);
    return m_handle->Wait(ToWaitMilliseconds(timeoutMicroseconds));
}

zk_int32 ZKPlainConditionSignal::TryLock() {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Wait(0) == kSyncSuccess ? kSyncSuccess : kSyncBusy;
}

zk_int32 ZKPlainConditionSignal::Unlock() {
    RequireCreated(IsCreated(), kNotCreated);
    return kSyncSuccess;
}

zk_int32 ZKPlainConditionSignal::Set(bool set) {
    RequireCreated(IsCreated(), kNotCreated);
    if (set) {
        m_handle->Set();
    } else {
        m_handle->Reset();
    }
    return kSyncSuccess;
}

// ---- Single signal ----

ZKPlainSingleSignal::~ZKPlainSingleSignal() { Destroy(); }

zk_int32 ZKPlainSingleSignal::Create() {
    if (m_handle != nullptr) return kSyncSuccess;
    m_handle = new (std::nothrow) ZKKRD::Event(false, m_initialState != 0);
    return m_handle != nullptr ? kSyncSuccess : kSyncCreationFailed;
}

void ZKPlainSingleSignal::Destroy() {
    delete m_handle;
    m_handle = nullptr;
}

zk_int32 ZKPlainSingleSignal::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kNotCreated);
    RefuseZeroTimeout(timeoutMicroseconds);
    return m_handle->Wait(ToWaitMilliseconds(timeoutMicroseconds));
}

zk_int32 ZKPlainSingleSignal::TryLock() {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Wait(0) == kSyncSuccess ? kSyncSuccess : kSyncBusy;
}

zk_int32 ZKPlainSingleSignal::Unlock() {
    RequireCreated(IsCreated(), kNotCreated);
    return kSyncSuccess;
}

zk_int32 ZKPlainSingleSignal::Signal() {
    RequireCreated(IsCreated(), kNotCreated);
    m_handle->Set();
    return kSyncSuccess;
}

// ---- Event signal ----

ZKPlainEventSignal::~ZKPlainEventSignal() { Destroy(); }

zk_int32 ZKPlainEventSignal::Create() {
    if (m_handle != nullptr) return kSyncSuccess;
    m_handle = new (std::nothrow) ZKKRD::Event(true, false);
    return m_handle != nullptr ? kSyncSuccess : kSyncCreationFailed;
}

void ZKPlainEventSignal::Destroy() {
    delete m_handle;
    m_handle = nullptr;
}

zk_int32 ZKPlainEventSignal::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kIsNotCreated);
    RefuseZeroTimeout(timeoutMicroseconds);
    return m_handle->Wait(ToWaitMilliseconds(timeoutMicroseconds));
}

zk_int32 ZKPlainEventSignal::TryLock() {
    RequireCreated(IsCreated(), kIsNotCreated);
    return kSyncBusy;
}

zk_int32 ZKPlainEventSignal::Unlock() {
    RequireCreated(IsCreated(), kIsNotCreated);
    return kSyncSuccess;
}

zk_int32 ZKPlainEventSignal::Pulse() {
    RequireCreated(IsCreated(), kIsNotCreated);
    m_handle->Pulse();
    return kSyncSuccess;
}

// ---- Semaphore ----

ZKPlainSemaphore::ZKPlainSemaphore(zk_int32 initialCount, zk_int32 maximumCount)
    : m_initialCount(initialCount), m_maximumCount(maximumCount) {
    if (initialCount < 0 || maximumCount <= 0 || maximumCount < initialCount) ZK_PANIC("invalid parameter");
}

ZKPlainSemaphore::~ZKPlainSemaphore() { Destroy(); }

zk_int32 ZKPlainSemaphore::Create() {
    if (m_handle != nullptr) return kSyncSuccess;
    m_handle = new (std::nothrow) ZKKRD::Semaphore(m_initialCount, m_maximumCount);
    return m_handle != nullptr ? kSyncSuccess : kSyncCreationFailed;
}

void ZKPlainSemaphore::Destroy() {
    delete m_handle;
    m_handle = nullptr;
}

zk_int32 ZKPlainSemaphore::Lock(zk_int32 timeoutMicroseconds) {
    RequireCreated(IsCreated(), kNotCreated);
    RefuseZeroTimeout(timeoutMicroseconds);
    return m_handle->Wait(ToWaitMilliseconds(timeoutMicroseconds));
}

zk_int32 ZKPlainSemaphore::TryLock() {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Wait(0) == kSyncSuccess ? kSyncSuccess : kSyncBusy;
}

zk_int32 ZKPlainSemaphore::Unlock() {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Release(1);
}

zk_int32 ZKPlainSemaphore::Release(zk_int32 count) {
    RequireCreated(IsCreated(), kNotCreated);
    return m_handle->Release(count);
}

}  // namespace ZKKR
