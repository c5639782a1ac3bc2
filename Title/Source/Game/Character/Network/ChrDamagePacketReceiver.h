// Applies the damage a character's owner or its attacker's machine reports to the local copy of
// the character: packets 28 (to the owner), 29 (to all), 30 (as 28) of 188 bytes, and 31, a
// generated character's part durabilities (9 + 4n bytes, n at most 4). A packet of the wrong size,
// one whose damage parameter row is missing or one from a peer that may not speak for the
// character is dropped before anything changes.
//
// Installed by the character manager; main thread only; each packet is O(1).
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class ChrDamagePacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeToOwner = 28;
    static constexpr zk_uint8 kTypeToAll = 29;
    static constexpr zk_uint8 kTypeUnsent = 30;
    static constexpr zk_uint8 kTypeParts = 31;
    static constexpr zk_size_t kDamageSize = 188;

    ChrDamagePacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) override;
};
