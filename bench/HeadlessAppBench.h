// What the benchmarks of the whole application share: a title folder written to a fresh temporary
// folder behind "title:", fresh window records, a manual clock (time moves only when the benchmark
// says, so no frame limiter sleeps) and the log off; then the entry's start-up on a new
// application. The destructor closes the window, terminates the application and undoes the rest.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/TitleFolderWriter.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppEntry.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/App/RaveloMainApp.h"

namespace HeadlessAppBench {

class HeadlessApp {
public:
    // pattern: the temporary folder's mkdtemp pattern ("/tmp/zkbench-...-XXXXXX").
    explicit HeadlessApp(std::string pattern) {
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) {
            m_error = "no temporary folder";
            return;
        }
        m_root = std::string(made) + "/";
        setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
        if (!ZKTest::WriteTitleFolder(m_root)) {
            m_error = "title folder not written";
            return;
        }
        ZKIOD::RegisterDiskModule();
        m_disk = static_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice());
        const std::u16string wideRoot(m_root.begin(), m_root.end());
        m_disk->SetTitleFolder(wideRoot.c_str());
        plat::win32::testing::Reset();
        ZKKR::SetClock(&clock);
        m_clockSet = true;
        AppLog::SetEnabled(false);
        AppEntry::LoadNames();
    }
    ~HeadlessApp() {
        if (m_window != nullptr) DestroyWindow(m_window);
        if (m_app) m_app->Terminate();
        m_app.reset();
        if (m_clockSet) ZKKR::SetClock(nullptr);
        SetDefaultWindowResolution(1280, 720);
        SetDefaultFullScreenResolution(1280, 720);
        if (m_disk != nullptr) m_disk->SetTitleFolder(nullptr);
        if (!m_root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_root, ignored);
        }
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Runs the entry's start-up: pre-initialise, the window, initialise. False (with Error set)
    // when the set-up or a step failed.
    bool Start() {
        if (m_error != nullptr) return false;
        m_app.emplace();
        AppWindowRecord record{0, 0, 1280, 720, 0x300, 0x02CE0000, 0, nullptr};
        bool started = m_app->PreInitialize(record, nullptr);
        if (started) {
            AppEntry::RegisterWindowClass(nullptr);
            m_window = AppEntry::CreateMainWindow(record, SW_SHOWNORMAL);
            started = m_window != nullptr && m_app->Initialize(nullptr, m_window);
        }
        if (!started) m_error = "start-up failed";
        return started;
    }
    // What stopped the set-up or the start-up; null while all went well.
    const char* Error() const { return m_error; }
    RaveloMainApp& App() { return *m_app; }

    ZKKR::ZKManualClock clock;

private:
    std::string m_root;
    ZKIOD::msvc90_windows::MicrosoftDiskFileDevice* m_disk = nullptr;
    bool m_clockSet = false;
    std::optional<RaveloMainApp> m_app;
    HWND m_window = nullptr;
    const char* m_error = nullptr;
};

}  // namespace HeadlessAppBench
