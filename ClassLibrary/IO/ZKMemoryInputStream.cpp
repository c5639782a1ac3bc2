/*
 * Serves reads, skips and seeks from a block in memory by moving one position that stays between 0
 * and the size. Read and Skip depend on that range, since they subtract the position from the size
 * unsigned. ReadExact keeps the count of its Read for GetLastResult, which reports it until the
 * next ReadExact or Close; a plain Read leaves it alone.
 */
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKIO {

namespace {
constexpr zk_uint64 kMaxLength = 0x80000000u;  // buffers and skips stay below 2 GiB
}  // namespace

ZKMemoryInputStream::ZKMemoryInputStream(const void* buffer, zk_uint32 size)
    : m_size(size), m_buffer(static_cast<const zk_uint8*>(buffer)), m_open(true) {}

bool ZKMemoryInputStream::Open(const void* buffer, zk_uint32 size) {
    if (m_open) return false;
    if (size >= kMaxLength) ZK_PANIC("faild! szBuffer over 2GB.");
    m_buffer = static_cast<const zk_uint8*>(buffer);
    m_size = size;
    m_position = 0;
    m_open = true;
    return true;
}

zk_int32 ZKMemoryInputStream::Read(void* buffer, zk_uint32 size) {
    if (!m_open) return -1;
    // Comes before the end test, so an empty read at the end answers 0 and not -1.
    if (size == 0) return 0;
    if (m_position >= m_size) return -1;
    // With 10 bytes and position 8, a read of 4 copies 2 and answers 2; the next one answers -1.
    const zk_uint32 count = std::min(size, m_size - m_position);
    std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return static_cast<zk_int32>(count);
}

zk_uint64 ZKMemoryInputStream::Skip(zk_uint64 count) {
    if (!m_open) return 0;
    // Must test all 64 bits before the cast below, which would turn 0x100000005 into 5.
    if (count >= kMaxLength) ZK_PANIC("faild! length over 2GB.");
    const zk_uint32 skipped = std::min(static_cast<zk_uint32>(count), m_size - m_position);
    m_position += skipped;
    return skipped;
}

void ZKMemoryInputStream::Close() {
    m_open = false;
    m_lastCount = 0;
}

bool ZKMemoryInputStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (m_lastCount <= 0) return false;
    *pending = 0;
    if (count != nullptr) *count = static_cast<zk_uint32>(m_lastCount);
    return true;
}

bool ZKMemoryInputStream::ReadExact(void* buffer, zk_uint32 size) {
    const zk_int32 count = Read(buffer, size);
    m_lastCount = count < 0 ? 0 : count;
    return static_cast<zk_uint32>(m_lastCount) == size;
}

bool ZKMemoryInputStream::Seek(zk_int64 offset, zk_int32 origin) {
    zk_int64 target;
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            target = ZKKR::AddSaturated(m_position, offset);
            break;
        case 2:
            // A positive offset from the end lands on the end.
            target = zk_int64(m_size) + std::min<zk_int64>(offset, 0);
            break;
        default:
            return false;
    }
    // For 100 bytes, offset -30 from the end gives 70, while -200 gives -100 and lands on 0.
    m_position = static_cast<zk_uint32>(std::clamp<zk_int64>(target, 0, m_size));
    return true;
}

}  // namespace ZKIO
