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
#include "Title/Source/Game/Map/MapWorldList.h"

namespace MapManagerFrameBench {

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
    void RequestSave(zk_int32) override {}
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
    for (int i = 0; i < 16; ++i) {
        manager.Update(0.0f);
        manager.UpdateSubSystems(0.0f);
    }
    ZKBench::Require(manager.GetWorld() != nullptr && manager.GetWorld()->GetAreaCount() == 42 &&
                         manager.IsWorldSettled(),
                     "the world's 42 areas have settled");
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f);
        manager.UpdateSubSystems(1.0f / 60.0f);
        benchmark::DoNotOptimize(manager.GetBackreadLoadBudget());
    }
    manager.Finalize();
}
BENCHMARK(FrameOverFortyTwoAreas);

}  // namespace MapManagerFrameBench
