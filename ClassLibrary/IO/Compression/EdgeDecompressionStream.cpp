#include "ClassLibrary/IO/Compression/EdgeDecompressionStream.h"

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKCM {
namespace Edge {

using Zlib::ZlibStreamUtil;

EdgeDecompressionStream::EdgeDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateStreamProfile<ZKDecompressionStream>("EDGE", profile),
      m_decoder(heap != nullptr ? heap : GetSystemHeapAllocator()) {}

EdgeDecompressionStream::~EdgeDecompressionStream() {}

zk_int32 EdgeDecompressionStream::GetError() {
    return ZlibStreamUtil::DecompressionError(m_decoder.GetInput(), m_decoder.IsFailed());
}

bool EdgeDecompressionStream::Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) {
    return m_decoder.Open(input, nullptr, attribute);
}

zk_int32 EdgeDecompressionStream::Read(void* buffer, zk_uint32 size) { return m_decoder.Read(buffer, size); }

bool EdgeDecompressionStream::HasMoreData() {
    ZKIO::ZKInputStream* input = m_decoder.GetInput();
    return m_decoder.GetWaiting() > 0 || (input != nullptr && input->HasMoreData());
}

zk_uint32 EdgeDecompressionStream::GetRemainingSize() {
    ZKIO::ZKInputStream* input = m_decoder.GetInput();
    return (input != nullptr ? input->GetRemainingSize() : 0) + m_decoder.GetWaiting();
}

bool EdgeDecompressionStream::IsOpen() {
    ZKIO::ZKInputStream* input = m_decoder.GetInput();
    return input != nullptr && input->IsOpen();
}

ZKCompressionResult* EdgeDecompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_decoder.GetDelivered(), m_decoder.GetCompressedPosition());
    return result;
}




}  // namespace Edge
}  // namespace ZKCM
