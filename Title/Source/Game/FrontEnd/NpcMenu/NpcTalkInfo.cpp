#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

zk_uint32 NpcTalkInfo::GetEventValueIndex(const NpcTalkInfo* info, zk_int32 key) {
    if (info == nullptr || info->m_row == nullptr || info->m_size < kIndexAt + sizeof(zk_uint32)) return 0;
    if (static_cast<zk_int8>(info->m_row[kKeyAt]) != key) return 0;
    return ZKUT::LoadLittleEndian32(info->m_row + kIndexAt);
}
