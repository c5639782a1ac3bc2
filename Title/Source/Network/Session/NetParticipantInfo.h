// One participant of the local world as the HUD and the online features see it: a remote player of
// the player table or an NPC phantom. Lists hold at most three records, type lists four bytes.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

class CharacterCtrl;

struct NetParticipantInfo {
    static constexpr zk_int16 kPhantomNetworkId = 0x7FFF;

    // Time left of the stay and its total (100 in the empty record).
    zk_float32 timeLeft = 100.0f;
    zk_float32 timeTotal = 100.0f;
    // 0x7FFF for an NPC phantom.
    zk_int16 networkId = kPhantomNetworkId;
    // -1 for players.
    zk_int32 phantomId = -1;
    CharacterCtrl* character = nullptr;
    std::u16string name;
    zk_int32 value = 0;
    zk_uint8 type = 0;
    zk_int32 value2 = 0;
    // A character is present, the stay has a total and no time is left.
    bool timeUp = false;
};

typedef ZKUT::ZKFixedVector<NetParticipantInfo, 3> NetParticipantList;
typedef ZKUT::ZKFixedVector<zk_uint8, 4> NetParticipantTypes;

// What the participant queries ask of the game. The defaults answer as a world without those
// characters.
class INetParticipantGame {
public:
    virtual ~INetParticipantGame() = default;
    // The name an NPC phantom's character data gives it.
    virtual std::u16string GetCharacterName(CharacterCtrl* character) { (void)character; return std::u16string(); }
    // The player table's end request for a remote player.
    virtual void EndPlayer(zk_int16 networkId) { (void)networkId; }
    // The character an entity handle names, when it is of the player type (null otherwise).
    virtual CharacterCtrl* ResolvePlayerCharacter(zk_uint32 handle) { (void)handle; return nullptr; }
    // Hands the value to the character's sub-object.
    virtual void ApplyCharacterValue(CharacterCtrl* character, zk_uint32 value) { (void)character; (void)value; }
    // The network ids in the order the online service manager lists its players.
    virtual void GetServerPlayerOrder(std::vector<zk_int16>& out) { (void)out; }
    // The local player's multiplay type (the summon manager's active type by default elsewhere).
    virtual zk_int32 GetLocalType() { return 0; }
};
// Not owned; null: the defaults.
void NetSetParticipantGame(INetParticipantGame* game);
INetParticipantGame& NetGetParticipantGame();
