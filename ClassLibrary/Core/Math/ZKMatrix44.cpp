/*
 * Builds, converts, multiplies and inverts 4x4 and 3x4 transforms and moves them to and from
 * position-and-quaternion records. Matrix44 holds the row-vector form and Matrix34 its transpose,
 * so passing between them is a four-lane transpose, and Matrix34 products and placements are
 * worked out as Matrix44 and converted back. The axis, axis-angle and Euler builders share
 * SetRows, which supplies the last row. Multiply and the inverses finish their results in locals
 * before storing, and in-place uses such as RotateYawPitch depend on that.
 */
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

#include "ClassLibrary/Core/Math/ZKQuaternion.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

Matrix44* Matrix44::Copy(Matrix44* destination, const Matrix44* source) {
    for (int i = 0; i < 4; ++i) Store(&destination->row[i], Load(&source->row[i]));
    return destination;
}

Matrix44* Matrix44::Transpose(Matrix44* out, const Matrix44* m) {
    __m128 r0 = Load(&m->row[0]);
    __m128 r1 = Load(&m->row[1]);
    __m128 r2 = Load(&m->row[2]);
    __m128 r3 = Load(&m->row[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    Store(&out->row[0], r0);
    Store(&out->row[1], r1);
    Store(&out->row[2], r2);
    Store(&out->row[3], r3);
    return out;
}

Matrix44* Matrix44::FromMatrix34(Matrix44* destination, const Matrix34* m34) {
    __m128 r0 = Load(&m34->row[0]);
    __m128 r1 = Load(&m34->row[1]);
    __m128 r2 = Load(&m34->row[2]);
    // This row becomes the w column after the transpose, giving rows 0-2 a w of 0 and the
    // translation row a w of 1.
    __m128 r3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    Store(&destination->row[0], r0);
    Store(&destination->row[1], r1);
    Store(&destination->row[2], r2);
    Store(&destination->row[3], r3);
    return destination;
}

Vector4 Matrix44::ToQuaternion(const Matrix44* m) {
    const Vector4& r0 = m->row[0];
    const Vector4& r1 = m->row[1];
    const Vector4& r2 = m->row[2];
    // The four diagonal forms (ax, ay, az, trace) and their half roots, side by side.
    const __m128 terms = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(Splat(r0.x), _mm_setr_ps(1.0f, -1.0f, -1.0f, 1.0f)),
                   _mm_mul_ps(Splat(r1.y), _mm_setr_ps(-1.0f, 1.0f, -1.0f, 1.0f))),
        _mm_mul_ps(Splat(r2.z), _mm_setr_ps(-1.0f, -1.0f, 1.0f, 1.0f)));
    // For a rotation, 1 + trace is 4w² and the other lanes are 4x², 4y² and 4z², so half the root
    // is the component itself and 0.5 / root is 1 / (4·component). That factor turns the sums and
    // differences of off-diagonal entries into the other three components, for example m12 - m21 =
    // 4xw. Identity has trace 3, root 2, and so w = 1.
    const __m128 root = _mm_sqrt_ps(_mm_add_ps(Splat(1.0f), terms));
    const Vector4 h = ToVector(_mm_mul_ps(Splat(0.5f), root));
    const Vector4 k = ToVector(_mm_div_ps(Splat(0.5f), root));

    const zk_float32 d0 = r1.z - r2.y;  // m12 - m21
    const zk_float32 d1 = r2.x - r0.z;  // m20 - m02
    const zk_float32 d2 = r0.y - r1.x;  // m01 - m10
    const zk_float32 s01 = r0.y + r1.x;
    const zk_float32 s02 = r0.z + r2.x;
    const zk_float32 s12 = r1.z + r2.y;
    const __m128 fromW = _mm_mul_ps(_mm_setr_ps(d0, d1, d2, 1.0f), _mm_setr_ps(k.w, k.w, k.w, h.w));
    const __m128 fromX = _mm_mul_ps(_mm_setr_ps(1.0f, s01, s02, d0), _mm_setr_ps(h.x, k.x, k.x, k.x));
    const __m128 fromY = _mm_mul_ps(_mm_setr_ps(s01, 1.0f, s12, d1), _mm_setr_ps(k.y, h.y, k.y, k.y));
    const __m128 fromZ = _mm_mul_ps(_mm_setr_ps(s02, s12, 1.0f, d2), _mm_setr_ps(k.z, k.z, h.z, k.z));

    // A trace below FLT_EPSILON (zero included) does not take the w case; ties go to x, then y.
    const Vector4 u = ToVector(terms);
    // All four candidates are computed, and those not chosen may hold NaN or infinity that the
    // masks discard. A half turn about x has diagonal (1, -1, -1) and trace -1: its w root is 0
    // and fromW is unusable, but ax = 3 selects fromX, which gives (1, 0, 0, 0).
    const __m128 takeW = _mm_cmpge_ps(Splat(u.w), Splat(kEpsilon));
    const __m128 takeX = _mm_and_ps(_mm_cmple_ps(Splat(u.y), Splat(u.x)), _mm_cmple_ps(Splat(u.z), Splat(u.x)));
    // Comparing only y with z is enough, since this mask matters only after takeX has failed and x
    // is therefore not the largest.
    const __m128 takeY = _mm_cmple_ps(Splat(u.z), Splat(u.y));
    const __m128 q = Select(takeW, fromW, Select(takeX, fromX, Select(takeY, fromY, fromZ)));
    return ToVector(q);
}

Vector4* Matrix44::ToUnitQuaternion(Vector4* out, const Matrix44* m) {
    const Vector4 quaternion = ToQuaternion(m);
    const __m128 q = Load(&quaternion);
    const zk_float32 lengthSq = Dot4f(q, q);
    // Dividing finite lanes by an infinite length would give zeros that look like a valid result,
    // so this case is made NaN explicitly.
    if (lengthSq == __builtin_inff()) {
        Store(out, QuietNaN());
        return out;
    }
    const __m128 length = _mm_sqrt_ps(Splat(lengthSq));
    // The mask turns the 0 / 0 lanes of a zero quaternion back into 0.
    Store(out, _mm_and_ps(_mm_cmpneq_ps(length, _mm_setzero_ps()), _mm_div_ps(q, length)));
    return out;
}

Matrix44* Matrix44::LookAt(Matrix44* out, const Vector4* eye, const Vector4* direction, const Vector4* up) {
    const __m128 z = Normalize3(Load(direction));
    // If up is parallel to direction, the cross product is zero, so x and y both become zero and
    // the matrix is singular. With eye (0, 0, -5), direction (0, 0, 1) and up (0, 1, 0), the axes
    // are those of the identity and row 3 is (0, 0, 5, 1), which puts the world origin 5 units
    // ahead.
    const __m128 x = Normalize3(Cross(Load(up), z));
    const __m128 y = Cross(z, x);
    __m128 r0 = x;
    __m128 r1 = y;
    __m128 r2 = z;
    __m128 r3 = _mm_setzero_ps();
    // The axes (w = 0) go into the columns of the rotation rows.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128 e = ZeroW(Load(eye));
    Store(&out->row[0], r0);
    Store(&out->row[1], r1);
    Store(&out->row[2], r2);
    Store(&out->row[3], _mm_setr_ps(-Dot3f(x, e), -Dot3f(y, e), -Dot3f(z, e), 1.0f));
    return out;
}

Matrix44* Matrix44::SetBasisFromDirection(const Vector4* direction, const Vector4* up) {
    const __m128 z = Normalize3(Load(direction));
    // Both inputs are loaded before the first store, so direction and up may be rows of this
    // matrix. A direction along up leaves rows 0 and 1 zero.
    const __m128 x = Normalize3(Cross(Normalize3(Load(up)), z));
    Store(&row[0], x);
    Store(&row[1], Cross(z, x));
    Store(&row[2], z);
    return this;
}

Matrix44* Matrix44::FromForward(const Vector4* forward) {
    const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    return SetBasisFromDirection(forward, &up);
}

Matrix44* Matrix44::SetTranslation(const Vector4* v) {
    row[3] = {v->x, v->y, v->z, 1.0f};
    return this;
}

Matrix44* Matrix44::FromPositionDirection(Matrix44* out, const Vector4* position, const Vector4* direction) {
    const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    // Rows 0-2 are overwritten before position is read, so position may be row 3 of out but not
    // one of the other rows.
    out->SetBasisFromDirection(direction, &up);
    out->row[3] = {position->x, position->y, position->z, 1.0f};
    return out;
}

Matrix44* Matrix44::FromPositionYaw(Matrix44* out, const Vector4* position, zk_float32 yaw) {
    out->row[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    out->row[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    out->row[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    out->row[3] = {position->x, position->y, position->z, 1.0f};
    const Vector4 angles = {0.0f, yaw, 0.0f, 0.0f};
    return out->RotateYawPitch(&angles);
}

Matrix44* Matrix44::RotateYawPitch(const Vector4* angles) {
    // Multiply turns row 3 as well, so the translation is saved here and put back at the end. With
    // row 3 at (10, 0, 0, 1), a yaw of a quarter turn would otherwise move it to about (0, 0,
    // -10). The angles must not lie inside this matrix, because the pitch is read after the yaw
    // product has been stored.
    const Vector4 translation = row[3];
    Matrix44 rotation;
    if (angles->y != 0.0f) Multiply(this, MatrixRotationY(&rotation, angles->y));
    if (angles->x != 0.0f) Multiply(this, MatrixRotationX(&rotation, angles->x));
    row[3] = {translation.x, translation.y, translation.z, 1.0f};
    return this;
}

Matrix34* Matrix34::Copy(Matrix34* destination, const Matrix34* source) {
    for (int i = 0; i < 3; ++i) Store(&destination->row[i], Load(&source->row[i]));
    return destination;
}

Matrix34* Matrix34::FromTranslation(Matrix34* out, const Vector4* v) {
    out->row[0] = {1.0f, 0.0f, 0.0f, v->x};
    out->row[1] = {0.0f, 1.0f, 0.0f, v->y};
    out->row[2] = {0.0f, 0.0f, 1.0f, v->z};
    return out;
}

Matrix34* Matrix34::FromMatrix44(Matrix34* out, const Matrix44* m) {
    __m128 r0 = Load(&m->row[0]);
    __m128 r1 = Load(&m->row[1]);
    __m128 r2 = Load(&m->row[2]);
    __m128 r3 = Load(&m->row[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    Store(&out->row[0], r0);
    Store(&out->row[1], r1);
    Store(&out->row[2], r2);
    return out;
}

Matrix44* Matrix44::FromPosQuat(Matrix44* out, const PosQuat* placement) {
    // The position is taken first so that writing the rotation rows cannot disturb it if placement
    // and out share memory.
    const Vector4 position = placement->position;
    Quaternion::SetRotationRows(placement->rotation, out);
    out->row[3] = {position.x, position.y, position.z, 1.0f};
    return out;
}

Matrix34* Matrix34::FromPosQuat(Matrix34* out, const PosQuat* placement) {
    Matrix44 m;
    Matrix44::FromPosQuat(&m, placement);
    return FromMatrix44(out, &m);
}

Matrix34* Matrix34::Multiply(Matrix34* out, const Matrix34* a, const Matrix34* b) {
    Matrix44 ma;
    Matrix44 mb;
    Matrix44::FromMatrix34(&ma, a);
    Matrix44::FromMatrix34(&mb, b);
    // In row-vector form a·b applies a first; read as column matrices, the stored result is
    // therefore b·a.
    ma.Multiply(&ma, &mb);
    return FromMatrix44(out, &ma);
}

// Each entry is read into a local before any store, which allows out to be m. For a scale of 2
// with translation (4, 0, 0), the determinant is 8, c00 is 4, r00 is 0.5 and the new translation
// is -2 in x, undoing p' = 2p + 4.
Matrix34* Matrix34::Inverse(Matrix34* out, const Matrix34* m) {
    const zk_float32 a = m->row[0].x, b = m->row[0].y, c = m->row[0].z;
    const zk_float32 d = m->row[1].x, e = m->row[1].y, f = m->row[1].z;
    const zk_float32 g = m->row[2].x, h = m->row[2].y, i = m->row[2].z;
    const zk_float32 tx = m->row[0].w, ty = m->row[1].w, tz = m->row[2].w;
    // Cofactors, transposed into the adjugate.
    const zk_float32 c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const zk_float32 c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const zk_float32 c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const zk_float32 r = 1.0f / (a * c00 + b * c10 + c * c20);
    const zk_float32 r00 = c00 * r, r01 = c01 * r, r02 = c02 * r;
    const zk_float32 r10 = c10 * r, r11 = c11 * r, r12 = c12 * r;
    const zk_float32 r20 = c20 * r, r21 = c21 * r, r22 = c22 * r;
    out->row[0] = {r00, r01, r02, -(r00 * tx + r01 * ty + r02 * tz)};
    out->row[1] = {r10, r11, r12, -(r10 * tx + r11 * ty + r12 * tz)};
    out->row[2] = {r20, r21, r22, -(r20 * tx + r21 * ty + r22 * tz)};
    return out;
}

PosQuat* PosQuat::Copy(PosQuat* destination, const PosQuat* source) {
    Store(&destination->position, Load(&source->position));
    Store(&destination->rotation, Load(&source->rotation));
    return destination;
}

// This record is overwritten as well as out, so a caller cannot use it as a read-only source.
PosQuat* PosQuat::FromMatrix(PosQuat* out, const Matrix44* m) {
    Vector4::Copy(&position, &m->row[3]);
    Matrix44::ToUnitQuaternion(&rotation, m);
    return Copy(out, this);
}

namespace {

// Works in double and rounds afterwards, so exact zeros are not to be expected: the float nearest
// to pi gives a sine of about -8.7e-8.
void SinCos(zk_float32 angle, zk_float32* s, zk_float32* c) {
    *s = static_cast<zk_float32>(std::sin(static_cast<double>(angle)));
    *c = static_cast<zk_float32>(std::cos(static_cast<double>(angle)));
}

Matrix44* SetRows(Matrix44* out, Vector4 r0, Vector4 r1, Vector4 r2) {
    out->row[0] = r0;
    out->row[1] = r1;
    out->row[2] = r2;
    out->row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

}  // namespace

Matrix44* MatrixRotationX(Matrix44* out, zk_float32 angle) {
    zk_float32 s, c;
    SinCos(angle, &s, &c);
    return SetRows(out, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, c, s, 0.0f}, {0.0f, -s, c, 0.0f});
}

// A positive quarter turn takes +x to -z and +z to +x, which is why the minus sign sits in row 0
// here but in a later row for the X and Z rotations.
Matrix44* MatrixRotationY(Matrix44* out, zk_float32 angle) {
    zk_float32 s, c;
    SinCos(angle, &s, &c);
    return SetRows(out, {c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f});
}

Matrix44* MatrixRotationZ(Matrix44* out, zk_float32 angle) {
    zk_float32 s, c;
    SinCos(angle, &s, &c);
    return SetRows(out, {c, s, 0.0f, 0.0f}, {-s, c, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
}

// For axis (0, 0, 1) and a quarter turn, c is about 0, s is 1 and k is 1, giving rows (0, 1, 0),
// (-1, 0, 0), (0, 0, 1), the same as MatrixRotationZ.
Matrix44* Matrix44::FromAxisAngle(Matrix44* out, const Vector4* axis, zk_float32 angle) {
    zk_float32 s, c;
    SinCos(angle, &s, &c);
    const zk_float32 x = axis->x;
    const zk_float32 y = axis->y;
    const zk_float32 z = axis->z;
    const zk_float32 k = 1.0f - c;
    return SetRows(out, {c + x * x * k, x * y * k + s * z, x * z * k - s * y, 0.0f},
                   {x * y * k - s * z, c + y * y * k, y * z * k + s * x, 0.0f},
                   {x * z * k + s * y, y * z * k - s * x, c + z * z * k, 0.0f});
}

Matrix44* Matrix44::FromAxisAngleNormalised(Matrix44* out, const Vector4* axis, zk_float32 angle) {
    const Vector4 unit = ToVector(Normalize3(Load(axis)));
    return FromAxisAngle(out, &unit, angle);
}

Matrix44* Matrix44::FromAxisAngleCopy(Matrix44* out, const Vector4* axis, zk_float32 angle) {
    Matrix44 temporary;
    FromAxisAngleNormalised(&temporary, axis, angle);
    return Copy(out, &temporary);
}

Matrix44* MatrixRotationXCopy(Matrix44* out, zk_float32 angle) {
    Matrix44 temporary;
    MatrixRotationX(&temporary, angle);
    return Matrix44::Copy(out, &temporary);
}

Matrix44* MatrixRotationYCopy(Matrix44* out, zk_float32 angle) {
    Matrix44 temporary;
    MatrixRotationY(&temporary, angle);
    return Matrix44::Copy(out, &temporary);
}

Matrix44* MatrixFromEulerAnglesCopy(Matrix44* out, const Vector4* angles) {
    Matrix44 temporary;
    MatrixFromEulerAngles(*angles, &temporary);
    return Matrix44::Copy(out, &temporary);
}

Matrix44* MatrixFromQuaternion(Matrix44* out, const Vector4* q) {
    Quaternion::SetRotationRows(*q, out);
    out->row[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

Matrix44* MatrixRotationZCopy(Matrix44* out, zk_float32 angle) {
    Matrix44 temporary;
    MatrixRotationZ(&temporary, angle);
    return Matrix44::Copy(out, &temporary);
}

Matrix44* MatrixFromEulerAngles(Vector4 angles, Matrix44* out) {
    Vector4 half;
    const Vector4 halfScale{0.5f, 0.5f, 0.5f, 0.5f};
    Vector4::Mul(&half, &angles, &halfScale);
    Vector4 s, c;
    VectorSinCos(half, &s, &c);
    // These four terms are the product of the three half-angle quaternions, already of unit
    // length, so no normalising follows. Changing a sign here changes the order in which the axes
    // are applied. For a yaw of a quarter turn alone, qy and qw are about 0.7071 and row 0 becomes
    // (0, 0, -1), matching MatrixRotationY.
    const zk_float32 qx = s.x * c.y * c.z + c.x * s.y * s.z;
    const zk_float32 qy = c.x * s.y * c.z - s.x * c.y * s.z;
    const zk_float32 qz = c.x * c.y * s.z - s.x * s.y * c.z;
    const zk_float32 qw = c.x * c.y * c.z + s.x * s.y * s.z;
    return SetRows(out,
                   {1.0f - 2.0f * (qy * qy + qz * qz), 2.0f * (qx * qy + qz * qw), 2.0f * (qx * qz - qy * qw), 0.0f},
                   {2.0f * (qx * qy - qz * qw), 1.0f - 2.0f * (qx * qx + qz * qz), 2.0f * (qy * qz + qx * qw), 0.0f},
                   {2.0f * (qx * qz + qy * qw), 2.0f * (qy * qz - qx * qw), 1.0f - 2.0f * (qx * qx + qy * qy), 0.0f});
}

Matrix44* Matrix44::Inverse(Matrix44* out, Vector4* outDeterminant, const Matrix44* m) {
    const zk_float32* a = &m->row[0].x;
    // 2x2 minors of the upper two rows (s) and of the lower two rows (c), paired so that the
    // determinant is s0·c5 - s1·c4 + s2·c3 + s3·c2 - s4·c1 + s5·c0.
    const zk_float32 s0 = a[0] * a[5] - a[4] * a[1];
    const zk_float32 s1 = a[0] * a[6] - a[4] * a[2];
    const zk_float32 s2 = a[0] * a[7] - a[4] * a[3];
    const zk_float32 s3 = a[1] * a[6] - a[5] * a[2];
    const zk_float32 s4 = a[1] * a[7] - a[5] * a[3];
    const zk_float32 s5 = a[2] * a[7] - a[6] * a[3];
    const zk_float32 c5 = a[10] * a[15] - a[14] * a[11];
    const zk_float32 c4 = a[9] * a[15] - a[13] * a[11];
    const zk_float32 c3 = a[9] * a[14] - a[13] * a[10];
    const zk_float32 c2 = a[8] * a[15] - a[12] * a[11];
    const zk_float32 c1 = a[8] * a[14] - a[12] * a[10];
    const zk_float32 c0 = a[8] * a[13] - a[12] * a[9];
    const zk_float32 determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const zk_float32 k = 1.0f / determinant;

    // The entries are gathered here because out may be m and each of them still reads the source;
    // the alignment is needed by _mm_load_ps below. For the diagonal (2, 2, 2, 1), s0 is 4, c5 is
    // 2, the determinant is 8 and r[0] is 2·2/8 = 0.5.
    alignas(16) zk_float32 r[16];
    r[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * k;
    r[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k;
    r[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * k;
    r[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k;
    r[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k;
    r[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * k;
    r[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k;
    r[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * k;
    r[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * k;
    r[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k;
    r[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * k;
    r[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k;
    r[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k;
    r[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * k;
    r[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k;
    r[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * k;
    for (int i = 0; i < 4; ++i) _mm_store_ps(&out->row[i].x, _mm_load_ps(r + 4 * i));
    if (outDeterminant != nullptr) Store(outDeterminant, Splat(determinant));
    return out;
}

Matrix44 Matrix44::Inverse(const Matrix44* m) {
    Matrix44 result;
    Inverse(&result, nullptr, m);
    return result;
}

// The transpose undoes the rotation only while the axes are orthonormal: a scale of 2 would come
// back as 2, not 0.5.
Matrix44* Matrix44::InverseRigid(Matrix44* out, const Matrix44* m) {
    __m128 r0 = ZeroW(Load(&m->row[0]));
    __m128 r1 = ZeroW(Load(&m->row[1]));
    __m128 r2 = ZeroW(Load(&m->row[2]));
    const __m128 p = ZeroW(Load(&m->row[3]));
    // Row 3 of the inverse is -(p·r0, p·r1, p·r2): the position in the transform's own axes.
    const __m128 back = _mm_setr_ps(-Dot3f(p, r0), -Dot3f(p, r1), -Dot3f(p, r2), 1.0f);
    __m128 r3 = _mm_setzero_ps();
    // The macro overwrites r0 to r2, so the dot products for the last row have to be taken before
    // it.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    Store(&out->row[0], r0);
    Store(&out->row[1], r1);
    Store(&out->row[2], r2);
    Store(&out->row[3], back);
    return out;
}

Matrix44* Matrix44::Multiply(Matrix44* out, const Matrix44* b) const {
    const __m128 b0 = Load(&b->row[0]);
    const __m128 b1 = Load(&b->row[1]);
    const __m128 b2 = Load(&b->row[2]);
    const __m128 b3 = Load(&b->row[3]);
    // The rows wait here until all four are done, since out may be this or b and r refers directly
    // to a row of this.
    __m128 rows[4];
    for (int i = 0; i < 4; ++i) {
        const Vector4& r = row[i];
        rows[i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(r.x), b0), _mm_mul_ps(Splat(r.y), b1)),
                             _mm_add_ps(_mm_mul_ps(Splat(r.z), b2), _mm_mul_ps(Splat(r.w), b3)));
    }
    for (int i = 0; i < 4; ++i) Store(&out->row[i], rows[i]);
    return out;
}

Matrix44 Matrix44::Multiply(const Matrix44* b) const {
    Matrix44 result;
    Multiply(&result, b);
    return result;
}

// Row 2 copies view z into w, so the later divide by w scales by depth and maps near to 0 and far
// to 1. With near 1 and far 5, q is 1.25: z = 1 gives 0, and z = 5 gives (6.25 - 1.25) / 5 = 1.
// Equal distances, a zero aspect or a zero field of view divide by zero, so callers must keep them
// out.
Matrix44 MakePerspectiveProjection(zk_float32 fieldOfView, zk_float32 aspect, zk_float32 nearDistance,
                                   zk_float32 farDistance) {
    const zk_float32 c = std::cos(fieldOfView * 0.5f) / std::sin(fieldOfView * 0.5f);
    const zk_float32 q = farDistance / (farDistance - nearDistance);
    Matrix44 m{};
    m.row[0] = {c / aspect, 0, 0, 0};
    m.row[1] = {0, c, 0, 0};
    m.row[2] = {0, 0, q, 1};
    m.row[3] = {0, 0, -q * nearDistance, 0};
    return m;
}
