// One-shot compression and decompression between two blocks of memory.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"

namespace ZKCM {

class ZKCompressionStream;
class ZKDecompressionStream;

// Status codes of the one-shot operations.
enum ZKCompressorStatus : zk_int32 {
    kCompressorSuccess = 0,
    kCompressorNoDestination = -65528,  // no destination was set
    kCompressorBadArgument = -65529,    // a null buffer
    kCompressorOutputTooSmall = -65535, // the destination could not take the whole output
    kCompressorFailed = -65536,         // the stream on the buffer did not open, or the transformation failed
};

// Compresses one block into another. GetResult then tells the byte counts.
class ZKCompressor {
public:
    // 0, or a negative ZKCompressorStatus.
    virtual zk_int32 Compress(void* destination, zk_uint32 capacity, const void* source, zk_uint32 size) = 0;
    virtual ZKCompressionResult* GetResult(ZKCompressionResult* result) = 0;
    virtual bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) = 0;
    virtual bool SetProfile(const ZKCompressionProfile* profile) = 0;
    virtual bool GetProfile(ZKCompressionProfile* profile) = 0;
    virtual ~ZKCompressor() {}
};

// Decompresses one block into another. GetResult then tells how many bytes were produced; a
// status of 0 does not by itself mean that size bytes were.
class ZKDecompressor {
public:
    // reserved is ignored. 0, or a negative ZKCompressorStatus.
    virtual zk_int32 Decompress(void* destination, zk_uint32 size, const void* source, zk_uint32 sourceSize,
                                zk_uint32 reserved) = 0;
    virtual ZKCompressionResult* GetResult(ZKCompressionResult* result) = 0;
    virtual bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) = 0;
    virtual bool SetProfile(const ZKCompressionProfile* profile) = 0;
    virtual bool GetProfile(ZKCompressionProfile* profile) = 0;
    virtual ~ZKDecompressor() {}
};

// A compressor made of a compression stream over a memory output stream on the caller's block.
// Owns the stream (destroyed with it, to the heap that owns its memory). Costs one pass of the
// stream over the data; allocates nothing beyond what the stream's Open allocates once.
class ZKDefaultCompressor : public ZKCompressor {
public:
    explicit ZKDefaultCompressor(ZKCompressionStream* stream) : m_stream(stream) {}
    ~ZKDefaultCompressor() override;
    // -65529 for a null buffer, -65536 when the stream does not open or stops early, -65535 when
    // the output did not fit into capacity bytes.
    zk_int32 Compress(void* destination, zk_uint32 capacity, const void* source, zk_uint32 size) override;
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;
    bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) override;
    bool SetProfile(const ZKCompressionProfile* profile) override;
    bool GetProfile(ZKCompressionProfile* profile) override;

private:
    ZKDefaultCompressor(const ZKDefaultCompressor&) = delete;
    ZKDefaultCompressor& operator=(const ZKDefaultCompressor&) = delete;

    ZKCompressionStream* m_stream;
};

// A decompressor made of a decompression stream over a memory input stream on the caller's
// block. Owns the stream like ZKDefaultCompressor.
class ZKDefaultDecompressor : public ZKDecompressor {
public:
    explicit ZKDefaultDecompressor(ZKDecompressionStream* stream) : m_stream(stream) {}
    ~ZKDefaultDecompressor() override;
    // -65529 for a null buffer, -65536 when the stream does not open; otherwise 0 (see GetResult).
    zk_int32 Decompress(void* destination, zk_uint32 size, const void* source, zk_uint32 sourceSize,
                        zk_uint32 reserved) override;
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;
    bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) override;
    bool SetProfile(const ZKCompressionProfile* profile) override;
    bool GetProfile(ZKCompressionProfile* profile) override;

private:
    ZKDefaultDecompressor(const ZKDefaultDecompressor&) = delete;
    ZKDefaultDecompressor& operator=(const ZKDefaultDecompressor&) = delete;

    ZKDecompressionStream* m_stream;
};

// Destroys an object made by the compressor registry or a provider (stream, compressor,
// decompressor) and gives its memory back to the heap that owns it. Null does nothing.
template <class T>
void DeleteObject(T* object) {
    if (object == nullptr) return;
    ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(dynamic_cast<void*>(object)));
}

}  // namespace ZKCM
