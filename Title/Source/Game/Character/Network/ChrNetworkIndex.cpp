/*
 * Finds a generated character by network index with a linear search of the character manager's
 * active list.
 */
#include "Title/Source/Game/Character/Network/ChrNetworkIndex.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrNetworkIndex {

CharacterCtrl* FindCharacter(zk_int32 index) {
    // Refused before the search, so a negative index can never match a character whose own index
    // comes back negative.
    if (index < 0) return nullptr;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return nullptr;
    for (CharacterCtrlBase* base : characters->GetActiveList()) {
        CharacterCtrl* character = base != nullptr ? CharacterCtrl::CastFrom(base) : nullptr;
        // List order decides when several characters share an index.
        if (character != nullptr && ChrNetworkDataCtrl::GetNetworkIndex(character) == index) return character;
    }
    return nullptr;
}

}  // namespace ChrNetworkIndex
