// Hands arbitrary bytes to the character manager's seven packet receivers as a peer's packet: the
// first byte is the packet type (any, each receiver ignores those it does not handle), the second
// picks the sender (bits 0-1), the rest is the body at any size. Every receiver gets every packet,
// as a session that mixed up its registrations would hand them. Nothing crashes or reads outside
// the body, whatever the size; a grab never pairs characters for a peer that does not drive the
// grabbing one.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Network/Session/support/NetEnemyTestTable.h"

namespace ChrPacketReceiversFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    NetSessionTestSupport::NetSessionManagerFake* session = nullptr;
    NetRegistryStandIn* registry = nullptr;
    ZKTest::DamageTableLoader* tables = nullptr;
    ChrGrabRowTestSupport::GrabRows* grabRows = nullptr;
    ZKTest::DamageTestPair pair;
    EnemyGeneratorCtrl* generator = nullptr;
    EnemyGeneratorChrRecord* record = nullptr;
};

// The game every input shares: a game manager in play with damage row 1 (naming control row 1) and
// GrabParam row 7; a session (the receivers registered with it) whose host is peer 1; a defender
// (id 1, driven here by peer 1) and an attacker (id -2, driven by peer 2), both with their action
// controls; an absent enemy's generator (id 40) that another machine owns.
World& Get() {
    static World world = [] {
        using ZKTest::ChrParamRow;
        GameManagerImp* manager = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        World w;
        w.game = manager;
        w.session = new NetSessionTestSupport::NetSessionManagerFake();
        w.registry = new NetRegistryStandIn();
        w.registry->players = new NetPlayerManager();
        SetNetManagerRegistry(w.registry);
        NetSessionTestSupport::InstallSessionManager(w.session);
        w.tables = new ZKTest::DamageTableLoader();
        w.tables->Attach(manager->GetAttackHitManager());
        w.tables->Deliver(DamageParamContainer::kPlayerDamageParam,
                          {ChrParamRow(1, ZKTest::kDamageParamRowSize).I32(0, 1).U8(71, 7).U8(0x40, 0x08)});
        w.tables->Deliver(DamageParamContainer::kDamageCtrlParam, {ChrParamRow(1, ZKTest::kDamageCtrlParamRowSize)});
        w.grabRows = new ChrGrabRowTestSupport::GrabRows(manager->GetCharacterManager());
        w.grabRows->Place(ChrParamRow(7, 120));
        CharacterManager* characters = manager->GetCharacterManager();
        w.pair = ZKTest::MakeDamageTestPair(characters);
        w.pair.defender->action.Initialize();
        w.pair.attacker->action.Initialize();
        w.pair.attacker->op.SetModeFlags(false, false);
        // The defender is the local player (reference -0x7F00), the attacker peer 2's player (-2).
        static NetPlayerTableTestSupport::NetPlayerTableFakeGame game;
        game.local = w.pair.defender;
        NetPlayerTableTestSupport::SetActivePlayer(*w.registry->players, NetSessionTestSupport::NetTestMember(2),
                                                   w.pair.attacker, 2);
        w.generator = new EnemyGeneratorCtrl(EnemyGeneratorCtrl::CreateInfo{});
        w.record = new EnemyGeneratorChrRecord();
        w.generator->SetRecord(w.record);
        static NetPlayerTableTestSupport::NetTestGenerators generators;
        generators.Add(w.generator, 40);
        static NetSessionTestSupport::NetEnemyTestTable enemies;
        w.registry->enemies = &enemies.manager;
        enemies.Build({{40, NetSessionTestSupport::NetEnemyTestTable::kRemote}});
        for (zk_int32 i = 0; i < CharacterManager::kPacketReceiverCount; ++i)
            if (ChrPacketReceiver* receiver = characters->GetPacketReceiver(i)) receiver->Register();
        return w;
    }();
    return world;
}

}  // namespace ChrPacketReceiversFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrPacketReceiversFuzzDetail;
    if (size < 2 || size > 1024) return 0;
    World& world = Get();
    const zk_uint8 type = data[0];
    const ZKJT::JTPlayerDataHandle sender = NetSessionTestSupport::NetTestMember(data[1] & 3);
    // The body in a block of its own size, so a read past it is caught.
    std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    CharacterManager* characters = world.game->GetCharacterManager();
    for (zk_int32 i = 0; i < CharacterManager::kPacketReceiverCount; ++i)
        if (ChrPacketReceiver* receiver = characters->GetPacketReceiver(i))
            receiver->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()), sender);
    ChrHandle attacker;
    attacker.Assign(world.pair.attacker);
    for (const ChrGrabPair& pair : characters->GetGrabSync()->GetPairs())
        if (!(sender == NetSessionTestSupport::NetTestMember(2)) || !pair.grabber.Equals(attacker)) std::abort();
    // Every input starts from the same world.
    characters->GetGrabSync()->Reset();
    world.pair.defender->Reset(nullptr, 0);
    world.record->deathState = 0;
    world.record->destroyedParts = 0;
    // The session records what was sent; left in place, each input would end holding more than it
    // began with.
    world.session->sent.clear();
    return 0;
}
