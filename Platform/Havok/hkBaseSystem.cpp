// The base system, the hardware-thread query and the per-thread timer streams.
#include "Platform/Havok/hkBaseSystem.h"

#include <atomic>
#include <thread>

#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkMemorySystem.h"

namespace hkBaseSystemDetail {
// Keeps one running flag for the process and, for each thread, a set-up flag and a timer stream
// that counts bytes. init switches the running flag on and marks its own thread; other threads
// mark themselves with initThread and quitThread, which do not look at the running flag. The
// hardware-thread query stands apart and answers from a test override when one is set.
std::atomic<bool> g_initialized{false};
std::atomic<int32_t> g_threadOverride{0};
thread_local hkMonitorStream t_stream;
thread_local bool t_threadInitialized = false;
constexpr int32_t kMarkBytes = 16;
}  // namespace hkBaseSystemDetail

hkResult hkBaseSystem::init(hkMemoryRouter* router, hkErrorReportFunction, void*) {
    if (router == nullptr) return HK_FAILURE;
    bool expected = false;
    // The exchange tests and sets in one step, so of two threads calling init at once just one
    // succeeds.
    if (!hkBaseSystemDetail::g_initialized.compare_exchange_strong(expected, true)) return HK_FAILURE;
    hkMemorySystemInstallLibraryHooks();
    hkBaseSystemDetail::t_threadInitialized = true;
    return HK_SUCCESS;
}

hkResult hkBaseSystem::quit() {
    bool expected = true;
    if (!hkBaseSystemDetail::g_initialized.compare_exchange_strong(expected, false)) return HK_FAILURE;
    // Clears the calling thread's flag only; a worker's flag stays set until that thread calls
    // quitThread.
    hkBaseSystemDetail::t_threadInitialized = false;
    return HK_SUCCESS;
}

bool hkBaseSystem::isInitialized() { return hkBaseSystemDetail::g_initialized.load(); }

hkResult hkBaseSystem::initThread(hkMemoryRouter* router) {
    if (router == nullptr) return HK_FAILURE;
    hkBaseSystemDetail::t_threadInitialized = true;
    return HK_SUCCESS;
}

hkResult hkBaseSystem::quitThread() {
    if (!hkBaseSystemDetail::t_threadInitialized) return HK_FAILURE;
    hkBaseSystemDetail::t_threadInitialized = false;
    return HK_SUCCESS;
}

int32_t hkHardwareInfo::getNumHardwareThreads() {
    int32_t forced = hkBaseSystemDetail::g_threadOverride.load();
    if (forced > 0) return forced;
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return n > 0 ? static_cast<int32_t>(n) : 1;
}

hkMonitorStream& hkMonitorStream::getInstance() { return hkBaseSystemDetail::t_stream; }

void hkMonitorStream::resize(int32_t bufferSize) {
    m_capacity = bufferSize > 0 ? bufferSize : 0;
    if (m_used > m_capacity) m_used = m_capacity;
}

void hkMonitorStream::reset() {
    m_used = 0;
    ++m_resets;
}

void hkMonitorStream::timerBegin(const char*) {
    // Stores no data and only advances the count: with a capacity of 40, two marks bring m_used to
    // 32 and a third is dropped, as 8 bytes remain.
    if (m_capacity - m_used >= hkBaseSystemDetail::kMarkBytes) m_used += hkBaseSystemDetail::kMarkBytes;
}

namespace plat::havok::testing {
void SetHardwareThreadCount(int32_t count) { hkBaseSystemDetail::g_threadOverride = count > 0 ? count : 0; }
bool IsThreadInitialized() { return hkBaseSystemDetail::t_threadInitialized; }
}  // namespace plat::havok::testing
