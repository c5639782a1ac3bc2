/*
 * Turns the camera stick, mouse drags and the wheel into an orbit matrix about the local player.
 * HandleDebugInput only records what the mouse did; Update applies the records, clears them and
 * rebuilds the matrix, so a mouse event shows at the next Update at the earliest. The horizontal
 * direction is kept as a vector and the pitch as a separate clamped angle, and both are joined
 * into one quaternion that turns the axes and the camera offset alike.
 */
#include "Title/Source/Game/Camera/PlayerCameraOperator.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Camera/DebugCameraInput.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace PlayerCameraOperatorDetail {
constexpr zk_int32 kWheelEvent = 10;
// Bit masks into the event's flags, tested separately, so one move with both bits set turns and
// pans.
constexpr zk_uint32 kTurnButton = 1;
constexpr zk_uint32 kPanButton = 2;

zk_float32 Clamp(zk_float32 v, zk_float32 lo, zk_float32 hi) { return std::max(lo, std::min(hi, v)); }
using ZKVectorHelpers::Cross;
zk_float32 Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector stays zero instead of being divided by its length; Update tests for that result.
Vector4 Normalised(const Vector4& v) {
    const zk_float32 length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Vector4{v.x / length, v.y / length, v.z / length, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
Vector4 NormalisedQuaternion(const Vector4& q) {
    const zk_float32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0.0f ? Vector4{q.x / length, q.y / length, q.z / length, q.w / length}
                         : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}
Vector4 AxisAngle(const Vector4& axis, zk_float32 angle) {
    const zk_float32 s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}
// a then b: the product b x a.
Vector4 Then(const Vector4& a, const Vector4& b) {
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}
// q x v x q^-1 for a unit quaternion.
Vector4 Rotate(const Vector4& q, const Vector4& v) {
    // The expanded form v + 2w(u x v) + 2u x (u x v), which needs only two cross products but
    // holds for unit length alone.
    const Vector4 u{q.x, q.y, q.z, 0.0f};
    const Vector4 t = Cross(u, v);
    const Vector4 t2{t.x * 2.0f, t.y * 2.0f, t.z * 2.0f, 0.0f};
    const Vector4 c = Cross(u, t2);
    return {v.x + q.w * t2.x + c.x, v.y + q.w * t2.y + c.y, v.z + q.w * t2.z + c.z, 0.0f};
}
Vector4 RotateAboutY(const Vector4& v, zk_float32 angle) {
    return Rotate(AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, angle), v);
}
}  // namespace PlayerCameraOperatorDetail

PlayerCameraOperator::PlayerCameraOperator() : m_input(&GetApplicationDebugCameraInput()) {
    m_world = Matrix44::Identity();
    m_fieldOfView = kFieldOfView;
    m_aspect = 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    UpdateProjection();
}

// Null selects the application's input, so m_input is never null and Update can use it untested.
void PlayerCameraOperator::SetInputSource(const DebugCameraInput* source) {
    m_input = source != nullptr ? source : &GetApplicationDebugCameraInput();
}

bool PlayerCameraOperator::Initialize() {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    // With a zero size the aspect set earlier stays, 16:9 after construction.
    if (width != 0 && height != 0) m_aspect = static_cast<zk_float32>(width) / static_cast<zk_float32>(height);
    UpdateProjection();
    return true;
}

Vector4 PlayerCameraOperator::ShortestRotation(const Vector4& a, const Vector4& b) {
    using namespace PlayerCameraOperatorDetail;
    const zk_float32 d = Dot(a, b);
    if (d > 0.99999f) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (d < -0.99999f) {
        // For a = +z this axis is +y, so turning to a heading of -z goes about the vertical and
        // keeps the horizon level. An a along x gives a zero cross product, hence the second try
        // with y.
        Vector4 axis = Cross(a, {1.0f, 0.0f, 0.0f, 0.0f});
        if (Dot(axis, axis) < 1.1920929e-7f) axis = Cross(a, {0.0f, 1.0f, 0.0f, 0.0f});
        axis = Normalised(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The half-angle form: (a x b, 1 + a.b) scaled to unit length.
    const Vector4 c = Cross(a, b);
    // For perpendicular vectors d is 0 and s is 1.4142, giving the axis times 0.7071 and w 0.7071,
    // a quarter turn. The return for opposite vectors above keeps s away from 0.
    const zk_float32 s = std::sqrt((1.0f + d) * 2.0f);
    return NormalisedQuaternion({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

void PlayerCameraOperator::Update(zk_float32 dt) {
    using namespace PlayerCameraOperatorDetail;
    GameWorld* game = GetGameWorld();
    CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    // Leaving here also keeps the recorded mouse input pending, as it is cleared further down.
    if (player == nullptr) return;
    Vector4 position;
    player->GetPosition(&position);
    targetPoint = {position.x + panOffset.x, position.y + panOffset.y, position.z + panOffset.z, 1.0f};

    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    if (const AppPadState* pad = m_input->GetPadState()) {
        x = pad->floats[2];
        y = pad->floats[3];
    }
    // Decay first, then the stick's push, then the limit. At the defaults with a full stick and
    // 1/60 s, the rate keeps 0.794 of itself and gains 0.524, so it settles near 2.54, below the
    // limit of 3.14.
    pitchRate = Clamp(pitchRate * std::exp2(-pitchDamping * dt) - pitchAcceleration * pitchRateLimit * dt * y,
                      -pitchRateLimit, pitchRateLimit);
    yawRate = Clamp(yawRate * std::exp2(-yawDamping * dt) + yawAcceleration * yawRateLimit * dt * x, -yawRateLimit,
                    yawRateLimit);

    if (yawRate != 0.0f) heading = RotateAboutY(heading, yawRate * dt);
    // Mouse travel is a distance, so no frame time enters: 600 units of travel give a turnDelta of
    // 1 and a yaw of 1.57, a quarter turn.
    if (turnDelta[0] != 0.0f) heading = RotateAboutY(heading, turnDelta[0] * yawRateLimit);
    if (pitchRate != 0.0f) pitch = Clamp(pitch + pitchRate * dt, minimumPitch, maximumPitch);
    if (turnDelta[1] != 0.0f) pitch = Clamp(pitch - turnDelta[1] * pitchRateLimit, minimumPitch, maximumPitch);
    turnDelta[0] = turnDelta[1] = 0.0f;

    // The pitch first, then the turn from +z onto the heading.
    Vector4 direction = Normalised(heading);
    // ShortestRotation needs unit vectors, so a zero heading is replaced by +z.
    if (Dot(direction, direction) == 0.0f) direction = {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 q = NormalisedQuaternion(
        Then(AxisAngle({-1.0f, 0.0f, 0.0f, 0.0f}, pitch), ShortestRotation({0.0f, 0.0f, 1.0f, 0.0f}, direction)));
    Matrix44 rotation = Matrix44::Identity();
    rotation.row[0] = Rotate(q, {1.0f, 0.0f, 0.0f, 0.0f});
    rotation.row[1] = Rotate(q, {0.0f, 1.0f, 0.0f, 0.0f});
    rotation.row[2] = Rotate(q, {0.0f, 0.0f, 1.0f, 0.0f});

    // A pan moves along last frame's axes; it shows from the next frame on.
    if (panDelta[1] != 0.0f) {
        const Vector4& up = previousOrientation.row[1];
        panOffset = {panOffset.x + up.x * panDelta[1], panOffset.y + up.y * panDelta[1], panOffset.z + up.z * panDelta[1],
                     0.0f};
    }
    if (panDelta[0] != 0.0f) {
        const Vector4& right = previousOrientation.row[0];
        panOffset = {panOffset.x - right.x * panDelta[0], panOffset.y - right.y * panDelta[0],
                     panOffset.z - right.z * panDelta[0], 0.0f};
    }
    panDelta[0] = panDelta[1] = 0.0f;
    if (wheel != 0) {
        // Only the wheel's sign counts; one step up takes an offset of -10.5 to -11.55.
        const zk_float32 scale = wheel > 0 ? 1.1f : 0.9f;
        cameraOffset = {cameraOffset.x * scale, cameraOffset.y * scale, cameraOffset.z * scale, 0.0f};
    }
    wheel = 0;

    previousOrientation = rotation;
    previousOrientation.row[3] = targetPoint;
    // The camera sits at the offset, turned by the rotation, about the target point.
    const Vector4 turned = Rotate(q, cameraOffset);
    m_world = rotation;
    // At the default pitch and offset the camera sits about 6.06 above the target and 8.59 behind
    // it. It looks along the rotation's z axis, not at the target, so the offset's x and y keep
    // the target off the centre.
    m_world.row[3] = {turned.x + targetPoint.x, turned.y + targetPoint.y, turned.z + targetPoint.z, 1.0f};
    UpdateProjection();
}

void PlayerCameraOperator::HandleDebugInput(const AppMouseEvent& event) {
    using namespace PlayerCameraOperatorDetail;
    // The subtraction is done in 64 bits, so coordinates far apart cannot overflow.
    const zk_float32 dx = static_cast<zk_float32>(static_cast<zk_int64>(event.x) - lastMouseX);
    const zk_float32 dy = static_cast<zk_float32>(static_cast<zk_int64>(event.y) - lastMouseY);
    // Stored for every event, with or without a button, so a drag starts from the pointer's latest
    // position and not from the end of the last drag.
    lastMouseX = event.x;
    lastMouseY = event.y;
    if ((event.flags & kPanButton) != 0) {
        panDelta[0] = dx / 60.0f;
        panDelta[1] = dy / 60.0f;
    }
    if ((event.flags & kTurnButton) != 0) {
        turnDelta[0] = dx / 600.0f;
        turnDelta[1] = dy / 600.0f;
    }
    if (event.kind == kWheelEvent) wheel = event.wheel;
}
