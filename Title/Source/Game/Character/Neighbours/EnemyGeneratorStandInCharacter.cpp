/*
 * Turns a packed placement reference into the character its enemy generator entry has produced, by
 * building a generator handle and resolving it.
 */
#include "Title/Source/Game/Character/Neighbours/EnemyGeneratorStandInCharacter.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

// ---- Enemy generators

CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference) {
    if (placementReference == -1) return nullptr;
    const zk_uint32 word = static_cast<zk_uint32>(placementReference);
    // Bits 8 to 21 are ignored: 0x00C00005 gives slot 5 and index 3. The cast makes slot byte 0xFF
    // -1.
    const GameEntityHandle generator = GameEntityHandle::MakeGenerated(static_cast<zk_int8>(word & 0xFFu),
                                                                       static_cast<zk_uint16>(word >> 22));
    CharacterCtrlBase* character = generator.GetGeneratedCharacter().GetCharacter();
    return character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
}
