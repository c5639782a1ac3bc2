/*
 * Runs an orbit camera that follows a character, easing three points (base, eye, look) towards
 * goals built from a parameter row. Setup must come first: it stores the character and row id that
 * Update resolves again on each call. Update turns stick input into speeds, speeds into yaw and
 * pitch, and those angles into offsets from the base, then builds the camera's world matrix from
 * the eased eye and look. The rate, clamp, wrap and turn rules are free functions without state.
 * Angles are in radians.
 */
#include "Title/Source/Game/Camera/NormalCameraOperator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRowBytes.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace NormalCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kHalfPi = 1.5707963f;

using CameraRowBytes::ReadFloat;
using CameraRowBytes::ReadVector;
bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Whether translation applies depends on w: a point carries 1, a direction carries 0.
Vector4 Transform(const Vector4& p, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &p, &m);
    return out;
}
Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f}; }
// Covers a share of the remaining gap, so callers cap the share at 1 to avoid overshooting. With
// rate 6 and dt 1/60 the share is 0.1; rate 10 with dt 0.2 would give 2 and is capped.
Vector4 Approach(const Vector4& from, const Vector4& to, zk_float32 share) {
    return {from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share, from.z + (to.z - from.z) * share, 1.0f};
}
}  // namespace NormalCameraOperatorDetail

Vector4 CameraBasePoint(zk_uint8 mode, const CharacterCtrlBase* character) {
    if (character == nullptr || mode > 2) return {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 position;
    character->GetPosition(&position);
    position.w = 1.0f;
    if (mode == 0) return position;
    const auto* full = dynamic_cast<const CharacterCtrl*>(character);
    const ChrAttributeRecord* attributes = full != nullptr ? full->GetAttributeRecord() : nullptr;
    const zk_float32 height = attributes != nullptr ? attributes->heightReference : 0.0f;
    position.y += mode == 1 ? height * 0.5f : height;
    return position;
}

// Sweeps a sphere of radius 0.3 from the start to the goal and shortens the move to the hit. True
// means the goal was rewritten; without a world or a hit it stays as passed, its y included.
bool ClipHorizontalMove(Vector4* goal, const Vector4& from) {
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return false;
    PXSphereCastInput input;
    input.Init({{from.x, from.y, from.z, 1.0f}, {goal->x - from.x, goal->y - from.y, goal->z - from.z, 0.0f}, 0.3f}, 31u);
    TPXFixedCollisionCollector<1> hits;
    hits.m_closest = false;
    hits.m_startPoints = false;
    world->CastSphere(input, hits);
    if (hits.GetCount() == 0) return false;
    const PXCollisionHit& hit = *hits.GetHit(0);
    // A hit without the cast-point flag counts as fraction 0, which puts the goal back at the
    // start. Otherwise a move from x 0 to x 4 with fraction 0.25 ends at x 1, and y is always the
    // start's.
    const zk_float32 f = (hit.flags & PXCollisionHit::kFlagCastPoint) != 0 ? hit.fraction : 0.0f;
    *goal = {from.x + (goal->x - from.x) * f, from.y, from.z + (goal->z - from.z) * f, from.w};
    return true;
}

// Needs at least 88 readable bytes, the last float starting at offset 84. Fills a local row first,
// so a rejected one leaves the output untouched.
bool CameraNormalParamRow::Read(const void* data, CameraNormalParamRow* out) {
    using namespace NormalCameraOperatorDetail;
    const auto* b = static_cast<const zk_uint8*>(data);
    CameraNormalParamRow row;
    row.basePointMode = b[1];
    row.fov = ReadFloat(b, 4);
    row.baseOffset = ReadVector(b, 8);
    row.baseRate = ReadFloat(b, 20);
    row.lookOffset = ReadVector(b, 24);
    row.lookRate = ReadFloat(b, 36);
    row.eyeOffset = ReadVector(b, 40);
    row.eyeRate = ReadFloat(b, 52);
    row.yawSpeed = ReadFloat(b, 56);
    row.yawAccel = ReadFloat(b, 60);
    row.yawDecel = ReadFloat(b, 64);
    row.pitchSpeed = ReadFloat(b, 68);
    row.pitchAccel = ReadFloat(b, 72);
    row.pitchDecel = ReadFloat(b, 76);
    row.pitchLowMargin = ReadFloat(b, 80);
    row.pitchHighMargin = ReadFloat(b, 84);
    const zk_float32 values[] = {row.fov,       row.baseRate,   row.lookRate,      row.eyeRate,
                                 row.yawSpeed,  row.yawAccel,   row.yawDecel,      row.pitchSpeed,
                                 row.pitchAccel, row.pitchDecel, row.pitchLowMargin, row.pitchHighMargin};
    // A NaN let through here would stay in the eased points and speeds, since each frame builds on
    // the last.
    for (zk_float32 v : values)
        if (!std::isfinite(v)) return false;
    if (!Finite(row.baseOffset) || !Finite(row.lookOffset) || !Finite(row.eyeOffset)) return false;
    *out = row;
    return true;
}

bool CameraNormalParamRow::Find(zk_int32 id, CameraNormalParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindNormalParam(id) : nullptr;
    return data != nullptr && Read(data, out);
}

zk_float32 CameraStickRules::StepSpeed(zk_float32 speed, zk_float32 goal, zk_float32 input, zk_float32 accel,
                                       zk_float32 decel, zk_float32 dt) {
    // No input, or a goal on the other side of zero, brakes towards zero and stops there, so a
    // reversal passes through rest. Speed 1 with goal -2, decel 4 and dt 0.1 gives 0.6.
    if (std::fabs(input) < 0.001f || speed * goal < 0.0f) {
        const zk_float32 step = decel * dt;
        return speed > 0.0f ? std::max(0.0f, speed - step) : std::min(0.0f, speed + step);
    }
    // Input scales the rate here as well as the goal at the caller: half stick with accel 4 and dt
    // 0.1 steps by 0.2. Easing the stick back without releasing it also slows at this rate, not at
    // decel.
    const zk_float32 step = accel * dt * std::fabs(input);
    return speed < goal ? std::min(goal, speed + step) : std::max(goal, speed - step);
}

// The margins are distances from straight down and straight up: 0.2 on both sides keeps pitch
// within about -1.37 to 1.37. Only speed pushing further out is cleared, so moving back inside is
// not delayed.
void CameraStickRules::ClampPitch(zk_float32* pitch, zk_float32* speed, zk_float32 lowMargin, zk_float32 highMargin) {
    using NormalCameraOperatorDetail::kHalfPi;
    const zk_float32 lo = lowMargin - kHalfPi;
    const zk_float32 hi = kHalfPi - highMargin;
    if (*pitch < lo) {
        *pitch = lo;
        if (*speed < 0.0f) *speed = 0.0f;
    } else if (*pitch > hi) {
        *pitch = hi;
        if (*speed > 0.0f) *speed = 0.0f;
    }
}

// Brings an angle to within half a turn of zero by removing whole turns. The half turn added takes
// the sign of x because trunc rounds towards zero: 4 becomes about -2.28 and -4 becomes 2.28.
zk_float32 CameraStickRules::Wrap(zk_float32 x) {
    using NormalCameraOperatorDetail::kPi;
    return x - std::trunc((x + std::copysign(kPi, x)) / (2.0f * kPi)) * (2.0f * kPi);
}

// LookAt takes a direction, not a point, and yields a view matrix; the inverse is the camera's
// placement in the world. The two points must differ, or there is no direction.
Matrix44 CameraStickRules::LookAtWorld(const Vector4& eye, const Vector4& at) {
    const Vector4 direction{at.x - eye.x, at.y - eye.y, at.z - eye.z, 0.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 from{eye.x, eye.y, eye.z, 1.0f};
    Matrix44 view;
    Matrix44::LookAt(&view, &from, &direction, &up);
    return Matrix44::Inverse(&view);
}

// Pitch is applied before yaw, so the tilt is about the camera's own side axis at any yaw; the
// other order would tilt about the world's X axis.
Vector4 CameraStickRules::Turn(const Vector4& offset, zk_float32 pitch, zk_float32 yaw) {
    Matrix44 x;
    Matrix44 y;
    MatrixRotationX(&x, pitch);
    MatrixRotationY(&y, yaw);
    const Vector4 v{offset.x, offset.y, offset.z, 0.0f};
    return NormalCameraOperatorDetail::Transform(NormalCameraOperatorDetail::Transform(v, x), y);
}

// Fails only when Initialize does, before the target or id change. A missing row still returns
// true and leaves lens and view as they were, while Update keeps looking for the id.
bool NormalCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 id) {
    using namespace NormalCameraOperatorDetail;
    if (!Initialize()) return false;
    target.Assign(character);
    rowId = id;
    CameraNormalParamRow row;
    if (CameraNormalParamRow::Find(rowId, &row)) {
        zk_uint32 width = 0;
        zk_uint32 height = 0;
        GetDrawScreenSize(&width, &height);
        m_fieldOfView = row.fov;
        m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
        m_near = kNear;
        m_far = kFar;
        const Vector4 at = CameraBasePoint(row.basePointMode, target.GetActiveCharacter());
        const Vector4 from = Add(at, CameraStickRules::Turn(row.eyeOffset, 0.0f, yaw));
        look = Add(at, CameraStickRules::Turn(row.lookOffset, pitch, yaw));
        m_world = CameraStickRules::LookAtWorld(from, look);
    }
    if (m_fieldOfView > 0.0f && m_fieldOfView < kPi) UpdateProjection();
    return true;
}

void NormalCameraOperator::Update(zk_float32 dt) {
    using namespace NormalCameraOperatorDetail;
    using namespace CameraStickRules;
    CharacterCtrlBase* character = target.GetActiveCharacter();
    CameraNormalParamRow row;
    // Without a character or row the frame is skipped whole: view, angles and speeds keep their
    // last values.
    if (character == nullptr || !CameraNormalParamRow::Find(rowId, &row)) return;
    m_fieldOfView = row.fov;
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const CameraSettings settings = cameras != nullptr ? cameras->GetSettings() : CameraSettings();
    CameraInputFrame input;
    GetApplicationCameraInput().Read(&input);
    const zk_float32 h = input.rightStickX * (settings.reverseHorizontal ? -1.0f : 1.0f);
    const zk_float32 v = input.rightStickY * (settings.reverseVertical ? 1.0f : -1.0f);
    if ((input.buttonWords[0] & 0x800u) != 0) resetRequested = true;
    yawSpeed = StepSpeed(yawSpeed, row.yawSpeed * h, h, row.yawAccel, row.yawDecel, dt);
    pitchSpeed = StepSpeed(pitchSpeed, row.pitchSpeed * v, v, row.pitchAccel, row.pitchDecel, dt);
    yaw = Wrap(yaw + yawSpeed * dt);
    pitch = Wrap(pitch + pitchSpeed * dt);
    ClampPitch(&pitch, &pitchSpeed, row.pitchLowMargin, row.pitchHighMargin);
    // Runs after the stick step, so that frame's turn is discarded too, and clearing the speeds
    // stops the camera drifting off zero.
    if (resetRequested) {
        yaw = pitch = yawSpeed = pitchSpeed = 0.0f;
        resetRequested = false;
    }
    Matrix44 world;
    character->GetWorldMatrix(&world);
    // With w 0 the offset turns with the character but takes no translation, as the base point
    // already holds the position.
    const Vector4 turned = Transform({row.baseOffset.x, row.baseOffset.y, row.baseOffset.z, 0.0f}, world);
    baseGoal = Add(CameraBasePoint(row.basePointMode, character), turned);
    base = Approach(base, baseGoal, std::min(row.baseRate * dt, 1.0f));
    // Eye and look goals hang from the eased base, not its goal, so base must be stepped first and
    // its lag carries into both.
    eyeGoal = Add(base, Turn(row.eyeOffset, pitch, yaw));
    eye = Approach(eye, eyeGoal, std::min(row.eyeRate * dt, 1.0f));
    lookGoal = Add(base, Turn(row.lookOffset, pitch, yaw));
    look = Approach(look, lookGoal, std::min(row.lookRate * dt, 1.0f));
    m_world = LookAtWorld(eye, look);
    // Read checks only that the field of view is finite; outside 0 to pi the previous projection
    // stays.
    if (m_fieldOfView > 0.0f && m_fieldOfView < kPi) UpdateProjection();
}
