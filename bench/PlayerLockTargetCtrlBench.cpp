// One lock-on update of the local player with 5, 20 and 60 hostile characters in range: the
// gathering, the merge into the record list, one grading task per record (screen tiers from the
// test camera, a line-of-sight ray into the play's physics world), the selection and the stick
// switch. The lock is held, so the selected record survives the merges as it does in play. The
// "graded" counter says how many records found room in the task buffer.
//
// "pool" 0 has no worker pool; 1 a pool of two workers, used as the game uses it (from
// PlayerLockTargetCtrl::kPoolGradingFrom records on, else the calling thread grades); 2 the same
// pool for every count. Mode 2 against mode 0 at each count is what sets that threshold: the
// pool must be faster there before it is used.
#include <benchmark/benchmark.h>

#include "Fixtures/FakeTargets.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/LockOnTestCharacters.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace PlayerLockTargetCtrlBenchDetail {

using LockOnTestCharacters::Character;
using LockOnTestCharacters::Player;

void LockOnGrading(benchmark::State& state) {
    const zk_int32 count = static_cast<zk_int32>(state.range(0));
    const zk_int32 mode = static_cast<zk_int32>(state.range(1));
    const bool onPool = mode != 0;
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord& frame) {
        TargetManager* targets = game->GetTargetManager();
        ZKTest::UseTestCamera(game->GetCameraManager());
        std::unique_ptr<MtTaskWorkerPool> pool;
        if (onPool) {
            MtTaskWorkerSettings settings;
            settings.workerCount = 2;
            settings.stackSize = 0x20000;
            pool = std::make_unique<MtTaskWorkerPool>(GetGlobalHeapAllocator());
            ZKBench::Require(pool->Configure(settings), "the pool of two workers starts");
            GameManagerImp::SetTaskWorkerPoolForTesting(pool.get());
        }
        zk_int32 own = -1;
        zk_int32 hostile = -1;
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount && hostile < 0; ++a)
            for (zk_int32 b = 0; b < ChrAttributeTable::kAttributeCount && hostile < 0; ++b)
                if (ChrAttributeTable::IsKindAorC(a, b)) own = a, hostile = b;
        {
            Player player(static_cast<zk_uint8>(own));
            player.Place({0.0f, 0.0f, 0.0f, 1.0f});
            if (mode == 2) player.lock.SetPoolGradingFrom(1);
            std::vector<std::unique_ptr<Character>> enemies;
            for (zk_int32 i = 0; i < count; ++i) {
                enemies.push_back(std::make_unique<Character>(static_cast<zk_uint32>(i + 1),
                                                              static_cast<zk_uint8>(hostile)));
                enemies.back()->Place({static_cast<zk_float32>(i % 9) - 4.0f, static_cast<zk_float32>(i % 3),
                                       4.0f + static_cast<zk_float32>(i) * 0.15f, 1.0f});
                ZKTest::RegisterTarget(targets, &enemies.back()->targetCtrl);
            }
            frame.frameTime = 1.0f / 30.0f;
            player.manipulator.SetBit2(PlayerLockTargetCtrl::kInputBitLockToggle, true);
            player.lock.Update(frame);
            player.manipulator.SetBit2(PlayerLockTargetCtrl::kInputBitLockToggle, false);
            player.lock.Update(frame);
            zk_int32 records = 0;
            for (const LockTargetEntry* e = player.lock.GetFirstEntry(); e != nullptr; e = e->next) ++records;
            // With 60 the task buffer holds fewer items than records: the surplus is not graded.
            const zk_int32 graded = player.lock.GetGradedCount();
            const bool pooled = mode == 2 || (mode == 1 && graded >= PlayerLockTargetCtrl::kPoolGradingFrom);
            ZKBench::Require(records == count && graded >= std::min(count, 20) && graded <= count &&
                                 player.lock.IsLocked() && player.lock.RanOnPool() == pooled,
                             "every target is gathered, graded where asked and the lock holds");
            state.counters["graded"] = graded;
            for (auto _ : state) {
                player.lock.Update(frame);
                benchmark::DoNotOptimize(player.lock.GetSelectedRecord());
            }
            state.SetItemsProcessed(state.iterations() * count);
            for (auto& enemy : enemies) ZKTest::UnregisterTarget(targets, &enemy->targetCtrl);
        }
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        pool.reset();
    });
}
BENCHMARK(LockOnGrading)
    ->ArgNames({"candidates", "pool"})
    ->ArgsProduct({{5, 20, 60}, {0, 1, 2}});

}  // namespace PlayerLockTargetCtrlBenchDetail
