// The two output-stream interfaces every byte sink of the class library implements.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKIO {

// A sink of bytes written front to back. Holds nothing itself and owns nothing; a stream is
// destroyed through this interface. One thread uses a stream at a time.
//
// Write answers the count stored, which may be short; the stream's error code says why. The slot
// order is fixed: add new operations at the end, never reorder.
class ZKOutputStream {
public:
    virtual void SetError(zk_int32 code) = 0;
    virtual ~ZKOutputStream() {}
    virtual zk_int32 GetError() = 0;
    virtual zk_uint32 Write(const void* buffer, zk_uint32 size) = 0;
    // How many more bytes the stream can take now (memory: the room left; disk file: 0x7FFFFFFF).
    virtual zk_uint32 GetWritableSize() = 0;
    virtual void Close() = 0;
    virtual void Flush() = 0;
    virtual bool IsOpen() = 0;
    // As for input streams: the alignment and the size unit of asynchronous transfers.
    virtual zk_uint32 GetAsyncAlignment() = 0;
    virtual zk_uint32 GetAsyncGranularity() = 0;
    // Result of the last asynchronous write: bytes outstanding to *pending and, when count is not
    // null, bytes transferred to *count. False when there is no result.
    virtual bool GetLastResult(zk_uint32* pending, zk_uint32* count) = 0;
    // True when all size bytes were taken (or, with real asynchronous transfers, the request accepted).
    virtual bool WriteExact(const void* buffer, zk_uint32 size) = 0;

protected:
    ZKOutputStream() = default;
    ZKOutputStream(const ZKOutputStream&) = delete;
    ZKOutputStream& operator=(const ZKOutputStream&) = delete;
};

// An output stream with a write position that can be set.
class ZKSeekableOutputStream : public ZKOutputStream {
public:
    // offset from the origin (ZKSeekOrigin); true when the position was set.
    virtual bool Seek(zk_int64 offset, zk_int32 origin) = 0;
    virtual zk_uint64 GetPosition() = 0;
    // File streams: whether closing cuts the file at the current position (default true). Memory
    // streams ignore it.
    virtual void SetTruncateOnClose(bool truncate) = 0;
    // Writes fill bytes until the position is a multiple of alignment (a non-zero power of two;
    // any other alignment writes nothing). Answers the bytes written; a write error or a write
    // that takes nothing ends it early. Fills through a 128-byte stack pattern, or a 4096-byte
    // block of the thread's temporary heap when more than 1024 bytes are due.
    virtual zk_uint32 PadToAlignment(zk_uint32 alignment, zk_uint8 fill);
};

}  // namespace ZKIO
