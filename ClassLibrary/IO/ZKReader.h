// The typed-reader interface: values and text taken from a byte source.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {

// Byte orders of the endian readers and writers. Little-endian is the platform's own order:
// values travel as they lie in memory; big-endian reverses the bytes of each value.
enum ZKByteOrder : zk_int32 {
    kBigEndian = 0,
    kLittleEndian = 1,
};

// Reads typed values, raw bytes and delimited text from some source. Holds nothing itself; a
// reader never owns its source and is destroyed through this interface. One thread at a time.
//
// A reader keeps a failed flag: a read that could not start sets it, the next successful typed
// read clears it, and while it is set the delimited reads answer -1 and IsGood is false. Typed
// reads answer 0 after a failure. The slot order is fixed: add new operations at the end.
class ZKReader {
public:
    virtual ~ZKReader() {}

    // Reads characters into buffer until the delimiter (consumed, not stored) or the end of the
    // source; answers the number stored, or -1 when the reader had already failed. Up to count + 1
    // characters are stored, and with terminate a zero after them: the buffer must hold count + 2
    // characters, so callers pass their capacity less 2. count must not be negative.
    virtual zk_int32 ReadUntil(char* buffer, zk_int32 count, char delimiter, bool terminate) = 0;
    // The same, stopping at any character of the zero-terminated set (a zero character too).
    virtual zk_int32 ReadUntilAny(char* buffer, zk_int32 count, const char* delimiters, bool terminate) = 0;
    virtual zk_int32 ReadUntil(zk_wchar* buffer, zk_int32 count, zk_wchar delimiter, bool terminate) = 0;
    virtual zk_int32 ReadUntilAny(zk_wchar* buffer, zk_int32 count, const zk_wchar* delimiters, bool terminate) = 0;
    // Raw bytes: the source's count, -1 when it has none.
    virtual zk_int32 Read(void* buffer, zk_uint32 size) = 0;
    virtual zk_int8 ReadInt8() = 0;
    virtual zk_int16 ReadInt16() = 0;
    virtual zk_int32 ReadInt32() = 0;
    virtual zk_int64 ReadInt64() = 0;
    virtual zk_uint8 ReadUInt8() = 0;
    virtual zk_uint16 ReadUInt16() = 0;
    virtual zk_uint32 ReadUInt32() = 0;
    virtual zk_uint64 ReadUInt64() = 0;
    virtual zk_float32 ReadFloat() = 0;
    virtual zk_float64 ReadDouble() = 0;
    virtual char ReadChar() = 0;
    virtual zk_wchar ReadWChar() = 0;
    // Not failed, and the source has more data.
    virtual bool IsGood() = 0;
    virtual zk_uint32 GetRemainingSize() = 0;
    virtual zk_uint64 Skip(zk_uint32 count) = 0;
    // Closes the source.
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;

protected:
    ZKReader() = default;
    ZKReader(const ZKReader&) = delete;
    ZKReader& operator=(const ZKReader&) = delete;
};

}  // namespace ZKIO
