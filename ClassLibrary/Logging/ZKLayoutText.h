// How layouts write their pieces: UTF-16 as is, any other character set converted through a
// 256-byte buffer. Every write answers whether the writer took the whole piece.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKWriter;
}

namespace ZKLG {

class ZKLayoutText {
public:
    // Formatted pieces are cut to this many characters (a 128-character buffer).
    static constexpr zk_int32 kPieceCapacity = 128;
    // Converted narrow pieces use a buffer of this many bytes and never more than one less.
    static constexpr zk_int32 kNarrowCapacity = 256;

    // Formats into the buffer (cut to 127 characters) and answers the length.
    static zk_int32 FormatPiece(zk_wchar (&buffer)[kPieceCapacity], const zk_wchar* format, ...);
    // Wide text of that length: in UTF-16 as 2-byte units; otherwise converted. A conversion that
    // stops early (a character the set cannot hold, or more than 255 bytes) writes what was
    // converted and answers false.
    static bool WriteText(ZKIO::ZKWriter* writer, const zk_wchar* text, zk_size_t length, zk_uint8 characterSet);
    // Plain ASCII punctuation ("(", ") ", "\n", "ROOT"): one byte per character, or one UTF-16
    // unit in character set 1.
    static bool WriteAscii(ZKIO::ZKWriter* writer, const char* text, zk_uint8 characterSet);
    // count blanks (one byte each, or one UTF-16 unit in character set 1); stops at the first
    // short write.
    static bool WriteBlanks(ZKIO::ZKWriter* writer, zk_int64 count, zk_uint8 characterSet);
};

}  // namespace ZKLG
