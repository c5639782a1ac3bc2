// The provider of the algorithm "deflate" (profile code "DFLT").
#pragma once

#include "ClassLibrary/IO/Compression/DeflateSPI.h"

namespace ZKCM {
namespace Zlib {

// The codec's code and stream types, given where the provider is instantiated.
struct ZlibCodec;

}  // namespace Zlib

extern template class DeflateSPI<Zlib::ZlibCodec>;

namespace Zlib {

// Makes the zlib streams, compressor and decompressor. Parameter texts: "algorithm=deflate;
// level=N" with N from 0 to 9 (0 parses but creates nothing); a third token with any key asks
// for a seek table, with the block size from the fourth token's value (65536 when 0 or missing).
// Stateless.
class ZlibSPI : public DeflateSPI<ZlibCodec> {
public:
    bool ParseParameter(const char* text, ZKCompressionProfile* profile) override;
};

}  // namespace Zlib
}  // namespace ZKCM
