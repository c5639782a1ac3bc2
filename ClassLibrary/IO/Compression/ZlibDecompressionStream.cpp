#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

ZlibDecompressionStream::ZlibDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateDecompressionStream<ZKDecompressionStream>("DFLT", profile),
      m_heap(heap != nullptr ? heap : GetSystemHeapAllocator()),
      m_inflate(m_heap) {}

ZlibDecompressionStream::~ZlibDecompressionStream() {
    Close();
    m_heap->Free(m_inBuffer);
}

bool ZlibDecompressionStream::Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute*) {
    if (m_input != nullptr || input == nullptr || !input->IsOpen()) return false;
    if (m_inBuffer == nullptr) {
        m_inBuffer = static_cast<zk_uint8*>(m_heap->Allocate(m_inSize));
        if (m_inBuffer == nullptr) return false;
    }
    if (!m_inflate.Start(m_heap, kZlibWindowBits)) return false;
    m_input = input;
    m_waiting = 0;
    m_ended = false;
    m_failed = false;
    return true;
}

zk_int32 ZlibDecompressionStream::Read(void* buffer, zk_uint32 size) {
    if (m_ended) return -1;
    if (buffer == nullptr || size == 0) return 0;
    return ZlibStreamUtil::Inflate(m_inflate.state, m_input, m_inBuffer, m_inSize, m_waiting, buffer, size, true, m_ended,
                                   m_failed);
}

void ZlibDecompressionStream::Close() {
    // The totals stay readable through GetResult; only zlib's working memory goes.
    m_inflate.End();
    m_ended = true;
    m_input = nullptr;
    m_waiting = 0;
}

ZKCompressionResult* ZlibDecompressionStream::GetResult(ZKCompressionResult* result) {
    return m_inflate.GetResult(result);
}

}  // namespace Zlib
}  // namespace ZKCM
