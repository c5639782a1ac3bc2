// The window system the game is written against, headless: windows are records on a virtual
// desktop, each thread has one message queue, timers run on the class library's clock
// (ZKKR::GetClock), and message boxes never block. The functions carry the interface's own names
// and argument orders so the game's window code reads as it was designed.
//
// What differs from a desktop, by design:
// - A named mutex is a per-user instance lock (flock on a 0600 file under $XDG_RUNTIME_DIR, or a
//   private 0700 folder of the user's under /tmp): no other account can create or hold it.
//   Security attributes are ignored. The lock's path can be overridden (PLAT_INSTANCE_LOCK, or
//   plat::win32::SetInstanceLockPath) so parallel runs do not see each other.
// - FindWindowW finds only this process's windows.
// - MessageBoxW records the box, prints it to stderr and answers at once with the button scripted
//   by a test or PLAT_MESSAGEBOX_ANSWER ("ok", "cancel", "abort", "retry", "ignore", "yes", "no"),
//   by default OK, or Ignore for an Abort/Retry/Ignore box.
// - SHGetFolderPathW(CSIDL_APPDATA) is $PLAT_APPDATA, else $XDG_CONFIG_HOME, else $HOME/.config
//   (only absolute paths count); without any it fails, it never answers the working directory.
// - TranslateMessage makes no characters (there is no keyboard layout): WM_CHAR comes only from
//   whoever posts it.
// - The headless options (--frames N, --title-dir DIR, --clock real|virtual, --frame-step S,
//   --report PATH, --input FILE) are read by ApplyHeadlessOptions. Every unfiltered PeekMessageW on the thread
//   that applied them that finds the queue empty starts a frame: on the virtual clock it first
//   moves time by the frame step, and once N frames have started the layer posts WM_CLOSE to the
//   first top-level window; past N + 600 frames it logs, destroys the window and exits with
//   status 3.
// - On the virtual clock time moves only by those frame steps and by a wait for a timer
//   (GetMessageW, which moves it to the timer's due time). A sleep or a yield on any thread moves
//   it not at all (it still gives up the processor for that long), so the time a frame sees never
//   depends on how often other threads happened to poll.
// - GetSystemInfo counts the processors the process may run on (its affinity mask, as taskset
//   sets it), not every processor of the machine.
// All functions are thread-safe; messages go to the queue of the thread that created the window.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Win32Ui/WinTypes.h"

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef intptr_t (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    DWORD dwPageSize;
    DWORD dwNumberOfProcessors;
    DWORD dwAllocationGranularity;
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_USER = 0x0400;

// WM_SIZE kinds, WM_ACTIVATE states, hit-test codes, system commands.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM HTCLIENT = 1;
inline constexpr WPARAM HTCAPTION = 2;
inline constexpr WPARAM HTMINBUTTON = 8;
inline constexpr WPARAM HTMAXBUTTON = 9;
inline constexpr WPARAM HTCLOSE = 20;
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Keys and mouse-key flags.
inline constexpr int32_t VK_LBUTTON = 0x01;
inline constexpr int32_t VK_RBUTTON = 0x02;
inline constexpr int32_t VK_MBUTTON = 0x04;
inline constexpr int32_t VK_RETURN = 0x0D;
inline constexpr int32_t VK_SHIFT = 0x10;
inline constexpr int32_t VK_CONTROL = 0x11;
inline constexpr int32_t VK_MENU = 0x12;
inline constexpr int32_t VK_ESCAPE = 0x1B;
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Class and window styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
inline constexpr int32_t CW_USEDEFAULT = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t COLOR_WINDOW = 5;

// ShowWindow commands, SetWindowLongW indexes, SetWindowPos places and flags.
inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_SHOWMINIMIZED = 2;
inline constexpr int32_t SW_SHOWMAXIMIZED = 3;
inline constexpr int32_t SW_MAXIMIZE = 3;
inline constexpr int32_t SW_SHOWNOACTIVATE = 4;
inline constexpr int32_t SW_SHOW = 5;
inline constexpr int32_t SW_MINIMIZE = 6;
inline constexpr int32_t SW_RESTORE = 9;
inline constexpr int32_t SW_SHOWDEFAULT = 10;
inline constexpr int32_t GWL_EXSTYLE = -20;
inline constexpr int32_t GWL_STYLE = -16;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Menus, PeekMessageW, message boxes.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;

// Cursors, system metrics, shell folders, files, errors, floating-point control.
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32512));
inline const LPCWSTR IDC_IBEAM = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32513));
inline const LPCWSTR IDC_WAIT = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32514));
inline const LPCWSTR IDC_CROSS = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32515));
inline const LPCWSTR IDC_APPSTARTING = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32650));
inline const LPCWSTR IDC_UPARROW = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32516));
inline const LPCWSTR IDC_SIZENWSE = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32642));
inline const LPCWSTR IDC_SIZENESW = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32643));
inline const LPCWSTR IDC_SIZEWE = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32644));
inline const LPCWSTR IDC_SIZENS = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32645));
inline const LPCWSTR IDC_SIZEALL = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32646));
inline const LPCWSTR IDC_NO = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32648));
inline const LPCWSTR IDC_HAND = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32649));
inline const LPCWSTR IDC_HELP = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32651));
inline LPCWSTR MAKEINTRESOURCEW(uint32_t id) {
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id & 0xFFFF));
}
inline constexpr int32_t SM_CXSCREEN = 0;
inline constexpr int32_t SM_CYSCREEN = 1;
inline constexpr int32_t SM_CXDOUBLECLK = 36;
inline constexpr int32_t SM_CYDOUBLECLK = 37;
inline constexpr int32_t CSIDL_APPDATA = 0x001A;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr uint32_t MAX_PATH = 260;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr unsigned int _MCW_DN = 0x03000000;
inline constexpr unsigned int _DN_SAVE = 0x00000000;
inline constexpr unsigned int _DN_FLUSH = 0x01000000;

// Process.
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
DWORD GetLastError();
void SetLastError(DWORD error);
// The string resource of the id (plat::win32::SetStringResource fills the table) into the
// buffer, cut to size - 1 characters and terminated; answers the characters copied, 0 when the id
// is unknown (the buffer then holds an empty string).
int32_t LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int32_t size);
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
// A named mutex is the per-user instance lock (see above); a second holder in any process of the
// same user gets a handle with GetLastError() == ERROR_ALREADY_EXISTS. Unnamed mutexes are not
// supported (null, ERROR_INVALID_PARAMETER); so is a lock that cannot be made (null,
// ERROR_ACCESS_DENIED, logged).
HANDLE CreateMutexW(const SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);
BOOL CloseHandle(HANDLE handle);
// MXCSR flush-to-zero and denormals-are-zero stand for the denormal control (_MCW_DN); the other
// control bits have no meaning on this processor and are kept as given. Answers 0, or EINVAL.
int _controlfp_s(unsigned int* current, unsigned int value, unsigned int mask);
void GetSystemInfo(SYSTEM_INFO* info);

// Windows.
UINT_PTR RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int32_t x, int32_t y,
                     int32_t width, int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL SetMenu(HWND window, HMENU menu);
BOOL ShowWindow(HWND window, int32_t command);
BOOL UpdateWindow(HWND window);
LONG SetWindowLongW(HWND window, int32_t index, LONG value);
LONG GetWindowLongW(HWND window, int32_t index);
BOOL SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
HMENU GetSystemMenu(HWND window, BOOL revert);
// Answers the item's previous state (MF_ENABLED or MF_GRAYED), or -1 when the item is unknown.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog procedure with WM_INITDIALOG, then presses the scripted button (IDOK by
// default) as a WM_COMMAND; answers what the procedure gave EndDialog, or -1 when it never ended
// the dialog.
intptr_t DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
BOOL EndDialog(HWND dialog, intptr_t result);

// Messages.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Takes the next message, waiting on the clock for a due timer when the queue is empty; 0 for
// WM_QUIT, -1 when nothing the filter accepts could ever arrive (no such message or timer: logged).
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int32_t exitCode);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMilliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
SHORT GetKeyState(int32_t virtualKey);
SHORT GetAsyncKeyState(int32_t virtualKey);

// The module of the process, and icons (kept as their resource ids).
HINSTANCE GetModuleHandleW(LPCWSTR moduleName);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// Cursor and mouse.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
int32_t ShowCursor(BOOL show);
BOOL SetCursorPos(int32_t x, int32_t y);
BOOL GetCursorPos(POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int32_t GetSystemMetrics(int32_t index);
// The thread's keyboard layout (thread id 0: the calling thread's); one layout for the process.
HKL GetKeyboardLayout(DWORD threadId);

// Clipboard and global memory blocks. The clipboard is the process's own (no other program sees
// it); one window at a time holds it open. Data handed over with SetClipboardData belongs to the
// clipboard from then on and is freed when the clipboard is emptied.
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Null when the clipboard is not open or the block is not a live global block.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Null when the clipboard is not open or holds nothing of the format.
HANDLE GetClipboardData(UINT format);
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Null for an unknown block.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Null when freed; the block itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
// 0 for an unknown block.
size_t GlobalSize(HGLOBAL block);

// Dialogs, shell folders, files.
int32_t MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The folder without a trailing separator, in path (MAX_PATH characters); S_OK, or E_FAIL with an
// empty path when no folder is known or it does not fit; E_INVALIDARG for other folder ids.
HRESULT SHGetFolderPathW(HWND owner, int32_t folder, HANDLE token, DWORD flags, LPWSTR path);
// Backslashes in paths are folder separators. Read-only is a file without its owner's write bit.
DWORD GetFileAttributesW(LPCWSTR path);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

namespace plat::win32 {

enum class ClockKind { Unchanged, Real, Virtual };

// The virtual clock of the headless run (nanosecond ticks): a manual clock that only the frame
// loop moves (Advance). A sleep blocks for that long in real time and a yield gives up the
// processor, but neither moves the clock: however the threads were scheduled, every frame sees
// exactly its frame step of time.
class HeadlessClock : public ZKKR::ZKManualClock {
public:
    HeadlessClock() : ZKKR::ZKManualClock(1000000000ull) {}
    void SleepMilliseconds(zk_uint32 milliseconds) override;
};

// The headless run's settings, from the command line.
struct HeadlessOptions {
    int32_t frames = 0;          // 0: no frame limit
    std::u16string titleDir;     // empty: not given
    ClockKind clock = ClockKind::Unchanged;
    double frameStep = 1.0 / 60.0;  // seconds the virtual clock moves per frame
    std::u16string reportPath;      // empty: no run report
    std::u16string inputPath;       // empty: no recorded input (the input layer plays the file)
    bool continuePlay = false;      // --continue: the play starts from the last save
};

// Reads the headless options out of the arguments (other arguments are left alone), installs the
// virtual clock when asked (kept by the layer for the process's life) and arms the frame limit.
// False with a message in error when an option's value is missing or malformed; nothing is
// applied then.
bool ApplyHeadlessOptions(const std::vector<std::u16string>& arguments, std::string* error);
// The process's arguments as a wide command line gives them: each (UTF-8) argument decoded to
// UTF-16; bytes that are no UTF-8 become U+FFFD.
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);
// A wide path as the file system names it (UTF-8), and back; bytes that are no UTF-8 become U+FFFD.
std::string NativePath(const std::u16string& path);
std::u16string WidePath(const std::string& path);
const HeadlessOptions& GetHeadlessOptions();
// Whether the argument is one of the headless options; takesValue says whether the next argument
// is its value (all but the switch --continue take one).
bool IsHeadlessOption(const std::u16string& argument, bool* takesValue);
// Frames started on the thread that applied the options (the frames the limit counts).
int32_t GetFramesRun();
// The hook run once the frame limit is reached, just before WM_CLOSE is posted (the last frame
// has ended), and the hook run before the guard ends a process whose window did not close (with
// the exit status it will use). Null removes a hook.
void SetFrameLimitHook(void (*hook)());
void SetForcedExitHook(void (*hook)(int status));
// The hook run as each frame starts (after the count and the virtual clock have moved), with the
// frame's number (the first frame is 1), on the frame thread, the layer's lock not held. Null
// removes it.
void SetFrameStartHook(void (*hook)(int32_t frame));
// The hook run after it, in the same way: for an observer of what the frames before it left (the
// run report), so that a recorded input and an observer each keep their own hook. Null removes it.
void SetFrameObserverHook(void (*hook)(int32_t frame));

// The application's string resources (LoadStringW).
void SetStringResource(UINT id, const std::u16string& text);
// Where the instance lock lives; empty returns to the default ($PLAT_INSTANCE_LOCK, else the
// per-user folder above).
void SetInstanceLockPath(const std::string& path);

}  // namespace plat::win32
