// One map manager frame as the game runs it: MapManager::Update, which resets the back-read
// budgets and follows the player's floor, then UpdateSubSystems, which steps the world over its 42
// areas once they have all settled.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"

namespace MapManagerFrameBench {

constexpr int kSettleFrameLimit = 600;

class Host : public MapManagerHost {
public:
    AppResourceManagerBase* GetMapResources() override { return nullptr; }
    bool IsInGame() const override { return true; }
    zk_int32 GetPhase() const override { return MapManager::kRunningPhase; }
    bool IsCameraInMode6() const override { return false; }
    MapEntity* GetPlayerFloor() override { return floor; }
    bool GetPlayerPosition(Vector4* out) const override {
        *out = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return true;
    }
    zk_uint8 GetPlayerFlag() const override { return 0; }
    void OnMapChanged(zk_int32, zk_int32) override {}
    void OnFloorChanged(MapEntity*, MapEntity*) override {}
    bool IsAreaNameSuppressed() const override { return false; }
    bool IsCutscenePlaying() const override { return false; }
    void ShowAreaName(zk_int32) override {}
    void RequestSave(SaveRequestCode) override {}
    MapEntity* floor = nullptr;
};

void FrameOverFortyTwoAreas(benchmark::State& state) {
    const ZKTest::Bytes bytes = ZKTest::WriteMapWorldList(ZKTest::NumberedMapWorldListLines(42));
    MapManager manager;
    Host host;
    manager.SetHost(&host);
    ZKBench::Require(manager.LoadWorldList(bytes.data(), bytes.size()) && manager.GetWorldListCount() == 42,
                     "the 42 maps are listed");
    const zk_int32 start = manager.GetWorldListMapId(0);
    MapEntity floor;
    floor.SetPartType(2);
    floor.SetMapId(start);
    host.floor = &floor;
    manager.EnterWorld(start);
    // The start area builds one step a frame, so how many frames the world takes to settle grows
    // with the build's steps: the set-up runs frames until it has settled, within a bound.
    for (int i = 0; i < kSettleFrameLimit && !manager.IsWorldSettled(); ++i) {
        manager.Update(0.0f);
        manager.UpdateSubSystems(0.0f);
    }
    const MapWorld* world = manager.GetWorld();
    ZKBench::Require(world != nullptr && world->GetAreaCount() == 42 && manager.IsWorldSettled(),
                     "the world's 42 areas have settled");
    manager.Update(1.0f / 60.0f);
    manager.UpdateSubSystems(1.0f / 60.0f);
    ZKBench::Require(world->GetLastFloor() == &floor && world->IsAreaLoaded(start) &&
                         manager.IsWorldSettled(),
                     "a frame follows the player's floor in the built start area");
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f);
        manager.UpdateSubSystems(1.0f / 60.0f);
        benchmark::DoNotOptimize(manager.GetBackreadLoadBudget());
    }
    manager.Finalize();
}
BENCHMARK(FrameOverFortyTwoAreas);

}  // namespace MapManagerFrameBench
