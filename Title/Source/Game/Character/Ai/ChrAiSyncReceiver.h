// The receive side of the AI sync messages (packet types 41 and 42): a 12-byte message of eight
// data bytes and the generator entry's id goes into that entry's shared block, the six packed
// script-flag bytes (unpacked beside them) or the 8-byte home record. The entry is the record of
// the generator of that id in the first loaded map block that holds one. Anything shorter than 12
// bytes, of another type or naming no entry is dropped with its result code. O(blocks x log
// generators). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

class EnemyGeneratorChrRecord;

enum class ChrAiSyncResult { kApplied, kTooShort, kUnknownType, kUnknownEntry };

class ChrAiSyncReceiver : public NetPacketReceiver {
public:
    // The entry of a 16-bit id, or null.
    using EntryFinder = EnemyGeneratorChrRecord* (*)(zk_uint32 id);

    // With the entries of the loaded map blocks.
    static ChrAiSyncResult Apply(zk_uint8 type, const zk_uint8* body, zk_size_t size);
    static ChrAiSyncResult Apply(zk_uint8 type, const zk_uint8* body, zk_size_t size, EntryFinder find);
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

    ChrAiSyncResult lastResult = ChrAiSyncResult::kApplied;
    // Where OnReceivePacket finds entries (the loaded map blocks' unless a test says otherwise).
    EntryFinder findEntry = nullptr;
};
