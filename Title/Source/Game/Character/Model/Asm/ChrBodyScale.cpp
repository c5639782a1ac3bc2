/*
 * Fetches a character's body proportions by type id from the game's parameters. Both entry points
 * resolve a manager, then share one copy step. The stored type id changes even when no row
 * matches.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrBodyScaleDetail {

const CharacterManager* CharactersOr(const CharacterManager* characters) {
    if (characters != nullptr) return characters;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

}  // namespace ChrBodyScaleDetail

bool ChrBodyScale::CopyRow(zk_int32 typeId, const CharacterManager& characters) {
    const void* row = characters.GetChrEditParamBodyScale(typeId);
    if (row == nullptr) return false;
    // Copies 20 bytes, five 4-byte floats, so a row must hold at least that many.
    std::memcpy(m_values, row, sizeof(m_values));
    return true;
}

bool ChrBodyScale::Init(zk_int32 typeId, const CharacterManager* characters) {
    for (zk_float32& value : m_values) value = 0.0f;
    const CharacterManager* manager = ChrBodyScaleDetail::CharactersOr(characters);
    if (manager == nullptr) return true;
    CopyRow(typeId, *manager);
    m_typeId = typeId;
    return true;
}

bool ChrBodyScale::SetType(zk_int32 typeId, const CharacterManager* characters) {
    const CharacterManager* manager = ChrBodyScaleDetail::CharactersOr(characters);
    if (manager == nullptr) return false;
    // On a miss the previous type's values stay, whereas Init has zeroed them first.
    const bool found = CopyRow(typeId, *manager);
    m_typeId = typeId;
    return found;
}
