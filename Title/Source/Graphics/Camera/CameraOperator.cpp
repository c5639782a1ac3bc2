/*
 * Computes camera poses, projections and frustum planes, and moves from one camera to another.
 * StartTransition only records a request; Update then advances the current camera and, while a
 * mode is set, the target, and either copies one pose or blends both into this operator's own
 * m_world and projection values. Finish makes the target current and clears the mode. Indices pass
 * through CameraAt, so a missing camera shows up as null. Blending splits the world matrix into a
 * rotation, interpolated as a quaternion, and a position.
 */
#include "Title/Source/Graphics/Camera/CameraOperator.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace CameraOperatorDetail {
using ZKVectorHelpers::Lerp;

// The plane as a row vector times the transpose of view: component i is the plane dotted with
// row i of view.
Vector4 ToWorld(const Vector4& plane, const Matrix44& view) {
    Vector4 out;
    zk_float32* lanes = &out.x;
    for (int i = 0; i < 4; ++i) {
        const Vector4& r = view.row[i];
        lanes[i] = plane.x * r.x + plane.y * r.y + plane.z * r.z + plane.w * r.w;
    }
    return out;
}
}  // namespace CameraOperatorDetail

CameraOperator::CameraOperator() : m_world(CameraIdentityMatrix()), m_second(CameraIdentityMatrix()) {}

Vector4 CameraOperator::GetTargetPoint() const {
    const Vector4& f = m_world.row[2];
    const Vector4& p = m_world.row[3];
    Vector4 point{5.0f * f.x + p.x, 5.0f * f.y + p.y, 5.0f * f.z + p.z, 5.0f * f.w + p.w};
    if (point.w != 0.0f) {
        point.x /= point.w;
        point.y /= point.w;
        point.z /= point.w;
        point.w = 1.0f;
    }
    return point;
}

void CameraOperator::GetDefaultState(CameraDefaultState* state) const {
    state->flags[0] = state->flags[1] = 1;
    state->values[0] = state->values[1] = 0.0f;
}

Matrix44* PerspectiveCameraOperator::BuildProjectionMatrix(Matrix44* out) const {
    const zk_float32 f = std::cos(m_fieldOfView * 0.5f) / std::sin(m_fieldOfView * 0.5f);
    // Puts depth in 0 to 1 after the divide by w = z: at z = near the sum is near * q - near * q =
    // 0, at z = far it is q * (far - near) = far, and far / far = 1. near and far must differ.
    const zk_float32 q = m_far / (m_far - m_near);
    out->row[0] = {f / m_aspect, 0.0f, 0.0f, 0.0f};
    out->row[1] = {0.0f, f, 0.0f, 0.0f};
    out->row[2] = {0.0f, 0.0f, q, 1.0f};
    out->row[3] = {0.0f, 0.0f, -m_near * q, 0.0f};
    return out;
}

void PerspectiveCameraOperator::GetFrustumPlanes(Vector4* planes) const {
    const zk_float32 c = std::cos(m_fieldOfView * 0.5f) / std::sin(m_fieldOfView * 0.5f);
    const zk_float32 a = m_aspect;
    const zk_float32 q = m_far / (m_far - m_near);
    // Each plane is a clip-space bound with its sign turned so that positive means outside. None
    // is scaled to unit length, so results tell sides, not distances. With near 1 and far 5, q is
    // 1.25 and the far plane reads 0.25 z - 1.25, positive once z passes 5.
    const Vector4 local[6] = {
        {-c / a, 0, -1, 0}, {c / a, 0, -1, 0}, {0, -c, -1, 0}, {0, c, -1, 0}, {0, 0, -q, q * m_near}, {0, 0, q - 1, -q * m_near},
    };
    const Matrix44 view = Matrix44::Inverse(&m_world);
    for (int i = 0; i < 6; ++i) planes[i] = CameraOperatorDetail::ToWorld(local[i], view);
}

TransitionCameraOperator::TransitionCameraOperator(ZKKR::ZKAllocator* allocator)
    : m_cameras(ZKStdAllocator<PerspectiveCameraOperator*>(allocator)) {}

bool TransitionCameraOperator::Initialize() {
    const bool result = PerspectiveCameraOperator::Initialize();
    m_mode = kNone;
    m_target = m_current;
    m_elapsed = 0.0f;
    m_duration = 0.0f;
    return result;
}

PerspectiveCameraOperator* TransitionCameraOperator::CameraAt(zk_int32 index) const {
    return index >= 0 && static_cast<zk_size_t>(index) < m_cameras.size() ? m_cameras[index] : nullptr;
}

// m_second is left alone, so the projection matrix follows the new values only after
// UpdateProjection.
void TransitionCameraOperator::CopyFrom(const PerspectiveCameraOperator& camera) {
    m_world = camera.m_world;
    for (int i = 0; i < kProjectionValueCount; ++i) GetProjectionValues()[i] = camera.GetProjectionValues()[i];
}

// Nothing moves until the next Update. Called during a running blend, it starts again from
// m_current's pose with zero elapsed time.
void TransitionCameraOperator::StartTransition(zk_int32 target, zk_int32 mode, zk_float32 duration) {
    m_target = target;
    m_mode = mode;
    m_duration = duration;
    m_elapsed = 0.0f;
}

void TransitionCameraOperator::Notify(zk_int32 value) {
    if (PerspectiveCameraOperator* current = CameraAt(m_current)) current->Notify(value);
    if (m_mode != kNone) {
        PerspectiveCameraOperator* target = CameraAt(m_target);
        if (target != nullptr && target != CameraAt(m_current)) target->Notify(value);
    }
}

void TransitionCameraOperator::Update(zk_float32 frameTime) {
    PerspectiveCameraOperator* current = CameraAt(m_current);
    if (current == nullptr) return;
    current->Update(frameTime);
    if (m_mode == kNone) {
        CopyFrom(*current);
        return;
    }
    PerspectiveCameraOperator* target = CameraAt(m_target);
    if (target == nullptr) return;
    if (target != current) target->Update(frameTime);
    if (m_mode == kCut) {
        Finish();
        return;
    }
    if (m_mode != kLinear && m_mode != kEaseOutCubic) return;
    m_elapsed += frameTime;
    // With a duration of 0 and a non-negative frame time this test fails, so the division is not
    // reached and the transition ends at once.
    if (m_elapsed < m_duration) {
        zk_float32 t = m_elapsed / m_duration;
        if (m_mode == kEaseOutCubic) {
            // Fast at first, slow at the end: t = 0.5 gives 1 - 0.125 = 0.875.
            const zk_float32 rest = 1.0f - t;
            t = 1.0f - rest * rest * rest;
        }
        Blend(*current, *target, t);
    } else {
        Finish();
    }
}

void TransitionCameraOperator::Finish() {
    PerspectiveCameraOperator* current = CameraAt(m_current);
    PerspectiveCameraOperator* target = CameraAt(m_target);
    if (target != nullptr && target != current) {
        if (current != nullptr) current->Deactivate();
        m_current = m_target;
    }
    m_mode = kNone;
    if (PerspectiveCameraOperator* now = CameraAt(m_current)) CopyFrom(*now);
}

void TransitionCameraOperator::Blend(const PerspectiveCameraOperator& from, const PerspectiveCameraOperator& to,
                                     zk_float32 t) {
    for (int i = 0; i < kProjectionValueCount; ++i)
        GetProjectionValues()[i] = CameraOperatorDetail::Lerp(from.GetProjectionValues()[i], to.GetProjectionValues()[i], t);
    Vector4 a;
    Vector4 b;
    Matrix44::ToUnitQuaternion(&a, &from.m_world);
    Matrix44::ToUnitQuaternion(&b, &to.m_world);
    QuaternionToRotationRows(SlerpQuaternion(a, b, t), &m_world);
    const Vector4& p = from.m_world.row[3];
    const Vector4& q = to.m_world.row[3];
    // The position moves in a straight line, apart from the rotation; writing row 3 last makes
    // whatever the rotation step left there irrelevant.
    m_world.row[3] = {CameraOperatorDetail::Lerp(p.x, q.x, t), CameraOperatorDetail::Lerp(p.y, q.y, t),
                      CameraOperatorDetail::Lerp(p.z, q.z, t), CameraOperatorDetail::Lerp(p.w, q.w, t)};
}

Vector4 SlerpQuaternion(const Vector4& a, const Vector4& b, zk_float32 t) {
    Vector4 to = b;
    zk_float32 dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; negating one end when the dot is negative takes the shorter
    // arc.
    if (dot < 0.0f) {
        dot = -dot;
        to = {-b.x, -b.y, -b.z, -b.w};
    }
    zk_float32 wa = 1.0f - t;
    zk_float32 wb = t;
    // Also keeps acos away from a dot that rounding pushed above 1. For an angle of 90 degrees and
    // t = 0.5 both weights are sin 45 / sin 90, about 0.707.
    if (dot < 0.99999f) {
        const zk_float32 angle = std::acos(dot);
        const zk_float32 s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return {wa * a.x + wb * to.x, wa * a.y + wb * to.y, wa * a.z + wb * to.z, wa * a.w + wb * to.w};
}

void QuaternionToRotationRows(const Vector4& q, Matrix44* m) {
    Quaternion::SetRotationRows(q, m);
}
