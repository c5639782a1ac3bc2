/*
 * Reads little-endian fields from a borrowed row, checking them against the row's size and
 * answering 0 when they do not fit.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

zk_uint32 NpcTalkInfo::GetEventValueIndex(const NpcTalkInfo* info, zk_int32 key) {
    if (info == nullptr || info->m_row == nullptr || info->m_size < kIndexAt + sizeof(zk_uint32)) return 0;
    if (static_cast<zk_int8>(info->m_row[kKeyAt]) != key) return 0;
    return ZKUT::LoadLittleEndian32(info->m_row + kIndexAt);
}

zk_int32 NpcTalkInfo::GetWord(zk_size_t n) const {
    // The division comes first so that a huge n cannot overflow (n + 1) * 4. The second test is
    // the exact one: with 20 bytes, n = 5 passes the first and fails the second, 24 > 20.
    if (m_row == nullptr || n > m_size / 4 || (n + 1) * 4 > m_size) return 0;
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(m_row + n * 4));
}

zk_int32 NpcTalkInfo::GetTitleText() const {
    constexpr zk_size_t kTitleAt = 28;
    if (m_row == nullptr || m_size < kTitleAt + 2) return 0;
    return static_cast<zk_int32>(m_row[kTitleAt] | (m_row[kTitleAt + 1] << 8));
}
