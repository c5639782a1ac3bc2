// Hands a grab's synchronised record to the character manager's grab synchroniser (packet 50,
// 44 + 68n bytes with n at most 3); packet 51 is registered and ignored. A record from a peer that
// does not own the grabbing character, or with a placement that is not finite, is dropped.
//
// Installed by the character manager; main thread only; each packet is O(1).
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class ChrGrabPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeRecord = 50;
    static constexpr zk_uint8 kTypeIgnored = 51;
    static constexpr zk_size_t kHeadSize = 44;
    static constexpr zk_size_t kEntrySize = 68;
    static constexpr zk_uint32 kMaxEntries = 3;

    ChrGrabPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) override;
};
