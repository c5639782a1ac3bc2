// Character encodings of the class library's strings and the converters between narrow text and
// UTF-16.
//
// Lengths are in characters of the text's own width; a length of 0 (or below) means "up to and
// including the terminator". Converters never fail: text they can not handle ends the conversion
// early, and the in/out length reports how much was consumed. A code a function does not handle
// gives 0 (lengths, conversions) or true (validity). All functions are pure and thread-safe; each
// costs one pass over the text, and a code-page 932 character one table look-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTX {

// One list feeds the codes and their configuration names.
#define ZKTX_CHARACTER_CODES(X) \
    X(CS_UTF8, 0)               \
    X(CS_UTF16, 1)              \
    X(CS_UNICODE, 1)            \
    X(CS_ISO_8859_1, 2)         \
    X(CS_SHIFT_JIS, 3)          \
    X(CS_EUC_JP, 4)             \
    X(CS_PLATFORM, 3)

enum CharacterCode : zk_uint8 {
#define ZKTX_CODE_ENUM(name, value) name = value,
    ZKTX_CHARACTER_CODES(ZKTX_CODE_ENUM)
#undef ZKTX_CODE_ENUM
};

// The code a configuration name ("CS_UTF8", ..., "CS_PLATFORM") stands for; false for any other.
bool CharacterCodeFromName(const char* name, zk_uint8& code);

// Codes handled:
//   CS_UTF8: one- to three-byte sequences (the basic plane; a surrogate half is one three-byte
//            sequence of its own). Four-byte sequences stop decoding.
//   CS_ISO_8859_1: bytes are U+0000-U+00FF both ways.
//   CS_SHIFT_JIS: code page 932. Bytes 0x80, 0xA0, 0xFD-0xFF and unassigned or user-defined
//            double-byte codes decode to '?'; characters without a code end encoding.
//   CS_EUC_JP: length estimates only.

// UTF-16 units the narrow text decodes to (a sizing estimate).
zk_int32 EncodedLengthToWide(const char* text, zk_int32 length, zk_uint8 code);
// Narrow bytes the wide text encodes to (a sizing estimate, never below what EncodeFromWide writes).
zk_int32 EncodedLengthFromWide(const zk_wchar* text, zk_int32 length, zk_uint8 code);
// Decodes into output (capacity in units); answers the units written and sets length to the bytes
// consumed.
zk_int32 DecodeToWide(zk_uint8 code, zk_wchar* output, zk_int32 capacity, const char* text, zk_int32& length);
// Encodes into output (capacity in bytes); answers the bytes written and sets length to the units
// consumed. No partial character is ever written.
zk_int32 EncodeFromWide(zk_uint8 code, char* output, zk_int32 capacity, const zk_wchar* text, zk_int32& length);
// True when the text is well formed in the code (only UTF-8 is ever false).
bool IsValidEncoded(zk_uint8 code, const char* text, zk_int32 length);
// True when every unit up to the first zero unit has a form in the code.
bool IsEncodableFromWide(zk_uint8 code, const zk_wchar* text, zk_int32 length);

}  // namespace ZKTX
