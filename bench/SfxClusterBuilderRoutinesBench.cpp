// The two per-particle routines of the cluster vertex builders that run on every group of every
// drawn cluster, over 10⁶ groups of four particles, against their one-particle forms over the same
// particles: the distance fade of alpha (near and far fades both on, particles spread across
// both), and the Euler rotation from three angles per particle (its scalar form here is the same
// polynomials one particle at a time). The ratio is what the four-lane forms save per particle.
//
// Names: BM_SfxApplyDistanceFade4, BM_SfxApplyDistanceFadeScalar, BM_SfxBuildEulerRotation4 and
// BM_SfxBuildEulerRotationScalar (items: particles per second).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Cluster/SfxClusterBuilderRoutines.h"

namespace SfxClusterBuilderRoutinesBench {

constexpr int kGroups = 1000000;
constexpr int kParticles = 4 * kGroups;

constexpr zk_float32 kNearStart = 4.0f;
constexpr zk_float32 kFarStart = 40.0f;
constexpr zk_float32 kFarRange = 60.0f * 60.0f - 40.0f * 40.0f;
constexpr zk_float32 kNearEndSquared = 1.0f;

// Alpha 1 faded into a second array (so repeated runs fade the same values), positions from 0 to
// about 70 units from the eye, so every particle takes one of the far fade, the near fade or none;
// angles over [-pi, pi].
struct Particles {
    std::vector<zk_float32> x, y, z, alpha, faded;
    Particles() : x(kParticles), y(kParticles), z(kParticles), alpha(kParticles), faded(kParticles) {
        for (int i = 0; i < kParticles; ++i) {
            const zk_float32 r = static_cast<zk_float32>(i % 7001) * 0.01f;
            x[i] = r * 0.6f;
            y[i] = r * 0.8f * ((i & 1) ? 1.0f : -1.0f);
            z[i] = static_cast<zk_float32>(i % 13) * 0.1f;
            alpha[i] = 1.0f;
        }
    }
};

zk_float32 Angle(int i, int axis) {
    return static_cast<zk_float32>((static_cast<zk_int64>(i) * 7919 + axis * 2099) % 6283 - 3141) * 0.001f;
}

// The Euler rotation of one particle: the same polynomials and products as the four-lane form.
zk_float32 PolySin(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return (((-0.00016147594f * x2 + 0.008199913f) * x2 - 0.16652186f) * x2 + 1.0f) * x;
}
zk_float32 PolyCos(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return ((-0.00092458795f * x2 + 0.0387826f) * x2 - 0.495348f) * x2 + 1.0f;
}
void BuildEulerRotation(zk_float32 out[9], zk_float32 a, zk_float32 b, zk_float32 c) {
    const zk_float32 sa = PolySin(a), ca = PolyCos(a), sb = PolySin(b), cb = PolyCos(b), sc = PolySin(c),
                     cc = PolyCos(c);
    out[0] = cb * cc + sa * sb * sc;
    out[1] = ca * sc;
    out[2] = sa * cb * sc - sb * cc;
    out[3] = sa * sb * cc - cb * sc;
    out[4] = ca * cc;
    out[5] = sb * sc + sa * cb * cc;
    out[6] = sb * ca;
    out[7] = 0.0f - sa;
    out[8] = cb * ca;
}

const Vector4 kEye{0.0f, 0.0f, 0.0f, 1.0f};

void FadeGroups(Particles& p) {
    for (int g = 0; g < kGroups; ++g) {
        const int at = 4 * g;
        __m128 alpha = _mm_loadu_ps(&p.alpha[at]);
        ApplyDistanceFade4(&alpha, _mm_loadu_ps(&p.x[at]), _mm_loadu_ps(&p.y[at]), _mm_loadu_ps(&p.z[at]),
                           kEye, kNearStart, kFarStart, kFarRange, kNearEndSquared);
        _mm_storeu_ps(&p.faded[at], alpha);
    }
}

void FadeParticles(Particles& p) {
    for (int i = 0; i < kParticles; ++i) {
        p.faded[i] = p.alpha[i];
        ApplyDistanceFade(&p.faded[i], p.x[i], p.y[i], p.z[i], kEye, kNearStart, kFarStart, kFarRange,
                          kNearEndSquared);
    }
}

// Both forms fade the same particles to the same alpha, and some but not all of them.
void CheckFades() {
    Particles lanes, scalar;
    FadeGroups(lanes);
    FadeParticles(scalar);
    int faded = 0;
    bool same = true;
    for (int i = 0; i < kParticles; ++i) {
        faded += lanes.faded[i] < 1.0f;
        same = same && lanes.faded[i] == scalar.faded[i];
    }
    ZKBench::Require(same, "the four-lane and one-particle fades agree");
    ZKBench::Require(faded > kParticles / 4 && faded < kParticles, "part of the particles were faded");
}

void BM_SfxApplyDistanceFade4(benchmark::State& state) {
    CheckFades();
    Particles p;
    for (auto _ : state) {
        FadeGroups(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfxApplyDistanceFade4)->Unit(benchmark::kMillisecond);

void BM_SfxApplyDistanceFadeScalar(benchmark::State& state) {
    CheckFades();
    Particles p;
    for (auto _ : state) {
        FadeParticles(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfxApplyDistanceFadeScalar)->Unit(benchmark::kMillisecond);

struct Angles {
    std::vector<zk_float32> a, b, c;
    Angles() : a(kParticles), b(kParticles), c(kParticles) {
        for (int i = 0; i < kParticles; ++i) {
            a[i] = Angle(i, 0);
            b[i] = Angle(i, 1);
            c[i] = Angle(i, 2);
        }
    }
};

// The sum of every rotation's elements, so no rotation is left unbuilt.
zk_float32 RotateGroups(const Angles& angles) {
    __m128 sum = _mm_setzero_ps();
    for (int g = 0; g < kGroups; ++g) {
        const int at = 4 * g;
        __m128 out[9];
        BuildEulerRotation4(out, _mm_loadu_ps(&angles.a[at]), _mm_loadu_ps(&angles.b[at]),
                            _mm_loadu_ps(&angles.c[at]), _mm_setzero_ps());
        for (const __m128& e : out) sum = _mm_add_ps(sum, e);
    }
    alignas(16) zk_float32 lanes[4];
    _mm_store_ps(lanes, sum);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

zk_float32 RotateParticles(const Angles& angles) {
    zk_float32 sum = 0.0f;
    for (int i = 0; i < kParticles; ++i) {
        zk_float32 out[9];
        BuildEulerRotation(out, angles.a[i], angles.b[i], angles.c[i]);
        for (zk_float32 e : out) sum += e;
    }
    return sum;
}

// The first group's rotations agree between both forms, and they are not the identity.
void CheckRotations(const Angles& angles) {
    __m128 out[9];
    BuildEulerRotation4(out, _mm_loadu_ps(&angles.a[4]), _mm_loadu_ps(&angles.b[4]),
                        _mm_loadu_ps(&angles.c[4]), _mm_setzero_ps());
    bool same = true, turned = false;
    for (int k = 0; k < 4; ++k) {
        zk_float32 one[9];
        BuildEulerRotation(one, angles.a[4 + k], angles.b[4 + k], angles.c[4 + k]);
        for (int e = 0; e < 9; ++e) {
            alignas(16) zk_float32 lane[4];
            _mm_store_ps(lane, out[e]);
            same = same && std::fabs(lane[k] - one[e]) < 1e-5f;
            turned = turned || std::fabs(one[e] - ((e % 4 == 0) ? 1.0f : 0.0f)) > 0.1f;
        }
    }
    ZKBench::Require(same, "the four-lane and one-particle rotations agree");
    ZKBench::Require(turned, "the rotations turn");
}

void BM_SfxBuildEulerRotation4(benchmark::State& state) {
    const Angles angles;
    CheckRotations(angles);
    for (auto _ : state) benchmark::DoNotOptimize(RotateGroups(angles));
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfxBuildEulerRotation4)->Unit(benchmark::kMillisecond);

void BM_SfxBuildEulerRotationScalar(benchmark::State& state) {
    const Angles angles;
    CheckRotations(angles);
    for (auto _ : state) benchmark::DoNotOptimize(RotateParticles(angles));
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfxBuildEulerRotationScalar)->Unit(benchmark::kMillisecond);

}  // namespace SfxClusterBuilderRoutinesBench
