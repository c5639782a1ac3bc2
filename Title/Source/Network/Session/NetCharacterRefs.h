// How packets name a character in 32 bits: minus its network id for a character of the player
// table, its 14-bit entity id (bits 8 to 21 of its entity handle word) for any other, 0 for none.
// The session layer does not know characters: the game installs the two look-ups when online play
// starts; without them every character is none.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ChrNetworkDataCtrl;
class GameEntity;

struct NetCharacterRefHooks {
    // The character's network id in the player table; false when it is not a table's player.
    bool (*playerNetworkId)(const CharacterCtrl* character, zk_int32* id) = nullptr;
    // The character's entity handle word; false when it has none.
    bool (*entityHandleWord)(const CharacterCtrl* character, zk_uint32* word) = nullptr;
    // The first character of the character manager's list that is a character controller with
    // that 14-bit entity id, or null.
    CharacterCtrl* (*characterByEntityId)(zk_int32 entityId) = nullptr;
    // The object the character keeps in its network-object field while its flag is set, or null;
    // and that object's entity.
    ChrNetworkDataCtrl* (*networkObject)(CharacterCtrl* character) = nullptr;
    GameEntity* (*entityOfNetworkObject)(ChrNetworkDataCtrl* object) = nullptr;
};
void NetSetCharacterRefHooks(const NetCharacterRefHooks& hooks);
const NetCharacterRefHooks& NetGetCharacterRefHooks();

// The reference of the character (null is none).
zk_int32 NetGetCharacterRef(const CharacterCtrl* character);

// The network object of the referenced character (minus a network id: the player table's
// character of that id; a positive reference: the character manager's character of that entity
// id), or null; and the entity of that object.
ChrNetworkDataCtrl* NetFindNetObjectByRef(zk_int32 ref);
GameEntity* NetGetEntityByRef(zk_int32 ref);
