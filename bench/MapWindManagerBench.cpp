// The map wind manager's frame with 200 reactors and 50 moving point winds spread over the map.
// BM_MapWindUpdate_Project: MapWindManager::Update, the reactors found through the hashed grid and
// cells evaluated only when something in them changed. BM_MapWindUpdate_Baseline: the same
// reactors tested against every wind each frame (active, kind bit, Contains, sorted by priority),
// the way a manager without a grid would hand them out. Project ÷ Baseline is what the grid saves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

namespace MapWindManagerBench {

constexpr zk_int32 kReactors = 200;
constexpr zk_int32 kWinds = 50;
constexpr zk_float32 kFrame = 1.0f / 30.0f;

class CountingReactor : public MapWindReactor {
public:
    CountingReactor(zk_int32 reactorKind, const Vector4& at) : kind(reactorKind), centre(at) {}
    zk_int32 GetKind() const override { return kind; }
    void GetBounds(Vector4* out) const override { *out = centre; }
    bool IsEnabled() const override { return false; }
    void UpdateWind(MapWind* const*, zk_int32 count) override { received += count; }
    void UpdateWindSecondary(zk_float32) override {}

    zk_int32 kind;
    Vector4 centre;
    zk_int64 received = 0;
};

struct Scene {
    Scene() : winds(&random) {
        winds.Init();
        std::mt19937 spread(11);
        std::uniform_real_distribution<zk_float32> place(-2000.0f, 2000.0f);
        for (zk_int32 i = 0; i < kWinds; ++i) {
            MapPointWind* wind = winds.CreatePointWind();
            wind->SetPosition(place(spread), 0.0f, place(spread));
            wind->targetOuterRadius = 60.0f + static_cast<zk_float32>(i % 5) * 20.0f;
            wind->strength.minStrength = 0.5f;
            wind->strength.maxStrength = 2.0f;
            wind->strength.minFrequency = 0.5f;
            wind->strength.maxFrequency = 1.0f;
            points.push_back(wind);
        }
        // A quarter of the reactors stand in a wind; the rest anywhere.
        for (zk_int32 i = 0; i < kReactors; ++i) {
            const Vector4 at = i % 4 == 0 ? points[static_cast<size_t>(i / 4) % kWinds]->GetPosition()
                                          : Vector4{place(spread), place(spread) * 0.1f, place(spread), 1.0f};
            reactors.emplace_back(i % 2, at);
        }
        for (CountingReactor& reactor : reactors) winds.AddReactor(&reactor);
    }
    ~Scene() {
        for (CountingReactor& reactor : reactors) winds.RemoveReactor(&reactor);
    }
    // A fifth of the winds drift each frame, as characters and hits move theirs.
    void Drift(zk_int32 frame) {
        for (zk_int32 i = frame % 5; i < kWinds; i += 5) {
            MapPointWind* wind = points[static_cast<size_t>(i)];
            wind->SetPosition(wind->position.x + 3.0f, wind->position.y, wind->position.z);
        }
    }
    zk_int64 Received() const {
        zk_int64 total = 0;
        for (const CountingReactor& reactor : reactors) total += reactor.received;
        return total;
    }

    XorShiftRandom random{5u};
    MapWindManager winds;
    std::vector<CountingReactor> reactors;
    std::vector<MapPointWind*> points;
};

void BM_MapWindUpdate_Project(benchmark::State& state) {
    Scene scene;
    scene.winds.Update(kFrame);
    ZKBench::Require(scene.Received() > 0, "no reactor received a wind");
    zk_int32 frame = 0;
    for (auto _ : state) {
        scene.Drift(frame++);
        scene.winds.Update(kFrame);
    }
    benchmark::DoNotOptimize(scene.Received());
}
BENCHMARK(BM_MapWindUpdate_Project);

void BM_MapWindUpdate_Baseline(benchmark::State& state) {
    Scene scene;
    scene.winds.Update(kFrame);
    std::vector<MapWind*> found;
    auto frameOfTests = [&] {
        for (MapPointWind* wind : scene.points) wind->Update(kFrame, scene.random);
        for (CountingReactor& reactor : scene.reactors) {
            found.clear();
            for (MapPointWind* wind : scene.points)
                if (wind->IsActive() && wind->Reaches(reactor.kind) && wind->Contains(reactor.centre))
                    found.push_back(wind);
            std::stable_sort(found.begin(), found.end(),
                             [](const MapWind* a, const MapWind* b) { return a->priority > b->priority; });
            reactor.UpdateWind(found.data(), static_cast<zk_int32>(found.size()));
            reactor.UpdateWindSecondary(kFrame);
        }
    };
    frameOfTests();
    ZKBench::Require(scene.Received() > 0, "no reactor received a wind");
    zk_int32 frame = 0;
    for (auto _ : state) {
        scene.Drift(frame++);
        frameOfTests();
    }
    benchmark::DoNotOptimize(scene.Received());
}
BENCHMARK(BM_MapWindUpdate_Baseline);

}  // namespace MapWindManagerBench
