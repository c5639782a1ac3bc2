// AppInput: the game's view of the player's input. It keeps the virtual-key tables fed by the
// window procedure (down, pressed and released for all 256 keys), owns the mouse, the pad manager
// with its pad mapping and the soft keyboard, and shows, hides and moves the system cursor on
// request. While the window is inactive it answers released keys and the empty pad state.
// Main thread only; Update is O(256 + devices).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Win32Ui/WinTypes.h"
#include "Title/Source/Game/Input/AppMouse.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"
#include "Title/Source/Game/Input/PadInputMapping.h"

namespace ZKKR {
class ZKAllocator;
}
class AppInputHost;
namespace ZKUID {
class ZKUserInputManagerImpl;
}
class SoftKeyManager;

class AppInput {
public:
    AppInput();
    ~AppInput();
    AppInput(const AppInput&) = delete;
    AppInput& operator=(const AppInput&) = delete;

    // Finds the controllers, builds the pad mapping (attach on) and pad states with the entries,
    // the mouse for the host's window and the soft keyboard; true.
    // manager: the input manager the devices come from (null: the process-wide one).
    bool Initialize(ZKKR::ZKAllocator* allocator, AppInputHost* host, HWND window, const KeyConfigEntry* entries,
                    zk_int32 count, ZKUID::ZKUserInputManagerImpl* manager = nullptr);
    void Finalize();
    void Update(zk_float32 seconds);
    void OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMouseEvent(const AppMouseEvent& event) { m_pads.OnMouseEvent(event); }

    bool IsKeyDown(zk_int32 vk) const { return Answer(vk, m_tables[kDown]); }
    bool IsKeyPressed(zk_int32 vk) const { return Answer(vk, m_tables[kPressed]); }
    bool IsKeyReleased(zk_int32 vk) const { return Answer(vk, m_tables[kReleased]); }
    bool IsAnyKeyDown() const { return m_anyDown != 0; }
    bool IsAnyKeyPressed() const { return m_anyPressed != 0; }
    const AppPadState& GetPadState(zk_int32 index) const;
    const AppPadState& GetCurrentInputState() const { return GetPadState(0); }

    void SetCursorRequest(bool show, zk_int32 bit);
    void WarpCursor(zk_int32 x, zk_int32 y);
    void ResetClickState() { m_pads.ResetClickState(); }
    // The pad states' edges and buffered clicks go (the menus' input state reset).
    void ResetInputState() { m_pads.ResetInputState(); }
    void SetWindowsKeyEnabled(bool enabled);
    // 1 German, 2 French, 0 any other layout.
    static zk_int32 GetKeyboardLayoutKind();
    void SetCloseRequested(bool requested);

    AppPadManager& GetPadManager() { return m_pads; }
    PadInputMapping& GetPadMapping() { return m_mapping; }
    AppMouse& GetMouse() { return m_mouse; }
    SoftKeyManager* GetSoftKeyManager() const { return m_softKeys; }
    zk_uint32 GetSuspendMask() const { return m_suspend; }
    zk_int32 GetCursorDisplayCount() const { return m_displayCount; }

private:
    enum Table { kDown, kPrevious, kRaw, kRawSnapshot, kPressed, kReleased, kTableCount };
    bool Answer(zk_int32 vk, const zk_uint8* table) const;

    PadInputMapping m_mapping;
    PadMappingSource m_source{&m_mapping};
    AppPadManager m_pads{&m_source};
    AppMouse m_mouse;
    zk_uint8 m_tables[kTableCount][256];
    zk_uint8 m_anyDown = 0;
    zk_uint8 m_anyPressed = 0;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    AppInputHost* m_host = nullptr;
    HWND m_window = nullptr;
    SoftKeyManager* m_softKeys = nullptr;
    zk_int32 m_displayCount = 0;
    zk_uint32 m_cursorRequest = 1;
    POINT m_target{};
    POINT m_screenTarget{};
    zk_uint32 m_warp = 0;
    zk_uint32 m_suspend = 0;
    ZKUID::ZKUserInputManagerImpl* m_manager = nullptr;
    bool m_initialized = false;
};
