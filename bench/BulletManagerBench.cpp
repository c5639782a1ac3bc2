// One bullet-manager update of 256 live bullets in a game in play: each bullet's motion, its flying
// effect and, in the second case, its attack hit moved with it. The bullets hold still (their row's
// speed is 0) so every iteration does the same work. The counter
// "bullets_per_second" is the rate.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "GameInPlayBench.h"

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/StandIns/BulletStandInControl.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace BulletManagerBench {

constexpr zk_int32 kBullets = 256;

// state.range(0): 0 bullets without a hit, 1 with one.
void BM_BulletManagerUpdate256(benchmark::State& state) {
    const bool withHits = state.range(0) != 0;
    GameInPlayBench::RunInPlay(state, [&state, withHits](GameManagerImp* manager, GameFrameRecord&) {
        BulletManager* bullets = manager->GetBulletManager();
        AttackHitManager* hits = manager->GetAttackHitManager();
        if (!bullets || !hits) {
            state.SkipWithError("a manager is missing");
            return;
        }
        ResetBulletStandInControl();
        ZKTest::BulletTableLoader bulletTables;
        ZKTest::DamageTableLoader damageTables;
        bulletTables.Attach(bullets);
        damageTables.Attach(hits);
        bulletTables.Deliver(
            BulletManager::kBulletParam,
            {ZKTest::ChrParamRow(10, ZKTest::kBulletParamRowSize).I32(0, 900).F32(72, -1.0f)});
        damageTables.Deliver(
            DamageParamContainer::kPlayerDamageParam,
            {ZKTest::ChrParamRow(5, ZKTest::kDamageParamRowSize).F32(52, 0.3f).U8(64, 0x80)});
        for (zk_int32 i = 0; i < kBullets; ++i) {
            BulletCreateInfo info;
            info.bulletParamId = 10;
            info.damageParamId = withHits ? 5 : 0;
            info.startTransform.row[3] = Vector4{static_cast<zk_float32>(i % 16) * 2.0f, 1.0f,
                                                 static_cast<zk_float32>(i / 16) * 2.0f, 1.0f};
            if (!bullets->CreateBullet(info, 0)) {
                state.SkipWithError("a bullet was not made");
                break;
            }
        }
        bullets->Update(1.0f / 60.0f);  // the hits register in the first update
        ZKBench::Require(bullets->GetBullets().size() == static_cast<zk_size_t>(kBullets) &&
                             hits->GetHitCount() == (withHits ? kBullets : 0),
                         "the 256 bullets (and their hits) are live");
        for (auto _ : state) bullets->Update(1.0f / 60.0f);
        state.counters["bullets_per_second"] =
            benchmark::Counter(kBullets, benchmark::Counter::kIsIterationInvariantRate);
        bullets->Clear();
        bulletTables.Shutdown();
        damageTables.Shutdown();
        ResetBulletStandInControl();
    });
}
BENCHMARK(BM_BulletManagerUpdate256)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace BulletManagerBench
