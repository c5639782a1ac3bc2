// Deflate and inflate into a stream buffer, with zlib's memory on a class-library allocator. Every
// failure is false plus a line in "Belko.Compression". A record is used by one thread at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

typedef struct z_stream_s z_stream;

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {
class ZKStreamBuffer;
}

namespace Belko {
namespace Compression {

// zlib's name of a result code; an unknown code is a programming error.
const zk_wchar* ErrorName(int code);

class ZlibCompressor {
public:
    // output is not owned and must outlive the record; level as zlib counts it (the transport's 9).
    ZlibCompressor(ZKIO::ZKStreamBuffer* output, ZKKR::ZKAllocator* allocator, zk_uint8 level = 9)
        : m_output(output), m_stream(nullptr), m_consumed(0), m_allocator(allocator), m_level(level) {}
    ~ZlibCompressor();
    ZlibCompressor(const ZlibCompressor&) = delete;
    ZlibCompressor& operator=(const ZlibCompressor&) = delete;

    // Deflate with window bits 13, memory level 8, the default strategy. Fails when initialised
    // already (the first stream stays) or without an allocator.
    bool Initialize();
    // Deflates without flushing, growing the output as it fills.
    bool Compress(const void* bytes, zk_uint32 length);
    // A full flush: everything given so far becomes decodable.
    bool Flush();
    // Ends the stream (its trailer written) and frees it; succeeds at once when there is none.
    bool Finish();

    bool IsInitialized() const { return m_stream != nullptr; }
    zk_uint32 GetConsumed() const { return m_consumed; }

private:
    bool Run(int flush, bool stopWhenInputDone);
    void FreeStream();

    ZKIO::ZKStreamBuffer* m_output;
    z_stream* m_stream;
    zk_uint32 m_consumed;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_level;
};

class ZlibDecompressor {
public:
    ZlibDecompressor(ZKIO::ZKStreamBuffer* output, ZKKR::ZKAllocator* allocator)
        : m_output(output), m_stream(nullptr), m_consumed(0), m_allocator(allocator), m_ended(false) {}
    ~ZlibDecompressor();
    ZlibDecompressor(const ZlibDecompressor&) = delete;
    ZlibDecompressor& operator=(const ZlibDecompressor&) = delete;

    // Inflate with window bits 13 (zlib wrapper).
    bool Initialize();
    // Inflates one piece of the stream into the output. Bytes after the stream's end fail it, and
    // so does an output that can hold no more (a buffer that cannot grow limits what a stream may
    // inflate to).
    bool Decompress(const void* bytes, zk_uint32 length);
    // Takes what is left of the output and frees the stream; succeeds at once when there is none.
    bool Finish();

    bool IsInitialized() const { return m_stream != nullptr; }
    // True once the stream's end (its checksum verified) has been read.
    bool IsEnded() const { return m_ended; }
    zk_uint32 GetConsumed() const { return m_consumed; }

private:
    void FreeStream();

    ZKIO::ZKStreamBuffer* m_output;
    z_stream* m_stream;
    zk_uint32 m_consumed;
    ZKKR::ZKAllocator* m_allocator;
    bool m_ended;
};

}  // namespace Compression
}  // namespace Belko
