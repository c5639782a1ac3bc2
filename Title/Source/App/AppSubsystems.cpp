#include "Title/Source/App/AppSubsystems.h"

#include "Title/Source/Network/Session/NetBasicManager.h"


#include <cstdio>
#include <string>
#include <memory>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Title/Source/Graphics/AppModel/MaterialSystem.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Platform/D3D9/D3D9.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppInputHost.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/App/MainApp.h"
#include "Title/Source/App/AppGUISystem.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIWindowManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace AppSubsystemsFonts {
// The font table changes only once the draw command thread has drawn the frame in flight.
void FinishApplicationFrame() {
    if (MainApp* app = GetMainApp()) app->FinishFrame();
}
}  // namespace AppSubsystemsFonts

namespace AppSubsystemsState {
AppSubsystems g_default;
AppSubsystems* g_current = nullptr;

// The application object and the draw system as the input object sees them.
class InputHost : public AppInputHost {
public:
    bool IsActive() override { return GetMainApp() == nullptr || GetMainApp()->IsActive(); }
    bool IsKeyboardPlay() override { return GetMainApp() != nullptr && GetMainApp()->IsKeyboardPlay(); }
    void AddSystemMessageListener(AppSystemMessageListener* listener) override {
        if (MainApp* app = GetMainApp()) app->AddDisplayModeListener(listener);
    }
    void RemoveSystemMessageListener(AppSystemMessageListener* listener) override {
        if (MainApp* app = GetMainApp()) app->RemoveDisplayModeListener(listener);
    }
    void GetScreenSize(zk_int32& width, zk_int32& height) override {
        width = GetAppSubsystems()->GetScreenWidth();
        height = GetAppSubsystems()->GetScreenHeight();
    }
    GuiFramework::GUISystem* GetGuiSystem() override { return GetAppSubsystems()->GetGuiSystem(); }
};
InputHost g_inputHost;

// What the front end's menu modes ask of the application: the subsystems in use keep the flag
// byte and reset their input; the save request goes to the running game's save-load system.
class MenuModeHooks : public FrontendEx::FexMenuModeApplication {
public:
    void SetInputFlag(zk_uint8 value) override { GetAppSubsystems()->SetInputSuspendFlag(value); }
    void ResetInputState() override { GetAppSubsystems()->ResetInputState(); }
    void RequestMenuSave() override {
        GameWorld* game = GetGameWorld();
        if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
            saves->RequestSave(SaveRequestCode::MenuClosed);
    }
};
MenuModeHooks g_menuModeHooks;

// Graphics and game code ask the object in use through their own interfaces: they are told of
// every change, starting with the default before any code runs.
void PublishCurrent() {
    AppSubsystems* current = GetAppSubsystems();
    SetGraphicsServices(current);
    SetInputServices(current);
}
struct PublishDefault {
    PublishDefault() { PublishCurrent(); }
};
PublishDefault g_publishDefault;
}  // namespace AppSubsystemsState

AppSubsystems* GetAppSubsystems() {
    return AppSubsystemsState::g_current != nullptr ? AppSubsystemsState::g_current : &AppSubsystemsState::g_default;
}

void SetAppSubsystems(AppSubsystems* subsystems) {
    AppSubsystemsState::g_current = subsystems;
    AppSubsystemsState::PublishCurrent();
}

bool AppSubsystems::PreInitializeSurveillance() {
    Note("Surveillance.PreInitialize");
    // The basic manager's start-up step: a surveillance that cannot be prepared stops the game.
    m_surveillancePreInitialized = NetBasicManager::PreInitialize();
    return m_surveillancePreInitialized;
}
bool AppSubsystems::StartNetworkService() {
    Note("NetworkService.Start");
    // The network heap becomes the record every later default start uses (the log appenders').
    ZKNW::NetworkServiceSettings settings;
    MakeDefaultNetworkStartParams(settings);
    if (settings.parentAllocator != nullptr) ZKNW::SetDefaultNetworkServiceSettings(&settings);
    m_networkServiceStarted = ZKNW::InitializeNetwork(nullptr);
    return m_networkServiceStarted;
}

void AppSubsystems::StopNetworkService() {
    Note("NetworkService.Stop");
    if (m_networkServiceStarted) ZKNW::FinalizeNetwork(0, 0);
    m_networkServiceStarted = false;
    // The network heap ends with the application: later starts go back to the system heap, also
    // while a log appender still holds the service (which keeps the allocator it started on).
    ZKNW::SetDefaultNetworkServiceSettings(nullptr);
}

bool AppSubsystems::InitializeInput(ZKKR::ZKAllocator* heap, const AppKeyConfigTriple* triples, zk_size_t count) {
    Note("Input.Initialize");
    if (m_appInput == nullptr && heap != nullptr) {
        // The input's devices come from a manager that lives exactly as long as the input, so
        // every device and input object is given back before the heaps and the input layer end.
        if (m_inputManager == nullptr) m_inputManager = new (heap) ZKUID::ZKUserInputManagerImpl(heap);
        if (m_inputManager != nullptr) m_appInput = new (heap) AppInput();
        if (m_appInput == nullptr) {
            // Nothing is left half made: FinalizeInput runs only for an input that started.
            ZKKR::DeleteObject(m_inputManager, heap);
            m_inputManager = nullptr;
            return false;
        }
        MainApp* app = GetMainApp();
        m_appInput->Initialize(heap, &AppSubsystemsState::g_inputHost, app != nullptr ? app->GetWindow() : nullptr, triples,
                               static_cast<zk_int32>(count), m_inputManager);
    }
    m_input = true;
    FrontendEx::SetFexMenuModeApplication(&AppSubsystemsState::g_menuModeHooks);
    return true;
}

void AppSubsystems::ResetInputState() {
    if (m_appInput != nullptr) m_appInput->ResetInputState();
}

void AppSubsystems::FinalizeInput() {
    Note("Input.Finalize");
    if (FrontendEx::GetFexMenuModeApplication() == &AppSubsystemsState::g_menuModeHooks)
        FrontendEx::SetFexMenuModeApplication(nullptr);
    m_inputSuspendFlag = 1;
    if (m_appInput != nullptr) {
        m_appInput->Finalize();
        ZKKR::DeleteObject(m_appInput, ZKKR::GetAllocatorOf(m_appInput));
    }
    m_appInput = nullptr;
    if (m_inputManager != nullptr) ZKKR::DeleteObject(m_inputManager, ZKKR::GetAllocatorOf(m_inputManager));
    m_inputManager = nullptr;
    m_input = false;
}

SoftKeyManager* AppSubsystems::GetSoftKeyManager() const {
    return m_appInput != nullptr ? m_appInput->GetSoftKeyManager() : nullptr;
}

void AppSubsystems::UpdateInput(zk_float32 frameTime, zk_int32 offsetX, zk_int32 offsetY) {
    Note("Input.Update");
    if (m_appInput == nullptr) return;
    m_appInput->GetMouse().Move(offsetX, offsetY);
    if (MainApp* app = GetMainApp()) m_appInput->SetCloseRequested(app->IsCloseRequested());
    m_appInput->Update(frameTime);
}

void AppSubsystems::InputMouseEvent(const AppMouseEvent& event) {
    Note("Input.MouseEvent");
    if (m_appInput != nullptr) m_appInput->OnMouseEvent(event);
}

void AppSubsystems::InputWindowMessage(void* window, zk_uint32 message, uintptr_t wparam, intptr_t lparam) {
    if (m_appInput != nullptr)
        m_appInput->OnWindowMessage(static_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                                    static_cast<LPARAM>(lparam));
}

void AppSubsystems::InputResetMouse(bool active) {
    Note("Input.ResetMouse");
    if (m_appInput != nullptr) m_appInput->GetMouse().ResetAndSuppress(active);
}

void AppSubsystems::InputCursorOutside(bool) { Note("Input.CursorOutside"); }

bool AppSubsystems::InitializeDrawSystem(const AppDrawDeviceSettings& settings) {
    Note("DrawSystem.Initialize");
    if (!CreateDrawDevice(settings)) return false;
    m_drawSystem = true;
    m_presentCount = 0;
    m_screenWidth = settings.width;
    m_screenHeight = settings.height;
    m_settings = GraphicsConfig();
    m_settings.fullScreen = settings.windowed != 0 ? 0 : 1;
    if (settings.windowed != 0) {
        m_settings.windowWidth = settings.width;
        m_settings.windowHeight = settings.height;
    } else {
        m_settings.fullScreenWidth = settings.width;
        m_settings.fullScreenHeight = settings.height;
    }
    m_hasPending = false;
    // What the quality governor and the quality-derived values read.
    SetCurrentGraphicsConfig(&m_settings);
    // The font system, with the built-in fallback font; font binder files register their sets
    // with it from now on.
    m_fontSystem = new ZKGR::ZKFontSystem(m_drawDevice, m_graphicsAllocator);
    m_fontSystem->Initialize(m_drawDevice, nullptr);
    m_fontRenderer = new AppFontRenderer(m_fontSystem, m_graphicsAllocator, &AppSubsystemsFonts::FinishApplicationFrame);
    m_fontRenderer->LoadShaders();
    AppFontRenderer::Install(m_fontRenderer);
    // The draw system's AddFont and RemoveFont go to the renderer.
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->SetFontRenderer(m_fontRenderer->GetFontLink());
    return true;
}

bool AppSubsystems::CreateDrawDevice(const AppDrawDeviceSettings& settings) {
    // One draw device per process: a second start without a finalise in between is refused.
    if (m_drawDevice != nullptr) return false;
    ZKKR::ZKAllocator* allocator = settings.allocator != nullptr ? settings.allocator : ZKKR::GetDefaultHeap();
    ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
    allocators->SetResourceAllocator(allocator);
    allocators->SetAllocator3(allocator);
    m_graphicsAllocator = allocator;
    // The draw system creates the device, its screen targets and default textures, and installs
    // itself as the resources' draw system and the current draw device.
    m_deviceDrawSystem = new DrawSystem();
    DrawSystemCreationParams params;
    params.allocator = allocator;
    params.width = settings.width;
    params.height = settings.height;
    params.multiSample = settings.multiSampleType;
    params.presentInterval = settings.presentationInterval;
    params.windowed = settings.windowed;
    params.window = settings.window;
    if (!m_deviceDrawSystem->Initialize(params)) {
        ReleaseDrawDevice();
        return false;
    }
    m_drawDevice = m_deviceDrawSystem->GetDevice();
    m_drawDevice->AddRef();
    return true;
}

void AppSubsystems::ReleaseDrawDevice() {
    ReleaseModelFactory();
    if (m_modelShaders != nullptr) m_modelShaders->ReleaseDeviceTextures();
    // A start that failed after making the filter manager never finalised it: its textures and
    // programs go before the device they live on.
    if (m_filterManager != nullptr) {
        m_filterManager->Finalize();
        delete m_filterManager;
        m_filterManager = nullptr;
    }
    if (m_deviceDrawSystem != nullptr) {
        // Finalize also stops the device being the current one.
        m_deviceDrawSystem->Finalize();
        delete m_deviceDrawSystem;
        m_deviceDrawSystem = nullptr;
    }
    // A start that failed, or an application never terminated, leaves the model shaders: their
    // binder and caches live on the graphics heap the application releases next. They go here,
    // after the draw system that listens to them and before the device their programs live on.
    ReleaseModelShaders();
    if (m_drawDevice != nullptr) {
        m_drawDevice->Unref();
        m_drawDevice = nullptr;
    }
    // The allocator may be a heap that goes away after the draw system: forget it.
    ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
    if (allocators->GetResourceAllocator() == m_graphicsAllocator) allocators->SetResourceAllocator(nullptr);
    if (allocators->GetAllocator3() == m_graphicsAllocator) allocators->SetAllocator3(nullptr);
    m_graphicsAllocator = nullptr;
}

void AppSubsystems::FinalizeDrawSystem() {
    Note("DrawSystem.Finalize");
    // The framework draw system's textures live on the device: a start that failed before the
    // framework was finalised leaves them here, and they go before the device does.
    delete m_frameworkDrawSystem;
    m_frameworkDrawSystem = nullptr;
    delete m_frameworkFilterServices;
    m_frameworkFilterServices = nullptr;
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->SetFontRenderer(nullptr);
    delete m_fontRenderer;  // removes its fonts and the font binder hooks
    m_fontRenderer = nullptr;
    delete m_fontSystem;
    m_fontSystem = nullptr;
    if (GetCurrentGraphicsConfig() == &m_settings) SetCurrentGraphicsConfig(nullptr);
    ReleaseDrawDevice();
    m_drawSystem = false;
    m_hasPending = false;
}
bool AppSubsystems::IsHighResolution() { return false; }
void AppSubsystems::RegisterDeviceLostHandler(MainApp* app) {
    Note("DeviceLostHandler.Register");
    if (m_drawDevice != nullptr && app != nullptr) m_drawDevice->RegisterDeviceLostHandler(app);
}

void AppSubsystems::UnregisterDeviceLostHandler(MainApp* app) {
    Note("DeviceLostHandler.Unregister");
    if (m_drawDevice != nullptr) m_drawDevice->UnregisterDeviceLostHandler(app);
}
void AppSubsystems::LockDrawSystem() {
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->Lock();
}

void AppSubsystems::UnlockDrawSystem() {
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->Unlock();
}

zk_int32 AppSubsystems::GetScreenWidth() const {
    return m_deviceDrawSystem != nullptr && m_deviceDrawSystem->IsCreated() ? m_deviceDrawSystem->GetScreenWidth()
                                                                            : m_screenWidth;
}

zk_int32 AppSubsystems::GetViewportOffsetX() const {
    return m_deviceDrawSystem != nullptr ? m_deviceDrawSystem->GetLetterbox().left : 0;
}

zk_int32 AppSubsystems::GetViewportOffsetY() const {
    return m_deviceDrawSystem != nullptr ? m_deviceDrawSystem->GetLetterbox().top : 0;
}

zk_int32 AppSubsystems::GetScreenHeight() const {
    return m_deviceDrawSystem != nullptr && m_deviceDrawSystem->IsCreated() ? m_deviceDrawSystem->GetScreenHeight()
                                                                            : m_screenHeight;
}

void AppSubsystems::BeginScene() {
    Note("DrawSystem.BeginScene");
    if (m_hasPending) ApplyPendingDisplaySettings();
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->BeginScene();
}

void AppSubsystems::ApplyPendingDisplaySettings() {
    // The draw system applies new display settings only between frames, then the application
    // writes them back.
    m_hasPending = false;
    // Sizes the adapter does not offer fall back to the defaults, as the real draw system's do.
    std::vector<AppDisplayMode> modes;
    GetModeList(modes);
    std::vector<GraphicsResolution> resolutions;
    for (const AppDisplayMode& mode : modes) resolutions.push_back({mode.width, mode.height});
    const GraphicsModeList list{resolutions.data(), static_cast<zk_uint32>(resolutions.size())};
    ApplyChangedGraphicsConfig(m_settings, m_pending, &list, &list);
    const bool fullScreen = m_settings.fullScreen != 0;
    m_screenWidth = fullScreen ? m_settings.fullScreenWidth : m_settings.windowWidth;
    m_screenHeight = fullScreen ? m_settings.fullScreenHeight : m_settings.windowHeight;
    ApplyDeviceMode(m_screenWidth, m_screenHeight, fullScreen);
    if (MainApp* app = GetMainApp()) app->OnDisplayModeChanged(1);
}

void AppSubsystems::DrawTextQueue() {
    if (m_fontSystem == nullptr) return;
    m_fontSystem->DrawQueue();
    ++m_textQueueFrames;
}

void AppSubsystems::EndScene() {
    Note("DrawSystem.EndScene");
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->EndScene();
    // What the front end drew in this frame becomes the last frame's counts.
    if (m_feRenderSystem != nullptr) m_feRenderSystem->EndFrame();
}

void AppSubsystems::Present() {
    Note("DrawSystem.Present");
    if (m_drawDevice == nullptr) return;
    // Mode 0: the resolution object waits for the frame when it paces by software.
    const zk_uint32 before = m_drawDevice->GetPresentCount();
    m_deviceDrawSystem->Present();
    if (m_drawDevice->GetPresentCount() != before) ++m_presentCount;
}

void AppSubsystems::UpdateColourFactor() {
    Note("DrawSystem.UpdateColourFactor");
    const double step = static_cast<double>(0.004f);
    const double base = static_cast<double>(0.8f);
    const auto s = static_cast<zk_float32>((100 - m_screenColour) * step + base);
    const zk_float32 factor[kColourFactorCount] = {s, s, s, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (zk_int32 i = 0; i < kColourFactorCount; ++i) m_colourFactor[i] = factor[i];
    // The draw system turns the factor into its colour control at the next end of scene.
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->SetColourControl(m_colourFactor);
}
// The draw system draws every frame on the immediate path while no draw command thread exists.
bool AppSubsystems::SupportsDeferredDrawing() {
    return m_deviceDrawSystem != nullptr && m_drawCommands != nullptr && m_drawCommands->IsInitialized();
}

bool AppSubsystems::ChangeDisplayMode(zk_int32& width, zk_int32& height, zk_uint32, zk_uint32, bool fullScreen) {
    Note("DrawSystem.ChangeDisplayMode");
    m_settings.fullScreen = fullScreen ? 1 : 0;
    width = fullScreen ? m_settings.fullScreenWidth : m_settings.windowWidth;
    height = fullScreen ? m_settings.fullScreenHeight : m_settings.windowHeight;
    m_screenWidth = width;
    m_screenHeight = height;
    return ApplyDeviceMode(width, height, fullScreen);
}

void AppSubsystems::ResizeBackBuffer(zk_int32 width, zk_int32 height) {
    Note("DrawSystem.Resize");
    m_screenWidth = width;
    m_screenHeight = height;
    if (IsWindowed()) ApplyDeviceMode(width, height, false);
}

bool AppSubsystems::ApplyDeviceMode(zk_int32 width, zk_int32 height, bool fullScreen) {
    if (m_drawDevice == nullptr) return true;
    if (width <= 0 || height <= 0) return false;
    // Full screen keeps the adapter's current refresh rate; a window has none.
    zk_int32 refresh = 0;
    if (fullScreen) {
        zk_int32 desktopWidth = 0, desktopHeight = 0, format = 0;
        if (!m_drawDevice->GetAdapterDisplayMode(&desktopWidth, &desktopHeight, &refresh, &format)) refresh = 0;
    }
    const D3DDISPLAYMODE mode{static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(refresh),
                              D3DFMT_A8R8G8B8};
    const bool changed = m_drawDevice->ChangeDisplayMode(&mode, !fullScreen);
    if (m_deviceDrawSystem != nullptr) m_deviceDrawSystem->SyncWithDevice();
    // The filter manager's working textures follow the back buffer.
    if (changed && m_filterManager != nullptr) m_filterManager->OnScreenSizeChanged(width, height);
    return changed;
}

void AppSubsystems::GetModeList(std::vector<AppDisplayMode>& modes) {
    // The adapter's modes in the back-buffer formats, each size once, in enumeration order.
    modes.clear();
    IDirect3D9* d3d = Direct3DCreate9(32);
    if (d3d == nullptr) return;
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) {
        const UINT count = d3d->GetAdapterModeCount(0, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            if (FAILED(d3d->EnumAdapterModes(0, format, i, &mode))) continue;
            const AppDisplayMode size{static_cast<zk_int32>(mode.Width), static_cast<zk_int32>(mode.Height)};
            bool listed = false;
            for (const AppDisplayMode& known : modes) listed = listed || (known.width == size.width && known.height == size.height);
            if (!listed) modes.push_back(size);
        }
    }
    d3d->Release();
}

void AppSubsystems::SetPresentationInterval(zk_int32 interval) {
    Note("DrawSystem.SetPresentationInterval");
    // The device applies the type at its next begin of scene.
    if (m_drawDevice != nullptr) m_drawDevice->SetRenderStateCache(ZKGR::kRenderStatePresentIntervalType, static_cast<zk_uint32>(interval));
}
void AppSubsystems::UpdateErrorTexture(zk_float32 frameTime) {
    if (m_deviceDrawSystem == nullptr) return;
    if (MdlErrorTexture* error = m_deviceDrawSystem->GetErrorTexture()) error->Update(frameTime);
}

void AppSubsystems::SetPendingDisplaySettings(const GraphicsConfig& settings) {
    m_pending = settings;
    m_hasPending = true;
}

void AppSubsystems::SetWindowedSize(zk_int32 width, zk_int32 height) {
    m_settings.windowWidth = width;
    m_settings.windowHeight = height;
}

void AppSubsystems::SetFullScreenSize(zk_int32 width, zk_int32 height) {
    m_settings.fullScreenWidth = width;
    m_settings.fullScreenHeight = height;
}

bool AppSubsystems::InitializeDrawCommands(ZKKR::ZKAllocator* graphicsHeap, zk_uint32 bufferSize) {
    Note("DrawCommands.Initialize");
    if (m_drawCommands != nullptr) return true;
    m_drawCommands = new DrawCommandSystem();
    m_drawCommands->SetDrawSystem(m_deviceDrawSystem);
    // Without the graphics heap (tools, tests) the lists come from the system heap.
    ZKKR::ZKAllocator* fallback = graphicsHeap == nullptr ? ::GetSystemHeapAllocator() : nullptr;
    if (!m_drawCommands->Initialize(fallback, graphicsHeap, bufferSize)) {
        delete m_drawCommands;
        m_drawCommands = nullptr;
        return false;
    }
    m_submittedLists = 0;
    return true;
}

void AppSubsystems::FinalizeDrawCommands() {
    Note("DrawCommands.Finalize");
    if (m_drawCommands == nullptr) return;
    delete m_deferredContext;
    m_deferredContext = nullptr;
    m_drawCommands->Shutdown();
    delete m_drawCommands;
    m_drawCommands = nullptr;
}

void AppSubsystems::BeginDeferredContext() {
    Note("DeferredContext.Begin");
    if (m_drawCommands == nullptr || m_deviceDrawSystem == nullptr) return;
    delete m_deferredContext;
    // The immediate context answers the device's render target 0 and depth surface, which the
    // recording starts with.
    m_deferredContext = new DrawDeferredContext(m_drawCommands, m_deviceDrawSystem->GetImmediateContext());
}

zk_uint64 AppSubsystems::SubmitDeferredContext() {
    Note("DeferredContext.Submit");
    if (m_drawCommands == nullptr) return 0;
    DrawCommandList* list = m_deferredContext != nullptr ? m_deferredContext->EndRecording() : nullptr;
    delete m_deferredContext;
    m_deferredContext = nullptr;
    const zk_uint64 ticket = m_drawCommands->Submit(list, true);
    ++m_submittedLists;
    m_drawCommands->SetLastFrameFreeSize(m_drawCommands->GetFreeSize());
    return ticket;
}

void AppSubsystems::BeginImmediateContext() { Note("ImmediateContext.Begin"); }
void AppSubsystems::EndImmediateContext() { Note("ImmediateContext.End"); }

void AppSubsystems::WaitForList(zk_uint64 handle) {
    Note("DrawCommands.WaitFor");
    if (m_drawCommands != nullptr) m_drawCommands->WaitForTicket(handle);
}

void AppSubsystems::UpdateLoadLevel(zk_float32 frameTime) {
    if (m_drawCommands != nullptr) m_drawCommands->UpdateLoadLevel(frameTime);
}

zk_uint64 AppSubsystems::GetCompletedListCount() const {
    // Both fence counts start at 1: the first ticket handed out is 2.
    return m_drawCommands != nullptr ? m_drawCommands->GetFence().GetCompleted() - 1 : 0;
}

zk_int32 AppSubsystems::GetFrameEndResult() { return 0; }

bool AppSubsystems::InitializeFontRenderer() { Note("FontRenderer.Initialize"); return true; }
void AppSubsystems::FinalizeFontRenderer() { Note("FontRenderer.Finalize"); }

bool AppSubsystems::InitializeFilterManager() {
    Note("FilterManager.Initialize");
    if (m_filterManager == nullptr) {
        m_filterManager = new FilterManager(nullptr);
        m_filterManager->Initialize();
    }
    return true;
}

void AppSubsystems::UpdateFilterManager(zk_float32 frameTime) {
    Note("FilterManager.Update");
    if (m_filterManager != nullptr) m_filterManager->Update(frameTime);
}

void AppSubsystems::FinalizeFilterManager() {
    Note("FilterManager.Finalize");
    if (m_filterManager == nullptr) return;
    m_filterManager->Finalize();
    delete m_filterManager;
    m_filterManager = nullptr;
}

bool AppSubsystems::InitializeGui(zk_int32 width, zk_int32 height, ZKKR::ZKAllocator* guiHeap) {
    Note("Gui.Initialize");
    if (m_guiSystem != nullptr) return true;
    // The GUI's objects, containers and strings all live on its heap.
    if (!GuiFramework::AreGUIAllocatorsSet()) {
        if (guiHeap == nullptr) return false;
        GuiFramework::SetGUIAllocators(guiHeap);
        m_guiSetAllocators = true;
    }
    AppGUISystem* system = GuiFramework::GUINew<AppGUISystem>(nullptr, m_deviceDrawSystem, m_filterManager);
    if (system == nullptr) return false;
    system->AcquireStrong();
    system->AcquireHolder();
    m_guiSystem = system;
    const GuiFramework::TGUI_RECT<zk_int32> screen{0, 0, width, height};
    if (!system->Initialize(screen, guiHeap)) {
        FinalizeGui();
        return false;
    }
    m_gui = true;
    return true;
}

void AppSubsystems::UpdateGui(zk_float32 frameTime) {
    if (m_guiSystem != nullptr) m_guiSystem->Update(frameTime);
}

void AppSubsystems::DrawGui() {
    if (m_guiSystem == nullptr) return;
    IDrawContext* context = GetFrameContext();
    if (context == nullptr) return;
    m_guiSystem->Draw(context);
    ++m_guiFramesDrawn;
}

void AppSubsystems::SetGuiViewport(zk_int32 width, zk_int32 height) {
    Note("Gui.SetViewport");
    if (m_guiSystem == nullptr || m_guiSystem->GetWindowManager() == nullptr) return;
    // No side below 32 pixels, however small the client area became.
    m_guiSystem->GetWindowManager()->SetScreenRect(
        GuiFramework::TGUI_RECT<zk_int32>{0, 0, width < 32 ? 32 : width, height < 32 ? 32 : height});
}

void AppSubsystems::FinalizeGui() {
    Note("Gui.Finalize");
    m_gui = false;
    AppGUISystem* system = m_guiSystem;
    if (system == nullptr) return;
    m_guiSystem = nullptr;
    system->Shutdown();
    system->EndLife();
    system->ReleaseStrong();
    system->ReleaseHolder();
    if (m_guiSetAllocators) GuiFramework::SetGUIAllocators(nullptr);
    m_guiSetAllocators = false;
}

bool AppSubsystems::CreateSoundManager(ZKKR::ZKAllocator*) {
    Note("SoundManager.Initialize");
    if (m_soundManager != nullptr) return true;
    // The manager itself lives on the system heap; its heaps and tables come from the sound heap.
    m_soundManager = new (::GetSystemHeapAllocator()) Sound::AppSoundManager();
    m_soundManager->Initialize(AppMemoryManager::GetHeap(kAppHeapSound), nullptr);
    Sound::SetSoundManager(m_soundManager);
    return true;
}

void AppSubsystems::UpdateSoundManager(zk_float32 frameTime) {
    Note("SoundManager.Update");
    if (m_soundManager != nullptr) m_soundManager->Update(frameTime);
}

void AppSubsystems::FinalizeSoundManager() {
    Note("SoundManager.Finalize");
    if (m_soundManager == nullptr) return;
    m_soundManager->Finalize();
    Sound::SetSoundManager(nullptr);
    ZKKR::DeleteObject(m_soundManager, ZKKR::GetAllocatorOf(m_soundManager));
    m_soundManager = nullptr;
}

bool AppSubsystems::InitializeDrawSceneManager(zk_uint32) {
    Note("DrawSceneManager.Initialize");
    if (m_drawSceneManager != nullptr) return true;
    // The graphics heap backs the batch list when it can hold containers; the system heap otherwise.
    ZKKR::ZKAllocator* heap = m_graphicsAllocator;
    if (heap == nullptr || (heap->GetFrontCapabilities() & ZKKR::kCapabilityContainers) == 0) {
        heap = GetSystemHeapAllocator();
    }
    m_drawSceneManager = new GXDrawSceneManager(heap);
    return true;
}
void AppSubsystems::FinalizeDrawSceneManager() {
    Note("DrawSceneManager.Finalize");
    delete m_drawSceneManager;
    m_drawSceneManager = nullptr;
}
bool AppSubsystems::InitializeFrameworkDrawSystem() {
    Note("FrameworkDrawSystem.Initialize");
    if (m_frameworkDrawSystem != nullptr) return true;
    ZKKR::ZKAllocator* heap = ::GetSystemHeapAllocator();
    if (m_filterManager != nullptr && m_frameworkFilterServices == nullptr)
        m_frameworkFilterServices = new GXFilterManagerServices(m_filterManager, m_deviceDrawSystem);
    m_frameworkDrawSystem = new RaveloDrawSystem(heap, m_frameworkFilterServices);
    RaveloDrawSystemServices services;
    services.temporaryAllocator = heap;
    services.drawSceneManager = m_drawSceneManager;
    services.drawCommandSystem = m_drawCommands;
    services.device = m_drawDevice;
    services.shaderSystem = m_modelShaders;
    services.application = GetMainApp();
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    services.backBufferWidth = width;
    services.backBufferHeight = height;
    services.waterSurfaceQuality = m_settings.waterSurfaceQuality;
    services.shadowQuality = m_settings.shadowQuality;
    m_frameworkDrawSystem->SetServices(services);
    m_frameworkFramesDrawn = m_frameworkGroupsReplayed = 0;
    return m_frameworkDrawSystem->Initialize();
}

void AppSubsystems::UpdateFrameworkDrawSystem(zk_float32 frameTime) {
    if (m_frameworkDrawSystem != nullptr) m_frameworkDrawSystem->Update(frameTime);
}

void AppSubsystems::UpdateFrameworkEnvironment() {
    if (m_frameworkDrawSystem != nullptr) m_frameworkDrawSystem->UpdateEnvironment();
}

void AppSubsystems::SetFrameworkDrawScene(const RaveloDrawSystem::IDrawScene* scene, const ViewParam* view) {
    m_frameworkScene = scene;
    m_frameworkView = view;
}

IDrawContext* AppSubsystems::GetFrameContext() const {
    if (m_deferredContext != nullptr) return m_deferredContext;
    return m_deviceDrawSystem != nullptr ? m_deviceDrawSystem->GetImmediateContext() : nullptr;
}

void AppSubsystems::DrawFrameworkDrawSystem() {
    if (m_frameworkScene == nullptr) return;
    ViewParam view;
    if (m_frameworkView != nullptr) {
        view = *m_frameworkView;
    } else {
        view.InitDefault();
    }
    DrawFrameworkScene(nullptr, m_frameworkScene, view);
}

void AppSubsystems::DrawFrameworkScene(IDrawContext* context, const RaveloDrawSystem::IDrawScene* scene,
                                       const ViewParam& view) {
    if (m_frameworkDrawSystem == nullptr || m_drawSceneManager == nullptr) return;
    if (context == nullptr) context = GetFrameContext();
    if (context == nullptr) return;
    RaveloDrawSystemServices services = m_frameworkDrawSystem->GetServices();
    MainApp* app = GetMainApp();
    services.workerPool = app != nullptr ? app->GetTaskWorkerPool() : nullptr;
    services.drawSceneManager = m_drawSceneManager;
    services.drawCommandSystem = m_drawCommands;
    services.deferredPath = m_deferredContext != nullptr;
    services.multithreadedRendering = m_deferredContext != nullptr;
    m_frameworkDrawSystem->SetServices(services);
    m_frameworkDrawSystem->Draw(context, view, scene);
    if (m_frameworkFramesDrawn == 0) {
        // The first frame's command groups by their (stage, pass) marker, in replay order.
        std::string line = "framework frame passes";
        for (zk_uint32 marker : m_frameworkDrawSystem->GetLastFrameReport().groupMarkers)
            line += " " + std::to_string(marker >> 8) + ":" + std::to_string(marker & 0xFFu);
        AppLog::Line(line.c_str());
    }
    ++m_frameworkFramesDrawn;
    m_frameworkGroupsReplayed += m_frameworkDrawSystem->GetLastFrameReport().groupCount;
}

void AppSubsystems::FinalizeFrameworkDrawSystem() {
    Note("FrameworkDrawSystem.Finalize");
    if (m_frameworkDrawSystem == nullptr) return;
    if (m_frameworkFramesDrawn != 0) {
        char line[96];
        std::snprintf(line, sizeof(line), "framework frames drawn %llu, command groups replayed %llu",
                      static_cast<unsigned long long>(m_frameworkFramesDrawn),
                      static_cast<unsigned long long>(m_frameworkGroupsReplayed));
        AppLog::Line(line);
    }
    m_frameworkDrawSystem->Finalize();
    delete m_frameworkDrawSystem;
    m_frameworkDrawSystem = nullptr;
    m_frameworkScene = nullptr;
    m_frameworkView = nullptr;
}
void AppSubsystems::MarkDrawSceneReset() { Note("DrawScene.MarkReset"); }
bool AppSubsystems::InitializeFrontEndRender() {
    Note("FrontEndRender.Initialize");
    ReleaseFeRenderSystem();
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kAppHeapGraphicsMain);
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    m_feRenderSystem = new (heap) FeRenderSystem(heap);
    if (m_feRenderSystem == nullptr) return false;
    // The start-up's read ledger names a binder that is missing; the shaders then stay null.
    m_feRenderSystem->Load();
    SetFeAppRenderSystem(m_feRenderSystem);
    return true;
}
void AppSubsystems::FinalizeFrontEndRender() {
    Note("FrontEndRender.Finalize");
    ReleaseFeRenderSystem();
}
void AppSubsystems::ReleaseFeRenderSystem() {
    if (m_feRenderSystem == nullptr) return;
    if (GetFeAppRenderSystem() == m_feRenderSystem) SetFeAppRenderSystem(nullptr);
    ZKKR::DeleteObject(m_feRenderSystem, m_feRenderSystem->GetAllocator());
    m_feRenderSystem = nullptr;
}
AppSubsystems::~AppSubsystems() {
    delete m_frameworkDrawSystem;
    delete m_filterManager;
    ReleaseModelShaders();
    ReleaseFeRenderSystem();
}

void AppSubsystems::ReleaseModelFactory() {
    if (m_modelFactory == nullptr) return;
    if (FlverModelHooks::GetFlverFactory() == m_modelFactory) AppFlverResourceFactory::Install(nullptr);
    delete m_modelFactory;
    m_modelFactory = nullptr;
}

void AppSubsystems::ReleaseModelShaders() {
    // The factory's groups name the system's programs: it goes first, uninstalled before it dies.
    ReleaseModelFactory();
    // The material system holds a cube of the shader system's: it goes before it.
    if (MaterialSystem::Current() == m_materialSystem) MaterialSystem::SetCurrent(nullptr);
    delete m_materialSystem;
    m_materialSystem = nullptr;
    if (AppFlverShaderSystem::Current() == m_modelShaders) AppFlverShaderSystem::SetCurrent(nullptr);
    // The model draw path lets go of the draw system's textures and the filter programs with them.
    ModelDrawServices::Current().TakeDrawServices(nullptr, nullptr);
    delete m_modelShaders;
    m_modelShaders = nullptr;
    delete m_modelShaderPrograms;
    m_modelShaderPrograms = nullptr;
}

bool AppSubsystems::InitializeModelShaders(ZKKR::ZKAllocator* graphicsHeap) {
    Note("ModelShaders.Initialize");
    ReleaseModelShaders();
    auto programs = std::make_unique<AppFlverDeviceProgramFactory>(m_drawDevice, graphicsHeap);
    auto system = std::make_unique<AppFlverShaderSystem>();
    // A missing binder leaves the caches empty: models then draw without their programs.
    Memory binder(graphicsHeap);
    const bool read = StartupLoadLedger::LoadFile(binder, u"title:/shader/FlverShader.bnd") && binder.GetData() != nullptr &&
                      binder.GetSize() != 0 && binder.GetSize() <= 0xFFFFFFFFu;
    if (!system->Initialize(graphicsHeap, read ? binder.GetData() : nullptr,
                            read ? static_cast<zk_uint32>(binder.GetSize()) : 0, programs.get()))
        return false;
    // The lookup texture and the working cube need the device; a missing default environment
    // leaves its record empty and the draw path binds the default texture instead.
    system->CreateDeviceTextures(m_drawDevice, graphicsHeap);
    Memory environment(nullptr);
    const std::string environmentPath = AppFlverShaderSystem::EnvironmentPath("model/common/defaultCubeEnv");
    const std::u16string environmentFile(environmentPath.begin(), environmentPath.end());
    if (LoadFileToMemory(environment, environmentFile.c_str()) && environment.GetSize() <= 0xFFFFFFFFu)
        AppFlverShaderSystem::LoadEnvironment(system->GetDefaultEnvironment(), m_drawDevice, graphicsHeap,
                                              environment.GetData(), static_cast<zk_uint32>(environment.GetSize()));
    m_modelShaderPrograms = programs.release();
    m_modelShaders = system.release();
    AppFlverShaderSystem::SetCurrent(m_modelShaders);
    m_materialSystem = new MaterialSystem();
    MaterialSystem::SetCurrent(m_materialSystem);

    // The model resource factory with its default textures. The material definitions and the
    // level-of-detail table come through the game's resource manager once it starts (until then,
    // and without them, materials take the fallback shader group and models their own distances).
    m_modelFactory = new AppFlverResourceFactory(nullptr, m_modelShaders);
    m_modelFactory->PrepareMaterials(nullptr, 0);
    AppFlverResourceFactory::Install(m_modelFactory);
    return true;
}
void AppSubsystems::UpdateModelShaders(zk_float32) {
    if (m_modelShaders == nullptr || !m_modelShaders->NeedsPurge()) return;
    // Recorded lists still name the programs: the draw command thread finishes its lists first,
    // and the draw-system lock keeps any other drawing out while the programs go.
    if (m_drawCommands != nullptr) m_drawCommands->WaitForTicket(m_drawCommands->GetFence().GetIssued());
    if (m_deviceDrawSystem != nullptr) {
        DrawSystemLock lock(m_deviceDrawSystem);
        m_modelShaders->Purge();
    } else {
        m_modelShaders->Purge();
    }
}
void AppSubsystems::FinalizeModelShaders() {
    Note("ModelShaders.Finalize");
    ReleaseModelShaders();
}

