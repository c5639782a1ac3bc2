// The interface through which an algorithm contributes its objects to the compressor registry.
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKCM {

class ZKCompressionStream;
class ZKCompressor;
class ZKDecompressionStream;
class ZKSeekableDecompressionStream;
class ZKDecompressor;

// One algorithm's factory. Providers hold no state, so one instance serves every thread. Each
// creation answers null unless the profile is a "DCP" record of the provider's own algorithm with
// a level from 1 to 9; a null heap means the system heap. Objects are made on that heap and
// belong to the caller (ZKCM::DeleteObject).
class ZKCompressorSPI {
public:
    virtual ~ZKCompressorSPI() {}
    virtual ZKCompressionStream* CreateCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) = 0;
    virtual ZKCompressor* CreateCompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) = 0;
    virtual ZKDecompressionStream* CreateDecompressionStream(const ZKCompressionProfile* profile,
                                                             ZKKR::ZKAllocator* heap) = 0;
    virtual ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                             ZKKR::ZKAllocator* heap) = 0;
    virtual ZKDecompressor* CreateDecompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) = 0;
    // True when text names this provider's algorithm in valid form; all 32 bytes of profile are
    // then written. A null profile answers false; a null text is taken as empty.
    virtual bool ParseParameter(const char* text, ZKCompressionProfile* profile) = 0;
};

}  // namespace ZKCM
