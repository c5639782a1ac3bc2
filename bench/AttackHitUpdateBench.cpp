// One attack-hit manager update with 64 live hits whose volumes each touch 8 map entities: the
// contacts are sorted, resolved to their entities, filtered through the lists and dispatched. The
// targets answer "no effect", so no lockout builds up and every frame does the whole work.
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/DamageParamWriter.h"
#include "GameInPlayBench.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace AttackHitUpdateBench {

// Ties a physics body to a game entity: whoever holds the body's user data reaches the entity
// through GetEntity. The pointer is borrowed, so the entity must outlive this object.
class QuietUserData : public PXUserDataGameEntity {
public:
    explicit QuietUserData(GameEntity* entity) : m_entity(entity) {}
    GameEntity* GetEntity() const override { return m_entity; }

private:
    GameEntity* m_entity;
};

// Members are destroyed in reverse order, so the body goes first, then the user data it points at,
// then the entity behind that. Keep this order.
struct Target {
    MapEntity entity;
    std::unique_ptr<QuietUserData> userData;
    PXRigidBody body;
};

void BM_AttackHitUpdate64x8(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        AttackHitManager* hits = game->GetAttackHitManager();
        MapManager* maps = game->GetMapManager();
        ZKTest::DamageTableLoader tables;
        tables.Attach(hits);
        // The row's id, 5, is what damageParamId names in the request below; the two must match.
        tables.Deliver(DamageParamContainer::kPlayerDamageParam,
                       {ZKTest::ChrParamRow(5, ZKTest::kDamageParamRowSize).U8(71, 7)});
        MapAreaCtrl area;
        MapEntityTable entityTable;
        area.buildStep = GameEntityHandle::kAreaLoadedState;
        area.entityTable = &entityTable;
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        // Each target is allocated on its own because the entity table and the user data keep its
        // address, which must not move when the vector grows.
        std::vector<std::unique_ptr<Target>> targets;
        for (zk_int32 i = 0; i < 8; ++i) {
            targets.push_back(std::make_unique<Target>());
            Target& t = *targets.back();
            t.entity.SetPartType(1);
            // The index equals the entity's position in the table: entity 3 is entries[3].
            t.entity.SetIndex(static_cast<zk_int16>(i));
            entityTable.entries.push_back(&t.entity);
            t.userData = std::make_unique<QuietUserData>(&t.entity);
            t.body.CreateSphere(0.5f);
            t.body.SetUserData(t.userData.get());
        }
        AttackHitRequest request;
        request.desc.damageParamId = 5;
        request.desc.categoryBits = 0x1F;
        request.desc.shape.radius = 1.0f;
        for (zk_int32 h = 0; h < 64; ++h) {
            const zk_uint32 id = hits->Register(request, Vector4{0, 0, 0, 1}, Vector4{0, 0, 0, 1});
            PXBulletBase* volume = hits->FindHit(id)->volume;
            for (zk_int32 i = 0; i < 8; ++i) {
                // Contacts arrive farthest first: for one hit z stays at h while x falls from 8 (i
                // = 0) to 1 (i = 7), and the hit itself sits at the origin.
                const Vector4 at = {static_cast<zk_float32>(8 - i), 0.0f, static_cast<zk_float32>(h), 1.0f};
                // The volume's callbacks are called by hand, the collision before its contact
                // point, so the contacts do not depend on a physics step finding an overlap.
                volume->OnCollisionAdded(targets[static_cast<size_t>(i)]->body.GetRigidBody());
                volume->OnContactPoint(targets[static_cast<size_t>(i)]->body.GetRigidBody(), nullptr, &at,
                                       nullptr);
            }
        }
        hits->Update(1.0f / 30.0f);  // the enter events; the stay events follow every frame
        hits->StepVolumes(1.0f / 30.0f);
        hits->Update(1.0f / 30.0f);
        bool allStepped = hits->GetHitCount() == 64;
        // Two updates have run by now, so a hit that took part in both has counted at least 2
        // frames.
        for (const AttackHitRecord& hit : hits->GetHits()) allStepped = allStepped && hit.frameCount >= 2;
        ZKBench::Require(allStepped, "the 64 hits stay live and are updated each frame");
        for (auto _ : state) {
            hits->StepVolumes(1.0f / 30.0f);
            hits->Update(1.0f / 30.0f);
        }
        // 64 hits with 8 contacts each make 512 items per iteration.
        state.SetItemsProcessed(state.iterations() * 512);
        // The hits go while the bodies their volumes were given still exist.
        hits->Clear();
        tables.Shutdown();
        // The area is local to this lambda, so slot 0 must drop its address before the return.
        ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
    });
}
BENCHMARK(BM_AttackHitUpdate64x8)->Unit(benchmark::kMicrosecond);

}  // namespace AttackHitUpdateBench
