// The AI manager's frame: Update over 80 registered AIs whose think steps only count (the
// manager's own walk, purge check, noise ageing and coordination step), and the same with the 80
// AIs' members spread over 8 coordinated targets that move every frame, so every record re-assigns
// its roles. The counter "updates_per_second" is the rate of whole manager updates.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"

namespace AiManagerBench {

constexpr zk_int32 kAiCount = 80;
constexpr zk_int32 kTargetCount = 8;

// An AI whose think step only counts.
class CountingAi : public ChrAiBase {
public:
    void Deactivate() override {}
    void RestartMachine2() override {}
    void Think(const GameFrameRecord& frame) override {
        (void)frame;
        ++thinks;
    }
    void OnDamaged(const ChrAiHit& hit) override { (void)hit; }
    void OnHitLanded(CharacterCtrl* victim, const ChrAiHit& hit) override {
        (void)victim;
        (void)hit;
    }
    void ResetNavigation() override {}
    void OnBulletCreated(TargetBulletCtrl* bullet) override { (void)bullet; }
    void OnBulletRemoved(TargetBulletCtrl* bullet) override { (void)bullet; }
    zk_int64 thinks = 0;
};

void Run(benchmark::State& state, bool coordinated) {
    GameInPlayBench::RunInPlay(state, [&state, coordinated](GameManagerImp* game, GameFrameRecord& frame) {
        XorShiftRandom random(5);
        AiManager ais(ZKKR::GetDefaultHeap(), nullptr, &random);
        zk_float32* cache = ais.GetCoordination().GetSharedCache();
        cache[1] = 5.0f;
        cache[2] = 120.0f;
        cache[3] = 160.0f;
        cache[4] = 220.0f;
        std::vector<std::unique_ptr<CountingAi>> list(kAiCount);
        for (auto& ai : list) {
            ai = std::make_unique<CountingAi>();
            ais.RegisterAi(ai.get());
        }
        std::vector<std::unique_ptr<ZKTest::ChrAiTestCharacter>> victims;
        // The victims' targets answer their position from a field, and the world's table names them.
        std::vector<std::unique_ptr<ZKTest::FakeCharacterTarget>> targets;
        std::vector<AiCoordinationMember> members(coordinated ? kAiCount : 0);
        for (zk_int32 t = 0; coordinated && t < kTargetCount; ++t) {
            victims.push_back(std::make_unique<ZKTest::ChrAiTestCharacter>());
            targets.push_back(std::make_unique<ZKTest::FakeCharacterTarget>(victims.back().get()));
            ZKTest::RegisterTarget(game->GetTargetManager(), targets.back().get());
        }
        for (zk_int32 i = 0; i < static_cast<zk_int32>(members.size()); ++i) {
            members[i].target.Set(targets[i % kTargetCount].get());
            members[i].width = 25.0f;
            members[i].bucket = i % 5;
            members[i].sortKey = static_cast<zk_float32>((i * 37) % 11);
            ais.AddCoordinationMember(&members[i]);
        }
        frame.frameTime = 1.0f / 30.0f;
        ais.Update(frame);
        ZKBench::Require(list.front()->thinks == 1 && list.back()->thinks == 1, "every AI thought once");
        ZKBench::Require(!coordinated || ais.GetCoordination().GetActiveList() != nullptr, "targets are coordinated");
        zk_float32 x = 0.0f;
        for (auto _ : state) {
            // The targets move beyond the threshold, so each record re-assigns its roles.
            x += 10.0f;
            for (auto& target : targets) target->position.x = x;
            ais.Update(frame);
        }
        benchmark::DoNotOptimize(list.front()->thinks);
        state.counters["updates_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        for (auto& member : members) ais.RemoveCoordinationMember(&member);
        for (auto& ai : list) ais.UnregisterAi(ai.get());
        for (auto& target : targets) ZKTest::UnregisterTarget(game->GetTargetManager(), target.get());
    });
}

void BM_UpdateEightyAis(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_UpdateEightyAis);

void BM_UpdateEightyCoordinatedAis(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_UpdateEightyCoordinatedAis);

}  // namespace AiManagerBench
