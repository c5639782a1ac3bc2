#include "ClassLibrary/IO/EdgeSeekableDecompressionStream.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKCM {
namespace Edge {

using Zlib::ZlibStreamUtil;

namespace {
ZKKR::ZKAllocator* CheckedHeap(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {
    if (profile == nullptr || heap == nullptr) ZK_PANIC("Invalid Parameter");
    return heap;
}
}  // namespace

EdgeSeekableDecompressionStream::EdgeSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                 ZKKR::ZKAllocator* heap)
    : DeflateSeekableDecompressionStream("EDGE", profile), m_decoder(CheckedHeap(profile, heap)) {}

EdgeSeekableDecompressionStream::~EdgeSeekableDecompressionStream() {}

bool EdgeSeekableDecompressionStream::Open(ZKIO::ZKSeekableInputStream* input,
                                           const ZKCompressionAttribute* attribute) {
    return m_decoder.Open(input, input, attribute);
}

zk_int32 EdgeSeekableDecompressionStream::Read(void* buffer, zk_uint32 size) { return m_decoder.Read(buffer, size); }

bool EdgeSeekableDecompressionStream::Seek(zk_int64 offset, zk_int32 origin) {
    if (origin == ZKIO::kSeekBegin) return m_decoder.SeekTo(ZlibStreamUtil::SeekTarget(0, offset));
    // A seek from the current position is made absolute before the block is looked up.
    if (origin == ZKIO::kSeekCurrent)
        return m_decoder.SeekTo(ZlibStreamUtil::SeekTarget(m_decoder.GetPosition(), offset));
    return false;
}

ZKCompressionResult* EdgeSeekableDecompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_decoder.GetDelivered(), m_decoder.GetCompressedPosition());
    return result;
}

}  // namespace Edge
}  // namespace ZKCM
