// The runtime's small maths: four-float vectors, quaternions (x, y, z, w) and rotation-translation
// matrices, with the interpolation the network update blends with. Plain data; no allocation.
#pragma once

#include <cstdint>

namespace NMP {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// Rows r[0..2] are the rotation's x, y and z axes; t is the translation.
struct Matrix34 {
    Vector3 r[3] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    Vector3 t;
};

// Linear interpolation of x, y, z (w is taken from a).
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
// Shortest-arc spherical interpolation; falls back to a normalised lerp when a and b are close.
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat Multiply(const Quat& a, const Quat& b);
Quat Normalise(const Quat& q);
Quat Conjugate(const Quat& q);
Vector3 Rotate(const Quat& q, const Vector3& v);
Matrix34 MatrixFromQuat(const Quat& q, const Vector3& translation);
Quat QuatFromMatrix(const Matrix34& m);
bool IsFinite(const Vector3& v);
bool IsFinite(const Quat& q);

}  // namespace NMP
