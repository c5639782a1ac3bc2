/*
 * Runs one text entry at a time, with m_mode recording whether the platform keyboard or the
 * fallback edit box carries it. Prepare must come first, because Show builds the box from the
 * rectangle and length it stored. The caller then polls GetState until the entry has ended and
 * collects the result with TakeText, or gives up with Close; both return the mode to idle.
 */
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/Input/GuiStandIn.h"
#include "Title/Source/TextInput/SimpleEditBox.h"

#include <algorithm>

#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUISystem.h"

#include "Title/Source/Game/Input/AppInputHost.h"

SoftKeyManager::SoftKeyManager(ZKKR::ZKAllocator* allocator, AppInputHost* host)
    : m_allocator(allocator), m_host(host) {
    // The destructor calls the same host to leave its listeners, so the host must outlive this
    // object.
    if (m_host != nullptr) m_host->AddSystemMessageListener(this);
}

SoftKeyManager::~SoftKeyManager() {
    if (m_host != nullptr) m_host->RemoveSystemMessageListener(this);
    ReleaseEditBox();
}

// The member is cleared before the box is closed, while the local pointer keeps the box referenced
// until Close has returned.
void SoftKeyManager::ReleaseEditBox() {
    if (!m_editBox) return;
    GuiFramework::TGUIObjectPtr<SimpleEditBox> box = m_editBox;
    m_editBox.Reset();
    // Its parent holds it until the close is delivered; one that never opened just ends.
    if (box->Close() == 0) box->EndLife();
}

bool SoftKeyManager::Prepare(const SoftwareKeyboard::SoftwareKeyboardParam& request, const SoftKeyRect& rectangle,
                             zk_uint32 maxLength) {
    m_rect = rectangle;
    m_maxLength = maxLength;
    return m_client.SetParam(request);
}

bool SoftKeyManager::Show() {
    // Set first, so that each failing return below leaves the manager idle.
    m_mode = kIdle;
    if (m_client.IsShown()) {
        // Closed while shown and ended since: its text is nobody's any more. Left in place it would
        // keep the keyboard from ever showing again.
        const zk_int32 state = SoftwareKeyboard::GetSoftwareKeyboardManager()->GetState();
        std::u16string stale;
        if (state == 2 || state == 3) m_client.GetText(stale);
    }
    if (m_client.Show()) {
        m_mode = kPlatformInput;
        return true;
    }
    // A box left from an earlier entry is let go before a new one is made, as m_editBox holds just
    // one.
    ReleaseEditBox();
    // One line (window style 1, no extended style) at the stored rectangle.
    const SimpleEditBoxParams params{static_cast<zk_int16>(m_rect.left),  static_cast<zk_int16>(m_rect.top),
                                     static_cast<zk_int16>(m_rect.right), static_cast<zk_int16>(m_rect.bottom),
                                     1u, 0u, static_cast<zk_int32>(std::min<zk_uint32>(m_maxLength, 0x7FFFFFFFu))};
    const GuiRootWindow* root = GetGuiRootWindow();
    GuiFramework::GUIWindowBase* parent =
        root != nullptr && root->system != nullptr ? root->system->GetRootWindow() : nullptr;
    if (parent == nullptr || !GuiFramework::AreGUIAllocatorsSet()) return false;
    GuiFramework::TGUIObjectPtr<SimpleEditBox> box =
        GuiFramework::GUINew<SimpleEditBox>(parent, "SoftKeyEditBox", params);
    if (!box || !box->IsAlive() || !box->IsOpen()) {
        if (box) box->EndLife();
        return false;
    }
    m_editBox = box;
    m_editBox->SetFocus();
    // Without a host the design size stands in, which gives a scale of 1.
    zk_int32 width = 1280, height = 720;
    if (m_host != nullptr) m_host->GetScreenSize(width, height);
    // The stored rectangle is in design units, so the new box is fitted to the real screen at
    // once. This works only after m_editBox is set, as the call returns early without a box.
    OnScreenSizeChanged(width, height);
    m_mode = kEditBox;
    return true;
}

zk_int32 SoftKeyManager::GetState() const {
    if (m_mode == kPlatformInput)
        return m_client.IsShown() ? SoftwareKeyboard::GetSoftwareKeyboardManager()->GetState() : -1;
    if (m_mode == kEditBox && m_editBox) return m_editBox->IsCommitted() ? 3 : 0;
    return -1;
}

// Call it once GetState reports an ended entry: a call made too early yields no text and still
// sets the mode to idle.
bool SoftKeyManager::TakeText(std::u16string& text) {
    text.clear();
    bool taken = false;
    if (m_mode == kPlatformInput) {
        taken = m_client.GetText(text);
        // The platform's text is the player's to type anything into: it gets the name rules.
        if (taken) NormalizeName(text, text);
    } else if (m_mode == kEditBox && m_editBox && m_editBox->IsCommitted()) {
        m_editBox->GetText(text);
        ReleaseEditBox();
        taken = true;
    }
    m_mode = kIdle;
    if (!taken) text.clear();
    return taken;
}

void SoftKeyManager::Close() {
    if (m_mode == kPlatformInput) m_client.Close();
    if (m_mode == kEditBox) ReleaseEditBox();
    m_mode = kIdle;
}

// Edges are scaled and truncated first and the size is taken from their difference, so the box
// ends exactly on the scaled right and bottom edges. At width 1920 the factor is 1.5: left 100 and
// right 301 become 150 and 451, a width of 301.
void SoftKeyManager::OnScreenSizeChanged(zk_int32 width, zk_int32 height) {
    if (!m_editBox) return;
    const zk_float32 sx = static_cast<zk_float32>(width) / 1280.0f;
    const zk_float32 sy = static_cast<zk_float32>(height) / 720.0f;
    const auto x = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.left) * sx);
    const auto y = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.top) * sy);
    const auto right = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.right) * sx);
    const auto bottom = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.bottom) * sy);
    m_editBox->SetWindowPos(x, y, right - x, bottom - y);
    m_editBox->SetScale(sx, sy);
}

bool SoftKeyManager::FilterChar(zk_wchar& character) {
    const zk_wchar c = character;
    const bool ok = c == 0 || c == u' ' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    if (!ok) character = u'*';
    return ok;
}

// Builds the result in a separate string, which is what lets source and text be the same object. "
// Ann  B# " becomes "Ann B*" with a false result; a string of spaces becomes empty with a true
// one.
bool SoftKeyManager::NormalizeName(const std::u16string& source, std::u16string& text) {
    std::u16string result;
    zk_size_t begin = 0, end = source.size();
    while (begin < end && source[begin] == u' ') ++begin;
    while (end > begin && source[end - 1] == u' ') --end;
    bool allowed = true;
    for (zk_size_t i = begin; i < end; ++i) {
        zk_wchar c = source[i];
        // Reading i - 1 stays in range: after the trim the first character is not a space, so the
        // test gets that far only when i is past begin.
        if (c == u' ' && source[i - 1] == u' ') continue;
        // A zero unit inside a name is no character a player typed.
        const bool ok = c != 0 && FilterChar(c);
        // FilterChar is not run on a zero unit, so c would still be zero here; the choice rests on
        // ok instead.
        result.push_back(ok ? c : u'*');
        allowed = allowed && ok;
    }
    text = std::move(result);
    return allowed;
}
