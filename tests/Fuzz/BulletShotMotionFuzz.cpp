// Offers the input as one bullet row of the input's length and one damage row of its first bytes,
// then flies a shot motion on the row over a floor, toward a target, for a few frames. A bullet row
// shorter than the 304 bytes the motion reads is refused; an accepted one is flown from a copy of
// exactly 304 bytes, so a read past the row is a read past its block. Nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletShotMotion.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"

namespace BulletShotMotionFuzzDetail {

class Floor : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::BulletTableLoader* bulletTables = nullptr;
    ZKTest::DamageTableLoader* damageTables = nullptr;
    MapEntity* targetEntity = nullptr;
    ZKTest::FakeMapTarget* target = nullptr;
};

// The game every input shares: a game in play, tables attached, a floor map object under the
// origin on a layer the bullet's phantom sees, and a target ahead and above.
World& Get() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        w.bulletTables = new ZKTest::BulletTableLoader();
        w.bulletTables->Attach(w.game->GetBulletManager());
        w.damageTables = new ZKTest::DamageTableLoader();
        w.damageTables->Attach(w.game->GetAttackHitManager());
        zk_int32 layer = 0;
        while (layer < 55 && !GameManagerImp::GameLayersCollide(31, layer)) ++layer;
        Floor* floor = new Floor();
        if (!floor->CreateSphereAt(Vector4{0.0f, -1000.0f, 0.0f, 1000.0f})) std::abort();
        floor->SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        floor->SetCategoryBits(8);
        if (w.game->GetPhysicsWorld()) w.game->GetPhysicsWorld()->AddEntity(floor);
        w.targetEntity = new MapEntity();
        w.target = new ZKTest::FakeMapTarget(w.targetEntity);
        w.target->targetPoint = Vector4{3.0f, 2.0f, 20.0f, 1.0f};
        ZKTest::RegisterTarget(w.game->GetTargetManager(), w.target);
        return w;
    }();
    return world;
}

constexpr zk_int32 kBulletId = 10;
constexpr zk_int32 kDamageId = 5;
constexpr zk_int32 kFrames = 6;

}  // namespace BulletShotMotionFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BulletShotMotionFuzzDetail;
    if (size > 4096) return 0;
    World& world = Get();
    BulletManager* bullets = world.game->GetBulletManager();

    ZKTest::ChrParamRow bulletRow(kBulletId, static_cast<zk_uint32>(size));
    if (size > 0) std::memcpy(bulletRow.data.data(), data, size);
    const zk_uint32 damageSize = size < 192 ? static_cast<zk_uint32>(size) : 192u;
    ZKTest::ChrParamRow damageRow(kDamageId, damageSize);
    if (damageSize > 0) std::memcpy(damageRow.data.data(), data, damageSize);
    world.bulletTables->Deliver(BulletManager::kBulletParam, {bulletRow});
    world.damageTables->Deliver(DamageParamContainer::kPlayerDamageParam, {damageRow});

    const void* row = bullets->GetBulletParam(kBulletId);
    if (size < BulletShotMotionRow::kBytesRead && row) std::abort();  // a short row must be refused
    if (damageSize < DamageParamContainer::kDamageRowSize && FindDamageParamRow(kDamageId)) std::abort();
    if (row) {
        std::vector<std::uint8_t> exact(
            static_cast<const std::uint8_t*>(row),
            static_cast<const std::uint8_t*>(row) + BulletShotMotionRow::kBytesRead);
        BulletShotMotionSetup setup;
        setup.startTransform.row[3] = Vector4{0.0f, 0.3f, 0.0f, 1.0f};
        MatrixRotationX(&setup.startTransform, 0.5f);
        setup.startTransform.row[3] = Vector4{0.0f, 0.3f, 0.0f, 1.0f};
        setup.bulletRow = exact.data();
        setup.targetId = world.game->GetTargetManager()->MakeHandle(world.target);
        setup.homingRange = size % 2 ? 30.0f : -1.0f;
        setup.damageParamId = kDamageId;
        BulletShotMotion motion(ZKKR::GetDefaultHeap());
        motion.Initialize(setup);
        for (zk_int32 frame = 0; frame < kFrames; ++frame) motion.Update(frame == 0 ? 0.0f : 0.1f);
        motion.Reset();
        motion.Update(0.1f);
    }
    world.bulletTables->DeliverImage(BulletManager::kBulletParam, {});
    world.damageTables->DeliverImage(DamageParamContainer::kPlayerDamageParam, {});
    return 0;
}
