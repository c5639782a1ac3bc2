// The turn the enemy's damage, dodge and quick-turn controls share: a step towards a goal
// direction about the vertical axis, at a rate scaled down by how little is left to turn, posted to
// the status record as the facing to take (priority 0). The controls differ only in goal, rate,
// full-speed angle and limit. Every operation is O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

struct EnemyFacingStep {
    static constexpr zk_float32 kDegreesToRadians = 0.017453292f;
    // The priority of the posted facing.
    static constexpr zk_int32 kPriority = 0;

    // The absolute difference of the two horizontal headings, wrapped into [0, pi].
    static zk_float32 HeadingDifference(const Vector4& from, const Vector4& to);
    // 0 for no difference, 1 from the full-speed angle (radians) on, else difference / angle.
    static zk_float32 TurnFactor(zk_float32 difference, zk_float32 fullSpeedAngle);
    // +1 when the goal lies towards +X of the forward axis (or straight ahead or behind), else -1.
    static zk_float32 TurnSign(const Vector4& forward, const Vector4& goal);
    // The unsigned step: factor x rate x dt (0 for a rate or frame time that is not a number).
    static zk_float32 Step(const Vector4& forward, const Vector4& goal, zk_float32 rate, zk_float32 dt,
                           zk_float32 fullSpeedAngle);
    // Turns the character's world matrix about the vertical by the signed angle and posts the
    // result's forward axis as the facing to take. False (nothing posted) without a status record
    // or for an angle that is not a number.
    static bool Post(CharacterCtrl* character, zk_float32 angle);
};
