// A typed writer over an output stream in either byte order.
#pragma once

#include "ClassLibrary/IO/ZKOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKReader.h"

namespace ZKIO {

// Writes values of 2, 4 and 8 bytes, floats, doubles and UTF-16 units in the configured byte order
// (ZKByteOrder). Little-endian writes each value at once. Big-endian writes its bytes one at a
// time, most significant first, through Write(zk_int8), stopping at the first byte the sink does
// not take; the count written tells how far it got. One sink Write per byte in big-endian order.
class ZKEndianOutputStreamWriter : public ZKOutputStreamWriter {
public:
    ZKEndianOutputStreamWriter(ZKOutputStream* sink, zk_int32 endian) : ZKOutputStreamWriter(sink), m_endian(endian) {}
    ZKEndianOutputStreamWriter(ZKOutputStreamWriter& other, zk_int32 endian)
        : ZKOutputStreamWriter(other), m_endian(endian) {}

    using ZKOutputStreamWriter::Write;
    zk_uint32 Write(zk_wchar value) override;
    zk_uint32 Write(zk_float64 value) override;
    zk_uint32 Write(zk_float32 value) override;
    zk_uint32 Write(zk_uint64 value) override;
    zk_uint32 Write(zk_uint32 value) override;
    zk_uint32 Write(zk_uint16 value) override;
    zk_uint32 Write(zk_int64 value) override;
    zk_uint32 Write(zk_int32 value) override;
    zk_uint32 Write(zk_int16 value) override;
    // Each unit through Write(zk_wchar), so big-endian swaps every unit; answers the sum.
    zk_uint32 Write(const zk_wchar* data, zk_uint32 count) override;

    void SetEndian(zk_int32 endian) { m_endian = endian; }
    zk_int32 GetEndian() const { return m_endian; }
    // Writes a block of count bytes in the byte order: unchanged for little-endian, from its last
    // byte to its first for big-endian (stopping at the first byte not taken). Answers the count written.
    zk_uint32 WriteReversed(const void* data, zk_uint32 count);

private:
    zk_uint32 WriteOrdered(const void* value, zk_uint32 size);

    zk_int32 m_endian;
};

}  // namespace ZKIO
