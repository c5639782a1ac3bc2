/*
 * Guards one user's entry with a flag around the shared manager: SetParam and Show are refused
 * while the flag is set, and GetText drops it once the manager reports state 2 or 3.
 */
#include "Title/Source/TextInput/SoftwareKeyboardClient.h"

namespace SoftwareKeyboard {

bool SoftwareKeyboardClient::SetParam(const SoftwareKeyboardParam& request) {
    if (m_shown) return false;
    m_param.SetText(request.GetText());
    m_param.SetEncoding(request.GetEncoding());
    m_param.SetMaxLength(request.GetMaxLength());
    return true;
}

bool SoftwareKeyboardClient::Show() {
    if (m_shown) return false;
    m_shown = GetSoftwareKeyboardManager()->Show(m_param);
    return m_shown;
}

bool SoftwareKeyboardClient::GetText(std::u16string& text) {
    if (!m_shown) return false;
    detail::SoftwareKeyboardManagerImpl* manager = GetSoftwareKeyboardManager();
    const zk_int32 state = manager->GetState();
    if (state != 2 && state != 3) return false;
    // The flag drops before the fetch, so a cancelled entry, for which the manager answers false,
    // ends here too.
    m_shown = false;
    return manager->GetText(text);
}

bool SoftwareKeyboardClient::Close() {
    if (!m_shown) return false;
    return GetSoftwareKeyboardManager()->Close();
}

}  // namespace SoftwareKeyboard
