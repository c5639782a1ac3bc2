// The on-screen keyboard over the platform's gamepad text input: the request that describes one
// entry and the process-wide manager that shows it, follows the platform's callbacks and fetches
// the submitted text. Main thread only: the callbacks arrive inside SteamAPI_RunCallbacks. Every
// operation is O(1) but fetching the text, which is O(its length).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Steam/SteamApi.h"

namespace SoftwareKeyboard {

// One text-input request: the text shown as the entry's description (with its encoding byte) and
// the most characters the player may enter, never below 1.
class SoftwareKeyboardParam {
public:
    static constexpr zk_int32 kDefaultMaxLength = 512;

    void SetText(const std::u16string& text) { m_text = text; }
    const std::u16string& GetText() const { return m_text; }
    void SetEncoding(zk_uint8 encoding) { m_encoding = encoding; }
    zk_uint8 GetEncoding() const { return m_encoding; }
    // A value below 1 stores 1.
    void SetMaxLength(zk_int32 maxLength) { m_maxLength = maxLength < 1 ? 1 : maxLength; }
    zk_int32 GetMaxLength() const { return m_maxLength; }

private:
    std::u16string m_text;
    zk_uint8 m_encoding = 1;
    zk_int32 m_maxLength = kDefaultMaxLength;
};

namespace detail {

class SoftwareKeyboardManagerBase {
public:
    virtual ~SoftwareKeyboardManagerBase() = default;
    virtual zk_int32 GetState() const = 0;
    virtual bool GetText(std::u16string& text) = 0;
    virtual bool Show(const SoftwareKeyboardParam& request) = 0;
    virtual bool Close() = 0;
};

// States: -1 idle, 0 shown and waiting, 2 cancelled, 3 submitted. Show opens the keyboard from
// idle when the platform runs with its overlay on; the platform's dismissal sets 3 (submitted) or
// 2 in any state, and the overlay closing while shown sets 2. GetText ends a cancelled or
// submitted entry (back to idle).
//
// The platform's text is not trusted: at most 4 bytes a character of the request's maximum (never
// more than 64 KiB) and a terminator are fetched whatever length the platform reports, the fetched
// bytes are terminated by us, and a text that is not well-formed UTF-8 ends the entry like a
// cancellation. The text is cut to the maximum's characters.
class SoftwareKeyboardManagerImpl final : public SoftwareKeyboardManagerBase {
public:
    // Idle, maximum 0, both callbacks registered.
    SoftwareKeyboardManagerImpl();
    ~SoftwareKeyboardManagerImpl() override;
    SoftwareKeyboardManagerImpl(const SoftwareKeyboardManagerImpl&) = delete;
    SoftwareKeyboardManagerImpl& operator=(const SoftwareKeyboardManagerImpl&) = delete;

    zk_int32 GetState() const override { return m_state; }
    // State 3: the submitted text and true; when the platform's text can not be had (no platform,
    // a failed fetch, malformed text) as state 2. State 2: text emptied, false. Both end at idle.
    // Other states, or a buffer that can not be allocated: false, nothing changes.
    bool GetText(std::u16string& text) override;
    // False unless idle with the platform's overlay on; true (state 0) when the platform shows
    // the entry: normal input, one line, the request's text as description (UTF-8), its maximum.
    bool Show(const SoftwareKeyboardParam& request) override;
    // The gamepad keyboard can not be closed by the program: false, nothing changes.
    bool Close() override { return false; }

    // Registers both callbacks again (already registered ones stay as they are): for a platform
    // whose registrations were dropped, as a test reset of the platform layer does.
    void RegisterCallbacks();

    zk_int32 GetMaxLength() const { return m_maxLength; }

private:
    void OnGamepadTextInputDismissed(GamepadTextInputDismissed_t* param);
    void OnGameOverlayActivated(GameOverlayActivated_t* param);

    zk_int32 m_state = -1;
    zk_int32 m_maxLength = 0;
    CCallback<SoftwareKeyboardManagerImpl, GamepadTextInputDismissed_t> m_dismissed;
    CCallback<SoftwareKeyboardManagerImpl, GameOverlayActivated_t> m_overlay;
};

// Decodes well-formed UTF-8 (one- to four-byte sequences, a four-byte one as two UTF-16 units)
// into text; false, text cleared, on any malformed, overlong or surrogate sequence. When cutTail is
// set a sequence cut off by the end of the bytes is dropped instead of refused.
bool DecodeStrictUtf8(const char* bytes, zk_size_t length, bool cutTail, std::u16string& text);

}  // namespace detail

// The process-wide manager, built on first use and destroyed at shutdown; a use after that reports
// "Dead Reference Detected.".
detail::SoftwareKeyboardManagerImpl* GetSoftwareKeyboardManager();

}  // namespace SoftwareKeyboard
