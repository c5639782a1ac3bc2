/*
 * Turns an eye, three angles and a focus distance into the camera's world matrix. Setup, SetAngles
 * and SetFrame store their values first and then call Recompute, which derives the matrix and
 * projection from the fields; SetTarget moves nothing.
 */
#include "Title/Source/Game/Camera/DemoCameraOperator.h"

#include <cmath>

#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace DemoCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_float32 kTwoPi = 6.28318530717959f;

Matrix44 Rows(const Vector4& a, const Vector4& b, const Vector4& c) {
    Matrix44 m = Matrix44::Identity();
    m.row[0] = a;
    m.row[1] = b;
    m.row[2] = c;
    return m;
}
}  // namespace DemoCameraOperatorDetail

zk_float32 DemoCameraOperator::WrapAngle(zk_float32 angle) {
    using namespace DemoCameraOperatorDetail;
    // The sign pushes the angle half a turn away from zero, so the truncation below counts whole
    // turns alike on both sides. For 4.0, (4.0 + 3.1416) / 6.2832 is 1.14, one turn is taken off
    // and -2.283 is left; -4.0 gives 2.283.
    const zk_float32 sign = angle > 0.0f ? 1.0f : (angle < 0.0f ? -1.0f : 0.0f);
    return angle - std::trunc((angle + kPi * sign) / kTwoPi) * kTwoPi;
}

Matrix44 DemoCameraOperator::RotationOfAngles(zk_float32 x, zk_float32 y, zk_float32 z) {
    using namespace DemoCameraOperatorDetail;
    x = WrapAngle(x);
    y = WrapAngle(y);
    z = WrapAngle(z);
    const zk_float32 cx = std::cos(x), sx = std::sin(x);
    const zk_float32 cy = std::cos(y), sy = std::sin(y);
    const zk_float32 cz = std::cos(z), sz = std::sin(z);
    const Matrix44 rx = Rows({1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0});
    const Matrix44 rz = Rows({cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0});
    const Matrix44 ry = Rows({cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0});
    // With row vectors the leftmost factor applies first, so the order matters. Without roll, row
    // 2 is (cx * sy, -sx, cx * cy): a positive x angle looks down, and a y angle of a quarter turn
    // looks along +x.
    return rx.Multiply(&rz).Multiply(&ry);
}

Vector4 DemoCameraOperator::GetTargetPoint() const {
    const Matrix44 r = RotationOfAngles(m_angles[0], m_angles[1], m_angles[2]);
    const Vector4& f = r.row[2];
    return {m_eye.x + m_focusDistance * f.x, m_eye.y + m_focusDistance * f.y, m_eye.z + m_focusDistance * f.z,
            m_eye.w + m_focusDistance * f.w};
}

void DemoCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    state->flags[0] = state->flags[1] = 1;
    state->values[0] = state->values[1] = 0.0f;
}

bool DemoCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 parameterId) {
    // A failed base initialization leaves the target, parameter id and lens as they were.
    if (!CameraOperator::Initialize()) return false;
    m_target.Assign(character);
    m_paramId = parameterId;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    m_fieldOfView = kFieldOfView;
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 1.0f;
    m_near = kNear;
    m_far = kFar;
    Recompute();
    return true;
}

void DemoCameraOperator::SetAngles(zk_float32 pitch, zk_float32 yaw) {
    m_angles[0] = pitch;
    m_angles[1] = yaw;
    Recompute();
}

void DemoCameraOperator::SetFrame(const DemoCameraFrame& frame) {
    m_fieldOfView = frame.fieldOfView;
    m_focusDistance = frame.focusDistance;
    m_eye = frame.eye;
    m_angles[0] = frame.angles.x;
    m_angles[1] = frame.angles.y;
    m_angles[2] = frame.angles.z;
    // Stored before Recompute, like the field of view, so that the projection rebuilt there comes
    // after both.
    m_fifth = frame.viewScale;
    Recompute();
}

void DemoCameraOperator::Recompute() {
    const Matrix44 r = RotationOfAngles(m_angles[0], m_angles[1], m_angles[2]);
    const Vector4 focus = GetTargetPoint();
    const Vector4 direction{focus.x - m_eye.x, focus.y - m_eye.y, focus.z - m_eye.z, focus.w - m_eye.w};
    Matrix44 view;
    // The direction is the forward axis times the focus distance. Passing row 1 as the up vector
    // is what carries the roll into the view.
    Matrix44::LookAt(&view, &m_eye, &direction, &r.row[1]);
    m_world = Matrix44::Inverse(&view);
    UpdateProjection();
}
