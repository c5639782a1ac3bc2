/*
 * Recomputes an instance's placement from matrices kept elsewhere, using row vectors: in a × b, a
 * applies first. Update builds a matrix from either the stored local or the current placement,
 * then turns it back into a position and a unit rotation. The followed matrices are held by
 * pointer, so each update reads their present values.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"

#include <cmath>

namespace FFX {

namespace FXMatrixFollowerDetail {

// m with its translation row (w 1) carried through by.
Matrix44 CarryTranslation(const Matrix44& m, const Matrix44& by) {
    Matrix44 out = m;
    // With w 1 the translation of by counts: (1, 0, 0) through a pure shift of (10, 0, 0) gives
    // (11, 0, 0), while rows 0 to 2 stay as they were.
    const Vector4 row{m.row[3].x, m.row[3].y, m.row[3].z, 1.0f};
    Vector4::Transform(&out.row[3], &row, &by);
    return out;
}

Vector4 Normalized(const Vector4& q) {
    const zk_float32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length == 0.0f) return q;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace FXMatrixFollowerDetail

FXParentMatrixFollower::FXParentMatrixFollower(const Matrix44* parent, const Matrix44* secondary,
                                               const Matrix44& local, bool followRotation, bool useStoredLocal)
    : m_parent(parent),
      m_secondary(secondary),
      m_followRotation(followRotation ? 1 : 0),
      m_useStoredLocal(useStoredLocal ? 1 : 0),
      m_local(local) {}

Matrix44 FXParentMatrixFollower::Follow(const Matrix44& start, const Matrix44& parent, bool followRotation) {
    if (followRotation) return start.Multiply(&parent);
    return FXMatrixFollowerDetail::CarryTranslation(start, parent);
}

void FXParentMatrixFollower::Update(PosQuat* placement, const Matrix34& reference, FXEffectInstance* instance) {
    (void)instance;
    Matrix44 m;
    if (m_useStoredLocal != 0) {
        // The incoming placement plays no part here, so repeated updates with the same parent give
        // the same result.
        m = Follow(m_local, *m_parent, m_followRotation != 0);
    } else {
        Matrix34 inverse;
        FXInvertRigidTransform(&inverse, &reference);
        Matrix44 inverse44;
        Matrix44::FromMatrix34(&inverse44, &inverse);
        Matrix44 current;
        Matrix44::FromPosQuat(&current, placement);
        // This path builds on the last placement: with pure shifts along x, placement 1, secondary
        // 10 and reference 4 give 1 + 10 - 4 = 7, and the next update starts from 7.
        m = m_followRotation != 0 ? current.Multiply(m_secondary)
                                  : FXMatrixFollowerDetail::CarryTranslation(current, *m_secondary);
        m = m.Multiply(&inverse44);
    }
    PosQuat result;
    result.FromMatrix(&result, &m);
    result.rotation = FXMatrixFollowerDetail::Normalized(result.rotation);
    *placement = result;
}

void FXParentMatrixFollower::ApplyLocal(const Matrix34& m) {
    Matrix44 m44;
    Matrix44::FromMatrix34(&m44, &m);
    m_local = m_local.Multiply(&m44);
}

Matrix34* FXInvertRigidTransform(Matrix34* out, const Matrix34* in) {
    // The rows are copied before any write, so inverting in place still reads the old values.
    const Vector4 r0 = in->row[0];
    const Vector4 r1 = in->row[1];
    const Vector4 r2 = in->row[2];
    const zk_float32 t0 = r0.w, t1 = r1.w, t2 = r2.w;
    // Rows (0, -1, 0, 5), (1, 0, 0, 0), (0, 0, 1, 0) send the origin to x 5; the inverse gets
    // translation (0, 5, 0), which brings that point back.
    out->row[0] = {r0.x, r1.x, r2.x, -(r0.x * t0 + r1.x * t1 + r2.x * t2)};
    out->row[1] = {r0.y, r1.y, r2.y, -(r0.y * t0 + r1.y * t1 + r2.y * t2)};
    out->row[2] = {r0.z, r1.z, r2.z, -(r0.z * t0 + r1.z * t1 + r2.z * t2)};
    return out;
}

}  // namespace FFX
