// What the application tests share: a recording stand-in for the services built later, and a
// fixture that gives each test fresh platform layers, a manual clock, a title folder behind
// "title:" and a user folder under the test's own temporary folder.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/ScopedEnv.h"
#include "Fixtures/TitleFolderWriter.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Steam/SteamTesting.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppEntry.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/App/RaveloMainApp.h"
#include "Title/StandIns/StandInControls.h"

namespace AppTestSupport {

// Records every operation's name.
class RecordingSubsystems : public AppSubsystems {
public:
    void Note(const char* operation) override { calls.push_back(operation); }
    // The calls from the first one named first up to (not including) the first one named end.
    std::vector<std::string> Between(const std::string& first, const std::string& end) const {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& call : calls) {
            if (call == first) in = true;
            if (in && call == end && !out.empty()) break;
            if (in) out.push_back(call);
        }
        return out;
    }
    std::vector<std::string> calls;
};

// Ticks the loader until it has nothing pending; false when its reads stop ending (a bounded
// number of passes, not a time). Nothing to do without a loader.
inline bool DrainLoader(FileLoadingService* loader) {
    if (loader == nullptr) return true;
    for (long pass = 0; pass < 2000000; ++pass) {
        loader->Tick();
        if (!loader->IsBusy()) return true;
        ZKKR::ZKThread::Yield();
    }
    return false;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::win32::testing::Reset();
        plat::steam::testing::Reset();
        plat::d3d9::testing::Reset();
        // The game's stand-ins start from their test defaults (no title flow asking for a play),
        // whatever an earlier test left.
        ResetStandInControls();
        ZKKR::SetClock(&clock);
        AppLog::SetEnabled(false);
        SetAppSubsystems(&subsystems);
        configHome.emplace("XDG_CONFIG_HOME", folder.Native("config").c_str());
        AppEntry::LoadNames();
    }
    void TearDown() override {
        app.reset();
        // Start-up sets the process-wide default resolutions from the adapter.
        SetDefaultWindowResolution(1280, 720);
        SetDefaultFullScreenResolution(1280, 720);
        SetCurrentGraphicsConfig(nullptr);
        SetAppSubsystems(nullptr);
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
        configHome.reset();
        plat::win32::testing::Reset();
        // Tests here take the desktop mode away or make devices fail, or say the online platform
        // is not running; later suites want the default adapter and platform back.
        plat::d3d9::testing::Reset();
        plat::steam::testing::Reset();
    }

    std::string ConfigPath() const { return folder.Native("config/GreyvaultII/GraphicsConfig.xml"); }

    // Writes the title folder, then runs the entry's start-up on a new application: pre-initialise,
    // the window, initialise. False at the first step that fails.
    bool Start(const ZKTest::TitleFolderOptions& options = {}) {
        if (!ZKTest::WriteTitleFolder(folder.root, options)) return false;
        app = std::make_unique<RaveloMainApp>();
        AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
        if (!app->PreInitialize(record, nullptr)) return false;
        AppEntry::RegisterWindowClass(nullptr);
        window = AppEntry::CreateMainWindow(record, SW_SHOWNORMAL);
        if (window == nullptr || !app->Initialize(nullptr, window)) return false;
        // Background threads' idle sleeps move the shared test clock by amounts that depend on
        // scheduling, so the frame-skip governor would make which frames draw depend on them.
        // Its own tests drive a frame timer directly.
        app->GetFrameTimer().SetSkipGovernor(false, 0);
        // The world's start-up requests files (the word filter's definition) whose reads the first
        // frames end; tests begin once they have, so their frames and loader checks start idle.
        return DrainLoader(app->GetFileLoadingServiceObject());
    }
    static bool DrainLoader(FileLoadingService* loader) { return AppTestSupport::DrainLoader(loader); }
    // Runs code that waits for reads within a bound of the installed clock on the real clock, as
    // the game does: the background threads' sleeps move the fixture's manual clock, and on a
    // loaded machine the bound ran out before the reads ended.
    template <class Body>
    void OnRealClock(Body body) {
        ZKKR::SetClock(nullptr);
        body();
        ZKKR::SetClock(&clock);
    }
    // Delivers everything queued for the thread, as the message loop does.
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The window goes away and the application terminates, as at the end of the entry.
    void Stop() {
        if (window != nullptr && IsWindow(window)) DestroyWindow(window);
        window = nullptr;
        if (app != nullptr) app->Terminate();
    }

    ZKKR::ZKManualClock clock;
    RecordingSubsystems subsystems;
    ZKTest::DiskTestFolder folder;
    std::unique_ptr<RaveloMainApp> app;
    HWND window = nullptr;
    bool quit = false;
    std::optional<ZKTest::ScopedEnv> configHome;
};

}  // namespace AppTestSupport
