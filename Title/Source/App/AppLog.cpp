/*
 * Prints one prefixed line to standard output and flushes it at once, unless an atomic switch, on
 * by default, silences it.
 */
#include "Title/Source/App/AppLog.h"

#include <atomic>
#include <cstdio>

namespace AppLogState {
std::atomic<bool> g_enabled{true};
}  // namespace AppLogState

namespace AppLog {

void Line(const char* text) {
    if (!AppLogState::g_enabled.load()) return;
    std::printf("Greyvault2: %s\n", text);
    std::fflush(stdout);
}

void SetEnabled(bool enabled) { AppLogState::g_enabled.store(enabled); }

}  // namespace AppLog
