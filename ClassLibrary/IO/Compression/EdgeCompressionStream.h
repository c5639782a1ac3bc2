// Edge block compression into another output stream.
#pragma once

#include "ClassLibrary/IO/Compression/DeflateCompressionStream.h"

namespace ZKCM {
namespace Edge {

// Cuts the data into blocks of the profile's block size (65536 when 0) and writes each as a raw
// deflate stream of its own, or unchanged when deflating would make it longer, followed by zero
// bytes up to the next multiple of the profile's alignment (16 when 0). Close builds the "EgdT"
// table (version 0x00010100) that gives every block's offset, stored length and kind. Buffers come
// from the heap at the first Open and are reused: an output buffer of 65536 bytes (block size +
// 5 % when larger) and a block buffer of the block size. zlib is set up per block.
class EdgeCompressionStream : public DeflateCompressionStream {
public:
    // Panics "Invalid Parameter" for a null profile or heap.
    EdgeCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
};

}  // namespace Edge
}  // namespace ZKCM
