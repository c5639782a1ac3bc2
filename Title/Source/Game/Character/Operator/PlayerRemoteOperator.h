// The operator of a network player or a ghost: a ghost (character type column 1 = 2) gets a
// ghost manipulator, any other a network manipulator, made on the character's allocator, attached
// and made current. It starts remotely driven (its first mode byte clear). O(1) apart from the
// manipulator's own work; main thread only.
#pragma once

#include "Title/Source/Game/Character/Operator/CharacterOperator.h"

class PlayerNetworkManipulator;

class PlayerRemoteOperator : public CharacterOperator {
public:
    explicit PlayerRemoteOperator(CharacterCtrl* owner = nullptr);
    ~PlayerRemoteOperator() override;
    // The remote manipulator (once; false, none kept, when it cannot be made or attached), then
    // the base's initialisation.
    bool Initialize(zk_uint8* result) override;
    // Forgets its copy; the base releases it as the current manipulator.
    void ReleaseManipulators() override;
    ChrManipulator* GetNetworkManipulator() const override;
    PlayerNetworkManipulator* GetRemoteManipulator() const { return m_remote; }

private:
    PlayerNetworkManipulator* m_remote = nullptr;
};
