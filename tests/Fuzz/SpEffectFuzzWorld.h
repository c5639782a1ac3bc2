// What the special-effect fuzz targets share: one game in play for the whole run (its manager
// holds the definition store), definition files installed as a regulation binder and loaded
// through a resource manager, and characters built from recording parts with their special-effect
// component and controller, in an online session of two peers.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Fixtures/RegulationBinderWriter.h"
#include "Fixtures/SpEffectFixtures.h"
#include "FuzzGameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/SpEffectStandInControl.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace SpEffectFuzzWorld {

typedef ZKTest::SpEffectCharacter<PlayerCtrl> Player;
typedef ZKTest::SpEffectCharacter<CharacterCtrl> Enemy;

// The game, made once with the resource modules named as well.
inline GameManagerImp* Game() {
    static GameManagerImp* game = [] {
        ZKRF::RegisterReflectionModule();
        ZKRS::RegisterResourceModule();
        RegisterFrameworkResourceModule();
        GameManagerImp* started = FuzzGameInPlay::Start();
        if (started->GetSpEffectScriptStore() == nullptr) std::abort();
        return started;
    }();
    return game;
}

// Loads the definition files into the store, unless the files installed last are the same: a
// target whose files never change loads them once for the run, and one whose input makes them
// replaces them for each input. The store only reads its files, so the same files loaded again
// answer as those already held.
inline void InstallFiles(SpEffectScriptStore* store, const std::vector<ZKTest::RegulationFile>& files) {
    static ZKTest::SpEffectFileInstaller* installer = new ZKTest::SpEffectFileInstaller(store);
    static std::vector<ZKTest::RegulationFile>* installed = nullptr;
    const auto same = [&files] {
        if (installed == nullptr || installed->size() != files.size()) return false;
        for (zk_size_t i = 0; i < files.size(); ++i) {
            const ZKTest::RegulationFile& a = (*installed)[i];
            const ZKTest::RegulationFile& b = files[i];
            if (a.name != b.name || a.bytes != b.bytes || a.compressed != b.compressed) return false;
        }
        return true;
    };
    if (same()) return;
    if (!installer->Install(files)) std::abort();
    if (installed == nullptr) installed = new std::vector<ZKTest::RegulationFile>();
    *installed = files;
}

// One input's world: the files loaded, a local and a remote player (indexes 0 and 1), a remote
// enemy on generator entry 0 of block 3, one controlled here on entry 1, and an entry in state 3
// without a character (entry 2). Everything but the files goes when it does; the files stay for
// the next input, which loads others only when it names others.
class Session {
public:
    explicit Session(const std::vector<ZKTest::RegulationFile>& files) {
        GameManagerImp* game = Game();
        ResetSpEffectStandIns();
        ClearChrQueuedDamage();
        m_store = game->GetSpEffectScriptStore();
        InstallFiles(m_store, files);

        online.Start(game);
        online.SetEventItemThreshold(0);
        data.equipEffects = {{0, 0, 100000001}, {1, 0, 100000002}};

        CharacterManager* characters = game->GetCharacterManager();
        local = Add<Player>(5, 1);
        local->SetGameData(&data);
        remote = Add<Player>(9, 1);
        remote->netRecord.controlledHere = 0;
        local->SetVitalsMaximum(500);
        remoteEnemy = Add<Enemy>(6, 14);
        localEnemy = Add<Enemy>(7, 14);
        NetPlayerTableTestSupport::PutPlayer(players, 0, local);
        NetPlayerTableTestSupport::PutPlayer(players, 1, remote);
        (void)characters;
        m_block = std::make_unique<EnemyGeneratorTestWorld::PlacementBlock>(game, 3);
        Place(remoteEnemy, false, 0);
        Place(localEnemy, true, 0);
        Place(nullptr, false, 3);
    }
    ~Session() {
        GameManagerImp* game = Game();
        m_block.reset();
        for (auto& character : m_characters)
            game->GetCharacterManager()->UnregisterCharacter(character.get());
        // The player table too: the next input's local player is looked up there.
        game->GetCharacterManager()->ClearLists();
        m_characters.clear();
        online.Stop(game);
        ResetSpEffectStandIns();
        ClearChrQueuedDamage();
        if (BulletEmitterManager* emitters = game->GetBulletEmitterManager()) emitters->Clear();
        // The block's generators released their targets; the table lets them go at its update.
        if (TargetManager* targets = game->GetTargetManager()) targets->Update();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    SpEffectScriptStore* GetStore() const { return m_store; }

    ZKTest::SpEffectOnline online;
    NetRegistryStandIn& registry = online.registry;
    NetPlayerManager& players = online.players;
    NetEnemyManager& enemies = online.enemies;
    NetSvrManager& server = online.server;
    PlayerGameData data;
    Player* local = nullptr;
    Player* remote = nullptr;
    Enemy* remoteEnemy = nullptr;
    Enemy* localEnemy = nullptr;

private:
    template <class T>
    T* Add(zk_uint32 slot, zk_int8 type) {
        CharacterManager* characters = Game()->GetCharacterManager();
        auto character = std::make_unique<T>(slot, characters->GetNextSerial(), type);
        T* raw = character.get();
        ZKTest::RegisterSpEffectCharacter(characters, raw);
        m_characters.push_back(std::move(character));
        return raw;
    }
    void Place(Enemy* enemy, bool controlledHere, zk_int32 state) {
        const zk_int32 reference = m_block->Place(enemy, controlledHere, state);
        if (enemy != nullptr) enemy->SetPlacement(reference);
    }

    SpEffectScriptStore* m_store = nullptr;
    std::unique_ptr<EnemyGeneratorTestWorld::PlacementBlock> m_block;
    std::vector<std::unique_ptr<CharacterCtrl>> m_characters;
};

}  // namespace SpEffectFuzzWorld
