// What the application GUI system asks of the application: its queue of keyboard window messages,
// its key table, its mouse state, the game window, its cursor and display flags, and the hooks the
// root window hands pointer events and menu commands to. The game answers it over the application
// object (GetMainAppGUIHost); tests give a plain fake. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Win32Ui/WinTypes.h"

struct AppKeyRecord;
struct AppMouseEvent;

// The application's mouse for one frame: the pointer in client coordinates, the buttons held and
// pressed this frame (bit 0 left, bit 1 right, bit 2 middle) and the frame's wheel movement.
struct AppGUIMouseState {
    zk_int32 x = 0;
    zk_int32 y = 0;
    zk_uint32 held = 0;
    zk_uint32 pressed = 0;
    zk_int32 wheel = 0;
};

class AppGUIHost {
public:
    virtual ~AppGUIHost() {}
    // The oldest queued keyboard message; false when none is queued.
    virtual bool PopKeyRecord(AppKeyRecord& record) = 0;
    virtual bool IsKeyHeld(zk_int32 virtualKey) = 0;
    virtual AppGUIMouseState GetMouseState() = 0;
    virtual HWND GetWindow() = 0;
    // The game window's own cursor.
    virtual HCURSOR GetWindowCursor() = 0;
    virtual bool IsHighResolution() = 0;
    virtual void GetInterfaceScale(zk_float32& x, zk_float32& y) = 0;
    // The application's mouse-event hook.
    virtual void OnMouseEvent(const AppMouseEvent& event) = 0;
    // The application's command hook: true when it took the command.
    virtual bool OnGuiCommand(zk_uint32 command) = 0;
    // Modes 0 to 3.
    virtual void SetDisplaySetting(zk_int32 mode) = 0;
    virtual bool IsTopmost() = 0;
    virtual void SetTopmost(bool topmost) = 0;
};

// The application object's answers (null while no application object exists).
AppGUIHost* GetMainAppGUIHost();
