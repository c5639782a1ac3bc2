// Stand-in for the player's jump control, which the player's action control creates in place of
// the plain one: it replaces the per-frame step and both velocity queries, answering the velocity
// it keeps itself, and keeps the other operations. This fake answers the kept velocity (tests set
// it) and records the frame times of its steps. Delete when the real one lands.
//
// Main thread only.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"

class PlayerJumpCtrl : public ChrJumpCtrl {
public:
    ~PlayerJumpCtrl() override { m_owner = nullptr; }
    void Finalize() override { m_owner = nullptr; }
    void Update(zk_float32 frameTime) override { updates.push_back(frameTime); }
    void GetKind4JumpVelocity(Vector4* out) const override {
        if (out != nullptr) *out = keptVelocity;
    }
    void GetKind5JumpVelocity(Vector4* out) const override {
        if (out != nullptr) *out = keptVelocity;
    }

    Vector4 keptVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<zk_float32> updates;
};
