#include "ClassLibrary/IO/ZKZeroInputStream.h"

#include <algorithm>
#include <cstring>

namespace ZKIO {

zk_int32 ZKZeroInputStream::Read(void* buffer, zk_uint32 size) {
    // A count is at most 32-bit, and a read answers a signed count: never more than 2 GiB at once.
    const zk_uint32 count = std::min({size, static_cast<zk_uint32>(m_remaining), 0x7FFFFFFFu});
    std::memset(buffer, 0, count);
    if (!IsEndless()) m_remaining -= count;
    return static_cast<zk_int32>(count);
}

zk_uint64 ZKZeroInputStream::Skip(zk_uint64 count) {
    if (IsEndless()) return count;
    const zk_uint64 skipped = std::min(count, m_remaining);
    m_remaining -= skipped;
    return skipped;
}

}  // namespace ZKIO
