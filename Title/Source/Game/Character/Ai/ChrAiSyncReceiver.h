// The receive side of the AI sync messages (packet types 41 and 42): a 12-byte message of eight
// data bytes and the generator entry's id goes into that entry's shared block, the six packed
// script-flag bytes (unpacked beside them) or the 8-byte home record. Anything shorter than 12
// bytes, of another type or naming no entry with a block is dropped with its result code. O(entries).
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPacketReceiver.h"

enum class ChrAiSyncResult { kApplied, kTooShort, kUnknownType, kUnknownEntry };

class ChrAiSyncReceiver : public NetPacketReceiver {
public:
    static ChrAiSyncResult Apply(zk_uint8 type, const zk_uint8* body, zk_size_t size);
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) override;

    ChrAiSyncResult lastResult = ChrAiSyncResult::kApplied;
};
