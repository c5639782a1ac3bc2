// Applies a character's death as its owner reports it (packets 53 and 54, 24 bytes): a present
// character's operator takes the death; for an absent generated character only a 54 marks its
// generator's record dead (ApplyDeathToAbsentGenerator).
//
// Installed by the character manager; main thread only; each packet is O(1).
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class ChrDeadPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeSpecial = 53;
    static constexpr zk_uint8 kTypeNormal = 54;
    static constexpr zk_size_t kSize = 24;

    ChrDeadPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) override;
};
