/*
 * Makes handle words from characters and resolves them back through the game world's character
 * manager. The two filtered look-ups go through GetCharacter first and test the type's class
 * afterwards, so a stale handle fails before any type is read.
 */
#include "Title/Source/Game/Character/Core/ChrHandle.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

ChrHandle& ChrHandle::Assign(const CharacterCtrlBase* character) {
    // The mask drops the reserved bits 28-31, which Copy keeps: a character's word 0xF0000085 is
    // stored as 0x85, slot 5 with serial 1.
    m_word = character ? (character->GetHandleWord() & kIdentityMask) : 0;
    return *this;
}

ChrHandle& ChrHandle::Copy(const ChrHandle& other) {
    if (this != &other) m_word = other.m_word;
    return *this;
}

ChrHandle& ChrHandle::FromEntityHandle(const GameEntityHandle& handle) {
    return Assign(handle.GetCharacter());
}

CharacterCtrlBase* ChrHandle::GetCharacter() const {
    // Serials start at 1, so this only matters for a character built with serial 0: the empty
    // handle must never name it.
    if (!IsSet()) return nullptr;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    if (!characters) return nullptr;
    CharacterCtrlBase* character = characters->GetCharacterBySlot(GetSlot());
    if (!character) return nullptr;
    // A slot can be reused, so finding a character there is not enough: slot 5 with serial 1
    // yields null once serial 2 occupies it.
    const zk_uint32 serial = (character->GetHandleWord() >> kSerialShift) & kSerialMask;
    return serial == GetSerial() ? character : nullptr;
}

CharacterCtrlBase* ChrHandle::GetActiveCharacter() const {
    CharacterCtrlBase* character = GetCharacter();
    return character && ChrType::IsActiveClass(ChrType::FromCharacter(character)) ? character : nullptr;
}

CharacterCtrlBase* ChrHandle::GetPlayerClassCharacter() const {
    CharacterCtrlBase* character = GetCharacter();
    return character && ChrType::IsPlayerClass(ChrType::FromCharacter(character)) ? character : nullptr;
}
