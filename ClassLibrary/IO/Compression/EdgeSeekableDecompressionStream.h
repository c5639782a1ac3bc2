// Edge block decompression with random access.
#pragma once

#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"
#include "ClassLibrary/IO/Compression/DeflateStreamProfile.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"

namespace ZKCM {
namespace Edge {

// Reads Edge blocks from a seekable input whose position 0 is the first block, located through
// the "EgdT" table given to Open (required). Seek costs one input seek and the decoding of the
// bytes from the target block's start to the target. Otherwise as EdgeDecompressionStream.
class EdgeSeekableDecompressionStream : public DeflateStreamProfile<ZKSeekableDecompressionStream> {
public:
    // Panics "Invalid Parameter" for a null profile or heap.
    EdgeSeekableDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ~EdgeSeekableDecompressionStream() override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override;
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override { return m_decoder.Skip(count); }
    void Close() override { m_decoder.Close(); }
    bool IsOpen() override;
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    bool ReadExact(void* buffer, zk_uint32 size) override;
    // Origin 0 and 1 (made absolute first, negative targets at 0); origin 2 is refused, and so is
    // a target in no block. A seek does not clear the end of the stream.
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return m_decoder.GetPosition(); }
    bool IsAtEnd() override { return m_decoder.IsEnded(); }

    bool Open(ZKIO::ZKSeekableInputStream* input, const ZKCompressionAttribute* attribute) override;
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;

private:
    bool IsAttached() override { return m_decoder.GetInput() != nullptr; }

    zk_int32 m_lastCount = 0;
    EdgeBlockDecoder m_decoder;
};

}  // namespace Edge
}  // namespace ZKCM
