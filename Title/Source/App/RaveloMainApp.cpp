#include "Title/Source/App/RaveloMainApp.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/App/AppDebugManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Game/Input/KeyConfiguration.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Graphics/Draw/QualityGovernor.h"
#include "Title/Source/App/SceneManager.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Title/Source/Graphics/Draw/UserFolder.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

const AppDisplayMode RaveloMainApp::kResolutionTable[kResolutionTableSize] = {
    {800, 450},   {1024, 576},  {1152, 648},  {1280, 720},  {1440, 810},  {1600, 900},
    {1680, 945},  {1920, 1080}, {2048, 1152}, {2560, 1440}, {3200, 1800}, {3840, 2160},
};

const zk_uint32 RaveloMainApp::kModeFormats[kModeFormatCount] = {
    D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8,
};

namespace RaveloMainAppParts {

using ArchiveMount = RaveloMainApp::ArchiveMount;

const ArchiveMount kArchives[] = {
    {u"gamedata", u"title:/GameDataEbl.bhd", u"title:/GameDataKeyCode.pem"},
    {u"chrhq", u"title:/HqChrEbl.bhd", u"title:/HqChrKeyCode.pem"},
    {u"partshq", u"title:/HqPartsEbl.bhd", u"title:/HqPartsKeyCode.pem"},
    {u"objhq", u"title:/HqObjEbl.bhd", u"title:/HqObjKeyCode.pem"},
    {u"maphq", u"title:/HqMapEbl.bhd", u"title:/HqMapKeyCode.pem"},
};

const zk_wchar* const kAliases[][2] = {
    {u"map", u"gamedata:/"},   {u"obj", u"map:/"},          {u"chr", u"gamedata:/"},
    {u"parts", u"gamedata:/"}, {u"param", u"title:/param"}, {u"eventmaker", u"gamedata:/"},
    {u"orvane", u"gamedata:/"}, {u"menu", u"gamedata:/menu"},
};

ZKKR::ZKAllocator* SystemHeap() { return GetHeapAllocator(kAppHeapSystem); }

// The fixed ASCII names above, for the failure line.
std::string Narrow(const zk_wchar* text) {
    std::string narrow;
    for (; text != nullptr && *text != 0; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

bool FileExists(const ZKTX::ZKWString& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

template <class T>
void Free(T*& object) {
    if (object == nullptr) return;
    ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(object));
    object = nullptr;
}

}  // namespace RaveloMainAppParts

RaveloMainApp::RaveloMainApp() = default;

RaveloMainApp::~RaveloMainApp() {
    // A start that failed after the mounts never reaches Terminate; the aliases' strings live on
    // the system heap, which the base releases next.
    UnmountFileSystems();
    if (m_drawSceneManagerUp) GetAppSubsystems()->FinalizeDrawSceneManager();
    m_drawSceneManagerUp = false;
    // The front end's render system lives on the graphics heap, which the base releases too.
    if (m_frontEndRenderUp) GetAppSubsystems()->FinalizeFrontEndRender();
    m_frontEndRenderUp = false;
    RaveloMainAppParts::Free(m_sceneManager);
    RaveloMainAppParts::Free(m_qualityGovernor);
    RaveloMainAppParts::Free(m_memory);
    // Its workers wait for messages on threads of their own and the pool lives on the system heap:
    // they must end before the base releases it.
    if (m_taskWorkerPool != nullptr) {
        GetAppSubsystems()->Note("TaskWorkers.Finalize");
        RaveloMainAppParts::Free(m_taskWorkerPool);
    }
}

bool RaveloMainApp::PrepareWindow(AppWindowRecord& record) {
    m_networkStarted = GetAppSubsystems()->StartNetworkService();
    // The instance is stored only at Initialize; the record carries the module already.
    if (HCURSOR cursor = LoadCursorW(record.instance, MAKEINTRESOURCEW(130))) m_cursor = cursor;
    return true;
}

bool RaveloMainApp::IsDebugCommandHandled(zk_uint32 command) {
    return command == 65549 || command == 65637 || command == 65638;
}

void RaveloMainApp::OnMouseEvent(const AppMouseEvent& event) {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (subsystems->HasInput()) subsystems->InputMouseEvent(event);
    if (m_sceneManager != nullptr) m_sceneManager->OnMouseEvent(event);
}

void RaveloMainApp::OnDeviceReset() {
    if (m_frameworkDrawSystemUp) GetAppSubsystems()->MarkDrawSceneReset();
}

void RaveloMainApp::OnDisplayModeChanged(zk_uint32 flags) {
    MainApp::OnDisplayModeChanged(flags);
    AppSubsystems* subsystems = GetAppSubsystems();
    if (!subsystems->HasDrawSystem()) return;
    const GraphicsConfig settings = subsystems->GetDisplaySettings();
    ZKTX::ZKWString path(GetHeapAllocator(kAppHeapTemp));
    if (!GetGraphicsConfigPath(path)) {
        AppLog::Line("no user folder: GraphicsConfig.xml not saved");
        return;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (settings.Save(path.c_str(), GetHeapAllocator(kAppHeapTemp)))
        AppLog::Line("GraphicsConfig.xml saved");
    else
        AppLog::Line("GraphicsConfig.xml could not be saved");
}

bool RaveloMainApp::CanClose() { return m_sceneManager == nullptr || m_sceneManager->CanClose(); }

void RaveloMainApp::GetResolutionList(std::vector<AppDisplayMode>& list, bool fromDevice) {
    list.clear();
    if (fromDevice) {
        std::vector<AppDisplayMode> modes;
        AppSubsystems* subsystems = GetAppSubsystems();
        if (subsystems->HasDrawSystem()) subsystems->GetModeList(modes);
        for (const AppDisplayMode& mode : modes)
            if (mode.width >= kResolutionTable[0].width && mode.height >= kResolutionTable[0].height)
                list.push_back(mode);
        return;
    }
    for (const AppDisplayMode& entry : kResolutionTable)
        if (entry.width <= m_largestMode.width && entry.height <= m_largestMode.height) list.push_back(entry);
    if (list.empty()) list.push_back(kResolutionTable[0]);
}

bool RaveloMainApp::ConfigureHeaps(AppHeapSizeRecord& record) {
    record.idTableSize = 29;
    return true;
}

zk_int32 RaveloMainApp::GetArchiveMountCount() {
    return static_cast<zk_int32>(sizeof RaveloMainAppParts::kArchives / sizeof RaveloMainAppParts::kArchives[0]);
}

const RaveloMainApp::ArchiveMount* RaveloMainApp::GetArchiveMount(zk_int32 slot) {
    return slot >= 0 && slot < GetArchiveMountCount() ? &RaveloMainAppParts::kArchives[slot] : nullptr;
}

zk_int32 RaveloMainApp::GetPathAliasCount() {
    return static_cast<zk_int32>(sizeof RaveloMainAppParts::kAliases / sizeof RaveloMainAppParts::kAliases[0]);
}

const zk_wchar* const* RaveloMainApp::GetPathAlias(zk_int32 index) {
    return index >= 0 && index < GetPathAliasCount() ? RaveloMainAppParts::kAliases[index] : nullptr;
}

bool RaveloMainApp::MountFileSystems() {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (!subsystems->PreInitializeSurveillance()) ZK_PANIC("Failed ZKJT::JTSurveillance::PreInitialize().");
    FileLoadingService* service = GetFileLoadingServiceObject();
    if (service == nullptr) return AppLog::StartupFailed("no file loading service to mount the archives with");
    for (const RaveloMainAppParts::ArchiveMount& archive : RaveloMainAppParts::kArchives) {
        ZKEBL::MountResult result = ZKEBL::MountResult::Mounted;
        if (!service->MountArchive(archive.name, archive.header, archive.key, &result)) {
            return AppLog::StartupFailed(RaveloMainAppParts::Narrow(u"the archive \"") +
                                         RaveloMainAppParts::Narrow(archive.name) + "\" could not be mounted from \"" +
                                         RaveloMainAppParts::Narrow(archive.header) + "\" with \"" +
                                         RaveloMainAppParts::Narrow(archive.key) +
                                         "\": " + ZKEBL::MountResultText(result));
        }
    }
    for (const auto& alias : RaveloMainAppParts::kAliases) ZKIO::SetPathAlias(alias[0], alias[1]);
    m_aliasesSet = true;
    return true;
}

void RaveloMainApp::UnmountFileSystems() {
    if (!m_aliasesSet) return;
    m_aliasesSet = false;
    // "name:/" as the target removes an alias; its strings live on the system heap.
    constexpr zk_size_t count = sizeof RaveloMainAppParts::kAliases / sizeof RaveloMainAppParts::kAliases[0];
    for (zk_size_t i = count; i-- > 0;) {
        std::u16string self(RaveloMainAppParts::kAliases[i][0]);
        self += u":/";
        ZKIO::SetPathAlias(RaveloMainAppParts::kAliases[i][0], self.c_str());
    }
}

bool RaveloMainApp::InitializeShaders() {
    m_modelShadersUp = GetAppSubsystems()->InitializeModelShaders(GetHeapAllocator(kAppHeapGraphicsMain));
    return m_modelShadersUp;
}

zk_int32 RaveloMainApp::TaskWorkerCount(zk_uint32 processors) {
    if (processors < 3) return 0;
    if (processors < 8) return static_cast<zk_int32>(processors) - 3;
    return 5;
}

bool RaveloMainApp::InitializeFramework() {
    // The start-up has run: the title's logo screens take the started-up path from here on.
    m_startupMode = 2;
    AppSubsystems* subsystems = GetAppSubsystems();
    ZKKR::ZKAllocator* system = RaveloMainAppParts::SystemHeap();
    m_frameworkLevel = 2;
    if (!subsystems->InitializeDrawSceneManager(0xC0000))
        return AppLog::StartupFailed("the draw scene manager could not be initialised");
    m_drawSceneManagerUp = true;
    if (!subsystems->InitializeFrameworkDrawSystem())
        return AppLog::StartupFailed("the framework draw system could not be initialised");
    m_frameworkDrawSystemUp = true;
    if (!subsystems->InitializeFrontEndRender())
        return AppLog::StartupFailed("the front-end render system could not be initialised");
    m_frontEndRenderUp = true;

    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    MtTaskWorkerSettings workers;
    workers.workerCount = TaskWorkerCount(info.dwNumberOfProcessors);
    workers.stackSize = 0x20000;
    workers.callerTakesPart = true;
    workers.perWorkerValue = 0x10000;
    subsystems->Note("TaskWorkers.Configure");
    m_taskWorkerPool = new (system) MtTaskWorkerPool(system);
    if (m_taskWorkerPool == nullptr || !m_taskWorkerPool->Configure(workers))
        return AppLog::StartupFailed("the task workers could not be started");

    subsystems->Note("SceneManager.Create");
    m_sceneManager = new (system) SceneManager();
    if (m_sceneManager == nullptr) return AppLog::StartupFailed("no memory for the scene manager");
    AppScene* first = new (system) ModelTestScene(2);
    if (first == nullptr) return AppLog::StartupFailed("no memory for the first scene");
    m_sceneManager->SetFirstScene(first);

    subsystems->Note("QualityGovernor.Create");
    m_qualityGovernor = new (system) QualityGovernor(system);
    if (m_qualityGovernor == nullptr) return AppLog::StartupFailed("no memory for the quality governor");

    GraphicsConfig settings;
    ZKTX::ZKWString path(GetHeapAllocator(kAppHeapTemp));
    if (GetGraphicsConfigPath(path) && RaveloMainAppParts::FileExists(path)) {
        settings.Load(path.c_str(), GetHeapAllocator(kAppHeapTemp));
    } else {
        settings.SetDefaults();
        settings.fullScreen = 1;
    }
    subsystems->SetPendingDisplaySettings(settings);
    return true;
}

void RaveloMainApp::UpdateFramework(zk_float32 frameTime) {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (m_qualityGovernor != nullptr) m_qualityGovernor->Update(frameTime);
    if (m_sceneManager != nullptr) m_sceneManager->Update(frameTime);
    if (m_frameworkDrawSystemUp) {
        subsystems->UpdateFrameworkDrawSystem(frameTime);
        // The game's update and the draw state's filters have written the frame's light and fog
        // records by now.
        subsystems->UpdateFrameworkEnvironment();
    }
    if (m_modelShadersUp) subsystems->UpdateModelShaders(frameTime);
    UpdateModelDrawServices();
    UpdateModelDrawQuality();
    // Model controls end an environment fade early when they have not been drawn for a few frames.
    AppFlverModelCtrl::SetCurrentFrame(GetFramesDrawn());
}

void RaveloMainApp::UpdateModelDrawQuality() {
    // The distance steps of the configuration and the governor's "ObjBlur Half" for model queueing.
    ModelDrawQuality& quality = AppFlverModelDraw::Quality();
    quality.shadowDistanceStep = ShadowQualityAdd(1) - 1;
    quality.drawDistanceBias = ModelQualityStepA();
    quality.cheapDistanceBias = ModelQualityStepB();
    quality.objBlurHalf = m_qualityGovernor == nullptr || m_qualityGovernor->IsFeatureOn(kObjBlurHalfFeature);
}

void RaveloMainApp::UpdateModelDrawServices() {
    // What the model draw path reads of the draw system, the configuration and the governor.
    AppSubsystems* subsystems = GetAppSubsystems();
    ModelDrawServices& services = ModelDrawServices::Current();
    services.TakeDrawServices(subsystems->GetDeviceDrawSystem(), subsystems->GetFilterManager());
    if (const GraphicsConfig* config = GetCurrentGraphicsConfig()) {
        services.anisotropicFiltering = config->anisotropicFiltering;
        services.waterSurfaceQuality = config->waterSurfaceQuality;
    }
    services.waterInteractionOn = m_qualityGovernor == nullptr || m_qualityGovernor->IsFeatureOn(kWaterInteractionFeature);
}

void RaveloMainApp::DrawFramework(AppDrawContext* context) {
    if (m_frameworkDrawSystemUp) GetAppSubsystems()->DrawFrameworkDrawSystem();
    if (m_sceneManager != nullptr) m_sceneManager->Draw(context);
}

void RaveloMainApp::PreDrawFramework(AppDrawDevice* device) {
    if (m_sceneManager != nullptr) m_sceneManager->PreDraw(device);
}

void RaveloMainApp::FinalizeFramework() {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (m_qualityGovernor != nullptr) subsystems->Note("QualityGovernor.Free");
    RaveloMainAppParts::Free(m_qualityGovernor);
    if (m_sceneManager != nullptr) {
        subsystems->Note("SceneManager.EndScene");
        m_sceneManager->EndScene();
        RaveloMainAppParts::Free(m_sceneManager);
    }
    if (m_drawSceneManagerUp) subsystems->FinalizeDrawSceneManager();
    m_drawSceneManagerUp = false;
    if (m_frameworkDrawSystemUp) subsystems->FinalizeFrameworkDrawSystem();
    m_frameworkDrawSystemUp = false;
    if (m_frontEndRenderUp) subsystems->FinalizeFrontEndRender();
    m_frontEndRenderUp = false;
    RaveloMainAppParts::Free(m_memory);
    if (m_modelShadersUp) subsystems->FinalizeModelShaders();
    m_modelShadersUp = false;
}

void RaveloMainApp::FinalizeTaskWorkers() {
    AppSubsystems* subsystems = GetAppSubsystems();
    if (m_networkStarted) subsystems->StopNetworkService();
    m_networkStarted = false;
    if (m_taskWorkerPool != nullptr) {
        subsystems->Note("TaskWorkers.Finalize");
        m_taskWorkerPool->Stop();
        RaveloMainAppParts::Free(m_taskWorkerPool);
    }
}

bool RaveloMainApp::CreateSoundManager(ZKKR::ZKAllocator* heap) { return GetAppSubsystems()->CreateSoundManager(heap); }

DebugManager* RaveloMainApp::CreateDebugManager(ZKKR::ZKAllocator* heap) {
    if (heap == nullptr) return nullptr;
    return new (heap) AppDebugManager();
}

zk_int32 RaveloMainApp::LoadKeyConfiguration(std::vector<AppKeyConfigTriple>& triples) {
    GetAppSubsystems()->Note("KeyConfiguration.Load");
    static constexpr const zk_wchar* kPath = u"title:/param/KeyConfigParam.param";
    // The file is read once and its block kept for later calls (menus that rebind read it again).
    // A table that cannot be read or fails its checks would leave the keyboard and mouse without
    // a binding: it is named with the failed loads and the default key map takes its place.
    if (m_memory == nullptr) {
        ZKKR::ZKAllocator* system = GetSystemHeapAllocator();
        Memory* block = new (system) Memory(system);
        if (block == nullptr) return 0;
        const char* cause = nullptr;
        if (!ReadFileAtOnce(*block, kPath))
            cause = "it cannot be read; the default key map takes its place";
        else if (!KeyConfiguration::CheckTable(block->GetData(), block->GetSize()))
            cause = "the table fails its checks; the default key map takes its place";
        if (cause != nullptr) {
            ZKKR::DeleteObject(block, system);
            StartupLoadLedger::NoteFailed(kPath, cause);
            KeyConfiguration::AppendDefaultEntries(triples);
            return 0;
        }
        StartupLoadLedger::NoteLoaded(kPath);
        m_memory = block;
    }
    return KeyConfiguration::ExpandTable(m_memory->GetData(), m_memory->GetSize(), triples) ? 1 : 0;
}

void RaveloMainApp::EnumerateDisplayModes() {
    IDirect3D9* d3d = Direct3DCreate9(32);
    if (d3d == nullptr) return;
    D3DDISPLAYMODE desktop{};
    if (FAILED(d3d->GetAdapterDisplayMode(0, &desktop))) {
        d3d->Release();
        return;
    }
    for (zk_uint32 format : kModeFormats) {
        const UINT count = d3d->GetAdapterModeCount(0, static_cast<D3DFORMAT>(format));
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            if (FAILED(d3d->EnumAdapterModes(0, static_cast<D3DFORMAT>(format), i, &mode))) continue;
            const zk_uint64 area = static_cast<zk_uint64>(mode.Width) * mode.Height;
            const zk_uint64 largest = static_cast<zk_uint64>(m_largestMode.width) * m_largestMode.height;
            if (area > largest) m_largestMode = {static_cast<zk_int32>(mode.Width), static_cast<zk_int32>(mode.Height)};
        }
    }
    m_desktopMode = {static_cast<zk_int32>(desktop.Width), static_cast<zk_int32>(desktop.Height)};
    std::vector<AppDisplayMode> list;
    GetResolutionList(list, false);
    for (const AppDisplayMode& entry : list)
        if (entry.width <= 1280 && entry.height <= 720) m_fallback = entry;
    SetDefaultWindowResolution(m_fallback.width, m_fallback.height);
    if (m_desktopMode.width > 0 && m_desktopMode.height > 0)
        SetDefaultFullScreenResolution(m_desktopMode.width, m_desktopMode.height);
    d3d->Release();
}

bool RaveloMainApp::AdapterHasMode(zk_int32 width, zk_int32 height) {
    for (zk_uint32 format : kModeFormats) {
        IDirect3D9* d3d = Direct3DCreate9(32);
        if (d3d == nullptr) continue;
        bool found = false;
        const UINT count = d3d->GetAdapterModeCount(0, static_cast<D3DFORMAT>(format));
        for (UINT i = 0; i < count && !found; ++i) {
            D3DDISPLAYMODE mode{};
            if (SUCCEEDED(d3d->EnumAdapterModes(0, static_cast<D3DFORMAT>(format), i, &mode)))
                found = static_cast<zk_int32>(mode.Width) == width && static_cast<zk_int32>(mode.Height) == height;
        }
        d3d->Release();
        if (found) return true;
    }
    return false;
}

bool RaveloMainApp::LoadGraphicsConfig(zk_int32& width, zk_int32& height, bool& windowed) {
    width = GetBackBufferWidth();
    height = GetBackBufferHeight();
    windowed = true;
    ZKTX::ZKWString path(GetHeapAllocator(kAppHeapTemp));
    if (GetGraphicsConfigPath(path) && RaveloMainAppParts::FileExists(path)) {
        GraphicsConfig settings;
        settings.Load(path.c_str(), GetHeapAllocator(kAppHeapTemp));
        bool matched = false;
        if (settings.fullScreen != 0) {
            width = settings.fullScreenWidth;
            height = settings.fullScreenHeight;
            windowed = false;
            matched = AdapterHasMode(width, height);
        }
        if (!matched) {
            std::vector<AppDisplayMode> list;
            GetResolutionList(list, false);
            bool listed = false;
            for (const AppDisplayMode& entry : list)
                listed = listed || (entry.width == settings.windowWidth && entry.height == settings.windowHeight);
            width = listed ? settings.windowWidth : m_fallback.width;
            height = listed ? settings.windowHeight : m_fallback.height;
            windowed = true;
        }
    }
    return m_fallback.width != 0 && m_fallback.height != 0;
}

void RaveloMainApp::RefreshRenderFilters() {
    AppSubsystems* subsystems = GetAppSubsystems();
    FilterManager* filters = subsystems != nullptr ? subsystems->GetFilterManager() : nullptr;
    if (filters != nullptr) filters->OnSettingsChanged();
}
