// The motion of a free-flying bullet: each frame its velocity takes gravity after a delay, forward
// acceleration, a push along the launch direction, homing toward the target, two steady curves
// (about the bullet's own up and side axes), a one-time re-aim, a speed ceiling and, when its row
// gives it a hit sphere, the push-out and sliding along the surfaces that sphere touches. The
// bullet row switches each effect on; it is read at the offsets of BulletShotMotionRow.
//
// Contract: main thread only. Update is O(1) plus the contacts of the frame (each one ray cast);
// the motion allocates only its hit phantom, at Initialize, on the heap it was given.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"

namespace ZKKR {
class ZKAllocator;
}
class PXBulletPhantom;

// Byte offsets of the bullet row fields the shot motion reads (all floats unless marked).
namespace BulletShotMotionRow {
enum : zk_uint32 {
    kInitialSpeed = 76,
    kAccelerationStart = 80,
    kForwardAcceleration = 84,
    kMaximumSpeed = 88,
    kGravity = 92,
    kGravityDelay = 96,
    kGravityFactor = 100,
    kLaunchPush = 104,
    kPitchCurveSpeed = 108,
    kPitchCurveStart = 112,
    kPitchCurveAcceleration = 116,
    kPitchCurveBand = 120,
    kYawCurveSpeed = 124,
    kYawCurveStart = 128,
    kYawCurveAcceleration = 132,
    kYawCurveBand = 136,
    kHomingSide = 141,  // uint8: 0 both sides, 1 local -X only, 2 local +X only
    kHomingDistanceLimit = 144,
    kHomingAngleLimit = 148,
    kHomingTurnRate = 152,
    kHomingHoldTime = 156,
    kHomingStart = 160,
    kReaimTime = 164,
    kReaimPitchLimit = 168,
    kReaimYawLimit = 172,
    kHitKindA = 177,  // uint8
    kHitKindB = 178,  // uint8
    kHomingNearLimit = 300,
    kBytesRead = 304,
};
}  // namespace BulletShotMotionRow

// The hit sphere handed to the phantom: the shape and the damage row it came from.
struct BulletHitShape {
    PXShapeDesc shape;
    zk_int32 damageParamId = 0;
};

class BulletShotMotion : public BulletMotionBase {
public:
    explicit BulletShotMotion(ZKKR::ZKAllocator* heap);
    ~BulletShotMotion() override;

    // Sets the flight up from the launch record (a phantom made before is released first). The
    // row must hold BulletShotMotionRow::kBytesRead bytes; a null row gives a motion that only
    // counts time. Returns true.
    bool Initialize(const BulletShotMotionSetup& launch);

    // The row found again after the tables were reloaded (the one held before may be gone).
    void SetParameterRow(const void* row) { m_row = static_cast<const zk_uint8*>(row); }
    const void* GetParameterRow() const { return m_row; }

    // Takes the hit phantom out of the physics world and frees it.
    void Release() override;
    void Update(zk_float32 frameTime) override;
    // The velocity becomes (0, 0, 0, 1) and the bullet stops moving.
    void Reset() override;
    zk_uint32 GetTargetHandle() const override { return m_targetHandle; }
    // The target manager's handle of the entity (the empty handle for null or an unknown one).
    void SetTarget(GameEntity* entity) override;
    Vector4 GetVelocity() const override { return m_velocity; }
    // Velocity and previous velocity.
    void SetVelocity(const Vector4& velocity) override;

    // The hit sphere at the elapsed time: all zero with the id; with the damage row and a radius
    // change time t above 0, a sphere growing linearly from the hit radius to the row's final
    // radius over t.
    void ComputeHitShape(zk_int32 damageParamId, zk_float32 elapsed, BulletHitShape* out) const;

    // The steps of a frame, in the order Update runs them.
    void ResolveContacts(zk_float32 frameTime);
    void Step(zk_float32 frameTime);
    void ApplyHoming(zk_float32 frameTime);
    void ApplyReaim(zk_float32 frameTime);

    const Vector4& GetPreviousVelocity() const { return m_previousVelocity; }
    const Vector4& GetLastTargetPosition() const { return m_lastTargetPosition; }
    zk_float32 GetHomingRange() const { return m_homingRange; }
    zk_float32 GetHitRadius() const { return m_hitRadius; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    zk_float32 GetDistance() const { return m_distance; }
    zk_float32 GetYawCurveSpeed() const { return m_yawCurveSpeed; }
    zk_float32 GetPitchCurveSpeed() const { return m_pitchCurveSpeed; }
    zk_float32 GetGravityStart() const { return m_gravityStart; }
    bool IsMoving() const { return m_moving; }
    bool IsHomingActive() const { return m_homingActive; }
    bool IsReaimPending() const { return m_reaimPending; }
    bool RadiusGrows() const { return m_radiusGrows; }
    PXBulletPhantom* GetHitPhantom() const { return m_hitPhantom; }

    // atan2(y, x) for y >= 0 by the bullets' fast arc tangent, with atan2's special cases (x 0,
    // y 0, infinite operands).
    static zk_float32 FastAtan2(zk_float32 y, zk_float32 x);
    // The unsigned angle between two vectors in [0, pi]: FastAtan2(|a x b|, a.b).
    static zk_float32 FastAngle(const Vector4& a, const Vector4& b);
    // (1.5707964|x| + 0.76898915) x / (x^2 + 1.1047425|x| + 0.8661844).
    static zk_float32 FastAtan(zk_float32 x);
    // The unit quaternion of the smallest rotation carrying unit a onto unit b; nearly opposite
    // ones take a half turn about a x (1, 0, 0), or a x (0, 1, 0) when that is too short.
    static Vector4 ShortestArc(const Vector4& a, const Vector4& b);

private:
    // Turns the axes so that z points along the unit direction (shortest arc).
    void FaceDirection(const Vector4& direction);
    void Curve(zk_float32 frameTime, zk_uint32 speedOffset, zk_float32* speed, const Vector4& axisRow);
    void MakeHitPhantom(const Matrix44& launch);

    ZKKR::ZKAllocator* m_heap;
    Vector4 m_velocity{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_previousVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_launchDirection{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_lastTargetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_uint8* m_row = nullptr;
    zk_uint32 m_targetHandle = 0;
    zk_int32 m_damageParamId = 0;
    zk_float32 m_hitRadius = 0.0f;
    zk_float32 m_elapsed = 0.0f;
    zk_float32 m_distance = 0.0f;
    zk_float32 m_homingRange = -1.0f;
    bool m_moving = true;
    bool m_homingActive = true;
    bool m_radiusGrows = false;
    zk_float32 m_yawCurveSpeed = 0.0f;
    zk_float32 m_pitchCurveSpeed = 0.0f;
    bool m_reaimPending = false;
    zk_float32 m_gravityStart = 0.0f;
    PXBulletPhantom* m_hitPhantom = nullptr;
    // The phantom's contacts of the frame, kept between frames so that a frame allocates nothing.
    PXBulletHitEventList m_contacts;
};
