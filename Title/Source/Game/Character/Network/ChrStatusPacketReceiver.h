// Applies a peer's status byte to the local copy of its player character (type 66, 8 bytes:
// {int32 character id word, int32 value}, the low byte used): the character's player game data
// takes it as its synchronised status byte. A packet of another size, about a character that is
// not a player character, or from a peer that may not speak for it is dropped.
//
// Installed by the character manager; main thread only; each packet is O(characters).
#pragma once

#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;

class ChrStatusPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kType = 66;
    static constexpr zk_size_t kSize = 8;

    ChrStatusPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
    // A received status value: a player character's game data takes its low byte as the
    // synchronised status byte (refreshing when it changed). False for any other character.
    static bool ApplyStatusByte(CharacterCtrl* character, zk_int32 value);

private:
    static const zk_uint8 kTypes[1];
};

namespace ChrPacketSender {
// Type 66 with the character's id word and the value; false without a session or character, or
// when the send fails.
bool SendPlayerStatusByte(const CharacterCtrl* character, zk_int32 value);
}  // namespace ChrPacketSender
