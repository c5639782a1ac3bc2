// The application object's answers to the game, for whichever application is the current one.
#include "Title/Source/App/MainApp.h"
#include "Title/Source/App/RaveloMainApp.h"
#include "Title/Source/Game/World/GameApplication.h"

namespace MainAppGameHooksState {
// Registered only while an application exists, so every call finds one.
class Hooks : public GameApplication {
public:
    bool IsSkipDrawing() const override { return GetMainApp()->IsSkipDrawing(); }
    bool IsCloseRequested() const override { return GetMainApp()->IsCloseRequested(); }
    void RequestClose() override { GetMainApp()->RequestClose(); }
    void FinishFrame() override { GetMainApp()->FinishFrame(); }
    MtTaskWorkerPool* GetTaskWorkerPool() override { return GetMainApp()->GetTaskWorkerPool(); }
    // Only the game's own application has a quality governor.
    QualityGovernor* GetQualityGovernor() const override {
        RaveloMainApp* app = dynamic_cast<RaveloMainApp*>(GetMainApp());
        return app != nullptr ? app->GetQualityGovernor() : nullptr;
    }
};
Hooks g_hooks;
}  // namespace MainAppGameHooksState

GameApplication* GetMainAppGameHooks() { return &MainAppGameHooksState::g_hooks; }
