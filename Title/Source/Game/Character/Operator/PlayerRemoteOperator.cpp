/*
 * Chooses and attaches the manipulator of a remotely driven character, keeping a typed copy of the
 * pointer the base holds as current, so both must be set and dropped together.
 */
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Operator/ChrManipulatorMaking.h"
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"

PlayerRemoteOperator::PlayerRemoteOperator(CharacterCtrl* owner) : CharacterOperator(owner) {
    SetModeFlags(false, true);
}

PlayerRemoteOperator::~PlayerRemoteOperator() {
    PlayerRemoteOperator::ReleaseManipulators();
}

ChrManipulator* PlayerRemoteOperator::GetNetworkManipulator() const {
    return m_remote;
}

bool PlayerRemoteOperator::Initialize(zk_uint8* result) {
    CharacterCtrl* owner = GetOwner();
    if (m_remote == nullptr) {
        // Without an owner there is neither a type to choose by nor an allocator, so it fails
        // before the base initialisation runs.
        if (owner == nullptr) return false;
        const bool ghost = ChrType::GetRole(owner->GetChrType()) == kChrTypeRoleGhost;
        m_remote = ghost ? MakeAttachedManipulator<PlayerGhostManipulator>(owner, "PlayerGhostManipulator")
                         : MakeAttachedManipulator<PlayerNetworkManipulator>(owner, "PlayerNetworkManipulator");
        if (m_remote == nullptr) return false;
        SetManipulator(m_remote);
    }
    return CharacterOperator::Initialize(result);
}

void PlayerRemoteOperator::ReleaseManipulators() {
    // Cleared before the base releases the object, so no stale copy remains and a later Initialize
    // makes a new one.
    m_remote = nullptr;
    CharacterOperator::ReleaseManipulators();
}
