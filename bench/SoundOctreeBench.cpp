// The static emitter octree against a linear scan of the same emitters, and the volume emitters'
// nearest-point tests per call. 1,000 point emitters scattered over a 200 m cube with 5 m
// margins; queries at 10,000 points of the same cube.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

void BM_StaticOctreeRebuild(benchmark::State& state) {
    Scene scene(1000);
    ZKLY::LYStaticObjOctree tree(&scene.cues);
    for (auto& e : scene.emitters) tree.Add(e.get());
    tree.SetDepth(5);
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
    size_t answered = 0;
    for (auto _ : state) {
        for (const Vector4& p : scene.points) {
            for (auto& e : scene.emitters) {
                Aabb b = e->GetBounds(kMargin);
                answered += p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y &&
                            p.z >= b.min.z && p.z <= b.max.z;
            }
        }
    }
    benchmark::DoNotOptimize(answered);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LinearScanQueries);

void BM_BoxNearestPoint(benchmark::State& state) {
    ZKLY::LYFmodOBBEmitter box(
        ZKLY::LYOrientedBox{{4, 2, 6, 0}, {0.6f, 0.8f, 0, 0}, {-0.8f, 0.6f, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}});
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        benchmark::DoNotOptimize(box.DistanceTo({x, 20.0f, 3.0f}));
    }
}
BENCHMARK(BM_BoxNearestPoint);

void BM_SphereNearestPoint(benchmark::State& state) {
    ZKLY::LYFmodSphereEmitter sphere(Vector4{10, 0, 0, 5});
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        benchmark::DoNotOptimize(sphere.DistanceTo({x, 20.0f, 3.0f}));
    }
}
BENCHMARK(BM_SphereNearestPoint);

}  // namespace SoundOctreeBench
