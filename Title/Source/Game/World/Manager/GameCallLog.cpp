/*
 * Collects text lines in one shared state object, made on first use. Each adding call checks the
 * enabled flag, builds its line in a local string and takes the lock just for the append, so
 * threads wait on each other briefly. Switching the log off keeps the lines already held; Clear is
 * what drops them.
 */
#include "Title/Source/Game/World/Manager/GameCallLog.h"

#include <cstdio>
#include <mutex>

namespace GameCallLogState {
// Draw hooks log from the render-pass tasks, which run on several workers at once.
struct LogState {
    bool enabled = false;
    std::mutex lock;
    std::vector<std::string> lines;
};
LogState& GetLogState() {
    static LogState state;
    return state;
}
}  // namespace GameCallLogState

void GameCallLog::SetEnabled(bool enabled) { GameCallLogState::GetLogState().enabled = enabled; }
bool GameCallLog::IsEnabled() { return GameCallLogState::GetLogState().enabled; }

void GameCallLog::Add(const char* who, const char* hook) {
    GameCallLogState::LogState& state = GameCallLogState::GetLogState();
    // Checked first, so a disabled log builds no string.
    if (!state.enabled) return;
    std::string line(who);
    line += '.';
    line += hook;
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.push_back(line);
}

void GameCallLog::Add(const char* who, const char* hook, zk_float32 frameTime) {
    GameCallLogState::LogState& state = GameCallLogState::GetLogState();
    if (!state.enabled) return;
    char text[48];
    // %g gives six significant digits without trailing zeros: 0.5 becomes " 0.5" and a sixtieth of
    // a second " 0.0166667".
    std::snprintf(text, sizeof(text), " %g", static_cast<double>(frameTime));
    std::string line(who);
    line += '.';
    line += hook;
    line += text;
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.push_back(line);
}

void GameCallLog::AddValue(const char* who, const char* hook, zk_int64 value) {
    GameCallLogState::LogState& state = GameCallLogState::GetLogState();
    if (!state.enabled) return;
    std::string line(who);
    line += '.';
    line += hook;
    line += ' ';
    line += std::to_string(value);
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.push_back(line);
}

// The live vector, not a copy: later additions and a Clear show through the reference.
const std::vector<std::string>& GameCallLog::Lines() { return GameCallLogState::GetLogState().lines; }
void GameCallLog::Clear() {
    GameCallLogState::LogState& state = GameCallLogState::GetLogState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.clear();
}
