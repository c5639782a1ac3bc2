/*
 * Moves an orbit camera around a character, driven by one parameter row that is decoded from bytes
 * and checked first. Update looks the row up again, places pivot, eye and look from the stored
 * angles, lets StepOrientation and StepSideAvoidance change those angles, and then uses Cast to
 * pull the eye in front of obstacles. The angles are the state these steps share; SetAngles and
 * GetAngles convert the yaw between the caller's view and the orbit. A row has to be chosen
 * through Setup or SetParamId, as Update leaves the view alone without one.
 */
#include "Title/Source/Game/Camera/MenuCameraOperator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRowBytes.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace MenuCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kDegree = 0.017453292f;
constexpr zk_int32 kCastHits = 10;

using CameraRowBytes::ReadFloat;
using CameraRowBytes::ReadVector;
bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
bool Finite(const Matrix44& m) { return Finite(m.row[0]) && Finite(m.row[1]) && Finite(m.row[2]) && Finite(m.row[3]); }
using ZKVectorHelpers::Lerp;
// With lo not above hi, a NaN v comes out as hi, because the comparison inside std::min is false
// and its first argument is kept. With lo above hi the result is lo.
zk_float32 Clamp(zk_float32 v, zk_float32 lo, zk_float32 hi) { return std::max(lo, std::min(hi, v)); }
// x - 2 pi (the integer nearest to x / 2 pi).
zk_float32 WrapNearest(zk_float32 x) { return x - 2.0f * kPi * std::nearbyint(x / (2.0f * kPi)); }
// The w component tells points from directions: Add gives 1, while Sub, Scale and Direction give
// 0, so that Transform turns a direction without moving it.
Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f}; }
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
Vector4 Scale(const Vector4& v, zk_float32 s) { return {v.x * s, v.y * s, v.z * s, 0.0f}; }
using ZKVectorHelpers::Length;
// A vector shorter than 0.00001, or one of non-finite length, has no usable direction; the
// fallback is then returned as it is, not normalised.
Vector4 Unit(const Vector4& v, const Vector4& fallback) {
    const zk_float32 length = Length(v);
    return length > 0.00001f && std::isfinite(length) ? Scale(v, 1.0f / length) : fallback;
}
Vector4 Direction(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }
Vector4 Transform(const Vector4& p, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &p, &m);
    return out;
}
Vector4 RotateY(const Vector4& v, zk_float32 angle) {
    Matrix44 r;
    MatrixRotationY(&r, angle);
    return Transform(Direction(v), r);
}
// The yaw of a horizontal direction, 0 for a zero one.
zk_float32 YawOf(zk_float32 x, zk_float32 z) { return x == 0.0f && z == 0.0f ? 0.0f : std::atan2(x, z); }
zk_float32 SafeFieldOfView(zk_float32 fov) {
    // A field of view outside (0, pi) has no finite projection; one below a degree is raised to a
    // degree, as the projection's scale overflows near 0.
    if (!(fov > 0.0f && fov < kPi)) return ViewParam::s_defaultFieldOfView;
    return std::max(fov, kDegree);
}
// A sine or cosine kept at least 0.0001 in magnitude, so it can be divided by.
zk_float32 AwayFromZero(zk_float32 v) { return std::fabs(v) < 0.0001f ? std::copysign(0.0001f, v) : v; }
// Compares n with (0, y, 0). A squared distance of 0.001 is a tilt of about 1.8 degrees; a 10
// degree slope has a horizontal part of 0.17, squared 0.03, and is not near.
bool NormalNear(const Vector4& n, zk_float32 y) {
    const zk_float32 dy = n.y - y;
    return n.x * n.x + dy * dy + n.z * n.z < 0.001f;
}
// The character can be on either side of the hit, so both links are checked. A body counts as the
// character's if its owner resolves to it or its physics proxy owns the body; a character that is
// no CharacterCtrl is matched by owner alone.
bool HitsCharacter(const PXCollisionHit& hit, const CharacterCtrlBase& character) {
    const auto* full = dynamic_cast<const CharacterCtrl*>(&character);
    const ChrPhysicsCtrl* physics = full != nullptr ? full->GetPhysicsCtrl() : nullptr;
    const ChrPhysicalProxy* proxy = physics != nullptr ? physics->GetProxy() : nullptr;
    for (const PXEntityLink* link : {hit.linkA, hit.linkB}) {
        if (link == nullptr) continue;
        if (PXUserData::ToGameEntity(link->owner) == &character) return true;
        if (proxy != nullptr && proxy->OwnsBody(link->owner)) return true;
    }
    return false;
}
}  // namespace MenuCameraOperatorDetail

// Decodes into a local row and writes out only once its floats have proved finite, so a rejected
// row leaves the caller's copy unchanged. data must not be null and must hold at least 152 bytes,
// as the last float starts at 148.
bool CameraMenuParamRow::Read(const void* data, CameraMenuParamRow* out) {
    using namespace MenuCameraOperatorDetail;
    const auto* b = static_cast<const zk_uint8*>(data);
    CameraMenuParamRow r;
    r.basePointMode = b[1];
    r.fov = ReadFloat(b, 4);
    r.menuCollisionRadius = ReadFloat(b, 8);
    r.menuPivotOffset = ReadVector(b, 12);
    r.menuLookOffset = ReadVector(b, 24);
    r.menuEyeOffset = ReadVector(b, 36);
    // The order of this list is the byte layout: 23 floats from offset 48 end at 48 + 23 * 4 =
    // 140, where the transition modes begin. Moving or removing an entry shifts those after it.
    zk_float32* const floats[] = {&r.menuYawAccelTime,      &r.menuPitchMin,          &r.menuPitchMax,
                                  &r.menuPitchSpeedSlow,    &r.menuPitchSpeedFast,    &r.menuYawSpeedSlow,
                                  &r.menuYawSpeedFast,      &r.menuPitchSpeedMaxSlow, &r.menuPitchSpeedMaxFast,
                                  &r.menuYawSpeedMaxSlow,   &r.menuYawSpeedMaxFast,   &r.menuStickAngle,
                                  &r.menuPitchSmoothing,    &r.menuAvoidTurnRate,     &r.menuAvoidTurnMax,
                                  &r.menuAvoidTurnDecay,    &r.menuAvoidProbeAngle,   &r.menuAvoidProbeLength,
                                  &r.menuAvoidProbeRadius,  &r.menuAvoidProbeOffset,  &r.menuResetTimeMin,
                                  &r.menuResetTimeMax,      &r.menuResetExponent};
    zk_size_t offset = 48;
    for (zk_float32* field : floats) {
        *field = ReadFloat(b, offset);
        offset += 4;
    }
    // A mode byte of 0 is taken as mode 1.
    r.transitionInMode = b[140] != 0 ? b[140] : 1;
    r.transitionOutMode = b[141] != 0 ? b[141] : 1;
    r.transitionInTime = ReadFloat(b, 144);
    r.transitionOutTime = ReadFloat(b, 148);
    if (!std::isfinite(r.fov) || !std::isfinite(r.menuCollisionRadius) || !Finite(r.menuPivotOffset) ||
        !Finite(r.menuLookOffset) || !Finite(r.menuEyeOffset) || !std::isfinite(r.transitionInTime) ||
        !std::isfinite(r.transitionOutTime))
        return false;
    for (const zk_float32* field : floats)
        if (!std::isfinite(*field)) return false;
    *out = r;
    return true;
}

// Also false while there is no game world or camera manager. A failed lookup does not write to
// out, so the member row keeps its earlier values while m_hasRow turns false.
bool CameraMenuParamRow::Find(zk_int32 id, CameraMenuParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindMenuParam(id) : nullptr;
    return data != nullptr && Read(data, out);
}

MenuCameraOperator::MenuCameraOperator(ZKKR::ZKAllocator* allocator)
    : probe(allocator), m_input(&GetApplicationCameraInput()) {
    m_world = Matrix44::Identity();
    // A lens to blend towards before a row gives one.
    m_fieldOfView = ViewParam::s_defaultFieldOfView;
    m_aspect = 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    UpdateProjection();
}

MenuCameraOperator::~MenuCameraOperator() = default;

// Null brings back the application's input, so m_input is never null and Update reads through it
// without a check. The source is not owned and has to outlive its use here.
void MenuCameraOperator::SetInputSource(const CameraInputSource* source) {
    m_input = source != nullptr ? source : &GetApplicationCameraInput();
}

// True even without a row: the camera keeps its present lens and view, and Update tries the lookup
// again. The angles are not reset, so the first view uses the pitch and yaw already stored.
bool MenuCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 id) {
    using namespace MenuCameraOperatorDetail;
    target.Assign(character);
    rowId = id;
    m_hasRow = CameraMenuParamRow::Find(rowId, &row);
    if (!m_hasRow) return true;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    m_fieldOfView = SafeFieldOfView(row.fov);
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    const Vector4 base = CameraBasePoint(row.basePointMode, target.GetActiveCharacter());
    const Vector4 from = Add(base, CameraStickRules::Turn(row.menuEyeOffset, 0.0f, yaw));
    const Vector4 at = Add(base, CameraStickRules::Turn(row.menuLookOffset, pitch, yaw));
    const Matrix44 world = CameraStickRules::LookAtWorld(from, at);
    // Very large offsets in the row can overflow the matrix; the earlier view then stays and only
    // the lens changes.
    if (Finite(world) && Finite(at)) {
        eye = from;
        look = at;
        m_world = world;
    }
    UpdateProjection();
    return true;
}

// A negative id keeps the current row. An id with no row is still stored, so Update picks the row
// up as soon as the lookup succeeds.
void MenuCameraOperator::SetParamId(zk_int32 id) {
    if (id < 0) return;
    rowId = id;
    m_hasRow = CameraMenuParamRow::Find(rowId, &row);
}

// The offset between the orbit's yaw and the direction the camera looks in. With the pivot offset
// at 0, the eye at (0, 0, -2) and the look point at (1, 0, 0), toPivot has yaw 0 and toLook has
// atan2(1, 2) = 0.46, so the correction is -0.46. SetAngles with a yaw of 1.0 then stores 0.54.
zk_float32 MenuCameraOperator::YawCorrection() const {
    if (!m_hasRow) return 0.0f;
    const Vector4 toPivot = MenuCameraOperatorDetail::Sub(row.menuPivotOffset, row.menuEyeOffset);
    const Vector4 toLook = MenuCameraOperatorDetail::Sub(row.menuLookOffset, row.menuEyeOffset);
    return -MenuCameraOperatorDetail::YawOf(toPivot.x, toPivot.z) - MenuCameraOperatorDetail::YawOf(toLook.x, toLook.z);
}

// The correction comes from the current row, so the row should be set before the angles. If it
// changes afterwards, GetAngles and GetYaw undo a different correction and return another yaw than
// was set.
void MenuCameraOperator::SetAngles(zk_float32 newPitch, zk_float32 newYaw) {
    pitch = newPitch;
    yaw = newYaw + YawCorrection();
}

void MenuCameraOperator::GetAngles(zk_float32* outPitch, zk_float32* outYaw) const {
    *outPitch = pitch;
    *outYaw = yaw - YawCorrection();
}

zk_float32 MenuCameraOperator::GetYaw() const { return yaw - YawCorrection(); }

void MenuCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    *state = CameraRowDefaultState<CameraMenuParamRow>(rowId, 0.3f);
}

void MenuCameraOperator::Update(zk_float32 dt) {
    using namespace MenuCameraOperatorDetail;
    CharacterCtrlBase* character = target.GetActiveCharacter();
    m_hasRow = CameraMenuParamRow::Find(rowId, &row);
    // The view stays as it was, and a pending reset request waits for the next update that gets
    // past this point.
    if (character == nullptr || !m_hasRow) return;
    // Kept for two uses: as fallback axes when a new direction has no length, and as the view to
    // return to when the results overflow.
    const Matrix44 keptWorld = m_world;
    const Vector4 keptEye = eye, keptLook = look, keptPivot = pivot;

    // 1. Lens and speeds (the camera speed of the previous update's input).
    m_fieldOfView = SafeFieldOfView(row.fov);
    // Squaring gives finer control at low settings: a speed of 50 is 0.5 here, so k is 0.25 and
    // the speeds lie a quarter of the way from slow to fast.
    const zk_float32 k = cameraSpeed * cameraSpeed;
    pitchSpeed = Lerp(row.menuPitchSpeedSlow, row.menuPitchSpeedFast, k);
    yawSpeed = Lerp(row.menuYawSpeedSlow, row.menuYawSpeedFast, k);
    pitchSpeedMax = Lerp(row.menuPitchSpeedMaxSlow, row.menuPitchSpeedMaxFast, k);
    yawSpeedMax = Lerp(row.menuYawSpeedMaxSlow, row.menuYawSpeedMaxFast, k);

    // 2. Points.
    Matrix44 characterWorld;
    character->GetWorldMatrix(&characterWorld);
    const Vector4 base = CameraBasePoint(row.basePointMode, character);
    // The pivot offset turns with the character, the eye and look offsets with the camera's own
    // angles. Those angles date from before this update's input, so what steps 4 and 5 change
    // shows one update later.
    pivot = Add(base, Transform(Direction(row.menuPivotOffset), characterWorld));
    eye = Add(pivot, CameraStickRules::Turn(row.menuEyeOffset, pitch, yaw));
    look = Add(pivot, CameraStickRules::Turn(row.menuLookOffset, pitch, yaw));

    // 3. Input.
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const CameraSettings settings = cameras != nullptr ? cameras->GetSettings() : CameraSettings();
    wallAvoidMode = settings.wallAvoidance;
    cameraSpeed = static_cast<zk_float32>(settings.speed) / 100.0f;
    CameraInputFrame input;
    m_input->Read(&input);
    const zk_float32 h = input.rightStickX * (settings.reverseHorizontal ? -1.0f : 1.0f);
    // The stick's Y is negated by default; the reverse setting keeps its sign.
    const zk_float32 v = input.rightStickY * (settings.reverseVertical ? 1.0f : -1.0f);
    // Both flags together ask for an eased turn. With resetRequested alone, StepOrientation jumps
    // to the character's facing at once.
    if ((input.buttonWords[2] & kResetButton) != 0) {
        resetRequested = true;
        resetTurning = true;
    }
    manual = h != 0.0f || v != 0.0f;
    // Moving the stick stops a turn under way, but not one requested in this very update.
    if (manual && !resetRequested) resetTurning = false;

    // 4, 5. Orientation and side avoidance.
    StepOrientation(dt, *character, h, v);
    // Has to come before the placement: the probes are laid around the line from pivot to eye, and
    // pulling the eye towards the base point would bend that line.
    StepSideAvoidance(dt, *character);

    // 6. Placement: pulled in front of what lies between the base point and the eye.
    const Vector4 span = Sub(eye, base);
    zk_float32 fraction = 1.0f;
    // Eye and look shrink towards the base point by the same fraction, which keeps the view
    // direction. With the eye 4 units out and a hit at 0.5, the eye stops at 2 units. At 0 both
    // fall on the base point and forward takes its fallback.
    if (Length(span) >= 0.00001f && Cast(*character, base, span, row.menuCollisionRadius, false, &fraction)) {
        eye = Add(base, Scale(span, fraction));
        look = Add(base, Scale(Sub(look, base), fraction));
    }
    Vector4 forward = Unit(Sub(look, eye), Direction(keptWorld.row[2]));
    // A view straight up or down has no horizontal part to build the right axis from, so the
    // previous forward is used.
    if (forward.x * forward.x + forward.z * forward.z < 0.00001f * 0.00001f) forward = Direction(keptWorld.row[2]);
    const Vector4 right = Unit({forward.z, 0.0f, -forward.x, 0.0f}, Direction(keptWorld.row[0]));
    const Vector4 up = Unit({forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                             forward.x * right.y - forward.y * right.x, 0.0f},
                            Direction(keptWorld.row[1]));
    m_world.row[0] = right;
    m_world.row[1] = up;
    m_world.row[2] = forward;
    m_world.row[3] = {eye.x, eye.y, eye.z, 1.0f};

    // Values from a row that overflow must not reach the view: the camera stays where it was.
    if (!Finite(m_world) || !Finite(eye) || !Finite(look) || !Finite(pivot) || !std::isfinite(pitch) ||
        !std::isfinite(yaw)) {
        m_world = keptWorld;
        eye = keptEye;
        look = keptLook;
        pivot = keptPivot;
        // A non-finite angle would fail the same test in later updates and freeze the camera, so
        // both angles start again from 0.
        if (!std::isfinite(pitch) || !std::isfinite(yaw)) pitch = yaw = 0.0f;
        if (!std::isfinite(avoidYawStep)) avoidYawStep = 0.0f;
        if (!std::isfinite(yawAccel)) yawAccel = 0.0f;
    }
    resetRequested = false;

    // 7. Phantom, camera noise, projection.
    Vector4 position;
    character->GetPosition(&position);
    // Row 3 is final here, after the placement and the fallback. The noise below turns only rows 0
    // to 2, and eye, look and the angles stay free of it.
    probe.SetSegment(position, m_world.row[3], row.menuCollisionRadius);
    if (RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr) {
        Vector4 angles{0.0f, 0.0f, 0.0f, 0.0f};
        rumble->GetCameraNoise(&angles, position, 255u);
        if (Finite(angles) && (angles.x != 0.0f || angles.y != 0.0f || angles.z != 0.0f)) {
            Matrix44 noise;
            MatrixFromEulerAngles(angles, &noise);
            for (int i = 0; i < 3; ++i) m_world.row[i] = Transform(Direction(m_world.row[i]), noise);
        }
    }
    UpdateProjection();
}

// Takes one case per update, in this order: a reset request, a turn under way, the stick. The
// first two return early, so the stick has no say in the angles during a turn.
void MenuCameraOperator::StepOrientation(zk_float32 dt, const CharacterCtrlBase& character, zk_float32 h,
                                         zk_float32 v) {
    using namespace MenuCameraOperatorDetail;
    if (resetRequested) {
        if (resetImmediate) {
            pitch = turnTargetPitch;
            yaw = turnTargetYaw;
            resetImmediate = false;
            return;
        }
        Matrix44 world;
        character.GetWorldMatrix(&world);
        const zk_float32 facing = YawOf(world.row[2].x, world.row[2].z);
        if (!resetTurning) {
            pitch = 0.0f;
            yaw = facing;
            return;
        }
        GameWorld* game = GetGameWorld();
        const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
        const bool keepPitch = cameras != nullptr && cameras->GetSettings().keepPitchOnReset;
        // Only the start of the turn is recorded; its first step comes with the next update. The
        // duration grows with the angle: with times of 0.2 and 0.6, a facing 90 degrees away takes
        // 0.4.
        turnElapsed = 0.0f;
        turnDuration = Lerp(row.menuResetTimeMin, row.menuResetTimeMax,
                            std::fabs(CameraStickRules::Wrap(facing - yaw)) / kPi);
        turnTargetPitch = keepPitch ? pitch : 0.0f;
        turnTargetYaw = facing;
        turnStartPitch = pitch;
        turnStartYaw = yaw;
        return;
    }
    if (resetTurning) {
        turnElapsed += dt;
        zk_float32 e = 1.0f;
        if (turnDuration > 0.01f) {
            // With a duration of 0.4, 0.1 elapsed and an exponent of 2, u is 0.75 and e is 1 -
            // 0.5625 = 0.4375: the turn starts fast and slows down. Holding u at 0 or more avoids
            // a negative base in pow once the time is up.
            const zk_float32 u = std::max(0.0f, 1.0f - turnElapsed / turnDuration);
            e = 1.0f - std::pow(u, row.menuResetExponent);
            // An exponent of 0 or below has no ease from start to target: the turn ends at once.
            if (!(e >= 0.0f && e <= 1.0f)) e = 1.0f;
        }
        pitch = Lerp(turnStartPitch, turnTargetPitch, e);
        // Measured back from the target, so e = 0 gives the start and e = 1 the target. The
        // wrapped difference takes the shorter way: from 170 to -170 degrees it turns 20, not 340.
        yaw = CameraStickRules::Wrap(turnTargetYaw - CameraStickRules::Wrap(turnTargetYaw - turnStartYaw) * (1.0f - e));
        if (e >= 1.0f) resetTurning = false;
        return;
    }
    if (!manual) return;
    // True for a stick at its rim and within menuStickAngle of the horizontal; only such a push
    // builds up yawAccel.
    const bool fullStick = std::sqrt(h * h + v * v) > 0.998f && std::fabs(h) > std::cos(row.menuStickAngle);
    if (fullStick) {
        const zk_float32 sign = h > 0.0f ? 1.0f : -1.0f;
        // Changing sides starts the build-up again from 0. With menuYawAccelTime 0.5 and dt 1/60
        // each step is 1/30, so full speed takes 30 updates; a time of 0 or below gives it at
        // once.
        if (yawAccel * sign < 0.0f) yawAccel = 0.0f;
        const zk_float32 step = row.menuYawAccelTime > 0.0f ? dt / row.menuYawAccelTime : 1.0f;
        yawAccel = Clamp(yawAccel + sign * step, -1.0f, 1.0f);
    } else {
        yawAccel = 0.0f;
    }
    if (yawAccel != 0.0f) {
        const zk_float32 sign = h > 0.0f ? 1.0f : -1.0f;
        yaw = WrapNearest(yaw + sign * dt * Lerp(yawSpeed, yawSpeedMax, std::fabs(yawAccel)));
        const zk_float32 s = AwayFromZero(std::sin(row.menuStickAngle));
        // The height of the stick within the angle picks a pitch to settle at. With a stick angle
        // of 30 degrees s is 0.5, so v = 0.25 aims at half of menuPitchMax, and v = -0.25 at half
        // of menuPitchMin. Each update covers the share menuPitchSmoothing of what remains.
        const zk_float32 goal = v > 0.0f ? Clamp(v / s * row.menuPitchMax, 0.0f, row.menuPitchMax)
                                         : Clamp(v / -s * row.menuPitchMin, row.menuPitchMin, 0.0f);
        pitch = Clamp(pitch + (goal - pitch) * row.menuPitchSmoothing, row.menuPitchMin, row.menuPitchMax);
    } else {
        pitch = Clamp(WrapNearest(pitch + dt * v * pitchSpeed), row.menuPitchMin, row.menuPitchMax);
        yaw = WrapNearest(yaw + dt * h * yawSpeed);
    }
}

// Swings the yaw away from a wall that blocks just one side. Stick input, a running turn or the
// setting clears avoidActive, and only an update with both sides free sets it again, so a camera
// the player has left beside a wall is not pushed away at once.
void MenuCameraOperator::StepSideAvoidance(zk_float32 dt, const CharacterCtrlBase& character) {
    using namespace MenuCameraOperatorDetail;
    if (!wallAvoidMode || manual || resetTurning) {
        avoidActive = false;
        return;
    }
    bool hitLeft = false;
    bool hitRight = false;
    zk_float32 fractionLeft = 1.0f;
    zk_float32 fractionRight = 1.0f;
    if (row.menuAvoidProbeLength > 0.0001f) {
        const Vector4 dir = Unit(Sub(eye, pivot), {0.0f, 0.0f, 0.0f, 0.0f});
        const zk_float32 s = AwayFromZero(std::sin(row.menuAvoidProbeAngle));
        const zk_float32 c = AwayFromZero(std::cos(row.menuAvoidProbeAngle));
        // The start points lie beside the pivot. For a level dir the parts along it cancel,
        // leaving a sideways shift of offset / cos(angle): with 30 degrees and an offset of 0.3,
        // l1 is 0.6, l2 is 0.69 and the shift is 0.35. AwayFromZero keeps both divisions finite.
        const zk_float32 l1 = row.menuAvoidProbeOffset / s;
        const zk_float32 l2 = l1 / c;
        for (const zk_float32 side : {1.0f, -1.0f}) {
            const Vector4 turned = RotateY(dir, side * row.menuAvoidProbeAngle);
            const Vector4 start = Add(Sub(pivot, Scale(dir, l1)), Scale(turned, l2));
            zk_float32& fraction = side > 0.0f ? fractionLeft : fractionRight;
            (side > 0.0f ? hitLeft : hitRight) = Cast(character, start, Scale(turned, row.menuAvoidProbeLength),
                                                      row.menuAvoidProbeRadius, true, &fraction);
        }
    }
    bool driven = false;
    if (!hitLeft && !hitRight) {
        avoidActive = true;
    } else if (hitLeft != hitRight) {
        // A wall on the left of the orbit swings the camera to the right of it (a smaller yaw).
        auto weight = [](zk_float32 f) { return f < 0.5f ? 1.0f : Clamp(1.0f - (f - 0.5f), 0.0f, 1.0f); };
        // A near wall pushes harder: a hit at fraction 0.3 weighs 1, one at 0.75 weighs 0.75 and
        // one at 1 weighs 0.5.
        const zk_float32 step = row.menuAvoidTurnRate * dt * weight(hitLeft ? fractionLeft : fractionRight);
        avoidYawStep += hitLeft ? step : -step;
        driven = true;
    }
    if (!avoidActive || avoidYawStep == 0.0f) return;
    const zk_float32 limit = std::fabs(row.menuAvoidTurnMax * dt);
    // The step is an angle per update, carried from one update to the next. With both sides
    // blocked or both free nothing drives it, and the decay factor shrinks it instead.
    avoidYawStep = Clamp(avoidYawStep * (driven ? 1.0f : row.menuAvoidTurnDecay), -limit, limit);
    // Lets a fading swing end: with a decay of 0.5, 3 degrees become 1.5 and then 0.75, which is
    // dropped to 0.
    if (std::fabs(avoidYawStep) < kDegree) avoidYawStep = 0.0f;
    yaw = WrapNearest(yaw - avoidYawStep);
}

// Sweeps a sphere along displacement and reports the first hit that counts, out of at most ten
// collected. fraction is written only when the result is true, so callers set it to 1 beforehand.
// Non-finite input counts as no hit, and a negative radius is raised to 0.
bool MenuCameraOperator::Cast(const CharacterCtrlBase& character, const Vector4& from, const Vector4& displacement,
                              zk_float32 radius, bool sideProbe, zk_float32* fraction) {
    using namespace MenuCameraOperatorDetail;
    if (!Finite(from) || !Finite(displacement) || !std::isfinite(radius)) return false;
    TPXFixedCollisionCollector<kCastHits> hits;
    hits.m_closest = true;
    hits.m_startPoints = true;
    const Vector4 start{from.x, from.y, from.z, 1.0f};
    if (!probe.CastSphere({start, Direction(displacement), std::max(0.0f, radius)}, hits)) return false;
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit& hit = *hits.GetHit(i);
        // The sweep starts close to the character, whose own body would otherwise hold the camera
        // in.
        if (HitsCharacter(hit, character)) continue;
        // Floors and ceilings do not turn the camera aside.
        if (sideProbe && (NormalNear(hit.normal, 1.0f) || NormalNear(hit.normal, -1.0f))) continue;
        *fraction = Clamp(hit.fraction, 0.0f, 1.0f);
        return true;
    }
    return false;
}
