/*
 * Writes the pieces of a formatted event to a writer, choosing between 2-byte units and narrow
 * bytes by the character set code. FormatPiece produces a bounded wide text and its length, in the
 * form WriteText takes; fixed punctuation and padding skip the converter through WriteAscii and
 * WriteBlanks. No state is kept between calls.
 */
#include "ClassLibrary/Logging/ZKLayoutText.h"

#include <cstdarg>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Logging/ZKLayout.h"

namespace ZKLG {

zk_int32 ZKLayoutText::FormatPiece(zk_wchar (&buffer)[kPieceCapacity], const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 length = ZKTX::FormatStringV(buffer, kPieceCapacity, format, args);
    va_end(args);
    // A failed format leaves an empty, terminated piece.
    if (length < 0) {
        buffer[0] = 0;
        return 0;
    }
    // An answer of 128 or more means the text was cut, so 200 becomes 127, the characters that fit
    // before the terminator.
    return length < kPieceCapacity ? length : kPieceCapacity - 1;
}

bool ZKLayoutText::WriteText(ZKIO::ZKWriter* writer, const zk_wchar* text, zk_size_t length, zk_uint8 characterSet) {
    if (length == 0) return true;
    if (characterSet == kCharacterSetUtf16) {
        const zk_uint32 units = static_cast<zk_uint32>(length);
        // The writer is given a count of 2-byte units and answers in bytes: 5 characters succeed
        // when it answers 10.
        return writer->Write(text, units) == units * 2u;
    }
    char buffer[kNarrowCapacity];
    const zk_int32 offered = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<zk_int32>(length);
    zk_int32 consumed = offered;
    // consumed goes in as the characters offered and comes back as those converted. Of 300 ASCII
    // letters in UTF-8, 255 are converted and written, and 255 against 300 makes the answer false.
    zk_int32 bytes = ZKTX::EncodeFromWide(characterSet, buffer, kNarrowCapacity - 1, text, consumed);
    if (bytes < 0) bytes = 0;
    if (bytes > kNarrowCapacity - 1) bytes = kNarrowCapacity - 1;
    bool complete = consumed == offered && static_cast<zk_size_t>(offered) == length;
    if (bytes > 0 && writer->Write(buffer, static_cast<zk_uint32>(bytes)) != static_cast<zk_uint32>(bytes))
        complete = false;
    return complete;
}

bool ZKLayoutText::WriteAscii(ZKIO::ZKWriter* writer, const char* text, zk_uint8 characterSet) {
    const zk_size_t length = std::strlen(text);
    if (characterSet != kCharacterSetUtf16) {
        const zk_uint32 bytes = static_cast<zk_uint32>(length);
        return writer->Write(text, bytes) == bytes;
    }
    zk_wchar wide[16];
    bool complete = true;
    for (zk_size_t start = 0; start < length; start += 16) {
        zk_size_t n = length - start < 16 ? length - start : 16;
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended.
        for (zk_size_t i = 0; i < n; ++i) wide[i] = static_cast<zk_wchar>(static_cast<unsigned char>(text[start + i]));
        // A short write is remembered but the later chunks still go out; 20 characters are written
        // as 16 and 4.
        if (writer->Write(wide, static_cast<zk_uint32>(n)) != n * 2) complete = false;
    }
    return complete;
}

bool ZKLayoutText::WriteBlanks(ZKIO::ZKWriter* writer, zk_int64 count, zk_uint8 characterSet) {
    static constexpr zk_int64 kChunk = 64;
    const zk_wchar wide[kChunk] = {u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ',
                                   u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ',
                                   u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ',
                                   u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ',
                                   u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' '};
    char narrow[kChunk];
    std::memset(narrow, ' ', sizeof narrow);
    // 150 blanks go out as 64, 64 and 22; a zero or negative count writes nothing and answers
    // true.
    while (count > 0) {
        const zk_uint32 n = static_cast<zk_uint32>(count < kChunk ? count : kChunk);
        const bool complete = characterSet == kCharacterSetUtf16 ? writer->Write(wide, n) == n * 2u
                                                                  : writer->Write(narrow, n) == n;
        // A sink that refuses blanks would refuse the rest too; the piece has failed.
        if (!complete) return false;
        count -= n;
    }
    return true;
}

}  // namespace ZKLG
