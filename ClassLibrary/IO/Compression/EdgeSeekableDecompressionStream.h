// Edge block decompression with random access.
#pragma once

#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"

namespace ZKCM {
namespace Edge {

// Reads Edge blocks from a seekable input whose position 0 is the first block, located through
// the "EgdT" table given to Open (required). Seek costs one input seek and the decoding of the
// bytes from the target block's start to the target. Otherwise as EdgeDecompressionStream.
class EdgeSeekableDecompressionStream : public EdgeDecoderStream<DeflateSeekableDecompressionStream> {
public:
    // Panics "Invalid Parameter" for a null profile or heap.
    EdgeSeekableDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    // Origin 0 and 1 (made absolute first, negative targets at 0); origin 2 is refused, and so is
    // a target in no block. A seek does not clear the end of the stream.
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return m_decoder.GetPosition(); }
    bool IsAtEnd() override { return m_decoder.IsEnded(); }

    bool Open(ZKIO::ZKSeekableInputStream* input, const ZKCompressionAttribute* attribute) override;
};

}  // namespace Edge
}  // namespace ZKCM
