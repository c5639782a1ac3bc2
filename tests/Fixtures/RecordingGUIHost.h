// An application for the application GUI system: a key queue and held keys, a mouse state the
// test sets, and a record of the mouse events, commands, display settings and stacking changes
// the GUI hands it. takeCommands makes the command hook take every id.
#pragma once

#include <set>
#include <vector>

#include "Title/Source/App/AppGUIHost.h"
#include "Title/Source/App/AppKeyRecordQueue.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"

namespace ZKTest {

class RecordingGUIHost : public AppGUIHost {
public:
    AppKeyRecordQueue keys;
    std::set<zk_int32> held;
    AppGUIMouseState mouse;
    HWND window = nullptr;
    HCURSOR windowCursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7777));
    bool highResolution = false;
    bool takeCommands = false;
    bool topmost = false;
    std::vector<AppMouseEvent> events;
    std::vector<zk_uint32> commands;
    std::vector<zk_int32> displaySettings;

    bool PopKeyRecord(AppKeyRecord& record) override { return keys.Pop(record); }
    bool IsKeyHeld(zk_int32 virtualKey) override { return held.count(virtualKey) != 0; }
    AppGUIMouseState GetMouseState() override { return mouse; }
    HWND GetWindow() override { return window; }
    HCURSOR GetWindowCursor() override { return windowCursor; }
    bool IsHighResolution() override { return highResolution; }
    void GetInterfaceScale(zk_float32& x, zk_float32& y) override { x = y = highResolution ? 1.5f : 1.0f; }
    void OnMouseEvent(const AppMouseEvent& event) override { events.push_back(event); }
    bool OnGuiCommand(zk_uint32 command) override {
        commands.push_back(command);
        return takeCommands;
    }
    void SetDisplaySetting(zk_int32 mode) override { displaySettings.push_back(mode); }
    bool IsTopmost() override { return topmost; }
    void SetTopmost(bool on) override { topmost = on; }
};

}  // namespace ZKTest
