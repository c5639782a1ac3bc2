#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/Input/GuiStandIn.h"
#include "Title/Source/Game/Input/SoftwareKeyboardStandIn.h"
#include "Title/Source/TextInput/SimpleEditBox.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Input/AppInputHost.h"

SoftKeyManager::SoftKeyManager(ZKKR::ZKAllocator* allocator, AppInputHost* host)
    : m_allocator(allocator), m_host(host) {
    m_request = allocator != nullptr ? new (allocator) SoftwareKeyboardRequest() : new SoftwareKeyboardRequest();
    if (m_host != nullptr) m_host->AddSystemMessageListener(this);
}

SoftKeyManager::~SoftKeyManager() {
    if (m_host != nullptr) m_host->RemoveSystemMessageListener(this);
    if (m_request != nullptr) {
        if (m_allocator != nullptr)
            ZKKR::DeleteObject(m_request, m_allocator);
        else
            delete m_request;
    }
    m_request = nullptr;
    ReleaseEditBox();
}

void SoftKeyManager::ReleaseEditBox() {
    if (m_editBox == nullptr) return;
    m_editBox->Release();
    m_editBox = nullptr;
}

bool SoftKeyManager::Prepare(const TextInputRequest& request, const SoftKeyRect& rectangle, zk_uint32 maxLength) {
    m_rect = rectangle;
    m_maxLength = maxLength;
    if (m_request == nullptr) return false;
    return m_request->Prepare(request);
}

bool SoftKeyManager::Show() {
    m_mode = kIdle;
    if (m_request != nullptr && !m_request->IsActive() && m_request->Show()) {
        m_mode = kPlatformInput;
        return true;
    }
    ReleaseEditBox();
    // One line (window style 1, no extended style) at the stored rectangle.
    const SimpleEditBoxParams params{static_cast<zk_int16>(m_rect.left),  static_cast<zk_int16>(m_rect.top),
                                     static_cast<zk_int16>(m_rect.right), static_cast<zk_int16>(m_rect.bottom),
                                     1u, 0u, static_cast<zk_int32>(std::min<zk_uint32>(m_maxLength, 0x7FFFFFFFu))};
    auto* box = new SimpleEditBox(GetGuiRootWindow(), "SoftKeyEditBox", params);
    if (!box->IsAlive()) {
        box->Release();
        return false;
    }
    m_editBox = box;
    m_editBox->SetFocus();
    zk_int32 width = 1280, height = 720;
    if (m_host != nullptr) m_host->GetScreenSize(width, height);
    OnScreenSizeChanged(width, height);
    m_mode = kEditBox;
    return true;
}

zk_int32 SoftKeyManager::GetState() const {
    if (m_mode == kPlatformInput) return m_request != nullptr && m_request->IsActive() ? m_request->GetStatus() : -1;
    if (m_mode == kEditBox && m_editBox != nullptr) return m_editBox->IsCommitted() ? 3 : 0;
    return -1;
}

bool SoftKeyManager::TakeText(std::u16string& text) {
    text.clear();
    bool taken = false;
    if (m_mode == kPlatformInput && m_request != nullptr) {
        const zk_int32 status = m_request->GetStatus();
        if (status == 2 || status == 3) taken = m_request->TakeText(text);
    } else if (m_mode == kEditBox && m_editBox != nullptr && m_editBox->IsCommitted()) {
        m_editBox->GetText(text);
        ReleaseEditBox();
        taken = true;
    }
    m_mode = kIdle;
    if (!taken) text.clear();
    return taken;
}

void SoftKeyManager::Close() {
    if (m_mode == kPlatformInput && m_request != nullptr && m_request->IsActive()) m_request->Dismiss();
    if (m_mode == kEditBox) ReleaseEditBox();
    m_mode = kIdle;
}

void SoftKeyManager::OnScreenSizeChanged(zk_int32 width, zk_int32 height) {
    if (m_editBox == nullptr) return;
    const zk_float32 sx = static_cast<zk_float32>(width) / 1280.0f;
    const zk_float32 sy = static_cast<zk_float32>(height) / 720.0f;
    const auto x = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.left) * sx);
    const auto y = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.top) * sy);
    const auto right = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.right) * sx);
    const auto bottom = static_cast<zk_int32>(static_cast<zk_float32>(m_rect.bottom) * sy);
    m_editBox->SetRect(x, y, right - x, bottom - y);
    m_editBox->SetScale(sx, sy);
}

bool SoftKeyManager::NormalizeName(const std::u16string& source, std::u16string& text) {
    text.clear();
    zk_size_t begin = 0, end = source.size();
    while (begin < end && source[begin] == u' ') ++begin;
    while (end > begin && source[end - 1] == u' ') --end;
    bool allowed = true;
    for (zk_size_t i = begin; i < end; ++i) {
        zk_wchar c = source[i];
        if (c == u' ') {
            if (source[i - 1] != u' ') text.push_back(c);
            continue;
        }
        // A zero unit inside a name is no character a player typed.
        const bool ok = c != 0 && FilterChar(c);
        text.push_back(ok ? c : u'*');
        allowed = allowed && ok;
    }
    return allowed;
}
