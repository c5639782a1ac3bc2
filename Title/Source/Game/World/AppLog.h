// The application's own lines on standard output ("Greyvault2: <text>"), one per start-up and
// shutdown milestone, so a run shows what it did. Nothing secret is ever passed here.
#pragma once

#include <string>

namespace AppLog {

void Line(const char* text);
// Lines go to standard output unless a test silences them.
void SetEnabled(bool enabled);

// Start-up failures: the first step that fails records what failed and why, and the entry prints
// it as the run's one failure line ("start-up failed: <reason>") before it exits non-zero. Later
// reasons are the first one's consequences and are dropped. StartupFailed answers false, so a
// failing step can return it.
bool StartupFailed(const std::string& reason);
// The recorded reason; empty while nothing failed.
std::string GetStartupFailure();
void ClearStartupFailure();

}  // namespace AppLog
