/*
 * Fills a fixed inline wide buffer from wide or narrow text while keeping the length and
 * terminator in step. Formatted text is printed into a narrow buffer first and then goes through
 * the same decoding as other narrow text.
 */
#include "Title/Source/Game/FrontEnd/Text/FeItemText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

void FeItemText::Assign(const zk_wchar* text) {
    zk_size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    // 31 characters still fit beside the terminator; 32 panic before anything is copied.
    if (length > kMaxLength) ZK_PANIC("string too long");
    if (length != 0) std::memcpy(m_text, text, length * sizeof(zk_wchar));
    m_text[length] = 0;
    m_length = length;
}

void FeItemText::FormatNarrow(const char* format, ...) {
    char buffer[kMaxLength + 1] = {};
    va_list args;
    va_start(args, format);
    // The cut falls on bytes, before decoding, so multibyte text may keep fewer than 31
    // characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_length = 0;
    m_text[0] = 0;
    AssignNarrow(0, buffer, -1, kOwnCodePage);
}

void FeItemText::AssignNarrow(zk_size_t position, const char* text, zk_int32 length, zk_uint8 codePage) {
    // Clamping avoids a gap of old characters: with 5 characters held, position 9 becomes 5.
    if (position > m_length) position = m_length;
    if (text == nullptr) length = 0;
    if (length < 0) length = static_cast<zk_int32>(std::strlen(text));
    const zk_uint8 code = codePage == kOwnCodePage ? m_codePage : codePage;
    zk_int32 consumed = length;
    const zk_int32 written =
        length == 0 ? 0
                    : ZKTX::DecodeToWide(code, m_text + position, static_cast<zk_int32>(kMaxLength - position), text, consumed);
    // The text ends after the decoded part, so old characters beyond it are dropped. A negative
    // answer from the decoder counts as nothing written.
    m_length = position + static_cast<zk_size_t>(written > 0 ? written : 0);
    m_text[m_length] = 0;
}
