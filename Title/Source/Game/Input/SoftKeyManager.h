// SoftKeyManager: asks the player for a line of text. It first tries the platform's gamepad text
// input through the software-keyboard service; when that cannot be shown it falls back to an edit
// box in the GUI system's root window, laid out in a 1280 by 720 design space and rescaled when the
// screen size changes. Also the clean-up that name entry applies. Main thread only; every
// operation is O(1) but NormalizeName, which is O(length).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Draw/AppSystemMessageListener.h"

namespace ZKKR {
class ZKAllocator;
}
class AppInputHost;
class SimpleEditBox;
class SoftwareKeyboardRequest;
struct TextInputRequest;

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

    // Stores the rectangle and length and hands the request on; false while a request is active.
    bool Prepare(const TextInputRequest& request, const SoftKeyRect& rectangle, zk_uint32 maxLength);
    // True when the platform input or the edit box is shown.
    bool Show();
    // Mode 1: the service's status while its request is active, else -1; mode 2: 3 when the box
    // is committed, 0 while open; -1 otherwise.
    zk_int32 GetState() const;
    // The entered text when there is one (text empty otherwise); the mode returns to idle always.
    bool TakeText(std::u16string& text);
    void Close();
    // Trims and collapses spaces, then runs every character through FilterChar; true when none was
    // replaced.
    static bool NormalizeName(const std::u16string& source, std::u16string& text);
    // The characters a player may type: A-Z, a-z, 0-9, the space (and the zero character) pass and
    // give true; any other becomes '*' and gives false. The edit box's text editor filters every
    // typed character with it too.
    static bool FilterChar(zk_wchar& character) {
        const zk_wchar c = character;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' || c == 0)
            return true;
        character = u'*';
        return false;
    }

    zk_int32 GetMode() const { return m_mode; }
    SimpleEditBox* GetEditBox() const { return m_editBox; }

private:
    void ReleaseEditBox();

    SoftwareKeyboardRequest* m_request = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    AppInputHost* m_host = nullptr;
    zk_int32 m_mode = kIdle;
    SoftKeyRect m_rect{0, 0, 0, 0};
    zk_uint32 m_maxLength = 0;
    SimpleEditBox* m_editBox = nullptr;
};
