// A writer that encodes UTF-16 text into an output stream.
#pragma once

#include "ClassLibrary/IO/ZKOutputStreamWriter.h"

namespace ZKIO {

// Takes every write as UTF-16 text and stores it in an encoding of the text converters
// (ZKTX::CharacterCode): 0 UTF-8, 1 UTF-16 in the platform's order (written as it is), or another
// code of the converters. Text is converted 128 units at a time through a 256-byte buffer, so a
// write of any length costs one sink Write per 256 encoded bytes at most. A unit the encoding has
// no form for (or a code the converters do not know) ends the write: the count then covers only
// the UTF-16 bytes converted before it. Otherwise a write answers the size given.
class ZKCharacterOutputStreamWriter : public ZKOutputStreamWriter {
public:
    ZKCharacterOutputStreamWriter(ZKOutputStream* sink, zk_uint8 encoding)
        : ZKOutputStreamWriter(sink), m_encoding(encoding) {}
    ZKCharacterOutputStreamWriter(ZKOutputStreamWriter& other, zk_uint8 encoding)
        : ZKOutputStreamWriter(other), m_encoding(encoding) {}

    using ZKOutputStreamWriter::Write;
    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override;

    zk_uint8 SetEncoding(zk_uint8 encoding) { return m_encoding = encoding; }
    zk_uint8 GetEncoding() const { return m_encoding; }

private:
    zk_uint8 m_encoding;
};

}  // namespace ZKIO
