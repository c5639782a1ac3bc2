/*
 * Supplies the real and manual clocks and routes time readings and sleeps through one atomic
 * pointer, where null selects the real clock. The free functions look the clock up on each call,
 * so a SetClock takes effect at the next one. The performance frequency is the exception: it stays
 * cached until InitializePerformanceFrequency runs again. A manual clock derives its wall time
 * from its counter, so the two move together.
 */
#include "ClassLibrary/Core/Kernel/ZKClock.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <thread>

namespace ZKKR {

namespace {

// Seconds between 1 January 1601 and 1 January 1970.
constexpr zk_uint64 kUnixEpochSeconds = 11644473600ull;
constexpr zk_uint64 kFileTimeUnitsPerSecond = 10000000ull;

// The real clock is never destroyed, so code that runs during process exit can still sleep.
ZKClock* RealClock() {
    alignas(ZKRealClock) static unsigned char storage[sizeof(ZKRealClock)];
    // Placement new into static storage registers no destructor to run at exit, and the static
    // pointer is initialised once even when threads race here.
    static ZKClock* const clock = new (storage) ZKRealClock();
    return clock;
}

std::atomic<ZKClock*> g_clock{nullptr};  // null: the real clock
std::atomic<zk_uint64> g_performanceFrequency{0};

zk_uint64 TicksToFileTimeUnits(zk_uint64 ticks, zk_uint64 frequency) {
    // At 1 GHz a 64-bit product would overflow after about 1845 seconds, hence the 128-bit step.
    return static_cast<zk_uint64>(static_cast<unsigned __int128>(ticks) * kFileTimeUnitsPerSecond / frequency);
}

}  // namespace

zk_uint64 ZKRealClock::GetCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<zk_uint64>(now.tv_sec) * 1000000000ull + static_cast<zk_uint64>(now.tv_nsec);
}

zk_uint64 ZKRealClock::GetFrequency() { return 1000000000ull; }

zk_uint64 ZKRealClock::GetSystemFileTime() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<zk_uint64>(now.tv_sec) + kUnixEpochSeconds) * kFileTimeUnitsPerSecond +
           static_cast<zk_uint64>(now.tv_nsec) / 100;
}

void ZKRealClock::SleepMilliseconds(zk_uint32 milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    timespec remaining;
    remaining.tv_sec = static_cast<time_t>(milliseconds / 1000);
    // nanosleep needs tv_nsec below one second: 2500 ms becomes 2 s and 500000000 ns.
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // A signal cuts the sleep short; the rest is slept again.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

zk_uint64 ZKManualClock::GetSystemFileTime() {
    return m_wallBase.load() + TicksToFileTimeUnits(m_counter.load(), m_frequency);
}

void ZKManualClock::SetSystemFileTime(zk_uint64 fileTime) {
    // The base may wrap below zero when fileTime is smaller than the elapsed units; the unsigned
    // addition in GetSystemFileTime wraps it back.
    m_wallBase.store(fileTime - TicksToFileTimeUnits(m_counter.load(), m_frequency));
}

void ZKManualClock::AdvanceMilliseconds(zk_uint64 milliseconds) {
    // Part ticks are dropped: at frequency 32768, 1 ms advances the counter by 32.
    Advance(static_cast<zk_uint64>(static_cast<unsigned __int128>(milliseconds) * m_frequency / 1000));
}

void ZKManualClock::SleepMilliseconds(zk_uint32 milliseconds) {
    m_sleepCount.fetch_add(1);
    m_lastSleep.store(milliseconds);
    m_totalSleep.fetch_add(milliseconds);
    AdvanceMilliseconds(milliseconds);
    // Nothing blocks, but a thread polling in a sleep loop still lets the others run.
    std::this_thread::yield();
}

ZKClock& GetClock() {
    // Pairs with the release store in SetClock, so a thread that sees a new clock also sees it
    // fully constructed.
    ZKClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : *RealClock();
}

void SetClock(ZKClock* clock) { g_clock.store(clock, std::memory_order_release); }

zk_uint64 GetPerformanceCounter() { return GetClock().GetCounter(); }

zk_uint32 GetTickCount() {
    ZKClock& clock = GetClock();
    const zk_uint64 frequency = clock.GetFrequency();
    const unsigned __int128 ticks = clock.GetCounter();
    return static_cast<zk_uint32>(static_cast<zk_uint64>(ticks * 1000u / (frequency == 0 ? 1 : frequency)));
}

zk_uint64 GetPerformanceFrequency() {
    zk_uint64 frequency = g_performanceFrequency.load(std::memory_order_relaxed);
    // 0 means not read yet. Threads racing here may each store the frequency.
    if (frequency == 0) {
        InitializePerformanceFrequency();
        frequency = g_performanceFrequency.load(std::memory_order_relaxed);
    }
    return frequency;
}

void InitializePerformanceFrequency() {
    g_performanceFrequency.store(GetClock().GetFrequency(), std::memory_order_relaxed);
}

zk_int32 SleepMicroseconds(zk_int32 microseconds) {
    if (microseconds > 0) {
        // Rounded up in 64 bits so times near the top of the range do not wrap.
        const zk_int64 milliseconds = (static_cast<zk_int64>(microseconds) + 999) / 1000;
        // 1 microsecond sleeps 1 ms and 1001 sleep 2 ms.
        GetClock().SleepMilliseconds(static_cast<zk_uint32>(milliseconds));
    }
    return microseconds;
}

zk_int32 YieldThread() {
    GetClock().SleepMilliseconds(0);
    return 0;
}

}  // namespace ZKKR
