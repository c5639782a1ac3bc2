// Message queues, timers, the keyboard state and the headless run's frame counting.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Win32Ui/Win32UiState.h"

namespace plat::win32 {

void HeadlessClock::SleepMilliseconds(zk_uint32 milliseconds) {
    // Whoever sleeps waits for real; virtual time is the frame loop's alone.
    ZKKR::ZKRealClock().SleepMilliseconds(milliseconds);
}

}  // namespace plat::win32

namespace plat::win32::state {

// HeadlessClock's own sleep leaves virtual time where it is, so a GetMessageW waiting for a timer
// through it would loop without the timer ever falling due. Advancing the clock here makes the
// timer due at once, with no real waiting.
void WaitOnClock(uint32_t milliseconds) {
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    if (auto* headless = dynamic_cast<HeadlessClock*>(&clock))
        headless->AdvanceMilliseconds(milliseconds);
    else
        clock.SleepMilliseconds(milliseconds);
}

}  // namespace plat::win32::state

namespace Win32UiMessages {

using namespace plat::win32::state;

// Counted on top of the frame limit: with --frames 100 the guard can act once 700 frames have
// started, and then only if closeGraceSeconds of real time have passed too.
constexpr int32_t kCloseGraceFrames = 600;
constexpr int kGuardExitStatus = 3;

uint64_t Now() { return ZKKR::GetClock().GetCounter(); }

// Multiplying before dividing keeps precision when the frequency is no multiple of 1000. At
// 1000000000 ticks per second, 10 ms gives 10000000 ticks, and even the longest 32-bit period
// (about 4.3e18 ticks) fits in 64 bits.
uint64_t MillisecondsToTicks(uint64_t milliseconds) {
    return milliseconds * ZKKR::GetClock().GetFrequency() / 1000;
}

// A null window accepts messages of every window and of none; a given window shuts out thread
// messages, whose hwnd is null. The range includes both ends, and only 0 with 0 means unfiltered.
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && message.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return message.message >= filterMin && message.message <= filterMax;
}

// Runs as a message leaves its queue, not when it is posted, so the key tables show the keyboard
// as of the messages already taken. The mask keeps the index within 0 to 255.
void TrackKeys(State& state, const MSG& message) {
    const uint32_t key = static_cast<uint32_t>(message.wParam) & 0xFF;
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Only a change from up to down flips the toggle, so auto-repeat does not: down, down,
            // up, down leaves the toggle at 1, 1, 1, 0.
            if (state.keyDown[key] == 0) state.keyToggled[key] ^= 1;
            state.keyDown[key] = 1;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            state.keyDown[key] = 0;
            break;
        default:
            break;
    }
}

// Takes (or looks at) the next message of the calling thread: posted messages in order, then the
// quit message, then a due timer. Holds the lock throughout.
bool Take(State& state, MSG* out, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    ThreadQueue& queue = state.queues[std::this_thread::get_id()];
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        // Copied before the erase, which destroys the element the iterator points at. The loop
        // returns right after, so the dead iterator is never advanced.
        const MSG message = *it;
        if (remove) {
            queue.messages.erase(it);
            TrackKeys(state, message);
        }
        if (out != nullptr) *out = message;
        return true;
    }
    // Quit is a flag rather than a queue entry, so it is reported only when no posted message
    // passes the filter, and several PostQuitMessage calls give one WM_QUIT with the last code.
    // The window filter plays no part here.
    if (queue.quit && ((filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
        if (out != nullptr) *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, ZKKR::GetTickCount(), {}};
        if (remove) queue.quit = false;
        return true;
    }
    const uint64_t now = Now();
    TimerRecord* due = nullptr;
    for (TimerRecord& timer : state.timers) {
        if (timer.thread != std::this_thread::get_id() || timer.due > now) continue;
        const MSG message{timer.window, WM_TIMER, timer.id, 0, 0, {}};
        if (!Matches(message, window, filterMin, filterMax)) continue;
        // The timer longest overdue goes first; on a tie the strict comparison keeps the one
        // listed earlier.
        if (due == nullptr || timer.due < due->due) due = &timer;
    }
    if (due == nullptr) return false;
    // The procedure travels in lParam so that DispatchMessageW can call it without looking the
    // timer up again.
    if (out != nullptr) {
        *out = MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->procedure), ZKKR::GetTickCount(), {}};
    }
    // One WM_TIMER stands for every period that passed, as on a desktop.
    if (remove) due->due = now + MillisecondsToTicks(due->period);
    return true;
}

// Skips dialogs and windows already being destroyed, so the frame limit's WM_CLOSE goes to
// neither. Null when no other window exists.
HWND MainWindow(State& state) {
    for (const auto& [id, record] : state.windows) {
        if (!record.destroying && record.dialogProcedure == nullptr) return ToHandle(id);
    }
    return nullptr;
}

// The caller must hold the mutex exactly once: it is recursive, and a single unlock frees only one
// level. It is released so that the hooks and DestroyWindow can call back into this layer, and
// taken again before returning because the caller's unique_lock still counts itself as owner.
void ExitPastGuard(State& state, HWND window) {
    std::fprintf(stderr, "Win32Ui: the window did not close within %d frames and %.0f seconds of the close "
                         "request; destroying it and exiting\n", kCloseGraceFrames, state.closeGraceSeconds);
    void (*hook)(int) = state.exitHook;
    void (*forced)(int) = state.forcedExitHook;
    state.mutex.unlock();
    // Runs before the destruction, so the hook still finds the window in place.
    if (forced != nullptr) forced(kGuardExitStatus);
    if (window != nullptr) DestroyWindow(window);
    // An exit hook takes the place of ending the process. If it returns, control goes back to
    // PeekMessageW, which carries on with whatever messages are now waiting.
    if (hook != nullptr) {
        hook(kGuardExitStatus);
    } else {
        // No static teardown: loader and worker threads may still be running against it.
        std::fflush(nullptr);
        // _Exit need not write out buffered streams, hence the flush just before it.
        std::_Exit(kGuardExitStatus);
    }
    state.mutex.lock();
}

}  // namespace Win32UiMessages

using namespace plat::win32::state;

// An empty PM_NOREMOVE look starts a frame just as a removing peek does, so a loop that looks
// first and then removes must do so only after a non-zero answer, or it counts extra frames.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    State& state = Get();
    std::unique_lock<std::recursive_mutex> lock(state.mutex);
    const bool removing = (remove & PM_REMOVE) != 0;
    if (Win32UiMessages::Take(state, message, window, filterMin, filterMax, removing)) return 1;
    // Nothing to do: the game's loop runs a frame now. The headless run counts it, moves the
    // virtual clock and, after its frames, asks the window to close.
    const plat::win32::HeadlessOptions& options = state.options;
    if (std::this_thread::get_id() != state.frameThread || window != nullptr || filterMin != 0 || filterMax != 0)
        return 0;
    if (options.frames > 0) {
        HWND main = Win32UiMessages::MainWindow(state);
        // Tested before the count goes up, so the last frame gets to finish: with --frames 3 the
        // first three empty peeks start frames 1 to 3, and the fourth posts WM_CLOSE. Without a
        // window to close, frames go on being counted.
        if (state.framesRun >= options.frames && !state.closePosted && main != nullptr) {
            // Set before the lock is released for the hook, so a peek made inside the hook neither
            // runs the hook again nor posts a second WM_CLOSE.
            state.closePosted = true;
            // Real time even on the virtual clock, because the grace period is there for threads
            // that need real time to finish.
            state.closePostedAt = std::chrono::steady_clock::now();
            if (void (*hook)() = state.frameLimitHook) {
                // The hook may read the game, which may post or peek: the lock is not held.
                lock.unlock();
                hook();
                lock.lock();
            }
            Log(state, "PostMessageW(" + HandleText(main) + ", WM_CLOSE) after " + std::to_string(state.framesRun) +
                           " frames");
            state.queues[std::this_thread::get_id()].messages.push_back(
                MSG{main, WM_CLOSE, 0, 0, ZKKR::GetTickCount(), {}});
            // Hands out a message in this same call, so no further frame starts between the limit
            // and the close request. Anything the hook posted to this thread comes out ahead of
            // WM_CLOSE.
            return Win32UiMessages::Take(state, message, window, filterMin, filterMax, removing) ? 1 : 0;
        }
        // Both limits must be passed: on the virtual clock 600 frames can go by in a moment, while
        // slow frames can use up the seconds after only a few.
        if (state.framesRun >= options.frames + Win32UiMessages::kCloseGraceFrames &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - state.closePostedAt).count() >=
                state.closeGraceSeconds) {
            Win32UiMessages::ExitPastGuard(state, main);
            // Only reached when a test keeps the process: what the destruction posted comes next.
            return Win32UiMessages::Take(state, message, window, filterMin, filterMax, removing) ? 1 : 0;
        }
    }
    ++state.framesRun;
    if (options.clock == plat::win32::ClockKind::Virtual) {
        ZKKR::ZKClock& clock = ZKKR::GetClock();
        if (auto* manual = dynamic_cast<ZKKR::ZKManualClock*>(&clock)) {
            // Rounded to whole ticks for each frame: the default 1/60 s at 1000000000 ticks per
            // second is 16666667 ticks, so 60 frames move the clock 1000000020 ticks, not exactly
            // one second.
            manual->Advance(static_cast<uint64_t>(std::llround(options.frameStep * static_cast<double>(clock.GetFrequency()))));
        }
    }
    // Both hooks and the frame number are copied under the lock and used after its release, so a
    // hook may peek, post or replace hooks. Messages a hook posts are found by the next peek; this
    // one answers 0 regardless.
    void (*start)(int32_t) = state.frameStartHook;
    void (*observer)(int32_t) = state.frameObserverHook;
    if (start != nullptr || observer != nullptr) {
        const int32_t frame = state.framesRun;
        lock.unlock();
        if (start != nullptr) start(frame);
        if (observer != nullptr) observer(frame);
    }
    return 0;
}

// Each pass looks for a message under the lock, then waits with the lock released so that other
// threads can post meanwhile. These waits start no frames and run no frame hooks.
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    State& state = Get();
    for (;;) {
        uint64_t wait = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            MSG taken{};
            // Taken into a local so that WM_QUIT is recognised even when the caller passes no
            // message.
            if (Win32UiMessages::Take(state, &taken, window, filterMin, filterMax, true)) {
                if (message != nullptr) *message = taken;
                return taken.message == WM_QUIT ? 0 : 1;
            }
            const uint64_t now = Win32UiMessages::Now();
            bool anyTimer = false;
            for (const TimerRecord& timer : state.timers) {
                if (timer.thread != std::this_thread::get_id()) continue;
                // A timer the filter excludes can never end the wait.
                const MSG timerMessage{timer.window, WM_TIMER, timer.id, 0, 0, {}};
                if (!Win32UiMessages::Matches(timerMessage, window, filterMin, filterMax)) continue;
                // A timer already due counts as 0; the plain unsigned subtraction would wrap round
                // to an enormous wait.
                const uint64_t left = timer.due > now ? timer.due - now : 0;
                wait = anyTimer ? std::min(wait, left) : left;
                anyTimer = true;
            }
            if (!anyTimer) {
                std::fprintf(stderr, "Win32Ui: GetMessageW on a thread with no message and no timer it accepts would "
                                     "wait for ever\n");
                SetLastError(ERROR_INVALID_PARAMETER);
                // -1 is not zero, so a loop that tests only for non-zero would keep running on it;
                // callers should test for a result above 0.
                return -1;
            }
        }
        // Wait on the clock until the first timer is due, at least one millisecond so that a
        // manual clock moves.
        const uint64_t frequency = ZKKR::GetClock().GetFrequency();
        // Rounded up so that the wait does not end just short of the due time: 16666667 ticks at
        // 1000000000 per second become 17 ms, not 16.
        const uint64_t milliseconds = std::max<uint64_t>(1, (wait * 1000 + frequency - 1) / frequency);
        // A wait too long for 32 bits is cut to the maximum, and the loop then waits for the rest.
        WaitOnClock(static_cast<uint32_t>(std::min<uint64_t>(milliseconds, 0xFFFFFFFFu)));
    }
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr) return 0;
    // No keyboard layout: nothing is translated into characters.
    return 0;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr) return 0;
    // Covers thread timers too, which have no window to send to. A WM_TIMER posted by hand must
    // carry 0 or a real TIMERPROC in lParam, since any other value is called as a function.
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, ZKKR::GetTickCount());
        return 0;
    }
    // Thread messages, and thread timers without a procedure, end here unhandled.
    if (message->hwnd == nullptr) return 0;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

// Only queues the message; the window's procedure runs when the owning thread takes and dispatches
// it. With a null window the message goes to the calling thread's own queue.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    std::thread::id thread = std::this_thread::get_id();
    if (window != nullptr) {
        const WindowRecord* record = Find(state, window);
        if (record == nullptr || record->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = record->thread;
    }
    if (message == WM_CLOSE) Log(state, "PostMessageW(" + HandleText(window) + ", WM_CLOSE)");
    state.queues[thread].messages.push_back(MSG{window, message, wParam, lParam, ZKKR::GetTickCount(), {}});
    return 1;
}

// Runs the procedure directly on the calling thread, whichever thread owns the window, and leaves
// the key tables untouched. Unlike PostMessageW it accepts a window marked as being destroyed, so
// messages sent during the teardown still arrive.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State& state = Get();
    WNDPROC procedure = nullptr;
    DLGPROC dialogProcedure = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        const WindowRecord* record = Find(state, window);
        if (record == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The pointers are copied because the procedure runs without the lock and may destroy the
        // window, and its record with it.
        procedure = record->procedure;
        dialogProcedure = record->dialogProcedure;
    }
    if (procedure != nullptr) return procedure(window, message, wParam, lParam);
    if (dialogProcedure != nullptr) return dialogProcedure(window, message, wParam, lParam);
    return 0;
}

void PostQuitMessage(int32_t exitCode) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "PostQuitMessage(" + std::to_string(exitCode) + ")");
    ThreadQueue& queue = state.queues[std::this_thread::get_id()];
    queue.quit = true;
    queue.quitCode = exitCode;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMilliseconds, TIMERPROC procedure) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    std::thread::id thread = std::this_thread::get_id();
    if (window != nullptr) {
        const WindowRecord* record = Find(state, window);
        if (record == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = record->thread;
    } else {
        // For a thread timer the id passed in is ignored. The caller must keep the returned one,
        // since KillTimer with a null window finds the timer only by it.
        id = state.nextThreadTimerId++;
    }
    const UINT period = std::max<UINT>(elapseMilliseconds, 10);  // the desktop's minimum period
    Log(state, "SetTimer(" + HandleText(window) + ", " + std::to_string(id) + ", " + std::to_string(period) + ")");
    const uint64_t due = Win32UiMessages::Now() + Win32UiMessages::MillisecondsToTicks(period);
    // Setting a window's timer again under the same id replaces its period and procedure and
    // restarts the wait from now, rather than adding a second timer. Thread timers are left out
    // because each call gives them a new id.
    for (TimerRecord& timer : state.timers) {
        if (timer.window == window && timer.id == id && window != nullptr) {
            timer.period = period;
            timer.procedure = procedure;
            timer.due = due;
            return id;
        }
    }
    // The thread is the window's owner, not necessarily the caller, and only that thread's peeks
    // and waits see the timer.
    state.timers.push_back(TimerRecord{window, id, period, procedure, due, thread});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "KillTimer(" + HandleText(window) + ", " + std::to_string(id) + ")");
    const auto found = std::find_if(state.timers.begin(), state.timers.end(), [&](const TimerRecord& timer) {
        return timer.window == window && timer.id == id;
    });
    if (found == state.timers.end()) return 0;
    state.timers.erase(found);
    // A WM_TIMER already taken but not dispatched still arrives; none is ever queued here.
    return 1;
}

// The high bit means down and the low bit toggled. A key held after its first press gives 0x8001,
// which is negative as a SHORT, so a test for below zero reads the down state.
SHORT GetKeyState(int32_t virtualKey) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const uint32_t key = static_cast<uint32_t>(virtualKey) & 0xFF;
    return static_cast<SHORT>((state.keyDown[key] != 0 ? 0x8000 : 0) | (state.keyToggled[key] != 0 ? 1 : 0));
}

// Reads the same table as GetKeyState, so a press shows only after its message has been taken from
// a queue. The low bit stays 0.
SHORT GetAsyncKeyState(int32_t virtualKey) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const uint32_t key = static_cast<uint32_t>(virtualKey) & 0xFF;
    return static_cast<SHORT>(state.keyDown[key] != 0 ? 0x8000 : 0);
}

namespace plat::win32 {

std::vector<std::u16string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(state::Widen(argv[i] != nullptr ? argv[i] : ""));
    return arguments;
}

std::string NativePath(const std::u16string& path) { return state::Narrow(path); }

std::u16string WidePath(const std::string& path) { return state::Widen(path); }

// Everything is parsed into a local first and applied only at the end, which is how a bad option
// leaves the current settings as they were. When an option is repeated, the last one wins.
bool ApplyHeadlessOptions(const std::vector<std::u16string>& arguments, std::string* error) {
    HeadlessOptions parsed;
    auto fail = [&](const std::string& text) {
        if (error != nullptr) *error = text;
        return false;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string name = state::Narrow(arguments[i]);
        bool takesValue = false;
        if (!IsHeadlessOption(arguments[i], &takesValue)) continue;
        if (!takesValue) {
            if (name == "--continue") parsed.continuePlay = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return fail(name + " needs a value");
        // The next argument is the value whatever it looks like: in "--report --clock real" the
        // report path becomes "--clock", and "real" is passed over as no option.
        const std::string value = state::Narrow(arguments[++i]);
        if (name == "--frames") {
            char* end = nullptr;
            const long long frames = std::strtoll(value.c_str(), &end, 10);
            // The end check refuses trailing text such as "60x". Numbers too large for strtoll
            // come back as its maximum and fail the upper bound, which also leaves room to add the
            // grace frames in 32 bits.
            if (value.empty() || *end != '\0' || frames < 1 || frames > 100000000)
                return fail("--frames takes a whole number from 1 to 100000000, not \"" + value + "\"");
            parsed.frames = static_cast<int32_t>(frames);
        } else if (name == "--title-dir") {
            if (value.empty()) return fail("--title-dir needs a folder");
            parsed.titleDir = arguments[i];
        } else if (name == "--report") {
            if (value.empty()) return fail("--report needs a file path");
            parsed.reportPath = arguments[i];
        } else if (name == "--input") {
            if (value.empty()) return fail("--input needs a file path");
            parsed.inputPath = arguments[i];
        } else if (name == "--clock") {
            if (value == "real")
                parsed.clock = ClockKind::Real;
            else if (value == "virtual")
                parsed.clock = ClockKind::Virtual;
            else
                return fail("--clock takes real or virtual, not \"" + value + "\"");
        } else {
            // Reached by --frame-step as the one value option not named above. A new entry in
            // kOptions needs its own branch before this one, or its value is parsed as a frame
            // step.
            char* end = nullptr;
            const double step = std::strtod(value.c_str(), &end);
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is refused as well.
            if (value.empty() || *end != '\0' || !(step > 0.0) || step > 10.0)
                return fail("--frame-step takes seconds above 0 and at most 10, not \"" + value + "\"");
            parsed.frameStep = step;
        }
    }
    State& state = state::Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (parsed.clock == ClockKind::Virtual) {
        // Created on the first request and reused by later ones, so applying the options again
        // does not set virtual time back to its start.
        static HeadlessClock* clock = new HeadlessClock();  // lives as long as the process
        ZKKR::SetClock(clock);
    } else if (parsed.clock == ClockKind::Real) {
        ZKKR::SetClock(nullptr);
    }
    // Replaces all earlier settings, with defaults for options not given this time. The clock is
    // the exception: without --clock the one installed before stays.
    state.options = parsed;
    state.framesRun = 0;
    state.closePosted = false;
    // Must run on the thread that will pump the messages, since only its empty peeks count as
    // frames.
    state.frameThread = std::this_thread::get_id();
    return true;
}

// Refers to the shared settings rather than a copy, and takes no lock; a later
// ApplyHeadlessOptions changes what it shows.
const HeadlessOptions& GetHeadlessOptions() { return state::Get().options; }

// Only the exact spelling counts, so "--frames=10" is no headless option. For other arguments
// takesValue is left untouched, and callers should set it beforehand.
bool IsHeadlessOption(const std::u16string& argument, bool* takesValue) {
    static const char16_t* const kOptions[] = {u"--frames", u"--title-dir", u"--clock", u"--frame-step", u"--report", u"--input"};
    for (const char16_t* option : kOptions) {
        if (argument != option) continue;
        if (takesValue != nullptr) *takesValue = true;
        return true;
    }
    // The switches, which take no value.
    if (argument == u"--continue") {
        if (takesValue != nullptr) *takesValue = false;
        return true;
    }
    return false;
}

// Inside the frame hooks the frame now starting is already included, so the first one reads 1.
int32_t GetFramesRun() {
    State& state = state::Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.framesRun;
}

void SetFrameLimitHook(void (*hook)()) {
    State& state = state::Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.frameLimitHook = hook;
}

void SetFrameStartHook(void (*hook)(int32_t frame)) {
    State& state = state::Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.frameStartHook = hook;
}

// The pointer is copied before the start hook runs, so an observer set from within that hook is
// first called on the next frame.
void SetFrameObserverHook(void (*hook)(int32_t frame)) {
    State& state = state::Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.frameObserverHook = hook;
}

void SetForcedExitHook(void (*hook)(int status)) {
    State& state = state::Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.forcedExitHook = hook;
}

}  // namespace plat::win32
