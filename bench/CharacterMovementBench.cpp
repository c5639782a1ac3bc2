// The movement control's two per-frame steps that do trigonometry: one iteration is one frame of
// 1/30 s for one character (its move vector set first, as every frame does), turning towards a
// desired direction that sweeps round (so every turn takes a full step in the plane, now and then
// from a direction behind) and updating the slope factors on ground whose slope changes every
// frame (so the ramp both restarts and runs on).
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchCheck.h"
#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Game/Character/ScriptedMovementCtrl.h"

namespace CharacterMovementBench {

constexpr zk_float32 kDt = 1.0f / 30.0f;
constexpr int kDirections = 64;

void BM_TurnTowardsAndSlopeFactors(benchmark::State& state) {
    ChrMovementTestSupport::MovementCharacter character;
    character.SetSlopeGroup(ChrMoveParamRow::kSlopeGroupDefault.offset, 0.1f, 0.6f, 40.0f, 30.0f);
    ScriptedMovementCtrl movement;
    movement.Initialize(&character);
    movement.turnSpeed = 6.0f;
    movement.reverseTurnScale = 1.5f;
    Vector4 directions[kDirections];
    Vector4 normals[kDirections];
    for (int i = 0; i < kDirections; ++i) {
        const zk_float32 a = 6.2831853f * static_cast<zk_float32>(i * 29 % kDirections) / kDirections;
        directions[i] = {std::sin(a), 0.0f, std::cos(a), 0.0f};
        const zk_float32 slope = 0.5f * std::sin(0.37f * static_cast<zk_float32>(i));
        normals[i] = {0.2f * slope, std::cos(slope), -std::sin(slope), 0.0f};
    }
    {
        // The facing turns towards a direction well off it.
        const Vector4 before = movement.GetFacingDirection();
        movement.TurnTowards(kDt, {-before.z, 0.0f, before.x, 0.0f}, 0.0f);
        const Vector4 after = movement.GetFacingDirection();
        ZKBench::Require(before.x != after.x || before.z != after.z, "a turn moves the facing direction");
    }
    int frame = 0;
    for (auto _ : state) {
        const int i = frame++ % kDirections;
        character.SetGroundNormal(normals[i]);
        movement.SetMoveVector({3.0f * directions[i].x, 0.0f, 3.0f * directions[i].z, 0.0f});
        movement.UpdateSlopeFactors(kDt);
        movement.TurnTowards(kDt, directions[(i + 7) % kDirections], 0.0f);
        benchmark::DoNotOptimize(movement.GetFacingDirection());
        benchmark::DoNotOptimize(character.status.speedFactors[CharacterMovementCtrl::kSlopeFactor]);
    }
    movement.Finalize();
}
BENCHMARK(BM_TurnTowardsAndSlopeFactors);

}  // namespace CharacterMovementBench
