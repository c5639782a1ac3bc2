/*
 * Fits a mean, principal axes and variances to sets of points, and holds the orthonormalising and
 * perpendicular-vector helpers beside that. A fit runs in a fixed order: mean, covariance,
 * reduction to tridiagonal form, QL sweeps, sort by ascending variance, then a transpose that
 * turns eigenvector columns into axis rows. The public fits are thin wrappers that hand two shared
 * templates one callback to find a point and one to say whether it is taken. In two dimensions the
 * reduction is skipped. Nothing is kept between calls.
 */
#include "ClassLibrary/Core/Math/ZKPrincipalAxes.h"

#include <cmath>
#include <utility>

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// Normalises over all four lanes: +infinity squared length gives NaN lanes, zero stays zero.
__m128 Normalize4(__m128 v) {
    const zk_float32 lengthSq = Dot4f(v, v);
    if (lengthSq == __builtin_inff()) return QuietNaN();
    const __m128 length = _mm_sqrt_ps(Splat(lengthSq));
    // Dividing by a zero length gives NaN or infinity; the comparison mask has no bits set in that
    // case and turns the lanes back into 0.
    return _mm_and_ps(_mm_cmpneq_ps(length, _mm_setzero_ps()), _mm_div_ps(v, length));
}

void NormalizeFloat3(zk_float32* v) {
    const zk_float32 lengthSq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A zero row stays zero, and an overflowing length fills the row with infinity, unlike
    // Normalize4, which gives NaN there.
    if (lengthSq == 0.0f || lengthSq == __builtin_inff()) {
        v[0] = v[1] = v[2] = lengthSq;
        return;
    }
    const zk_float32 inverse = 1.0f / std::sqrt(lengthSq);
    v[0] *= inverse;
    v[1] *= inverse;
    v[2] *= inverse;
}

zk_float32 DotFloat3(const zk_float32* a, const zk_float32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void PerpendicularOf(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32* u) {
    // Both forms are perpendicular to the input: x(y + z) - xy - xz = 0, and likewise with the
    // signs changed. Choosing by sign makes |u[0]| equal |y| + |z|, so nothing cancels and a
    // nonzero input does not give a zero u. For (1, 2, -2) the signs differ and u = (4, -1, 1),
    // with product 4 - 2 - 2 = 0.
    const bool sameSign = (y < 0.0f) == (z < 0.0f);
    u[0] = sameSign ? y + z : y - z;
    u[1] = -x;
    u[2] = sameSign ? -x : x;
}

// QL with implicit shifts on n x n tridiagonal data (d diagonal, e sub-diagonal, z eigenvectors).
template <int N>
bool QLAlgorithm(zk_float32* z, zk_float32* d, zk_float32* e) {
    // Each round of l repeats sweeps until e[l] is negligible, which leaves an eigenvalue in d[l].
    // Eigenvectors are the columns of z, and the rotations are multiplied onto what z holds at
    // entry, so it must start as the identity or as the transform that made the matrix
    // tridiagonal.
    for (int l = 0; l < N; ++l) {
        int sweeps = 0;
        for (;;) {
            int m = l;
            // Finds the end m of the block that still hangs together from l on; m becomes N - 1 if
            // no entry is negligible. The sweep writes e[m], so e needs N entries although only N
            // - 1 are sub-diagonal.
            for (; m <= N - 2; ++m) {
                const zk_float32 dd = Fabs(d[m]) + Fabs(d[m + 1]);
                // Negligible means too small to change the float sum of the two neighbouring
                // diagonal entries, so the test scales with the data and needs no fixed tolerance.
                if (Fabs(e[m]) + dd == dd) break;
            }
            if (m == l) break;
            // e[l] is not zero here, since a zero would have ended the search at m = l.
            zk_float32 g = (d[l + 1] - d[l]) / (2.0f * e[l]);
            zk_float32 r = Hypot(g, 1.0f);
            // The shift comes from the leading 2x2 block, and the sign is picked so that g and r
            // add up instead of cancelling. For d = {2, 2} and e[0] = 1, g = 0 and r = 1, so the
            // new g is 1; that single sweep ends with d = {1, 3} and e[0] = 0.
            g = d[m] - d[l] + e[l] / (g >= 0.0f ? g + r : g - r);
            zk_float32 s = 1.0f, c = 1.0f, p = 0.0f;
            for (int i = m - 1; i >= l; --i) {
                const zk_float32 f = s * e[i];
                const zk_float32 b = c * e[i];
                r = Hypot(f, g);
                e[i + 1] = r;
                if (r == 0.0f) {
                    d[i + 1] -= p;
                    e[m] = 0.0f;
                    break;
                }
                const zk_float32 q = 1.0f / r;
                s = f * q;
                c = g * q;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0f * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                // The same rotation is applied to columns i and i + 1 of z, which keeps each
                // column matched with its entry in d.
                for (int k = 0; k < N; ++k) {
                    const zk_float32 t = z[k * N + i + 1];
                    z[k * N + i + 1] = s * z[k * N + i] + c * t;
                    z[k * N + i] = c * z[k * N + i] - s * t;
                }
            }
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0f;
            // At most 32 sweeps are spent on one eigenvalue. On false, d and z hold the state
            // reached so far.
            if (++sweeps == 32) return false;
        }
    }
    return true;
}

template <int N>
void SortEigen(zk_float32* z, zk_float32* d, zk_int32 lo, zk_int32 hi) {
    if (lo >= hi) return;
    // The pivot is copied by value, because the swaps below may move the entry it came from.
    const zk_float32 pivot = d[(lo + hi) / 2];
    zk_int32 i = lo;
    zk_int32 j = hi;
    // The scans need no bounds check: an entry equal to the pivot, or one already swapped, stops
    // them. The test is strict, so equal entries stop them too.
    for (;;) {
        while (FloatLess(&d[i], &pivot)) ++i;
        while (FloatLess(&pivot, &d[j])) --j;
        if (i >= j) break;
        std::swap(d[i], d[j]);
        // Eigenvectors are columns, so the whole column moves with its eigenvalue.
        for (int k = 0; k < N; ++k) std::swap(z[k * N + i], z[k * N + j]);
        ++i;
        --j;
        if (i >= j) break;
    }
    if (lo < i - 1) SortEigen<N>(z, d, lo, i - 1);
    if (j + 1 < hi) SortEigen<N>(z, d, j + 1, hi);
}

// Covariance sums about the mean over the points taken; Point(i) yields x, y, z of point i.
template <typename PointAt, typename Taken>
void Covariance3(zk_int32 n, zk_int32 total, PointAt point, Taken taken, const zk_float32* mean, zk_float32* cov) {
    // total is the range of indices and n the number of points taken, counted by the caller. The
    // sums are divided by n, not n - 1; with n = 0 every entry becomes NaN.
    zk_float32 xx = 0.0f, xy = 0.0f, xz = 0.0f, yy = 0.0f, yz = 0.0f, zz = 0.0f;
    for (zk_int32 i = 0; i < total; ++i) {
        if (!taken(i)) continue;
        const zk_float32* p = point(i);
        const zk_float32 dx = p[0] - mean[0], dy = p[1] - mean[1], dz = p[2] - mean[2];
        xx += dx * dx;
        xy += dx * dy;
        xz += dx * dz;
        yy += dy * dy;
        yz += dy * dz;
        zz += dz * dz;
    }
    const zk_float32 inverse = 1.0f / static_cast<zk_float32>(n);
    const zk_float32 c[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
    for (int k = 0; k < 9; ++k) cov[k] = c[k] * inverse;
}

// Eigen-decomposition of a 3x3 covariance: axes as rows by ascending variance.
void Axes3(const zk_float32* cov, zk_float32 axes[3][3], zk_float32 variances[3]) {
    EigenSystem3 system;
    Tridiagonalize3(cov, &system);
    QLAlgorithm3(&system);  // the fit takes what the sweeps reached
    SortEigen3(&system, 0, 2);
    // Entry k of axis i is read from row k, column i, which transposes the result. Neither the
    // signs nor the handedness of the axes are fixed, since the reduction may reflect and the sort
    // may swap columns.
    for (int i = 0; i < 3; ++i) {
        variances[i] = system.diagonal[i];
        for (int k = 0; k < 3; ++k) axes[i][k] = system.matrix[k * 3 + i];
    }
}

template <typename PointAt, typename Taken>
void PrincipalAxes2Of(zk_int32 total, PointAt point, Taken taken, bool sumIntoMean, zk_float32* outMean,
                      zk_float32* outAxes, zk_float32* outVariances) {
    zk_int32 n = 0;
    zk_float32 sum[2] = {0.0f, 0.0f};
    // With sumIntoMean the values already in outMean are the start of the sum, so the caller must
    // set them first. They add to the sum but not to n.
    if (sumIntoMean) {
        sum[0] = outMean[0];
        sum[1] = outMean[1];
    }
    for (zk_int32 i = 0; i < total; ++i) {
        if (!taken(i)) continue;
        sum[0] += point(i)[0];
        sum[1] += point(i)[1];
        ++n;
    }
    const zk_float32 inverse = 1.0f / static_cast<zk_float32>(n);
    outMean[0] = sum[0] * inverse;
    outMean[1] = sum[1] * inverse;
    zk_float32 xx = 0.0f, xy = 0.0f, yy = 0.0f;
    for (zk_int32 i = 0; i < total; ++i) {
        if (!taken(i)) continue;
        const zk_float32 dx = point(i)[0] - outMean[0], dy = point(i)[1] - outMean[1];
        xx += dx * dx;
        xy += dx * dy;
        yy += dy * dy;
    }
    // A symmetric 2x2 matrix is already tridiagonal, so QL starts from the identity. The second
    // sub-diagonal entry is only room for the sweep to write in. For the points (1, 0) and (3, 0)
    // the mean is (2, 0) and the variances are 0 and 1.
    EigenSystem2 system = {{1.0f, 0.0f, 0.0f, 1.0f}, {xx * inverse, yy * inverse}, {xy * inverse, 0.0f}};
    QLAlgorithm2(&system);
    SortEigen2(&system, 0, 1);
    for (int i = 0; i < 2; ++i) {
        outVariances[i] = system.diagonal[i];
        for (int k = 0; k < 2; ++k) outAxes[i * 2 + k] = system.matrix[k * 2 + i];
    }
}

// Mean of x, y, z (and of w when fourLanes) of the points taken, then the 3-D axes.
template <typename PointAt, typename Taken>
void PrincipalAxes3Of(zk_int32 total, PointAt point, Taken taken, const zk_float32* initialSum, bool fourLanes,
                      zk_float32* mean, zk_float32 axes[3][3], zk_float32 variances[3]) {
    // taken is asked twice for each index, here and in Covariance3, and must answer the same both
    // times, because the n counted here divides the sums formed there.
    zk_int32 n = 0;
    zk_float32 sum[4] = {initialSum[0], initialSum[1], initialSum[2], fourLanes ? initialSum[3] : 0.0f};
    for (zk_int32 i = 0; i < total; ++i) {
        if (!taken(i)) continue;
        // With fourLanes, w is averaged as well, but it does not enter the covariance; point must
        // then yield four floats and mean must have room for four.
        for (int k = 0; k < (fourLanes ? 4 : 3); ++k) sum[k] += point(i)[k];
        ++n;
    }
    const zk_float32 inverse = 1.0f / static_cast<zk_float32>(n);
    for (int k = 0; k < (fourLanes ? 4 : 3); ++k) mean[k] = sum[k] * inverse;
    zk_float32 cov[9];
    Covariance3(n, total, point, taken, mean, cov);
    Axes3(cov, axes, variances);
}

const zk_float32 kZeroSum[4] = {0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void PerpendicularBasis(const Vector4* v, Vector4* outU, Vector4* outW) {
    zk_float32 u[3];
    PerpendicularOf(v->x, v->y, v->z, u);
    const __m128 unit = Normalize3(_mm_setr_ps(u[0], u[1], u[2], 0.0f));
    Store(outU, unit);
    // v is read again after outU has been written, so outU must not be v itself, while outW may
    // be. The cross product has the length of v, so outW is a unit vector only if v is one.
    Store(outW, Cross(Load(v), unit));
}

void PerpendicularPair(const zk_float32* v, zk_float32* outU, zk_float32* outW) {
    zk_float32 u[3];
    PerpendicularOf(v[0], v[1], v[2], u);
    // Neither result is normalised: w = v × u has the length |v| |u|. For v = (0, 0, 2), u is (2,
    // 0, 0) and w is (0, 4, 0). Both are complete before the outputs are written, so either output
    // may be v.
    const zk_float32 w[3] = {v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
    for (int k = 0; k < 3; ++k) {
        outU[k] = u[k];
        outW[k] = w[k];
    }
}

void PerpendicularPair(const Vector4* v, Vector4* outU, Vector4* outW) {
    zk_float32 u[3];
    PerpendicularOf(v->x, v->y, v->z, u);
    const __m128 perpendicular = _mm_setr_ps(u[0], u[1], u[2], 0.0f);
    // outW is stored first, while v is still intact, and u waits in a register, so either output
    // may be v here too.
    Store(outW, Cross(Load(v), perpendicular));
    Store(outU, perpendicular);
}

void Orthonormalize3(zk_float32 rows[3][3]) {
    // Gram-Schmidt in row order: row 0 keeps its direction, and each later row loses its parts
    // along the finished ones. The order matters, as a projection needs a row of unit length. A
    // row that cancels to exactly zero stays zero.
    NormalizeFloat3(rows[0]);
    const zk_float32 d10 = DotFloat3(rows[1], rows[0]);
    for (int k = 0; k < 3; ++k) rows[1][k] -= d10 * rows[0][k];
    NormalizeFloat3(rows[1]);
    // Both projections are measured on the untouched row 2 and subtracted together.
    const zk_float32 d20 = DotFloat3(rows[2], rows[0]);
    const zk_float32 d21 = DotFloat3(rows[2], rows[1]);
    for (int k = 0; k < 3; ++k) rows[2][k] -= d20 * rows[0][k] + d21 * rows[1][k];
    NormalizeFloat3(rows[2]);
}

void Orthonormalize3V(Vector4 rows[3]) {
    const __m128 r0 = Normalize3(Load(&rows[0]));
    // Row 1 without its part along r0. The finished r0 is used, not the stored row, because the
    // rows are written back only at the end.
    const __m128 r1 = Normalize3(_mm_sub_ps(Load(&rows[1]), _mm_mul_ps(Dot3(Load(&rows[1]), r0), r0)));
    const __m128 row2 = Load(&rows[2]);
    const __m128 projections = _mm_add_ps(_mm_mul_ps(Dot3(row2, r0), r0), _mm_mul_ps(Dot3(row2, r1), r1));
    const __m128 r2 = Normalize3(_mm_sub_ps(row2, projections));
    Store(&rows[0], r0);
    Store(&rows[1], r1);
    Store(&rows[2], r2);
}

void Orthonormalize3V(Vector4 outRows[3], const Vector4 rows[3]) {
    // outRows may be rows itself, but if it starts at a later row of the same array, this copy
    // overwrites rows it has yet to read.
    for (int i = 0; i < 3; ++i) outRows[i] = rows[i];
    Orthonormalize3V(outRows);
}

void Orthonormalize4V(Vector4 rows[4]) {
    __m128 done[4];
    for (int i = 0; i < 4; ++i) {
        const __m128 row = Load(&rows[i]);
        __m128 projections = _mm_setzero_ps();
        // Projects on the finished rows in done, over all four lanes. An overflowing row becomes
        // NaN and passes that on to the rows after it.
        for (int j = 0; j < i; ++j) projections = _mm_add_ps(projections, _mm_mul_ps(Dot4(row, done[j]), done[j]));
        done[i] = Normalize4(_mm_sub_ps(row, projections));
        Store(&rows[i], done[i]);
    }
}

void QuaternionProductRows(const Vector4* q, Vector4 outRows[3]) {
    // The copy lets outRows overlap q. The three rows are perpendicular to q and to one another,
    // and each has the length of q. For q = (0, 0, 0, 1) they are (0, 1, 0, 0), (-1, 0, 0, 0) and
    // (0, 0, 1, 0).
    const Vector4 v = *q;
    outRows[0] = Vector4{v.z, v.w, -v.x, -v.y};
    outRows[1] = Vector4{-v.w, v.z, -v.y, v.x};
    outRows[2] = Vector4{-v.y, v.x, v.w, -v.z};
}

bool FloatLess(const zk_float32* a, const zk_float32* b) { return *a < *b; }

zk_float32 Hypot(zk_float32 a, zk_float32 b) {
    const zk_float32 A = Fabs(a);
    const zk_float32 B = Fabs(b);
    // The larger magnitude is factored out, so the squared ratio is at most 1 and cannot overflow
    // as a * a could. For 3 and 4 the ratio is 0.75 and the result 4 * 1.25 = 5.
    if (B < A) {
        const zk_float32 ratio = B / A;
        return A * std::sqrt(1.0f + ratio * ratio);
    }
    // B is the larger here, so a zero B means both are zero, and the 0 / 0 below is avoided.
    if (B == 0.0f) return 0.0f;
    const zk_float32 ratio = A / B;
    return B * std::sqrt(1.0f + ratio * ratio);
}

void Tridiagonalize3(const zk_float32 m[9], EigenSystem3* system) {
    // Only the upper triangle is read, so m is taken to be symmetric.
    const zk_float32 m00 = m[0], m01 = m[1], m02 = m[2], m11 = m[4], m12 = m[5], m22 = m[8];
    system->diagonal[0] = m00;
    system->subDiagonal[2] = 0.0f;
    // With the corner entry zero the matrix is tridiagonal as it stands, and the transform is the
    // identity.
    if (m02 == 0.0f) {
        system->diagonal[1] = m11;
        system->diagonal[2] = m22;
        system->subDiagonal[0] = m01;
        system->subDiagonal[1] = m12;
        const zk_float32 identity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        for (int k = 0; k < 9; ++k) system->matrix[k] = identity[k];
        return;
    }
    // A reflection in the second and third coordinates turns the first row's (m01, m02) into
    // (length, 0). For (3, 4), length is 5, a = 0.6 and b = 0.8.
    const zk_float32 length = std::sqrt(m01 * m01 + m02 * m02);
    const zk_float32 inverse = 1.0f / length;
    const zk_float32 a = m01 * inverse;
    const zk_float32 b = m02 * inverse;
    // b * q is added to one diagonal entry and taken from the other, so their sum is kept.
    const zk_float32 q = 2.0f * a * m12 + b * (m22 - m11);
    system->diagonal[1] = m11 + b * q;
    system->diagonal[2] = m22 - b * q;
    system->subDiagonal[0] = length;
    system->subDiagonal[1] = m12 - a * q;
    // QL multiplies its rotations onto this reflection, which makes the final columns eigenvectors
    // of m and not of the tridiagonal matrix.
    const zk_float32 reflection[9] = {1.0f, 0.0f, 0.0f, 0.0f, a, b, 0.0f, b, -a};
    for (int k = 0; k < 9; ++k) system->matrix[k] = reflection[k];
}

bool QLAlgorithm3(EigenSystem3* system) {
    return QLAlgorithm<3>(system->matrix, system->diagonal, system->subDiagonal);
}

bool QLAlgorithm2(EigenSystem2* system) {
    return QLAlgorithm<2>(system->matrix, system->diagonal, system->subDiagonal);
}

void SortEigen3(EigenSystem3* system, zk_int32 lo, zk_int32 hi) {
    SortEigen<3>(system->matrix, system->diagonal, lo, hi);
}

void SortEigen2(EigenSystem2* system, zk_int32 lo, zk_int32 hi) {
    SortEigen<2>(system->matrix, system->diagonal, lo, hi);
}

void PrincipalAxes2(const zk_float32* points, zk_int32 count, zk_float32* outMean, zk_float32* outAxes,
                    zk_float32* outVariances) {
    PrincipalAxes2Of(
        count, [points](zk_int32 i) { return points + 2 * i; }, [](zk_int32) { return true; }, false, outMean,
        outAxes, outVariances);
}

void PrincipalAxes2Masked(const zk_float32* points, const zk_uint8* mask, zk_int32 maskLength, zk_float32* outMean,
                          zk_float32* outAxes, zk_float32* outVariances) {
    // Only a mask byte of exactly 1 takes a point; other nonzero values skip it. maskLength counts
    // mask entries, not points taken, and outMean must hold the start of the sum.
    PrincipalAxes2Of(
        maskLength, [points](zk_int32 i) { return points + 2 * i; }, [mask](zk_int32 i) { return mask[i] == 1; },
        true, outMean, outAxes, outVariances);
}

void PrincipalAxes3(const zk_float32* points, zk_int32 count, zk_float32* outMean, zk_float32* outAxes,
                    zk_float32* outVariances) {
    zk_float32 axes[3][3];
    PrincipalAxes3Of(
        count, [points](zk_int32 i) { return points + 3 * i; }, [](zk_int32) { return true; }, kZeroSum, false,
        outMean, axes, outVariances);
    for (int i = 0; i < 9; ++i) outAxes[i] = axes[i / 3][i % 3];
}

void PrincipalAxes3Masked(const zk_float32* points, const zk_uint8* mask, zk_int32 maskLength, zk_float32* outMean,
                          zk_float32* outAxes, zk_float32* outVariances) {
    zk_float32 axes[3][3];
    // The start of the sum is copied from outMean, which therefore has to be set before the call;
    // zeros give the plain mean.
    const zk_float32 held[4] = {outMean[0], outMean[1], outMean[2], 0.0f};
    PrincipalAxes3Of(
        maskLength, [points](zk_int32 i) { return points + 3 * i; }, [mask](zk_int32 i) { return mask[i] == 1; },
        held, false, outMean, axes, outVariances);
    for (int i = 0; i < 9; ++i) outAxes[i] = axes[i / 3][i % 3];
}

namespace {

void WriteAxisRows(const zk_float32 axes[3][3], Vector4* outAxes) {
    for (int i = 0; i < 3; ++i) outAxes[i] = Vector4{axes[i][0], axes[i][1], axes[i][2], 0.0f};
}

}  // namespace

void PrincipalAxes4(const Vector4* points, zk_int32 count, zk_float32* outMean, Vector4* outAxes,
                    zk_float32* outVariances) {
    zk_float32 axes[3][3];
    // Points are read through the address of x, three floats each. Their w is ignored, and outMean
    // receives three floats.
    PrincipalAxes3Of(
        count, [points](zk_int32 i) { return &points[i].x; }, [](zk_int32) { return true; }, kZeroSum, false,
        outMean, axes, outVariances);
    WriteAxisRows(axes, outAxes);
}

void PrincipalAxes4Masked(const Vector4* points, const zk_uint8* mask, zk_int32 maskLength, zk_float32* outMean,
                          Vector4* outAxes, zk_float32* outVariances) {
    zk_float32 axes[3][3];
    // As in PrincipalAxes3Masked, the incoming outMean is the start of the sum.
    const zk_float32 held[4] = {outMean[0], outMean[1], outMean[2], 0.0f};
    PrincipalAxes3Of(
        maskLength, [points](zk_int32 i) { return &points[i].x; }, [mask](zk_int32 i) { return mask[i] == 1; },
        held, false, outMean, axes, outVariances);
    WriteAxisRows(axes, outAxes);
}

void PrincipalAxes4Rows(const Vector4* points, zk_int32 count, Vector4* outMean, Vector4* outAxes,
                        Vector4* outVariances) {
    zk_float32 axes[3][3];
    zk_float32 variances[3];
    // The true flag has w averaged too, so outMean is filled in all four lanes.
    PrincipalAxes3Of(
        count, [points](zk_int32 i) { return &points[i].x; }, [](zk_int32) { return true; }, kZeroSum, true,
        &outMean->x, axes, variances);
    WriteAxisRows(axes, outAxes);
    *outVariances = Vector4{variances[0], variances[1], variances[2], 1.0f};
}

void PrincipalAxes4RowsMasked(const Vector4* points, const zk_uint8* mask, zk_int32 maskLength, Vector4* outMean,
                              Vector4* outAxes, Vector4* outVariances) {
    zk_float32 axes[3][3];
    zk_float32 variances[3];
    // Unlike the other masked fits, this one starts from zero, so outMean need not be set
    // beforehand.
    PrincipalAxes3Of(
        maskLength, [points](zk_int32 i) { return &points[i].x; }, [mask](zk_int32 i) { return mask[i] == 1; },
        kZeroSum, true, &outMean->x, axes, variances);
    WriteAxisRows(axes, outAxes);
    *outVariances = Vector4{variances[0], variances[1], variances[2], 1.0f};
}
