// Speed of the culling tests and of the segment-segment distance, the inner loop of the planar
// distance routines. Inputs are drawn once from a fixed seed and cycled, so the branch predictor
// sees a realistic mix of outcomes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKLinearDistance.h"

namespace {

constexpr int kInputs = 1024;

// A view-volume-like frustum: |x|, |y| <= z, 1 <= z <= 100, normals outward.
FrustumPlanes MakeFrustum() {
    return FrustumPlanes{{{0.7071f, 0, -0.7071f, 0},
                          {-0.7071f, 0, -0.7071f, 0},
                          {0, 0.7071f, -0.7071f, 0},
                          {0, -0.7071f, -0.7071f, 0},
                          {0, 0, -1, 1},
                          {0, 0, 1, -100}}};
}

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
        const float h = 0.5f * (b.max.x - b.min.x);
        obbs[k] = Obb{{h, h, h, 0}, {0.8f, 0.6f, 0, 0}, {-0.6f, 0.8f, 0, 0}, {0, 0, 1, 0},
                      {b.min.x + h, b.min.y + h, b.min.z + h, 1}};
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrustumObbTest(&frustum, &obbs[i]));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_FrustumObbTest);

void BM_SphereBoxTest(benchmark::State& state) {
    const std::vector<Aabb> boxes = MakeBoxes();
    const Sphere sphere = {{0, 0, 50, 20}};
    int i = 0;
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
        s = Segment3{{coordinate(random), coordinate(random), coordinate(random), 1},
                     {coordinate(random), coordinate(random), coordinate(random), 0}};
    }
    int i = 0;
    float s = 0, t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SegmentSegmentDistanceSq(&segments[i], &segments[(i + 1) & (kInputs - 1)], &s, &t));
        i = (i + 1) & (kInputs - 1);
    }
}
BENCHMARK(BM_SegmentSegmentDistanceSq);

}  // namespace
