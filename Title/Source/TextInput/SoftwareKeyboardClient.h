// One user's handle on the on-screen keyboard: keeps a request, shows it through the process-wide
// manager and takes the text back once the player has ended the entry. O(1) but for the text.
#pragma once

#include <string>

#include "Title/Source/TextInput/SoftwareKeyboardManager.h"

namespace SoftwareKeyboard {

class SoftwareKeyboardClient {
public:
    // False while this client's keyboard is shown; otherwise keeps a copy of the request.
    bool SetParam(const SoftwareKeyboardParam& request);
    // False when already shown; otherwise the manager's Show of the kept request, which becomes
    // the shown flag.
    bool Show();
    // False when not shown or while the manager's state is neither 2 nor 3; otherwise the entry
    // ends here (not shown any more) with the manager's GetText.
    bool GetText(std::u16string& text);
    // False when not shown, else the manager's Close (false: the keyboard stays shown).
    bool Close();

    bool IsShown() const { return m_shown; }
    const SoftwareKeyboardParam& GetParam() const { return m_param; }

private:
    bool m_shown = false;
    SoftwareKeyboardParam m_param;
};

}  // namespace SoftwareKeyboard
