// The application object's answers to the game, for whichever application is the current one.
#include <vector>

#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/MainApp.h"
#include "Title/Source/App/RaveloMainApp.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"

namespace MainAppGameHooksState {
// Registered only while an application exists, so every call finds one.
class Hooks : public GameApplication {
public:
    // The forwarding calls use GetMainApp without a null test, so they may run only while an
    // application exists.
    bool IsSkipDrawing() const override { return GetMainApp()->IsSkipDrawing(); }
    zk_float32 GetDrawnFramesPerSecond() const override { return GetMainApp()->GetFrameTimer().GetDrawnFramesPerSecond(); }
    bool IsCloseRequested() const override { return GetMainApp()->IsCloseRequested(); }
    void RequestClose() override { GetMainApp()->RequestClose(); }
    // Presents the frame in flight at once; it takes the application's lock and does nothing when
    // no frame is waiting.
    void FinishFrame() override { GetMainApp()->FinishFrame(); }
    bool IsLoadGateBusy() const override { return GetMainApp()->IsLoadGateBusy(); }
    // Null unless the application overrides the hook, so callers have to allow for having no pool.
    MtTaskWorkerPool* GetTaskWorkerPool() override { return GetMainApp()->GetTaskWorkerPool(); }
    // Only the game's own application has a start-up mode and render filters.
    zk_int32 GetStartupMode() const override {
        RaveloMainApp* app = dynamic_cast<RaveloMainApp*>(GetMainApp());
        return app != nullptr ? app->GetStartupMode() : 0;
    }
    void RefreshRenderFilters() override {
        if (RaveloMainApp* app = dynamic_cast<RaveloMainApp*>(GetMainApp())) app->RefreshRenderFilters();
    }
    // Only the game's own application has a quality governor.
    QualityGovernor* GetQualityGovernor() const override {
        RaveloMainApp* app = dynamic_cast<RaveloMainApp*>(GetMainApp());
        return app != nullptr ? app->GetQualityGovernor() : nullptr;
    }
    void SetScreenColour(zk_int32 value) override {
        if (AppSubsystems* subsystems = GetAppSubsystems()) {
            // The value is stored first, then the colour factor is brought up to date with it.
            subsystems->SetScreenColour(value);
            subsystems->UpdateColourFactor();
        }
    }
    // On false, out is left untouched.
    bool GetDisplaySettings(GraphicsConfig& out) const override {
        const AppSubsystems* subsystems = GetAppSubsystems();
        if (subsystems == nullptr) return false;
        out = subsystems->GetDisplaySettings();
        return true;
    }
    void SetPendingDisplaySettings(const GraphicsConfig& settings) override {
        if (AppSubsystems* subsystems = GetAppSubsystems()) subsystems->SetPendingDisplaySettings(settings);
    }
    // Returns the number of entries written, not the number available: with 10 modes and a
    // capacity of 4 it writes the first 4 and returns 4. Only width and height are copied and
    // nothing is merged, so modes that share both appear more than once.
    zk_uint32 GetDisplayModes(GraphicsResolution* out, zk_uint32 capacity) const override {
        AppSubsystems* subsystems = GetAppSubsystems();
        if (subsystems == nullptr || out == nullptr) return 0;
        std::vector<AppDisplayMode> modes;
        subsystems->GetModeList(modes);
        zk_uint32 count = 0;
        for (const AppDisplayMode& mode : modes) {
            // Tested before the write, so a capacity of 0 writes nothing.
            if (count == capacity) break;
            out[count++] = GraphicsResolution{mode.width, mode.height};
        }
        return count;
    }
    // Reads the title set alone, unlike GetIntProperty, which looks in the user set first. The
    // Contains test lets a caller tell a missing key (false, out untouched) from a stored 0.
    bool GetConfiguredSize(const zk_wchar* key, zk_float32* out) const override {
        const ZKSY::SettingsTable* title = GetMainApp()->GetTitleProperties();
        if (title == nullptr || out == nullptr || !title->Contains(key)) return false;
        *out = title->GetFloat(key, 0.0f);
        return true;
    }
};
Hooks g_hooks;
}  // namespace MainAppGameHooksState

// The address is valid even with no application, but the forwarding calls through it still need
// one.
GameApplication* GetMainAppGameHooks() { return &MainAppGameHooksState::g_hooks; }
