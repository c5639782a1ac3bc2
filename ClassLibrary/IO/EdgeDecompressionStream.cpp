#include "ClassLibrary/IO/EdgeDecompressionStream.h"

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKCM {
namespace Edge {

using Zlib::ZlibStreamUtil;

EdgeDecompressionStream::EdgeDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : m_level(profile != nullptr ? profile->GetLevel() : 1),
      m_decoder(heap != nullptr ? heap : GetSystemHeapAllocator()) {}

EdgeDecompressionStream::~EdgeDecompressionStream() {}

zk_int32 EdgeDecompressionStream::GetError() {
    return m_decoder.GetInput() != nullptr ? m_decoder.GetInput()->GetError() : -1;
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

bool EdgeDecompressionStream::IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) {
    return ZlibStreamUtil::IsCompatibleProfile(profile, flag, "EDGE", m_level);
}

bool EdgeDecompressionStream::SetProfile(const ZKCompressionProfile* profile) {
    if (m_decoder.GetInput() != nullptr || !IsCompatibleProfile(profile, false)) return false;
    m_level = profile->GetLevel();
    return true;
}

bool EdgeDecompressionStream::GetProfile(ZKCompressionProfile* profile) {
    if (profile == nullptr) return false;
    profile->Set("EDGE", m_level, 0, 65536, 16);
    return true;
}

}  // namespace Edge
}  // namespace ZKCM
