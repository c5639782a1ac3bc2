// Applies a peer's lock-on change to the local copy of a character (types 45 and 46, 8 bytes):
// the character's network data stores the new lock target, resolved, with its raw id. Type 45
// names a player-class character by its character id word, type 46 a generated character by its
// network index (the first int32); both carry the target's character id word at byte 4 (0: none).
// A packet of another size, about a character that does not resolve, or from a peer that may not
// speak for the character is dropped.
//
// Installed by the character manager; main thread only; each packet is O(characters).
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;

class ChrLockOnPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypePlayer = 45;
    static constexpr zk_uint8 kTypeCharacter = 46;
    static constexpr zk_size_t kSize = 8;

    ChrLockOnPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

private:
    static const zk_uint8 kTypes[2];
};

namespace ChrPacketSender {
// The network data controller's 8-byte lock-on record to all peers as type 45 or 46; false
// without a session, for a null record or another type, or when the send fails.
bool SendLockTargetPacket(const CharacterCtrl* character, const zk_uint8* record, zk_uint8 type);
}  // namespace ChrPacketSender
