// Process services of the window system: errors, string resources, the instance lock, the
// floating-point control word, processors, the cursor, message boxes, the user's folder and file
// attributes.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Platform/Win32Ui/Win32UiState.h"

namespace Win32UiSystem {

using namespace plat::win32::state;

thread_local DWORD t_lastError = 0;
// The x87 bits _controlfp_s keeps for callers that read them back; they change nothing here.
thread_local unsigned int t_otherControlBits = 0;

constexpr unsigned int kMxcsrFlushToZero = 0x8000;
constexpr unsigned int kMxcsrDenormalsAreZero = 0x0040;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The lock file's name from the mutex name: its last part, with anything but letters, digits,
// '.', '-' and '_' turned into '_', so a name can never leave the lock folder.
std::string LockFileName(const std::u16string& name) {
    std::u16string last = name;
    const size_t slash = last.find_last_of(u"\\/");
    if (slash != std::u16string::npos) last = last.substr(slash + 1);
    std::string out;
    for (const char16_t c : last) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || (c == u'.' && !out.empty());
        out.push_back(plain ? static_cast<char>(c) : '_');
    }
    if (out.empty()) out = "mutex";
    return out + ".lock";
}

// A private folder of the user's: exists (made 0700 if missing), is a real folder, belongs to the
// user and lets no one else in.
bool PrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string LockPath(State& state, const std::u16string& name) {
    if (!state.lockPathOverride.empty()) return state.lockPathOverride;
    const std::string fromEnvironment = Environment("PLAT_INSTANCE_LOCK");
    if (!fromEnvironment.empty()) return fromEnvironment;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (IsAbsolute(runtime)) return runtime + "/" + LockFileName(name);
    const std::string folder = "/tmp/greyvault-" + std::to_string(::getuid());
    if (!PrivateFolder(folder)) return std::string();
    return folder + "/" + LockFileName(name);
}

std::string PosixPath(LPCWSTR path) {
    std::string out = Narrow(std::u16string(path));
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

int32_t ParseAnswer(const std::string& text) {
    static const struct {
        const char* name;
        int32_t answer;
    } kAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                    {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
    for (const auto& entry : kAnswers) {
        if (text == entry.name) return entry.answer;
    }
    return 0;
}

// The buttons a box of the type offers, the default first.
std::vector<int32_t> Buttons(UINT type) {
    switch (type & 0xF) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDIGNORE, IDABORT, IDRETRY};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

}  // namespace Win32UiSystem

using namespace plat::win32::state;

UINT timeBeginPeriod(UINT period) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "timeBeginPeriod(" + std::to_string(period) + ")");
    return 0;
}

UINT timeEndPeriod(UINT period) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "timeEndPeriod(" + std::to_string(period) + ")");
    return 0;
}

DWORD GetLastError() { return Win32UiSystem::t_lastError; }
void SetLastError(DWORD error) { Win32UiSystem::t_lastError = error; }

int32_t LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    buffer[0] = u'\0';
    const auto found = state.strings.find(id);
    if (found == state.strings.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const size_t count = std::min(found->second.size(), static_cast<size_t>(size - 1));
    std::copy_n(found->second.data(), count, buffer);
    buffer[count] = u'\0';
    return static_cast<int32_t>(count);
}

HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR name) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "LoadAcceleratorsW(" + std::to_string(reinterpret_cast<uintptr_t>(name)) + ")");
    return reinterpret_cast<HACCEL>(static_cast<uintptr_t>(1));
}

HANDLE CreateMutexW(const SECURITY_ATTRIBUTES*, BOOL, LPCWSTR name) {
    State& state = Get();
    if (name == nullptr || name[0] == u'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const std::string path = Win32UiSystem::LockPath(state, name);
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Win32Ui: cannot make the instance lock %s: %s\n",
                     path.empty() ? "(no private folder)" : path.c_str(), std::strerror(errno));
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    Log(state, "CreateMutexW(" + Narrow(name) + ")");
    // flock belongs to the open file, so a second open in this process conflicts as another
    // process would.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        SetLastError(ERROR_SUCCESS);
    } else if (errno == EWOULDBLOCK) {
        SetLastError(ERROR_ALREADY_EXISTS);
    } else {
        std::fprintf(stderr, "Win32Ui: cannot lock %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto record = std::make_unique<LockRecord>();
    record->fd = fd;
    record->path = path;
    HANDLE handle = record.get();
    state.locks.push_back(std::move(record));
    return handle;
}

BOOL CloseHandle(HANDLE handle) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const auto found = std::find_if(state.locks.begin(), state.locks.end(),
                                    [&](const std::unique_ptr<LockRecord>& record) { return record.get() == handle; });
    if (found == state.locks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    ::close((*found)->fd);
    state.locks.erase(found);
    return 1;
}

int _controlfp_s(unsigned int* current, unsigned int value, unsigned int mask) {
    unsigned int csr = _mm_getcsr();
    if ((mask & _MCW_DN) != 0) {
        const unsigned int mode = value & _MCW_DN;
        if (mode != _DN_SAVE && mode != _DN_FLUSH) return EINVAL;
        if (mode == _DN_FLUSH)
            csr |= Win32UiSystem::kMxcsrFlushToZero | Win32UiSystem::kMxcsrDenormalsAreZero;
        else
            csr &= ~(Win32UiSystem::kMxcsrFlushToZero | Win32UiSystem::kMxcsrDenormalsAreZero);
        _mm_setcsr(csr);
    }
    const unsigned int otherMask = mask & ~_MCW_DN;
    Win32UiSystem::t_otherControlBits = (Win32UiSystem::t_otherControlBits & ~otherMask) | (value & otherMask);
    if (current != nullptr) {
        const bool flush = (csr & Win32UiSystem::kMxcsrFlushToZero) != 0;
        *current = Win32UiSystem::t_otherControlBits | (flush ? _DN_FLUSH : _DN_SAVE);
    }
    return 0;
}

void GetSystemInfo(SYSTEM_INFO* info) {
    if (info == nullptr) return;
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    uint32_t processors = state.processorCount;
    if (processors == 0) {
        // The processors the process may run on: a run held to some of them by taskset sizes its
        // worker threads for those, not for the whole machine.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
            processors = static_cast<uint32_t>(CPU_COUNT(&allowed));
        } else {
            const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
            processors = online > 0 ? static_cast<uint32_t>(online) : 1;
        }
    }
    *info = SYSTEM_INFO{9, 4096, processors, 65536};
}

HINSTANCE GetModuleHandleW(LPCWSTR moduleName) {
    // Only the process's own module is known.
    return moduleName == nullptr ? reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000)) : nullptr;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    return id == 0 || id > 0xFFFF ? nullptr : reinterpret_cast<HICON>(id);
}

HWND SetCapture(HWND window) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "SetCapture(" + HandleText(window) + ")");
    const HWND previous = state.cursor.capture;
    state.cursor.capture = Find(state, window) != nullptr ? window : nullptr;
    return previous;
}

BOOL ReleaseCapture() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "ReleaseCapture()");
    state.cursor.capture = nullptr;
    return 1;
}

HWND GetCapture() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.cursor.capture;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (name == nullptr) return nullptr;
    {
        State& state = Get();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (state.cursorsNotLoaded) return nullptr;
    }
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id > 0xFFFF) return nullptr;  // named cursor resources are not kept
    // The application's cursors and the system's are told apart by the instance.
    return reinterpret_cast<HCURSOR>(id | (instance != nullptr ? 0x10000 : 0));
}

HCURSOR SetCursor(HCURSOR cursor) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const HCURSOR previous = state.cursor.current;
    state.cursor.current = cursor;
    Log(state, "SetCursor(" + std::to_string(reinterpret_cast<uintptr_t>(cursor)) + ")");
    return previous;
}

int32_t ShowCursor(BOOL show) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.cursor.displayCount += show != 0 ? 1 : -1;
    Log(state, "ShowCursor(" + std::to_string(show != 0 ? 1 : 0) + ") = " + std::to_string(state.cursor.displayCount));
    return state.cursor.displayCount;
}

BOOL SetCursorPos(int32_t x, int32_t y) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.cursor.position = POINT{std::clamp(x, 0, state.screenWidth - 1), std::clamp(y, 0, state.screenHeight - 1)};
    return 1;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return 0;
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    *point = state.cursor.position;
    return 1;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    if (record == nullptr || point == nullptr) return 0;
    const RECT insets = FrameInsets(record->style, record->exStyle, record->hasMenu);
    point->x += record->windowRect.left + insets.left;
    point->y += record->windowRect.top + insets.top;
    return 1;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const WindowRecord* record = Find(state, window);
    if (record == nullptr || point == nullptr) return 0;
    const RECT insets = FrameInsets(record->style, record->exStyle, record->hasMenu);
    point->x -= record->windowRect.left + insets.left;
    point->y -= record->windowRect.top + insets.top;
    return 1;
}

int32_t GetSystemMetrics(int32_t index) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    switch (index) {
        case SM_CXSCREEN: return state.screenWidth;
        case SM_CYSCREEN: return state.screenHeight;
        case SM_CXDOUBLECLK: return state.doubleClickWidth;
        case SM_CYDOUBLECLK: return state.doubleClickHeight;
        default: return 0;
    }
}

HKL GetKeyboardLayout(DWORD) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return reinterpret_cast<HKL>(static_cast<uintptr_t>(state.keyboardLayout));
}

namespace Win32UiClipboard {

bool Fails(const State& state, plat::win32::testing::ClipboardCall call) {
    return (state.clipboardFailures & (1u << static_cast<uint32_t>(call))) != 0;
}

void FreeData(State& state) {
    for (const auto& [format, block] : state.clipboardData) state.globalBlocks.erase(block);
    state.clipboardData.clear();
}

}  // namespace Win32UiClipboard

BOOL OpenClipboard(HWND owner) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "OpenClipboard(" + HandleText(owner) + ")");
    if (state.clipboardOpen || Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::Open)) return 0;
    state.clipboardOpen = true;
    return 1;
}

BOOL CloseClipboard() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "CloseClipboard()");
    if (!state.clipboardOpen || Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::Close)) return 0;
    state.clipboardOpen = false;
    return 1;
}

BOOL EmptyClipboard() {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "EmptyClipboard()");
    if (!state.clipboardOpen || Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::Empty)) return 0;
    Win32UiClipboard::FreeData(state);
    return 1;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "SetClipboardData(" + std::to_string(format) + ")");
    const uintptr_t block = reinterpret_cast<uintptr_t>(data);
    if (!state.clipboardOpen || Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::SetData) ||
        state.globalBlocks.count(block) == 0)
        return nullptr;
    const auto old = state.clipboardData.find(format);
    if (old != state.clipboardData.end() && old->second != block) state.globalBlocks.erase(old->second);
    state.clipboardData[format] = block;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    Log(state, "GetClipboardData(" + std::to_string(format) + ")");
    if (!state.clipboardOpen || Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::GetData))
        return nullptr;
    const auto found = state.clipboardData.find(format);
    return found != state.clipboardData.end() ? reinterpret_cast<HANDLE>(found->second) : nullptr;
}

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    char text[64];
    std::snprintf(text, sizeof(text), "GlobalAlloc(0x%X, %zu)", flags, bytes);
    Log(state, text);
    if (Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::Alloc)) return nullptr;
    const uintptr_t handle = state.nextGlobalBlock;
    state.nextGlobalBlock += 0x10;
    state.globalBlocks[handle].assign(bytes, 0);
    return reinterpret_cast<HGLOBAL>(handle);
}

void* GlobalLock(HGLOBAL block) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (Win32UiClipboard::Fails(state, plat::win32::testing::ClipboardCall::Lock)) return nullptr;
    const auto found = state.globalBlocks.find(reinterpret_cast<uintptr_t>(block));
    if (found == state.globalBlocks.end()) return nullptr;
    // A zero-byte block still has an address.
    if (found->second.empty()) found->second.reserve(1);
    return found->second.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.globalBlocks.count(reinterpret_cast<uintptr_t>(block)) != 0 ? 1 : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.globalBlocks.erase(reinterpret_cast<uintptr_t>(block)) != 0 ? nullptr : block;
}

size_t GlobalSize(HGLOBAL block) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const auto found = state.globalBlocks.find(reinterpret_cast<uintptr_t>(block));
    return found != state.globalBlocks.end() ? found->second.size() : 0;
}

int32_t MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const std::vector<int32_t> buttons = Win32UiSystem::Buttons(type);
    int32_t answer = 0;
    if (!state.scriptedAnswers.empty()) {
        answer = state.scriptedAnswers.front();
        state.scriptedAnswers.pop_front();
    } else {
        answer = Win32UiSystem::ParseAnswer(Win32UiSystem::Environment("PLAT_MESSAGEBOX_ANSWER"));
    }
    // A button the box does not have cannot be pressed: the box's default answers instead.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) answer = buttons.front();
    plat::win32::testing::MessageBoxRecord record;
    record.text = text != nullptr ? std::u16string(text) : std::u16string();
    record.caption = caption != nullptr ? std::u16string(caption) : std::u16string(u"Error");
    record.type = type;
    record.answer = answer;
    std::fprintf(stderr, "MessageBox \"%s\": %s -> %d\n", Narrow(record.caption).c_str(), Narrow(record.text).c_str(),
                 answer);
    state.boxes.push_back(std::move(record));
    return answer;
}

HRESULT SHGetFolderPathW(HWND, int32_t folder, HANDLE, DWORD, LPWSTR path) {
    if (path == nullptr) return E_INVALIDARG;
    path[0] = u'\0';
    if ((folder & 0xFF) != CSIDL_APPDATA) return E_INVALIDARG;
    State& state = Get();
    std::u16string result;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (state.appDataOverride.has_value()) {
            result = *state.appDataOverride;
        } else {
            std::string chosen = Win32UiSystem::Environment("PLAT_APPDATA");
            if (!Win32UiSystem::IsAbsolute(chosen)) chosen = Win32UiSystem::Environment("XDG_CONFIG_HOME");
            if (!Win32UiSystem::IsAbsolute(chosen)) {
                const std::string home = Win32UiSystem::Environment("HOME");
                chosen = Win32UiSystem::IsAbsolute(home) ? home + "/.config" : std::string();
            }
            while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
            result = Widen(chosen);
        }
    }
    if (result.empty() || result.size() >= MAX_PATH) return E_FAIL;
    std::copy(result.begin(), result.end(), path);
    path[result.size()] = u'\0';
    return S_OK;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    if (::stat(Win32UiSystem::PosixPath(path).c_str(), &info) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string posix = Win32UiSystem::PosixPath(path);
    struct stat info {};
    if (::stat(posix.c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    mode_t mode = info.st_mode & 07777;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(posix.c_str(), mode) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return 1;
}

namespace plat::win32 {

void SetStringResource(UINT id, const std::u16string& text) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.strings[id] = text;
}

void SetInstanceLockPath(const std::string& path) {
    State& state = Get();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.lockPathOverride = path;
}

}  // namespace plat::win32
