// A wide text of at most 31 characters held inline, as the item menus build names and numbers
// from narrow sources, with the code page those sources are read in. The general assignment of
// more than 31 characters is a program fault ("string too long"); the narrow format and the
// narrow assignment clip at 31 instead.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

class FeItemText {
public:
    static constexpr zk_size_t kMaxLength = 31;
    // The code page marker that means "this text's own".
    static constexpr zk_uint8 kOwnCodePage = ZKTX::CS_UTF16;

    explicit FeItemText(zk_uint8 codePage = ZKTX::CS_SHIFT_JIS) : m_codePage(codePage) { m_text[0] = 0; }

    // Null text: empty. More than 31 characters panics.
    void Assign(const zk_wchar* text);
    // Prints with the narrow format (the program's own, never a data text) into 32 bytes, then
    // decodes with the text's code page; at most 31 characters.
    void FormatNarrow(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Decodes length bytes of text (-1: up to its terminator) in the code page (kOwnCodePage: the
    // text's own) and stores them from position (clamped to the current length), keeping at most
    // 31 characters.
    void AssignNarrow(zk_size_t position, const char* text, zk_int32 length, zk_uint8 codePage);

    const zk_wchar* c_str() const { return m_text; }
    zk_size_t size() const { return m_length; }
    zk_uint8 GetCodePage() const { return m_codePage; }

private:
    zk_wchar m_text[kMaxLength + 1];
    zk_size_t m_length = 0;
    zk_uint8 m_codePage;
};
