// A physics control whose ragdoll answers are set by the test: whether it has a ragdoll, its root's
// forward axis and its state.
#pragma once

#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"

class ChrScriptedPhysicsCtrl : public ChrPhysicsCtrl {
public:
    using ChrPhysicsCtrl::ChrPhysicsCtrl;
    zk_int32 GetPhysicsState() const override { return ragdollState; }
    bool GetRagdollRootForward(Vector4* out) const override {
        if (!hasRagdoll) return false;
        *out = ragdollRootForward;
        return true;
    }
    bool hasRagdoll = false;
    Vector4 ragdollRootForward = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_int32 ragdollState = 0;
};
