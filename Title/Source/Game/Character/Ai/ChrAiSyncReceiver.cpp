#include "Title/Source/Game/Character/Ai/ChrAiSyncReceiver.h"

#include <cstring>

#include "Title/Source/Game/Character/Ai/ChrAiGeneratorEntryStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"

ChrAiSyncResult ChrAiSyncReceiver::Apply(zk_uint8 type, const zk_uint8* body, zk_size_t size) {
    if (body == nullptr || size < ChrAiGeneratorLink::kMessageSize) return ChrAiSyncResult::kTooShort;
    if (type != ChrAiGeneratorLink::kPacketAiFlag && type != ChrAiGeneratorLink::kPacketAiData)
        return ChrAiSyncResult::kUnknownType;
    const zk_uint32 id = static_cast<zk_uint32>(body[8]) | (static_cast<zk_uint32>(body[9]) << 8) |
                         (static_cast<zk_uint32>(body[10]) << 16) | (static_cast<zk_uint32>(body[11]) << 24);
    ChrAiGeneratorEntry* entry = ChrAiGeneratorEntries::Find(id);
    if (entry == nullptr || entry->block == nullptr) return ChrAiSyncResult::kUnknownEntry;
    ChrAiGeneratorBlock& block = *entry->block;
    if (type == ChrAiGeneratorLink::kPacketAiFlag) {
        std::memcpy(block.packedFlags, body, sizeof block.packedFlags);
        ChrAiGeneratorLink::UnpackFlags(block.packedFlags, block.flags);
    } else {
        std::memcpy(block.home, body, sizeof block.home);
    }
    return ChrAiSyncResult::kApplied;
}

void ChrAiSyncReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) {
    (void)sender;
    lastResult = Apply(type, body, size);
}
