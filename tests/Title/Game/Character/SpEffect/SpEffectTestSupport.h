// What the special-effect tests share: a game in play (so the game manager holds the definition
// store), the definition files installed as a regulation binder and loaded through a resource
// manager, characters built from recording parts with their special-effect component and
// controller, and a recording multiplayer registry with two peers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/RegulationBinderWriter.h"
#include "Fixtures/SpEffectFixtures.h"
#include "Fixtures/SpEffectScriptWriter.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Fixtures/SpEffectStandInControl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace SpEffectTestSupport {

using ZKTest::SpEffectArgs;
using ZKTest::SpEffectEvent;
using ZKTest::SpEffectNestedArgs;
using ZKTest::SpEffectOp;
using ZKTest::SpEffectOpWithoutArguments;
using ZKTest::SpEffectScriptEvent;

typedef ZKTest::SpEffectCharacter<PlayerCtrl> Player;
typedef ZKTest::SpEffectCharacter<CharacterCtrl> Enemy;

// A request of the effect with the defaults of a local caller.
inline SpEffectRequest Request(zk_int32 effectId, zk_uint8 stateTypeIndex = SpEffect::kTypeZeroIndex,
                               zk_uint8 mode = 1, zk_float32 key = -1.0f, zk_int32 count = 1) {
    SpEffectRequest request;
    request.effectId = effectId;
    request.count = count;
    request.key = key;
    request.stateTypeIndex = stateTypeIndex;
    request.overlapMode = mode;
    return request;
}

inline zk_uint8 IndexOf(zk_int8 type) {
    return SpEffect::GetStateTypeIndex(type);
}

// A Heal sub-kind-3 slot of the value: no countdown, ends only when taken or removed.
inline ZKTest::SpEffectScriptInstruction HealValue(zk_int32 value) {
    return SpEffectOp(100050, 3, SpEffectArgs().S32(value));
}
// A Status sub-kind-0 slot that counts its time down.
inline ZKTest::SpEffectScriptInstruction StatusTime(zk_float32 time, zk_float32 value = 1.0f) {
    return SpEffectOp(100090, 0, SpEffectArgs().F32(time).F32(value));
}
// An application that applies another effect of the same file (100050/0: global flag 0).
inline ZKTest::SpEffectScriptInstruction Nest(zk_int32 bank, zk_int32 index, zk_int32 effectId) {
    return SpEffectOp(bank, index, SpEffectNestedArgs(0, effectId));
}

// The slots of a group, head first.
template <class Group>
std::vector<typename Group::SlotType*> Slots(const Group& group) {
    std::vector<typename Group::SlotType*> slots;
    for (auto* slot = group.GetHead(); slot != nullptr; slot = slot->next) slots.push_back(slot);
    return slots;
}

class SpEffectTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            ZKRS::RegisterResourceModule();
            RegisterFrameworkResourceModule();
            return true;
        }();
        (void)registered;
        ZKTest::RegisterGameModules();
        ResetSpEffectStandIns();
        ClearChrQueuedDamage();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        store = game->GetSpEffectScriptStore();
        ASSERT_NE(store, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
    }
    void TearDown() override {
        // Game data a test body kept on its stack is gone by now: no player may still reach it.
        for (auto& character : m_characters)
            if (PlayerCtrl* player = PlayerCtrl::CastFrom(character.get())) player->SetGameData(nullptr);
        generators.reset();
        characters->ClearLists();
        m_characters.clear();
        // The files live on the game's heaps: they go before the game does.
        files.reset();
        online.Stop(game);
        ResetSpEffectStandIns();
        ClearChrQueuedDamage();
        GameTest::TearDown();
    }

    // The files (by name) with their events, loaded into the store.
    void Install(const std::vector<std::pair<std::string, std::vector<SpEffectScriptEvent>>>& files) {
        std::vector<ZKTest::RegulationFile> entries;
        for (const auto& file : files)
            entries.push_back({file.first, ZKTest::WriteSpEffectScript(file.second)});
        InstallBytes(entries);
    }
    // Installing again replaces every file.
    void InstallBytes(const std::vector<ZKTest::RegulationFile>& entries) {
        if (!files) files = std::make_unique<ZKTest::SpEffectFileInstaller>(store);
        ASSERT_TRUE(files->Install(entries));
    }
    // Every file of the table empty but the test file of ids 0 to 199 and the wide-use file.
    void InstallWideUse(const std::vector<SpEffectScriptEvent>& events,
                        const std::vector<SpEffectScriptEvent>& conditions = {}) {
        Install({{"SpEffectWideUse.emevd", events}, {"SpEffectCondition.emevd", conditions}});
    }

    // A character registered with the character manager.
    // Handle slots start at 4, clear of the player table's entries.
    template <class T>
    T* Add(zk_uint32 slot, zk_int8 type) {
        auto character = std::make_unique<T>(slot + 4, characters->GetNextSerial(), type);
        T* raw = character.get();
        EXPECT_TRUE(ZKTest::RegisterSpEffectCharacter(characters, raw));
        m_characters.push_back(std::move(character));
        return raw;
    }
    Player* AddPlayer(zk_uint32 slot = 1) { return Add<Player>(slot, 1); }
    Enemy* AddEnemy(zk_uint32 slot = 2) { return Add<Enemy>(slot, 14); }

    // Multiplayer: an online manager with an active connection and a registry of two peers (the
    // local player of index 0 and a remote one of index 1).
    void GoOnline() { online.Start(game); }
    // A new generator entry in block 3 naming the character (null: none), at the next index of the
    // block's list; answers its placement reference ((index << 22) | 3), which the character takes.
    zk_int32 PlaceOnGenerator(Enemy* enemy, bool controlledHere, zk_int32 recordState = 0) {
        if (!generators) generators = std::make_unique<EnemyGeneratorTestWorld::PlacementBlock>(game, 3);
        const zk_int32 reference = generators->Place(enemy, controlledHere, recordState);
        EXPECT_NE(reference, -1);
        if (enemy != nullptr) enemy->SetPlacement(reference);
        return reference;
    }

    GameManagerImp* game = nullptr;
    SpEffectScriptStore* store = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ZKTest::SpEffectFileInstaller> files;
    ZKTest::SpEffectOnline online;
    NetRegistryStandIn& registry = online.registry;
    NetP2pPacketRegistry& packets = online.packets;
    NetPlayerManager& players = online.players;
    NetSummonManager& summons = online.summonManager;
    NetEnemyManager& enemies = online.enemies;
    NetSvrManager& server = online.server;
    std::unique_ptr<EnemyGeneratorTestWorld::PlacementBlock> generators;

private:
    std::vector<std::unique_ptr<CharacterCtrl>> m_characters;
};

}  // namespace SpEffectTestSupport
