// Routes a peer's motion events to the network manipulator of the character's operator, which
// reads them: type 55 ({int32 character id word, event bytes}, more than 3 bytes) for a character
// of any kind, type 56 ({byte network index, event bytes}, at least 2 bytes) for a generated
// character. The whole payload goes on, with its size, so every read stays inside it. A shorter
// packet, one about a character that does not resolve, or one from a peer that may not speak for
// the character is dropped.
//
// Installed by the character manager; main thread only; each packet is O(characters) plus what
// the manipulator does with it.
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class ChrMotionPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeEvent = 55;
    static constexpr zk_uint8 kTypeEnemyEvent = 56;
    static constexpr zk_size_t kMinEventSize = 4;
    static constexpr zk_size_t kMinEnemyEventSize = 2;
    // Record kind of a type-55 event in the ghost recording.
    static constexpr zk_uint32 kGhostKindEvent = 1;

    ChrMotionPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

private:
    static const zk_uint8 kTypes[2];
};

namespace ChrPacketSender {
// Type 55 to all peers; with record set it is first appended to the ghost recording (kind 1),
// online or not. False without a session, for a null or empty payload, or when the send fails.
bool SendMotionPacket(const void* payload, zk_size_t size, bool record);
// Type 56 to all peers; false as above.
bool SendEnemyMotionPacket(const void* payload, zk_size_t size);
}  // namespace ChrPacketSender
