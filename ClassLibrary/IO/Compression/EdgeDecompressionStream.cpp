/*
 * Connects the shared Edge block decoder to an input that only moves forward.
 */
#include "ClassLibrary/IO/Compression/EdgeDecompressionStream.h"

namespace ZKCM {
namespace Edge {

EdgeDecompressionStream::EdgeDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : EdgeDecoderStream(profile, heap != nullptr ? heap : GetSystemHeapAllocator()) {}

bool EdgeDecompressionStream::Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) {
    // The null seekable input makes the decoder reach later blocks by skipping.
    return m_decoder.Open(input, nullptr, attribute);
}

}  // namespace Edge
}  // namespace ZKCM
