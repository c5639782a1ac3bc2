// The provider shape both deflate codecs share: what it makes comes from the codec's stream types,
// only the parameter text is read by each codec itself.
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressorSPI.h"

namespace ZKCM {

// Codec gives kCode (the four-character profile code) and the stream types CompressionStream,
// DecompressionStream and SeekableDecompressionStream, each made from (profile, heap). Every
// creation answers null unless the profile is a "DCP" record of kCode with a level from 1 to 9;
// compressors and decompressors wrap a stream of the codec. Stateless. The members are
// instantiated once per codec in DeflateSPI.cpp.
template <class Codec>
class DeflateSPI : public ZKCompressorSPI {
public:
    ZKCompressionStream* CreateCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) override;
    ZKCompressor* CreateCompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) override;
    ZKDecompressionStream* CreateDecompressionStream(const ZKCompressionProfile* profile,
                                                     ZKKR::ZKAllocator* heap) override;
    ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                     ZKKR::ZKAllocator* heap) override;
    ZKDecompressor* CreateDecompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) override;
};

}  // namespace ZKCM
