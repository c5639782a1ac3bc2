// The accelerated instance movements: FXMovementAcceleration over its three acceleration sources
// (none, gravity, force field), FXMovementRandomTurn and FXMovementParentFollow. Each lives in
// place in extension B of its instance's entity and, once per instance update, moves the
// instance's local placement from its velocity. The force-field kinds read the process-wide force
// manager, which must be current before their first update; they never change it. Run on the
// thread that updates the instance; O(1) per update (the force manager's query aside).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace FFX {

class FXFloatSequenceParam;

// No acceleration: the velocity changes only along itself.
struct FXNoAccelerationSource {
    FXNoAccelerationSource(const FXFloatSequenceParam*, zk_float32, const zk_int32*, zk_int32) {}
};

// Gravity from a curve; the wind scale is kept but never read.
struct FXGravitySource {
    FXGravitySource(const FXFloatSequenceParam* gravity, zk_float32 windScale, const zk_int32*, zk_int32)
        : gravity(gravity), windScale(windScale) {}
    const FXFloatSequenceParam* gravity;
    zk_float32 windScale;
};

// The listed force points, gravity (may be null) and the instance's wind times the wind scale.
struct FXForceFieldSource {
    // The ids are copied; a list that cannot be copied stays empty.
    FXForceFieldSource(const FXFloatSequenceParam* gravity, zk_float32 windScale, const zk_int32* ids,
                       zk_int32 count);
    const zk_int32* GetIds() const { return reinterpret_cast<const zk_int32*>(forceIds.GetBegin()); }
    zk_int32 GetCount() const { return static_cast<zk_int32>(forceIds.GetByteSize() / sizeof(zk_int32)); }

    ZKUT::PODVectorBase forceIds;
    const FXFloatSequenceParam* gravity;
    zk_float32 windScale;
};

// Moves the instance with a velocity that the source accelerates, an optional curve speeds up
// along the motion or brakes down to rest, and (with the flag) turns the instance to face.
template <class Source>
class FXMovementAcceleration : public FXMatrixFollower {
public:
    // speedScale, when given, is read once at the creation time; the sources without a force
    // field ignore the id list, the no-source one also the gravity curve and the wind scale.
    FXMovementAcceleration(const Vector4& velocity, const FXFloatSequenceParam* along,
                           const FXFloatSequenceParam* speedScale, const FXFloatSequenceParam* gravity,
                           FXTick creationTime, zk_float32 windScale, const zk_int32* forceIds,
                           zk_int32 forceIdCount, bool orientToVelocity, const FXEffectInstance* instance);
    void Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) override;
    // Both turn the velocity into the new space.
    void OnModeChanged(const Matrix44& m) override;
    void ApplyLocal(const Matrix34& m) override;

    const Vector4& GetVelocity() const { return m_velocity; }
    const FXFloatSequenceParam* GetAlong() const { return m_along; }
    zk_float32 GetSpeedScale() const { return m_speedScale; }
    FXTick GetStartTime() const { return m_startTime; }
    bool GetOrientToVelocity() const { return m_orient != 0; }
    const Source& GetSource() const { return m_source; }

protected:
    zk_float32 m_speedScale;
    const FXFloatSequenceParam* m_along;
    FXTick m_previousTime;
    FXTick m_startTime;
    Source m_source;
    zk_uint8 m_orient;
    Vector4 m_velocity;
};

extern template class FXMovementAcceleration<FXNoAccelerationSource>;
extern template class FXMovementAcceleration<FXGravitySource>;
extern template class FXMovementAcceleration<FXForceFieldSource>;

using FXMovementAccelerationNone = FXMovementAcceleration<FXNoAccelerationSource>;
using FXMovementAccelerationGravity = FXMovementAcceleration<FXGravitySource>;
using FXMovementAccelerationForceField = FXMovementAcceleration<FXForceFieldSource>;

// The force-field movement with an empty force-point list that, every turnInterval updates, turns
// its velocity at random by up to the turn angle (degrees) about x and y.
class FXMovementRandomTurn : public FXMovementAccelerationForceField {
public:
    FXMovementRandomTurn(const Vector4& velocity, const FXFloatSequenceParam* along,
                         const FXFloatSequenceParam* speedScale, const FXFloatSequenceParam* gravity,
                         FXTick creationTime, zk_float32 windScale, bool orientToVelocity,
                         const FXEffectInstance* instance, const FXFloatSequenceParam* turnAngle,
                         zk_uint32 turnInterval);
    void Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) override;

    const FXFloatSequenceParam* GetTurnAngle() const { return m_turnAngle; }
    zk_uint32 GetTurnInterval() const { return m_turnInterval; }

protected:
    const FXFloatSequenceParam* m_turnAngle;
    zk_uint32 m_turnInterval;
    zk_uint32 m_counter = 0;
};

// The random turn that first carries the instance and its velocity along with its parent's
// motion by the follow ratio (a curve over the time since creation when given).
class FXMovementParentFollow : public FXMovementRandomTurn {
public:
    FXMovementParentFollow(const Vector4& velocity, const FXFloatSequenceParam* along,
                           const FXFloatSequenceParam* speedScale, const FXFloatSequenceParam* gravity,
                           FXTick creationTime, zk_float32 windScale, bool orientToVelocity,
                           const FXEffectInstance* instance, const FXFloatSequenceParam* turnAngle,
                           zk_uint32 turnInterval, const Matrix34& parentWorld, zk_float32 followRatio,
                           const FXFloatSequenceParam* followRatioParam);
    void Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) override;
    // The stored parent transform becomes m × stored, then the velocity turns.
    void ApplyLocal(const Matrix34& m) override;

    const Matrix34& GetPreviousParent() const { return m_previousParent; }
    zk_float32 GetFollowRatio() const { return m_followRatio; }
    const FXFloatSequenceParam* GetFollowRatioParam() const { return m_followRatioParam; }

private:
    zk_float32 m_followRatio;
    const FXFloatSequenceParam* m_followRatioParam;
    Matrix34 m_previousParent;
};

}  // namespace FFX
