// A reader that turns encoded text from an input stream into UTF-16.
#pragma once

#include "ClassLibrary/IO/ZKInputStreamReader.h"

namespace ZKIO {

// Delivers UTF-16 text decoded from the source's bytes in an encoding of the text converters
// (ZKTX::CharacterCode): 0 UTF-8, 1 UTF-16 in the platform's order (passed through as it is), or
// another code of the converters; codes they do not know decode nothing. Read delivers whole
// UTF-16 units (an odd size is taken one byte smaller) and decodes through a 512-byte window, so a
// multi-byte character that straddles two source reads still comes out whole. Bytes that cannot
// be decoded stop the text: four of them pending set the failed flag. Bytes of a character cut off
// by the end of the source are dropped.
//
// The narrow reads and the typed reads of the base read the source's raw bytes. ReadWChar and the
// wide delimited reads of the base read decoded text, one unit per Read.
class ZKCharacterInputStreamReader : public ZKInputStreamReader {
public:
    ZKCharacterInputStreamReader(ZKInputStream* source, zk_uint8 encoding)
        : ZKInputStreamReader(source), m_encoding(encoding) {}
    ZKCharacterInputStreamReader(ZKInputStreamReader& other, zk_uint8 encoding)
        : ZKInputStreamReader(other), m_encoding(encoding) {}

    // Bytes of UTF-16 delivered (never negative except in encoding 1, where it is the source's count).
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    // One decoded UTF-16 unit; the reader fails when none came.
    zk_wchar ReadWChar() override;

    zk_uint8 SetEncoding(zk_uint8 encoding) { return m_encoding = encoding; }
    zk_uint8 GetEncoding() const { return m_encoding; }

private:
    zk_uint8 m_encoding;
};

}  // namespace ZKIO
