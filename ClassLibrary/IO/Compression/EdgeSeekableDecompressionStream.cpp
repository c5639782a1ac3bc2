#include "ClassLibrary/IO/Compression/EdgeSeekableDecompressionStream.h"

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
    : DeflateStreamProfile<ZKSeekableDecompressionStream>("EDGE", profile), m_decoder(CheckedHeap(profile, heap)) {}

EdgeSeekableDecompressionStream::~EdgeSeekableDecompressionStream() {}

zk_int32 EdgeSeekableDecompressionStream::GetError() {
    return ZlibStreamUtil::DecompressionError(m_decoder.GetInput(), m_decoder.IsFailed());
}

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

bool EdgeSeekableDecompressionStream::HasMoreData() {
    ZKIO::ZKInputStream* input = m_decoder.GetInput();
    return m_decoder.GetWaiting() > 0 || (input != nullptr && input->HasMoreData());
}

zk_uint32 EdgeSeekableDecompressionStream::GetRemainingSize() {
    ZKIO::ZKInputStream* input = m_decoder.GetInput();
    return (input != nullptr ? input->GetRemainingSize() : 0) + m_decoder.GetWaiting();
}

bool EdgeSeekableDecompressionStream::IsOpen() {
    ZKIO::ZKInputStream* input = m_decoder.GetInput();
    return input != nullptr && input->IsOpen();
}

bool EdgeSeekableDecompressionStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (m_lastCount <= 0) return false;
    *pending = 0;
    if (count != nullptr) *count = static_cast<zk_uint32>(m_lastCount);
    return true;
}

bool EdgeSeekableDecompressionStream::ReadExact(void* buffer, zk_uint32 size) {
    const zk_int32 count = Read(buffer, size);
    m_lastCount = count < 0 ? 0 : count;
    return static_cast<zk_uint32>(m_lastCount) == size;
}

ZKCompressionResult* EdgeSeekableDecompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_decoder.GetDelivered(), m_decoder.GetCompressedPosition());
    return result;
}




}  // namespace Edge
}  // namespace ZKCM
