// The process-wide time source behind the performance counter, the wall clock and every sleep of
// the class library, and the microsecond sleep functions built on it. The game runs on the real
// clock; tests and the headless run install a manual clock, so time moves only when they say.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// A source of time. Implementations are thread-safe; each call is a few instructions or one
// system call.
class ZKClock {
public:
    virtual ~ZKClock() {}
    // Monotonic ticks; GetFrequency ticks make one second.
    virtual zk_uint64 GetCounter() = 0;
    virtual zk_uint64 GetFrequency() = 0;
    // Universal time now, in 100-ns units since 1 January 1601.
    virtual zk_uint64 GetSystemFileTime() = 0;
    // Blocks the caller for milliseconds; 0 gives up the rest of the time slice.
    virtual void SleepMilliseconds(zk_uint32 milliseconds) = 0;
};

// CLOCK_MONOTONIC in nanoseconds, CLOCK_REALTIME for the wall clock, real sleeps.
class ZKRealClock : public ZKClock {
public:
    zk_uint64 GetCounter() override;
    zk_uint64 GetFrequency() override;
    zk_uint64 GetSystemFileTime() override;
    void SleepMilliseconds(zk_uint32 milliseconds) override;
};

// A clock that moves only when told: Advance moves the counter (and the wall clock with it), and
// a sleep moves it by the time slept instead of blocking, so code that sleeps in a loop still
// makes progress. Every sleep is counted so a test can see what was asked for.
class ZKManualClock : public ZKClock {
public:
    explicit ZKManualClock(zk_uint64 frequency = 1000000000ull, zk_uint64 systemFileTime = 0)
        : m_frequency(frequency == 0 ? 1 : frequency), m_counter(0), m_wallBase(systemFileTime) {}

    zk_uint64 GetCounter() override { return m_counter.load(); }
    zk_uint64 GetFrequency() override { return m_frequency; }
    zk_uint64 GetSystemFileTime() override;
    void SleepMilliseconds(zk_uint32 milliseconds) override;

    void Advance(zk_uint64 ticks) { m_counter.fetch_add(ticks); }
    void AdvanceMilliseconds(zk_uint64 milliseconds);
    // The wall clock reads fileTime now and moves on with the counter.
    void SetSystemFileTime(zk_uint64 fileTime);

    zk_uint32 GetSleepCount() const { return m_sleepCount.load(); }       // sleeps of 0 ms included
    zk_uint32 GetLastSleepMilliseconds() const { return m_lastSleep.load(); }
    zk_uint64 GetTotalSleepMilliseconds() const { return m_totalSleep.load(); }

private:
    const zk_uint64 m_frequency;
    std::atomic<zk_uint64> m_counter;
    std::atomic<zk_uint64> m_wallBase;  // wall file time minus the counter, in file-time units
    std::atomic<zk_uint32> m_sleepCount{0};
    std::atomic<zk_uint32> m_lastSleep{0};
    std::atomic<zk_uint64> m_totalSleep{0};
};

// The installed clock; the real clock unless SetClock installed another. SetClock(nullptr)
// returns to the real clock. The caller keeps the clock alive while it is installed.
ZKClock& GetClock();
void SetClock(ZKClock* clock);

zk_uint64 GetPerformanceCounter();
// Milliseconds of the installed clock's counter, cut to 32 bits: wraps after about 49.7 days, so
// callers compare two readings by unsigned difference.
zk_uint32 GetTickCount();
// The counter's frequency as the runtime read it at start-up (InitializePerformanceFrequency);
// read from the clock on first use when the runtime has not done so yet.
zk_uint64 GetPerformanceFrequency();
void InitializePerformanceFrequency();

// Sleeps the time rounded up to whole milliseconds; 0 or less returns at once. Answers the time.
zk_int32 SleepMicroseconds(zk_int32 microseconds);
// Gives up the rest of the time slice. Answers 0.
zk_int32 YieldThread();

}  // namespace ZKKR
