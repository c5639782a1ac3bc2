// Edge block decompression from a forward-only input stream.
#pragma once

#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"

namespace ZKCM {
namespace Edge {

// Reads Edge blocks front to back from an input positioned at the first block, located through
// the "EgdT" table given to Open (required: Open refuses a missing or unusable table). Moving to
// the next block skips the fill bytes. A 65536-byte input buffer comes from the heap at the first
// Open and is reused; each block costs one zlib set-up. Cut-short, failed or corrupt input ends
// the stream: Read hands over what it produced, then answers -1, and GetError answers
// kStreamErrorFailure unless the input has a code of its own.
class EdgeDecompressionStream : public EdgeDecoderStream<DeflateDecompressionStream<ZKDecompressionStream>> {
public:
    EdgeDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);

    bool Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) override;
};

}  // namespace Edge
}  // namespace ZKCM
