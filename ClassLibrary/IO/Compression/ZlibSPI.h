// The provider of the algorithm "deflate" (profile code "DFLT").
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressorSPI.h"

namespace ZKCM {
namespace Zlib {

// Makes the zlib streams, compressor and decompressor. Parameter texts: "algorithm=deflate;
// level=N" with N from 0 to 9 (0 parses but creates nothing); a third token with any key asks
// for a seek table, with the block size from the fourth token's value (65536 when 0 or missing).
// Stateless.
class ZlibSPI : public ZKCompressorSPI {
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

}  // namespace Zlib
}  // namespace ZKCM
