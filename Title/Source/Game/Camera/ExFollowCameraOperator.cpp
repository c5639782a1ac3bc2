/*
 * Moves an orbiting camera around a character once per Update and leaves the result in a world
 * matrix and a projection. Update blends the parameter row, then passes one Frame through the
 * steps in a fixed order: targets and speeds, platform motion, input, pivots, angles, steering,
 * distances, wall avoidance and placement. The steps share three points, the smoothed pivot, the
 * orbit point and the goal point, and the angles are often read back from these points, so moving
 * a point also turns the view. StepPlatformMove takes the snapshots of the previous state that
 * later steps measure movement against, so it has to run before them. Sphere sweeps from the pivot
 * shorten the distance where something blocks the view.
 */
#include "Title/Source/Game/Camera/ExFollowCameraOperator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

// Working values of a single Update, handed from step to step. The previous values are filled by
// StepPlatformMove after the platform's motion has been applied, so differences against them leave
// that motion out; the points and chrMatrix among them are also what Update goes back to when a
// result is not finite.
struct ExFollowCameraOperator::Frame {
    zk_float32 dt = 0.0f;
    // Elapsed time in sixtieths of a second: 1 at 1/60 s, 2 at 1/30 s.
    zk_float32 frameRatio = 0.0f;
    bool stickActive = false;
    bool mouseActive = false;
    // Set by StepSideAvoidance when a wall probe changed the yaw step in this update; it selects
    // the avoidance follow rates in Update and holds off the decay of the step.
    bool steered = false;
    CharacterCtrlBase* character = nullptr;
    zk_float32 stickPitch = 0.0f;
    zk_float32 stickYaw = 0.0f;
    // The mouse steps are finished angles for this update, whereas the stick values above are
    // deflections that StepSteering still multiplies by a speed and the elapsed time.
    zk_float32 mousePitchStep = 0.0f;
    zk_float32 mouseYawStep = 0.0f;
    Matrix44 characterWorld;
    Matrix44 previousWorld;
    Matrix44 previousChrMatrix;
    Vector4 previousRawPivot;
    Vector4 previousPivot;
    Vector4 previousOrbitPoint;
    Vector4 previousGoalPoint;
    Vector4 previousCameraPoint;
};

namespace ExFollowCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kHalfPi = 1.5707963f;
constexpr zk_float32 kFrame = 0.016666668f;
constexpr zk_float32 kDegree = 0.017453292f;

using ZKVectorHelpers::Lerp;
// If lo is above hi, lo wins. A NaN value comes out as the upper limit, because the comparison
// inside std::min fails.
zk_float32 Clamp(zk_float32 v, zk_float32 lo, zk_float32 hi) { return std::max(lo, std::min(hi, v)); }
// The angle brought into [-pi, pi].
zk_float32 Wrap(zk_float32 x) {
    // Truncation removes whole turns, so any number of them goes in one step. For x = 4 the
    // quotient is (4 + 3.1416) / 6.2832 = 1.14, one turn is taken off and -2.28 remains.
    return x - std::trunc((x + std::copysign(kPi, x)) / (2.0f * kPi)) * (2.0f * kPi);
}

// The w component tells points (1) from directions (0) when a matrix is applied. Add and Scale
// keep the w of their first vector and Sub clears it, so callers restore it with Point or
// Direction.
Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w}; }
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
Vector4 Scale(const Vector4& v, zk_float32 s) { return {v.x * s, v.y * s, v.z * s, v.w}; }
Vector4 Point(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }
Vector4 Direction(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }
zk_float32 Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
using ZKVectorHelpers::Length;
using ZKVectorHelpers::Cross;
// The unit vector, or the fallback when the vector is shorter than the limit.
Vector4 Unit(const Vector4& v, const Vector4& fallback, zk_float32 limit = 0.00001f) {
    const zk_float32 length = Length(v);
    // The fallback is returned as it stands, without being normalised; some callers pass a zero
    // vector to mean no direction.
    return length > limit ? Scale(Direction(v), 1.0f / length) : fallback;
}
bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
bool Finite(const Matrix44& m) { return Finite(m.row[0]) && Finite(m.row[1]) && Finite(m.row[2]) && Finite(m.row[3]); }

// Row vector times matrix: a point (w = 1) or a direction (w = 0).
Vector4 Transform(const Vector4& p, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &p, &m);
    return out;
}

// The view direction of the angles: (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
Vector4 ViewDirection(zk_float32 pitch, zk_float32 yaw) {
    // Positive pitch looks down. The orbit point lies at the pivot minus this direction, so a
    // pitch of 30 degrees at length 2 puts it 1 above the pivot.
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch), 0.0f};
}
// Inverse of ViewDirection for the pitch: (0, -1, 1) gives atan2(-1, 1) negated, which is +45
// degrees. A zero vector has no angle, so the caller's current value is kept.
zk_float32 PitchOf(const Vector4& v, zk_float32 fallback) {
    const zk_float32 horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    if (v.y == 0.0f && horizontal == 0.0f) return fallback;
    return -std::atan2(v.y, horizontal);
}
// Yaw 0 looks along +z and (1, 0, 0) gives +90 degrees. A vertical vector has no yaw and returns
// the fallback, which keeps the view from jumping to 0.
zk_float32 YawOf(const Vector4& v, zk_float32 fallback) {
    if (v.x == 0.0f && v.z == 0.0f) return fallback;
    return std::atan2(v.x, v.z);
}
// Rotation of a direction about the vertical axis (row vectors).
Vector4 RotateY(const Vector4& v, zk_float32 angle) {
    Matrix44 r;
    MatrixRotationY(&r, angle);
    return Transform(Direction(v), r);
}

GameEntity* EntityOf(const PXEntityLink* link) {
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}
MapEntity* MapEntityOf(const PXEntityLink* link) { return MapEntity::CastFrom(EntityOf(link)); }
// Map objects of entity kind 1 or 5 are the ones the camera may see through.
bool IsObjectKind(const MapEntity* entity) {
    return entity != nullptr && (entity->GetPartType() == 1 || entity->GetPartType() == 5);
}
// Tests the type in the layout record, which is read separately from the entity's own part type.
// SideProbe ignores such parts, while FloorProbe accepts no other surface.
bool IsLayoutType40(const MapEntity* entity) {
    const MsbPartEntry* record = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
    return record != nullptr && record->GetPartType() == 40;
}
// Zero means the object blocks the camera like a wall, and an object without reaction data counts
// as zero. Any other value lets the camera see through it, and 2 also allows CameraCast to ask for
// it to be hidden.
zk_uint8 CameraFlagOf(MapEntity* entity) {
    const MapObjReactionData* data = entity != nullptr ? GetMapObjReactionData(entity) : nullptr;
    return data != nullptr ? data->cameraFlag : 0;
}
// The see-through object of either body of the hit, or null.
MapEntity* SeeThroughObjectOf(const PXCollisionHit& hit) {
    for (const PXEntityLink* link : {hit.linkA, hit.linkB}) {
        MapEntity* entity = MapEntityOf(link);
        if (IsObjectKind(entity) && CameraFlagOf(entity) != 0) return entity;
    }
    return nullptr;
}
// Compares the normal with (0, y, 0) by squared distance, so the tolerance is about 0.03. With y =
// 1 a normal of (0.03, 1, 0) passes at 0.0009 and (0.04, 1, 0) fails at 0.0016.
bool NormalNear(const Vector4& n, zk_float32 y) {
    const zk_float32 dy = n.y - y;
    return n.x * n.x + dy * dy + n.z * n.z < 0.001f;
}
bool BoxContains(const MapEntity& object, const Vector4& p) {
    const Vector4& lo = object.worldBoundsMin;
    const Vector4& hi = object.worldBoundsMax;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}
// The range test is written in negated form so that NaN also ends up with the default.
zk_float32 SafeFieldOfView(zk_float32 fov) {
    // A row's field of view outside (0, pi) would make the projection infinite; one below a
    // degree (a tiny row value, or an impact that zooms too far) is raised to a degree, as the
    // projection's scale overflows for values near 0.
    if (!(fov > 0.0f && fov < kPi)) return ViewParam::s_defaultFieldOfView;
    return std::max(fov, kDegree);
}

// A see-through object met by CameraCast. The fraction is where the outward sweep entered it and
// exit is where the sweep back met its far side; exit starts at 1.1, beyond the end of the ray,
// and keeps that value if the sweep back does not meet the object.
struct SeenObject {
    MapEntity* object;
    zk_float32 fraction;
    zk_float32 exit;
};
}  // namespace ExFollowCameraOperatorDetail

// The input pointer is set from the start because StepInput reads through it without a null check.
// The identity matrix supplies usable axes for PlaceCamera to fall back on before a first view
// exists.
ExFollowCameraOperator::ExFollowCameraOperator(ZKKR::ZKAllocator* allocator)
    : probe(allocator), m_input(&GetApplicationCameraInput()) {
    m_world = Matrix44::Identity();
}

ExFollowCameraOperator::~ExFollowCameraOperator() = default;

// Null returns to the application's input. The pointer is kept as it is, so a custom source has to
// stay alive until it is replaced.
void ExFollowCameraOperator::SetInputSource(const CameraInputSource* source) {
    m_input = source != nullptr ? source : &GetApplicationCameraInput();
}

// Binds the camera to a character and runs a first update, so the view is already in place on
// return.
bool ExFollowCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 paramId) {
    target.Assign(character);
    lockTarget = nullptr;
    CameraExFollowParamRow row;
    // An id without a row leaves the blender's current row in use; the id is recorded either way.
    if (ExFollowParamBlender::FindRow(paramId, &row)) blender.TakeRow(paramId, row);
    blender.requestedParamId = paramId;
    blender.pendingParamId = -1;
    m_fieldOfView = ExFollowCameraOperatorDetail::SafeFieldOfView(blender.currentRow.fov());
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    // 1920 by 1080 gives 1.78. A height of zero would divide by zero, so 16:9 is used instead.
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    UpdateProjection();
    // A full second makes the frame ratio 60, which drives the follow shares towards their limit
    // of 1, and the rates that ease in by the elapsed time arrive at once.
    Update(1.0f);
    return true;
}

// Just records the wish; StepOrientation takes the angles over in the next Update. A reset request
// without a running turn also makes StepPivots and StepPlacement jump to their targets instead of
// easing. The floor result is dropped because it would go on limiting the camera's height.
void ExFollowCameraOperator::SetAngles(zk_float32 newPitch, zk_float32 newYaw) {
    resetRequested = true;
    resetImmediate = true;
    turnTargetPitch = newPitch;
    turnTargetYaw = newYaw;
    floorProbeActive = false;
    floorSurfaceFound = false;
}

// Returns false, leaving the blender untouched, when the manager or the row is missing or the row
// cannot be read.
bool ExFollowCameraOperator::StartImpact(zk_int32 id) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindExFollowImpactParam(id) : nullptr;
    CameraExFollowImpactRow row;
    if (data == nullptr || !CameraExFollowImpactRow::Read(data, &row)) return false;
    blender.StartImpact(row);
    return true;
}

void ExFollowCameraOperator::Update(zk_float32 frameTime) {
    using namespace ExFollowCameraOperatorDetail;
    CharacterCtrlBase* character = target.GetActiveCharacter();
    // The negated comparison turns away NaN as well as zero and negative times. StepSteering
    // divides by the elapsed time, so a tiny value must not get through.
    if (character == nullptr || !(frameTime >= 0.0001f)) return;
    Frame frame;
    frame.dt = frameTime;
    frame.frameRatio = frameTime / kFrame;
    frame.character = character;
    character->GetWorldMatrix(&frame.characterWorld);
    const Matrix44 keptWorld = m_world;

    // The row is blended before any step reads it, so the whole update works with one set of
    // values.
    blender.Step(frame.dt);
    const CameraExFollowParamRow& row = blender.currentRow;
    m_fieldOfView = SafeFieldOfView(row.fov());
    StepLockOn(frame);
    StepPlatformMove(frame);
    StepInput(frame);
    StepPivots(frame);
    StepOrientation(frame);

    // Face-forward turn.
    if (faceForwardActive) {
        // Each update covers the share turnRate of the angle that is left: with 1 rad to go and a
        // rate of 0.2 the view turns 0.2 rad, then 0.16. The movement slows down near the target,
        // so it needs the one-degree arrival test below to end.
        faceForwardTimer = std::max(0.0f, faceForwardTimer - frame.dt);
        const zk_float32 dp = Wrap(faceForwardPitch - pitch);
        const zk_float32 dy = Wrap(faceForwardYaw - yaw);
        pitch = Wrap(pitch + dp * turnRate);
        yaw = Wrap(yaw + dy * turnRate);
        // Moving followPitch along keeps the pitch return further down from pulling the view back
        // once the turn is over.
        if (row.faceForwardUpdatesFollowPitch() != 0) followPitch = pitch;
        const bool arrived =
            std::fabs(Wrap(faceForwardPitch - pitch)) < kDegree && std::fabs(Wrap(faceForwardYaw - yaw)) < kDegree;
        // The stick can break off the turn, but not before the timer has run out.
        if (arrived || (frame.stickActive && faceForwardTimer <= 0.0f)) faceForwardActive = false;
    }
    // Manual weight.
    manualHoldTimer = std::max(0.0f, manualHoldTimer - frame.dt);
    if (manualHoldTimer <= 0.0f) {
        // Linear fade once the hold time is over: with a fade time of 0.5 s and 1/60 s updates it
        // takes 30 updates from 1 to 0. A fade time near zero drops the weight at once and avoids
        // the division. StepSteering runs afterwards and may set the weight back to 1.
        manualWeight = row.manualFadeTime() < 0.0001f ? 0.0f : std::max(0.0f, manualWeight - frame.dt / row.manualFadeTime());
    }
    StepSteering(frame);
    // Scales the distance from followPitch: a rate of 0.9 turns a deviation of 0.2 rad into 0.18.
    // While the player steers, StepSteering sets followPitch to the pitch, so there is nothing to
    // return from.
    if (!lockRequested && !faceForwardActive) pitch = Wrap(followPitch + Wrap(pitch - followPitch) * row.pitchReturnRate());
    // The orbit point onto the view ray.
    const zk_float32 orbitLength = Length(Sub(orbitPoint, pivot));
    // The length is kept and the direction replaced by the final angles. StepDistances takes its
    // ray from this point, so steering would have no effect on the distances without this line.
    if (orbitLength > 0.00001f) orbitPoint = Point(Sub(pivot, Scale(ViewDirection(pitch, yaw), orbitLength)));
    StepDistances(frame);
    StepSideAvoidance(frame);
    // Follow rates.
    if (frame.steered) {
        // While avoiding a wall the rates apply immediately; otherwise they ease by the share dt
        // of the difference, about 1/60 per update at 60 updates a second. StepPivots has already
        // run, so a new pivot rate counts from the next update, the horizontal one from
        // StepPlacement just below.
        pivotFollowRate = row.pivotFollowRateAvoid();
        horizontalFollowRate = row.horizontalRateAvoid();
    } else {
        const zk_float32 wanted = lockActive || faceForwardActive ? row.pivotFollowRateLock() : row.pivotFollowRate();
        pivotFollowRate += (wanted - pivotFollowRate) * frame.dt;
        horizontalFollowRate += (row.horizontalRate() - horizontalFollowRate) * frame.dt;
    }
    const Vector4 camera = StepPlacement(frame);
    PlaceCamera(frame, camera);

    // Bookkeeping.
    focusPoint = rawPivot;
    // Requests last for one update, so a caller that wants lock-on to continue has to set
    // lockRequested again before each Update. A timed reset turn lives on in resetTurning until
    // its duration has passed.
    resetRequested = false;
    if (turnElapsed > turnDuration) resetTurning = false;
    lockRequested = false;
    faceForwardRequested = false;

    // Values from a row that overflow must not reach the view: the camera stays where it was.
    if (!Finite(m_world) || !Finite(cameraPoint) || !Finite(orbitPoint) || !Finite(goalPoint) ||
        !Finite(chrMatrix) || !std::isfinite(pitch) || !std::isfinite(yaw)) {
        m_world = keptWorld;
        chrMatrix = frame.previousChrMatrix;
        rawPivot = frame.previousRawPivot;
        pivot = frame.previousPivot;
        orbitPoint = frame.previousOrbitPoint;
        goalPoint = frame.previousGoalPoint;
        cameraPoint = frame.previousCameraPoint;
        focusPoint = rawPivot;
        // The angles and distances carry over to the next update, so a value that is not finite
        // would spoil that one too; they restart from fixed values.
        if (!std::isfinite(pitch) || !std::isfinite(yaw) || !std::isfinite(followPitch)) pitch = yaw = followPitch = 0.0f;
        if (!std::isfinite(orbitDistance)) orbitDistance = 2.0f;
        if (!std::isfinite(avoidYawStep)) avoidYawStep = 0.0f;
    }

    const Vector4 position = frame.characterWorld.row[3];
    // The far end is the eye after collision, not cameraPoint, which keeps the unobstructed
    // position.
    probe.SetSegment(position, m_world.row[3], row.collisionRadius());
    // Camera noise turns the axes about the camera's position.
    GameWorld* game = GetGameWorld();
    if (RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr) {
        Vector4 angles{0.0f, 0.0f, 0.0f, 0.0f};
        rumble->GetCameraNoise(&angles, position, 255u);
        // The noise arrives after the finiteness check above and therefore gets one of its own.
        if (Finite(angles) && (angles.x != 0.0f || angles.y != 0.0f || angles.z != 0.0f)) {
            Matrix44 noise;
            MatrixFromEulerAngles(angles, &noise);
            // The position row is left alone. PlaceCamera rebuilds the axes from the points in the
            // next update, so the noise does not add up, save where it falls back on the previous
            // axes.
            for (int i = 0; i < 3; ++i) m_world.row[i] = Transform(Direction(m_world.row[i]), noise);
        }
    }
    UpdateProjection();
}

// Finds the locked character, starts or ends its offset blend and copies the row's values into the
// members that the later steps use.
void ExFollowCameraOperator::StepLockOn(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    lockActive = lockRequested;
    // A character that is not a CharacterCtrl has no lock control and is treated as having no
    // target.
    const auto* full = dynamic_cast<const CharacterCtrl*>(frame.character);
    const CharacterLockTargetCtrl* lock = full != nullptr ? full->GetLockTargetCtrl() : nullptr;
    CharacterCtrl* locked = nullptr;
    if (lockRequested && lock != nullptr) {
        const LockTargetEntry* entry = lock->GetLockedEntry();
        TargetCtrl* resolved = entry != nullptr ? CharacterLockTargetCtrl::ResolveTarget(entry->target) : nullptr;
        if (resolved != nullptr && resolved->GetKind() == kTargetKindCharacter)
            locked = static_cast<TargetCharacterCtrl*>(resolved)->GetCharacter();
    }
    if (locked != nullptr) {
        // The target's own parameter row names its offsets; a character without one names none.
        const void* main = locked->GetMainRow();
        if (main != nullptr) {
            const zk_int32 id = ReadRow(main, ChrParamRow::kLockOnCameraOffsetId);
            // The id is compared so that a blend already started for these offsets is not
            // restarted on every update.
            if (!blender.offsetPresent || id != blender.offsetId) TakeLockOnOffsets(id);
        }
        // On the first update with a different target lockActive is false, which restarts the turn
        // ramp below. StepOrientation tests lockRequested and so aims at the new target all the
        // same.
        if (locked != lockTarget) lockActive = false;
        lockTarget = locked;
    } else {
        // Clearing the flag lets a later lock-on report a missing row again.
        offsetMissingReported = false;
        if (blender.offsetPresent) blender.EndOffsets();
    }
    pivotOffset = {row.pivotOffsetX(), row.pivotOffsetY(), row.pivotOffsetZ(), 1.0f};
    goalDistance = row.distance();
    framingFraction = row.lockFovFraction();
    // Squaring gives finer control at low settings: speed 50 is 0.5, its square 0.25, a quarter of
    // the way from slow to fast. StepInput stores the setting later in the update, so a change
    // shows here one update after.
    const zk_float32 k = cameraSpeed * cameraSpeed;
    pitchSpeed = Lerp(row.pitchSpeedSlow(), row.pitchSpeedFast(), k);
    yawSpeed = Lerp(row.yawSpeedSlow(), row.yawSpeedFast(), k);
    yawSpeedMax = Lerp(row.yawSpeedMaxSlow(), row.yawSpeedMaxFast(), k);
    if (!lockActive) lockElapsed = 0.0f;
    lockElapsed += frame.dt;
    // Ramps the turn rate from zero: with a rate of 0.3 and a ramp of 0.5 s, 0.25 s of lock-on
    // gives 0.15. A ramp time of 0 fails the comparison, so there is no division by zero. Without
    // an active lock the elapsed time is just this update's, and a face-forward turn uses the rate
    // that results.
    turnRate = lockElapsed < row.lockTurnRampTime() ? row.lockTurnRate() * lockElapsed / row.lockTurnRampTime()
                                                    : row.lockTurnRate();
}

void ExFollowCameraOperator::TakeLockOnOffsets(zk_int32 id) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* data = characters != nullptr ? characters->GetLockOnCameraOffsetParam(id) : nullptr;
    LockOnCameraOffsetRow offsets;
    if (data != nullptr && LockOnCameraOffsetRow::Read(data, &offsets)) {
        blender.StartOffsetBlend(offsets, id);
        offsetMissingReported = false;
        return;
    }
    // Id 0 is what a row that names no offsets holds.
    if (id == 0 || (offsetMissingReported && offsetMissingId == id)) return;
    // StepLockOn can ask for the same missing id on every update; remembering it keeps the log to
    // one line.
    offsetMissingReported = true;
    offsetMissingId = id;
    char line[96];
    // The text is 71 characters without the number and an int adds at most 11, so the buffer holds
    // the whole line.
    std::snprintf(line, sizeof line, "ExFollowCameraOperator: no lock-on camera offset row %d; the offsets stay",
                  static_cast<int>(id));
    AppLog::Line(line);
}

// Carries the whole camera state along with motion handed in from outside, then takes the
// snapshots. Doing it in this order keeps that motion from looking like lag or strafing to the
// later steps.
void ExFollowCameraOperator::StepPlatformMove(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const Vector4 offset = Direction(moveOffset);
    // Of the angles, just the turn about the vertical axis is applied, so a tilting platform does
    // not tilt the camera.
    const bool turns = moveAngles.y != 0.0f;
    const bool moves = offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f;
    if (turns || moves) {
        const Vector4 center = Point(frame.characterWorld.row[3]);
        Matrix44 rotation = Matrix44::Identity();
        if (turns) MatrixRotationY(&rotation, moveAngles.y);
        auto movePoint = [&](const Vector4& p) {
            const Vector4 turned = Transform(Direction(Sub(p, center)), rotation);
            // Turns about the character first and shifts afterwards. With the character at the
            // origin, a quarter turn swings a point 4 behind to 4 at the side, and an offset of
            // (1, 0, 0) is then added unturned.
            return Point(Add(Add(center, turned), offset));
        };
        auto moveMatrix = [&](Matrix44& m) {
            for (int i = 0; i < 3; ++i) m.row[i] = Transform(Direction(m.row[i]), rotation);
            m.row[3] = movePoint(m.row[3]);
        };
        moveMatrix(m_world);
        moveMatrix(chrMatrix);
        rawPivot = movePoint(rawPivot);
        pivot = movePoint(pivot);
        orbitPoint = movePoint(orbitPoint);
        goalPoint = movePoint(goalPoint);
        cameraPoint = movePoint(cameraPoint);
    }
    // The motion has been used up; left in place it would be applied again in the next update.
    moveOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    moveAngles = {0.0f, 0.0f, 0.0f, 0.0f};
    frame.previousWorld = m_world;
    frame.previousChrMatrix = chrMatrix;
    frame.previousRawPivot = Point(rawPivot);
    frame.previousPivot = Point(pivot);
    frame.previousOrbitPoint = Point(orbitPoint);
    frame.previousGoalPoint = Point(goalPoint);
    frame.previousCameraPoint = Point(cameraPoint);
    const zk_float32 keep = blender.currentRow.distanceKeepRate();
    // Ties the orbit distance to where the eye really was, collision included: 4 from the pivot at
    // a rate of 0.95 gives 3.8. The floor of 0.5 keeps the orbit point off the pivot, and a rate
    // of 0 leaves the distance as it was.
    if (keep > 0.0f) orbitDistance = std::max(0.5f, Length(Sub(m_world.row[3], pivot)) * keep);
}

void ExFollowCameraOperator::StepInput(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const CameraSettings settings = cameras != nullptr ? cameras->GetSettings() : CameraSettings();
    const zk_float32 sx = settings.reverseHorizontal ? -1.0f : 1.0f;
    // Positive pitch looks down, so without reversal a positive stick value turns the view up. The
    // mouse steps below use the opposite sign.
    const zk_float32 sy = settings.reverseVertical ? 1.0f : -1.0f;
    wallAvoidMode = settings.wallAvoidance;
    cameraSpeed = static_cast<zk_float32>(settings.speed) / 100.0f;
    CameraInputFrame input;
    m_input->Read(&input);
    if (padEnabled) {
        frame.stickPitch = input.rightStickY * sy;
        frame.stickYaw = input.rightStickX * sx;
    }
    if (mouseEnabled && input.mouseInUse && input.mouseCaptured) {
        Vector4 angles{0.0f, 0.0f, 0.0f, 0.0f};
        if (std::fabs(input.mouseX) > 0.1f || std::fabs(input.mouseY) > 0.1f)
            angles = {input.mouseX * kDegree, input.mouseY * kDegree, 0.0f, 0.0f};
        // Averages the old value with the new one per update, so after the mouse stops the rest
        // halves each time: 0.1, 0.05, 0.025, 0.0125, then 0.00625, which is under the threshold
        // and cleared to zero.
        mouseSmoothed = {(mouseSmoothed.x + angles.x) * 0.5f, (mouseSmoothed.y + angles.y) * 0.5f, mouseSmoothed.z * 0.5f,
                         mouseSmoothed.w * 0.5f};
        if (std::fabs(mouseSmoothed.x) > 0.01f || std::fabs(mouseSmoothed.y) > 0.01f) {
            const zk_float32 sensitivity = GetCameraMouseSensitivity();
            frame.mouseActive = true;
            // An active mouse takes precedence, so stick and mouse do not both turn the view in
            // one update.
            frame.stickPitch = frame.stickYaw = 0.0f;
            frame.mousePitchStep = mouseSmoothed.y * 0.36f * sensitivity * (settings.reverseVertical ? -1.0f : 1.0f);
            frame.mouseYawStep = mouseSmoothed.x * 0.36f * sensitivity * (settings.reverseHorizontal ? -1.0f : 1.0f);
        } else {
            mouseSmoothed = {0.0f, 0.0f, 0.0f, 0.0f};
        }
    }
    const auto* full = dynamic_cast<const CharacterCtrl*>(frame.character);
    const CharacterLockTargetCtrl* lock = full != nullptr ? full->GetLockTargetCtrl() : nullptr;
    const bool locked = lock != nullptr && lock->GetLockedEntry() != nullptr;
    if ((input.buttonWords[2] & 0x800u) != 0 && !locked && !lockRequested) {
        // The button asks for a timed turn, unlike SetAngles, whose request jumps. It is ignored
        // during lock-on, where the reset case in StepOrientation would win over tracking the
        // target.
        resetRequested = true;
        resetTurning = true;
    }
    // Lock-on takes the view away from the player unless the row permits free look.
    const bool lockHolds = lockRequested && row.lockFreeLook() == 0;
    if (!resetRequested && !lockHolds) {
        frame.stickActive = std::fabs(frame.stickPitch) > 0.05f || std::fabs(frame.stickYaw) > 0.05f;
        const bool manual = frame.stickActive || frame.mouseActive;
        if (manual) {
            manualActive = true;
            // With holdWeight at 0, StepPivots carries the orbit point along by just the row's
            // minimum share.
            holdWeight = 0.0f;
            holdTimer = 0.0f;
            // Steering by hand breaks off a running reset turn.
            resetTurning = false;
        } else {
            if (manualActive) {
                // On release the orbit point is carried in full for holdTime, so walking does not
                // swing the view the player has just chosen. After that the weight fades to 0 and
                // the view drifts behind the movement again.
                holdWeight = 1.0f;
                holdTimer = row.holdTime();
            }
            manualActive = false;
            holdTimer -= frame.dt;
            if (holdTimer < 0.0f) {
                holdTimer = 0.0f;
                holdWeight = row.holdFadeTime() < 0.0001f ? 0.0f
                                                          : std::max(0.0f, holdWeight - frame.dt / row.holdFadeTime());
            }
        }
    } else {
        manualActive = false;
        holdWeight = 1.0f;
        holdTimer = row.holdTime();
    }
}

// Lets the smoothed character matrix follow the real one and derives both pivots from them. The
// matrix takes its axes from the character directly; just its position lags behind.
void ExFollowCameraOperator::StepPivots(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    chrMatrix = frame.characterWorld;
    // A reset that jumps skips the smoothing, so the pivot arrives together with the new angles.
    if (!(resetRequested && !resetTurning)) {
        // A share above 1 would overshoot the character (the set-up's update of 1 s).
        const zk_float32 share = std::min(1.0f, frame.frameRatio * pivotFollowRate);
        const Vector4& from = frame.previousChrMatrix.row[3];
        const Vector4& to = frame.characterWorld.row[3];
        chrMatrix.row[3] = {from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share,
                            from.z + (to.z - from.z) * share, from.w + (to.w - from.w) * share};
    }
    // rawPivot sits on the character itself and pivot on its lagging copy. The offset has w = 1,
    // so the matrix's position is included.
    rawPivot = Transform(pivotOffset, frame.characterWorld);
    pivot = Transform(pivotOffset, chrMatrix);
    const zk_float32 carry = Lerp(row.pivotCarryMin(), 1.0f, holdWeight);
    // The orbit and goal points move with the smoothed character by a share. Where the share is
    // under 1 they fall behind the pivot, and StepOrientation reads this as a turn.
    const Vector4 moved = Scale(Sub(chrMatrix.row[3], frame.previousChrMatrix.row[3]), carry);
    orbitPoint = Point(Add(orbitPoint, moved));
    goalPoint = Point(Add(goalPoint, moved));
    if (!FloorProbe(frame.character)) {
        // FloorProbe sets the timer to one second when the character has ground. Once it runs out
        // the floor is forgotten and no longer limits the camera's height.
        floorProbeTimer -= frame.dt;
        if (floorProbeTimer < 0.0f) {
            floorProbeActive = false;
            floorSurfaceFound = false;
            floorProbeLength = 11.0f;
        }
    }
}

// Chooses the angles; the first case that applies wins, so a reset comes before a running turn,
// that before lock-on, and lock-on before a face-forward request.
void ExFollowCameraOperator::StepOrientation(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    if (resetRequested && resetImmediate) {
        pitch = turnTargetPitch;
        yaw = turnTargetYaw;
        resetImmediate = false;
        faceForwardActive = false;
        faceForwardPitch = turnTargetPitch;
        faceForwardYaw = yaw;
        followPitch = pitch;
    } else if (resetRequested) {
        const zk_float32 facing = YawOf(chrMatrix.row[2], yaw);
        if (!resetTurning) {
            pitch = 0.0f;
            yaw = facing;
        } else {
            turnElapsed = 0.0f;
            // Larger turns take longer: with limits of 0.2 and 0.6 s, a turn of 90 degrees is half
            // of pi and gets 0.4 s.
            turnDuration = Lerp(row.resetTurnTimeMin(), row.resetTurnTimeMax(), std::fabs(Wrap(facing - yaw)) / kPi);
            GameWorld* game = GetGameWorld();
            const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
            const bool keepPitch = cameras != nullptr && cameras->GetSettings().keepPitchOnReset;
            turnTargetPitch = keepPitch ? pitch : resetPitchDegrees * kDegree;
            turnTargetYaw = facing;
            turnStartPitch = pitch;
            turnStartYaw = yaw;
        }
        faceForwardActive = false;
        faceForwardPitch = 0.0f;
        faceForwardYaw = facing;
        followPitch = pitch;
    } else if (resetTurning) {
        turnElapsed += frame.dt;
        const zk_float32 u = turnDuration > 0.01f ? 1.0f - turnElapsed / turnDuration : 0.0f;
        // Eases out: halfway through with an exponent of 2, u is 0.5 and the turn is 1 - 0.25 = 75
        // percent done. A duration of 0.01 s or less finishes at once.
        const zk_float32 e = u > 0.0f ? 1.0f - std::pow(u, row.resetTurnExponent()) : 1.0f;
        pitch = Lerp(turnStartPitch, turnTargetPitch, e);
        followPitch = pitch;
        // The wrapped difference makes the turn go the short way round. From 3.0 to -3.0 it is
        // 0.28, not -6, and the yaw passes through pi.
        const zk_float32 d = Wrap(turnTargetYaw - turnStartYaw);
        yaw = Wrap(turnTargetYaw - d * (1.0f - e));
    } else if (lockRequested) {
        const Vector4 toTarget = Sub(lockTargetPoint, pivot);
        const Vector4 toPivot = Sub(pivot, orbitPoint);
        const zk_float32 pt = PitchOf(toTarget, pitch);
        const zk_float32 yt = YawOf(toTarget, yaw);
        const zk_float32 pc = PitchOf(toPivot, pitch);
        const zk_float32 yc = YawOf(toPivot, yaw);
        const zk_float32 h = framingFraction * m_fieldOfView * 0.5f;
        const zk_float32 targetLength = Length(toTarget);
        // The aim is to see the target at the angle h above the pivot. In the triangle of camera,
        // pivot and target, the sine rule gives the angle at the target as asin(sin(h) * orbit
        // length / target distance). With h = 0.2, orbit length 4 and a target 8 away that is
        // about 0.1, so a level target asks for a pitch of a + h = 0.3. A target closer than reach
        // allows no such triangle and takes a right angle.
        const zk_float32 reach = std::sin(h) * Length(toPivot);
        const zk_float32 a = targetLength <= reach ? kHalfPi : std::asin(Clamp(reach / targetLength, -1.0f, 1.0f));
        const zk_float32 span = row.lockHeightHigh() - row.lockHeightLow();
        // The pitch limits widen with the height difference: with bounds of 2 and 6, a target 4
        // higher or lower lies midway between the level limits and the general ones. Equal bounds
        // become a plain step.
        const zk_float32 k =
            span != 0.0f ? Clamp((std::fabs(toTarget.y) - row.lockHeightLow()) / span, 0.0f, 1.0f)
                         : (std::fabs(toTarget.y) >= row.lockHeightHigh() ? 1.0f : 0.0f);
        const zk_float32 lo = Lerp(row.lockPitchMinLevel(), row.pitchMin(), k);
        const zk_float32 hi = Lerp(row.lockPitchMaxLevel(), row.pitchMax(), k);
        const zk_float32 pd = Clamp(a + h + pt, lo, hi);
        const zk_float32 ep = Wrap(pd - pc);
        const zk_float32 ey = Wrap(yt - yc);
        const zk_float32 p1 = Wrap(pc + ep * turnRate);
        const zk_float32 y1 = Wrap(yc + ey * turnRate);
        const zk_float32 r = row.lockDeadZone();
        // Inside the dead zone the angles are kept as read from the points, so small movements of
        // the target do not shake the view.
        if (ep * ep + ey * ey < r * r) {
            pitch = pc;
            yaw = yc;
        } else {
            const zk_float32 sp = WrapAngle(p1 - pc);
            const zk_float32 sy = WrapAngle(y1 - yc);
            if (sp * sp + sy * sy < r * r) {
                const zk_float32 e = std::sqrt(ep * ep + ey * ey);
                // A small step is measured from the edge of the dead zone, which avoids a jerk on
                // leaving it. With an error of 0.1, a zone of 0.05 and a rate of 0.2, half the
                // error counts and the view turns 0.01 instead of 0.02.
                const zk_float32 shorten = e > 0.0f ? 1.0f - r / e : 0.0f;
                pitch = WrapAngle(pc + ep * shorten * turnRate);
                yaw = WrapAngle(yc + ey * shorten * turnRate);
            } else {
                pitch = p1;
                yaw = y1;
            }
        }
        faceForwardActive = false;
        faceForwardYaw = yaw;
        if (row.lockUpdatesFollowPitch() != 0) {
            faceForwardPitch = pitch;
            followPitch = pitch;
        } else {
            faceForwardPitch = followPitch;
        }
    } else if (faceForwardRequested) {
        // Sets the targets and the timer; Update does the turning, in this update and the ones
        // after it.
        faceForwardActive = true;
        faceForwardYaw = YawOf(chrMatrix.row[2], faceForwardYaw);
        faceForwardTimer = row.faceForwardTime();
        if (row.faceForwardUpdatesFollowPitch() != 0) {
            faceForwardPitch = 0.0f;
            followPitch = pitch;
        } else {
            faceForwardPitch = followPitch;
        }
    } else {
        // No request: the angles are read back from the points that StepPivots has moved. If the
        // pivot went 0.4 sideways and the orbit point, 4 behind, was carried 0.2, the view yaws by
        // about 0.05 rad and so follows the character's movement.
        const Vector4 toPivot = Sub(pivot, orbitPoint);
        pitch = PitchOf(toPivot, pitch);
        yaw = YawOf(toPivot, yaw);
    }
}

void ExFollowCameraOperator::StepSteering(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    const bool lockHolds = lockRequested && row.lockFreeLook() == 0;
    if ((resetRequested && !resetTurning) || lockHolds || faceForwardActive) return;
    if (lockRequested) {
        // The smoothed stick offset is added per update to the angles lock-on has just set.
        // Lock-on pulls back by turnRate each time, so a held stick settles: without a dead zone,
        // 0.02 per update against a rate of 0.2 ends near 0.1 rad.
        lockFreeLookPitch = Lerp(lockFreeLookPitch, frame.stickPitch * row.lockFreeLookPitchGain(), row.lockFreeLookSmoothing());
        lockFreeLookYaw = Lerp(lockFreeLookYaw, frame.stickYaw * row.lockFreeLookYawGain(), row.lockFreeLookSmoothing());
        pitch = WrapAngle(pitch + lockFreeLookPitch);
        yaw = WrapAngle(yaw + lockFreeLookYaw);
        return;
    }
    const zk_float32 dt = frame.dt;
    if (frame.stickActive) {
        // Steering starts from the lagging camera position rather than the orbit point, so the
        // first step continues from the view the player is seeing.
        const Vector4 toPivot = Sub(pivot, cameraPoint);
        pitch = PitchOf(toPivot, pitch);
        yaw = YawOf(toPivot, yaw);
    }
    // Acceleration needs the stick close to full sideways: an angle of 0.4 rad asks for more than
    // 0.92. It builds up to 1 or -1 over yawAccelTime and starts from 0 again when the stick
    // changes sides.
    if (std::fabs(frame.stickYaw) <= std::cos(row.yawAccelStickAngle())) {
        yawAccel = 0.0f;
    } else if (frame.stickYaw > 0.0f) {
        if (yawAccel < 0.0f) yawAccel = 0.0f;
        yawAccel = row.yawAccelTime() < 0.0001f ? 1.0f : std::min(1.0f, yawAccel + dt / row.yawAccelTime());
    } else {
        if (yawAccel > 0.0f) yawAccel = 0.0f;
        yawAccel = row.yawAccelTime() < 0.0001f ? -1.0f : std::max(-1.0f, yawAccel - dt / row.yawAccelTime());
    }
    const zk_float32 pitchStep = pitchSpeed * frame.stickPitch * dt;
    zk_float32 yawStep = 0.0f;
    if (yawAccel == 0.0f)
        yawStep = yawSpeed * frame.stickYaw * dt;
    else if (std::fabs(frame.stickYaw) > 0.1f)
        yawStep = std::copysign(Lerp(yawSpeed, yawSpeedMax, std::fabs(yawAccel)) * dt, frame.stickYaw);
    if (row.impulseTurning() == 0) {
        pitch = Clamp(Wrap(pitch + pitchStep), row.pitchMin(), row.pitchMax());
        yaw = Wrap(yaw + yawStep);
    } else {
        zk_float32 damping = 1.0f;
        if (row.moveRelativeYaw() != 0 && row.holdTime() > 0.0f) {
            Vector4 back = Sub(frame.previousRawPivot, rawPivot);
            back.y = 0.0f;
            Vector4 change = Sub(ViewDirection(0.0f, yaw), ViewDirection(0.0f, yaw + yawStep));
            change.y = 0.0f;
            const zk_float32 lb = Length(back);
            const zk_float32 lc = Length(change);
            if (lb > 0.001f && lc > 0.001f) {
                // Both vectors are reversed, movement and change of view alike, so their angle is
                // that between the movement and the turn. Beyond 90 degrees the view turns against
                // the movement and the yaw impulse is shortened by the sine: 150 degrees halves
                // it.
                const zk_float32 angle = std::acos(Clamp(Dot(back, change) / (lb * lc), -1.0f, 1.0f));
                if (angle > kHalfPi) damping = std::sin(angle);
            }
        }
        pitchImpulseLeft = std::max(0.0f, pitchImpulseLeft - dt);
        yawImpulseLeft = std::max(0.0f, yawImpulseLeft - dt);
        auto runningStep = [dt](zk_float32 left, zk_float32 duration, zk_float32 speed) {
            // The speed falls in a straight line with the time left: halfway through, an impulse
            // of 2 rad/s turns at 1 rad/s. The duration is tested because damping can bring it
            // down to zero.
            return left > 0.0f && duration > 0.0f ? left / duration * speed * dt : 0.0f;
        };
        if (frame.stickActive) {
            const zk_float32 accel = std::fabs(yawAccel);
            // A new impulse replaces the old one when that has ended or is slower than what the
            // stick asks for now. Easing the stick back therefore lets the stronger impulse run
            // down instead of cutting it off.
            if (pitchImpulseLeft < 0.001f ||
                std::fabs(runningStep(pitchImpulseLeft, pitchImpulseDuration, pitchImpulseSpeed)) < std::fabs(pitchStep)) {
                pitchImpulseDuration = row.pitchImpulseTime() + (accel > 0.001f ? row.pitchImpulseTimeAccel() * accel : 0.0f);
                pitchImpulseLeft = pitchImpulseDuration;
                pitchImpulseSpeed = pitchStep / dt;
            }
            if (yawImpulseLeft < 0.001f ||
                std::fabs(runningStep(yawImpulseLeft, yawImpulseDuration, yawImpulseSpeed)) < std::fabs(yawStep)) {
                yawImpulseDuration =
                    (row.yawImpulseTime() + (accel > 0.001f ? row.yawImpulseTimeAccel() * accel : 0.0f)) * damping;
                yawImpulseLeft = yawImpulseDuration;
                yawImpulseSpeed = yawStep / dt;
            }
        }
        zk_float32 appliedPitch = runningStep(pitchImpulseLeft, pitchImpulseDuration, pitchImpulseSpeed);
        zk_float32 appliedYaw = runningStep(yawImpulseLeft, yawImpulseDuration, yawImpulseSpeed);
        if (frame.mouseActive) {
            appliedPitch += frame.mousePitchStep;
            appliedYaw += frame.mouseYawStep;
        }
        // A visible turn, including an impulse still running down after release, keeps the weight
        // at 1, so StepPlacement follows without lag.
        if (std::fabs(appliedPitch) > 0.0001f || std::fabs(appliedYaw) > 0.0001f) {
            manualWeight = 1.0f;
            manualHoldTimer = row.manualHoldTime();
        }
        pitch = Clamp(Wrap(pitch + appliedPitch), row.pitchMin(), row.pitchMax());
        // Without this the pitch return in Update would work against an impulse that is still
        // running.
        if (pitchImpulseLeft > 0.0f) followPitch = pitch;
        yaw = Wrap(yaw + appliedYaw);
    }
    if (frame.stickActive || frame.mouseActive) followPitch = pitch;
    if (frame.stickActive) {
        manualWeight = 1.0f;
        manualHoldTimer = row.manualHoldTime();
    }
}

void ExFollowCameraOperator::StepDistances(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    if (row.strafeShrinkSpeed() > 0.0f) {
        const Vector4 d = Sub(chrMatrix.row[3], frame.previousChrMatrix.row[3]);
        const Vector4& x = frame.previousWorld.row[0];
        // Sideways movement along the previous right axis draws the camera in: 0.05 in this update
        // against a value of 0.2 is 0.25, and a distance of 4 becomes 3. The row's lower limit
        // applies even when the character stands still.
        const zk_float32 s = Clamp(std::fabs(d.x * x.x + d.z * x.z) / row.strafeShrinkSpeed(), row.strafeShrinkMin(),
                                   row.strafeShrinkMax());
        orbitDistance = std::max(0.5f, Length(Sub(m_world.row[3], pivot)) * (1.0f - s));
    }
    const Vector4 ray = Sub(orbitPoint, pivot);
    const zk_float32 rayLength = Length(ray);
    // Both points lie on the view ray: the orbit point at the orbit distance, the goal at the
    // nominal one.
    const Vector4 direction = rayLength > 0.00001f ? Scale(ray, 1.0f / rayLength) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    auto place = [&](Vector4& point, zk_float32 distance) {
        if (rayLength > 0.00001f) point = Point(Add(pivot, Scale(direction, distance)));
        // With wall avoidance on, the points stay at full distance here; StepSideAvoidance turns
        // them and PlaceCamera does the collision test.
        if (wallAvoidMode) return;
        zk_float32 fraction = 1.0f;
        const Vector4 span = Sub(point, pivot);
        if (CameraCast(frame.character, &fraction, pivot, span)) point = Point(Add(pivot, Scale(span, fraction)));
    };
    place(orbitPoint, orbitDistance);
    place(goalPoint, goalDistance);
}

// Sweeps two feelers from beside the pivot towards the camera and turns the goal point away when
// just one of them hits.
void ExFollowCameraOperator::StepSideAvoidance(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    if (!wallAvoidMode) return;
    const CameraExFollowParamRow& row = blender.currentRow;
    // Once set, the suppression lasts until an update in which neither feeler hits, so the camera
    // does not start turning beside a wall the player has just steered it to.
    if (manualActive || faceForwardActive || lockRequested || resetRequested || resetTurning) avoidSuppressed = true;
    bool hitLeft = false;
    bool hitRight = false;
    zk_float32 fractionLeft = 1.0f;
    zk_float32 fractionRight = 1.0f;
    if (row.avoidProbeLength() > 0.0001f) {
        const Vector4 dir = Unit(Sub(goalPoint, rawPivot), {0.0f, 0.0f, 0.0f, 0.0f});
        zk_float32 s = std::sin(row.avoidProbeAngle());
        zk_float32 c = std::cos(row.avoidProbeAngle());
        // Both values are divisors below; keeping them off zero holds the lengths finite.
        if (std::fabs(s) < 0.0001f) s = std::copysign(0.0001f, s);
        if (std::fabs(c) < 0.0001f) c = std::copysign(0.0001f, c);
        const zk_float32 l1 = row.avoidProbeOffset() / s;
        const zk_float32 l2 = l1 / c;
        for (const zk_float32 side : {1.0f, -1.0f}) {
            const Vector4 turned = RotateY(dir, side * row.avoidProbeAngle());
            // For a level direction this places the start straight beside the pivot, so that the
            // feeler's line passes it at avoidProbeOffset. With an offset of 0.3 and 30 degrees,
            // l1 is 0.6 and l2 is 0.69: the parts along dir cancel and 0.35 sideways remains.
            const Vector4 start = Point(Add(Sub(rawPivot, Scale(dir, l1)), Scale(turned, l2)));
            zk_float32& fraction = side > 0.0f ? fractionLeft : fractionRight;
            (side > 0.0f ? hitLeft : hitRight) =
                SideProbe(frame.character, &fraction, start, Scale(turned, row.avoidProbeLength()));
        }
    }
    if (!hitLeft && !hitRight) {
        avoidSuppressed = false;
        if (std::fabs(avoidYawStep) < 0.0001f) avoidLeft = avoidRight = false;
    } else {
        // The side is kept while it is in use. Hits on both sides at once choose none, as turning
        // either way would meet a wall.
        if (!avoidLeft && !avoidRight) {
            if (hitLeft && !hitRight) avoidLeft = true;
            if (hitRight && !hitLeft) avoidRight = true;
        }
        // Near walls turn the camera at full strength, distant ones less: a hit at 0.3 gives 1, a
        // hit at 0.8 gives 0.7.
        auto weight = [](zk_float32 f) { return f < 0.5f ? 1.0f : Clamp(1.0f - (f - 0.5f), 0.0f, 1.0f); };
        if (avoidLeft && hitLeft && !hitRight) {
            avoidYawStep -= row.avoidTurnRate() * frame.dt * weight(fractionLeft);
            frame.steered = true;
        } else if (avoidRight && hitRight && !hitLeft) {
            avoidYawStep += row.avoidTurnRate() * frame.dt * weight(fractionRight);
            frame.steered = true;
        }
    }
    if (avoidSuppressed || (!avoidLeft && !avoidRight) || std::fabs(avoidYawStep) <= kDegree) {
        avoidYawStep = 0.0f;
        return;
    }
    // The limit is per second, so 2 rad/s allows 0.033 rad in 1/60 s. With no feeler steering, the
    // step decays by the row's factor instead of stopping dead.
    const zk_float32 limit = row.avoidTurnMax() * frame.dt;
    avoidYawStep = Clamp(avoidYawStep * (frame.steered ? 1.0f : row.avoidTurnDecay()), -limit, limit);
    goalPoint = Point(Add(rawPivot, RotateY(Sub(goalPoint, rawPivot), avoidYawStep)));
    // The orbit point is laid on the line from pivot to goal again, since turning the goal alone
    // would leave the two on different rays.
    orbitPoint = Point(Add(pivot, Scale(Unit(Sub(goalPoint, pivot), {0.0f, 0.0f, 0.0f, 0.0f}), orbitDistance)));
}

// Moves the camera towards the goal point, treating direction and distance separately, and returns
// the position without any collision applied.
Vector4 ExFollowCameraOperator::StepPlacement(Frame& frame) {
    using namespace ExFollowCameraOperatorDetail;
    const CameraExFollowParamRow& row = blender.currentRow;
    if (resetRequested && !resetTurning) return goalPoint;
    const bool lockRates = lockActive || faceForwardActive;
    zk_float32 rh = lockRates ? row.horizontalRateLock() : horizontalFollowRate;
    zk_float32 rv = lockRates ? row.verticalRateLock() : row.verticalRate();
    const zk_float32 startAngle = lockRates ? row.lagAngleStartLock() : row.lagAngleStart();
    const zk_float32 fullAngle = lockRates ? row.lagAngleFullLock() : row.lagAngleFull();
    zk_float32 rd = lockRates ? row.distanceRateLock() : row.distanceRate();
    const Vector4 toGoal = Sub(goalPoint, pivot);
    const Vector4 toCamera = Sub(cameraPoint, pivot);
    const zk_float32 lg = Length(toGoal);
    const zk_float32 lc = Length(toCamera);
    // Cosine of the angle between camera and goal as seen from the pivot. With no usable length it
    // counts as 1, meaning no lag.
    const zk_float32 gamma = lg < 0.00001f || lc < 0.00001f ? 1.0f : Dot(toGoal, toCamera) / (lg * lc);
    const zk_float32 cs = std::cos(startAngle);
    const zk_float32 cf = std::cos(fullAngle);
    // Cosines shrink as angles grow, so above cs means inside the start angle, where the camera
    // does not follow sideways. Up to the full angle the rate rises: with cs = 1, cf = 0.5 and
    // gamma = 0.75 it is half. The test cf < cs also rules out dividing by zero.
    if (gamma > cs)
        rh = 0.0f;
    else if (cf < cs && gamma > cf)
        rh *= (gamma - cs) / (cf - cs);
    // The manual weight lifts the rates towards 1: at weight 0.5 a rate of 0.2 becomes 0.6. At
    // full weight or during a reset turn the camera sits on its goal without lag.
    for (zk_float32* r : {&rh, &rv, &rd}) *r = resetTurning ? 1.0f : manualWeight * (1.0f - *r) + *r;
    const zk_float32 q = std::min(frame.frameRatio * rd, 1.0f);
    const Vector4 step = Sub(goalPoint, cameraPoint);
    const Vector4 p = Sub(Add(cameraPoint, {step.x * rh, step.y * rv, step.z * rh, 0.0f}), pivot);
    const zk_float32 lp = Length(p);
    const zk_float32 wanted = Lerp(lc, lg, q);
    // The step above goes in a straight line and would cut the corner inside the orbit; rescaling
    // to the blended distance keeps the camera on its arc.
    return Point(Add(pivot, lp > 0.00001f ? Scale(p, wanted / lp) : p));
}

void ExFollowCameraOperator::PlaceCamera(Frame& frame, const Vector4& camera) {
    using namespace ExFollowCameraOperatorDetail;
    // A view that looks (almost) straight up or down has no horizontal part to build the right
    // axis from: the previous forward axis stands in.
    Vector4 forward = Unit(Sub(pivot, camera), Direction(frame.previousWorld.row[2]));
    if (forward.x * forward.x + forward.z * forward.z < 0.00001f) forward = Direction(frame.previousWorld.row[2]);
    // Built from the horizontal part of forward, so the right axis is level and the view does not
    // roll.
    const Vector4 right = Unit({forward.z, 0.0f, -forward.x, 0.0f}, Direction(frame.previousWorld.row[0]));
    const Vector4 up = Unit(Cross(forward, right), Direction(frame.previousWorld.row[1]));
    m_world.row[0] = right;
    m_world.row[1] = up;
    m_world.row[2] = forward;
    m_world.row[3] = Point(camera);
    // cameraPoint keeps the unobstructed position and just the matrix is pulled in. When the
    // obstacle is gone the camera is back at its distance without having to ease out.
    cameraPoint = Point(camera);
    const Vector4 span = Sub(camera, pivot);
    zk_float32 fraction = 1.0f;
    if (CameraCast(frame.character, &fraction, pivot, span)) {
        // A zero span has no direction to scale, so the eye is put a hair away from the pivot on
        // the goal's side.
        if (Length(span) < 0.00001f)
            m_world.row[3] = Point(Add(pivot, Scale(Unit(Sub(goalPoint, pivot), {0.0f, 0.0f, 0.0f, 0.0f}), 0.00001f)));
        else
            m_world.row[3] = Point(Add(pivot, Scale(span, fraction)));
    }
    // Keeps the eye at least 0.2 above the floor that was found: a surface at height 1 means 1.2
    // or more.
    if (floorProbeActive && floorSurfaceFound) m_world.row[3].y = std::max(m_world.row[3].y, floorSurfacePoint.y + 0.2f);
}

// Checks both bodies of a hit in two ways, by the entity linked to the body and by the physics
// proxy's own bodies, since either may identify the character.
bool ExFollowCameraOperator::HitsCharacter(const PXCollisionHit& hit, const CharacterCtrlBase* character) {
    using namespace ExFollowCameraOperatorDetail;
    const auto* full = dynamic_cast<const CharacterCtrl*>(character);
    const ChrPhysicsCtrl* physics = full != nullptr ? full->GetPhysicsCtrl() : nullptr;
    const ChrPhysicalProxy* proxy = physics != nullptr ? physics->GetProxy() : nullptr;
    for (const PXEntityLink* link : {hit.linkA, hit.linkB}) {
        if (link == nullptr) continue;
        if (EntityOf(link) == character) return true;
        if (proxy != nullptr && proxy->OwnsBody(link->owner)) return true;
    }
    return false;
}

// Sweeps a sphere along the displacement and returns true if the camera has to come closer, with
// the fraction it may use. See-through objects do not block the way, but the camera must not come
// to rest inside one.
bool ExFollowCameraOperator::CameraCast(const CharacterCtrlBase* character, zk_float32* fraction, const Vector4& start,
                                        const Vector4& displacement) {
    using namespace ExFollowCameraOperatorDetail;
    *fraction = 1.0f;
    TPXFixedCollisionCollector<kCastHits> hits;
    hits.m_closest = true;
    hits.m_startPoints = false;
    const Vector4 from = Point(start);
    const Vector4 along = Direction(displacement);
    if (!probe.CastSphere({from, along, blender.currentRow.collisionRadius()}, hits)) return false;
    SeenObject seen[kSeeThroughObjects];
    zk_int32 seenCount = 0;
    bool result = false;
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit& hit = *hits.GetHit(i);
        if (HitsCharacter(hit, character)) continue;
        // A surface facing down within 0.5 of the found floor's height is taken as the underside
        // of that floor and does not block.
        if (NormalNear(hit.normal, -1.0f) && floorSurfaceFound &&
            std::fabs(hit.position.y - floorSurfacePoint.y) < 0.5f)
            continue;
        if (seeThroughEnabled) {
            if (MapEntity* object = SeeThroughObjectOf(hit)) {
                bool known = false;
                for (zk_int32 j = 0; j < seenCount; ++j) known = known || seen[j].object == object;
                // Each object is noted once, at its first hit. When the list is full, further
                // see-through objects are passed over without being noted.
                if (!known && seenCount < kSeeThroughObjects) seen[seenCount++] = {object, hit.fraction, 1.1f};
                continue;
            }
        }
        *fraction = hit.fraction;
        result = true;
        break;
    }
    if (seenCount > 0 && *fraction > 0.3f) {
        // Would the camera end inside a see-through object? Cast back from the camera's end, the
        // start first moved out of every object box it lies in.
        Vector4 s = Point(Add(from, Scale(along, *fraction)));
        Vector4 v = Scale(along, -*fraction);
        for (zk_int32 j = 0; j < seenCount; ++j) {
            const MapEntity& object = *seen[j].object;
            if (!object.hasWorldBounds || !BoxContains(object, s) || seen[j].fraction > *fraction) continue;
            const Vector4 d = Scale(v, -1.0f);
            zk_float32 exitAt = 3.0f;
            const zk_float32 sl[3] = {s.x, s.y, s.z};
            const zk_float32 dl[3] = {d.x, d.y, d.z};
            const zk_float32 lo[3] = {object.worldBoundsMin.x, object.worldBoundsMin.y, object.worldBoundsMin.z};
            const zk_float32 hi[3] = {object.worldBoundsMax.x, object.worldBoundsMax.y, object.worldBoundsMax.z};
            for (int axis = 0; axis < 3; ++axis) {
                if (std::fabs(dl[axis]) <= 0.01f) continue;
                const zk_float32 face = dl[axis] < 0.0f ? lo[axis] : hi[axis];
                // The exit through the nearest box face, as a multiple of the ray: from x = 4 with
                // a step of 4 and a face at 5, t is 1.25. Axes with hardly any movement are
                // skipped above because the division would blow up.
                const zk_float32 t = 1.0f + (face - sl[axis]) / dl[axis];
                if (t > 1.0f && t < exitAt) exitAt = t;
            }
            s = Point(Add(s, Scale(d, exitAt - 1.0f)));
            // Start and length grow together, so the sweep back still ends exactly at the pivot
            // side where the outward one began.
            v = Scale(v, exitAt);
        }
        TPXFixedCollisionCollector<kCastHits> back;
        back.m_closest = true;
        back.m_startPoints = true;
        // This is the squared length, so the dot product below divides straight into a fraction:
        // along (0, 0, 4), a hit at z = 3 gives 12 / 16 = 0.75.
        const zk_float32 forwardLength = Dot(along, along);
        if (probe.CastSphere({s, v, blender.currentRow.collisionRadius()}, back) && forwardLength > 0.0f) {
            bool exited[kSeeThroughObjects] = {};
            for (zk_int32 i = 0; i < back.GetCount(); ++i) {
                const PXCollisionHit& hit = *back.GetHit(i);
                for (const PXEntityLink* link : {hit.linkA, hit.linkB}) {
                    MapEntity* entity = MapEntityOf(link);
                    if (!IsObjectKind(entity)) continue;
                    for (zk_int32 j = 0; j < seenCount; ++j) {
                        if (seen[j].object != entity || exited[j]) continue;
                        // The first hit coming back counts as the far side; later hits on the same
                        // object must not overwrite it.
                        exited[j] = true;
                        seen[j].exit = Clamp(Dot(Sub(hit.position, from), along) / forwardLength, 0.0f, 1.0f);
                        if (hideEnabled && CameraFlagOf(entity) == 2) entity->RequestCameraHide();
                    }
                }
            }
        }
        // An exit at or beyond the fraction means the camera would stop inside the object, so it
        // is drawn in to the entry. That may land it in another one, hence the repeat: from 1.0 an
        // object spanning 0.6 to 1.0 gives 0.6, and one spanning 0.4 to 0.7 then gives 0.4. Each
        // object is cleared after use, so the loop ends.
        for (;;) {
            zk_int32 found = -1;
            for (zk_int32 j = 0; j < seenCount && found < 0; ++j)
                if (seen[j].object != nullptr && seen[j].exit >= *fraction) found = j;
            if (found < 0) break;
            *fraction = seen[found].fraction;
            result = true;
            seen[found].object = nullptr;
        }
    }
    // A blocked camera keeps at least a tenth of the span, so it does not end up on the pivot.
    if (result) *fraction = std::max(*fraction, 0.1f);
    return result;
}

// Reports the first wall-like hit of a feeler. The fraction is written just on a hit, so the
// caller has to start it at 1.
bool ExFollowCameraOperator::SideProbe(const CharacterCtrlBase* character, zk_float32* fraction, const Vector4& start,
                                       const Vector4& displacement) {
    using namespace ExFollowCameraOperatorDetail;
    TPXFixedCollisionCollector<kProbeHits> hits;
    hits.m_closest = true;
    hits.m_startPoints = true;
    if (!probe.CastSphere({Point(start), Direction(displacement), blender.currentRow.avoidProbeRadius()}, hits)) return false;
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit& hit = *hits.GetHit(i);
        if (HitsCharacter(hit, character)) continue;
        // Level floors and ceilings are no reason to turn the camera sideways.
        if (NormalNear(hit.normal, 1.0f) || NormalNear(hit.normal, -1.0f)) continue;
        bool skip = false;
        for (const PXEntityLink* link : {hit.linkA, hit.linkB}) {
            const MapEntity* entity = MapEntityOf(link);
            if (IsLayoutType40(entity) || (seeThroughEnabled && IsObjectKind(entity))) skip = true;
        }
        if (skip) continue;
        *fraction = hit.fraction;
        return true;
    }
    return false;
}

// Looks below the character for a floor of layout type 40 and stores its position for the height
// limit in PlaceCamera and the underside test in CameraCast.
bool ExFollowCameraOperator::FloorProbe(const CharacterCtrlBase* character) {
    using namespace ExFollowCameraOperatorDetail;
    const auto* full = dynamic_cast<const CharacterCtrl*>(character);
    const ChrPhysicsCtrl* physics = full != nullptr ? full->GetPhysicsCtrl() : nullptr;
    const ChrPhysicalProxy* proxy = physics != nullptr ? physics->GetProxy() : nullptr;
    Vector4 position;
    character->GetPosition(&position);
    bool result = false;
    if (proxy != nullptr && proxy->IsGroundFound()) {
        floorProbeActive = true;
        // Reaches 5 beyond the character's ground distance: standing at height 10 with ground at 9
        // the length is 6, and the sweep, which starts 2 above the character, runs from 12 down to
        // 6.
        floorProbeLength = Length(Sub(proxy->GetGroundPoint(), position)) + 5.0f;
        floorProbeTimer = 1.0f;
        result = true;
    }
    // Until ground has been found once there is no length worth sweeping; afterwards the probe
    // goes on in the air until StepPivots lets the timer run out.
    if (!floorProbeActive) return result;
    TPXFixedCollisionCollector<kProbeHits> hits;
    hits.m_closest = true;
    hits.m_startPoints = true;
    const Vector4 start{position.x, position.y + 2.0f, position.z, 1.0f};
    if (!probe.CastSphere({start, {0.0f, -floorProbeLength, 0.0f, 0.0f}, 0.3f}, hits)) return result;
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit& hit = *hits.GetHit(i);
        Vector4 normal = hit.normal;
        // A hit without a normal is given a horizontal one, so the slope test rejects it.
        if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) normal = {0.0f, 0.0f, 1.0f, 0.0f};
        // Accepts slopes up to about 53 degrees, whose cosine is 0.6.
        if (!(normal.y > 0.6f)) continue;
        if (!IsLayoutType40(MapEntityOf(hit.linkA)) && !IsLayoutType40(MapEntityOf(hit.linkB))) continue;
        floorSurfaceFound = true;
        floorSurfacePoint = Point(hit.position);
        return true;
    }
    return false;
}
