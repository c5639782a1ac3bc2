// A text of the front end named by message category (0-25) and message id, and the small
// operations the menus build their strings with. Texts used as formats go through the
// restricted formatter (FeTextFormat.h), never through printf.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}

struct FeTextId {
    zk_int32 category = 0;
    zk_int32 id = 0;

    // The current message repository's text (one space for id 0, the empty text when missing or
    // without a repository); never null.
    const zk_wchar* GetText() const;
    // True when the text has nothing but U+0020 and U+3000 (an empty text is blank).
    bool IsBlank() const;
    // The pair itself, or the same category with the id's last decimal digit cleared when the
    // pair's text is blank.
    static FeTextId WithFallback(zk_int32 category, zk_int32 id);
    // New menu strings on the heap (the system heap when null): the text; the text with its
    // first string conversion replaced by the argument; the text with the number ("%I64d") in
    // the place of its first string conversion.
    ZKTX::ZKWString ToString(ZKKR::ZKAllocator* heap = nullptr) const;
    ZKTX::ZKWString Format(const zk_wchar* argument, ZKKR::ZKAllocator* heap = nullptr) const;
    ZKTX::ZKWString FormatNumber(zk_int64 number, ZKKR::ZKAllocator* heap = nullptr) const;
};

// True when text is null or has nothing but U+0020 and U+3000.
bool IsBlankText(const zk_wchar* text);
// A menu string from a wide format such as "%d" and one number.
ZKTX::ZKWString NumberText(const zk_wchar* format, zk_int64 number, ZKKR::ZKAllocator* heap = nullptr);
// A menu string holding both texts (a null text counts as empty).
ZKTX::ZKWString ConcatText(const zk_wchar* first, const zk_wchar* second, ZKKR::ZKAllocator* heap = nullptr);
// Replaces the first occurrence of pattern in text; no change when it does not occur or is empty.
void ReplaceFirst(ZKTX::ZKWString& text, const zk_wchar* pattern, const zk_wchar* replacement);
