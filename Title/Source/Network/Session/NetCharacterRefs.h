// How packets name a character in 32 bits: minus its network id for a character of the player
// table, its 14-bit entity id (bits 8 to 21 of its entity handle word) for any other, 0 for none.
// The session layer does not know characters: the game installs the two look-ups when online play
// starts; without them every character is none.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

struct NetCharacterRefHooks {
    // The character's network id in the player table; false when it is not a table's player.
    bool (*playerNetworkId)(const CharacterCtrl* character, zk_int32* id) = nullptr;
    // The character's entity handle word; false when it has none.
    bool (*entityHandleWord)(const CharacterCtrl* character, zk_uint32* word) = nullptr;
};
void NetSetCharacterRefHooks(const NetCharacterRefHooks& hooks);

// The reference of the character (null is none).
zk_int32 NetGetCharacterRef(const CharacterCtrl* character);
