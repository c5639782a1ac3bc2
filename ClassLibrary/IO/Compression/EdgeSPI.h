// The provider of the algorithm "deflate_edge" (profile code "EDGE").
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressorSPI.h"

namespace ZKCM {
namespace Edge {

// Makes the Edge block streams, compressor and decompressor. Parameter texts:
// "algorithm=deflate_edge;level=N" with N from 0 to 9 (0 parses but creates nothing), then
// optionally "createSeekTable=true", "blocksize=B" and "alignsize=A" in that order (block size
// 65536 and alignment 16 when 0 or missing). Stateless.
class EdgeSPI : public ZKCompressorSPI {
public:
    ZKCompressionStream* CreateCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) override;
    ZKCompressor* CreateCompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) override;
    ZKDecompressionStream* CreateDecompressionStream(const ZKCompressionProfile* profile,
                                                     ZKKR::ZKAllocator* heap) override;
    ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                     ZKKR::ZKAllocator* heap) override;
    ZKDecompressor* CreateDecompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) override;
    bool ParseParameter(const char* text, ZKCompressionProfile* profile) override;
};

}  // namespace Edge
}  // namespace ZKCM
