/*
 * Reduces typed values, text and zero fill to runs of bytes handed to WriteRaw. Single values go
 * there directly, while terminated text and fill pass through the counted overloads, which are
 * virtual, so a writer that overrides those sees that output too.
 */
#include "ClassLibrary/IO/ZKWriter.h"

#include <algorithm>

namespace ZKIO {

namespace {
constexpr zk_uint32 kWriterFillChunk = 1024;
const char kZeros[kWriterFillChunk] = {};
}  // namespace

zk_uint32 ZKWriter::Write(bool value) {
    // Makes the output exactly one byte of 0 or 1, independent of how the compiler stores a bool.
    const zk_uint8 byte = value ? 1 : 0;
    return WriteRaw(&byte, 1);
}
zk_uint32 ZKWriter::Write(zk_wchar value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(char value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_float64 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_float32 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_uint64 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_uint32 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_uint16 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_uint8 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_int64 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_int32 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_int16 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(zk_int8 value) { return WriteRaw(&value, sizeof value); }
zk_uint32 ZKWriter::Write(const char* data, zk_uint32 count) { return WriteRaw(data, count); }
zk_uint32 ZKWriter::Write(const zk_wchar* data, zk_uint32 count) {
    // WriteRaw counts bytes: 5 units become 10.
    return WriteRaw(data, count * static_cast<zk_uint32>(sizeof(zk_wchar)));
}

zk_uint32 ZKWriter::Write(const char* text) {
    // The text must be non-null and terminated, as the scan has no other limit. Empty text still
    // reaches the counted form, with length 0.
    zk_uint32 length = 0;
    while (text[length] != 0) ++length;
    return Write(text, length);
}

zk_uint32 ZKWriter::Write(const zk_wchar* text) {
    zk_uint32 length = 0;
    while (text[length] != 0) ++length;
    return Write(text, length);
}

zk_uint32 ZKWriter::WriteFill(zk_uint32 count) { return WriteZeros(count, kWriterFillChunk); }

zk_uint32 ZKWriter::WriteZeros(zk_uint32 count, zk_uint32 chunk) {
    // A piece cannot be longer than the zero array it is read from. The chunk must not be 0, or
    // the loop would never advance. A count of 2500 with chunk 1024 goes out as 1024, 1024 and
    // 452.
    chunk = std::min(chunk, kWriterFillChunk);
    for (zk_uint32 left = count; left != 0;) {
        const zk_uint32 piece = std::min(left, chunk);
        Write(kZeros, piece);
        left -= piece;
    }
    return count;
}

}  // namespace ZKIO
