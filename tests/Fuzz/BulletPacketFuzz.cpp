// Hands arbitrary bytes to the emitter and bullet packet receivers as a peer's packet: the first
// byte is the packet type (27, 39 and 52 are the receivers' own, any other is ignored), the second
// picks the sender (bits 0-1) and whether the play has begun (bit 2), the rest is the body at any
// size. Both receivers get every packet, as a session that mixed up its registrations would hand
// them. An emitter or bullet is made only from a body of the type's exact size whose owner the
// sender may speak for, with finite floats and modifiers inside their bounds; nothing crashes or
// reads outside the body.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/BulletParamWriter.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/StandIns/BulletStandInControl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace BulletPacketFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::BulletTableLoader* bulletTables = nullptr;
    NetSessionTestSupport::NetSessionManagerFake* session = nullptr;
    NetRegistryStandIn* registry = nullptr;
    NetPlayerTableTestSupport::NetTestCharacterRefs* refs = nullptr;
};

// The game every input shares: a game manager in play, two bullet rows (one that may wait), a
// session whose host is peer 1, and two characters with network ids 1 and 2, the first driven by
// peer 1 and the second by peer 2.
World& Get() {
    static World world = [] {
        ResetBulletStandInControl();
        GameManagerImp* manager = FuzzGameInPlay::Start();
        World w;
        w.game = manager;
        w.session = new NetSessionTestSupport::NetSessionManagerFake();
        w.registry = new NetRegistryStandIn();
        w.registry->players = new NetPlayerManager();
        w.refs = new NetPlayerTableTestSupport::NetTestCharacterRefs();
        SetNetManagerRegistry(w.registry);
        NetSessionTestSupport::InstallSessionManager(w.session);
        w.bulletTables = new ZKTest::BulletTableLoader();
        w.bulletTables->Attach(manager->GetBulletManager());
        w.bulletTables->Deliver(
            BulletManager::kBulletParam,
            {ZKTest::ChrParamRow(10, ZKTest::kBulletParamRowSize)
                 .U8(6, 4)
                 .U8(46, 1)
                 .U8(47, 1)
                 .F32(72, 1.0f)
                 .I32(0, 3),
             ZKTest::ChrParamRow(11, ZKTest::kBulletParamRowSize).U8(46, 1).U8(47, 1).F32(72, -1.0f)});
        CharacterManager* characters = manager->GetCharacterManager();
        for (zk_uint32 slot = 0; slot < 2; ++slot) {
            CharacterCtrl* character = new CharacterCtrl(GetGlobalHeapAllocator(), slot, characters->GetNextSerial());
            character->SetChrType(14);
            // Kept for the whole run: the target's own reference outlives the registration.
            character->AddReference();
            characters->RegisterCharacter(character);
            const zk_int32 id = static_cast<zk_int32>(slot + 1);
            NetPlayerTableTestSupport::SetActivePlayer(
                *w.registry->players, NetSessionTestSupport::NetTestMember(static_cast<zk_uint64>(id)), character,
                static_cast<zk_int16>(id));
            w.refs->Add(character, id);
        }
        // The managers were set up before the session existed.
        manager->GetBulletManager()->GetPacketReceiver()->Register();
        manager->GetBulletEmitterManager()->GetPacketReceiver()->Register();
        return w;
    }();
    return world;
}

bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace BulletPacketFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BulletPacketFuzzDetail;
    if (size < 2 || size > 1024) return 0;
    World& world = Get();
    BulletManager* bullets = world.game->GetBulletManager();
    BulletEmitterManager* emitters = world.game->GetBulletEmitterManager();
    const zk_uint8 type = data[0];
    const ZKJT::JTPlayerDataHandle sender = NetSessionTestSupport::NetTestMember(data[1] & 3);
    world.game->SetState((data[1] & 4) != 0 ? kGameStateInGame : kGameStateBeginPlayLoad);
    // The body in a block of its own size, so a read past it is caught.
    std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    bullets->GetPacketReceiver()->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()), sender);
    emitters->GetPacketReceiver()->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()), sender);
    // Every bullet made belongs to a character the sender drives, at a finite place.
    for (const BulletObject* bullet : bullets->GetBullets()) {
        if (!world.registry->players->IsCharacterOfMember(CharacterCtrl::CastFrom(bullet->GetOwner().GetEntity()), sender))
            std::abort();
        for (const Vector4& row : bullet->GetMatrix().row)
            if (!Finite(row)) std::abort();
    }
    // Waiting bodies come in once the play has begun; emitters fire.
    world.game->SetState(kGameStateInGame);
    for (zk_int32 frame = 0; frame < 2; ++frame) {
        emitters->Update(0.5f);
        bullets->Update(0.5f);
    }
    BulletNetRecord snapshot[8];
    bullets->ExportNetworkBullets(snapshot, 8);
    emitters->Clear();
    bullets->Clear();
    world.session->sent.clear();
    // The effects would pile up over the run.
    if (RaveloSfxSystem* effects = world.game->GetSfxSystem()) SfxEffectTestSupport::DeleteEveryEffect(effects);
    world.game->SetState(kGameStateBeginPlayLoad);
    return 0;
}
