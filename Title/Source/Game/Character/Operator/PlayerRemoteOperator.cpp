#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"
#include "Title/Source/Game/World/GameObjectCreation.h"

namespace PlayerRemoteOperatorDetail {

template <class T>
PlayerNetworkManipulator* MakeAttached(CharacterCtrl* owner, const char* name) {
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    T* manipulator = NewGameObject<T>(allocator, name, allocator);
    if (manipulator == nullptr) return nullptr;
    if (!manipulator->Attach(owner)) {
        manipulator->Detach();
        DeleteGameObject(allocator, manipulator);
        return nullptr;
    }
    return manipulator;
}

}  // namespace PlayerRemoteOperatorDetail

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
    namespace D = PlayerRemoteOperatorDetail;
    CharacterCtrl* owner = GetOwner();
    if (m_remote == nullptr) {
        if (owner == nullptr) return false;
        const bool ghost = ChrType::GetRole(owner->GetChrType()) == kChrTypeRoleGhost;
        m_remote = ghost ? D::MakeAttached<PlayerGhostManipulator>(owner, "PlayerGhostManipulator")
                         : D::MakeAttached<PlayerNetworkManipulator>(owner, "PlayerNetworkManipulator");
        if (m_remote == nullptr) return false;
        SetManipulator(m_remote);
    }
    return CharacterOperator::Initialize(result);
}

void PlayerRemoteOperator::ReleaseManipulators() {
    m_remote = nullptr;
    CharacterOperator::ReleaseManipulators();
}
