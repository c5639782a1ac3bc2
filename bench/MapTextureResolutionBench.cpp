// The texture resolution step over 4,000 map models with two textures each, a quarter evaluated
// per frame: the camera sweeps along a row of models so that controls switch between high and low
// as it passes, and each evaluation is a squared distance to a turned box (no square root).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"

namespace MapTextureResolutionBench {

constexpr int kModels = 4000;

class CountingTexture final : public MdlTexture {
public:
    CountingTexture() : MdlTexture(nullptr) {}
    Texture* GetTextureObject() const override { return nullptr; }
    void AddUser(zk_int32 kind) override { users += kind == 0 ? 1 : 0; }
    void RemoveUser(zk_int32 kind) override { users -= kind == 0 ? 1 : 0; }
    int users = 0;
};

class Model final : public MapTextureResolutionModel {
public:
    const Matrix44& GetWorldMatrix() const override { return world; }
    bool GetLocalBox(Vector4* minimum, Vector4* maximum) const override {
        *minimum = {-2, -1, -2, 1};
        *maximum = {2, 3, 2, 1};
        return true;
    }
    Matrix44 world = Matrix44::Identity();
};

struct Placed {
    explicit Placed(MapTextureResolutionManager* manager) : control(manager) {}
    CountingTexture textures[2];
    MdlTexture* list[2] = {&textures[0], &textures[1]};
    Model model;
    MapTextureResolutionCtrl control;
};

void BM_ResolutionUpdate(benchmark::State& state) {
    MapTextureResolutionManager manager;
    std::vector<std::unique_ptr<Placed>> placed;
    for (int i = 0; i < kModels; ++i) {
        placed.push_back(std::make_unique<Placed>(&manager));
        Placed& p = *placed.back();
        // A quarter turn on every other model; 5 m apart along x, in rows of 100.
        if (i % 2 == 1) {
            p.model.world.row[0] = {0, 0, -1, 0};
            p.model.world.row[2] = {1, 0, 0, 0};
        }
        p.model.world.row[3] = {static_cast<zk_float32>((i % 100) * 5), 0,
                                static_cast<zk_float32>((i / 100) * 5), 1};
        p.control.Attach(p.list, 2, &p.model, 10 + i % 40);
    }
    Vector4 camera{0, 1.5f, 0, 1};
    for (int frame = 0; frame < 8; ++frame) manager.Update(&camera);
    ZKBench::Require(manager.GetCount() == static_cast<zk_uint32>(kModels), "every control attached");
    ZKBench::Require(placed.front()->textures[0].users == 1, "the nearest model went high");
    ZKBench::Require(placed.back()->control.GetState() == MapTextureResolutionCtrl::kLow,
                     "a far model went low");
    zk_float32 step = 0.0f;
    for (auto _ : state) {
        camera.x = step;
        camera.z = step * 0.5f;
        step = step < 500.0f ? step + 0.5f : 0.0f;
        manager.Update(&camera);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kModels / 4));
}
BENCHMARK(BM_ResolutionUpdate);

}  // namespace MapTextureResolutionBench
