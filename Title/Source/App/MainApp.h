// The application object: one per process, built on the stack of the entry function and reached
// through GetMainApp. It owns the memory manager, the file loading service, the two property sets,
// the key-record queue, the listeners and the frame timer, and drives start-up (PreInitialize,
// Initialize), frames (Idle, Frame) and shutdown (Finalize from WM_DESTROY, Terminate after the
// message loop) through its virtual hooks; RaveloMainApp fills them for the game. The services
// whose subsystems come later are reached through AppSubsystems. Main thread only.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "GuiFramework/TGUIObjectPtr.h"
#include "Platform/Win32Ui/WinTypes.h"
#include "Title/Source/App/AppKeyRecordQueue.h"
#include "Title/Source/Game/World/Manager/AppScene.h"
#include "Title/Source/Graphics/Draw/AppSystemMessageListener.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/FrameTimer.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKSY {
class SettingsTable;
}
class AppMemoryManager;
class MtTaskWorkerPool;
struct AppHeapSizeRecord;
class FileLoadingService;
struct FileLoadingServiceSettings;
class Memory;
class DebugManager;
class GUITimeGraph;
class GUITimeGraphLine;

// The window-creation record the entry hands to PreInitialize and then to window creation.
struct AppWindowRecord {
    zk_int32 x;
    zk_int32 y;
    zk_int32 width;
    zk_int32 height;
    zk_uint32 extendedStyle;
    zk_uint32 style;
    zk_uint32 menu;  // 0: no menu
    HINSTANCE instance;
};

class MainApp;

// One log window's place and size and the lines it shows, kept in the user properties under
// "Debug.Logger.Window.<name>.<key>".
class Win32LogWindow {
public:
    Win32LogWindow() = default;
    explicit Win32LogWindow(const zk_wchar* name) : m_name(name != nullptr ? name : u"") {}
    void SetGeometry(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height) {
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
    }
    void SetLineCount(zk_int32 lines) { m_lines = lines; }
    const std::u16string& GetName() const { return m_name; }
    // Sets "PosX", "PosY", "Width", "Height" and "LineNum", in this order, each as "%d".
    void SaveSettings(MainApp& app) const;

private:
    std::u16string m_name;
    zk_int32 m_x = 0, m_y = 0, m_width = 0, m_height = 0, m_lines = 0;
};

// Holds up to 16 log windows on the system heap; nothing opens one yet. The application saves
// their settings as it finalises, before the manager goes.
class Win32LogWindowManager {
public:
    static constexpr zk_int32 kCapacity = 16;
    zk_int32 GetCount() const { return m_count; }
    // Null when the manager is full.
    Win32LogWindow* Add(const zk_wchar* name) {
        if (m_count >= kCapacity) return nullptr;
        m_windows[m_count] = Win32LogWindow(name);
        return &m_windows[m_count++];
    }
    void SaveSettings(MainApp& app) const {
        for (zk_int32 i = 0; i < m_count; ++i) m_windows[i].SaveSettings(app);
    }

private:
    Win32LogWindow m_windows[kCapacity];
    zk_int32 m_count = 0;
};

class MainApp : public AppSystemMessageSource {
public:
    MainApp();
    ~MainApp() override;
    MainApp(const MainApp&) = delete;
    MainApp& operator=(const MainApp&) = delete;

    // Start-up and shutdown, in the entry's order.
    bool PreInitialize(AppWindowRecord& record, const zk_wchar* commandLine);
    bool Initialize(HINSTANCE instance, HWND window);
    void Finalize();
    void Terminate();

    // The application's part of the window procedure.
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Frames: the message loop's idle step, one frame (also from WM_TIMER), and its parts.
    void Idle();
    void Frame();
    void Update(zk_float32 frameTime);
    void Draw();
    void FinishFrame();
    void SetFrameRateMode(zk_int32 mode);

    // Window state.
    void SetActive(bool active);
    void SetTopmost(bool topmost);
    // Modes 0 to 3 (others change nothing): stores the mode and hands the draw system pending
    // display settings of preset 5, 1, 2 or 3.
    void SetDisplaySetting(zk_int32 mode);
    zk_int32 GetDisplaySetting() const { return m_displaySetting; }
    void StartModalTimer();
    void StopModalTimer();
    bool ChangeDisplayMode(zk_int32 width, zk_int32 height, bool fullScreen);
    void OnClientResized();
    void PushKeyDown(WPARAM wparam, LPARAM lparam) { PushKey(256, wparam, lparam); }
    void PushKeyUp(WPARAM wparam, LPARAM lparam) { PushKey(257, wparam, lparam); }
    void PushChar(WPARAM wparam, LPARAM lparam) { PushKey(258, wparam, lparam); }
    bool PopKeyRecord(AppKeyRecord& record) { return m_keyRecords.Pop(record); }
    void TranslateMouseMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Properties: reads look in the user set first, then the title set; writes go to the user set.
    zk_int32 GetIntProperty(const zk_wchar* key, zk_int32 defaultValue) const;
    void GetStringProperty(const zk_wchar* key, const zk_wchar* defaultValue, zk_wchar* output,
                           zk_size_t capacity) const;
    void SetStringProperty(const zk_wchar* key, const zk_wchar* value);
    void SetIntProperty(const zk_wchar* key, zk_int32 value);
    // Reads the whole file into the set; a missing or unreadable file leaves the set empty.
    static bool LoadPropertiesFile(ZKSY::SettingsTable& set, const zk_wchar* path);
    bool SaveUserProperties();

    void AddDisplayModeListener(AppSystemMessageListener* listener) override;
    void RemoveDisplayModeListener(AppSystemMessageListener* listener) override;
    void NotifyScreenResized(zk_int32 width, zk_int32 height);

    static ZKKR::ZKAllocator* GetHeapAllocatorOf(zk_int32 heapId);
    // Application objects constructed in this process (tests see whether one was made).
    static zk_int32 GetConstructionCount();
    static bool LoadFileToMemory(Memory& memory, const zk_wchar* path);
    // Reads a start-up file whole, at once, without the loading service (whose wait polls with
    // sleeps); false for a missing, empty or unreadable file or one past 16 MiB (memory then holds
    // nothing).
    static bool ReadFileAtOnce(Memory& memory, const zk_wchar* path);

    // The 32 hooks, in slot order after the destructor.
    virtual bool PrepareWindow(AppWindowRecord& record) { (void)record; return true; }
    virtual MtTaskWorkerPool* GetTaskWorkerPool() { return nullptr; }
    virtual void AddDebugMenuItems(void* menu) { (void)menu; }
    virtual bool IsDebugCommandHandled(zk_uint32 command) { (void)command; return false; }
    virtual void OnMouseEvent(const AppMouseEvent& event) { (void)event; }
    virtual bool IsFrameworkQuery() { return true; }
    virtual zk_int32 GetFrameworkLevel() { return 0; }
    virtual void OnDeviceLost() {}
    virtual void OnDeviceReset() {}
    virtual bool UseDeferredDrawing() { return true; }
    virtual void OnDisplayModeChanged(zk_uint32 flags);
    virtual bool CanClose() { return true; }
    virtual void GetResolutionList(std::vector<AppDisplayMode>& list, bool fromDevice);
    virtual bool ConfigureHeaps(AppHeapSizeRecord& record) { (void)record; return true; }
    virtual bool ConfigureFileLoading(FileLoadingServiceSettings& settings) { (void)settings; return true; }
    virtual bool ConfigureDrawDevice(AppDrawDeviceSettings& settings) { (void)settings; return true; }
    virtual bool OnHeapsCreated() { return true; }
    virtual bool MountFileSystems() { return true; }
    virtual bool InitializeShaders() { return true; }
    virtual bool InitializeFramework() { return true; }
    virtual void UpdateFramework(zk_float32 frameTime) { (void)frameTime; }
    virtual void DrawFramework(AppDrawContext* context) { (void)context; }
    virtual void PreDrawFramework(AppDrawDevice* device) { (void)device; }
    virtual void OnPropertiesLoaded(ZKSY::SettingsTable& title) { (void)title; }
    virtual void FinalizeFramework() {}
    virtual void FinalizeTaskWorkers() {}
    virtual bool CreateSoundManager(ZKKR::ZKAllocator* heap) { (void)heap; return false; }
    virtual DebugManager* CreateDebugManager(ZKKR::ZKAllocator* heap) { (void)heap; return nullptr; }
    virtual zk_int32 LoadKeyConfiguration(std::vector<AppKeyConfigTriple>& triples) { (void)triples; return 0; }
    virtual void EnumerateDisplayModes() {}
    virtual bool LoadGraphicsConfig(zk_int32& width, zk_int32& height, bool& windowed);
    // Undoes what MountFileSystems set up beyond the archives (the path aliases), from Terminate
    // before the heaps go: the class library keeps its alias table past the application's heaps.
    virtual void UnmountFileSystems() {}

    // State the window procedure, the frame and the tests read.
    HWND GetWindow() const { return m_window; }
    // The operating-system id of the thread that ran Initialize: the main thread.
    zk_uint32 GetMainThreadId() const { return m_mainThreadId; }
    HINSTANCE GetInstance() const { return m_instance; }
    const RECT& GetClientRect() const { return m_clientRect; }
    bool IsActive() const { return m_active; }
    // Keyboard play: the keyboard and mouse bindings drive pad state 0 (on by default).
    bool IsKeyboardPlay() const { return m_keyboardPlay; }
    void SetKeyboardPlay(bool on) { m_keyboardPlay = on; }
    bool IsTopmost() const { return m_topmost; }
    bool IsCloseRequested() const { return m_closeRequested; }
    void RequestClose() { m_closeRequested = true; }
    bool IsModalTimerRunning() const { return m_modalTimerRunning; }
    bool IsInsideFrame() const { return m_insideFrame; }
    // Frames drawn since start-up (each is presented when it is finished).
    zk_uint32 GetFramesDrawn() const { return m_framesDrawn; }
    bool IsPendingRestore() const { return m_pendingRestore; }
    bool IsInputCaptured() const { return m_inputCaptured; }
    void SetInputCaptured(bool captured) { m_inputCaptured = captured; }
    bool IsCursorOutside() const { return m_cursorOutside; }
    zk_int32 GetDragState() const { return m_dragState; }
    zk_uint32 GetKeyRecordCount() const { return m_keyRecords.GetCount(); }
    zk_int32 GetBackBufferWidth() const { return m_backBufferWidth; }
    zk_int32 GetBackBufferHeight() const { return m_backBufferHeight; }
    zk_int32 GetMultiSampleType() const { return m_multiSampleType; }
    zk_int32 GetPresentationInterval() const { return m_presentationInterval; }
    zk_int32 GetFrameRateMode() const { return m_frameRateMode; }
    bool IsWindowed() const { return m_windowed; }
    void SetFixedStep(bool fixed) { m_fixedStep = fixed; }
    void SetFrameLimiter(bool on) { m_frameLimiter = on; }
    bool IsSkipDrawing() const { return m_skipDrawing; }
    // The load gate: while its flag is set and loads are pending, no map area starts loading its
    // files (each waits idle). Open at start: the flag clear, no loads pending.
    void SetLoadGateFlag(bool flag) { m_loadGateFlag = flag; }
    void SetLoadGatePendingLoads(zk_int32 count) { m_loadGatePendingLoads = count; }
    bool GetLoadGateFlag() const { return m_loadGateFlag; }
    zk_int32 GetLoadGatePendingLoads() const { return m_loadGatePendingLoads; }
    bool IsLoadGateBusy() const { return m_loadGateFlag && m_loadGatePendingLoads != 0; }
    zk_float32 GetInterfaceScaleX() const { return m_interfaceScaleX; }
    zk_float32 GetInterfaceScaleY() const { return m_interfaceScaleY; }
    // The game window's own cursor.
    HCURSOR GetWindowCursor() const { return m_cursor; }
    zk_float32 GetLastFrameTime() const { return m_lastFrameTime; }
    FrameTimer& GetFrameTimer() { return m_timer; }
    // The frame-time graph and its line, which each update feeds with the frame time and the frame
    // timer's frames per second while they are set and alive. Both start null; the application
    // holds a reference on each until it finalises (before the GUI goes). Null clears.
    void SetFrameTimeGraph(GUITimeGraph* graph, GUITimeGraphLine* line);
    GUITimeGraph* GetFrameTimeGraph() const { return m_frameTimeGraph.Get(); }
    GUITimeGraphLine* GetFrameTimeGraphLine() const { return m_frameTimeGraphLine.Get(); }
    // Between start-up step 13 and finalisation, else null.
    Win32LogWindowManager* GetLogWindowManager() const { return m_logWindowManager; }
    AppMemoryManager* GetMemoryManager() const { return m_memoryManager; }
    FileLoadingService* GetFileLoadingServiceObject() const { return m_fileLoadingService; }
    ZKSY::SettingsTable* GetTitleProperties() const { return m_titleProperties; }
    ZKSY::SettingsTable* GetUserProperties() const { return m_userProperties; }
    zk_size_t GetListenerCount() const { return m_listeners != nullptr ? m_listeners->size() : 0; }

protected:
    void PushKey(zk_uint32 message, WPARAM wparam, LPARAM lparam);
    void ToggleFullScreen();
    void FeedFrameTimeGraph(zk_float32 frameTime);

    HWND m_window = nullptr;
    HINSTANCE m_instance = nullptr;
    HCURSOR m_cursor = nullptr;
    RECT m_clientRect{0, 0, 0, 0};
    bool m_active = true;
    AppMemoryManager* m_memoryManager = nullptr;
    ZKKR::ZKAllocator* m_memoryManagerHeap = nullptr;
    FileLoadingService* m_fileLoadingService = nullptr;
    DebugManager* m_debugManager = nullptr;
    zk_uint32 m_mainThreadId = 0;
    Win32LogWindowManager* m_logWindowManager = nullptr;
    bool m_drawCommandsUp = false;
    bool m_fontRendererUp = false;
    bool m_filterManagerUp = false;
    bool m_soundManagerUp = false;
    bool m_deviceLostHandlerUp = false;
    bool m_drawSystemUp = false;  // this application started the draw system and has not finalised it
    AppKeyRecordQueue m_keyRecords;
    FrameTimer m_timer;
    GuiFramework::TGUIObjectPtr<GUITimeGraph> m_frameTimeGraph;
    GuiFramework::TGUIObjectPtr<GUITimeGraphLine> m_frameTimeGraphLine;
    bool m_topmost = false;
    zk_int32 m_displaySetting = 0;
    bool m_frameLimiter = true;
    bool m_keyboardPlay = true;
    bool m_inputCaptured = false;
    bool m_modalTimerRunning = false;
    bool m_insideSizeMove = false;
    bool m_insideFrame = false;
    bool m_closeRequested = false;
    bool m_cursorOutside = true;
    bool m_wasMinimized = false;
    bool m_pendingRestore = false;
    bool m_loadGateFlag = false;
    zk_int32 m_loadGatePendingLoads = 0;
    zk_int32 m_backBufferWidth = 1280;
    zk_int32 m_backBufferHeight = 720;
    zk_int32 m_presentationInterval = 1;
    zk_int32 m_multiSampleType = 0;
    bool m_windowed = true;
    zk_int32 m_frameRateMode = 1;
    bool m_fixedStep = false;
    ZKSY::SettingsTable* m_titleProperties = nullptr;
    ZKSY::SettingsTable* m_userProperties = nullptr;
    std::vector<AppSystemMessageListener*>* m_listeners = nullptr;
    bool m_frameDrawn = false;
    zk_uint32 m_framesDrawn = 0;
    bool m_deferredFrame = false;
    zk_uint64 m_submittedList = 0;
    bool m_skipDrawing = false;
    zk_float32 m_interfaceScaleX = 1.0f;
    zk_float32 m_interfaceScaleY = 1.0f;
    zk_int32 m_dragState = 0;
    bool m_mouseCaptured = false;
    bool m_insideDraw = false;
    zk_int32 m_frameEndResult = 0;
    zk_float32 m_lastFrameTime = 0.0f;
    bool m_heapsCreated = false;
    std::mutex m_applicationLock;
};

// The application while one exists, else null.
MainApp* GetMainApp();

class GameApplication;
// The current application as the game sees it (GetGameApplication); the application object
// registers it while it is the current one.
GameApplication* GetMainAppGameHooks();
