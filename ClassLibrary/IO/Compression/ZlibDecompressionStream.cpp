#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"

#include <typeinfo>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"
#include "ClassLibrary/IO/Compression/ZlibWholeInflate.h"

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

bool ZlibDecompressionStream::ReadWhole(void* buffer, zk_uint32 size, zk_uint32& produced) {
    if (m_ended || m_input == nullptr || buffer == nullptr) return false;
    // Nothing taken since Open: no input waiting and none consumed.
    if (m_waiting != 0 || m_inflate.state.total_in != 0) return false;
    // Only a plain memory stream: its bytes can be read in place, and its Read does what the
    // emulation below assumes (a derived stream may answer otherwise).
    if (typeid(*m_input) != typeid(ZKIO::ZKMemoryInputStream)) return false;
    ZKIO::ZKMemoryInputStream* memory = static_cast<ZKIO::ZKMemoryInputStream*>(m_input);
    if (!memory->IsOpen()) return false;
    const zk_uint32 remaining = memory->GetRemainingSize();
    const zk_uint8* source = memory->GetBuffer() + memory->GetPosition();
    zk_size_t consumed = 0;
    zk_size_t made = 0;
    if (!ZlibWholeInflate::Decode(source, remaining, buffer, size, consumed, made)) return false;
    // zlib reads the input a buffer at a time until the buffer that holds the stream's last byte.
    const zk_uint64 buffers = (zk_uint64(consumed) + m_inSize - 1) / m_inSize;
    const zk_uint32 read = buffers * m_inSize < remaining ? zk_uint32(buffers * m_inSize) : remaining;
    memory->Skip(read);
    m_waiting = read - zk_uint32(consumed);
    m_inflate.state.avail_in = m_waiting;
    m_inflate.state.total_in = consumed;
    m_inflate.state.total_out = made;
    m_ended = true;
    produced = zk_uint32(made);
    return true;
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
