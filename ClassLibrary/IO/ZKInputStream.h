// The two input-stream interfaces every byte source of the class library implements.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKIO {

// A source of bytes read front to back. Holds nothing itself and owns nothing; a stream is
// destroyed through this interface. One thread uses a stream at a time.
//
// Results: Read answers the count copied, 0 for a request of 0 bytes, and -1 when the stream is
// closed, exhausted or failed. The outcome of each operation is kept in the stream's error code
// (ZKStreamError). Sizes of one transfer are 32-bit, skips 64-bit. The slot order is fixed: add
// new operations at the end, never reorder.
class ZKInputStream {
public:
    virtual void SetError(zk_int32 code) = 0;
    virtual ~ZKInputStream() {}
    virtual zk_int32 GetError() = 0;
    virtual zk_int32 Read(void* buffer, zk_uint32 size) = 0;
    // True while the stream is open and not exhausted.
    virtual bool HasMoreData() = 0;
    // Bytes still readable; 0 when closed. Streams of unknown length answer by their own rule.
    virtual zk_uint32 GetRemainingSize() = 0;
    // Advances by up to count bytes without copying; answers the count skipped.
    virtual zk_uint64 Skip(zk_uint64 count) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    // Alignment of buffers and offsets that asynchronous transfers need (1 for memory, the sector
    // size for a disk file, 0 for a file stream with no file), and the unit of their sizes.
    virtual zk_uint32 GetAsyncAlignment() = 0;
    virtual zk_uint32 GetAsyncGranularity() = 0;
    // Result of the last asynchronous read: bytes still outstanding to *pending and, when count is
    // not null, bytes transferred to *count. False when there is no result.
    virtual bool GetLastResult(zk_uint32* pending, zk_uint32* count) = 0;
    // Starts a read of exactly size bytes: true when it completed in full (synchronous streams) or
    // was accepted (streams with real asynchronous transfers; poll GetLastResult).
    virtual bool ReadExact(void* buffer, zk_uint32 size) = 0;
    // The bytes still readable when the stream knows them exactly (memory, a file); false when its
    // remaining size is only an estimate (a decompressor answers its compressed bytes) or unknown.
    // Readers of outside data bound the counts they read by it before they allocate for them.
    virtual bool GetExactRemainingSize(zk_uint64& bytes) {
        bytes = 0;
        return false;
    }

protected:
    ZKInputStream() = default;
    ZKInputStream(const ZKInputStream&) = delete;
    ZKInputStream& operator=(const ZKInputStream&) = delete;
};

// An input stream with a read position that can be set.
class ZKSeekableInputStream : public ZKInputStream {
public:
    // offset from the origin (ZKSeekOrigin); true when the position was set.
    virtual bool Seek(zk_int64 offset, zk_int32 origin) = 0;
    virtual zk_uint64 GetPosition() = 0;
    // True when closed or when no byte remains at the position.
    virtual bool IsAtEnd() = 0;
};

// Skips count bytes of a source that can only be read forwards (a decompressor, say) by reading
// them into a scratch buffer; stops at the first read that delivers nothing. Answers the bytes
// skipped. Works on anything with Read(void*, zk_uint32) -> zk_int32.
template <class Source>
zk_uint64 SkipByReading(Source& source, zk_uint64 count) {
    constexpr zk_uint32 kScratchSize = 4096;
    zk_uint8 scratch[kScratchSize];
    zk_uint64 skipped = 0;
    while (skipped < count) {
        const zk_uint64 want = count - skipped < kScratchSize ? count - skipped : kScratchSize;
        const zk_int32 got = source.Read(scratch, static_cast<zk_uint32>(want));
        if (got <= 0) break;
        skipped += static_cast<zk_uint64>(got);
    }
    return skipped;
}

}  // namespace ZKIO
