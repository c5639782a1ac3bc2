// The static emitter octree against a linear scan of the same emitters, and the volume emitters'
// nearest-point tests per call. 1,000 point emitters scattered over a 200 m cube with 5 m
// margins; queries at 10,000 points of the same cube.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodOBBEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSphereEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStaticObjOctree.h"

namespace SoundOctreeBench {

constexpr float kMargin = 5.0f;

class MarginCues : public ZKLY::LYCueManager {
public:
    bool FindByEmitter(ZKLY::ILYEmitter*, zk_float32* margin) override {
        *margin = kMargin;
        return true;
    }
};

struct Scene {
    MarginCues cues;
    std::vector<std::unique_ptr<ZKLY::LYFmodPointEmitter>> emitters;
    std::vector<Vector4> points;
    explicit Scene(int count) {
        zk_uint32 state = 12345;
        auto next = [&state]() {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<float>(state % 20000) / 100.0f;
        };
        for (int i = 0; i < count; ++i) {
            emitters.emplace_back(new ZKLY::LYFmodPointEmitter());
            emitters.back()->SetPosition({next(), next(), next()});
        }
        for (int i = 0; i < 10000; ++i) points.push_back(Vector4{next(), next(), next(), 1.0f});
    }
};

// Whether the point lies in the emitter's bounds with the margin.
bool Inside(ZKLY::LYFmodPointEmitter& emitter, const Vector4& p) {
    const Aabb b = emitter.GetBounds(kMargin);
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
           p.z <= b.max.z;
}

// Before anything is timed: the tree, built, answers every query point with a list holding each
// emitter whose bounds hold the point (a cell may list more), and some points are in reach.
void RequireTreeFindsWhatTheScanFinds(Scene& scene, ZKLY::LYStaticObjOctree& tree) {
    size_t inside = 0;
    bool found = true;
    for (const Vector4& p : scene.points) {
        const ZKLY::LYEmitterList* out = nullptr;
        tree.Query(&out, p);
        for (auto& e : scene.emitters) {
            if (!Inside(*e, p)) continue;
            ++inside;
            found = found && out != nullptr && std::find(out->begin(), out->end(), e.get()) != out->end();
        }
    }
    ZKBench::Require(inside > 0 && found, "the octree lists every emitter in reach of each query point");
}

void BM_StaticOctreeRebuild(benchmark::State& state) {
    Scene scene(1000);
    ZKLY::LYStaticObjOctree tree(&scene.cues);
    for (auto& e : scene.emitters) tree.Add(e.get());
    tree.SetDepth(5);
    tree.SetEnabled(true);
    tree.Rebuild();
    RequireTreeFindsWhatTheScanFinds(scene, tree);
    for (auto _ : state) {
        tree.Rebuild();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StaticOctreeRebuild);

void BM_StaticOctreeQueries(benchmark::State& state) {
    Scene scene(1000);
    ZKLY::LYStaticObjOctree tree(&scene.cues);
    for (auto& e : scene.emitters) tree.Add(e.get());
    tree.SetDepth(5);
    tree.SetEnabled(true);
    RequireTreeFindsWhatTheScanFinds(scene, tree);
    size_t answered = 0;
    for (auto _ : state) {
        for (const Vector4& p : scene.points) {
            const ZKLY::LYEmitterList* out = nullptr;
            tree.Query(&out, p);
            answered += out != nullptr ? out->size() : 0;
        }
    }
    benchmark::DoNotOptimize(answered);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StaticOctreeQueries);

// What the octree saves: every emitter's bounds tested against each point.
void BM_LinearScanQueries(benchmark::State& state) {
    Scene scene(1000);
    size_t inside = 0;
    for (const Vector4& p : scene.points)
        for (auto& e : scene.emitters) inside += Inside(*e, p);
    ZKBench::Require(inside > 0, "some query points lie in an emitter's reach");
    size_t answered = 0;
    for (auto _ : state) {
        for (const Vector4& p : scene.points)
            for (auto& e : scene.emitters) answered += Inside(*e, p);
    }
    benchmark::DoNotOptimize(answered);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LinearScanQueries);

void BM_BoxNearestPoint(benchmark::State& state) {
    ZKLY::LYFmodOBBEmitter box(
        ZKLY::LYOrientedBox{{4, 2, 6, 0}, {0.6f, 0.8f, 0, 0}, {-0.8f, 0.6f, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}});
    // From (10, 20, 3), 16 along the first axis and 12 along the second: the nearest point is the
    // corner face at (10.8, 4.4, 3), sqrt(244) away.
    ZKBench::Require(std::fabs(box.DistanceTo({10.0f, 20.0f, 3.0f}) - std::sqrt(244.0f)) < 1e-3f,
                     "the box's nearest point is the one on its face");
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        benchmark::DoNotOptimize(box.DistanceTo({x, 20.0f, 3.0f}));
    }
}
BENCHMARK(BM_BoxNearestPoint);

void BM_SphereNearestPoint(benchmark::State& state) {
    ZKLY::LYFmodSphereEmitter sphere(Vector4{10, 0, 0, 5});
    ZKBench::Require(std::fabs(sphere.DistanceTo({10.0f, 20.0f, 3.0f}) - (std::sqrt(409.0f) - 5.0f)) < 1e-3f,
                     "the sphere's nearest point is the one on its surface");
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        benchmark::DoNotOptimize(sphere.DistanceTo({x, 20.0f, 3.0f}));
    }
}
BENCHMARK(BM_SphereNearestPoint);

}  // namespace SoundOctreeBench
