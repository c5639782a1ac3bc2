// The game's application object: the hooks of MainApp filled for the game (archive mounts and
// aliases, display modes and the graphics configuration, the framework layer with the scene
// manager and its first scene, the quality governor, the debug and sound managers).
#pragma once

#include <vector>

#include "Title/Source/App/MainApp.h"

class SceneManager;
class QualityGovernor;
class MtTaskWorkerPool;

class RaveloMainApp : public MainApp {
public:
    // The fixed resolutions the window may take, smallest first.
    static constexpr zk_int32 kResolutionTableSize = 12;
    static const AppDisplayMode kResolutionTable[kResolutionTableSize];
    // The display formats whose modes are enumerated, in order.
    static constexpr zk_int32 kModeFormatCount = 6;
    static const zk_uint32 kModeFormats[kModeFormatCount];

    RaveloMainApp();
    ~RaveloMainApp() override;

    bool PrepareWindow(AppWindowRecord& record) override;
    // The framework's task worker pool, from InitializeFramework to FinalizeTaskWorkers.
    MtTaskWorkerPool* GetTaskWorkerPool() override { return m_taskWorkerPool; }
    bool IsDebugCommandHandled(zk_uint32 command) override;
    void OnMouseEvent(const AppMouseEvent& event) override;
    bool IsFrameworkQuery() override { return true; }
    zk_int32 GetFrameworkLevel() override { return m_frameworkLevel; }
    void OnDeviceReset() override;
    void OnDisplayModeChanged(zk_uint32 flags) override;
    bool CanClose() override;
    void GetResolutionList(std::vector<AppDisplayMode>& list, bool fromDevice) override;
    bool ConfigureHeaps(AppHeapSizeRecord& record) override;
    bool MountFileSystems() override;
    void UnmountFileSystems() override;
    bool InitializeShaders() override;
    bool InitializeFramework() override;
    void UpdateFramework(zk_float32 frameTime) override;
    void DrawFramework(AppDrawContext* context) override;
    void PreDrawFramework(AppDrawDevice* device) override;
    void FinalizeFramework() override;
    void FinalizeTaskWorkers() override;
    bool CreateSoundManager(ZKKR::ZKAllocator* heap) override;
    DebugManager* CreateDebugManager(ZKKR::ZKAllocator* heap) override;
    zk_int32 LoadKeyConfiguration(std::vector<AppKeyConfigTriple>& triples) override;
    void EnumerateDisplayModes() override;
    bool LoadGraphicsConfig(zk_int32& width, zk_int32& height, bool& windowed) override;

    // The worker count for a processor count: fewer than 3 none, 3 to 7 the count minus 3, 8 or
    // more 5.
    static zk_int32 TaskWorkerCount(zk_uint32 processors);

    // What MountFileSystems mounts, in slot order: each archive's mount name, header file and key
    // file; then the path aliases it sets as (alias, target). Null outside the tables.
    struct ArchiveMount {
        const zk_wchar* name;
        const zk_wchar* header;
        const zk_wchar* key;
    };
    static zk_int32 GetArchiveMountCount();
    static const ArchiveMount* GetArchiveMount(zk_int32 slot);
    static zk_int32 GetPathAliasCount();
    static const zk_wchar* const* GetPathAlias(zk_int32 index);

    SceneManager* GetSceneManager() const { return m_sceneManager; }
    // The start-up mode word: 2 once the application has started up (the title's logo screens
    // read it), 0 before.
    zk_int32 GetStartupMode() const { return m_startupMode; }
    void SetStartupMode(zk_int32 mode) { m_startupMode = mode; }
    // Has the filter manager take the current settings again (nothing without one).
    void RefreshRenderFilters();
    QualityGovernor* GetQualityGovernor() const { return m_qualityGovernor; }
    const AppDisplayMode& GetLargestMode() const { return m_largestMode; }
    const AppDisplayMode& GetDesktopMode() const { return m_desktopMode; }
    const AppDisplayMode& GetFallbackResolution() const { return m_fallback; }

private:
    zk_int32 m_startupMode = 0;
    // The quality governor's "WaterInteraction" feature.
    static constexpr zk_int32 kWaterInteractionFeature = 6;

    // Whether adapter 0 offers exactly this mode in one of the six formats.
    static bool AdapterHasMode(zk_int32 width, zk_int32 height);
    // Copies the draw system's textures, the filter programs and the graphics levels to the model
    // draw path (each frame: the configuration and the governor change between frames).
    void UpdateModelDrawServices();
    // The quality governor's "ObjBlur Half" feature.
    static constexpr zk_int32 kObjBlurHalfFeature = 1;
    // Copies the configuration's distance steps and the governor's velocity switch to model queueing.
    void UpdateModelDrawQuality();

    bool m_modelShadersUp = false;
    SceneManager* m_sceneManager = nullptr;
    bool m_drawSceneManagerUp = false;
    bool m_frameworkDrawSystemUp = false;
    bool m_frontEndRenderUp = false;
    MtTaskWorkerPool* m_taskWorkerPool = nullptr;
    QualityGovernor* m_qualityGovernor = nullptr;
    Memory* m_memory = nullptr;
    zk_int32 m_frameworkLevel = 0;
    bool m_networkStarted = false;
    bool m_aliasesSet = false;
    AppDisplayMode m_largestMode{1280, 720};
    AppDisplayMode m_desktopMode{0, 0};
    AppDisplayMode m_fallback{0, 0};
};
