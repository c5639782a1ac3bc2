/*
 * Runs the application's life from start-up to shutdown, with settings, file reading and listener
 * calls alongside. PreInitialize creates the heaps, reads the property files and fills in the
 * window record; Initialize then brings up file loading, the online platform, input, drawing, GUI
 * and sound on those heaps. Finalize takes down what draws and sounds, and Terminate the rest,
 * ending with the heaps. Flags and pointers in the object record what is up, so the destructor can
 * clear away what a broken-off start left behind.
 */
#include "Title/Source/App/MainApp.h"

#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Platform/Steam/SteamApi.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/Draw/DebugManager.h"
#include "Title/Source/App/AppOnlineServer.h"
#include "Title/Source/App/AppPlatformHub.h"
#include "Title/Source/App/GUITimeGraph.h"
#include "Title/Source/App/TitleGraphicsSettings.h"

namespace MainAppState {
// Set by the constructor and cleared by the destructor of the same object. It is a plain pointer
// without ownership.
MainApp* g_app = nullptr;
// Goes up with each construction and is not lowered on destruction, so it counts objects ever
// made, not those alive.
zk_int32 g_constructed = 0;

// Called back by the warning hook of the online platform's client; the game ignores warnings.
void IgnoreWarning(int32_t severity, const char* text) {
    (void)severity;
    (void)text;
}

// Valid for use once PreInitialize has created the heaps. The constructor runs earlier and
// therefore takes its allocator from GetSystemHeapAllocator instead.
ZKKR::ZKAllocator* SystemHeap() { return GetHeapAllocator(kAppHeapSystem); }

// The start-up's own failed reads, on lines like the resource manager's.
void StartupResourceLine(const char* text) {
    // Longer text is cut, not overrun: the prefix takes 11 characters and the terminator one,
    // which leaves 372 for the text.
    char line[384];
    std::snprintf(line, sizeof(line), "Resources: %s", text);
    AppLog::Line(line);
}
}  // namespace MainAppState

MainApp* GetMainApp() { return MainAppState::g_app; }

MainApp::MainApp() {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    // Both property tables exist from construction on, so the property getters can use them
    // without a null test. They are made before CreateHeaps runs and deleted after ReleaseHeaps.
    m_titleProperties = new (heap) ZKSY::SettingsTable(heap);
    m_userProperties = new (heap) ZKSY::SettingsTable(heap);
    MainAppState::g_app = this;
    SetGameApplication(GetMainAppGameHooks());
    ++MainAppState::g_constructed;
}

zk_int32 MainApp::GetConstructionCount() { return MainAppState::g_constructed; }

// Also runs after a normal Finalize and Terminate. Those clear the pointers and flags tested here,
// so nothing they took down is taken down twice.
MainApp::~MainApp() {
    AppSubsystems* subsystems = GetAppSubsystems();
    // A start-up that failed half-way never reaches Finalize or Terminate: what it made still goes,
    // in their order. The draw system's device and fonts live on heaps released below; the debug
    // manager's shader set holds objects of that device, so it goes first.
    if (m_debugManager != nullptr) {
        m_debugManager->Finalize();
        ZKKR::DeleteObject(m_debugManager, GetHeapAllocator(kAppHeapDebug));
        m_debugManager = nullptr;
    }
    // The debug GUI lives on the GUI heap released below and holds shaders of the draw device; the
    // frame-time graph lives there too.
    SetFrameTimeGraph(nullptr, nullptr);
    if (subsystems->HasGui()) subsystems->FinalizeGui();
    // The sound thread runs on the sound heaps carved from the sound system heap released below.
    if (m_soundManagerUp) subsystems->FinalizeSoundManager();
    m_soundManagerUp = false;
    // The draw command thread replays under the draw system's lock and its command heap lies in
    // the graphics heap released below: both go before either.
    if (m_drawCommandsUp) subsystems->FinalizeDrawCommands();
    m_drawCommandsUp = false;
    if (m_drawSystemUp && subsystems->HasDrawSystem()) {
        if (m_deviceLostHandlerUp) subsystems->UnregisterDeviceLostHandler(this);
        subsystems->FinalizeDrawSystem();
    }
    m_deviceLostHandlerUp = false;
    m_drawSystemUp = false;
    // The input object lives on the system heap and holds devices of the input layer. It goes while
    // this is still the current application, so its listeners can leave the listener list.
    if (subsystems->HasInput()) subsystems->FinalizeInput();
    // If another MainApp has been constructed since, g_app points to that one and its registration
    // must stay; only the current application clears the pointer and the game hooks.
    if (MainAppState::g_app == this) {
        MainAppState::g_app = nullptr;
        SetGameApplication(nullptr);
    }
    // The service was allocated from the system heap and was handed the file data and global
    // heaps, so it has to go before ReleaseHeaps.
    if (m_fileLoadingService != nullptr) {
        m_fileLoadingService->Finalize();
        ZKKR::DeleteObject(m_fileLoadingService, ZKKR::GetAllocatorOf(m_fileLoadingService));
        m_fileLoadingService = nullptr;
    }
    if (subsystems->IsNetworkServiceStarted()) subsystems->StopNetworkService();
    // The manager is deleted through the allocator noted in PreInitialize, not through one of the
    // heaps it has just released.
    if (m_memoryManager != nullptr) {
        m_memoryManager->ReleaseHeaps();
        ZKKR::DeleteObject(m_memoryManager, m_memoryManagerHeap);
        m_memoryManager = nullptr;
    }
    ZKKR::DeleteObject(m_userProperties, ZKKR::GetAllocatorOf(m_userProperties));
    ZKKR::DeleteObject(m_titleProperties, ZKKR::GetAllocatorOf(m_titleProperties));
    // Null here after Terminate or when PreInitialize stopped before making the list; deleting
    // null does nothing.
    delete m_listeners;
    m_listeners = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool MainApp::PreInitialize(AppWindowRecord& record, const zk_wchar* commandLine) {
    (void)commandLine;
    // The order matters: heaps come first because reading a property file allocates from the
    // temporary heap, the properties come before the screen size they may set, and the window
    // record is filled last from the size finally chosen. A false return ends the start-up, and
    // the destructor clears away what was made.
    AppSubsystems* subsystems = GetAppSubsystems();
    subsystems->Note("PreInitialize");
    // The runtime exists from the entry's start; nothing more to make sure of here.
    ZKSY::ZKRuntime::GetInstance();

    // Kept in a member because the manager must be deleted through this same allocator in
    // Terminate or the destructor.
    m_memoryManagerHeap = GetSystemHeapAllocator();
    m_memoryManager = new (m_memoryManagerHeap) AppMemoryManager();
    if (m_memoryManager == nullptr) return AppLog::StartupFailed("no memory for the memory manager");

    // Starting from the defaults gives a value to any field not set below. ConfigureHeaps sees the
    // finished record and can refuse it before a heap is made.
    AppHeapSizeRecord sizes = AppHeapSizeRecord::Defaults();
    sizes.system = 0x1B00000;
    sizes.global = 0xA420000;
    sizes.graphicsMain = 0x740000;
    sizes.sound = 0x1880000;
    sizes.fileData = 0x1600000;
    sizes.network = 0x200000;
    sizes.string = 0x140000;
    sizes.temporary = 0xC00000;
    sizes.debug = 0x20000;
    sizes.gui = 0x20000;
    sizes.flags = 0;
    if (!ConfigureHeaps(sizes)) return AppLog::StartupFailed("the heap sizes were refused");
    // A heap that cannot be had fails the start: running on without it only moves the failure to
    // the first allocation from it.
    if (!m_memoryManager->CreateHeaps(sizes)) return AppLog::StartupFailed("the heaps could not be created");
    m_heapsCreated = true;
    if (!OnHeapsCreated()) return AppLog::StartupFailed("the heaps could not be set up");

    m_listeners = new std::vector<AppSystemMessageListener*>();

    // The results are ignored on purpose of the flow: a missing or unreadable file leaves its
    // table without those entries, and the start goes on with the default values passed to the
    // getters.
    LoadPropertiesFile(*m_titleProperties, u"title:/config.properties");
    LoadPropertiesFile(*m_userProperties, u"title:/userconfig.properties");
    OnPropertiesLoaded(*m_titleProperties);
    AppOnlineServer::Configure(*m_titleProperties);

    // Each read is handed the member's present value along with the title properties, and its
    // result replaces the member. The user properties play no part in these three settings.
    m_backBufferWidth = TitleGraphicsSettings::ReadScreenWidth(*m_titleProperties, m_backBufferWidth);
    m_backBufferHeight = TitleGraphicsSettings::ReadScreenHeight(*m_titleProperties, m_backBufferHeight);
    m_multiSampleType = TitleGraphicsSettings::ReadMultiSampleType(*m_titleProperties, m_multiSampleType);

    // LoadGraphicsConfig receives this member by reference. The definition at the end of this
    // source sets it to true and keeps the size, so with it the windowed branch below is taken and
    // the position comes from the App.Window properties.
    m_windowed = false;
    EnumerateDisplayModes();
    if (!LoadGraphicsConfig(m_backBufferWidth, m_backBufferHeight, m_windowed)) {
        MessageBoxW(nullptr, u"resolution error.", u"error", MB_SETFOREGROUND | MB_ICONERROR);
        return AppLog::StartupFailed("no display mode of the adapter fits (resolution error)");
    }

    record.width = m_backBufferWidth;
    record.height = m_backBufferHeight;
    if (m_windowed) {
        record.x = GetIntProperty(u"App.Window.X", 0);
        record.y = GetIntProperty(u"App.Window.Y", 0);
        record.extendedStyle = WS_EX_OVERLAPPEDWINDOW;
        record.style = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX;
    } else {
        record.x = 0;
        record.y = 0;
        record.extendedStyle = 0;
        record.style = WS_POPUP | WS_CLIPCHILDREN;
    }
    record.menu = 0;

    m_cursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!PrepareWindow(record)) return AppLog::StartupFailed("the window could not be prepared");

    // Must be settled before Initialize, which copies the interval into the draw device settings.
    m_presentationInterval = static_cast<zk_int32>(
        PresentIntervalForFrameRateMode(m_frameRateMode, static_cast<zk_uint32>(m_presentationInterval)));
    AppLog::Line("pre-initialised");
    return true;
}

// Needs a successful PreInitialize, since the heaps, the back buffer size and the cursor come from
// there. Each step that comes up sets its flag or pointer straight away, so when a later step
// returns false the destructor knows what to take down.
bool MainApp::Initialize(HINSTANCE instance, HWND window) {
    AppSubsystems* subsystems = GetAppSubsystems();
    subsystems->Note("Initialize");
    m_window = window;
    m_instance = instance;
    m_mainThreadId = ZKKR::GetCurrentThreadId();
    ::GetClientRect(window, &m_clientRect);

    ZKKR::ZKAllocator* system = MainAppState::SystemHeap();
    subsystems->Note("FileLoadingService.Initialize");
    m_fileLoadingService = new (system) FileLoadingService();
    if (m_fileLoadingService == nullptr) return AppLog::StartupFailed("no memory for the file loading service");
    // The service works with three heaps: it gets the system heap it lives on, plus the file data
    // and global heaps.
    FileLoadingServiceSettings settings{system, GetHeapAllocator(kAppHeapFileData), GetHeapAllocator(kAppHeapGlobal),
                                        0xC00000};
    if (!ConfigureFileLoading(settings) || !m_fileLoadingService->Initialize(settings))
        return AppLog::StartupFailed("the file loading service could not be started");
    // A read given up for want of an answer is named on a line of its own, and so is each of
    // the start-up's own reads that fails.
    m_fileLoadingService->SetLineWriter(&AppLog::Line);
    StartupLoadLedger::SetLineWriter(&MainAppState::StartupResourceLine);
    // On the headless run's virtual clock a load takes no frame, so that two runs see the same
    // loads in the same frames however fast the loader threads go.
    m_fileLoadingService->SetSettling(plat::win32::GetHeadlessOptions().clock == plat::win32::ClockKind::Virtual);
    // A save or load likewise takes no frame there.
    SaveLoadSystem::SetSettling(plat::win32::GetHeadlessOptions().clock == plat::win32::ClockKind::Virtual);

    subsystems->Note("MountFileSystems");
    if (!MountFileSystems()) return AppLog::StartupFailed("the file systems could not be mounted");

    subsystems->Note("Steam.Init");
    {
        // Connect writes its reason into this string, which becomes the start-up failure line. It
        // comes before SteamAPI_Init, and Terminate undoes the two in the opposite order.
        std::string hubError;
        if (!AppPlatformHub::Connect(hubError)) return AppLog::StartupFailed(hubError);
    }
    if (!SteamAPI_Init()) return AppLog::StartupFailed("the online platform could not be initialised");
    ISteamClient* client = SteamClient();
    ISteamUtils* utils = SteamUtils();
    if (client == nullptr || utils == nullptr)
        return AppLog::StartupFailed("the online platform has no client or utilities");
    // Both interface pointers are tested above because they are used directly here. Warnings then
    // go to a function that drops them.
    client->SetWarningMessageHook(&MainAppState::IgnoreWarning);
    utils->SetOverlayNotificationPosition(k_EPositionTopRight);

    {
        // An empty configuration reaches InitializeInput as a count of 0, and data() may then be
        // null. The vector ends with this block.
        std::vector<AppKeyConfigTriple> triples;
        LoadKeyConfiguration(triples);
        if (!subsystems->InitializeInput(system, triples.data(), triples.size()))
            return AppLog::StartupFailed("the input devices could not be initialised");
    }

    AppDrawDeviceSettings device;
    device.allocator = GetHeapAllocator(kAppHeapGraphicsMain);
    device.width = m_backBufferWidth;
    device.height = m_backBufferHeight;
    device.multiSampleType = m_multiSampleType;
    device.presentationInterval = m_presentationInterval;
    device.windowed = m_windowed ? 1 : 0;
    device.window = window;
    device.flag2 = 0;
    // ConfigureDrawDevice runs first and may adjust or refuse the settings; if it returns false,
    // InitializeDrawSystem is not called.
    if (!ConfigureDrawDevice(device) || !subsystems->InitializeDrawSystem(device))
        return AppLog::StartupFailed("the graphics device could not be created");
    m_drawSystemUp = true;
    // Interface elements are scaled alike on both axes. At a high resolution, 100 units become
    // 150.
    m_interfaceScaleX = m_interfaceScaleY = subsystems->IsHighResolution() ? 1.5f : 1.0f;

    if (!subsystems->InitializeDrawCommands(GetHeapAllocator(kAppHeapGraphicsMain), 0x1C0000))
        return AppLog::StartupFailed("the draw command thread could not be started");
    m_drawCommandsUp = true;
    // The flag keeps the handler from being registered twice and tells Finalize and the destructor
    // whether there is one to unregister.
    if (!m_deviceLostHandlerUp) {
        subsystems->RegisterDeviceLostHandler(this);
        m_deviceLostHandlerUp = true;
    }
    subsystems->Note("InitializeShaders");
    if (!InitializeShaders()) return AppLog::StartupFailed("the model shaders could not be set up");
    if (!subsystems->InitializeFontRenderer()) return AppLog::StartupFailed("the font renderer could not be initialised");
    m_fontRendererUp = true;
    if (!subsystems->InitializeFilterManager())
        return AppLog::StartupFailed("the filter manager could not be initialised");
    m_filterManagerUp = true;
    // Takes the size from the draw system, not from the back buffer members, so it has to follow
    // InitializeDrawSystem.
    if (!subsystems->InitializeGui(subsystems->GetScreenWidth(), subsystems->GetScreenHeight(),
                                   GetHeapAllocator(kAppHeapGui)))
        return AppLog::StartupFailed("the debug GUI could not be initialised");
    // Unlike the steps above, sound may fail without ending the start: the result is just stored,
    // and shutdown skips the sound manager when it is false. A null debug manager is accepted in
    // the same way.
    m_soundManagerUp = CreateSoundManager(GetHeapAllocator(kAppHeapSound));
    m_debugManager = CreateDebugManager(GetHeapAllocator(kAppHeapDebug));
    if (m_debugManager != nullptr) {
        subsystems->Note("DebugManager.Initialize");
        m_debugManager->Initialize();
    }
    subsystems->Note("LogWindowManager.Create");
    m_logWindowManager = new (system) Win32LogWindowManager();
    subsystems->Note("InitializeFramework");
    if (!InitializeFramework()) return AppLog::StartupFailed("the application framework could not be initialised");
    SetCursor(m_cursor);
    AppLog::Line("initialised");
    return true;
}

// Takes down what Initialize brought up, users before what they use: the framework first, then
// debug manager, sound, GUI, fonts and filters, then the draw command thread, and the draw system
// after that. Input, file loading and the heaps stay for Terminate.
void MainApp::Finalize() {
    AppSubsystems* subsystems = GetAppSubsystems();
    subsystems->Note("Finalize");
    // Has to come first: the last frame must be complete before anything it draws with is
    // destroyed.
    FinishFrame();
    subsystems->Note("FinalizeFramework");
    FinalizeFramework();
    if (m_logWindowManager != nullptr) {
        // Puts the window positions into the user properties in memory. They reach the file
        // through SaveUserProperties in Terminate, so this must happen before that call and before
        // the manager is deleted.
        m_logWindowManager->SaveSettings(*this);
        subsystems->Note("LogWindowManager.Destroy");
        ZKKR::DeleteObject(m_logWindowManager, ZKKR::GetAllocatorOf(m_logWindowManager));
        m_logWindowManager = nullptr;
    }
    if (m_debugManager != nullptr) {
        subsystems->Note("DebugManager.Finalize");
        m_debugManager->Finalize();
        ZKKR::DeleteObject(m_debugManager, GetHeapAllocator(kAppHeapDebug));
        m_debugManager = nullptr;
    }
    if (m_soundManagerUp) {
        subsystems->FinalizeSoundManager();
        m_soundManagerUp = false;
    }
    SetFrameTimeGraph(nullptr, nullptr);
    if (subsystems->HasGui()) subsystems->FinalizeGui();
    if (m_fontRendererUp) subsystems->FinalizeFontRenderer();
    m_fontRendererUp = false;
    if (m_filterManagerUp) subsystems->FinalizeFilterManager();
    m_filterManagerUp = false;
    if (m_drawCommandsUp) {
        // Every list handed to the draw command thread has been replayed by now (the last frame
        // was waited for by FinishFrame above).
        char lists[96];
        // The buffer holds the longest line: 33 fixed characters, two counts of up to 20 digits
        // and the terminator make 74 of 96. The counts are read before FinalizeDrawCommands ends
        // the thread they describe.
        std::snprintf(lists, sizeof(lists), "draw lists submitted %llu, completed %llu",
                      static_cast<unsigned long long>(subsystems->GetSubmittedListCount()),
                      static_cast<unsigned long long>(subsystems->GetCompletedListCount()));
        AppLog::Line(lists);
        subsystems->FinalizeDrawCommands();
    }
    m_drawCommandsUp = false;
    if (m_deviceLostHandlerUp) subsystems->UnregisterDeviceLostHandler(this);
    m_deviceLostHandlerUp = false;
    // The frames the headless layer started: each an update and, unless the frame-skip governor
    // drops it, a draw.
    char run[48];
    std::snprintf(run, sizeof(run), "frames run %d", static_cast<int>(plat::win32::GetFramesRun()));
    AppLog::Line(run);
    if (subsystems->HasDrawSystem()) {
        // Every drawn frame has been presented by now (the last one by FinishFrame above).
        char line[96];
        // GetPresentCount is asked while the draw system is still up, so this line is written
        // before FinalizeDrawSystem.
        std::snprintf(line, sizeof(line), "frames drawn %u, presented %u", m_framesDrawn,
                      subsystems->GetPresentCount());
        AppLog::Line(line);
        subsystems->FinalizeDrawSystem();
    }
    m_drawSystemUp = false;
    m_window = nullptr;
    subsystems->Note("FinalizeTaskWorkers");
    FinalizeTaskWorkers();
    AppLog::Line("finalised");
}

// Follows Finalize and releases the services that drawing did not depend on. The heaps go near the
// end because input, file loading and the network service hold memory from them.
void MainApp::Terminate() {
    AppSubsystems* subsystems = GetAppSubsystems();
    subsystems->Note("Terminate");
    if (subsystems->HasInput()) subsystems->FinalizeInput();
    if (m_fileLoadingService != nullptr) {
        subsystems->Note("FileLoadingService.Finalize");
        m_fileLoadingService->Finalize();
        ZKKR::DeleteObject(m_fileLoadingService, ZKKR::GetAllocatorOf(m_fileLoadingService));
        m_fileLoadingService = nullptr;
    }
    UnmountFileSystems();
    // The scripts themselves stay with their owners, which are gone by now.
    subsystems->Note("StateScripts.Shutdown");
    Orvane::ShutdownManager();
    subsystems->Note("SaveUserProperties");
    SaveUserProperties();
    delete m_listeners;
    m_listeners = nullptr;
    subsystems->Note("Steam.Shutdown");
    // The reverse of the start, where the hub was connected before SteamAPI_Init.
    SteamAPI_Shutdown();
    AppPlatformHub::Disconnect();
    // The network service allocates from the network heap: a start-up that never ran its
    // shutdown hooks stops it here, before the heap goes.
    if (subsystems->IsNetworkServiceStarted()) subsystems->StopNetworkService();
    if (m_memoryManager != nullptr) {
        subsystems->Note("ReleaseHeaps");
        m_memoryManager->ReleaseHeaps();
        ZKKR::DeleteObject(m_memoryManager, m_memoryManagerHeap);
        m_memoryManager = nullptr;
    }
    m_heapsCreated = false;
    AppLog::Line("terminated");
}

// ---------------------------------------------------------------------------------------------
// Properties

zk_int32 MainApp::GetIntProperty(const zk_wchar* key, zk_int32 defaultValue) const {
    // A user entry hides the title entry of the same key: with 40 in the user table and 0 in the
    // title table the result is 40. Once the user table has the key, the title table is not asked,
    // even if the text there is no number.
    if (m_userProperties->Contains(key)) return m_userProperties->GetInt(key, defaultValue);
    return m_titleProperties->GetInt(key, defaultValue);
}

void MainApp::GetStringProperty(const zk_wchar* key, const zk_wchar* defaultValue, zk_wchar* output,
                                zk_size_t capacity) const {
    // Besides guarding the pointer, this keeps capacity - 1 below from wrapping round to a huge
    // value when the capacity is 0.
    if (output == nullptr || capacity == 0) return;
    const ZKSY::SettingsTable& set = m_userProperties->Contains(key) ? *m_userProperties : *m_titleProperties;
    const ZKTX::ZKWString value = set.Get(key, defaultValue);
    // Leaves room for the terminator and cuts what does not fit. With capacity 4, a value of six
    // characters gives n = 3, and the terminator goes to output[3]; with capacity 1 just the
    // terminator is written.
    const zk_size_t n = value.size() < capacity - 1 ? value.size() : capacity - 1;
    for (zk_size_t i = 0; i < n; ++i) output[i] = value[i];
    output[n] = 0;
}

void MainApp::SetStringProperty(const zk_wchar* key, const zk_wchar* value) { m_userProperties->Set(key, value); }

void Win32LogWindow::SaveSettings(MainApp& app) const {
    if (app.GetUserProperties() == nullptr) return;
    const struct {
        const char16_t* key;
        zk_int32 value;
    } fields[] = {{u"PosX", m_x}, {u"PosY", m_y}, {u"Width", m_width}, {u"Height", m_height}, {u"LineNum", m_lines}};
    for (const auto& field : fields) {
        // A window named Main stores its left edge under Debug.Logger.Window.Main.PosX. Two
        // windows of the same name would overwrite each other's entries.
        const std::u16string key = u"Debug.Logger.Window." + m_name + u"." + field.key;
        app.SetIntProperty(key.c_str(), field.value);
    }
}

void MainApp::SetIntProperty(const zk_wchar* key, zk_int32 value) {
    // Wide enough for any value: -2147483648 takes 11 characters, and the terminator makes 12.
    zk_wchar text[16];
    ZKTX::FormatString(text, 16, u"%d", value);
    m_userProperties->Set(key, text);
}

bool MainApp::ReadFileAtOnce(Memory& memory, const zk_wchar* path) {
    // Declared before the stream, which is opened on its address, so that it is destroyed after
    // the stream.
    FileHandle handle(path, nullptr);
    ZKIO::ZKFileInputStream stream;
    if (!stream.Open(&handle, false)) return false;
    const zk_uint64 size = handle.GetSize();
    bool loaded = false;
    // The files read this way are a few kilobytes; anything past 16 MiB is not one of them.
    if (size > 0 && size <= 0x1000000) {
        auto* bytes = static_cast<zk_uint8*>(memory.Allocate(static_cast<zk_size_t>(size)));
        zk_uint32 total = 0;
        // One Read may deliver less than asked for, so the loop goes on from where the last one
        // ended: a file of 5000 bytes might arrive as 4096 and then 904. A result of 0 or less
        // ends the loop early.
        while (bytes != nullptr && total < size) {
            const zk_int32 got = stream.Read(bytes + total, static_cast<zk_uint32>(size) - total);
            if (got <= 0) break;
            total += static_cast<zk_uint32>(got);
        }
        loaded = bytes != nullptr && total == size;
        // A partly read file is given back here, so the caller gets either the complete contents
        // or false.
        if (!loaded) memory.Free();
    }
    stream.Close();
    return loaded;
}

bool MainApp::LoadPropertiesFile(ZKSY::SettingsTable& set, const zk_wchar* path) {
    Memory block(GetHeapAllocator(kAppHeapTemp));
    // On failure the table is left untouched, because parsing has not begun.
    if (!ReadFileAtOnce(block, path)) return false;
    return set.LoadFromText(static_cast<const char*>(block.GetData()), static_cast<zk_uint32>(block.GetSize()), 0, true);
}

bool MainApp::SaveUserProperties() {
    FileHandle handle(u"title:/userconfig.properties", nullptr);
    ZKIO::ZKFileOutputStream stream;
    if (!stream.Open(&handle, false, false, false)) return false;
    // Without this, text shorter than the old file would leave the old tail behind: 900 bytes
    // written over 1000 would keep the last 100. It must be set before Close, where it takes
    // effect.
    stream.SetTruncateOnClose(true);
    const bool saved = m_userProperties->Save(&stream, 0);
    stream.Close();
    return saved;
}

// ---------------------------------------------------------------------------------------------
// Listeners, heaps, files

void MainApp::AddDisplayModeListener(AppSystemMessageListener* listener) {
    // The list exists from PreInitialize to Terminate; outside that time the call does nothing.
    // The pointer is stored without ownership, so a listener must remove itself before it is
    // destroyed. Adding it twice means it is called twice.
    if (m_listeners != nullptr) m_listeners->push_back(listener);
}

void MainApp::RemoveDisplayModeListener(AppSystemMessageListener* listener) {
    if (m_listeners == nullptr) return;
    for (auto it = m_listeners->begin(); it != m_listeners->end(); ++it) {
        if (*it == listener) {
            // Erasing invalidates the iterator, hence the return. One entry goes per call, so a
            // listener added twice needs two removals.
            m_listeners->erase(it);
            return;
        }
    }
}

void MainApp::NotifyScreenResized(zk_int32 width, zk_int32 height) {
    if (m_listeners == nullptr) return;
    // Calls listeners in the order they were added. They must not add or remove entries from
    // inside the call, as that would invalidate this loop.
    for (AppSystemMessageListener* listener : *m_listeners) listener->OnScreenSizeChanged(width, height);
}

void MainApp::OnDisplayModeChanged(zk_uint32 flags) {
    if (m_listeners == nullptr) return;
    for (AppSystemMessageListener* listener : *m_listeners) listener->OnSettingsChanged(flags);
}

ZKKR::ZKAllocator* MainApp::GetHeapAllocatorOf(zk_int32 heapId) { return GetHeapAllocator(heapId); }

// The leading :: picks the free function; without it the name would find this member and call
// itself.
bool MainApp::LoadFileToMemory(Memory& memory, const zk_wchar* path) { return ::LoadFileToMemory(memory, path); }

void MainApp::GetResolutionList(std::vector<AppDisplayMode>& list, bool fromDevice) {
    (void)fromDevice;
    // Earlier contents are dropped in both cases. Without a draw system the list holds one entry,
    // the current back buffer size.
    list.clear();
    AppSubsystems* subsystems = GetAppSubsystems();
    if (subsystems->HasDrawSystem())
        subsystems->GetModeList(list);
    else
        list.push_back({m_backBufferWidth, m_backBufferHeight});
}

// PreInitialize passes the back buffer members themselves, so the two size assignments then leave
// them unchanged and the windowed flag is what changes.
bool MainApp::LoadGraphicsConfig(zk_int32& width, zk_int32& height, bool& windowed) {
    width = m_backBufferWidth;
    height = m_backBufferHeight;
    windowed = true;
    return true;
}
