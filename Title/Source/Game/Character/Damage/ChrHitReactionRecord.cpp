/*
 * Writes the hit-back pair of one row id into the bound character's status record, which needs an
 * earlier Bind and both rows of that id.
 */
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"
#include "Title/Source/Game/World/GameWorld.h"

ChrHitReactionRecord::~ChrHitReactionRecord() {
    character = nullptr;
}

bool ChrHitReactionRecord::Bind(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    character = owner;
    return true;
}

void ChrHitReactionRecord::SetHitBack(zk_int32 rowId, zk_int32 kind) {
    // Stored before the early returns, so after a call that found no character, manager or rows,
    // lastKind names the new kind while value still holds the older level.
    lastKind = kind;
    if (character == nullptr) return;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return;
    const void* matrix = characters->GetHitBackMatrixParam(rowId);
    const void* hitBack = characters->GetHitBackParam(rowId);
    if (matrix == nullptr || hitBack == nullptr) return;
    value = ChrDamageActionPlayer::HitBackLevel(matrix, kind);
    ChrDamageActionPlayer::SetHitBack(character->GetStatusRecord(), matrix, hitBack, kind);
}
