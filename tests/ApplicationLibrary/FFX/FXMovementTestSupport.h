// What the movement and spawn action tests read back from an instance's movement: the kind the
// installer chose (its five-rule number) and the fields every acceleration kind shares.
#pragma once

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementAcceleration.h"

namespace FXMovementTestSupport {

// 5 parent follow, 1 random turn, 2 no source, 3 force field, 4 gravity; 0 for anything else.
inline zk_int32 KindOf(const FFX::FXMatrixFollower* m) {
    if (dynamic_cast<const FFX::FXMovementParentFollow*>(m) != nullptr) return 5;
    if (dynamic_cast<const FFX::FXMovementRandomTurn*>(m) != nullptr) return 1;
    if (dynamic_cast<const FFX::FXMovementAccelerationNone*>(m) != nullptr) return 2;
    if (dynamic_cast<const FFX::FXMovementAccelerationForceField*>(m) != nullptr) return 3;
    if (dynamic_cast<const FFX::FXMovementAccelerationGravity*>(m) != nullptr) return 4;
    return 0;
}

struct AccelerationFields {
    zk_int32 kind = 0;
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    const FFX::FXFloatSequenceParam* along = nullptr;
    zk_float32 speedScale = 0.0f;
    FFX::FXTick startTime = 0.0f;
    bool orient = false;
    // The force-point ids (force-field kinds only).
    std::vector<zk_int32> forceIds;
    const FFX::FXFloatSequenceParam* gravity = nullptr;
    zk_float32 windScale = 0.0f;
};

template <class Source>
void ReadShared(const FFX::FXMovementAcceleration<Source>& m, AccelerationFields* out) {
    out->velocity = m.GetVelocity();
    out->along = m.GetAlong();
    out->speedScale = m.GetSpeedScale();
    out->startTime = m.GetStartTime();
    out->orient = m.GetOrientToVelocity();
}

// The fields of any acceleration kind; kind 0 when m is none.
inline AccelerationFields ReadAcceleration(const FFX::FXMatrixFollower* m) {
    AccelerationFields f;
    f.kind = KindOf(m);
    if (const auto* field = dynamic_cast<const FFX::FXMovementAccelerationForceField*>(m)) {
        ReadShared(*field, &f);
        const FFX::FXForceFieldSource& s = field->GetSource();
        f.forceIds.assign(s.GetIds(), s.GetIds() + s.GetCount());
        f.gravity = s.gravity;
        f.windScale = s.windScale;
    } else if (const auto* gravity = dynamic_cast<const FFX::FXMovementAccelerationGravity*>(m)) {
        ReadShared(*gravity, &f);
        f.gravity = gravity->GetSource().gravity;
        f.windScale = gravity->GetSource().windScale;
    } else if (const auto* none = dynamic_cast<const FFX::FXMovementAccelerationNone*>(m)) {
        ReadShared(*none, &f);
    }
    return f;
}

}  // namespace FXMovementTestSupport
