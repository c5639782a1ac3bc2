/*
 * Prints the application's lines and keeps the first start-up failure. The switch is atomic and
 * the reason sits behind a mutex, so both can be used from several threads.
 */
#include "Title/Source/Game/World/AppLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace AppLogState {
std::atomic<bool> g_enabled{true};
std::mutex g_failureLock;
std::string g_failure;
}  // namespace AppLogState

namespace AppLog {

void Line(const char* text) {
    if (!AppLogState::g_enabled.load()) return;
    std::printf("Greyvault2: %s\n", text);
    // Flushed per line, so the text is out even if the process dies next.
    std::fflush(stdout);
}

void SetEnabled(bool enabled) { AppLogState::g_enabled.store(enabled); }

bool StartupFailed(const std::string& reason) {
    std::lock_guard<std::mutex> lock(AppLogState::g_failureLock);
    // An empty string means no failure, so an empty reason is replaced before it is stored.
    if (AppLogState::g_failure.empty()) AppLogState::g_failure = reason.empty() ? "unknown reason" : reason;
    return false;
}

std::string GetStartupFailure() {
    std::lock_guard<std::mutex> lock(AppLogState::g_failureLock);
    return AppLogState::g_failure;
}

void ClearStartupFailure() {
    std::lock_guard<std::mutex> lock(AppLogState::g_failureLock);
    AppLogState::g_failure.clear();
}

}  // namespace AppLog
