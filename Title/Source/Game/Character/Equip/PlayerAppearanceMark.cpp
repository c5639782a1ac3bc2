/*
 * Raises the appearance mark on the local player's assembly controller.
 */
#include "Title/Source/Game/Character/Equip/PlayerAppearanceMark.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

void MarkPlayerAppearance() {
    GameWorld* game = GetGameWorld();
    // Null passes down this chain, so the last test covers a missing game, player or controller.
    CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    ChrAsmCtrl* appearance = player != nullptr ? player->GetAppearance() : nullptr;
    if (appearance != nullptr) appearance->RaiseStateBits(ChrAsmCtrl::kStateAppearanceMark);
}
