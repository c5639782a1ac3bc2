// The text the platform hands back from its gamepad keyboard, through the keyboard manager and the
// name rules: byte 0 picks the maximum (1-64), bytes 1-4 the length the platform reports (all
// 0xFF: the text's own), the rest is the entered text. Whatever the bytes, the fetch stays inside
// its buffer and a taken text is at most the maximum and its name made of allowed characters and '*'.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/TextInput/ScriptedGamepadKeyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int32_t maxLength = 1 + data[0] % 64;
    const uint32_t reported = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
                              (static_cast<uint32_t>(data[3]) << 16) | (static_cast<uint32_t>(data[4]) << 24);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    ScriptedGamepadKeyboard::Script script = reported == 0xFFFFFFFFu ? ScriptedGamepadKeyboard::Submitted(text)
                                                                     : ScriptedGamepadKeyboard::Overlong(text, reported);
    ScriptedGamepadKeyboard::Start(script);
    {
        SoftwareKeyboard::detail::SoftwareKeyboardManagerImpl manager;
        SoftwareKeyboard::SoftwareKeyboardParam request;
        request.SetMaxLength(maxLength);
        if (!manager.Show(request)) __builtin_trap();
        SteamAPI_RunCallbacks();
        std::u16string entered;
        if (manager.GetText(entered)) {
            if (entered.size() > static_cast<size_t>(maxLength)) __builtin_trap();
            std::u16string name;
            SoftKeyManager::NormalizeName(entered, name);
            for (char16_t c : name) {
                zk_wchar check = c;
                if (c != u'*' && !SoftKeyManager::FilterChar(check)) __builtin_trap();
            }
        }
        if (manager.GetState() != -1) __builtin_trap();
    }
    ScriptedGamepadKeyboard::Stop();
    return 0;
}
