// The game's answers to the participant queries of the online context (NetManagerContext): the
// names of the NPC phantoms' characters, a remote player's end request, the characters the
// session's character pairs name and the values they are handed, the online service's order of
// the players and the local player's multiplay type. Installed with the game's other online links
// while the game has a basic manager; every answer is "none" without a running game.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Network/Session/NetParticipantInfo.h"

class NetGameParticipants : public INetParticipantGame {
public:
    static NetGameParticipants& Instance();

    // The character's own name (an NPC phantom's comes from its character data); empty for none.
    std::u16string GetCharacterName(CharacterCtrl* character) override;
    // The host sends the guest of that network id home (the summon manager's expulsion of the
    // player-table entry); nothing for an id the player table does not hold.
    void EndPlayer(zk_int16 networkId) override;
    // A character handle word that names a live character of the player class.
    CharacterCtrl* ResolvePlayerCharacter(zk_uint32 handle) override;
    void ApplyCharacterValue(CharacterCtrl* character, zk_uint32 value) override;
    void GetServerPlayerOrder(std::vector<zk_int16>& out) override;
    // The summon manager's active type, as the player table reads it.
    zk_int32 GetLocalType() override;
};
