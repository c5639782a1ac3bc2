#include "Title/Source/App/AppEntry.h"
#include "Title/Source/App/AppModule.h"
#include "Title/Source/App/AppOnlineServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKWin32DialogAssertHandler.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKRuntimeImpl.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Logging/LoggingModule.h"
#include "Belko/common/src/LogLayout/BelkoLogLayout.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketFactory.h"
#include "ClassLibrary/Network/ZKSocket.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Framework/Source/Draw/GX/FrameworkDrawGXModule.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "GuiFramework/GuiFrameworkModule.h"
#include "Title/Source/Game/FrontEnd/FeDebugBloodMessageStandIn.h"
#include "Title/Source/Game/FrontEnd/FeDebugSummonSignStandIn.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Sound/SoundModule.h"
#include "Title/Source/Game/FaceGen/FaceGenModule.h"
#include "Title/Source/Game/FrontEnd/FrontEndModule.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Game/Regulation/RegulationModule.h"
#include "Title/Source/Graphics/Animation/AnimationModule.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Orvane/Source/Interface/OrvaneProject.h"
#include "Platform/DInput/DInputScript.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/WordFilter/WordFilterModule.h"
#include "Title/Source/App/RaveloMainApp.h"
#include "Title/Source/App/RunReport.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/TextInput/TextInputModule.h"

namespace AppEntry {

const zk_wchar kInstanceMutexName[] = u"Global\\GreyvaultIIMutex";

namespace State {
zk_wchar g_title[100];
zk_wchar g_className[100];
WPARAM g_pressHitCode = 0;
HINSTANCE g_instance = nullptr;
}  // namespace State

const zk_wchar* GetWindowTitle() { return State::g_title; }
const zk_wchar* GetWindowClassName() { return State::g_className; }
WPARAM GetFramePressHitCode() { return State::g_pressHitCode; }

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Overwrites key material before its storage goes, through a volatile pointer so the stores stay.
template <class Char>
void WipeKeyText(Char* text, zk_size_t count) {
    volatile Char* p = text;
    for (zk_size_t i = 0; i < count; ++i) p[i] = 0;
}
void WipeKeyText(std::string& text) {
    WipeKeyText(text.data(), text.size());
    text.clear();
}

// Takes the text when, without its line end and trailing blanks, it is 32 hexadecimal digits.
// Nothing of the text stays behind in its working copy, nor in key when it is refused.
bool TakeKey(std::string_view text, char16_t (&key)[33]) {
    zk_size_t length = text.size();
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
    bool taken = length == 32;
    for (zk_size_t i = 0; taken && i < 32; ++i) {
        taken = IsHexDigit(static_cast<char16_t>(text[i]));
        key[i] = static_cast<char16_t>(text[i]);
    }
    if (!taken) {
        WipeKeyText(key, 33);
        return false;
    }
    key[32] = 0;
    return true;
}

// Where a key came from, for the line that refuses it.
std::string KeySource(const char* variable, const char* fileName) {
    if (std::getenv(variable) != nullptr) return std::string("the environment variable ") + variable;
    return std::string("the title folder's \"") + fileName + "\"";
}

// A key's 32 hexadecimal digits from the environment variable or, without it, the first line of
// the title folder's file of that name. Never built in and never logged. An empty variable or a
// missing or empty file is no key; anything else that is not 32 hexadecimal digits is refused.
KeyRead ReadKeyText(const char* variable, const char* fileName, char16_t (&key)[33]) {
    key[0] = 0;
    if (const char* fromEnvironment = std::getenv(variable)) {
        if (*fromEnvironment == 0) return KeyRead::None;
        return TakeKey(fromEnvironment, key) ? KeyRead::Taken : KeyRead::Refused;
    }
    std::string native = plat::win32::NativePath(plat::win32::GetHeadlessOptions().titleDir);
    if (native.empty()) native = ".";
    std::ifstream file(native + "/" + fileName);
    std::string line;
    if (!file || !std::getline(file, line) || line.empty()) return KeyRead::None;
    const bool taken = TakeKey(line, key);
    WipeKeyText(line);
    return taken ? KeyRead::Taken : KeyRead::Refused;
}

bool ReadSaveDataKey(char16_t (&key)[33]) {
    return ReadKeyText("GREYVAULT2_SAVE_KEY", "SaveDataKey.txt", key) == KeyRead::Taken;
}

// A 16-byte data key, read as the save-data key's text is.
KeyRead ReadDataKey(const char* variable, const char* fileName, zk_uint8 (&key)[16]) {
    char16_t text[33];
    const KeyRead read = ReadKeyText(variable, fileName, text);
    if (read != KeyRead::Taken) return read;
    auto nibble = [](char16_t c) {
        return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
    };
    for (int i = 0; i < 16; ++i) key[i] = static_cast<zk_uint8>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
    WipeKeyText(text, 33);
    return KeyRead::Taken;
}

// A key that is present but not a key stops the start: running on would only show later as files
// that cannot be opened, far from the setting that is wrong.
void NoteKey(KeyRead read, const char* what, const char* variable, const char* fileName) {
    if (read == KeyRead::None) {
        AppLog::Line((std::string("no ") + what + " key configured").c_str());
    } else if (read == KeyRead::Refused) {
        AppLog::StartupFailed(std::string("the ") + what + " key in " + KeySource(variable, fileName) +
                              " is not 32 hexadecimal digits");
    }
}

zk_int32 ApplicationDefaults(ZKSY::SettingsTable* properties, ZKKR::ZKAllocator* heap) {
    (void)heap;
    if (properties == nullptr) return 1;
    properties->Set(u"Core.System.Debugger.Enabled", u"false");
    properties->Set(u"Ext.UserInput.CooperativeLevel.SetForeGround.Keyboard", u"true");
    properties->Set(u"Windows.Title.ID", u"Greyvault2");
    // The key is the user's setting, never built in. The game's saves are always enciphered:
    // without a key the save system writes none (and says so once when it starts), rather than
    // writing them in the clear.
    properties->Set(u"SaveLoad2.Title.EncryptionRequired", u"true");
    char16_t key[33];
    const KeyRead saveKey = ReadKeyText("GREYVAULT2_SAVE_KEY", "SaveDataKey.txt", key);
    if (saveKey == KeyRead::Taken) properties->Set(u"SaveLoad2.Title.EncryptionKey", key);
    if (saveKey == KeyRead::Refused) NoteKey(saveKey, "save-data", "GREYVAULT2_SAVE_KEY", "SaveDataKey.txt");
    WipeKeyText(key, 33);
    zk_uint8 dataKey[16];
    const KeyRead regulationKey = ReadDataKey("GREYVAULT2_REGULATION_KEY", "RegulationKey.txt", dataKey);
    if (regulationKey == KeyRead::Taken) RegulationResourceObject::SetRegulationKey(dataKey);
    NoteKey(regulationKey, "regulation", "GREYVAULT2_REGULATION_KEY", "RegulationKey.txt");
    const KeyRead filterKey = ReadDataKey("GREYVAULT2_WORDFILTER_KEY", "WordFilterKey.txt", dataKey);
    if (filterKey == KeyRead::Taken) WordCheckerFileCap::SetWordFilterKey(dataKey);
    NoteKey(filterKey, "word-filter", "GREYVAULT2_WORDFILTER_KEY", "WordFilterKey.txt");
    WipeKeyText(dataKey, sizeof dataKey);
    return 1;
}

// Four users, so the save system has a signed-in user to save for.
void CreateLocalUsers() {
    ZKUP::ZKUserPreferenceService* users = ZKUP::ZKUserPreferenceService::GetInstance();
    ZKUP::UserHandle first = ZKUP::kInvalidUserHandle;
    for (int i = 0; i < 4; ++i) {
        const ZKUP::UserHandle user = users->CreateUser();
        if (i == 0) first = user;
    }
    users->DeactivateAll();
    users->ActivateUser(first);
}

void DestroyLocalUsers() {
    ZKUP::ZKUserPreferenceService* users = ZKUP::ZKUserPreferenceService::GetInstance();
    users->DeactivateAll();
    users->DestroyAllUsers();
}

// Every argument after the program that begins with "--" and is neither the runtime's option nor
// the headless layer's is named in a warning; the values of known options are skipped.
void WarnUnknownOptions(const std::vector<std::u16string>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        if (arguments[i] == AppOnlineServer::kOption || arguments[i] == FeDebugSummonSign::kOption) {
            ++i;
            continue;
        }
        if (plat::win32::IsHeadlessOption(arguments[i], &takesValue) ||
            ZKSY::IsRuntimeOption(arguments[i].c_str(), &takesValue)) {
            if (takesValue) ++i;
            continue;
        }
        if (arguments[i].compare(0, 2, u"--") != 0) continue;
        const std::string name = plat::win32::NativePath(arguments[i]);
        std::fprintf(stderr, "Greyvault2: unknown option %s ignored\n", name.c_str());
    }
}

// What Greyvault2 --help prints (README shows the same text).
constexpr const char* kUsage =
    "usage: Greyvault2 [OPTIONS]\n"
    "Runs the game headless on the title folder. The window layer's options:\n"
    "  --frames N            ask the window to close after N frames (1 to 100000000)\n"
    "  --title-dir DIR       the folder behind \"title:\" (the working folder without it)\n"
    "  --clock real|virtual  the clock the frames run on\n"
    "  --frame-step S        seconds per frame on the virtual clock (above 0, at most 10; 1/60)\n"
    "  --report PATH         write the run report (JSON) after the last frame and after shutdown\n"
    "  --input FILE          play a recorded input file (at most 4 MiB)\n"
    "  --continue            start the play from the user's save instead of as a new game\n"
    "  --help, -h            print these options and exit\n"
    "The game's options:\n"
    "  --online-server HOST:PORT  log in to the game server there for this run (the title\n"
    "                             folder's Network.LoginServerHost and Network.LoginServerPort\n"
    "                             otherwise; its LoginServerPublicKey.pem either way)\n"
    "  --summon-sign KIND         place an own summon sign of the kind (0-19) once logged in\n"
    "                             and in the world\n"
    "The runtime's options:\n"
    "  --ZKsysprop FILE             read the system properties from FILE\n"
    "  --ZKsysprop_nooverwrite      the properties file does not overwrite properties already set\n"
    "  --ZKsysprop_add_entry LINE   add one properties line\n"
    "Exit codes: 0 a normal end, 1 a failed start-up, 2 a malformed option or an input file or\n"
    "report path that cannot be used, 3 a window that did not close within 600 frames and 30 seconds.\n";

// Whether the arguments ask for the options (--help or -h anywhere after the program).
bool AsksForHelp(const std::vector<std::u16string>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == u"--help" || arguments[i] == u"-h") return true;
    return false;
}

// The run report's path must take a file before the first frame runs: the report is written
// there (through a temporary file beside it) only after the last frame, when a failure would
// leave the whole run without its report. False with the reason in error.
bool CheckReportPath(std::string& error) {
    const std::u16string& reportPath = plat::win32::GetHeadlessOptions().reportPath;
    if (reportPath.empty()) return true;
    const std::string native = plat::win32::NativePath(reportPath);
    std::error_code code;
    if (std::filesystem::is_directory(native, code)) {
        error = "cannot write the run report \"" + native + "\": it is a folder";
        return false;
    }
    const std::string probe = native + ".part";
    const bool existed = std::filesystem::exists(probe, code);
    {
        std::ofstream out(probe, std::ios::binary | std::ios::app);
        if (!out) {
            const std::filesystem::path folder = std::filesystem::path(native).parent_path();
            const char* why = "its folder does not take files";
            if (!folder.empty() && !std::filesystem::exists(folder, code))
                why = "its folder does not exist";
            else if (!folder.empty() && !std::filesystem::is_directory(folder, code))
                why = "what names its folder is not a folder";
            error = "cannot write the run report \"" + native + "\": " + why;
            return false;
        }
    }
    if (!existed) std::filesystem::remove(probe, code);
    return true;
}

// The recorded input file given on the command line, read (no more than the parser takes) and
// played from the first frame. False with the reason, its line first, in error.
bool PlayInputFile(std::string& error) {
    const std::u16string& inputPath = plat::win32::GetHeadlessOptions().inputPath;
    if (inputPath.empty()) return true;
    const std::string native = plat::win32::NativePath(inputPath);
    // A folder opens as a stream that reads nothing, which would play as an empty file.
    std::error_code code;
    if (std::filesystem::is_directory(native, code)) {
        error = "cannot read the input file \"" + native + "\": it is a folder";
        return false;
    }
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        error = "cannot read the input file \"" + native + "\"";
        return false;
    }
    std::string text(plat::dinput::kInputScriptMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot read the input file \"" + native + "\"";
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    plat::dinput::InputScript script;
    std::string reason;
    if (!plat::dinput::ParseInputScript(text, &script, &reason)) {
        error = "input file \"" + native + "\" " + reason;
        return false;
    }
    plat::dinput::PlayInputScript(script);
    return true;
}

// The title folder given on the command line must be a folder; without one, "title:" is the
// working folder.
bool CheckTitleFolder() {
    const std::u16string& titleDir = plat::win32::GetHeadlessOptions().titleDir;
    if (titleDir.empty()) return true;
    const std::string native = plat::win32::NativePath(titleDir);
    std::error_code error;
    if (std::filesystem::is_directory(native, error)) return true;
    return AppLog::StartupFailed("the title folder \"" + native + "\" does not exist or is not a folder");
}

// The assertion box of the class library, shown through the window system's message box (which
// never blocks here: its answer is scripted or the default).
zk_int32 AnswerAssertion(const zk_wchar* text, const zk_wchar* caption, void* context) {
    (void)context;
    return MessageBoxW(nullptr, text, caption, MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_SETFOREGROUND);
}

intptr_t AboutProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    if (message == WM_INITDIALOG) return 1;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wparam));
        return 1;
    }
    return 0;
}

bool IsPassThrough(UINT message) {
    switch (message) {
        case WM_MOVE: case WM_SIZE: case WM_ACTIVATE: case WM_MOUSEACTIVATE: case WM_NCMOUSEMOVE:
        case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
        case WM_SYSCOMMAND: case WM_TIMER: case WM_ENTERMENULOOP: case WM_EXITMENULOOP:
        case WM_ENTERSIZEMOVE: case WM_EXITSIZEMOVE: case WM_ACTIVATEAPP:
            return true;
        default:
            return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
    }
}

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    MainApp* app = GetMainApp();
    switch (message) {
        case WM_DESTROY:
            State::g_pressHitCode = 0;
            if (app != nullptr) app->HandleWindowMessage(window, message, wparam, lparam);
            PostQuitMessage(0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_CLOSE:
            // Greyed at once, even when the scene then refuses to close.
            EnableMenuItem(GetSystemMenu(window, 0), SC_CLOSE, MF_GRAYED);
            if (app == nullptr) return DefWindowProcW(window, message, wparam, lparam);
            app->RequestClose();
            return 0;
        case WM_NCLBUTTONDOWN:
            State::g_pressHitCode = wparam;
            // The system's own button tracking never starts: the release decides.
            if (wparam == HTMINBUTTON || wparam == HTMAXBUTTON || wparam == HTCLOSE) return 0;
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_NCLBUTTONUP: {
            const WPARAM pressed = State::g_pressHitCode;
            State::g_pressHitCode = 0;
            if (wparam == HTMINBUTTON) {
                if (pressed == HTMINBUTTON) ShowWindow(window, SW_MINIMIZE);
                return 0;
            }
            if (wparam == HTMAXBUTTON) return 0;
            if (wparam == HTCLOSE) {
                if (pressed == HTCLOSE) PostMessageW(window, WM_CLOSE, 0, 0);
                return 0;
            }
            return DefWindowProcW(window, message, wparam, lparam);
        }
        case WM_NCRBUTTONDOWN:
            State::g_pressHitCode = 0;
            return 0;
        case WM_COMMAND:
            if (LOWORD(wparam) == 104) {
                DialogBoxParamW(State::g_instance, MAKEINTRESOURCEW(103), window, &AboutProcedure, 0);
                return 0;
            }
            if (LOWORD(wparam) == 105) {
                DestroyWindow(window);
                return 0;
            }
            return DefWindowProcW(window, message, wparam, lparam);
        default:
            break;
    }
    if (!IsPassThrough(message)) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_ACTIVATEAPP && LOWORD(wparam) == 0) State::g_pressHitCode = 0;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) State::g_pressHitCode = 0;
    if (app != nullptr) app->HandleWindowMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(107));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = State::g_className;
    windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(108));
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateMainWindow(const AppWindowRecord& record, int32_t showCommand) {
    State::g_instance = record.instance;
    HWND window = CreateWindowExW(record.extendedStyle, State::g_className, State::g_title, record.style, record.x,
                                  record.y, record.width, record.height, nullptr, nullptr, record.instance, nullptr);
    if (window == nullptr) return nullptr;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return window;
}

// The title and class names from the string resources the application provides.
void LoadNames() {
    plat::win32::SetStringResource(103, u"GREYVAULT II");
    plat::win32::SetStringResource(109, u"Greyvault2");
    LoadStringW(nullptr, 103, State::g_title, 100);
    LoadStringW(nullptr, 109, State::g_className, 100);
}

}  // namespace AppEntry

int GreyvaultMain(int argc, char** argv) {
    const std::vector<std::u16string> arguments = plat::win32::CommandLineArguments(argc, argv);
    // Asked for its options, the program prints them and does nothing else.
    if (AppEntry::AsksForHelp(arguments)) {
        std::fputs(AppEntry::kUsage, stdout);
        return 0;
    }
    std::string error;
    if (!plat::win32::ApplyHeadlessOptions(arguments, &error)) {
        std::fprintf(stderr, "Greyvault2: %s\n", error.c_str());
        return 2;
    }
    if (!AppOnlineServer::TakeOption(arguments, error)) {
        std::fprintf(stderr, "Greyvault2: %s\n", error.c_str());
        return 2;
    }
    AppEntry::WarnUnknownOptions(arguments);
    // A message to write once online (a malformed one is named and left out).
    if (!FeDebugBloodMessage::TakeCommandLine(arguments))
        std::fprintf(stderr, "Greyvault2: Debug.Online.BloodMessage takes 1 to 5 whole numbers; no message is written\n");
    // An own summon sign to place once online (a malformed kind is named and left out).
    if (!FeDebugSummonSign::TakeCommandLine(arguments))
        std::fprintf(stderr, "Greyvault2: Debug.Online.SummonSign takes a sign kind 0-19; no sign is placed\n");
    if (!FeDebugSummonSign::TakeOption(arguments, error)) {
        std::fprintf(stderr, "Greyvault2: %s\n", error.c_str());
        return 2;
    }
    if (!AppEntry::PlayInputFile(error) || !AppEntry::CheckReportPath(error)) {
        std::fprintf(stderr, "Greyvault2: %s\n", error.c_str());
        return 2;
    }
    AppLog::ClearStartupFailure();
    RunReport::Install();
    if (!AppEntry::CheckTitleFolder()) {
        AppLog::Line(("start-up failed: " + AppLog::GetStartupFailure()).c_str());
        RunReport::WriteAfterShutdown(1);
        return 1;
    }
    ZKIOD::RegisterDiskModule();

    timeBeginPeriod(1);
    AppEntry::LoadNames();

    HANDLE instanceLock = CreateMutexW(nullptr, 0, AppEntry::kInstanceMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (HWND first = FindWindowW(AppEntry::GetWindowClassName(), AppEntry::GetWindowTitle()))
            SetForegroundWindow(first);
        if (instanceLock != nullptr) CloseHandle(instanceLock);
        AppLog::Line("another instance is running");
        timeEndPeriod(1);
        RunReport::WriteAfterShutdown(0);
        return 0;
    }

    // Start-up registration, in its documented order, before the runtime starts.
    ZKRF::RegisterReflectionModule();
    ZKLG::RegisterLoggingModule();
    Orvane23Loader::RegisterOrvaneLoaderModule();
    GuiFramework::RegisterGuiFrameworkModule();
    RegisterTextInputModule();
    ZKLY::RegisterSoundLayerModule();
    FFX::RegisterEffectLibraryModule();
    ZKNW::RegisterLoggingNetworkModule();
    // The network service's "UDP" factory makes its reliable sockets (the network log appender's
    // connections) with the reliable-datagram module, which the class library cannot link.
    ZKNW::SetReliableDatagramFactory(&ZKNWD::CreateKWDPSocket, nullptr);
    Belko::System::RegisterBelkoLoggingModule();
    ZKIOD::RegisterBinderModule();
    ZKSZ::RegisterSerializeModule();
    ZKRS::RegisterResourceModule();
    RegisterFrameworkResourceModule();
    RegisterTitleRegulationModule();
    RegisterTitleWordFilterModule();
    RegisterTitleFilterModule();
    RegisterTitleFrontEndLayoutModule();
    RegisterTitleFrontEndModule();
    RegisterTitleAnimationModule();
    RegisterTitleAppModelModule();
    // The map layer's file classes are named beside the model layer's resource classes.
    MapAreaFiles::RegisterMapAreaFileClasses();
    RegisterTitleFaceGenModule();
    RegisterTitleMorphemeModule();
    RegisterFrameworkDrawGXModule();
    RegisterTitlePhysicsModule();
    RegisterTitleWorldModule();
    RegisterTitleCharacterModule();
    RegisterTitleDemoModule();
    RegisterTitleSoundModule();
    RegisterTessaline2Module();
    RegisterTitleAppModule();
    // The file device manager is made at its first use with the image providers registered by
    // then: only now, after the binder module's registration, so binder images (the save
    // container among them) can be mounted.
    const std::u16string& titleDir = plat::win32::GetHeadlessOptions().titleDir;
    if (!titleDir.empty()) {
        auto* disk =
            static_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice());
        disk->SetTitleFolder(titleDir.c_str());
    }
    ZKSY::SetApplicationDefaultsHook(&AppEntry::ApplicationDefaults);
    ZKSY::ZKWin32DialogAssertHandler::SetAnswerProvider(&AppEntry::AnswerAssertion, nullptr);
    ZKSY::InitializeRuntimeUtf8(argc, argv);
    // OpenSSL keeps the memory functions of its first start-up until its clean-up at exit, after
    // the application's heaps are gone: it gets the class library's default heap, which lives as
    // long as the process, before the file loading service would route it to the system heap.
    ZKEBL::InitializeCrypto(ZKKR::GetDefaultHeap());

    // A key the defaults hook refused ends the run before the application object is made.
    int result = 0;
    const bool configured = AppLog::GetStartupFailure().empty();

    HINSTANCE instance = GetModuleHandleW(nullptr);
    AppEntry::RegisterWindowClass(instance);
    unsigned int control = 0;
    _controlfp_s(&control, _DN_FLUSH, _MCW_DN);

    // A run that reaches termination keeps the application object until after the runtime's finish
    // and the lock's release; a failed start destroys it at once, while the runtime it undoes with
    // is still up.
    // The user-preference service is a process singleton torn down in the runtime's finish, after
    // the application's heaps are gone: its users and registries live on the fallback heap.
    ZKUP::SetUserPreferenceHeap(ZKKR::GetFallbackHeap());
    AppEntry::CreateLocalUsers();
    std::optional<RaveloMainApp> app;
    app.emplace();
    {
        AppWindowRecord record{0, 0, 1280, 720, WS_EX_OVERLAPPEDWINDOW,
                               WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0, instance};
        bool running = configured && app->PreInitialize(record, nullptr);
        HWND window = nullptr;
        if (running) {
            RECT rect{record.x, record.y, record.x + record.width, record.y + record.height};
            AdjustWindowRectEx(&rect, record.style, record.menu != 0, record.extendedStyle);
            record.width = rect.right - rect.left;
            record.height = rect.bottom - rect.top;
            window = AppEntry::CreateMainWindow(record, SW_SHOWNORMAL);
            running = window != nullptr;
        }
        if (running && record.menu == 0) SetMenu(window, nullptr);
        if (running) running = app->Initialize(instance, window);
        if (running) {
            LoadAcceleratorsW(instance, MAKEINTRESOURCEW(109));
            MSG message{};
            for (;;) {
                if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
                    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
                    if (got == 0 || got == -1) break;
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                } else {
                    app->Idle();
                }
            }
            app->Terminate();
            result = static_cast<int>(message.wParam);
        } else {
            std::string reason = AppLog::GetStartupFailure();
            if (reason.empty()) reason = "the application could not be started";
            AppLog::Line(("start-up failed: " + reason).c_str());
            result = 1;
            app.reset();
        }
    }
    AppEntry::DestroyLocalUsers();
    ZKSY::FinalizeRuntime();
    timeEndPeriod(1);
    if (instanceLock != nullptr) CloseHandle(instanceLock);
    app.reset();
    RunReport::WriteAfterShutdown(result);
    return result;
}
