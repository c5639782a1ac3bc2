/*
 * Gives typed values their byte order on the way to the sink: the single-value overloads pass
 * their raw bytes and size to WriteOrdered, which writes them in one piece or, for big-endian,
 * through WriteReversed.
 */
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"

namespace ZKIO {

// Values lie in memory little-endian, so the most significant byte is the last one.
zk_uint32 ZKEndianOutputStreamWriter::WriteOrdered(const void* value, zk_uint32 size) {
    if (m_endian != kBigEndian) return WriteRaw(value, size);
    return WriteReversed(value, size);
}

zk_uint32 ZKEndianOutputStreamWriter::WriteReversed(const void* data, zk_uint32 count) {
    if (m_endian != kBigEndian) return WriteRaw(data, count);
    const auto* bytes = static_cast<const zk_uint8*>(data);
    zk_uint32 written = 0;
    // The value 0x12345678 lies in memory as 78 56 34 12 and goes out as 12 34 56 78. If the third
    // byte is not taken, the answer is 2.
    for (zk_uint32 i = count; i != 0; --i) {
        // The cast selects the one-byte overload, which this class does not override, so the call
        // cannot come back to WriteOrdered.
        if (Write(static_cast<zk_int8>(bytes[i - 1])) != 1) break;
        ++written;
    }
    return written;
}

zk_uint32 ZKEndianOutputStreamWriter::Write(zk_wchar value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_float64 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_float32 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_uint64 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_uint32 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_uint16 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_int64 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_int32 value) { return WriteOrdered(&value, sizeof value); }
zk_uint32 ZKEndianOutputStreamWriter::Write(zk_int16 value) { return WriteOrdered(&value, sizeof value); }

// count is in units but the answer is in bytes: 3 units fully written answer 6.
zk_uint32 ZKEndianOutputStreamWriter::Write(const zk_wchar* data, zk_uint32 count) {
    zk_uint32 written = 0;
    for (zk_uint32 i = 0; i < count; ++i) written += Write(data[i]);
    return written;
}

}  // namespace ZKIO
