// Locks, events and semaphores of the class library, all behind one virtual interface.
//
// Every kind comes "plain": construction creates nothing, Create makes the operating-system
// object, Destroy (or the destructor) releases it. ZKUT::ZKLifecycleAdapter<Kind> is the same
// object created for its whole lifetime; that is how almost every lock of the system is held.
//
// Time-outs are microseconds in a signed 32-bit value; -1 waits for ever, any other value is
// truncated to whole milliseconds, so anything under 1000 is a single poll.
// Results: 0 success, -1 creation failed, -2 busy (TryLock), -3 time-out, -4 any other failure.
// Misuse (an object not created, a refused time-out, spin-lock recursion) stops through ZK_PANIC.
#pragma once

#include <pthread.h>

#include <utility>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKRD {
// Operating-system objects behind the handle-based kinds; defined in ZKSyncObjects.cpp.
class OwnedMutex;
class Event;
class Semaphore;
}  // namespace ZKKRD

namespace ZKKR {

// Result codes of every lock, wait and release.
enum SyncResult : zk_int32 {
    kSyncSuccess = 0,
    kSyncCreationFailed = -1,
    kSyncBusy = -2,
    kSyncTimeout = -3,
    kSyncFailed = -4,
};

// Waits for ever.
constexpr zk_int32 kSyncInfinite = -1;

// The wait conversion every class-library wait uses: microseconds to the system's 32-bit
// millisecond wait. -1 is for ever, anything else truncates towards zero; a negative remainder is
// taken as the unsigned count the system would see, and 0xFFFFFFFF is for ever there too.
// Negative answers mean for ever.
zk_int64 ToWaitMilliseconds(zk_int32 microseconds);
// The spin count every spin lock of the system uses.
constexpr zk_uint32 kDefaultSpinCount = 4000;

// Whether the kernel can make every running thread of the process pass a memory fence (the
// process registers on first use), and the fence itself: false, with nothing done, when it cannot.
bool CanFenceAllThreads();
bool FenceAllThreads();

// One lock, event or semaphore. Lock waits (time-out in microseconds, -1 for ever), TryLock polls,
// Unlock releases; what "acquire" means depends on the kind.
class ZKSyncObject : public ZKUT::ZKNonCopyable {
public:
    virtual bool IsCreated() = 0;
    virtual zk_int32 Lock(zk_int32 timeoutMicroseconds) = 0;
    virtual zk_int32 TryLock() = 0;
    virtual zk_int32 Unlock() = 0;
};

// A recursive in-process mutex, the cheapest real lock: taking it free is one
// compare-and-exchange and giving it back one plain store, both inline. A thread that finds it
// held spins for a bounded while (the holder of a heap's lock keeps it for tens of nanoseconds),
// then sleeps until the holder lets go. Lock accepts only -1 ("Illegal timeout value" otherwise);
// TryLock answers -2 when another thread holds it; an Unlock by a thread that does not hold it
// changes nothing. No creation check is made: it must be created before use. Release on the
// thread that locked it.
class ZKPlainLightMutex : public ZKSyncObject {
public:
    ZKPlainLightMutex() = default;
    ~ZKPlainLightMutex() override;

    zk_int32 Create();  // always 0; a second call does nothing
    void Destroy();

    bool IsCreated() override { return m_created != 0; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override {
        if (timeoutMicroseconds != kSyncInfinite) RefuseTimeout();
        if (!Reenter()) {
            if (!TryTake()) WaitAndTake();
            Own();
        }
        return kSyncSuccess;
    }
    zk_int32 TryLock() override {
        if (!Reenter()) {
            if (!TryTake()) return kSyncBusy;
            Own();
        }
        return kSyncSuccess;
    }
    // Whether the calling thread holds the mutex (only the holder can find its own mark).
    bool IsHeldByCallingThread() const { return __atomic_load_n(&m_owner, __ATOMIC_RELAXED) == CurrentThread(); }
    zk_int32 Unlock() override {
        if (__atomic_load_n(&m_owner, __ATOMIC_RELAXED) != CurrentThread() || --m_depth != 0) return kSyncSuccess;
        __atomic_store_n(&m_owner, zk_uintptr(0), __ATOMIC_RELAXED);
        __atomic_store_n(&m_state, kFree, __ATOMIC_RELEASE);
        // A thread goes to sleep only after counting itself and making every running thread of
        // the process pass a full fence, so either this read sees it or it sees the mutex free.
        // The store and the read therefore need no fence of their own; a locked instruction here
        // would cost about a third of a heap operation.
        __atomic_signal_fence(__ATOMIC_SEQ_CST);
        if (__atomic_load_n(&m_sleepers, __ATOMIC_RELAXED) != 0) WakeSleeper();
        return kSyncSuccess;
    }

private:
    static constexpr zk_uint32 kFree = 0;
    static constexpr zk_uint32 kHeld = 1;
    // How often a waiter looks again before it sleeps: about a microsecond of pauses.
    static constexpr int kSpins = 100;

    // A word that differs between any two live threads.
    static zk_uintptr CurrentThread() { return reinterpret_cast<zk_uintptr>(__builtin_thread_pointer()); }
    // The holder takes the mutex again; only the holder can find its own mark in m_owner.
    bool Reenter() {
        if (__atomic_load_n(&m_owner, __ATOMIC_RELAXED) != CurrentThread()) return false;
        ++m_depth;
        return true;
    }
    bool TryTake() {
        zk_uint32 expected = kFree;
        return __atomic_compare_exchange_n(&m_state, &expected, kHeld, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED);
    }
    void Own() {
        __atomic_store_n(&m_owner, CurrentThread(), __ATOMIC_RELAXED);
        m_depth = 1;
    }
    [[noreturn]] static void RefuseTimeout();
    // Spins, then sleeps, until the mutex is taken.
    void WaitAndTake();
    // Wakes one sleeper unless one woken before has not yet looked at the mutex.
    void WakeSleeper();

    zk_uint32 m_state = kFree;
    zk_uint32 m_sleepers = 0;  // threads asleep (or about to sleep) waiting for the mutex
    zk_uint32 m_wakes = 0;     // counts wake-ups; sleepers wait on it
    zk_uint32 m_waking = 0;    // 1 from a wake-up until a woken thread looks at the mutex
    zk_uintptr m_owner = 0;
    zk_uint32 m_depth = 0;  // the holder's count of Locks not yet undone
    zk_uint8 m_created = 0;
};

// A recursive mutex that may be waited for with a time-out (0 is a poll). Unlock answers -4 when
// the calling thread does not hold it. Every operation panics "Sync object not created" unless
// created.
class ZKPlainMutex : public ZKSyncObject {
public:
    ZKPlainMutex() = default;
    ~ZKPlainMutex() override;

    zk_int32 Create();  // 0, or -1 when the mutex cannot be made
    void Destroy();

    bool IsCreated() override { return m_handle != nullptr; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

private:
    ZKKRD::OwnedMutex* m_handle = nullptr;
};

// Many readers or one writer, with no writer preference: a waiting writer and the first reader
// compete for the lock in the order the system grants it, and readers keep joining while any
// reader holds it. Lock/TryLock/Unlock are the exclusive side; neither side is re-entrant, and a
// reader must not take the exclusive lock. Every failed finite wait answers -3. A time-out of 0
// panics "Illigual timeout value"; use before Create panics "Sync object isn't created".
class ZKPlainReadWriteLock : public ZKSyncObject {
public:
    ZKPlainReadWriteLock() = default;
    ~ZKPlainReadWriteLock() override;

    zk_int32 Create();  // 0; panics "Sync object creation fault" when a part cannot be made
    void Destroy();

    bool IsCreated() override { return m_freeEvent != nullptr; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

    zk_int32 LockShared(zk_int32 timeoutMicroseconds);
    zk_int32 TryLockShared();
    zk_int32 UnlockShared();

private:
    ZKKRD::Event* m_freeEvent = nullptr;        // set while nobody holds the lock
    ZKKRD::OwnedMutex* m_writerMutex = nullptr;  // one writer at a time competes for the event
    ZKKRD::OwnedMutex* m_readerMutex = nullptr;  // guards m_readerCount
    zk_int32 m_readerCount = -1;                 // -1: no reader
};

// A light mutex that spins before it blocks and refuses recursion: the owner locking again panics
// "already locked !!!". Lock accepts only -1 ("Illigual timeout value" otherwise).
class ZKPlainSpinLock : public ZKSyncObject {
public:
    explicit ZKPlainSpinLock(zk_uint32 spinCount = kDefaultSpinCount) : m_spinCount(spinCount) {}
    ~ZKPlainSpinLock() override;

    zk_int32 Create();  // 0, or -1 when the lock cannot be made
    void Destroy();

    bool IsCreated() override { return m_created != 0; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

private:
    zk_int32 CheckAndMark();

    pthread_mutex_t m_section = PTHREAD_MUTEX_INITIALIZER;
    zk_uint32 m_spinCount;
    zk_uint8 m_created = 0;
    zk_uint8 m_locked = 0;
};

// A gate: while set, every Lock passes at once (nothing is consumed); Set(false) closes it.
// Unlock does nothing. A time-out of 0 panics "Illigual timeout value".
class ZKPlainConditionSignal : public ZKSyncObject {
public:
    ZKPlainConditionSignal() = default;
    ~ZKPlainConditionSignal() override;

    zk_int32 Create(bool initiallySet = false);  // 0 or -1
    void Destroy();

    bool IsCreated() override { return m_handle != nullptr; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

    zk_int32 Set(bool set);

private:
    ZKKRD::Event* m_handle = nullptr;
};

// One signal for one waiter: Signal wakes a single waiter (or the next one to arrive), and a
// successful Lock consumes it. Unlock does nothing. A time-out of 0 panics.
class ZKPlainSingleSignal : public ZKSyncObject {
public:
    explicit ZKPlainSingleSignal(bool initiallySignalled = false) : m_initialState(initiallySignalled ? 1 : 0) {}
    ~ZKPlainSingleSignal() override;

    zk_int32 Create();  // 0 or -1
    void Destroy();

    bool IsCreated() override { return m_handle != nullptr; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

    zk_int32 Wait(zk_int32 timeoutMicroseconds) { return Lock(timeoutMicroseconds); }
    zk_int32 Signal();

private:
    ZKKRD::Event* m_handle = nullptr;
    zk_uint8 m_initialState;
};

// A broadcast: Pulse wakes exactly the threads waiting at that moment and is then forgotten, so
// Lock always waits for the next pulse and TryLock always answers -2. A time-out of 0 panics.
class ZKPlainEventSignal : public ZKSyncObject {
public:
    ZKPlainEventSignal() = default;
    ~ZKPlainEventSignal() override;

    zk_int32 Create();  // 0 or -1
    void Destroy();

    bool IsCreated() override { return m_handle != nullptr; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

    zk_int32 Wait(zk_int32 timeoutMicroseconds) { return Lock(timeoutMicroseconds); }
    zk_int32 Pulse();

private:
    ZKKRD::Event* m_handle = nullptr;
};

// A counting semaphore with a maximum. Lock takes one unit; Unlock gives one back, Release(n)
// gives n back, both answering -4 (and changing nothing) when the count would pass the maximum.
// The constructor panics "invalid parameter" unless 0 <= initial <= maximum and maximum > 0.
class ZKPlainSemaphore : public ZKSyncObject {
public:
    ZKPlainSemaphore(zk_int32 initialCount, zk_int32 maximumCount);
    ~ZKPlainSemaphore() override;

    zk_int32 Create();  // 0 or -1
    void Destroy();

    bool IsCreated() override { return m_handle != nullptr; }
    zk_int32 Lock(zk_int32 timeoutMicroseconds) override;
    zk_int32 TryLock() override;
    zk_int32 Unlock() override;

    zk_int32 Release(zk_int32 count);

private:
    ZKKRD::Semaphore* m_handle = nullptr;
    zk_int32 m_initialCount;
    zk_int32 m_maximumCount;
};

// Stands in where a template asks for a lock and none is needed: everything answers 0 at once.
class ZKDummySyncObject : public ZKSyncObject {
public:
    zk_int32 Create() { return 0; }
    void Destroy() {}

    bool IsCreated() override { return true; }
    zk_int32 Lock(zk_int32) override { return 0; }
    zk_int32 TryLock() override { return 0; }
    zk_int32 Unlock() override { return 0; }
};

// Holds a sync object from construction (Lock with -1) to the end of the scope or an early
// Release. Costs one virtual call each way.
class ScopedLock {
public:
    explicit ScopedLock(ZKSyncObject* object) : m_object(object), m_held(false) {
        m_object->Lock(kSyncInfinite);
        m_held = true;
    }
    explicit ScopedLock(ZKSyncObject& object) : ScopedLock(&object) {}
    ~ScopedLock() { Release(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    void Release() {
        if (m_held) {
            m_object->Unlock();
            m_held = false;
        }
    }

private:
    ZKSyncObject* m_object;
    bool m_held;
};

// Holds the shared side of a read/write lock for a scope (ScopedLock takes its exclusive side).
class ScopedSharedLock {
public:
    explicit ScopedSharedLock(ZKPlainReadWriteLock& lock) : m_lock(lock) { m_lock.LockShared(kSyncInfinite); }
    ~ScopedSharedLock() { m_lock.UnlockShared(); }
    ScopedSharedLock(const ScopedSharedLock&) = delete;
    ScopedSharedLock& operator=(const ScopedSharedLock&) = delete;

private:
    ZKPlainReadWriteLock& m_lock;
};

}  // namespace ZKKR

namespace ZKUT {

// A plain sync object created for its whole lifetime: constructed with the kind's arguments, then
// Create (its result is not looked at: test IsCreated when it matters); destroyed with Destroy.
template <class T>
class ZKLifecycleAdapter : public T {
public:
    template <class... Args>
    explicit ZKLifecycleAdapter(Args&&... args) : T(std::forward<Args>(args)...) {
        T::Create();
    }
    ~ZKLifecycleAdapter() override { T::Destroy(); }
};

}  // namespace ZKUT
