// Offers arbitrary bytes as each of the four bullet tables, then makes bullets and emitters of the
// ids the table holds (and a few it may not), steps them a few frames, lets their hits strike and
// be struck, and clears them. A kept table's rows must hold the 304 bytes the bullet code reads; a
// refused one gives no rows; nothing reads outside the image and nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/BulletParamWriter.h"
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Fixtures/DamageParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/StandIns/BulletStandInControl.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace BulletRowsFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::BulletTableLoader* bulletTables = nullptr;
    ZKTest::DamageTableLoader* damageTables = nullptr;
};

// The game every input shares: heaps, a game manager in play, tables attached, one damage row.
World& Get() {
    static World world = [] {
        ResetBulletStandInControl();
        GameManagerImp* manager = FuzzGameInPlay::Start();
        World w;
        w.game = manager;
        w.bulletTables = new ZKTest::BulletTableLoader();
        w.bulletTables->Attach(manager->GetBulletManager());
        w.damageTables = new ZKTest::DamageTableLoader();
        w.damageTables->Attach(manager->GetAttackHitManager());
        // A growing sphere hit, a capsule hit and a plain one.
        w.damageTables->Deliver(
            DamageParamContainer::kPlayerDamageParam,
            {ZKTest::ChrParamRow(5, ZKTest::kDamageParamRowSize).F32(52, 0.5f).F32(116, 1.0f).F32(120, 1.0f),
             ZKTest::ChrParamRow(6, ZKTest::kDamageParamRowSize).U8(51, 1).F32(52, 0.2f).F32(56, 1.0f),
             ZKTest::ChrParamRow(10, ZKTest::kDamageParamRowSize).U8(64, 0x80)});
        return w;
    }();
    return world;
}

// Bounds on the work of one input, whatever its rows fire.
constexpr zk_size_t kMostBullets = 128;
constexpr zk_int32 kMostEmitters = 32;

}  // namespace BulletRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BulletRowsFuzzDetail;
    if (size > (1u << 20)) return 0;
    World& world = Get();
    BulletManager* bullets = world.game->GetBulletManager();
    BulletEmitterManager* emitters = world.game->GetBulletEmitterManager();
    const ZKTest::Bytes image(data, data + size);

    std::vector<zk_int32> ids = {0, 10, 100000010, 200000010, -1};
    if (ParamTable::CheckImage(image.data(), image.size())) {
        const ParamTable table(image.data(), image.size());
        for (zk_int32 i = 0; i < table.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = table.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
        }
    }
    for (zk_int32 table = 0; table < BulletManager::kTableCount; ++table)
        world.bulletTables->DeliverImage(table, image);
    // A row the manager hands out lies wholly inside one of the tables it kept: a bullet row with
    // its 304 bytes, an attach row inside its table.
    auto inside = [bullets](const std::uint8_t* row, zk_size_t bytes) {
        for (zk_int32 table = 0; table < BulletManager::kTableCount; ++table) {
            const ParamFileResourceObject* resource =
                bullets->GetTable(static_cast<BulletManager::Table>(table)).GetResource();
            if (!resource) continue;
            const auto* begin = static_cast<const std::uint8_t*>(resource->GetMemory().GetData());
            const zk_size_t length = resource->GetMemory().GetSize();
            if (begin && row >= begin && row + bytes <= begin + length) return true;
        }
        return false;
    };
    for (zk_int32 id : ids) {
        if (const void* row = bullets->GetBulletParam(id))
            if (!inside(static_cast<const std::uint8_t*>(row), BulletManager::kBulletRowSize)) std::abort();
        if (const void* row = bullets->FindBulletAttachParam(id))
            if (!inside(static_cast<const std::uint8_t*>(row), 1)) std::abort();
    }

    MapEntity wall;
    zk_int32 n = 0;
    for (zk_int32 id : ids) {
        BulletCreateInfo info;
        info.bulletParamId = id;
        info.damageParamId = (n % 3 == 0) ? 5 : (n % 3 == 1 ? 6 : 10);
        info.startTransform.row[3] = Vector4{static_cast<zk_float32>(n), 1.0f, 0.0f, 1.0f};
        ++n;
        bullets->CreateBullet(info, static_cast<zk_uint8>(n & 1));
        BulletEmitRequest request;
        request.bulletParamId = id;
        request.damageParamId = info.damageParamId;
        emitters->CreateEmitter(request, static_cast<zk_uint8>(n & 1));
    }
    for (zk_int32 frame = 0; frame < 4; ++frame) {
        if (bullets->GetBullets().size() > kMostBullets || emitters->GetEmitterCount() > kMostEmitters) break;
        emitters->Update(0.25f);
        bullets->Update(0.25f);
        for (BulletObject* bullet : bullets->GetBullets()) {
            if (!bullet->IsActive()) continue;
            HitDamageInfo info;
            info.contact.position = Vector4{0.0f, 1.0f, 0.0f, 1.0f};
            info.contact.normal = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
            info.contact.flags = PXBulletHitEvent::kHasPosition | PXBulletHitEvent::kHasNormal;
            info.record.modifiers.id = frame;
            HitDamageResult result;
            result.kind = (frame & 1) ? 5 : 1;
            bullet->ReceiveHit(&result, &info);
            result.kind = (frame & 1) ? 5 : 1;
            bullet->ApplyHit(&info, &wall, &result);
        }
    }
    bullets->CountNetworkBullets();
    BulletNetRecord records[8];
    bullets->ExportNetworkBullets(records, 8);
    emitters->Clear();
    bullets->Clear();
    // The stand-ins' records and the effects would pile up over the run.
    if (RaveloSfxSystem* effects = world.game->GetSfxSystem()) SfxEffectTestSupport::DeleteEveryEffect(effects);
    for (zk_int32 table = 0; table < BulletManager::kTableCount; ++table)
        world.bulletTables->DeliverImage(table, {});
    return 0;
}
