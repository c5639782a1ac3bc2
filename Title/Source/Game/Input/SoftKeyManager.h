// SoftKeyManager: asks the player for a line of text. It first tries the platform's gamepad text
// input through the on-screen keyboard; when that cannot be shown it falls back to an edit
// box under the debug GUI system's root window (it holds the box; letting go closes it), laid out in a 1280 by 720 design space and rescaled when the
// screen size changes. Also the clean-up that name entry applies. Main thread only; every
// operation is O(1) but NormalizeName, which is O(length).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "Title/Source/Graphics/Draw/AppSystemMessageListener.h"
#include "Title/Source/TextInput/SoftwareKeyboardClient.h"

namespace ZKKR {
class ZKAllocator;
}
class AppInputHost;
class SimpleEditBox;

struct SoftKeyRect {
    zk_int32 left, top, right, bottom;
};

class SoftKeyManager : public AppSystemMessageListener {
public:
    enum Mode : zk_int32 { kIdle = 0, kPlatformInput = 1, kEditBox = 2 };

    // Joins the host's system-message listeners (none without a host).
    SoftKeyManager(ZKKR::ZKAllocator* allocator, AppInputHost* host);
    ~SoftKeyManager() override;
    SoftKeyManager(const SoftKeyManager&) = delete;
    SoftKeyManager& operator=(const SoftKeyManager&) = delete;

    void OnScreenSizeChanged(zk_int32 width, zk_int32 height) override;
    void OnSettingsChanged(zk_uint32 flags) override { (void)flags; }

    // Stores the rectangle and length and hands the request to the keyboard client; false while
    // the client's keyboard is shown.
    bool Prepare(const SoftwareKeyboard::SoftwareKeyboardParam& request, const SoftKeyRect& rectangle,
                 zk_uint32 maxLength);
    // True when the on-screen keyboard or the edit box is shown. A keyboard entry that ended
    // while nobody took its text (closed in between) is dropped first, so the keyboard can show
    // again.
    bool Show();
    // Mode 1: the keyboard manager's state while the client's keyboard is shown, else -1; mode 2:
    // 3 when the box is committed, 0 while open; -1 otherwise.
    zk_int32 GetState() const;
    // The entered text when there is one (text empty otherwise); the mode returns to idle always.
    // The keyboard's text comes back through NormalizeName.
    bool TakeText(std::u16string& text);
    // Mode 1: the client's Close (the on-screen keyboard can not be closed by the program and
    // stays shown); mode 2: releases the box; then idle.
    void Close();
    // An ASCII letter, digit, space or the zero character stays and gives true; any other
    // character becomes '*' and gives false. The edit box's text editor filters every typed
    // character with it too.
    static bool FilterChar(zk_wchar& character);
    // Trims and collapses spaces, then runs every character through FilterChar; true when none
    // was replaced. The source and the text may be the same string.
    static bool NormalizeName(const std::u16string& source, std::u16string& text);

    zk_int32 GetMode() const { return m_mode; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SimpleEditBox* GetEditBox() const { return m_editBox.Get(); }
    const SoftwareKeyboard::SoftwareKeyboardClient& GetKeyboardClient() const { return m_client; }

private:
    void ReleaseEditBox();

    SoftwareKeyboard::SoftwareKeyboardClient m_client;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    AppInputHost* m_host = nullptr;
    zk_int32 m_mode = kIdle;
    SoftKeyRect m_rect{0, 0, 0, 0};
    zk_uint32 m_maxLength = 0;
    GuiFramework::TGUIObjectPtr<SimpleEditBox> m_editBox;
};
