/*
 * Connects the GUI layer to the running application by passing each request on to the application
 * object, the input subsystem or Win32. The host keeps no state of its own, so one shared instance
 * serves every caller. GetMainAppGUIHost hands it out only while an application object exists, and
 * the methods that go through that object check for it again.
 */
#include "Title/Source/App/AppGUIHost.h"

#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/App/MainApp.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"

namespace AppGUIHostDetail {

// The application object's answers, read anew on every call (the object may come and go).
class MainAppGUIHost final : public AppGUIHost {
public:
    bool PopKeyRecord(AppKeyRecord& record) override {
        MainApp* app = GetMainApp();
        return app != nullptr && app->PopKeyRecord(record);
    }
    // The mask keeps the high bit, which means down; the low bit is the toggle state, so Caps Lock
    // switched on but released (0x0001) answers false.
    bool IsKeyHeld(zk_int32 virtualKey) override { return (GetKeyState(virtualKey) & 0x8000) != 0; }
    AppGUIMouseState GetMouseState() override {
        AppGUIMouseState state;
        AppInput* input = GetAppSubsystems()->GetAppInput();
        if (input == nullptr) return state;
        const AppMouse& mouse = input->GetMouse();
        state.x = mouse.x;
        state.y = mouse.y;
        state.held = mouse.down;
        state.pressed = mouse.pressed;
        state.wheel = mouse.wheel;
        return state;
    }
    HWND GetWindow() override {
        MainApp* app = GetMainApp();
        return app != nullptr ? app->GetWindow() : nullptr;
    }
    HCURSOR GetWindowCursor() override {
        MainApp* app = GetMainApp();
        return app != nullptr ? app->GetWindowCursor() : nullptr;
    }
    bool IsHighResolution() override { return GetAppSubsystems()->IsHighResolution(); }
    void GetInterfaceScale(zk_float32& x, zk_float32& y) override {
        MainApp* app = GetMainApp();
        // Both outputs are written even without an application; 1.0 then means unscaled.
        x = app != nullptr ? app->GetInterfaceScaleX() : 1.0f;
        y = app != nullptr ? app->GetInterfaceScaleY() : 1.0f;
    }
    void OnMouseEvent(const AppMouseEvent& event) override {
        if (MainApp* app = GetMainApp()) app->OnMouseEvent(event);
    }
    bool OnGuiCommand(zk_uint32 command) override {
        MainApp* app = GetMainApp();
        // False covers both no application and a command it did not handle.
        return app != nullptr && app->IsDebugCommandHandled(command);
    }
    void SetDisplaySetting(zk_int32 mode) override {
        if (MainApp* app = GetMainApp()) app->SetDisplaySetting(mode);
    }
    bool IsTopmost() override {
        MainApp* app = GetMainApp();
        return app != nullptr && app->IsTopmost();
    }
    void SetTopmost(bool topmost) override {
        if (MainApp* app = GetMainApp()) app->SetTopmost(topmost);
    }
};

}  // namespace AppGUIHostDetail

AppGUIHost* GetMainAppGUIHost() {
    static AppGUIHostDetail::MainAppGUIHost host;
    // The static outlives the application object, so a pointer obtained earlier still points to a
    // live host after this starts answering null.
    return GetMainApp() != nullptr ? &host : nullptr;
}
