/*
 * Turns mouse and pad input into a view that orbits a pivot, for a perspective and an orthographic
 * camera sharing one rig. Input changes the pitch, yaw, pivot and distance, and ComposeAngles
 * rebuilds the axes from the angles without the roll. ApplyOrientation then adds the roll, sets
 * the eye behind the pivot and returns the world matrix, which Apply stores before refreshing the
 * projection. ComposeAngles has to run before each ApplyOrientation, because the roll is
 * multiplied into the stored axes and a second pass would add it again.
 */
#include "Title/Source/Game/Camera/FreeCameraOperator.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Camera/DebugCameraInput.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/World/AppVectorUtil.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace FreeCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kDegree = 0.017453292f;
constexpr zk_float32 kFrame = 1.0f / 60.0f;
// Mouse button and modifier bits of the event.
constexpr zk_uint32 kTurnBit = 1;
constexpr zk_uint32 kPanBit = 2;
constexpr zk_uint32 kWheelMovesPivotBit = 4;
constexpr zk_uint32 kFastBit = 8;
// Pad buttons.
constexpr zk_uint64 kRollButtons = 0x8000u | 0x1000u;
constexpr zk_uint64 kRaiseButton = 0x100u;
constexpr zk_uint64 kLowerButton = 0x200u;
constexpr zk_uint64 kZoomOutButton = 0x40u;
constexpr zk_uint64 kZoomInButton = 0x80u;
// While one of these keys is held the wheel belongs to another debug tool.
constexpr zk_int32 kWheelKeys[] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U'};

zk_float32 Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector4 Scale(const Vector4& v, zk_float32 s) { return {v.x * s, v.y * s, v.z * s, 0.0f}; }
// Keeps the w of the first operand, so a pivot with w = 1 stays a point when a direction is added;
// Sub does the same.
Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w}; }
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w}; }
Vector4 Normalised(const Vector4& v) {
    const zk_float32 length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Scale(v, 1.0f / length) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
bool Finite(const Matrix44& m) {
    for (const Vector4& r : m.row)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) return false;
    return true;
}
// v Ry(a) and v Rx(a), row vectors.
Vector4 TurnY(const Vector4& v, zk_float32 a) {
    // A positive angle turns +Z towards +X: (0, 0, 1) turned by 90 degrees becomes (1, 0, 0).
    const zk_float32 c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c, 0.0f};
}
Vector4 TurnX(const Vector4& v, zk_float32 a) {
    // A positive angle turns +Z towards -Y, so a positive pitch looks down.
    const zk_float32 c = std::cos(a), s = std::sin(a);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c, 0.0f};
}
// The angle of the shortest arc between two unit vectors with this cosine: twice the arc cosine
// of the arc's quaternion w, negative when the arc's axis points against the measuring axis.
zk_float32 ArcAngle(zk_float32 cosine, zk_float32 axisComponent) {
    // Arcs under about 0.26 degrees count as no turn, and nearly opposite vectors give pi whatever
    // the sign of the axis component.
    if (cosine > 0.99999f) return 0.0f;
    if (cosine < -0.99999f) return kPi;
    // The half-angle formula: a cosine of 0 gives w = 0.7071, whose arc cosine is 0.7854, and
    // twice that is the quarter turn 1.5708.
    const zk_float32 w = std::sqrt((1.0f + cosine) * 0.5f);
    const zk_float32 angle = 2.0f * AcosVec4({w, w, w, w}).x;
    return axisComponent < 0.0f ? -angle : angle;
}
// A paused frame time would make every step nearly zero, so a 60th of a second stands in for it
// and the camera still moves.
zk_float32 StepTime(zk_float32 dt) { return dt > FreeCameraRig::kPausedFrameTime ? dt : kFrame; }
zk_float32 ScreenAspect(zk_float32 fallback) {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    return width != 0 && height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : fallback;
}
bool WheelBlocked(const DebugCameraInput& input) {
    for (zk_int32 vk : kWheelKeys)
        if (input.IsKeyDown(vk)) return true;
    return false;
}
Matrix44 StartMatrix(const Vector4& eye) {
    const Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    Matrix44 m;
    Matrix44::FromPositionDirection(&m, &eye, &forward);
    return m;
}
}  // namespace FreeCameraOperatorDetail

void FreeCameraRig::TakeMatrix(const Matrix44& matrix, zk_float32 orbitDistance) {
    using namespace FreeCameraOperatorDetail;
    orientation = matrix;
    const Vector4& z = matrix.row[2];
    const Vector4& eye = matrix.row[3];
    // The eye stays where the matrix has it and the pivot goes in front: an eye at (0, 0, -10)
    // looking along +z with distance 10 puts the pivot at the origin.
    pivot = {eye.x + orbitDistance * z.x, eye.y + orbitDistance * z.y, eye.z + orbitDistance * z.z, 1.0f};
    distance = orbitDistance;
    const Vector4 forward = Normalised(z);
    // Without a usable forward axis the angles already held stay as they are; the pivot and
    // distance have been taken by then.
    if (Dot(forward, forward) == 0.0f || !Finite(matrix)) return;
    // Rz(roll) Rx(pitch) Ry(yaw) = R: the yaw from the forward axis's horizontal part, then the
    // pitch from it with the yaw taken out, then the roll from the X axis with both taken out.
    const Vector4 horizontal{forward.x, 0.0f, forward.z, 0.0f};
    if (Dot(horizontal, horizontal) > 1.0e-12f) {
        const Vector4 o = Normalised(horizontal);
        yaw = ArcAngle(o.z, o.x);
    }
    // With the yaw taken out, the forward axis lies in the YZ plane and a single angle describes
    // it. Looking straight up leaves b at (0, 1, 0), which gives a pitch of minus a quarter turn.
    const Vector4 b = Normalised(TurnY(forward, -yaw));
    pitch = ArcAngle(b.z, -b.y);
    const Vector4 i = Normalised(TurnX(TurnY(matrix.row[0], -yaw), -pitch));
    // Positive when the X axis leans towards +Y, the same sense in which ApplyOrientation applies
    // the roll.
    roll = ArcAngle(i.x, i.y);
    // The axes rebuilt from the angles, which the roll then completes: the view shows the matrix
    // itself, also when it has a roll or looks straight up or down (where the kept yaw leaves
    // part of the turn to the roll).
    ComposeAngles();
}

zk_float32 FreeCameraRig::GetSpeedFactor() const {
    // Steps grow with the distance, so close work is fine and far work is quick: with the default
    // offset and minimum, a distance of 50 gives 50 / 150 + 0.01 = 0.343 and 10 gives 0.101. A
    // zero divisor ends in the 0.01 fallback.
    const zk_float32 k = distance / (distance + speedFactorOffset) + speedFactorMinimum;
    return std::isfinite(k) ? std::max(0.01f, std::min(3.0f, k)) : 0.01f;
}

void FreeCameraRig::ComposeAngles() {
    const Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 pitchOnly{pitch, 0.0f, 0.0f, 0.0f};
    const Vector4 yawOnly{0.0f, yaw, 0.0f, 0.0f};
    // Starts again from fixed axes on each call, so rounding does not build up over many turns.
    // Pitch goes in before yaw, which keeps the yaw about the world's vertical axis.
    orientation.SetBasisFromDirection(&forward, &up);
    orientation.RotateYawPitch(&pitchOnly);
    orientation.RotateYawPitch(&yawOnly);
}

void FreeCameraRig::MouseControl(const AppMouseEvent& event, zk_float32 dt, bool wheelBlocked) {
    using namespace FreeCameraOperatorDetail;
    const zk_float32 e = StepTime(dt);
    const zk_float32 k = GetSpeedFactor();
    // Widened to 64 bits before subtracting, so coordinates far apart cannot overflow.
    const zk_float32 dx = static_cast<zk_float32>(static_cast<zk_int64>(event.x) - lastMouseX);
    const zk_float32 dy = static_cast<zk_float32>(static_cast<zk_int64>(event.y) - lastMouseY);
    // Stored for events without a button too; otherwise the first drag after a free move would
    // jump by the whole distance moved.
    lastMouseX = event.x;
    lastMouseY = event.y;
    const zk_float32 s = reverseMouse ? -1.0f : 1.0f;
    const zk_float32 panStep = moveSpeed * k * e * 0.25f;
    const zk_float32 wheelStep = heightZoomSpeed * k * e * 8.0f;
    // At the default turn speed and a 60th of a second this is 40 / 60 * 0.25 = 0.167 degrees per
    // mouse unit, so 60 units turn the view by 10 degrees.
    const zk_float32 turnStep = turnSpeed * e * 0.25f * kDegree;
    if ((event.flags & kTurnBit) != 0) {
        pitch += dy * turnStep * s;
        yaw += dx * turnStep * s;
    }
    // Done before panning, so that the pan follows the axes of the turned view.
    ComposeAngles();
    if (panEnabled && (event.flags & kPanBit) != 0) {
        pivot = Add(pivot, Scale(orientation.row[1], dy * panStep * s));
        pivot = Sub(pivot, Scale(orientation.row[0], dx * panStep * s));
    }
    if (zoomEnabled && wheelZoomEnabled) {
        const zk_float32 wheel = wheelBlocked ? 0.0f : static_cast<zk_float32>(event.wheel);
        const zk_float32 w = wheel * wheelStep * ((event.flags & kFastBit) != 0 ? 5.0f : 1.0f);
        // With the bit set the pivot slides along the view axis and takes the eye with it at an
        // unchanged distance. Otherwise only the eye moves, and the lower limit keeps it from
        // reaching or passing the pivot. A positive wheel value draws the eye back in both cases.
        if ((event.flags & kWheelMovesPivotBit) != 0)
            pivot = Sub(pivot, Scale(orientation.row[2], w));
        else
            distance = std::max(kMinimumDistance, distance + w);
    }
}

void FreeCameraRig::PadControl(const AppPadState& pad, zk_float32 dt) {
    using namespace FreeCameraOperatorDetail;
    const zk_float32 e = StepTime(dt);
    const zk_float32 k = GetSpeedFactor();
    const zk_float32 moveStep = moveSpeed * k * e;
    const zk_float32 heightStep = heightZoomSpeed * k * e;
    const zk_float32 turnStep = turnSpeed * e * kDegree;
    // Subtracted because a positive pitch looks down: a positive stick value raises the view.
    pitch -= pad.floats[3] * turnStep;
    yaw += pad.floats[2] * turnStep;
    if (rollEnabled && (pad.buttons & kRollButtons) != 0) roll += rollSpeed * e * kDegree;
    ComposeAngles();
    if (panEnabled) {
        // Flattened to the horizontal and brought back to unit length, so the stick moves the
        // pivot at the same speed however steep the view is, and only the two height buttons
        // change its height.
        const Vector4 forward = Normalised({orientation.row[2].x, 0.0f, orientation.row[2].z, 0.0f});
        const Vector4 right = Normalised({orientation.row[0].x, 0.0f, orientation.row[0].z, 0.0f});
        pivot = Add(pivot, Scale(forward, pad.floats[1] * moveStep));
        pivot = Add(pivot, Scale(right, pad.floats[0] * moveStep));
        if ((pad.buttons & kRaiseButton) != 0) pivot.y += heightStep;
        if ((pad.buttons & kLowerButton) != 0) pivot.y -= heightStep;
    }
    if (zoomEnabled) {
        if ((pad.buttons & kZoomOutButton) != 0) distance += 2.0f * heightStep;
        if ((pad.buttons & kZoomInButton) != 0) distance -= 2.0f * heightStep;
        // Limited after both buttons have been added up, so holding both leaves the distance as it
        // was.
        distance = std::max(kMinimumDistance, distance);
    }
}

Matrix44 FreeCameraRig::ApplyOrientation() {
    // Copies, because the rows are overwritten below while both new axes still need the old X and
    // Y.
    const Vector4 x = orientation.row[0];
    const Vector4 y = orientation.row[1];
    const Vector4 z = orientation.row[2];
    const Vector4 eye{pivot.x - distance * z.x, pivot.y - distance * z.y, pivot.z - distance * z.z, 1.0f};
    // Rz(roll) times the axes: a positive roll turns the X axis towards +Y.
    const zk_float32 c = std::cos(roll), s = std::sin(roll);
    // With a roll of 90 degrees the new X axis is the old Y, and the new Y axis is the old X
    // negated.
    orientation.row[0] = {c * x.x + s * y.x, c * x.y + s * y.y, c * x.z + s * y.z, 0.0f};
    orientation.row[1] = {-s * x.x + c * y.x, -s * x.y + c * y.y, -s * x.z + c * y.z, 0.0f};
    orientation.row[2] = {z.x, z.y, z.z, 0.0f};
    orientation.row[3] = eye;
    Matrix44 view;
    Matrix44::LookAt(&view, &eye, &orientation.row[2], &orientation.row[1]);
    // The view matrix takes world space to camera space; its inverse is the camera's placement in
    // the world.
    return Matrix44::Inverse(&view);
}

FreeCameraOperator::FreeCameraOperator() : m_input(&GetApplicationDebugCameraInput()) {
    m_world = Matrix44::Identity();
    m_fieldOfView = kFieldOfView;
    m_aspect = 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    PerspectiveCameraOperator::UpdateProjection();
}

void FreeCameraOperator::SetInputSource(const DebugCameraInput* source) {
    // Null goes back to the application's input, so m_input is never null. Another source must
    // outlive its use here.
    m_input = source != nullptr ? source : &GetApplicationDebugCameraInput();
}

bool FreeCameraOperator::Initialize() {
    using namespace FreeCameraOperatorDetail;
    if (!PerspectiveCameraOperator::Initialize()) return false;
    m_fieldOfView = kFieldOfView;
    m_near = kNear;
    m_far = kFar;
    m_aspect = ScreenAspect(m_aspect);
    // Comes after the lens values, since Apply builds the projection from them.
    PlaceAt(StartMatrix({0.0f, 0.0f, 0.0f, 1.0f}), 10.0f);
    return true;
}

void FreeCameraOperator::PlaceAt(const Matrix44& matrix, zk_float32 orbitDistance) {
    TakeMatrix(matrix, orbitDistance);
    Apply();
}

void FreeCameraOperator::Apply() {
    using namespace FreeCameraOperatorDetail;
    // A matrix that cannot be inverted (degenerate axes) leaves the view where it was.
    const Matrix44 world = ApplyOrientation();
    if (Finite(world)) m_world = world;
    PerspectiveCameraOperator::UpdateProjection();
}

void FreeCameraOperator::Update(zk_float32 frameTime) {
    using namespace FreeCameraOperatorDetail;
    if (frameTime <= kPausedFrameTime) {
        if (const AppPadState* pad = m_input->GetPadState()) {
            // The frame time is at or below the paused limit here, so PadControl steps by a 60th
            // of a second per update.
            PadControl(*pad, frameTime);
            Apply();
        }
    }
    const zk_float32 aspect = ScreenAspect(m_aspect);
    // An unchanged screen size gives exactly the same quotient, so the projection is rebuilt only
    // after a resize, paused or not.
    if (aspect != m_aspect) {
        m_aspect = aspect;
        PerspectiveCameraOperator::UpdateProjection();
    }
}

void FreeCameraOperator::HandleDebugInput(const AppMouseEvent& event) {
    // The zero time makes each event count as a 60th of a second, so a drag turns the view by the
    // distance moved, independent of the frame rate.
    MouseControl(event, 0.0f, FreeCameraOperatorDetail::WheelBlocked(*m_input));
    Apply();
}

FreeOrthoCameraOperator::FreeOrthoCameraOperator() : m_input(&GetApplicationDebugCameraInput()) {
    m_world = Matrix44::Identity();
}

void FreeOrthoCameraOperator::SetInputSource(const DebugCameraInput* source) {
    m_input = source != nullptr ? source : &GetApplicationDebugCameraInput();
}

bool FreeOrthoCameraOperator::Initialize() {
    if (!OrthoCameraOperator::Initialize()) return false;
    // Nothing else sets the box, and one of zeros has no projection.
    for (zk_int32 i = 0; i < kBoxValueCount; ++i) m_volume[i] = kDefaultBox[i];
    PlaceAt(FreeCameraOperatorDetail::StartMatrix({0.0f, 0.0f, -10.0f, 1.0f}), 10.0f);
    return true;
}

void FreeOrthoCameraOperator::PlaceAt(const Matrix44& matrix, zk_float32 orbitDistance) {
    TakeMatrix(matrix, orbitDistance);
    Apply();
}

void FreeOrthoCameraOperator::Apply() {
    const Matrix44 world = ApplyOrientation();
    if (FreeCameraOperatorDetail::Finite(world)) m_world = world;
    UpdateProjection();
}

void FreeOrthoCameraOperator::HandleDebugInput(const AppMouseEvent& event) {
    MouseControl(event, 0.0f, FreeCameraOperatorDetail::WheelBlocked(*m_input));
    Apply();
}

void FreeOrthoCameraOperator::UpdateProjection() {
    const zk_float32 t = m_volume[kBoxTop], b = m_volume[kBoxBottom];
    const zk_float32 l = m_volume[kBoxLeft], r = m_volume[kBoxRight];
    const zk_float32 n = m_volume[kBoxNear], f = m_volume[kBoxFar];
    // Equal sides would divide by zero below.
    if (r == l || t == b || f == n) return;
    Matrix44 m{};
    m.row[0] = {2.0f / (r - l), 0.0f, 0.0f, 0.0f};
    m.row[1] = {0.0f, 2.0f / (t - b), 0.0f, 0.0f};
    m.row[2] = {0.0f, 0.0f, 1.0f / (f - n), 0.0f};
    // For row vectors the offsets sit in the last row. Left and right land on -1 and 1, near and
    // far on 0 and 1: with sides at -100 and 100 the scale is 0.01 and the offset 0, so x = 50
    // becomes 0.5.
    m.row[3] = {-(l + r) / (r - l), -(t + b) / (t - b), -n / (f - n), 1.0f};
    m_second = m;
}
