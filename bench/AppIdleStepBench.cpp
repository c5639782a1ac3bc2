// One idle step of the application (frame measure, update of every service, draw and the finish
// of the previous frame) on the headless stand-ins, against the 16.6 ms budget of a 60 Hz frame.
// The counter "steps_per_frame_budget" is how many such steps fit in that budget.
#include <stdlib.h>

#include <filesystem>
#include <memory>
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
#include "Title/Source/App/GraphicsConfig.h"
#include "Title/Source/App/RaveloMainApp.h"

namespace AppIdleStepBench {

void BM_IdleStep(benchmark::State& state) {
    char pattern[] = "/tmp/zkbench-app-XXXXXX";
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
    ZKKR::ZKManualClock clock;  // the limiter must not sleep: time moves only by the frame step
    ZKKR::SetClock(&clock);
    AppLog::SetEnabled(false);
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
        if (!started) {
            state.SkipWithError("start-up failed");
        } else {
            app.SetFrameLimiter(false);
            for (auto _ : state) {
                clock.AdvanceMilliseconds(16);
                app.Idle();
            }
            // How many steps fit in one 60 Hz frame: above 1 the step is within its budget.
            state.counters["steps_per_frame_budget"] =
                benchmark::Counter(0.0166, benchmark::Counter::kIsIterationInvariantRate);
            DestroyWindow(window);
            app.Terminate();
        }
    }
    ZKKR::SetClock(nullptr);
    SetDefaultWindowResolution(1280, 720);
    SetDefaultFullScreenResolution(1280, 720);
    disk->SetTitleFolder(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_IdleStep)->Unit(benchmark::kMicrosecond);

}  // namespace AppIdleStepBench
