/*
 * Moves an effect instance's placement by integrating a velocity held in the space of the parent
 * transform passed to Update. An update takes the time since the previous one from the instance's
 * total tick, brings acceleration and wind into that space, changes the velocity, steps the
 * position and may turn the placement to face the step. The source type given as template argument
 * supplies acceleration and wind through overloads. Two classes build on the force field variant:
 * one also turns the velocity at random after a number of updates, and the other first carries the
 * placement along with its moving parent.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementAcceleration.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceModel.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXMovementAccelerationDetail {

// One degree in radians, which lets the random turn take its angle in degrees.
constexpr zk_float32 kDegree = 0.017453292f;
// At or below this speed the velocity is treated as having no direction of its own.
constexpr zk_float32 kAtRest = 0.00001f;
// A step no larger than this on all three axes leaves the rotation as it was.
constexpr zk_float32 kNoMotion = 1.1920929e-7f;

Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

// v's x, y, z turned by the rotation and scale rows of m; the translation row never enters.
Vector4 TurnDirection(const Vector4& v, const Matrix44& m) {
    Vector4 out;
    RotateDirection(&out, v, m);
    return out;
}

// The w of 1 lets the translation of m take effect; the caller's own w is put back in the result.
Vector4 MovePoint(const Vector4& p, const Matrix44& m) {
    const Vector4 point{p.x, p.y, p.z, 1.0f};
    Vector4 out;
    Vector4::Transform(&out, &point, &m);
    return {out.x, out.y, out.z, p.w};
}

// The fourth lane is set to 0, here and in Sum, so the results stay directions. Positions are
// therefore added by hand in Update, which keeps their w.
Vector4 Scaled(const Vector4& v, zk_float32 s) { return {v.x * s, v.y * s, v.z * s, 0.0f}; }
Vector4 Sum(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
// Needs a vector with some length; both callers test for that before they call.
Vector4 Unit(const Vector4& v) {
    Vector4 out{v.x, v.y, v.z, 0.0f};
    Vector4::Normalize3(&out);
    return out;
}

// The rotation that turns the forward axis onto the unit direction n, with the up rule the model
// clusters turn by: up (0, 1, 0), or (0, 0, -1) / (0, 0, 1) when n points nearly straight up / down.
Vector4 FacingRotation(const Vector4& n) {
    Matrix44 m;
    FXLookRotation(&m, n);
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &m);
    return q;
}

Matrix44 ToMatrix44(const Matrix34& m) {
    Matrix44 out;
    Matrix44::FromMatrix34(&out, &m);
    return out;
}

// The velocity's space: the inverse of the parent's world transform.
Matrix44 IntoParentSpace(const Matrix34& parentWorld) {
    Matrix34 inverse;
    Matrix34::Inverse(&inverse, &parentWorld);
    return ToMatrix44(inverse);
}

// A positive value pulls down: 9.8 gives (0, -9.8, 0) in world space, before Update turns it into
// the parent's space.
Vector4 GravityOf(const FXFloatSequenceParam* gravity, const FXEffectInstance* instance, FXTick elapsed) {
    if (gravity == nullptr) return Zero();
    return {0.0f, -gravity->GetValue(instance, elapsed), 0.0f, 0.0f};
}

// The source argument is there to pick the overload at compile time. A new source type needs both
// AccelerationOf and WindOf, or Update will not compile for it.
Vector4 AccelerationOf(const FXNoAccelerationSource&, const FXEffectInstance*, FXTick) { return Zero(); }
Vector4 WindOf(const FXNoAccelerationSource&, const FXEffectInstance*) { return Zero(); }

Vector4 AccelerationOf(const FXGravitySource& source, const FXEffectInstance* instance, FXTick elapsed) {
    return GravityOf(source.gravity, instance, elapsed);
}
Vector4 WindOf(const FXGravitySource&, const FXEffectInstance*) { return Zero(); }

// A missing manager is a panic here, whereas the cluster movements just feel no wind or force. A
// manager must therefore be made current before the first update of a force field movement.
const FXForceManager* CurrentForceManager() {
    const FXForceManager* manager = FXGetCurrentForceManager();
    if (manager == nullptr) {
        ::ZKKR::Panic("ApplicationLibrary/FFX/FXLibrary/Include/FFX/Movement/FXMovementAcceleration", 237,
                      "pForceManagerは設定されていない(移動クラスのstatic初期化した?)");
    }
    return manager;
}

Vector4 AccelerationOf(const FXForceFieldSource& source, const FXEffectInstance* instance, FXTick elapsed) {
    const FXForceManager* manager = CurrentForceManager();
    // Where the instance was placed by its previous update.
    const Vector4 position{instance->world.row[0].w, instance->world.row[1].w, instance->world.row[2].w, 1.0f};
    const Vector4 force = manager->GetForceAt(position, source.GetIds(), source.GetCount());
    // The force is added to gravity directly as an acceleration; no mass enters.
    return Sum(force, GravityOf(source.gravity, instance, elapsed));
}

// The result is used as a velocity, not as an acceleration, and an instance without a definition
// takes group 0.
Vector4 WindOf(const FXForceFieldSource& source, const FXEffectInstance* instance) {
    // The definition's force group, as the clusters of the same effect drift with.
    const zk_int32 group = instance->definition != nullptr ? instance->definition->groupIndex : 0;
    return Scaled(CurrentForceManager()->GetForceVector(group), source.windScale);
}

}  // namespace FXMovementAccelerationDetail

FXForceFieldSource::FXForceFieldSource(const FXFloatSequenceParam* gravity_, zk_float32 windScale_,
                                       const zk_int32* ids, zk_int32 count)
    : forceIds(sizeof(zk_int32), alignof(zk_int32)), gravity(gravity_), windScale(windScale_) {
    // The test avoids pointer arithmetic on a null list and leaves forceIds empty, which the
    // random turn relies on when it passes nullptr and 0.
    if (ids != nullptr && count > 0) forceIds.AssignRange(ids, ids + count, false);
}

// The speed scale is read once, at creationTime, and is 1 without a parameter. The along and
// gravity parameters are kept as pointers and read during updates, so they must outlive the
// movement. Starting m_previousTime at creationTime makes the first step cover the time since
// creation.
template <class Source>
FXMovementAcceleration<Source>::FXMovementAcceleration(const Vector4& velocity, const FXFloatSequenceParam* along,
                                                       const FXFloatSequenceParam* speedScale,
                                                       const FXFloatSequenceParam* gravity, FXTick creationTime,
                                                       zk_float32 windScale, const zk_int32* forceIds,
                                                       zk_int32 forceIdCount, bool orientToVelocity,
                                                       const FXEffectInstance* instance)
    : m_speedScale(speedScale != nullptr ? speedScale->GetValue(instance, creationTime) : 1.0f),
      m_along(along),
      m_previousTime(creationTime),
      m_startTime(creationTime),
      m_source(gravity, windScale, forceIds, forceIdCount),
      m_orient(orientToVelocity ? 1 : 0),
      m_velocity{velocity.x, velocity.y, velocity.z, 0.0f} {}

template <class Source>
void FXMovementAcceleration<Source>::Update(PosQuat* placement, const Matrix34& parentWorld,
                                            FXEffectInstance* instance) {
    namespace D = FXMovementAccelerationDetail;
    const Matrix44 intoParent = D::IntoParentSpace(parentWorld);
    const FXTick now = instance->totalTick;
    // Must be taken before m_previousTime is overwritten. A second update at the same tick gets 0
    // and moves nothing.
    const zk_float32 dt = now - m_previousTime;
    const FXTick elapsed = now - m_startTime;
    m_previousTime = now;

    // The inverse also undoes the parent's scale: under an unrotated parent scaled by 2, a world
    // acceleration of 10 becomes 5 here, which the parent's scale turns back into 10.
    const Vector4 acceleration = D::TurnDirection(D::AccelerationOf(m_source, instance, elapsed), intoParent);
    // The velocity changes before the position does, so from rest an acceleration of -10 over 0.1
    // gives a velocity of -1 and a move of -0.1 in this same update.
    m_velocity = D::Sum(m_velocity, D::Scaled(acceleration, dt));
    // Kept out of m_velocity, so wind shifts this step without building up, and braking does not
    // reduce it.
    const Vector4 wind = D::TurnDirection(D::WindOf(m_source, instance), intoParent);

    if (m_along != nullptr) {
        const zk_float32 speed =
            std::sqrt(m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y + m_velocity.z * m_velocity.z);
        // The change of speed for this step. With an along value of -5, dt 0.1 and scale 1, k is
        // -0.5: a speed of 2 drops to 1.5, while a speed of 0.3 is less than 0.5 and becomes zero.
        const zk_float32 k = m_along->GetValue(instance, elapsed) * dt * m_speedScale;
        if (speed < -k) {
            // Braking stops the motion; it never reverses it.
            m_velocity = D::Zero();
        } else if (k != 0.0f) {
            // Something at rest sets off the way the placement faces, which also avoids
            // normalising a vector of almost no length.
            const Vector4 direction = std::fabs(speed - 0.0f) <= D::kAtRest
                                          ? Transform::GetForwardAxis(placement->rotation)
                                          : D::Unit(m_velocity);
            m_velocity = D::Sum(m_velocity, D::Scaled(direction, k));
        }
    }

    PosQuat p = *placement;
    const Vector4 old = p.position;
    const Vector4 step = D::Scaled(D::Sum(m_velocity, wind), dt);
    p.position = {old.x + step.x, old.y + step.y, old.z + step.z, old.w};
    if (m_orient != 0) {
        // Measured between the two positions, so it includes wind, and a step lost to float
        // rounding counts as no motion.
        const Vector4 d{p.position.x - old.x, p.position.y - old.y, p.position.z - old.z, 0.0f};
        if (std::fabs(d.x) > D::kNoMotion || std::fabs(d.y) > D::kNoMotion || std::fabs(d.z) > D::kNoMotion) {
            p.rotation = D::FacingRotation(D::Unit(d));
        }
    }
    *placement = p;
}

template <class Source>
void FXMovementAcceleration<Source>::OnModeChanged(const Matrix44& m) {
    // Only the velocity is turned; the placement is not touched here, and the translation of m has
    // no effect on a velocity.
    m_velocity = FXMovementAccelerationDetail::TurnDirection(m_velocity, m);
}

template <class Source>
void FXMovementAcceleration<Source>::ApplyLocal(const Matrix34& m) {
    m_velocity = FXMovementAccelerationDetail::TurnDirection(m_velocity, FXMovementAccelerationDetail::ToMatrix44(m));
}

// The template's member bodies are in this .cpp, so these instantiations are what other sources
// link against; a further source type needs its own line.
template class FXMovementAcceleration<FXNoAccelerationSource>;
template class FXMovementAcceleration<FXGravitySource>;
template class FXMovementAcceleration<FXForceFieldSource>;

// The empty force id list means this movement names no force points, while gravity and wind still
// act on it.
FXMovementRandomTurn::FXMovementRandomTurn(const Vector4& velocity, const FXFloatSequenceParam* along,
                                           const FXFloatSequenceParam* speedScale,
                                           const FXFloatSequenceParam* gravity, FXTick creationTime,
                                           zk_float32 windScale, bool orientToVelocity,
                                           const FXEffectInstance* instance, const FXFloatSequenceParam* turnAngle,
                                           zk_uint32 turnInterval)
    : FXMovementAccelerationForceField(velocity, along, speedScale, gravity, creationTime, windScale, nullptr, 0,
                                       orientToVelocity, instance),
      m_turnAngle(turnAngle),
      m_turnInterval(turnInterval) {}

void FXMovementRandomTurn::Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) {
    namespace D = FXMovementAccelerationDetail;
    // The step comes first, so a turn made below shows in the path from the next update on.
    FXMovementAccelerationForceField::Update(placement, parentWorld, instance);
    ++m_counter;
    // The interval counts updates, not time: with 3 and a counter at 0, the third call turns and
    // resets. An interval of 0 or 1 turns on each update.
    if (m_counter < m_turnInterval) return;
    if (m_turnAngle != nullptr) {
        XorShiftRandom* random = GetThreadRandom();
        const FXTick now = instance->totalTick;
        // An angle of 30 gives a turn between -30 and 30 degrees, drawn separately for the two
        // axes. The axes are those of the velocity's space, not of the direction of flight.
        const zk_float32 ax = m_turnAngle->GetValue(instance, now) * random->GetFloatRange(-D::kDegree, D::kDegree);
        const zk_float32 ay = m_turnAngle->GetValue(instance, now) * random->GetFloatRange(-D::kDegree, D::kDegree);
        const Vector4 q = Quaternion::FromEuler(ax, ay, 0.0f);
        Matrix44 turn;
        MatrixFromQuaternion(&turn, &q);
        // A pure rotation, so the speed stays the same apart from rounding.
        m_velocity = D::TurnDirection(m_velocity, turn);
    }
    m_counter = 0;
}

// Storing the parent's transform at creation makes the first update carry over just what the
// parent moved since then.
FXMovementParentFollow::FXMovementParentFollow(const Vector4& velocity, const FXFloatSequenceParam* along,
                                               const FXFloatSequenceParam* speedScale,
                                               const FXFloatSequenceParam* gravity, FXTick creationTime,
                                               zk_float32 windScale, bool orientToVelocity,
                                               const FXEffectInstance* instance,
                                               const FXFloatSequenceParam* turnAngle, zk_uint32 turnInterval,
                                               const Matrix34& parentWorld, zk_float32 followRatio,
                                               const FXFloatSequenceParam* followRatioParam)
    : FXMovementRandomTurn(velocity, along, speedScale, gravity, creationTime, windScale, orientToVelocity, instance,
                           turnAngle, turnInterval),
      m_followRatio(followRatio),
      m_followRatioParam(followRatioParam),
      m_previousParent(parentWorld) {}

void FXMovementParentFollow::Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) {
    namespace D = FXMovementAccelerationDetail;
    // Without a parent nothing is carried and the update is that of the random turn alone.
    if (instance->parent != nullptr) {
        const Matrix34 current = instance->parent->world;
        // Stays the identity for a parent that has not moved, which saves the inverse and keeps
        // its rounding from creeping into the placement.
        Matrix44 carry = Matrix44::Identity();
        bool moved = false;
        for (int r = 0; r < 3; ++r) {
            const Vector4& a = current.row[r];
            const Vector4& b = m_previousParent.row[r];
            moved = moved || a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
        }
        if (moved) {
            // Undo the previous placement, then apply the current one.
            Matrix34 previousInverse;
            Matrix34::Inverse(&previousInverse, &m_previousParent);
            Matrix34 step;
            Matrix34::Multiply(&step, &previousInverse, &current);
            carry = D::ToMatrix44(step);
        }
        m_previousParent = current;
        zk_float32 r = m_followRatio;
        // The parameter, read at the time since the start, takes the place of the fixed ratio.
        // Neither is clamped: 1 follows the parent fully and 0 not at all.
        if (m_followRatioParam != nullptr) r = m_followRatioParam->GetValue(instance, instance->totalTick - m_startTime);
        const zk_float32 k = 1.0f - r;
        PosQuat p = *placement;
        const Vector4 carried = D::MovePoint(p.position, carry);
        // If the parent moved 10 along x and r is 0.25, the position shifts by 2.5. The
        // placement's rotation is not carried.
        p.position = {r * carried.x + k * p.position.x, r * carried.y + k * p.position.y,
                      r * carried.z + k * p.position.z, p.position.w};
        // The blend is linear, so a partly followed turn also costs speed: a quarter turn of a
        // velocity of length 4 at r 0.5 leaves about 2.83.
        m_velocity = D::Sum(D::Scaled(D::TurnDirection(m_velocity, carry), r), D::Scaled(m_velocity, k));
        *placement = p;
    }
    // Runs after the carry and takes its old position from the carried placement, so a movement
    // that faces its step faces its own motion, not the parent's.
    FXMovementRandomTurn::Update(placement, parentWorld, instance);
}

void FXMovementParentFollow::ApplyLocal(const Matrix34& m) {
    // m in front: a point first goes through the new transform, then the stored placement.
    Matrix34::Multiply(&m_previousParent, &m, &m_previousParent);
    // The base turns the velocity by the same m, so both values kept between updates are changed
    // together.
    FXMovementRandomTurn::ApplyLocal(m);
}

}  // namespace FFX
