/*
 * Builds the character base on the update groups and toggles one life-cycle flag. The groups are
 * fetched first because the GameEntity base is constructed before the members. PreDestroy sets the
 * bit that Finalize clears, and both leave the other flag bits alone.
 */
#include "Title/Source/Game/Character/CharacterCtrlBase.h"

#include "Title/Source/Game/Character/ChrHandle.h"
#include "Title/Source/Game/World/GameManager.h"

namespace CharacterCtrlBaseOwner {

// Characters are stepped through the game manager's update groups; without a game manager their
// components are never stepped.
GameEntityUpdateGroups* GetEntityOwner() {
    GameManager* game = GetGameManager();
    return game ? game->GetEntityUpdateGroups() : nullptr;
}

}  // namespace CharacterCtrlBaseOwner

CharacterCtrlBase::CharacterCtrlBase(ZKKR::ZKAllocator* allocator, zk_uint32 slot, zk_uint32 serial)
    : GameEntity(CharacterCtrlBaseOwner::GetEntityOwner()),
      m_allocator(allocator),
      m_handleWord(ChrHandle::Pack(slot, serial)) {}

CharacterCtrlBase::~CharacterCtrlBase() = default;

void CharacterCtrlBase::PreDestroy() { m_flags |= kFlagPreDestroyed; }

void CharacterCtrlBase::Finalize() { m_flags &= static_cast<zk_uint8>(~kFlagPreDestroyed); }

ZKRF::ZKRuntimeClass* CharacterCtrlBase::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<CharacterCtrlBase>();
}

// The range test guards the shift, which is undefined for a negative count or one of 32 and more.
zk_uint32 CharacterCtrlBase::GetTeamMask() const {
    return m_team >= 0 && m_team < 32 ? (1u << m_team) : 0u;
}
