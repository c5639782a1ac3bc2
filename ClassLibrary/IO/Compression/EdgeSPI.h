// The provider of the algorithm "deflate_edge" (profile code "EDGE").
#pragma once

#include "ClassLibrary/IO/Compression/DeflateSPI.h"

namespace ZKCM {
namespace Edge {

// The codec's code and stream types, given where the provider is instantiated.
struct EdgeCodec;

}  // namespace Edge

extern template class DeflateSPI<Edge::EdgeCodec>;

namespace Edge {

// Makes the Edge block streams, compressor and decompressor. Parameter texts:
// "algorithm=deflate_edge;level=N" with N from 0 to 9 (0 parses but creates nothing), then
// optionally "createSeekTable=true", "blocksize=B" and "alignsize=A" in that order (block size
// 65536 and alignment 16 when 0 or missing). Stateless.
class EdgeSPI : public DeflateSPI<EdgeCodec> {
public:
    bool ParseParameter(const char* text, ZKCompressionProfile* profile) override;
};

}  // namespace Edge
}  // namespace ZKCM
