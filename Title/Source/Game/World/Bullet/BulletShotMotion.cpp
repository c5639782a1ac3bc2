/*
 * Flies a bullet by changing one velocity each frame and then moving the pose along it. Initialize
 * comes first: it takes speed and direction from the launch record, keeps the row pointer and may
 * build the hit phantom. Each Update counts time, drops a dead target, settles the contacts of the
 * physics step begun a frame earlier, runs Step and begins the next physics step. Within Step the
 * accelerations come before the turns, so homing, curves and re-aim all act on the velocity
 * already changed this frame. The steering methods only turn m_velocity; the axes follow it
 * afterwards.
 */
#include "Title/Source/Game/World/Bullet/BulletShotMotion.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletRows.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace BulletShotMotionDetail {

// The gap between 1 and the next float, used here as an absolute floor: a vector no longer than
// this is taken to have no direction.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_float32 kHalfPi = 1.5707963705062866f;
// The filter word of the hit phantom and of the ray that confirms a surface.
constexpr zk_uint32 kSurfaceFilter = 31;
// The phantom sees only bodies of map objects (their category word).
constexpr zk_uint32 kPhantomCategory = 8;
// Damage row fields of the hit sphere.
constexpr zk_uint32 kDamageHitRadius = 52;
// This radius and the time below drive the growth in ComputeHitShape; a time of zero or less means
// the sphere keeps its size.
constexpr zk_uint32 kDamageFinalRadius = 116;
constexpr zk_uint32 kDamageRadiusTime = 120;

// w is left out, so positions and directions can be mixed here without their w changing the
// result.
zk_float32 Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
using ZKVectorHelpers::Cross;
using ZKVectorHelpers::Length;
// The xyz lanes over their length, w 0; a zero vector stays zero.
Vector4 Normalize(const Vector4& v) {
    const zk_float32 length = Length(v);
    if (length == 0.0f) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}
Vector4 Scale(const Vector4& v, zk_float32 s) {
    return Vector4{v.x * s, v.y * s, v.z * s, v.w * s};
}
Vector4 Add(const Vector4& a, const Vector4& b) {
    return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
// The w of 0 makes the difference of two positions a direction, which a matrix then turns without
// translating.
Vector4 Sub3(const Vector4& a, const Vector4& b) {
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
Vector4 Times(const Vector4& v, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &v, &m);
    return out;
}
bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
// For a unit quaternion this is the inverse rotation; ApplyReaim uses it to go from world to
// flight axes.
Vector4 Conjugate(const Vector4& q) {
    return Vector4{-q.x, -q.y, -q.z, q.w};
}

// Callers hold a handle and look the target up at each use, so no pointer to a target is kept
// between frames. Handle 0 means no target.
TargetCtrl* Resolve(zk_uint32 handle) {
    if (handle == 0) return nullptr;
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    return targets ? targets->GetTarget(handle) : nullptr;
}

PXWorld* World() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetPhysicsWorld() : nullptr;
}

zk_float32 Field(const zk_uint8* row, zk_uint32 offset) {
    return BulletRow::Float(row, offset);
}

}  // namespace BulletShotMotionDetail

// ---- Shared maths

zk_float32 BulletShotMotion::FastAtan(zk_float32 x) {
    const zk_float32 a = std::fabs(x);
    // Past this the squares overflow (inf / inf); the estimate is its limit there.
    if (a >= 1e18f) return x > 0.0f ? 1.5707964f : -1.5707964f;
    // The ratio is odd in x and tends to 1.5707964 as x grows. At x = 1 it gives 2.33979 / 2.97093
    // = 0.7876, against the exact 0.7854.
    return (1.5707964f * a + 0.76898915f) * x / (x * x + 1.1047425f * a + 0.8661844f);
}

// Both arguments grow with the product of the two lengths, which cancels in the quotient, so the
// vectors need not be unit. A zero vector gives the angle 0.
zk_float32 BulletShotMotion::FastAngle(const Vector4& a, const Vector4& b) {
    using namespace BulletShotMotionDetail;
    return FastAtan2(Length(Cross(a, b)), Dot(a, b));
}

zk_float32 BulletShotMotion::FastAtan2(zk_float32 y, zk_float32 x) {
    using BulletShotMotionDetail::kPi;
    // The sum is NaN when either operand is, so the NaN reaches the caller.
    if (std::isnan(x) || std::isnan(y)) return x + y;
    // Infinity over infinity would be NaN, so the diagonal angles are given directly.
    if (std::isinf(y)) {
        if (std::isinf(x)) return x > 0.0f ? 0.25f * kPi : 0.75f * kPi;
        return 0.5f * kPi;
    }
    if (std::isinf(x)) return x > 0.0f ? 0.0f : kPi;
    // Must come before the x test: with both operands 0 the answer is 0, not a quarter turn.
    if (y == 0.0f) return x < 0.0f ? kPi : 0.0f;
    if (x == 0.0f) return 0.5f * kPi;
    const zk_float32 angle = FastAtan(y / x);
    // With x below 0 the quotient is negative, and adding pi moves the angle into the second
    // quadrant: y = 1, x = -1 gives -0.7876 + 3.1416 = 2.354.
    return x < 0.0f ? angle + kPi : angle;
}

Vector4 BulletShotMotion::ShortestArc(const Vector4& a, const Vector4& b) {
    using namespace BulletShotMotionDetail;
    const zk_float32 d = Dot(a, b);
    // Below about 0.26 degrees the cross product is too short to give a reliable axis, so no turn
    // is made.
    if (d > 0.99999f) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    if (d < -0.99999f) {
        Vector4 axis = Cross(a, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        // When a lies along x the first cross product vanishes; y is then at right angles to a and
        // gives a usable axis.
        if (Dot(axis, axis) < kEpsilon) axis = Cross(a, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        axis = Normalize(axis);
        return Vector4{axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-angle formulas give sine and cosine of half the turn from d, its cosine. For a right
    // angle d = 0, and both come to 0.7071.
    const Vector4 axis = Scale(Normalize(Cross(a, b)), std::sqrt(0.5f - 0.5f * d));
    return Vector4{axis.x, axis.y, axis.z, std::sqrt(0.5f * d + 0.5f)};
}

// ---- Life

BulletShotMotion::BulletShotMotion(ZKKR::ZKAllocator* heap) : m_heap(heap) {}

// The heap given to the constructor must still be alive here, because the phantom is returned to
// it.
BulletShotMotion::~BulletShotMotion() {
    BulletShotMotion::Release();
}

void BulletShotMotion::Release() {
    // Makes a second call harmless, which matters because Initialize and the destructor both call
    // this method.
    if (!m_hitPhantom) return;
    // The phantom leaves the world before it is destroyed, or the world would hold a dead body. It
    // was built by placement new, hence the explicit destructor call ahead of Free.
    if (PXWorld* world = m_hitPhantom->GetWorld()) world->RemoveEntity(m_hitPhantom);
    m_hitPhantom->~PXBulletPhantom();
    m_heap->Free(m_hitPhantom);
    m_hitPhantom = nullptr;
}

bool BulletShotMotion::Initialize(const BulletShotMotionSetup& launch) {
    using namespace BulletShotMotionDetail;
    using namespace BulletShotMotionRow;
    // MakeHitPhantom overwrites m_hitPhantom, so an earlier phantom would leak without this.
    BulletShotMotion::Release();
    m_damageParamId = launch.damageParamId;
    m_hitRadius = 0.0f;
    m_radiusGrows = false;
    if (const void* damage = FindDamageParamRow(m_damageParamId)) {
        m_hitRadius = BulletRow::Float(damage, kDamageHitRadius);
        m_radiusGrows = BulletRow::Float(damage, kDamageRadiusTime) > 0.0f;
    }
    m_row = static_cast<const zk_uint8*>(launch.bulletRow);
    m_targetHandle = launch.targetId;
    m_homingRange = launch.homingRange;

    const Vector4& z = launch.startTransform.row[2];
    const Vector4 direction = Normalize(Vector4{z.x, z.y, z.z, 0.0f});
    // The product is formed in double and narrowed once per component. Without a row the speed is
    // 0.
    const double speed = m_row ? static_cast<double>(Field(m_row, kInitialSpeed)) * launch.speedScale : 0.0;
    m_velocity =
        Vector4{static_cast<zk_float32>(direction.x * speed), static_cast<zk_float32>(direction.y * speed),
                static_cast<zk_float32>(direction.z * speed), 0.0f};
    m_previousVelocity = m_velocity;
    // Kept at its raw length; Step normalizes it when it applies the push.
    m_launchDirection = z;
    if (m_row) {
        m_yawCurveSpeed = Field(m_row, kYawCurveSpeed);
        m_pitchCurveSpeed = Field(m_row, kPitchCurveSpeed);
        m_gravityStart = Field(m_row, kGravityDelay) * launch.gravityStartScale;
        m_reaimPending = Field(m_row, kReaimTime) > 0.0f;
        // A phantom is made only for a positive radius and the value 3 in at least one of the two
        // kind bytes. Otherwise m_hitPhantom stays null and the bullet never reacts to surfaces.
        if (m_hitRadius > 0.0f &&
            (BulletRow::Byte(m_row, kHitKindA) == 3 || BulletRow::Byte(m_row, kHitKindB) == 3))
            MakeHitPhantom(launch.startTransform);
    }
    SetTransform(launch.startTransform);
    return true;
}

void BulletShotMotion::MakeHitPhantom(const Matrix44& launch) {
    using namespace BulletShotMotionDetail;
    PXBulletSetup setup;
    setup.position = launch.row[3];
    Matrix44::ToUnitQuaternion(&setup.rotation, &launch);
    // Rows are outside data: a pose or radius that is not finite never reaches the physics world.
    if (!Finite(setup.position) || !Finite(setup.rotation) || !std::isfinite(m_hitRadius)) return;
    setup.filterInfo = kSurfaceFilter;
    setup.shape.kind = 0;
    setup.shape.radius = m_hitRadius;
    setup.categoryBits = kPhantomCategory;
    setup.reportStay = 1;
    // If the heap is missing or has no room, the bullet still flies, just without surface
    // contacts.
    void* block = m_heap ? m_heap->AllocateAligned(sizeof(PXBulletPhantom), 16) : nullptr;
    if (!block) return;
    m_hitPhantom = new (block) PXBulletPhantom(m_heap);
    m_hitPhantom->Create(setup);
    // Without a physics world the phantom exists but belongs to none; Release asks for its world
    // before removing it.
    if (PXWorld* world = World()) world->AddEntity(m_hitPhantom);
}

// With m_moving false, Update still counts time and grows the phantom but no longer moves the
// bullet.
void BulletShotMotion::Reset() {
    m_velocity = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    m_moving = false;
}

void BulletShotMotion::SetTarget(GameEntity* entity) {
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    // A null entity or missing manager clears the target, since Resolve reads 0 as none.
    m_targetHandle = entity && targets ? targets->MakeHandle(GetEntityTargetCtrl(entity)) : 0;
}

void BulletShotMotion::SetVelocity(const Vector4& velocity) {
    m_velocity = velocity;
    m_previousVelocity = velocity;
}

void BulletShotMotion::ComputeHitShape(zk_int32 damageParamId, zk_float32 elapsed,
                                       BulletHitShape* out) const {
    using namespace BulletShotMotionDetail;
    *out = BulletHitShape();
    out->damageParamId = damageParamId;
    const void* damage = FindDamageParamRow(damageParamId);
    if (!damage) return;
    const zk_float32 time = BulletRow::Float(damage, kDamageRadiusTime);
    // Written as a negation so that a NaN time also ends here, with the shape left at its defaults
    // and only the id set.
    if (!(time > 0.0f)) return;
    // Clamped, so the radius holds at its final value after the time has passed. From 0.5 to 2
    // over 3 seconds, one second in gives 0.5 + 1.5 / 3 = 1.
    const zk_float32 f = elapsed <= 0.0f ? 0.0f : (elapsed >= time ? 1.0f : elapsed / time);
    out->shape.kind = 0;
    out->shape.radius = m_hitRadius + (BulletRow::Float(damage, kDamageFinalRadius) - m_hitRadius) * f;
}

// ---- The frame

void BulletShotMotion::Update(zk_float32 frameTime) {
    using namespace BulletShotMotionDetail;
    // Time advances first, so every start time checked this frame is compared with the time at the
    // frame's end.
    m_elapsed += frameTime;
    // A handle that no longer resolves is cleared, and the bullet has no target until SetTarget or
    // Initialize gives one.
    if (!Resolve(m_targetHandle)) m_targetHandle = 0;
    if (m_hitPhantom && m_radiusGrows) {
        BulletHitShape shape;
        ComputeHitShape(m_damageParamId, m_elapsed, &shape);
        // A radius from the rows that is not a size leaves the phantom as it was.
        if (std::isfinite(shape.shape.radius) && shape.shape.radius >= 0.0f)
            m_hitPhantom->SetShape(shape.shape);
    }
    if (!m_moving || !m_row) return;
    // Runs before Step, so the new movement starts from the pushed-out position and deflected
    // velocity. The previous velocity is taken after it and therefore includes the deflection.
    ResolveContacts(frameTime);
    m_previousVelocity = m_velocity;
    Step(frameTime);
    if (m_hitPhantom) {
        // A position that is not finite is withheld from physics; the phantom keeps its former
        // target position.
        if (Finite(m_position)) m_hitPhantom->SetTargetPosition(m_position);
        // Opens the physics step that EndStep closes in the next Update's ResolveContacts.
        m_hitPhantom->BeginStep(frameTime);
    }
}

void BulletShotMotion::Step(zk_float32 frameTime) {
    using namespace BulletShotMotionDetail;
    using namespace BulletShotMotionRow;
    if (!m_row) return;
    const zk_uint8* row = m_row;
    Vector4& v = m_velocity;
    // The pull per second is the product of two row fields. The start time is the member, because
    // Initialize scaled it for this launch.
    if (m_elapsed >= m_gravityStart) v.y -= Field(row, kGravity) * Field(row, kGravityFactor) * frameTime;

    const Vector4& q = m_orientation;
    // The z axis of the orientation quaternion; the identity (0, 0, 0, 1) gives (0, 0, 1).
    const Vector4 forward{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                          1.0f - 2.0f * (q.x * q.x + q.y * q.y), 0.0f};
    const zk_float32 accelerationStart = Field(row, kAccelerationStart);
    if (m_elapsed >= accelerationStart) {
        // The nominal speed uses the row's initial speed, without the launch scale. With speed 20,
        // acceleration -10 and start 1, braking stops at 3 seconds.
        const zk_float32 a = Field(row, kForwardAcceleration);
        // A deceleration ends where the nominal speed would reach zero.
        if (a >= 0.0f || (a < 0.0f && Field(row, kInitialSpeed) + a * (m_elapsed - accelerationStart) > 0.0f))
            v = Add(v, Scale(forward, a * frameTime));
    }
    // The push has no end time: it is added each frame, and the ceiling below is what limits its
    // effect.
    const zk_float32 push = Field(row, kLaunchPush);
    if (push > 0.0f)
        v = Add(v,
                Scale(Normalize(Vector4{m_launchDirection.x, m_launchDirection.y, m_launchDirection.z, 0.0f}),
                      push * frameTime));

    ApplyHoming(frameTime);
    // Both curves turn about the axes as FaceDirection last left them, since the axes are not
    // renewed until all steering is done.
    Curve(frameTime, kYawCurveSpeed, &m_yawCurveSpeed, m_transform.row[1]);
    Curve(frameTime, kPitchCurveSpeed, &m_pitchCurveSpeed, m_transform.row[0]);
    ApplyReaim(frameTime);

    const zk_float32 speed = Length(v);
    // A bullet at rest has no direction to face and keeps its old axes.
    if (std::fabs(speed) > kEpsilon) FaceDirection(Normalize(v));
    const zk_float32 ceiling = Field(row, kMaximumSpeed);
    // The cap shortens the vector without turning it, so the facing set just before stays right.
    if (Length(v) > ceiling) v = Scale(Normalize(v), ceiling);

    const Vector4 displacement = Scale(v, frameTime);
    MoveTo(Vector4{m_position.x + displacement.x, m_position.y + displacement.y,
                   m_position.z + displacement.z, 1.0f});
    // Length of the path flown, not distance from the launch point; ApplyHoming compares it with
    // kHomingDistanceLimit. Push-outs by ResolveContacts are not counted.
    m_distance += Length(displacement);
}

// speedOffset names the first of four consecutive floats: speed, start time, acceleration and
// band. The yaw and pitch groups must both keep that layout.
void BulletShotMotion::Curve(zk_float32 frameTime, zk_uint32 speedOffset, zk_float32* speed,
                             const Vector4& axisRow) {
    using namespace BulletShotMotionDetail;
    const zk_float32 initial = Field(m_row, speedOffset);
    // Before the start time the velocity already turns, at the unchanged speed.
    if (m_elapsed >= Field(m_row, speedOffset + 4)) {
        const zk_float32 band = Field(m_row, speedOffset + 12);
        // The speed drifts but stays within the band around its initial value: from 1 with
        // acceleration 2, band 0.5 and frames of 0.1 it runs 1.2, 1.4, 1.5 and stays there.
        zk_float32 s = *speed + Field(m_row, speedOffset + 8) * frameTime;
        if (s < initial - band)
            s = initial - band;
        else if (s > initial + band)
            s = initial + band;
        *speed = s;
    }
    const Vector4 axis = Normalize(Vector4{axisRow.x, axisRow.y, axisRow.z, 0.0f});
    Matrix44 rotation;
    Matrix44::FromAxisAngle(&rotation, &axis, *speed * frameTime);
    m_velocity = Times(m_velocity, rotation);
}

void BulletShotMotion::FaceDirection(const Vector4& direction) {
    using namespace BulletShotMotionDetail;
    // Taking the shortest arc from the current z axis adds no roll about the heading. ShortestArc
    // needs unit vectors, so the row is normalized and the caller passes a unit direction.
    const Vector4 q = ShortestArc(Normalize(m_transform.row[2]), direction);
    // Row 3 holds the position and is left out.
    for (zk_int32 i = 0; i < 3; ++i) m_transform.row[i] = RotateByQuaternion(q, m_transform.row[i]);
    // Step reads its forward axis from this quaternion, so it must follow the matrix.
    Matrix44::ToUnitQuaternion(&m_orientation, &m_transform);
}

// ---- Steering

void BulletShotMotion::ApplyHoming(zk_float32 frameTime) {
    using namespace BulletShotMotionDetail;
    using namespace BulletShotMotionRow;
    if (!m_homingActive || !m_row) return;
    TargetCtrl* target = Resolve(m_targetHandle);
    // An inactive target only pauses homing; m_homingActive stays set.
    if (!target || !target->IsActive()) return;
    Vector4& v = m_velocity;
    if (Length(v) <= kEpsilon) return;
    const zk_float32 start = Field(m_row, kHomingStart);
    // A start time of 0 means homing from launch.
    if (start != 0.0f && start > m_elapsed) return;
    Vector4 aim;
    target->GetTargetPoint(&aim);
    m_lastTargetPosition = aim;
    const Vector4 toTarget = Sub3(aim, m_position);
    const zk_float32 distance = Length(toTarget);
    if (distance <= kEpsilon) return;

    const Vector4 heading = Normalize(v);
    // The conditions that end homing are not looked at until the hold time has passed.
    if (m_elapsed > Field(m_row, kHomingHoldTime)) {
        const zk_float32 limit = Field(m_row, kHomingDistanceLimit);
        zk_float32 cosine = Dot(heading, Normalize(toTarget));
        // Rounding can push the cosine of two unit vectors just past 1, outside the arc cosine's
        // domain.
        cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
        // A negative range and a distance limit of 0 or less each switch their own test off. The
        // other two tests end homing for a target too near or too far off the heading.
        if ((m_homingRange >= 0.0f && distance > m_homingRange) || (limit > 0.0f && m_distance >= limit) ||
            distance < Field(m_row, kHomingNearLimit) ||
            ZKKR::FastAcos(cosine) >= Field(m_row, kHomingAngleLimit)) {
            // Homing ends for good here: no later step of the flight sets the flag again.
            m_homingActive = false;
            return;
        }
    }

    // The frame of the flight without roll: local +Z along the velocity.
    const zk_float32 horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    // Straight up or down there is no horizontal part to measure, so yaw is taken as 0.
    const zk_float32 yaw = horizontal > kEpsilon ? std::atan2(v.x, v.z) : 0.0f;
    Matrix44 unturn;
    // Undoing the yaw first brings the velocity into the plane of y and z, where one arc tangent
    // gives the pitch. A climbing bullet has negative pitch.
    MatrixRotationY(&unturn, -yaw);
    const Vector4 level = Times(Vector4{v.x, v.y, v.z, 0.0f}, unturn);
    const zk_float32 pitch = Length(level) > kEpsilon ? std::atan2(-level.y, level.z) : 0.0f;
    Matrix44 frame;
    MatrixFromEulerAngles(Vector4{pitch, yaw, 0.0f, 0.0f}, &frame);
    Vector4 local = Normalize(
        Vector4{Dot(toTarget, frame.row[0]), Dot(toTarget, frame.row[1]), Dot(toTarget, frame.row[2]), 0.0f});

    // A target behind the bullet or on the side it may not turn to makes it turn to the allowed
    // side at full rate, keeping the vertical part.
    const zk_uint8 side = BulletRow::Byte(m_row, kHomingSide);
    // The horizontal length is kept when the aim is moved to the side: with side 1, local (0.6, 0,
    // 0.8) becomes (-1, 0, 0).
    const zk_float32 flat = std::sqrt(local.x * local.x + local.z * local.z);
    if (side == 1 && (local.x > 0.0f || local.z < 0.0f))
        local = Vector4{-flat, local.y, 0.0f, 0.0f};
    else if (side == 2 && (local.x < 0.0f || local.z < 0.0f))
        local = Vector4{flat, local.y, 0.0f, 0.0f};
    const Vector4 wanted = Normalize(
        Add(Add(Scale(frame.row[0], local.x), Scale(frame.row[1], local.y)), Scale(frame.row[2], local.z)));

    zk_float32 c = Dot(heading, wanted);
    // A larger cosine means a smaller angle, so raising c to this value caps the turn at rate
    // times frame time. With rate 1 and frame time 0.1 the value is about 0.995; a target at a
    // right angle has c = 0, and the bullet turns 0.1.
    const zk_float32 largest = ZKKR::FastCos(Field(m_row, kHomingTurnRate) * frameTime);
    // The negated test also replaces a NaN cosine with the cap.
    if (!(c >= largest)) c = largest;
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    if (c == 1.0f) return;
    const Vector4 axis = Normalize(Cross(heading, wanted));
    // A target straight behind names no turn axis: turning about none would only scale the speed.
    if (Dot(axis, axis) == 0.0f) return;
    Matrix44 turn;
    Matrix44::FromAxisAngle(&turn, &axis, ZKKR::FastAcos(c));
    // A pure rotation: homing changes the heading and leaves the speed alone.
    v = Times(v, turn);
}

void BulletShotMotion::ApplyReaim(zk_float32 frameTime) {
    using namespace BulletShotMotionDetail;
    using namespace BulletShotMotionRow;
    (void)frameTime;
    if (!m_reaimPending || !m_row || Field(m_row, kReaimTime) > m_elapsed) return;
    // Cleared before the target is checked, so the single attempt is spent even when there is no
    // target to aim at.
    m_reaimPending = false;
    TargetCtrl* target = Resolve(m_targetHandle);
    if (!target || !target->IsActive()) return;
    Vector4& v = m_velocity;
    if (Length(v) <= kEpsilon) return;
    Vector4 aim;
    target->GetTargetPoint(&aim);
    const Vector4 offset = Sub3(aim, m_position);
    if (Length(offset) <= kEpsilon) return;

    const Vector4 plusZ{0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 heading = Normalize(v);
    const Vector4 frame = ShortestArc(plusZ, heading);
    // The offset in flight axes, where +Z is the heading, so the two limits measure angles off the
    // bullet's own course.
    const Vector4 local = RotateByQuaternion(Conjugate(frame), offset);
    Vector4 desired = plusZ;
    const Vector4 pitch{0.0f, local.y, local.z, 0.0f};
    // An angle at or over its limit drops that turn entirely instead of shortening it. With both
    // limits 0.5 and local offset (10, 1, 10), the pitch of about 0.1 is taken and the yaw of 0.79
    // is not.
    if (Length(pitch) > kEpsilon && FastAngle(plusZ, pitch) < Field(m_row, kReaimPitchLimit))
        desired = RotateByQuaternion(ShortestArc(plusZ, Normalize(pitch)), desired);
    const Vector4 yaw{local.x, 0.0f, local.z, 0.0f};
    if (Length(yaw) > kEpsilon && FastAngle(plusZ, yaw) < Field(m_row, kReaimYawLimit))
        desired = RotateByQuaternion(ShortestArc(plusZ, Normalize(yaw)), desired);
    // Back from flight axes to world axes.
    const Vector4 wanted = RotateByQuaternion(frame, desired);
    // The whole turn happens in this one frame, and the speed is kept.
    v = RotateByQuaternion(ShortestArc(heading, Normalize(wanted)), v);
}

void BulletShotMotion::ResolveContacts(zk_float32 frameTime) {
    using namespace BulletShotMotionDetail;
    if (!m_hitPhantom) return;
    m_contacts.clear();
    // Closes the physics step and collects what the sphere touched in it.
    m_hitPhantom->EndStep(frameTime, &m_contacts);
    if (m_contacts.empty()) return;
    PXWorld* world = World();
    for (const PXBulletHitEvent& contact : m_contacts) {
        // A leave names a body no longer touched this frame.
        if (contact.kind == PXBulletHitEvent::kLeave || !(contact.flags & PXBulletHitEvent::kHasPosition))
            continue;
        // Pose and position are read afresh for each contact, so each correction builds on the one
        // before.
        Matrix44 m = m_transform;
        Vector4 p = m_position;
        const Vector4& c = contact.position;
        // Without a normal the zero vector makes the dot product below 0, so only the push-out is
        // applied.
        const Vector4 n =
            (contact.flags & PXBulletHitEvent::kHasNormal) ? contact.normal : Vector4{0, 0, 0, 0};
        // How deep the contact point lies inside the sphere: radius 0.5 and a contact 0.3 from the
        // centre give a push of 0.2. A point outside gives no push.
        zk_float32 k = m_hitRadius - Length(Sub3(c, p));
        if (k < 0.0f) k = 0.0f;
        const Vector4 out = Scale(Normalize(Sub3(p, c)), k);
        p = Vector4{p.x + out.x, p.y + out.y, p.z + out.z, p.w};
        const Vector4 reach = Sub3(c, m.row[3]);
        if (world && Dot(reach, n) < 0.0f && Finite(m.row[3]) && Finite(reach)) {
            PXRayCastInput input;
            // The ray runs a tenth past the contact, so it does not end exactly on the surface it
            // has to confirm.
            input.Init(m.row[3], Scale(reach, 1.1f), kSurfaceFilter);
            PXRayCastOutput hit;
            hit.Reset();
            world->CastRay(input, hit);
            // Only a surface facing against the heading deflects the bullet; one it is already
            // leaving does not.
            if (hit.hit && Dot(hit.normal, m.row[2]) < 0.0f) {
                const Vector4 normal = Normalize(hit.normal);
                const Vector4& f = m.row[2];
                // On a wall the vertical part of the heading does not count, on a floor it does.
                const Vector4 w{f.x, std::fabs(normal.y) * f.y, f.z, 0.0f};
                const zk_float32 theta = FastAngle(w, normal);
                const Vector4 axis = Normalize(Cross(w, normal));
                // A head-on strike names no turn axis: the push-out alone applies.
                if (theta > kHalfPi && Dot(axis, axis) > 0.0f) {
                    Matrix44 turn;
                    // Turns the heading until it is at right angles to the normal, so the bullet
                    // slides along the surface. An angle of 2.356 gives a turn of 0.785.
                    Matrix44::FromAxisAngle(&turn, &axis, theta - 0.5f * kPi);
                    // Row 3 is turned as well, about the world origin, which shifts the position
                    // held there.
                    for (zk_int32 i = 0; i < 4; ++i) m.row[i] = Times(m.row[i], turn);
                    m_velocity = Times(m_velocity, turn);
                }
            }
        }
        SetTransform(m);
        // Must follow SetTransform: it puts the bullet at the pushed-out position in place of the
        // one from the turned matrix.
        MoveTo(p);
    }
    m_contacts.clear();
}
