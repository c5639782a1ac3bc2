// Start-up, frames and shutdown of the application object over the recording stand-in: the
// orders of Initialize, the framework layer, Finalize, its teardown and Terminate; the display
// choice during pre-initialisation; the files written at shutdown.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Title/App/AppTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Title/StandIns/GameObjectCreationControl.h"

namespace MainAppLifecycleTest {

using AppTestSupport::AppTest;
using Calls = std::vector<std::string>;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(AppTest, StartupAndShutdownRunInTheirOrders) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(subsystems.Between("Initialize", "InitializeFramework"),
              (Calls{"Initialize", "FileLoadingService.Initialize", "MountFileSystems", "Surveillance.PreInitialize",
                     "Steam.Init", "KeyConfiguration.Load", "Input.Initialize", "DrawSystem.Initialize",
                     "DrawCommands.Initialize", "DeviceLostHandler.Register", "InitializeShaders",
                     "ModelShaders.Initialize", "FontRenderer.Initialize", "FilterManager.Initialize", "Gui.Initialize",
                     "SoundManager.Initialize", "DebugManager.Initialize", "LogWindowManager.Create"}));
    EXPECT_EQ(subsystems.Between("InitializeFramework", "Finalize"),
              (Calls{"InitializeFramework", "DrawSceneManager.Initialize", "FrameworkDrawSystem.Initialize",
                     "FrontEndRender.Initialize", "TaskWorkers.Configure", "SceneManager.Create",
                     "QualityGovernor.Create"}));
    EXPECT_EQ(app->GetFrameworkLevel(), 2);
    EXPECT_EQ(app->GetMainThreadId(), ZKKR::GetCurrentThreadId());

    subsystems.calls.clear();
    Stop();
    EXPECT_EQ(subsystems.Between("Finalize", "Terminate"),
              (Calls{"Finalize", "FinalizeFramework", "QualityGovernor.Free", "SceneManager.EndScene",
                     "DrawSceneManager.Finalize", "FrameworkDrawSystem.Finalize", "FrontEndRender.Finalize",
                     "ModelShaders.Finalize", "LogWindowManager.Destroy", "DebugManager.Finalize",
                     "SoundManager.Finalize", "Gui.Finalize", "FontRenderer.Finalize", "FilterManager.Finalize",
                     "DrawCommands.Finalize", "DeviceLostHandler.Unregister", "DrawSystem.Finalize",
                     "FinalizeTaskWorkers", "NetworkService.Stop", "TaskWorkers.Finalize"}));
    EXPECT_EQ(subsystems.Between("Terminate", "-"),
              (Calls{"Terminate", "Input.Finalize", "FileLoadingService.Finalize", "StateScripts.Shutdown",
                     "SaveUserProperties", "Steam.Shutdown", "ReleaseHeaps"}));
    EXPECT_FALSE(plat::steam::testing::GetState().initialized);
    EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), 0);
}

TEST_F(AppTest, TheStateScriptManagerIsShutDownAfterTheMessageLoop) {
    ASSERT_TRUE(Start());
    // The running game's scripts live in the manager from their first load on.
    ASSERT_NE(Orvane::GetManager(), nullptr);
    EXPECT_FALSE(Orvane::IsManagerShutDown());
    // WM_DESTROY finalises the application; the manager outlives that.
    DestroyWindow(window);
    window = nullptr;
    EXPECT_FALSE(Orvane::IsManagerShutDown());
    subsystems.calls.clear();
    app->Terminate();
    EXPECT_TRUE(Orvane::IsManagerShutDown());
    EXPECT_EQ(subsystems.Between("FileLoadingService.Finalize", "SaveUserProperties"),
              (std::vector<std::string>{"FileLoadingService.Finalize", "StateScripts.Shutdown"}));
}

TEST_F(AppTest, UpdateRunsItsStepsInOrder) {
    ASSERT_TRUE(Start());
    subsystems.calls.clear();
    app->Update(1.0f / 60.0f);
    EXPECT_EQ(subsystems.calls,
              (Calls{"Input.Update", "SoundManager.Update", "DebugManager.Update", "FilterManager.Update"}));
    Stop();
}

TEST_F(AppTest, ArchivesAndAliasesAreMountedAndReleasedInReverseSlotOrder) {
    ASSERT_TRUE(Start());
    FileLoadingService* service = app->GetFileLoadingServiceObject();
    ASSERT_NE(service, nullptr);
    const zk_wchar* names[] = {u"gamedata", u"chrhq", u"partshq", u"objhq", u"maphq"};
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(std::u16string(service->GetMountSlot(slot).name), names[slot]) << slot;
    Memory bytes;
    ASSERT_TRUE(MainApp::LoadFileToMemory(bytes, u"chr:/gamedata.txt"));  // "chr" is "gamedata:/"
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.GetData()), bytes.GetSize()), "gamedata archive");

    std::vector<int> released;
    service->SetUnmountListener(
        [](zk_int32 slot, const zk_wchar*, void* context) { static_cast<std::vector<int>*>(context)->push_back(slot); },
        &released);
    Stop();
    EXPECT_EQ(released, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST_F(AppTest, AMissingArchiveFailsInitialisation) {
    ZKTest::TitleFolderOptions options;
    options.missingArchives = {"objhq"};
    EXPECT_FALSE(Start(options));
}

TEST_F(AppTest, IdleFramesAreCountedAndTheUserPropertiesWrittenAtTerminate) {
    ASSERT_TRUE(Start());
    // The world's loads end first, the resident equipment models it asks for once it is ready
    // among them (the resource manager issues them over the next frames): frames run, each after
    // the loader has gone idle, until the game is idle and ten frames in a row found no load.
    FileLoadingService* service = app->GetFileLoadingServiceObject();
    auto* game = static_cast<GameManagerImp*>(GetGameManager());
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 400 && !(game->GetState() == kGameStateIdle && service->GetIdleFrameCount() >= 10u); ++i) {
        service->WaitUntilIdle();
        app->Idle();
    }
    ASSERT_EQ(game->GetState(), kGameStateIdle);
    const zk_uint32 settled = service->GetIdleFrameCount();
    ASSERT_GE(settled, 10u);
    for (int i = 0; i < 3; ++i) app->Idle();
    EXPECT_EQ(service->GetIdleFrameCount(), settled + 3u);

    app->SetIntProperty(u"App.Window.X", 42);
    Stop();
    const std::string written = ReadFile(folder.Native("userconfig.properties"));
    EXPECT_NE(written.find("App.Window.X"), std::string::npos) << written;
    EXPECT_NE(written.find("42"), std::string::npos) << written;
}

TEST_F(AppTest, TheFirstFrameAppliesTheDefaultFullScreenSettingsAndSavesThem) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(subsystems.HasPendingDisplaySettings());
    EXPECT_EQ(subsystems.GetDisplaySettings().fullScreen, 0);
    app->Idle();
    EXPECT_FALSE(subsystems.HasPendingDisplaySettings());
    EXPECT_EQ(subsystems.GetDisplaySettings().fullScreen, 1);
    struct stat info;
    EXPECT_EQ(stat(ConfigPath().c_str(), &info), 0);
    Stop();
}

TEST_F(AppTest, AUserPropertyOverridesATitlePropertyAndTitleSettingsAreRead) {
    ZKTest::TitleFolderOptions options;
    options.titleProperties = {{"App.Window.X", "5"},
                               {"App.Window.Y", "6"},
                               {"Title.Graphics.Screen.Width", "1024"},
                               {"Title.Graphics.Screen.Height", "576"},
                               {"Title.Graphics.MultiSampleType", "4_SAMPLES"}};
    options.userProperties = {{"App.Window.X", "70"}};
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(app->GetIntProperty(u"App.Window.X", 0), 70);
    EXPECT_EQ(app->GetIntProperty(u"App.Window.Y", 0), 6);
    EXPECT_EQ(app->GetIntProperty(u"No.Such.Key", -3), -3);
    EXPECT_EQ(app->GetBackBufferWidth(), 1024);
    EXPECT_EQ(app->GetBackBufferHeight(), 576);
    EXPECT_EQ(app->GetMultiSampleType(), 2);
    const plat::win32::testing::WindowInfo info = plat::win32::testing::GetWindowInfo(window);
    EXPECT_EQ(info.windowRect.left, 70);
    EXPECT_EQ(info.windowRect.top, 6);
    Stop();
}

TEST_F(AppTest, NoDisplayModeShowsTheResolutionErrorAndStartFails) {
    plat::d3d9::testing::ClearDesktopMode();
    ASSERT_TRUE(ZKTest::WriteTitleFolder(folder.root));
    app = std::make_unique<RaveloMainApp>();
    AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
    EXPECT_FALSE(app->PreInitialize(record, nullptr));
    const auto boxes = plat::win32::testing::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"resolution error.");
    EXPECT_EQ(boxes[0].caption, u"error");
    EXPECT_EQ(boxes[0].type, MB_SETFOREGROUND | MB_ICONERROR);
}

// A full-screen configuration at a size no adapter mode offers: its windowed size when the
// resolution list holds it, else the last listed resolution within 1280x720.
TEST_F(AppTest, AnUnofferedFullScreenSizeFallsBackToAWindow) {
    struct Case {
        zk_int32 windowWidth, windowHeight;
        zk_int32 expectWidth, expectHeight;
    };
    const Case cases[] = {{1024, 576, 1024, 576}, {1000, 500, 1280, 720}};
    for (const Case& c : cases) {
        GraphicsConfig settings;
        settings.fullScreen = 1;
        settings.fullScreenWidth = 1366;
        settings.fullScreenHeight = 768;
        settings.windowWidth = c.windowWidth;
        settings.windowHeight = c.windowHeight;
        mkdir(folder.Native("config").c_str(), 0700);
        mkdir(folder.Native("config/GreyvaultII").c_str(), 0700);
        const std::string path = ConfigPath();
        ASSERT_TRUE(settings.Save(std::u16string(path.begin(), path.end()).c_str(), nullptr));
        app.reset();
        app = std::make_unique<RaveloMainApp>();
        ASSERT_TRUE(ZKTest::WriteTitleFolder(folder.root));
        AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
        ASSERT_TRUE(app->PreInitialize(record, nullptr));
        EXPECT_TRUE(app->IsWindowed()) << c.windowWidth;
        EXPECT_EQ(app->GetBackBufferWidth(), c.expectWidth) << c.windowWidth;
        EXPECT_EQ(app->GetBackBufferHeight(), c.expectHeight) << c.windowWidth;
        EXPECT_EQ(record.style, static_cast<zk_uint32>(WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX));
        app->Terminate();
    }
}

TEST_F(AppTest, AnOfferedFullScreenSizeIsTaken) {
    GraphicsConfig settings;
    settings.fullScreen = 1;
    settings.fullScreenWidth = 1920;
    settings.fullScreenHeight = 1080;
    mkdir(folder.Native("config").c_str(), 0700);
    mkdir(folder.Native("config/GreyvaultII").c_str(), 0700);
    const std::string path = ConfigPath();
    ASSERT_TRUE(settings.Save(std::u16string(path.begin(), path.end()).c_str(), nullptr));
    ASSERT_TRUE(ZKTest::WriteTitleFolder(folder.root));
    app = std::make_unique<RaveloMainApp>();
    AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
    ASSERT_TRUE(app->PreInitialize(record, nullptr));
    EXPECT_FALSE(app->IsWindowed());
    EXPECT_EQ(record.width, 1920);
    EXPECT_EQ(record.style, static_cast<zk_uint32>(WS_POPUP | WS_CLIPCHILDREN));
    EXPECT_EQ(record.extendedStyle, 0u);
    app->Terminate();
}

// The application's load gate holds the game's map areas back only while its flag is set and
// loads are pending; it opens again without an application.
TEST_F(AppTest, TheLoadGateIsBusyOnlyWithItsFlagSetAndLoadsPending) {
    app = std::make_unique<RaveloMainApp>();
    ASSERT_EQ(GetGameApplication(), GetMainAppGameHooks());
    const MapAreaProviders* areas = MapAreaGameProviders::Get();
    EXPECT_FALSE(app->GetLoadGateFlag());
    EXPECT_EQ(app->GetLoadGatePendingLoads(), 0);
    EXPECT_FALSE(areas->IsLoadGateBusy()) << "open at start";
    struct Case {
        bool flag;
        zk_int32 pending;
        bool busy;
    };
    const Case cases[] = {{false, 0, false}, {true, 0, false}, {false, 3, false},
                          {true, 3, true},   {true, -1, true}, {false, -1, false}};
    for (const Case& c : cases) {
        app->SetLoadGateFlag(c.flag);
        app->SetLoadGatePendingLoads(c.pending);
        EXPECT_EQ(app->IsLoadGateBusy(), c.busy) << c.flag << " " << c.pending;
        EXPECT_EQ(GetGameApplication()->IsLoadGateBusy(), c.busy) << c.flag << " " << c.pending;
        EXPECT_EQ(areas->IsLoadGateBusy(), c.busy) << c.flag << " " << c.pending;
    }
    app.reset();
    EXPECT_EQ(GetGameApplication(), nullptr);
    EXPECT_FALSE(areas->IsLoadGateBusy()) << "no application, no gate";
}

TEST(MainAppRules, TaskWorkersFollowTheProcessorCount) {
    const std::pair<zk_uint32, zk_int32> cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {7, 4}, {8, 5}, {64, 5}};
    for (const auto& c : cases) EXPECT_EQ(RaveloMainApp::TaskWorkerCount(c.first), c.second) << c.first;
}

TEST_F(AppTest, TheFrameworkRunsATaskWorkerPoolSizedByTheProcessorCountUntilTaskWorkersFinalize) {
    plat::win32::testing::SetProcessorCount(6);
    ASSERT_TRUE(Start());
    MtTaskWorkerPool* pool = app->GetTaskWorkerPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetRunningCount(), 3);
    EXPECT_TRUE(pool->GetSettings().callerTakesPart);
    EXPECT_EQ(pool->GetSettings().stackSize, 0x20000u);
    EXPECT_EQ(pool->GetWorker(0)->GetPerWorkerValue(), 0x10000u);
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(pool->GetWorker(i)->GetThread()->GetPriority(), 0) << "normal, " << i;
    Stop();
    EXPECT_EQ(app->GetTaskWorkerPool(), nullptr);
}

TEST_F(AppTest, FrameRateModeZeroPresentsEveryFifthInterval) {
    ASSERT_TRUE(Start());
    app->SetFrameRateMode(0);
    EXPECT_EQ(app->GetPresentationInterval(), 5);
    app->SetFrameRateMode(7);
    EXPECT_EQ(app->GetPresentationInterval(), 5);
    Stop();
}

TEST_F(AppTest, ASecondInstanceExitsWithoutMakingTheApplication) {
    plat::win32::SetInstanceLockPath(folder.Native("instance.lock"));
    HANDLE first = CreateMutexW(nullptr, 0, AppEntry::kInstanceMutexName);
    ASSERT_NE(first, nullptr);
    char program[] = "Greyvault2";
    char* argv[] = {program, nullptr};
    const int constructed = MainApp::GetConstructionCount();
    EXPECT_EQ(GreyvaultMain(1, argv), 0);
    EXPECT_EQ(MainApp::GetConstructionCount(), constructed);
    CloseHandle(first);
    plat::win32::SetInstanceLockPath("");
}

}  // namespace MainAppLifecycleTest

namespace MainAppLifecycleTest {

// A heap whose block cannot be had fails the start instead of leaving a heap that fails later.
TEST_F(AppTest, AHeapThatCannotBeMadeFailsPreInitialisation) {
    static const AppHeapBlockSource refusing{[](zk_size_t size) -> void* {
                                                 return size >= 0xA420000 ? nullptr : std::malloc(size);
                                             },
                                             [](void* block) { std::free(block); }};
    AppMemoryManager::SetBlockSource(&refusing);
    ASSERT_TRUE(ZKTest::WriteTitleFolder(folder.root));
    app = std::make_unique<RaveloMainApp>();
    AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
    EXPECT_FALSE(app->PreInitialize(record, nullptr));
    AppMemoryManager::SetBlockSource(nullptr);
    EXPECT_TRUE(plat::win32::testing::MessageBoxes().empty());
}

}  // namespace MainAppLifecycleTest

namespace MainAppLifecycleTest {

// A start that fails after the mounts (here the online platform is not running) still takes the
// path aliases away with the application: their strings live on the system heap it releases.
TEST_F(AppTest, AFailedStartLeavesNoPathAliasBehind) {
    plat::steam::testing::SetMode(plat::steam::testing::Mode::NotRunning);
    EXPECT_FALSE(Start());
    app.reset();
    ZKTX::ZKWString path(ZKKR::GetDefaultHeap());
    path.append(u"chr:/gamedata.txt");
    EXPECT_EQ(ZKIO::ResolvePathAlias(path, false) & ZKIO::kPathAliasApplied, 0u);
}

}  // namespace MainAppLifecycleTest

namespace MainAppLifecycleTest {

// Takes every block the system heap still has once the scene manager is about to be made, so the
// framework layer fails right after its task worker pool started.
class SystemHeapExhaustingSubsystems : public AppTestSupport::RecordingSubsystems {
public:
    void Note(const char* operation) override {
        RecordingSubsystems::Note(operation);
        if (std::string(operation) != "SceneManager.Create") return;
        ZKKR::ZKAllocator* system = GetHeapAllocator(kAppHeapSystem);
        // Halving sizes down to 256 bytes, then every small-object size, so no class has room left.
        for (zk_size_t size = 32u << 20; size >= 256; size /= 2) Drain(system, size);
        for (zk_size_t size = 252; size >= 4; size -= 4) Drain(system, size);
    }
    void ReleaseTaken() {
        for (const auto& [allocator, block] : taken) allocator->Free(block);
        taken.clear();
    }

private:
    void Drain(ZKKR::ZKAllocator* allocator, zk_size_t size) {
        while (void* block = allocator->Allocate(size)) taken.emplace_back(allocator, block);
    }
    std::vector<std::pair<ZKKR::ZKAllocator*, void*>> taken;
};

// A start that fails after the pool was made never reaches FinalizeTaskWorkers: the application
// still stops the pool's waiting workers before their heap goes.
TEST_F(AppTest, AStartFailingAfterThePoolStopsItsWorkersWithTheApplication) {
    plat::win32::testing::SetProcessorCount(6);
    SystemHeapExhaustingSubsystems failing;
    SetAppSubsystems(&failing);
    EXPECT_FALSE(Start());
    failing.ReleaseTaken();
    ASSERT_NE(app, nullptr);
    MtTaskWorkerPool* pool = app->GetTaskWorkerPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetRunningCount(), 3);
    // Each worker reads the draw system's allocator as it starts: let every one run once, so all
    // have started and wait again, before the draw system goes below.
    struct NoWork : MtTaskWorkerThreadCallback {
        void Run(MtTaskContext*) override {}
    } noWork;
    ASSERT_TRUE(pool->Broadcast(&noWork, pool->GetRunningCount()));
    // So does the draw command thread: an empty list's ticket is reached only once the thread has
    // started and taken it.
    DrawCommandSystem* commands = failing.GetDrawCommandSystem();
    ASSERT_NE(commands, nullptr);
    commands->WaitForTicket(commands->Submit(nullptr, false));
    // The draw device the start made is the process's one device (and holds the thread's graphics
    // state): take it away as Finalize would, so later tests can make theirs.
    failing.UnregisterDeviceLostHandler(app.get());
    failing.FinalizeDrawSystem();
    failing.calls.clear();
    app.reset();
    // The input object, made before the failure, goes too: its devices live on the system heap.
    // So do the draw scene manager and the draw command thread, whose command heap lies in the
    // graphics heap the application releases, and the sound manager, whose thread runs on the
    // sound heaps; and the network service, which allocates from the network heap. The front end's
    // render system goes with the graphics heap it lives on, and the debug GUI with the GUI heap.
    EXPECT_EQ(failing.calls,
              (Calls{"DrawSceneManager.Finalize", "FrontEndRender.Finalize", "TaskWorkers.Finalize", "Gui.Finalize",
                     "SoundManager.Finalize", "DrawCommands.Finalize", "Input.Finalize", "NetworkService.Stop"}));
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
}

// Notes how many display-mode listeners the application still holds around finalising the input.
class ListenerCountingSubsystems : public SystemHeapExhaustingSubsystems {
public:
    void FinalizeInput() override {
        if (owner != nullptr) before = owner->GetListenerCount();
        SystemHeapExhaustingSubsystems::FinalizeInput();
        if (owner != nullptr) after = owner->GetListenerCount();
    }
    const MainApp* owner = nullptr;
    zk_size_t before = 0;
    zk_size_t after = 0;
};

// The soft keyboard listens for display-mode changes through the current application: a failed
// start's input is finalised while the application is still current, so it leaves the list.
TEST_F(AppTest, AFailedStartFinalisesTheInputBeforeItsListenersGo) {
    ListenerCountingSubsystems failing;
    SetAppSubsystems(&failing);
    EXPECT_FALSE(Start());
    failing.ReleaseTaken();
    ASSERT_NE(app, nullptr);
    failing.owner = app.get();
    app.reset();
    EXPECT_GT(failing.before, 0u);
    EXPECT_EQ(failing.after, failing.before - 1);
}

// A start failing after the draw system came up never reaches Finalize: the application takes
// the device and the font system down before it releases their heaps.
TEST_F(AppTest, AFailedStartFinalisesTheDrawSystemWithTheApplication) {
    SystemHeapExhaustingSubsystems failing;
    SetAppSubsystems(&failing);
    EXPECT_FALSE(Start());
    failing.ReleaseTaken();
    ASSERT_NE(failing.GetDrawDevice(), nullptr);
    failing.calls.clear();
    app.reset();
    EXPECT_EQ(failing.Between("DeviceLostHandler.Unregister", "Input.Finalize"),
              (Calls{"DeviceLostHandler.Unregister", "DrawSystem.Finalize"}));
    EXPECT_FALSE(failing.HasDrawSystem());
    EXPECT_EQ(failing.GetDrawDevice(), nullptr);
    EXPECT_EQ(failing.GetFontSystem(), nullptr);
    EXPECT_EQ(failing.GetFontRenderer(), nullptr);
    EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), 0);
}

}  // namespace MainAppLifecycleTest

namespace MainAppLifecycleTest {

// The application cursor is the game's own resource 130, from the module the entry hands over.
TEST_F(AppTest, TheCursorIsTheModulesResource130) {
    ASSERT_TRUE(ZKTest::WriteTitleFolder(folder.root));
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    app = std::make_unique<RaveloMainApp>();
    AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, instance};
    ASSERT_TRUE(app->PreInitialize(record, nullptr));
    AppEntry::RegisterWindowClass(instance);
    window = AppEntry::CreateMainWindow(record, SW_SHOWNORMAL);
    ASSERT_TRUE(app->Initialize(instance, window));
    EXPECT_EQ(plat::win32::testing::GetCursorState().current, LoadCursorW(instance, MAKEINTRESOURCEW(130)));
    Stop();
}

}  // namespace MainAppLifecycleTest

namespace MainAppLifecycleTest {

TEST_F(AppTest, TheDrawSystemRunsTheDrawDeviceAndTellsTheApplicationOfAReset) {
    // The game's cube-map renderer, sized when its world is built, would hold targets of its own:
    // left out here, the counts are the application's.
    GetGameObjectCreationControl().failCreation = {"CubeEnvironmentCapture"};
    ASSERT_TRUE(Start());
    GetGameObjectCreationControl().failCreation.clear();
    ZKGR::ZKDrawDevice* device = subsystems.GetDrawDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(ZKGR::GetCurrentDrawDevice(), device);
    EXPECT_NE(ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator(), nullptr);
    // Eleven without the framework draw system: the device's own handler, the draw system's and
    // its three screen targets', the application's, the filter manager's four working render
    // textures' and the model shaders' working cube's. The framework draw system adds 52: its main
    // view's draw state's render targets, its filters' targets, its shadow map's depth and colour
    // textures, its screen-space shadow's two targets and its GPU timer, all given back on Release,
    // the pixel query's four occlusion queries, the shadow atlas's colour and depth textures, and the
    // 16 working targets its post-effects take from the filter manager's pool, which they draw
    // through. Owners register once, and finalising it takes all 52 away.
    EXPECT_EQ(device->GetDeviceLostHandlerCount(), 63);
    subsystems.FinalizeFrameworkDrawSystem();
    EXPECT_EQ(device->GetDeviceLostHandlerCount(), 11);
    ASSERT_TRUE(subsystems.InitializeFrameworkDrawSystem());
    EXPECT_EQ(device->GetDeviceLostHandlerCount(), 63);
    // One device per process: a second start is refused and leaves the first in place.
    EXPECT_FALSE(subsystems.InitializeDrawSystem(AppDrawDeviceSettings{}));
    EXPECT_EQ(subsystems.GetDrawDevice(), device);

    subsystems.SetPresentationInterval(3);
    EXPECT_EQ(device->GetRenderState(ZKGR::kRenderStatePresentIntervalType), 3u);

    const plat::d3d9::testing::Counters before = plat::d3d9::testing::GetCounters();
    subsystems.LockDrawSystem();
    subsystems.BeginScene();
    subsystems.EndScene();
    subsystems.Present();
    subsystems.UnlockDrawSystem();
    const plat::d3d9::testing::Counters after = plat::d3d9::testing::GetCounters();
    EXPECT_EQ(after.beginScenes - before.beginScenes, 1);
    EXPECT_EQ(after.endScenes - before.endScenes, 1);
    EXPECT_EQ(after.presents - before.presents, 1);

    // The frame step advances the draw system's error texture: a 2 s frame switches it once.
    MdlErrorTexture* error = subsystems.GetDeviceDrawSystem()->GetErrorTexture();
    ASSERT_NE(error, nullptr);
    const zk_int32 shown = error->GetIndex();
    app->Update(2.0f);
    EXPECT_EQ(error->GetIndex(), 1 - shown);

    // A lost device that can be reset again: the application hears of it through its handler.
    subsystems.calls.clear();
    plat::d3d9::testing::LoseDevice();
    plat::d3d9::testing::AllowReset();
    EXPECT_EQ(device->CheckDevice(), 0);
    EXPECT_EQ(subsystems.calls, (Calls{"DrawScene.MarkReset"}));

    // Going to a window resets the device to the window's back-buffer size; resizing it again too.
    subsystems.SetWindowedSize(1024, 576);
    zk_int32 width = 0;
    zk_int32 height = 0;
    EXPECT_TRUE(subsystems.ChangeDisplayMode(width, height, 0, 0, false));
    EXPECT_EQ(device->GetPresentParameters().Windowed, 1);
    EXPECT_EQ(device->GetPresentParameters().BackBufferWidth, 1024u);
    EXPECT_EQ(device->GetPresentParameters().BackBufferHeight, 576u);
    subsystems.ResizeBackBuffer(800, 450);
    EXPECT_EQ(device->GetPresentParameters().BackBufferWidth, 800u);
    EXPECT_EQ(device->GetPresentParameters().BackBufferHeight, 450u);

    Stop();
    EXPECT_EQ(ZKGR::GetCurrentDrawDevice(), nullptr);
    EXPECT_EQ(ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator(), nullptr);
    EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), 0);
}

}  // namespace MainAppLifecycleTest

namespace MainAppLifecycleTest {

// An allocator with no memory to give, as a heap that has run out.
class EmptyAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    EmptyAllocator() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

TEST(AppDrawSystemTest, AStartWithoutMemoryLeavesNoGraphicsAllocatorBehind) {
    EmptyAllocator allocator;
    AppSubsystems subsystems;
    AppDrawDeviceSettings settings{};
    settings.allocator = &allocator;
    EXPECT_FALSE(subsystems.InitializeDrawSystem(settings));
    EXPECT_EQ(subsystems.GetDrawDevice(), nullptr);
    ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
    EXPECT_EQ(allocators->GetResourceAllocator(), nullptr);
    EXPECT_EQ(allocators->GetAllocator3(), nullptr);
    // Whatever a failed start left must not outlive this allocator.
    allocators->SetResourceAllocator(nullptr);
    allocators->SetAllocator3(nullptr);
}

}  // namespace MainAppLifecycleTest
