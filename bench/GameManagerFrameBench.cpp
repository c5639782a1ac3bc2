// One in-game frame of the game manager over the recording stand-ins (their call log off): the
// cost of the fixed call order itself, the visibility test, the sequencer and the physics memory
// collection of every 15th step, without any manager's own work. The counter
// "frames_per_frame_budget" is how many such frames fit in the 16.6 ms of a 60 Hz frame.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/TitleFolderWriter.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppEntry.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/App/GraphicsConfig.h"
#include "Title/Source/App/RaveloMainApp.h"

namespace GameManagerFrameBench {

// Steps the first scene's game manager into a running play; false when it does not get there.
bool EnterPlay(GameManagerImp* manager) {
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    for (int i = 0; i < 400 && manager->GetState() != kGameStateIdle; ++i) manager->Step(frame);
    if (manager->GetState() != kGameStateIdle) return false;
    manager->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 0);
    for (int i = 0; i < 400 && manager->GetState() != kGameStateInGame; ++i) manager->Step(frame);
    return manager->GetState() == kGameStateInGame;
}

void BM_InGameFrame(benchmark::State& state) {
    char pattern[] = "/tmp/zkbench-game-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = std::string(made) + "/";
    setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
    if (!ZKTest::WriteTitleFolder(root)) {
        state.SkipWithError("title folder not written");
        return;
    }
    ZKIOD::RegisterDiskModule();
    auto* disk = static_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice());
    const std::u16string wideRoot(root.begin(), root.end());
    disk->SetTitleFolder(wideRoot.c_str());
    plat::win32::testing::Reset();
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    AppLog::SetEnabled(false);
    GameCallLog::SetEnabled(false);
    ResetGameStandInControl();
    // The player comes with the spawn in the area wait.
    GetGameStandInControl().playerExists = false;
    AppEntry::LoadNames();
    {
        RaveloMainApp app;
        AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
        HWND window = nullptr;
        bool started = app.PreInitialize(record, nullptr);
        if (started) {
            AppEntry::RegisterWindowClass(nullptr);
            window = AppEntry::CreateMainWindow(record, SW_SHOWNORMAL);
            started = window != nullptr && app.Initialize(nullptr, window);
        }
        GameManagerImp* manager = static_cast<GameManagerImp*>(GetGameManager());
        if (!started || manager == nullptr) {
            state.SkipWithError("start-up failed");
        } else if (!EnterPlay(manager)) {
            state.SkipWithError("the play did not start");
        } else {
            GameFrameRecord frame;
            frame.frameTime = 1.0f / 60.0f;
            for (auto _ : state) manager->Step(frame);
            if (manager->GetState() != kGameStateInGame) state.SkipWithError("the play ended during the run");
            state.counters["frames_per_frame_budget"] =
                benchmark::Counter(0.0166, benchmark::Counter::kIsIterationInvariantRate);
        }
        if (window != nullptr) DestroyWindow(window);
        app.Terminate();
    }
    ResetGameStandInControl();
    ZKKR::SetClock(nullptr);
    SetDefaultWindowResolution(1280, 720);
    SetDefaultFullScreenResolution(1280, 720);
    disk->SetTitleFolder(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kNanosecond);

}  // namespace GameManagerFrameBench
