// The typed-writer interface: values and text put into a byte sink.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {

// Writes typed values, text and raw bytes to some sink. Every write ends in WriteRaw, which a
// writer implements; the base writes a value as the bytes it occupies in memory (little-endian).
// Every write answers the number of bytes the sink took: a short count is the caller's signal.
// Holds nothing itself and never owns its sink. One thread at a time. The slot order is fixed.
class ZKWriter {
public:
    virtual ~ZKWriter() {}

    virtual zk_uint32 Write(bool value);      // 1 byte
    virtual zk_uint32 Write(zk_wchar value);  // 2 bytes
    virtual zk_uint32 Write(char value);      // 1 byte
    virtual zk_uint32 Write(zk_float64 value);
    virtual zk_uint32 Write(zk_float32 value);
    virtual zk_uint32 Write(zk_uint64 value);
    virtual zk_uint32 Write(zk_uint32 value);
    virtual zk_uint32 Write(zk_uint16 value);
    virtual zk_uint32 Write(zk_uint8 value);
    virtual zk_uint32 Write(zk_int64 value);
    virtual zk_uint32 Write(zk_int32 value);
    virtual zk_uint32 Write(zk_int16 value);
    virtual zk_uint32 Write(zk_int8 value);
    // count bytes.
    virtual zk_uint32 Write(const char* data, zk_uint32 count);
    // count UTF-16 units (2 x count bytes).
    virtual zk_uint32 Write(const zk_wchar* data, zk_uint32 count);
    // The text without its terminator, through the counted forms above.
    virtual zk_uint32 Write(const char* text);
    virtual zk_uint32 Write(const zk_wchar* text);
    // The single sink of every write above.
    virtual zk_uint32 WriteRaw(const void* data, zk_uint32 size) = 0;
    // count zero bytes through the counted char form, 1024 at a time; answers count whatever the
    // sink took.
    virtual zk_uint32 WriteFill(zk_uint32 count);
    virtual void Flush() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;

protected:
    ZKWriter() = default;
    ZKWriter(const ZKWriter&) = delete;
    ZKWriter& operator=(const ZKWriter&) = delete;

    // Writes count zero bytes in pieces of at most chunk bytes through Write(const char*, count).
    zk_uint32 WriteZeros(zk_uint32 count, zk_uint32 chunk);
};

}  // namespace ZKIO
