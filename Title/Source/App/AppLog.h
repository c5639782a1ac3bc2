// The application's own lines on standard output ("Greyvault2: <text>"), one per start-up and
// shutdown milestone, so a run shows what it did. Nothing secret is ever passed here.
#pragma once

namespace AppLog {

void Line(const char* text);
// Lines go to standard output unless a test silences them.
void SetEnabled(bool enabled);

}  // namespace AppLog
