// Hands arbitrary bytes to the bullet manager as a peer's packet of 204-byte bullet records: the
// first byte picks the sender and whether the play has begun, the rest is cut into records (a
// trailing part is dropped, as the packet reader would). A record becomes a bullet only when its
// owner is the sender's, its ids lie inside the tables and its placement is finite; others wait
// or are refused; the bullets made then step and are cleared. Nothing crashes or reads outside.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/BulletParamWriter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/CharacterManager.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Bullet/BulletStandIns.h"

namespace BulletNetRecordFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::BulletTableLoader* bulletTables = nullptr;
};

// The game every input shares: a game manager in play, two bullet rows (one that may wait), and
// two characters (slot 0 serial 1, handle 0x802; slot 1 serial 2, handle 0x1012), the first driven
// by peer 1 and the second by peer 2.
World& Get() {
    static World world = [] {
        ResetBulletStandInControl();
        GameManagerImp* manager = FuzzGameInPlay::Start();
        World w;
        w.game = manager;
        w.bulletTables = new ZKTest::BulletTableLoader();
        w.bulletTables->Attach(manager->GetBulletManager());
        w.bulletTables->Deliver(
            BulletManager::kBulletParam,
            {ZKTest::ChrParamRow(10, ZKTest::kBulletParamRowSize).U8(6, 4).F32(72, 1.0f).I32(0, 3),
             ZKTest::ChrParamRow(11, ZKTest::kBulletParamRowSize).F32(72, -1.0f)});
        CharacterManager* characters = manager->GetCharacterManager();
        for (zk_uint32 slot = 0; slot < 2; ++slot) {
            CharacterCtrlBase* character = new CharacterCtrlBase(nullptr, slot, characters->GetNextSerial());
            character->SetChrType(14);
            // Kept for the whole run: the target's own reference outlives the registration.
            character->AddReference();
            characters->RegisterCharacter(character);
            GetBulletStandInControl().peerEntities.emplace_back(
                static_cast<BulletNetPeer>(slot + 1), GameEntityHandle::FromCharacter(character).GetWord());
        }
        return w;
    }();
    return world;
}

}  // namespace BulletNetRecordFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BulletNetRecordFuzzDetail;
    if (size < 1 || size > 64 * BulletNetRecord::kSize + 1) return 0;
    World& world = Get();
    BulletManager* bullets = world.game->GetBulletManager();
    const BulletNetPeer sender = data[0] & 3;
    const bool inGame = (data[0] & 4) != 0;
    world.game->SetState(inGame ? kGameStateInGame : kGameStateBeginPlayLoad);
    const zk_size_t count = (size - 1) / BulletNetRecord::kSize;
    std::vector<BulletNetRecord> records(count);
    for (zk_size_t i = 0; i < count; ++i)
        std::memcpy(records[i].bytes, data + 1 + i * BulletNetRecord::kSize, BulletNetRecord::kSize);
    bullets->CreateFromRecords(records.data(), static_cast<zk_int32>(count), sender);
    // Every bullet made belongs to a character the sender drives, at a finite place.
    for (const BulletObject* bullet : bullets->GetBullets()) {
        if (!NetIsControlledByPeer(bullet->GetOwner(), sender)) std::abort();
        const Vector4& p = bullet->GetMatrix().row[3];
        if (!(p.x == p.x) || !(p.y == p.y) || !(p.z == p.z)) std::abort();
    }
    // Waiting records come in once the play has begun.
    world.game->SetState(kGameStateInGame);
    for (zk_int32 frame = 0; frame < 3; ++frame) bullets->Update(0.5f);
    BulletNetRecord snapshot[8];
    bullets->ExportNetworkBullets(snapshot, 8);
    bullets->Clear();
    // The stand-ins' records would grow over the run.
    if (RaveloSfxSystem* effects = world.game->GetSfxSystem()) {
        effects->createdSfx.clear();
        effects->createdEffects.clear();
    }
    world.game->SetState(kGameStateBeginPlayLoad);
    return 0;
}
