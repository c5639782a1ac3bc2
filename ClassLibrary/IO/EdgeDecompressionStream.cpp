#include "ClassLibrary/IO/EdgeDecompressionStream.h"

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKCM {
namespace Edge {

EdgeDecompressionStream::EdgeDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateDecompressionStream<ZKDecompressionStream>("EDGE", profile),
      m_decoder(heap != nullptr ? heap : GetSystemHeapAllocator()) {}

EdgeDecompressionStream::~EdgeDecompressionStream() {}

bool EdgeDecompressionStream::Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) {
    return m_decoder.Open(input, nullptr, attribute);
}

zk_int32 EdgeDecompressionStream::Read(void* buffer, zk_uint32 size) { return m_decoder.Read(buffer, size); }

ZKCompressionResult* EdgeDecompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_decoder.GetDelivered(), m_decoder.GetCompressedPosition());
    return result;
}

}  // namespace Edge
}  // namespace ZKCM
