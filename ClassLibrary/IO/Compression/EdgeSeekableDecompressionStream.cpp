/*
 * Gives the shared Edge block decoder random access by turning each seek into an absolute
 * uncompressed position.
 */
#include "ClassLibrary/IO/Compression/EdgeSeekableDecompressionStream.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKCM {
namespace Edge {

using Zlib::ZlibStreamUtil;

namespace EdgeSeekableDecompressionStreamDetail {
ZKKR::ZKAllocator* CheckedHeap(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {
    // Called from the initializer list, so a null argument panics before the base and its decoder
    // are built.
    if (profile == nullptr || heap == nullptr) ZK_PANIC("Invalid Parameter");
    return heap;
}
}  // namespace EdgeSeekableDecompressionStreamDetail

EdgeSeekableDecompressionStream::EdgeSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                 ZKKR::ZKAllocator* heap)
    : EdgeDecoderStream(profile, EdgeSeekableDecompressionStreamDetail::CheckedHeap(profile, heap)) {}

bool EdgeSeekableDecompressionStream::Open(ZKIO::ZKSeekableInputStream* input,
                                           const ZKCompressionAttribute* attribute) {
    // The same object is passed twice: once for reading, once to let the decoder move by seeking.
    return m_decoder.Open(input, input, attribute);
}

// At position 70000, an offset of -10000 from the current position asks for 60000, which lies in
// block 0 when blocks are 65536 bytes.
bool EdgeSeekableDecompressionStream::Seek(zk_int64 offset, zk_int32 origin) {
    if (origin == ZKIO::kSeekBegin) return m_decoder.SeekTo(ZlibStreamUtil::SeekTarget(0, offset));
    // A seek from the current position is made absolute before the block is looked up.
    if (origin == ZKIO::kSeekCurrent)
        return m_decoder.SeekTo(ZlibStreamUtil::SeekTarget(m_decoder.GetPosition(), offset));
    return false;
}

}  // namespace Edge
}  // namespace ZKCM
