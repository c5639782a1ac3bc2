// One what-if comparison as the in-game equipment panel makes it every frame: an equipment status
// simulation built over a player (its game data, equipment and status), one ring candidate put in,
// the recomputed values read, and the simulation released with its effect list back on the
// temporary heap. Budget: well inside one menu frame (1 ms).
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "EquippedPlayerBench.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/FrontEnd/FeEquipStatusSimulation.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

namespace FeEquipStatusSimulationBench {

struct Player : ZKBench::EquippedPlayer {
    Player() {
        candidate.valid = 1;
        candidate.figures.itemType = kEquipItemTypeRing;
        candidate.figures.itemId = 5000;
        candidate.figures.parameterId = 5000;
    }
    FeItemData candidate;
};

void BM_SimulateCompareRelease(benchmark::State& state) {
    static Player world;
    {
        FeEquipStatusSimulation check(&world.player, nullptr, nullptr);
        check.SetCandidate(17, world.candidate, nullptr);
        ZKBench::Require(check.GetParamSet().GetEntry(17).ref.itemId == 5000u, "the candidate was not put in");
        ZKBench::Require(check.GetStatusBlock().level == world.data.GetLevel(), "the status was not recomputed");
        check.Release();
        ZKBench::Require(check.GetEffectList() == nullptr, "the effect list outlived Release");
    }
    for (auto _ : state) {
        FeEquipStatusSimulation simulation(&world.player, nullptr, nullptr);
        simulation.SetCandidate(17, world.candidate, nullptr);
        benchmark::DoNotOptimize(simulation.GetStatusBlock().level);
        benchmark::DoNotOptimize(FeEquipSetWeightTotal(simulation.GetParamSet()));
        simulation.Release();
    }
}
BENCHMARK(BM_SimulateCompareRelease);

}  // namespace FeEquipStatusSimulationBench
