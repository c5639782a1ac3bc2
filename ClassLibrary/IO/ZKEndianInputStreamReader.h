// A typed reader over an input stream in either byte order.
#pragma once

#include "ClassLibrary/IO/ZKInputStreamReader.h"

namespace ZKIO {

// Reads values of 2, 4 and 8 bytes, floats, doubles and UTF-16 units in the configured byte order
// (ZKByteOrder). Little-endian reads as the base does. Big-endian reads a value one byte at a time
// from its most significant byte down: when the first byte does not come the reader fails and
// gives 0; when a later one does not come the bytes read so far stay (the low bytes 0) and the
// reader is not failed. One source Read per byte in big-endian order.
//
// The wide delimited reads stop at the delimiter or as soon as the source has no more data, and a
// character after which the source is empty is not stored (a last character without a delimiter
// is dropped).
class ZKEndianInputStreamReader : public ZKInputStreamReader {
public:
    ZKEndianInputStreamReader(ZKInputStream* source, zk_int32 endian) : ZKInputStreamReader(source), m_endian(endian) {}
    ZKEndianInputStreamReader(ZKInputStreamReader& other, zk_int32 endian)
        : ZKInputStreamReader(other), m_endian(endian) {}

    using ZKInputStreamReader::ReadUntil;
    using ZKInputStreamReader::ReadUntilAny;
    zk_int32 ReadUntil(zk_wchar* buffer, zk_int32 count, zk_wchar delimiter, bool terminate) override;
    zk_int32 ReadUntilAny(zk_wchar* buffer, zk_int32 count, const zk_wchar* delimiters, bool terminate) override;
    zk_int16 ReadInt16() override;
    zk_int32 ReadInt32() override;
    zk_int64 ReadInt64() override;
    zk_uint16 ReadUInt16() override;
    zk_uint32 ReadUInt32() override;
    zk_uint64 ReadUInt64() override;
    zk_float32 ReadFloat() override;
    zk_float64 ReadDouble() override;
    zk_wchar ReadWChar() override;

    void SetEndian(zk_int32 endian) { m_endian = endian; }
    zk_int32 GetEndian() const { return m_endian; }
    // Reads a block of count bytes in the byte order, reversed as a whole for big-endian.
    // Little-endian: the source's count. Big-endian: the bytes read (from the block's last byte
    // down) until the first that does not come, or -1 when not even the first came.
    zk_int32 ReadReversed(void* data, zk_uint32 count);

private:
    // Reads a value of size bytes in the byte order into the zeroed value.
    void ReadOrdered(void* value, zk_uint32 size);
    template <class IsDelimiter>
    zk_int32 ReadWideDelimited(zk_wchar* buffer, zk_int32 count, bool terminate, IsDelimiter isDelimiter);

    zk_int32 m_endian;
};

}  // namespace ZKIO
