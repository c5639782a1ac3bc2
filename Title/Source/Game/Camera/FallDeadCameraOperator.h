// The fall-dead camera (the in-game camera's sub-camera 6): after the character falls to its
// death it takes over the follow camera's view, drifts a tenth of the way towards the character in
// x and z each update for half a second (stopped at walls) and keeps looking at the character.
// Main thread only; O(1) apart from one sphere cast.
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

class FallDeadCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kDriftTime = 0.5f;

    // The default lens at an identity placement; false only when Initialize refuses.
    bool Setup(CharacterCtrlBase* character, zk_int32 id);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    // Starts from the view of the camera (its lens and world matrix) and drifts anew.
    void TakeOver(const PerspectiveCameraOperator& from);
    // Only while the character resolves.
    void Update(zk_float32 frameTime) override;

    ChrHandle target;
    zk_float32 driftTimer = kDriftTime;
};
