// A typed writer over an output stream.
#pragma once

#include "ClassLibrary/IO/ZKWriter.h"

namespace ZKIO {

class ZKOutputStream;

// Writes values in the platform's order (little-endian) with one sink Write each; Flush, Close and
// IsOpen are the sink's. WriteFill goes out 128 zero bytes at a time. Never owns the sink, which
// must be set.
class ZKOutputStreamWriter : public ZKWriter {
public:
    explicit ZKOutputStreamWriter(ZKOutputStream* sink) : m_sink(sink) {}
    // Writes to the other writer's stream.
    explicit ZKOutputStreamWriter(ZKOutputStreamWriter& other) : m_sink(other.m_sink) {}

    using ZKWriter::Write;
    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override;
    zk_uint32 WriteFill(zk_uint32 count) override;
    void Flush() override;
    void Close() override;
    bool IsOpen() override;

protected:
    ZKOutputStream* m_sink;
};

}  // namespace ZKIO
