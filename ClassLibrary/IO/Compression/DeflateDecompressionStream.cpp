/*
 * ReadExact reads at once and keeps the count, with a failure kept as 0; GetLastResult then
 * reports it with nothing pending, or answers false when the count is 0.
 */
#include "ClassLibrary/IO/Compression/DeflateDecompressionStream.h"

namespace ZKCM {

bool DeflateSeekableDecompressionStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (m_lastCount <= 0) return false;
    *pending = 0;
    if (count != nullptr) *count = static_cast<zk_uint32>(m_lastCount);
    return true;
}

bool DeflateSeekableDecompressionStream::ReadExact(void* buffer, zk_uint32 size) {
    const zk_int32 count = Read(buffer, size);
    m_lastCount = count < 0 ? 0 : count;
    return static_cast<zk_uint32>(m_lastCount) == size;
}

}  // namespace ZKCM
