// Perpendicular vectors, Gram-Schmidt orthonormalisation, the small symmetric eigen-solvers
// (Householder tridiagonalisation, QL with implicit shifts, column-carrying sort) and the principal
// axes of point sets. Everything is O(1) per call except the principal axes, which are O(n) in the
// point count; nothing allocates. A float3 is three consecutive floats.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

// Working record of the 3x3 solver: eigenvector matrix (row-major, eigenvector i is column i), the
// diagonal (the eigenvalues when done) and the sub-diagonal.
struct EigenSystem3 {
    zk_float32 matrix[9];
    zk_float32 diagonal[3];
    zk_float32 subDiagonal[3];
};

// The 2x2 solver's record, laid out alike.
struct EigenSystem2 {
    zk_float32 matrix[4];
    zk_float32 diagonal[2];
    zk_float32 subDiagonal[2];
};

// outU: a unit vector perpendicular to v (w = 0), built from v's components; outW = v × outU
// (w = 0). A zero v gives zero vectors; an infinite one NaN.
void PerpendicularBasis(const Vector4* v, Vector4* outU, Vector4* outW);
// The same u without normalising, and w = v × u.
void PerpendicularPair(const zk_float32* v, zk_float32* outU, zk_float32* outW);
void PerpendicularPair(const Vector4* v, Vector4* outU, Vector4* outW);

// Gram-Schmidt in row order, in place: row 0 normalised, then each later row loses its projections
// on the rows already done (taken from the unchanged row) and is normalised.
void Orthonormalize3(zk_float32 rows[3][3]);
void Orthonormalize3V(Vector4 rows[3]);                              // over x, y, z; w = 0
void Orthonormalize3V(Vector4 outRows[3], const Vector4 rows[3]);    // copy, then orthonormalise
void Orthonormalize4V(Vector4 rows[4]);                              // over all four components

// The rows (z, w, -x, -y), (-w, z, -y, x), (-y, x, w, -z) of the quaternion (x, y, z, w).
void QuaternionProductRows(const Vector4* q, Vector4 outRows[3]);

// *a < *b: the comparison of the eigenvalue sorts.
bool FloatLess(const zk_float32* a, const zk_float32* b);
// sqrt(a² + b²) without overflow.
zk_float32 Hypot(zk_float32 a, zk_float32 b);
// Reduces the symmetric 3x3 matrix (row-major) to tridiagonal form with one Householder
// reflection; the reflection goes into the record's matrix.
void Tridiagonalize3(const zk_float32 m[9], EigenSystem3* system);
// QL with implicit shifts on the tridiagonal record, in place. False when an index needs 32 sweeps.
bool QLAlgorithm3(EigenSystem3* system);
bool QLAlgorithm2(EigenSystem2* system);
// Quicksort of the eigenvalues between lo and hi (inclusive), ascending, moving the matrix columns
// with them. Call with 0 and n - 1.
void SortEigen3(EigenSystem3* system, zk_int32 lo, zk_int32 hi);
void SortEigen2(EigenSystem2* system, zk_int32 lo, zk_int32 hi);

// Principal axes of point sets: the mean, the unit eigenvectors of the covariance about it (one
// axis per row, ordered by ascending variance) and the variances. Pass at least one point.
// Masked forms take point i when mask[i] == 1 for i below maskLength. The masked forms other than
// PrincipalAxes4RowsMasked add to what outMean already holds, so pass it cleared.
void PrincipalAxes2(const zk_float32* points, zk_int32 count, zk_float32* outMean, zk_float32* outAxes,
                    zk_float32* outVariances);
void PrincipalAxes2Masked(const zk_float32* points, const zk_uint8* mask, zk_int32 maskLength, zk_float32* outMean,
                          zk_float32* outAxes, zk_float32* outVariances);
void PrincipalAxes3(const zk_float32* points, zk_int32 count, zk_float32* outMean, zk_float32* outAxes,
                    zk_float32* outVariances);
void PrincipalAxes3Masked(const zk_float32* points, const zk_uint8* mask, zk_int32 maskLength, zk_float32* outMean,
                          zk_float32* outAxes, zk_float32* outVariances);
// Vector4 points; mean (x, y, z) and variances as float3, axes as three rows of four floats (w 0).
void PrincipalAxes4(const Vector4* points, zk_int32 count, zk_float32* outMean, Vector4* outAxes,
                    zk_float32* outVariances);
void PrincipalAxes4Masked(const Vector4* points, const zk_uint8* mask, zk_int32 maskLength, zk_float32* outMean,
                          Vector4* outAxes, zk_float32* outVariances);
// Vector4 points; the mean averages all four lanes, axes have w = 0, variances w = 1.
void PrincipalAxes4Rows(const Vector4* points, zk_int32 count, Vector4* outMean, Vector4* outAxes,
                        Vector4* outVariances);
void PrincipalAxes4RowsMasked(const Vector4* points, const zk_uint8* mask, zk_int32 maskLength, Vector4* outMean,
                              Vector4* outAxes, Vector4* outVariances);
