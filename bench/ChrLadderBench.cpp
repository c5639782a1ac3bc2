// The ladder control's frame for four characters on one ladder (rungs 1, 4, 7 and 10 of 12, span
// 2), every one asking to climb up with the dash held: each update runs the climb step's rung
// tests, the slide arming and the five published rung flags against the three others.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCheck.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Game/Character/ChrLadderTestWorld.h"
#include "Fixtures/ChrLadderOccupancyReset.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"

namespace ChrLadderBenchDetail {

void LadderUpdateInPlay(benchmark::State& state) {
    using ChrLadderTestWorld::LadderCharacter;
    ResetChrLadderOccupancy();
    MapEntity ladder;
    MapObjGimmickComponent gimmick;
    ladder.AddComponent(&gimmick);
    std::unique_ptr<LadderCharacter> characters[4];
    for (zk_int32 i = 0; i < 4; ++i) {
        characters[i] = std::make_unique<LadderCharacter>(static_cast<zk_uint32>(i));
        characters[i]->Ladder().Initialize(characters[i].get());
        ChrLadderCtrlTestAccess::PlaceOnLadder(characters[i]->Ladder(), &ladder, 12, 1 + 3 * i);
        characters[i]->Input(1, true);
        characters[i]->Input(2, true);
    }
    ZKTest::FakeCharacterTarget target(characters[1].get());
    characters[0]->lockOn.locked = &target;
    for (auto& character : characters) character->Ladder().Update(1.0f / 30.0f);
    bool attached = true;
    for (auto& character : characters) attached = attached && character->Ladder().IsAttached();
    ZKBench::Require(attached, "the four characters climb on the ladder");
    const ChrLadderOccupancy* registry = GetChrLadderOccupancy();
    ZKBench::Require(registry != nullptr && registry->GetCount() == 4, "the four hold tickets with the ladder");
    for (auto _ : state) {
        for (auto& character : characters) character->Ladder().Update(1.0f / 30.0f);
        benchmark::DoNotOptimize(characters[0]->status.statusFlags[3]);
    }
    characters[0]->lockOn.locked = nullptr;
    for (auto& character : characters) character.reset();
    ladder.RemoveComponent(&gimmick, false);
    ResetChrLadderOccupancy();
}

// In a game in play: the ladder registry is the character manager's.
void LadderUpdateFourCharacters(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp*, GameFrameRecord&) { LadderUpdateInPlay(state); });
}
BENCHMARK(LadderUpdateFourCharacters);

}  // namespace ChrLadderBenchDetail
