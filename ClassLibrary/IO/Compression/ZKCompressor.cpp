/*
 * Runs a whole block through a stream in one call. Compress and Decompress wrap the caller's
 * memory in a memory stream on the stack, open the owned stream on it, move the data and close
 * again. Since each call that opens the stream also closes it, the object can be used for block
 * after block, and GetResult reports the counts of the latest one. The profile methods pass
 * straight through to the stream.
 */
#include "ClassLibrary/IO/Compression/ZKCompressor.h"

#include "ClassLibrary/IO/Compression/ZKCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace ZKCM {

ZKDefaultCompressor::~ZKDefaultCompressor() { DeleteObject(m_stream); }

zk_int32 ZKDefaultCompressor::Compress(void* destination, zk_uint32 capacity, const void* source, zk_uint32 size) {
    if (source == nullptr || destination == nullptr) return kCompressorBadArgument;
    ZKIO::ZKMemoryOutputStream output(destination, capacity);
    if (!m_stream->Open(&output)) return kCompressorFailed;
    const zk_uint32 taken = m_stream->Write(source, size);
    // Close writes the rest of the compressed data, so the output error is final only afterwards.
    // It also detaches the stream from output, which is destroyed on return.
    m_stream->Close();
    // A cut result must not pass for a whole one: the memory stream reports what did not fit.
    if (output.GetError() != 0) return kCompressorOutputTooSmall;
    // Tested after the output error, so a full destination that also stops Write early is reported
    // as too small.
    if (taken != size) return kCompressorFailed;
    return kCompressorSuccess;
}

ZKCompressionResult* ZKDefaultCompressor::GetResult(ZKCompressionResult* result) { return m_stream->GetResult(result); }

bool ZKDefaultCompressor::IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) {
    return m_stream->IsCompatibleProfile(profile, flag);
}

bool ZKDefaultCompressor::SetProfile(const ZKCompressionProfile* profile) { return m_stream->SetProfile(profile); }

bool ZKDefaultCompressor::GetProfile(ZKCompressionProfile* profile) { return m_stream->GetProfile(profile); }

ZKDefaultDecompressor::~ZKDefaultDecompressor() { DeleteObject(m_stream); }

zk_int32 ZKDefaultDecompressor::Decompress(void* destination, zk_uint32 size, const void* source, zk_uint32 sourceSize,
                                           zk_uint32) {
    if (source == nullptr || destination == nullptr) return kCompressorBadArgument;
    ZKIO::ZKMemoryInputStream input(source, sourceSize);
    // No attribute is passed, so an algorithm that needs a seek table fails to open here.
    if (!m_stream->Open(&input, nullptr)) return kCompressorFailed;
    // The count is not turned into a status: 60 bytes delivered for a size of 100 still answer 0.
    m_stream->Read(destination, size);
    m_stream->Close();
    return kCompressorSuccess;
}

ZKCompressionResult* ZKDefaultDecompressor::GetResult(ZKCompressionResult* result) {
    return m_stream->GetResult(result);
}

bool ZKDefaultDecompressor::IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) {
    return m_stream->IsCompatibleProfile(profile, flag);
}

bool ZKDefaultDecompressor::SetProfile(const ZKCompressionProfile* profile) { return m_stream->SetProfile(profile); }

bool ZKDefaultDecompressor::GetProfile(ZKCompressionProfile* profile) { return m_stream->GetProfile(profile); }

}  // namespace ZKCM
