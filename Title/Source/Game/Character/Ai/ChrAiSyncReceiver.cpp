/*
 * Checks an incoming AI sync message, finds the generator entry it names and writes its data
 * there. OnReceivePacket and the short Apply both end in the Apply that takes a finder, so the
 * checks live in one place.
 */
#include "Title/Source/Game/Character/Ai/ChrAiSyncReceiver.h"

#include <cstring>

#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"

ChrAiSyncResult ChrAiSyncReceiver::Apply(zk_uint8 type, const zk_uint8* body, zk_size_t size) {
    return Apply(type, body, size, &ChrAiGeneratorLink::FindEntryById);
}

ChrAiSyncResult ChrAiSyncReceiver::Apply(zk_uint8 type, const zk_uint8* body, zk_size_t size, EntryFinder find) {
    if (body == nullptr || size < ChrAiGeneratorLink::kMessageSize) return ChrAiSyncResult::kTooShort;
    if (type != ChrAiGeneratorLink::kPacketAiFlag && type != ChrAiGeneratorLink::kPacketAiData)
        return ChrAiSyncResult::kUnknownType;
    // The id is built low byte first, whatever the machine's byte order: 34 12 00 00 in hex gives
    // 0x1234. The size check above makes these reads valid.
    const zk_uint32 id = static_cast<zk_uint32>(body[8]) | (static_cast<zk_uint32>(body[9]) << 8) |
                         (static_cast<zk_uint32>(body[10]) << 16) | (static_cast<zk_uint32>(body[11]) << 24);
    EnemyGeneratorChrRecord* entry = find != nullptr ? find(id) : nullptr;
    if (entry == nullptr) return ChrAiSyncResult::kUnknownEntry;
    if (type == ChrAiGeneratorLink::kPacketAiFlag) {
        zk_uint8 packed[6];
        // The flag message uses only the first six of its eight data bytes.
        std::memcpy(packed, body, sizeof packed);
        ChrAiGeneratorLink::StoreScriptFlags(*entry, packed);
    } else {
        zk_uint8 home[8];
        std::memcpy(home, body, sizeof home);
        ChrAiGeneratorLink::WriteHomeRecord(*entry, home);
    }
    return ChrAiSyncResult::kApplied;
}

void ChrAiSyncReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    (void)sender;
    lastResult = Apply(type, body, size, findEntry != nullptr ? findEntry : &ChrAiGeneratorLink::FindEntryById);
}
