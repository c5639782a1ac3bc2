// Edge block decompression from a forward-only input stream.
#pragma once

#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"
#include "ClassLibrary/IO/Compression/DeflateStreamProfile.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"

namespace ZKCM {
namespace Edge {

// Reads Edge blocks front to back from an input positioned at the first block, located through
// the "EgdT" table given to Open (required: Open refuses a missing or unusable table). Moving to
// the next block skips the fill bytes. A 65536-byte input buffer comes from the heap at the first
// Open and is reused; each block costs one zlib set-up. Cut-short, failed or corrupt input ends
// the stream: Read hands over what it produced, then answers -1, and GetError answers
// kStreamErrorFailure unless the input has a code of its own.
class EdgeDecompressionStream : public DeflateStreamProfile<ZKDecompressionStream> {
public:
    EdgeDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ~EdgeDecompressionStream() override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override;
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override { return m_decoder.Skip(count); }
    void Close() override { m_decoder.Close(); }
    bool IsOpen() override;

    bool Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) override;
    // The bytes delivered and the compressed bytes taken from the input (fill included).
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;

private:
    bool IsAttached() override { return m_decoder.GetInput() != nullptr; }

    EdgeBlockDecoder m_decoder;
};

}  // namespace Edge
}  // namespace ZKCM
