// A name as the keyboard hands it back, as arbitrary UTF-16 (little-endian pairs; an odd last
// byte is dropped): the name clean-up and the keyboard job's check. Whatever the text, the result
// holds only letters, digits, single inner blanks and '*', it is valid exactly when nothing was
// replaced, a second check changes nothing, and the player's name copy stays terminated inside
// its 32-wide field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCreateNameEntry.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::u16string normalized;
    const bool normalValid = SoftKeyManager::NormalizeName(text, normalized);
    std::u16string checked = text;
    const bool valid = FeSoftKeyImputJob::CheckText(checked);
    if (checked != normalized || valid != normalValid) __builtin_trap();
    bool replaced = false;
    for (size_t i = 0; i < checked.size(); ++i) {
        const char16_t c = checked[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (c == u'*') {
            replaced = true;
        } else if (c == u' ') {
            if (i == 0 || i + 1 == checked.size() || checked[i - 1] == u' ') __builtin_trap();
        } else if (!letter) {
            __builtin_trap();
        }
    }
    if (valid && replaced) __builtin_trap();
    if (valid) {
        std::u16string again = checked;
        if (!FeSoftKeyImputJob::CheckText(again) || again != checked) __builtin_trap();
    }
    zk_wchar field[FeGroupCreateNameEntry::kPlayerNameLength];
    FeGroupCreateNameEntry::CopyPlayerName(checked, field);
    if (field[FeGroupCreateNameEntry::kPlayerNameLength - 1] != 0) __builtin_trap();
    return 0;
}
