// One update of 200 shot motions in a game in play, each homing on a target and sliding on a floor
// its hit sphere touches: gravity presses every bullet into the floor each frame, so each update
// also pushes it out and confirms the surface with a ray. Ten bullets circle each of 20 targets at a
// steady speed, so the work per iteration stays the same and the hit spheres of one ring do not
// overlap. The counter "motions_per_second" is the rate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletShotMotion.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace BulletShotMotionBench {

constexpr zk_int32 kMotions = 200;
constexpr zk_int32 kTargets = 20;
constexpr zk_float32 kTargetSpacing = 20.0f;

class Floor : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

// state.range(0): 1 with the hit phantoms (contacts), 0 without (homing and the flight alone).
void BM_BulletShotMotionUpdate200(benchmark::State& state) {
    const zk_uint8 phantomKind = state.range(0) != 0 ? 3 : 0;
    GameInPlayBench::RunInPlay(state, [&state, phantomKind](GameManagerImp* manager, GameFrameRecord&) {
        BulletManager* bullets = manager->GetBulletManager();
        AttackHitManager* hits = manager->GetAttackHitManager();
        PXWorld* world = manager->GetPhysicsWorld();
        if (!bullets || !hits || !world || !manager->GetTargetManager()) {
            state.SkipWithError("a manager is missing");
            return;
        }
        ZKTest::BulletTableLoader bulletTables;
        ZKTest::DamageTableLoader damageTables;
        bulletTables.Attach(bullets);
        damageTables.Attach(hits);
        // 5 m/s, gravity, homing at 1.5 rad/s that never stops, a hit phantom (kind 3).
        bulletTables.Deliver(BulletManager::kBulletParam,
                             {ZKTest::ChrParamRow(10, ZKTest::kBulletParamRowSize)
                                  .F32(76, 5.0f)
                                  .F32(88, 5.0f)
                                  .F32(92, 9.8f)
                                  .F32(100, 1.0f)
                                  .F32(148, 4.0f)
                                  .F32(152, 1.5f)
                                  .U8(177, phantomKind)});
        damageTables.Deliver(DamageParamContainer::kPlayerDamageParam,
                             {ZKTest::ChrParamRow(5, ZKTest::kDamageParamRowSize).F32(52, 0.3f)});
        zk_int32 layer = 0;
        while (layer < 55 && !GameManagerImp::GameLayersCollide(31, layer)) ++layer;
        Floor floor;
        floor.CreateSphereAt(Vector4{0.0f, -1000.0f, 0.0f, 1000.0f});
        floor.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        floor.SetCategoryBits(8);
        world->AddEntity(&floor);
        MapEntity targetEntity;
        std::vector<std::unique_ptr<ZKTest::FakeMapTarget>> targets;
        for (zk_int32 t = 0; t < kTargets; ++t) {
            targets.push_back(std::make_unique<ZKTest::FakeMapTarget>(&targetEntity));
            targets.back()->targetPoint = Vector4{static_cast<zk_float32>(t % 5) * kTargetSpacing, 0.3f,
                                                  static_cast<zk_float32>(t / 5) * kTargetSpacing, 1.0f};
            ZKTest::RegisterTarget(manager->GetTargetManager(), targets.back().get());
        }

        std::vector<std::unique_ptr<BulletShotMotion>> motions;
        for (zk_int32 i = 0; i < kMotions; ++i) {
            const ZKTest::FakeMapTarget& target = *targets[static_cast<zk_size_t>(i % kTargets)];
            const zk_float32 angle = static_cast<zk_float32>(i / kTargets) * 0.6283185f;
            BulletShotMotionSetup setup;
            MatrixRotationY(&setup.startTransform, angle);
            setup.startTransform.row[3] = Vector4{target.targetPoint.x + 3.0f * std::sin(angle), 0.25f,
                                                  target.targetPoint.z + 3.0f * std::cos(angle), 1.0f};
            setup.bulletRow = bullets->GetBulletParam(10);
            setup.targetId = manager->GetTargetManager()->MakeHandle(&target);
            setup.damageParamId = 5;
            motions.push_back(std::make_unique<BulletShotMotion>(ZKKR::GetDefaultHeap()));
            motions.back()->Initialize(setup);
        }
        // Settle into the orbit and the floor contacts first.
        for (zk_int32 frame = 0; frame < 120; ++frame)
            for (auto& motion : motions) motion->Update(1.0f / 60.0f);
        bool flying = true;
        for (auto& motion : motions) flying = flying && motion->GetDistance() > 1.0f && motion->GetTargetHandle() != 0;
        ZKBench::Require(flying, "every motion flies on after settling, homing on its target");
        for (auto _ : state)
            for (auto& motion : motions) motion->Update(1.0f / 60.0f);
        state.counters["motions_per_second"] =
            benchmark::Counter(kMotions, benchmark::Counter::kIsIterationInvariantRate);
        motions.clear();
        for (auto& target : targets) ZKTest::UnregisterTarget(manager->GetTargetManager(), target.get());
        world->RemoveEntity(&floor);
        bulletTables.Shutdown();
        damageTables.Shutdown();
    });
}
BENCHMARK(BM_BulletShotMotionUpdate200)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace BulletShotMotionBench
