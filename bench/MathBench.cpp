// Speed of the culling tests, of the segment-segment distance (the inner loop of the planar
// distance routines), and of the separating-axis, triangle and swept-sphere tests. Inputs are drawn once from a fixed seed and cycled, so the branch predictor
// sees a realistic mix of outcomes.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <cmath>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKFrustumClassify.h"
#include "ClassLibrary/Core/Math/ZKLinearDistance.h"
#include "ClassLibrary/Core/Math/ZKMovingSphereBox.h"
#include "ClassLibrary/Core/Math/ZKSeparatingAxis.h"
#include "ClassLibrary/Core/Math/ZKTriangleIntersect.h"

namespace {

// Times geometry tests one call per iteration, over inputs built before the timed loop starts. The
// Make functions draw boxes, spheres and triangles from fixed seeds, so a rerun with the same
// standard library times the same cases. Each benchmark first passes its test through
// MixedAnswers, which stops a run whose inputs would exercise a single outcome, and then steps an
// index round the arrays. That step wraps with a mask instead of a division, so the count must
// stay a power of two: (1023 + 1) & 1023 is 0.
constexpr int kInputs = 1024;

// Whether the answers over the inputs are finite and not all the same: inputs that all take one
// path would time only that path.
template <class Answer>
bool MixedAnswers(Answer answer) {
    // The conversion to double lets one template serve tests that return a flag, a class number or
    // a distance.
    const double first = static_cast<double>(answer(0));
    bool mixed = false;
    for (int k = 0; k < kInputs; ++k) {
        const double a = static_cast<double>(answer(k));
        // A NaN compares unequal to everything and would pass as a mixed answer, so it is refused
        // before the comparison below.
        if (!std::isfinite(a)) return false;
        // There is no early exit once the answers differ, because the later ones must still be
        // checked for being finite.
        mixed = mixed || a != first;
    }
    return mixed;
}

// A view-volume-like frustum: |x|, |y| <= z, 1 <= z <= 100, normals outward.
FrustumPlanes MakeFrustum() {
    // A plane holds its normal in x, y, z and its offset in w, and a point is outside where the
    // dot product plus w is positive. For {0, 0, -1, 1}, z = 0.5 gives 0.5, outside, and z = 2
    // gives -1, inside. The four sides come first, then near, then far.
    return FrustumPlanes{{{0.7071f, 0, -0.7071f, 0},
                          {-0.7071f, 0, -0.7071f, 0},
                          {0, 0.7071f, -0.7071f, 0},
                          {0, -0.7071f, -0.7071f, 0},
                          {0, 0, -1, 1},
                          {0, 0, 1, -100}}};
}

// Depth is shifted by 50, so boxes start between z = -10 and 110 and spill past both the near
// plane at 1 and the far plane at 100. One size serves all three axes: BM_FrustumObbTest relies on
// these being cubes.
std::vector<Aabb> MakeBoxes() {
    std::mt19937 random(1u);
    std::uniform_real_distribution<float> position(-60, 60), size(0.5f, 8);
    std::vector<Aabb> boxes(kInputs);
    for (Aabb& box : boxes) {
        const float x = position(random), y = position(random), z = position(random) + 50, s = size(random);
        box = Aabb{{x, y, z, 1}, {x + s, y + s, z + s, 1}};
    }
    return boxes;
}

void BM_FrustumBoxTest(benchmark::State& state) {
    const FrustumPlanes frustum = MakeFrustum();
    const std::vector<Aabb> boxes = MakeBoxes();
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return FrustumBoxTest(&frustum, &boxes[k]); }), "boxes inside, outside and across the frustum");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrustumBoxTest(&frustum, &boxes[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_FrustumBoxTest);

void BM_FrustumObbTest(benchmark::State& state) {
    const FrustumPlanes frustum = MakeFrustum();
    const std::vector<Aabb> boxes = MakeBoxes();
    std::vector<Obb> obbs(kInputs);
    for (int k = 0; k < kInputs; ++k) {
        const Aabb& b = boxes[k];
        // Half the x extent stands for all three half extents, which holds only because MakeBoxes
        // produces cubes.
        const float h = 0.5f * (b.max.x - b.min.x);
        // The same cubes, turned about z around their own centres. The axes must stay unit length
        // and perpendicular: 0.64 + 0.36 = 1 and -0.48 + 0.48 = 0.
        obbs[k] = Obb{{h, h, h, 0}, {0.8f, 0.6f, 0, 0}, {-0.6f, 0.8f, 0, 0}, {0, 0, 1, 0},
                      {b.min.x + h, b.min.y + h, b.min.z + h, 1}};
    }
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return FrustumObbTest(&frustum, &obbs[k]); }), "boxes inside, outside and across the frustum");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrustumObbTest(&frustum, &obbs[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_FrustumObbTest);

void BM_SphereBoxTest(benchmark::State& state) {
    const std::vector<Aabb> boxes = MakeBoxes();
    // The fourth number is the radius. The centre sits at z = 50, the middle of the range in which
    // the boxes start.
    const Sphere sphere = {{0, 0, 50, 20}};
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return SphereBoxTest(&sphere, &boxes[k]); }), "boxes that meet the sphere and boxes that do not");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SphereBoxTest(&sphere, &boxes[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_SphereBoxTest);

void BM_SegmentSegmentDistanceSq(benchmark::State& state) {
    std::mt19937 random(2u);
    std::uniform_real_distribution<float> coordinate(-5, 5);
    std::vector<Segment3> segments(kInputs);
    for (Segment3& s : segments) {
        // Braced initialisers are evaluated left to right, so the order of the draws, and with it
        // the input set, is fixed by the seed.
        s = Segment3{{coordinate(random), coordinate(random), coordinate(random), 1},
                     {coordinate(random), coordinate(random), coordinate(random), 0}};
    }
    int i = 0;
    float s = 0, t = 0;
    // Each segment is paired with the next, and the last, 1023, with segment 0. The distances vary
    // continuously, so the check here mostly guards against results that are not finite.
    ZKBench::Require(MixedAnswers([&](int k) { return SegmentSegmentDistanceSq(&segments[k], &segments[(k + 1) & (kInputs - 1)], &s, &t); }), "distances between the segments");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SegmentSegmentDistanceSq(&segments[i], &segments[(i + 1) & (kInputs - 1)], &s, &t));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_SegmentSegmentDistanceSq);

// The seed is a parameter so that the two sides of a pair differ; equal seeds would pair every box
// with itself. The axes are a rotation about z by an angle drawn from a full turn.
std::vector<Obb> MakeObbs(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(-4, 4), size(0.5f, 2), angle(0, 6.2831853f);
    std::vector<Obb> obbs(kInputs);
    for (Obb& box : obbs) {
        const float a = angle(random), c = std::cos(a), s = std::sin(a);
        box = Obb{{size(random), size(random), size(random), 0}, {c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0},
                  {position(random), position(random), position(random), 1}};
    }
    return obbs;
}

void BM_ObbObbOverlap(benchmark::State& state) {
    const std::vector<Obb> a = MakeObbs(3u), b = MakeObbs(4u);
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return ObbObbOverlap(&a[k], &b[k]); }), "pairs that overlap and pairs that do not");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ObbObbOverlap(&a[i], &b[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_ObbObbOverlap);

// As with MakeObbs, the two sides of a pair need different seeds, or each triangle would be tested
// against its own copy.
std::vector<Triangle3> MakeTriangles(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-2, 2);
    std::vector<Triangle3> triangles(kInputs);
    for (Triangle3& t : triangles) {
        t = Triangle3{{coordinate(random), coordinate(random), coordinate(random), 1},
                      {coordinate(random), coordinate(random), coordinate(random), 0},
                      {coordinate(random), coordinate(random), coordinate(random), 0}};
    }
    return triangles;
}

void BM_TriangleTriangleIntersect(benchmark::State& state) {
    const std::vector<Triangle3> a = MakeTriangles(5u), b = MakeTriangles(6u);
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return TriangleTriangleIntersect(&a[k], &b[k]); }), "pairs that intersect and pairs that do not");
    for (auto _ : state) {
        benchmark::DoNotOptimize(TriangleTriangleIntersect(&a[i], &b[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_TriangleTriangleIntersect);

void BM_TriangleBoxTest(benchmark::State& state) {
    const std::vector<Triangle3> triangles = MakeTriangles(7u);
    // The box covers half of the range of the first corners on each axis, so some triangles start
    // inside it and others lie clear of it.
    const Aabb box = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return TriangleBoxTest(&box, &triangles[k]); }), "triangles that meet the box and triangles that do not");
    for (auto _ : state) {
        benchmark::DoNotOptimize(TriangleBoxTest(&box, &triangles[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_TriangleBoxTest);

std::vector<Sphere> MakeSpheres() {
    std::mt19937 random(8u);
    std::uniform_real_distribution<float> position(-60, 60), radius(0.5f, 8);
    std::vector<Sphere> spheres(kInputs);
    for (Sphere& s : spheres) s = Sphere{{position(random), position(random), position(random) + 50, radius(random)}};
    return spheres;
}

// The plain way to write the sphere test: visit the planes, scale each to a unit normal (unless
// they are known to be unit length already), measure the centre's distance, stop at the first
// plane that rejects the sphere.
template <bool kScalePerCall>
int ScalarFrustumSphere(const FrustumPlanes& frustum, const Sphere& sphere) {
    // The order affects only how soon a rejected sphere leaves the loop, not the answer, since one
    // rejecting plane is enough.
    static constexpr int kOrder[6] = {0, 1, 3, 2, 5, 4};
    const Vector4& c = sphere.centerRadius;
    bool crossing = false;
    for (int i : kOrder) {
        const Vector4& p = frustum.planes[i];
        // Without scaling, the normals must already be unit length, or d is not a distance and
        // cannot be compared with the radius.
        const float scale = kScalePerCall ? 1.0f / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) : 1.0f;
        const float d = p.x * scale * c.x + p.y * scale * c.y + p.z * scale * c.z + p.w * scale;
        // Touching from outside counts as outside. With radius 2 and the plane {0, 0, -1, 1}, a
        // centre at z = -1 gives d = 2 and returns 0.
        if (d >= c.w) return 0;
        // Crossing is only noted, because a later plane may still reject the sphere. With the same
        // radius and plane, z = 0 gives d = 1, crossing, and z = 5 gives d = -4, fully inside this
        // plane.
        if (d >= -c.w) crossing = true;
    }
    // 0 is outside, 1 crosses at least one plane, 2 is inside all six.
    return crossing ? 1 : 2;
}

// The frustum is taken by value so that it can be handed to DoNotOptimize as a modifiable object;
// otherwise the compiler could work out the scales once, outside the loop. The spheres are the
// same set BM_FrustumSphereTest_Project uses, which keeps the figures comparable.
template <bool kScalePerCall>
void RunScalarFrustumSphere(benchmark::State& state, FrustumPlanes frustum) {
    const std::vector<Sphere> spheres = MakeSpheres();
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return ScalarFrustumSphere<kScalePerCall>(frustum, spheres[k]); }),
                     "spheres inside, outside and across the frustum");
    for (auto _ : state) {
        benchmark::DoNotOptimize(frustum);  // not const: the planes are read afresh on every call
        benchmark::DoNotOptimize(ScalarFrustumSphere<kScalePerCall>(frustum, spheres[i]));
        i = (i + 1) & (kInputs - 1);
    }
}

// _Project is the library's test; _Baseline the scalar loop above, which scales the planes on every
// call as the library must (its figure is the ratio's denominator); _BaselineUnitPlanes the loop
// over planes normalised once, for reference.
void BM_FrustumSphereTest_Project(benchmark::State& state) {
    const FrustumPlanes frustum = MakeFrustum();
    const std::vector<Sphere> spheres = MakeSpheres();
    int i = 0;
    ZKBench::Require(MixedAnswers([&](int k) { return FrustumSphereTest(&frustum, &spheres[k]); }), "spheres inside, outside and across the frustum");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrustumSphereTest(&frustum, &spheres[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_FrustumSphereTest_Project);

void BM_FrustumSphereTest_Baseline(benchmark::State& state) { RunScalarFrustumSphere<true>(state, MakeFrustum()); }
BENCHMARK(BM_FrustumSphereTest_Baseline);

void BM_FrustumSphereTest_BaselineUnitPlanes(benchmark::State& state) {
    FrustumPlanes unit = MakeFrustum();
    for (Vector4& p : unit.planes) {
        const float scale = 1.0f / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // The offset is scaled together with the normal, so the plane stays where it was. The side
        // planes do need this: 0.7071 is rounded, which leaves their normals slightly short of
        // unit length.
        p = Vector4{p.x * scale, p.y * scale, p.z * scale, p.w * scale};
    }
    RunScalarFrustumSphere<false>(state, unit);
}
BENCHMARK(BM_FrustumSphereTest_BaselineUnitPlanes);

void BM_MovingSphereBoxContact(benchmark::State& state) {
    std::mt19937 random(9u);
    std::uniform_real_distribution<float> place(-6, 6), aim(-2, 2);
    std::vector<Sphere> spheres(kInputs);
    std::vector<Vector4> velocities(kInputs);
    for (int k = 0; k < kInputs; ++k) {
        spheres[k] = Sphere{{place(random), place(random), place(random), 0.5f}};
        const Vector4& c = spheres[k].centerRadius;
        // The velocity is a target point minus the centre, so the centre reaches the target at
        // time 1: from x = 5 towards x = 1 it is -4. Targets range over -2 to 2 while the box
        // spans -1 to 1, so some spheres hit and others pass by.
        velocities[k] = Vector4{aim(random) - c.x, aim(random) - c.y, aim(random) - c.z, 0};
    }
    const Aabb box = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
    const Vector4 still = {0, 0, 0, 0};
    Vector4 point;
    float time;
    int i = 0;
    // Only the returned value is checked; point and time are there to receive output and are not
    // examined.
    ZKBench::Require(MixedAnswers([&](int k) { return MovingSphereBoxContact(&spheres[k], &box, &velocities[k], &still, &point, &time); }), "spheres that reach the box and spheres that miss it");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MovingSphereBoxContact(&spheres[i], &box, &velocities[i], &still, &point, &time));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_MovingSphereBoxContact);

}  // namespace
