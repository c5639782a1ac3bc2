/*
 * Checks the sync objects' contract through their return codes: 0 for success, -2 for a try that
 * would have to wait, -3 for a wait that ran out and -4 for a refused release; other misuse
 * panics. The adapter aliases are created from construction on, while the plain types need Create
 * first. Ownership and recursion depend on the calling thread, so answers for a non-owner are
 * fetched on another one. Nothing sleeps: threads are ordered by promises and joins, or the
 * expected result holds in either order. The last part covers the scoped guard with a recording
 * lock.
 */
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/PanicText.h"

namespace ZKSyncObjectsTest {

using ZKTest::PanicText;

using ZKUT::ZKLifecycleAdapter;
using LightMutex = ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex>;
using Mutex = ZKLifecycleAdapter<ZKKR::ZKPlainMutex>;
using ReadWriteLock = ZKLifecycleAdapter<ZKKR::ZKPlainReadWriteLock>;
using SpinLock = ZKLifecycleAdapter<ZKKR::ZKPlainSpinLock>;
using ConditionSignal = ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal>;
using SingleSignal = ZKLifecycleAdapter<ZKKR::ZKPlainSingleSignal>;
using EventSignal = ZKLifecycleAdapter<ZKKR::ZKPlainEventSignal>;

// Runs body on another thread and waits for it; for the answers a lock gives a non-owner.
template <class F>
auto OnOtherThread(F&& body) {
    // launch::async is needed: the default policy may run the body inside get() on the caller's
    // own thread, where a recursive lock would answer as for its owner.
    auto task = std::async(std::launch::async, std::forward<F>(body));
    return task.get();
}

// A thread that takes a lock and holds it until the test lets go, so the test can probe a held
// lock without any timing.
class Holder {
public:
    Holder(std::function<void()> take, std::function<void()> give) {
        // take and give are captured by value because the parameters end with the constructor
        // while the thread goes on. Both run on the one thread, as an owned mutex can only be
        // released by the thread that took it.
        m_thread = std::thread([this, take, give] {
            take();
            m_taken.set_value();
            m_letGo.get_future().wait();
            give();
        });
        // The constructor returns only once the lock is held, so whatever the test probes next
        // meets a held lock.
        m_taken.get_future().wait();
    }
    void Finish() {
        // After the join the thread is no longer joinable, so a later call, such as the
        // destructor's, does nothing; a second set_value would throw.
        if (!m_thread.joinable()) return;
        m_letGo.set_value();
        m_thread.join();
    }
    ~Holder() { Finish(); }

private:
    std::promise<void> m_taken;
    std::promise<void> m_letGo;
    std::thread m_thread;
};

TEST(ZKSyncObjects, TimeOutsThatAreRefused) {
    ConditionSignal condition;
    SingleSignal single;
    EventSignal event;
    ZKKR::ZKPlainSemaphore semaphore(0, 1);
    semaphore.Create();
    ReadWriteLock readWrite;
    LightMutex light;
    SpinLock spin;

    const struct {
        const char* what;
        std::function<void()> call;
        const char* panic;
    } cases[] = {
        {"condition Lock(0)", [&] { condition.Lock(0); }, "Illigual timeout value"},
        {"single Lock(0)", [&] { single.Lock(0); }, "Illigual timeout value"},
        {"single Wait(0)", [&] { single.Wait(0); }, "Illigual timeout value"},
        {"event Lock(0)", [&] { event.Lock(0); }, "Illigual timeout value"},
        {"semaphore Lock(0)", [&] { semaphore.Lock(0); }, "Illigual timeout value"},
        {"rw Lock(0)", [&] { readWrite.Lock(0); }, "Illigual timeout value"},
        {"rw LockShared(0)", [&] { readWrite.LockShared(0); }, "Illigual timeout value"},
        {"light Lock(5000)", [&] { light.Lock(5000); }, "Illegal timeout value"},
        {"light Lock(0)", [&] { light.Lock(0); }, "Illegal timeout value"},
        {"spin Lock(5000)", [&] { spin.Lock(5000); }, "Illigual timeout value"},
    };
    for (const auto& c : cases) EXPECT_EQ(PanicText(c.call), c.panic) << c.what;

    // Nothing was taken by the refused calls.
    EXPECT_EQ(OnOtherThread([&] { return light.TryLock() == 0 && light.Unlock() == 0; }), true);
    EXPECT_EQ(readWrite.TryLock(), 0);
    EXPECT_EQ(readWrite.Unlock(), 0);
}

TEST(ZKSyncObjects, FiniteTimeOutsUnderAMillisecondArePolls) {
    ConditionSignal condition;
    SingleSignal single;
    EventSignal event;
    ZKKR::ZKPlainSemaphore semaphore(0, 1);
    semaphore.Create();
    ReadWriteLock readWrite;
    Mutex mutex;

    // Nothing is signalled: every finite wait runs out.
    for (zk_int32 timeout : {1, 999, 1000}) {
        // Time-outs count microseconds, so 1 and 999 are below a millisecond and 1000 is exactly
        // one. Zero is missing from the list because these four panic on it.
        EXPECT_EQ(condition.Lock(timeout), -3) << timeout;
        EXPECT_EQ(single.Lock(timeout), -3) << timeout;
        EXPECT_EQ(event.Lock(timeout), -3) << timeout;
        EXPECT_EQ(semaphore.Lock(timeout), -3) << timeout;
    }

    Holder writer([&] { readWrite.Lock(-1); }, [&] { readWrite.Unlock(); });
    Holder owner([&] { mutex.Lock(-1); }, [&] { mutex.Unlock(); });
    // Unlike the signals, the mutex accepts 0 as a time-out. A poll that fails reports -3, as a
    // wait that ran out, while TryLock reports -2 for the same held mutex.
    for (zk_int32 timeout : {0, 999, 1000}) EXPECT_EQ(mutex.Lock(timeout), -3) << timeout;
    EXPECT_EQ(mutex.TryLock(), -2);
    EXPECT_EQ(readWrite.Lock(999), -3);
    EXPECT_EQ(readWrite.LockShared(999), -3);
    EXPECT_EQ(readWrite.TryLock(), -2);
    EXPECT_EQ(readWrite.TryLockShared(), -2);
    writer.Finish();
    owner.Finish();

    // A poll of a free mutex takes it.
    EXPECT_EQ(mutex.Lock(0), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(readWrite.Lock(999), 0);
    EXPECT_EQ(readWrite.Unlock(), 0);
}

TEST(ZKSyncObjects, OperationsBeforeCreatePanic) {
    ZKKR::ZKPlainMutex mutex;
    ZKKR::ZKPlainSpinLock spin;
    ZKKR::ZKPlainConditionSignal condition;
    ZKKR::ZKPlainSingleSignal single;
    ZKKR::ZKPlainSemaphore semaphore(1, 1);
    ZKKR::ZKPlainReadWriteLock readWrite;
    ZKKR::ZKPlainEventSignal event;

    // The read-write lock and the event signal word their panic differently from the other kinds,
    // so each row names the text it expects.
    const char* notCreated = "Sync object not created";
    const char* isNotCreated = "Sync object isn't created";
    const struct {
        const char* what;
        std::function<void()> call;
        const char* panic;
    } cases[] = {
        {"mutex Lock", [&] { mutex.Lock(-1); }, notCreated},
        {"mutex TryLock", [&] { mutex.TryLock(); }, notCreated},
        {"mutex Unlock", [&] { mutex.Unlock(); }, notCreated},
        {"spin Lock", [&] { spin.Lock(-1); }, notCreated},
        {"spin Unlock", [&] { spin.Unlock(); }, notCreated},
        {"condition Lock", [&] { condition.Lock(-1); }, notCreated},
        {"condition Set", [&] { condition.Set(true); }, notCreated},
        {"single Signal", [&] { single.Signal(); }, notCreated},
        {"single TryLock", [&] { single.TryLock(); }, notCreated},
        {"semaphore Release", [&] { semaphore.Release(1); }, notCreated},
        {"semaphore Lock", [&] { semaphore.Lock(-1); }, notCreated},
        {"rw Lock", [&] { readWrite.Lock(-1); }, isNotCreated},
        {"rw TryLock", [&] { readWrite.TryLock(); }, isNotCreated},
        {"rw Unlock", [&] { readWrite.Unlock(); }, isNotCreated},
        {"rw LockShared", [&] { readWrite.LockShared(-1); }, isNotCreated},
        {"rw TryLockShared", [&] { readWrite.TryLockShared(); }, isNotCreated},
        {"rw UnlockShared", [&] { readWrite.UnlockShared(); }, isNotCreated},
        {"event Pulse", [&] { event.Pulse(); }, isNotCreated},
        {"event TryLock", [&] { event.TryLock(); }, isNotCreated},
        {"event Lock", [&] { event.Lock(-1); }, isNotCreated},
    };
    for (const auto& c : cases) EXPECT_EQ(PanicText(c.call), c.panic) << c.what;

    // Destroy before Create does nothing; Create twice keeps one object; Destroy ends it.
    mutex.Destroy();
    EXPECT_FALSE(mutex.IsCreated());
    EXPECT_EQ(mutex.Create(), 0);
    EXPECT_EQ(mutex.Lock(-1), 0);
    // The mutex is held at this point. A new object behind it would be free, and the try from the
    // other thread would return 0 instead of -2.
    EXPECT_EQ(mutex.Create(), 0);
    EXPECT_EQ(OnOtherThread([&] { return mutex.TryLock(); }), -2) << "the second Create replaced the held mutex";
    EXPECT_EQ(mutex.Unlock(), 0);
    mutex.Destroy();
    EXPECT_FALSE(mutex.IsCreated());
}

TEST(ZKSyncObjects, LifecycleAdapterIsCreatedForItsLifetime) {
    LightMutex light;
    Mutex mutex;
    ReadWriteLock readWrite;
    SpinLock spin(4000);
    ConditionSignal condition;
    SingleSignal single(true);
    EventSignal event;
    ZKLifecycleAdapter<ZKKR::ZKDummySyncObject> dummy;
    ZKKR::ZKSyncObject* all[] = {&light, &mutex, &readWrite, &spin, &condition, &single, &event, &dummy};
    for (ZKKR::ZKSyncObject* object : all) EXPECT_TRUE(object->IsCreated());

    // The constructor argument reaches the kind: the single signal starts signalled.
    EXPECT_EQ(single.TryLock(), 0);
    EXPECT_EQ(single.TryLock(), -2);

    // Destroyed through the interface like any sync object.
    std::unique_ptr<ZKKR::ZKSyncObject> owned(new ZKLifecycleAdapter<ZKKR::ZKPlainSemaphore>(1, 2));
    EXPECT_TRUE(owned->IsCreated());
    EXPECT_EQ(owned->TryLock(), 0);

    // The dummy grants each of these calls, even the time-out of 0 that makes several real kinds
    // panic.
    EXPECT_EQ(dummy.Lock(-1), 0);
    EXPECT_EQ(dummy.Lock(0), 0);
    EXPECT_EQ(dummy.TryLock(), 0);
    EXPECT_EQ(dummy.Unlock(), 0);
}

TEST(ZKSyncObjects, MutexesAreRecursiveAndOwned) {
    LightMutex light;
    Mutex mutex;
    // The light mutex ends up taken twice and the mutex three times, and each needs as many
    // unlocks before another thread gets in.
    EXPECT_EQ(light.Lock(-1), 0);
    EXPECT_EQ(light.TryLock(), 0);
    EXPECT_EQ(mutex.Lock(-1), 0);
    EXPECT_EQ(mutex.Lock(1000), 0);
    EXPECT_EQ(mutex.TryLock(), 0);
    EXPECT_EQ(OnOtherThread([&] { return light.TryLock(); }), -2);
    EXPECT_EQ(OnOtherThread([&] { return mutex.TryLock(); }), -2);
    // A mutex is released only by its owner.
    EXPECT_EQ(OnOtherThread([&] { return mutex.Unlock(); }), -4);

    light.Unlock();
    EXPECT_EQ(OnOtherThread([&] { return light.TryLock(); }), -2) << "one unlock of two left it free";
    light.Unlock();
    // Two of the three holds are given back, so the mutex still belongs to this thread; the
    // refused Unlock from the other thread has not lowered the count.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(OnOtherThread([&] { return mutex.TryLock(); }), -2);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(mutex.Unlock(), -4) << "released more often than taken";

    // The failure codes are negative, so the sum is 0 only when both calls succeed. Try and unlock
    // share one lambda because the same thread must do both.
    EXPECT_EQ(OnOtherThread([&] { return light.TryLock() + light.Unlock(); }), 0);
    EXPECT_EQ(OnOtherThread([&] { return mutex.TryLock() + mutex.Unlock(); }), 0);
}

TEST(ZKSyncObjects, MutexWaiterIsReleasedByTheOwner) {
    Mutex mutex;
    ASSERT_EQ(mutex.Lock(-1), 0);
    auto waiter = std::async(std::launch::async, [&] {
        // It does not matter whether this runs before or after the owner's Unlock: the wait
        // returns 0 either way. The waiter then owns the mutex and has to release it on this same
        // thread.
        const zk_int32 got = mutex.Lock(-1);
        mutex.Unlock();
        return got;
    });
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(waiter.get(), 0);
}

TEST(ZKSyncObjects, SpinLockRefusesRecursion) {
    SpinLock spin;
    ASSERT_EQ(spin.Lock(-1), 0);
    // Where the mutexes nest, a second entry by the owner panics here. Another thread meeting the
    // held lock gets the ordinary -2.
    EXPECT_EQ(PanicText([&] { spin.Lock(-1); }), "already locked !!!");
    EXPECT_EQ(PanicText([&] { spin.TryLock(); }), "already locked !!!");
    EXPECT_EQ(OnOtherThread([&] { return spin.TryLock(); }), -2);
    // The refused entries were left again: one Unlock frees the lock for everyone.
    EXPECT_EQ(spin.Unlock(), 0);
    EXPECT_EQ(OnOtherThread([&] { return spin.TryLock() + spin.Unlock(); }), 0);
    EXPECT_EQ(spin.TryLock(), 0);
    EXPECT_EQ(spin.Unlock(), 0);
}

TEST(ZKSyncObjects, ConditionSignalIsAGate) {
    ConditionSignal condition;
    EXPECT_EQ(condition.TryLock(), -2);
    EXPECT_EQ(condition.Set(true), 0);
    // Passing does not close the gate: three waits and a try all succeed after a single Set(true).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(condition.Lock(1000), 0);
    EXPECT_EQ(condition.TryLock(), 0);
    EXPECT_EQ(condition.Unlock(), 0);
    EXPECT_EQ(condition.TryLock(), 0) << "Unlock closed the gate";
    EXPECT_EQ(condition.Set(false), 0);
    EXPECT_EQ(condition.TryLock(), -2);

    ZKKR::ZKPlainConditionSignal open;
    EXPECT_EQ(open.Create(true), 0);
    EXPECT_EQ(open.TryLock(), 0);

    // A waiter for ever is let through by a Set on another thread.
    auto waiter = std::async(std::launch::async, [&] { return condition.Lock(-1); });
    // If Set comes before the waiter reaches Lock, the gate is still open when it arrives, so the
    // wake-up cannot be lost.
    condition.Set(true);
    EXPECT_EQ(waiter.get(), 0);
}

TEST(ZKSyncObjects, SingleSignalSatisfiesOneWait) {
    SingleSignal single;
    EXPECT_EQ(single.Signal(), 0);
    EXPECT_EQ(single.Signal(), 0);
    EXPECT_EQ(single.Wait(1000), 0);
    EXPECT_EQ(single.TryLock(), -2) << "two signals before a wait count as one";

    auto waiter = std::async(std::launch::async, [&] { return single.Lock(-1); });
    // A signal given before the waiter gets to Lock stays pending, so either order lets it
    // through.
    single.Signal();
    EXPECT_EQ(waiter.get(), 0);
    EXPECT_EQ(single.TryLock(), -2) << "the waiter consumed the signal";
}

TEST(ZKSyncObjects, EventSignalPulseWakesOnlyCurrentWaiters) {
    EventSignal event;
    EXPECT_EQ(event.Pulse(), 0);
    EXPECT_EQ(event.TryLock(), -2);
    EXPECT_EQ(event.Lock(999), -3) << "a pulse before the wait is not seen";
    EXPECT_EQ(event.Unlock(), 0);

    // Pulse until each waiter is out: every waiter returns through a pulse that found it waiting.
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(-1) == 0) ++woken;
        });
    }
    // One Pulse would not do: it is lost on a thread that has not begun to wait, and that thread
    // would then wait for ever. So pulses are repeated until both have been counted.
    while (woken.load() < 2) {
        event.Pulse();
        std::this_thread::yield();
    }
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 2);
    EXPECT_EQ(event.TryLock(), -2);
}

TEST(ZKSyncObjects, SemaphoreCountsUpToItsMaximum) {
    // The arguments are the starting count and the maximum. The maximum must be positive and the
    // start must lie between 0 and the maximum; the four calls break these rules in different
    // ways.
    EXPECT_EQ(PanicText([] { ZKKR::ZKPlainSemaphore s(0, 0); }), "invalid parameter");
    EXPECT_EQ(PanicText([] { ZKKR::ZKPlainSemaphore s(2, 1); }), "invalid parameter");
    EXPECT_EQ(PanicText([] { ZKKR::ZKPlainSemaphore s(-1, 1); }), "invalid parameter");
    EXPECT_EQ(PanicText([] { ZKKR::ZKPlainSemaphore s(0, -3); }), "invalid parameter");

    ZKKR::ZKPlainSemaphore semaphore(0, 3);
    EXPECT_FALSE(semaphore.IsCreated());
    ASSERT_EQ(semaphore.Create(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(semaphore.Release(1), 0) << i;
    EXPECT_EQ(semaphore.Release(1), -4);
    EXPECT_EQ(semaphore.Unlock(), -4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(semaphore.TryLock(), 0) << i;
    EXPECT_EQ(semaphore.TryLock(), -2);

    // A release that would pass the maximum changes nothing; non-positive counts fail.
    EXPECT_EQ(semaphore.Release(2), 0);
    // The count is 2 and 2 + 2 would pass 3. The release is refused whole instead of filling up to
    // 3: the two waits below succeed and the try after them fails.
    EXPECT_EQ(semaphore.Release(2), -4);
    EXPECT_EQ(semaphore.Release(0), -4);
    EXPECT_EQ(semaphore.Release(-1), -4);
    EXPECT_EQ(semaphore.Lock(1000), 0);
    EXPECT_EQ(semaphore.Lock(-1), 0);
    EXPECT_EQ(semaphore.TryLock(), -2);

    // Any thread may release a waiter.
    auto waiter = std::async(std::launch::async, [&] { return semaphore.Lock(-1); });
    EXPECT_EQ(OnOtherThread([&] { return semaphore.Unlock(); }), 0);
    EXPECT_EQ(waiter.get(), 0);
    semaphore.Destroy();
    EXPECT_FALSE(semaphore.IsCreated());
}

TEST(ZKSyncObjects, ReadWriteLockSharesBetweenReaders) {
    ReadWriteLock lock;
    ASSERT_EQ(lock.LockShared(-1), 0);
    for (zk_int32 timeout : {-1, 1, 999, 1000}) {
        EXPECT_EQ(lock.LockShared(timeout), 0) << timeout;
        EXPECT_EQ(lock.UnlockShared(), 0);
    }
    EXPECT_EQ(lock.LockShared(999), 0);
    // Two shared holds are open now. They keep out a writer even on the thread that has them, as
    // there is no upgrade from reading to writing.
    EXPECT_EQ(lock.TryLock(), -2);
    EXPECT_EQ(OnOtherThread([&] { return lock.TryLock(); }), -2);
    EXPECT_EQ(lock.Lock(999), -3);
    EXPECT_EQ(OnOtherThread([&] { return lock.TryLockShared() + lock.UnlockShared(); }), 0);
    EXPECT_EQ(lock.UnlockShared(), 0);
    EXPECT_EQ(lock.TryLock(), -2) << "one reader still holds the lock";
    EXPECT_EQ(lock.UnlockShared(), 0);
    EXPECT_EQ(lock.TryLock(), 0);
    EXPECT_EQ(lock.Unlock(), 0);

    // A first reader that times out behind a writer leaves no reader behind: once the writer is
    // gone the next reader takes the lock afresh and then keeps writers out.
    {
        // The inner block matters: the holder's destructor releases the write lock and joins at
        // its end, so the lock is free when the next reader tries.
        Holder writer([&] { lock.Lock(-1); }, [&] { lock.Unlock(); });
        EXPECT_EQ(lock.LockShared(999), -3);
        EXPECT_EQ(lock.TryLockShared(), -2);
    }
    EXPECT_EQ(lock.TryLockShared(), 0);
    EXPECT_EQ(lock.TryLock(), -2);
    EXPECT_EQ(lock.UnlockShared(), 0);
    EXPECT_EQ(lock.TryLock(), 0);
    EXPECT_EQ(lock.Unlock(), 0);
}

TEST(ZKSyncObjects, ReadWriteLockWriterWaitsForTheLastReader) {
    ReadWriteLock lock;
    ASSERT_EQ(lock.LockShared(-1), 0);
    std::promise<void> writerStarted;
    auto writer = std::async(std::launch::async, [&] {
        // The promise shows that the thread runs, not that it already waits in Lock. Either order
        // passes, because a writer that comes late finds the lock free.
        writerStarted.set_value();
        const zk_int32 got = lock.Lock(-1);
        lock.Unlock();
        return got;
    });
    writerStarted.get_future().wait();
    EXPECT_EQ(lock.UnlockShared(), 0);
    EXPECT_EQ(writer.get(), 0);
    EXPECT_EQ(lock.TryLock(), 0);
    EXPECT_EQ(lock.Unlock(), 0);
}

TEST(ZKSyncObjects, ReadWriteLockKeepsWritersExclusive) {
    ReadWriteLock lock;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    // A plain int, guarded by the read-write lock alone: overlapping writers could lose an
    // increment, and the total would fall short of 2 * 2000 = 4000.
    int shared = 0;
    auto reader = [&] {
        for (int i = 0; i < 2000; ++i) {
            lock.LockShared(-1);
            // The counter is raised after the lock is taken and lowered before it is released, so
            // it can only be non-zero while a reader truly holds the lock. Reversing either order
            // could report false violations.
            ++readers;
            if (writers.load() != 0) ++violations;
            volatile int seen = shared;
            (void)seen;
            --readers;
            lock.UnlockShared();
        }
    };
    auto writer = [&] {
        for (int i = 0; i < 2000; ++i) {
            ZKKR::ScopedLock guard(lock);
            if (++writers != 1 || readers.load() != 0) ++violations;
            ++shared;
            --writers;
        }
    };
    std::thread threads[] = {std::thread(reader), std::thread(writer), std::thread(reader), std::thread(writer)};
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(shared, 4000);
}

// Records the calls a guard makes.
class CallRecorder : public ZKKR::ZKSyncObject {
public:
    bool IsCreated() override { return true; }
    zk_int32 Lock(zk_int32 timeout) override {
        calls += "L" + std::to_string(timeout) + " ";
        return 0;
    }
    zk_int32 TryLock() override { return 0; }
    zk_int32 Unlock() override {
        calls += "U ";
        return 0;
    }
    std::string calls;
};

TEST(ZKSyncObjects, ScopedLockUnlocksOnceAtTheEndOrOnRelease) {
    CallRecorder recorder;
    {
        ZKKR::ScopedLock guard(&recorder);
        EXPECT_EQ(recorder.calls, "L-1 ");
    }
    EXPECT_EQ(recorder.calls, "L-1 U ");

    recorder.calls.clear();
    {
        ZKKR::ScopedLock guard(recorder);
        guard.Release();
        // The first Release gives up the lock, so neither this call nor the destructor may unlock
        // again.
        guard.Release();
        EXPECT_EQ(recorder.calls, "L-1 U ");
    }
    EXPECT_EQ(recorder.calls, "L-1 U ");

    recorder.calls.clear();
    try {
        ZKKR::ScopedLock guard(recorder);
        // Unwinding destroys the guard before the handler runs, which puts the U into the record.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(recorder.calls, "L-1 U ");
}

}  // namespace ZKSyncObjectsTest
