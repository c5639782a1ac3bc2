// AppInputHost: what the application input asks of the application object and its draw system
// (the active and keyboard-play flags, the system-message listeners, the screen size). The
// application implements it over MainApp and the draw system; tests give a plain fake.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppSystemMessageListener;
namespace GuiFramework {
class GUISystem;
}

class AppInputHost {
public:
    virtual ~AppInputHost() {}
    virtual bool IsActive() = 0;
    virtual bool IsKeyboardPlay() = 0;
    virtual void AddSystemMessageListener(AppSystemMessageListener* listener) = 0;
    virtual void RemoveSystemMessageListener(AppSystemMessageListener* listener) = 0;
    // The draw system's screen size (its current back buffer).
    virtual void GetScreenSize(zk_int32& width, zk_int32& height) = 0;
    // The debug GUI whose root window holds the game's own widgets (null: no GUI, none can be made).
    virtual GuiFramework::GUISystem* GetGuiSystem() { return nullptr; }
};
