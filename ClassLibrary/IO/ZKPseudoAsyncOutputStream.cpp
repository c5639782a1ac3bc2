/*
 * Finishes each write at once: WriteExact keeps the count Write answered, even a short one, for
 * GetLastResult, which answers false when pending is null.
 */
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"

namespace ZKIO {

bool ZKPseudoAsyncOutputStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (pending == nullptr || m_lastCount <= 0) return false;
    *pending = 0;
    if (count != nullptr) *count = static_cast<zk_uint32>(m_lastCount);
    return true;
}

bool ZKPseudoAsyncOutputStream::WriteExact(const void* buffer, zk_uint32 size) {
    const zk_uint32 count = Write(buffer, size);
    m_lastCount = static_cast<zk_int32>(count);
    return count == size;
}

}  // namespace ZKIO
