// What the handle tests share: a game manager with its play managers (characters, map, enemy
// generators, signs, bullets) over the recording stand-ins, the runtime classes registered, and
// characters registered in the character manager's slots as the game does: built on the global
// heap with the next serial, then registered (player-bodied players, phantoms and ghosts through a
// player slot). The manager holds them: leaving the manager destroys them.
#pragma once


#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace EntityHandleTestSupport {

class HandleWorldTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        maps = game->GetMapManager();
        generators = game->GetEnemyGeneratorManager();
        signs = game->GetSignManager();
        bullets = game->GetBulletManager();
        ASSERT_TRUE(characters && maps && generators && signs && bullets);
        // One bullet row, of id 1, that lives until it is ended.
        bulletTables.Attach(bullets);
        ASSERT_TRUE(
            bulletTables.Deliver(BulletManager::kBulletParam,
                                 {ZKTest::ChrParamRow(1, ZKTest::kBulletParamRowSize).F32(72, -1.0f)}));
    }
    void TearDown() override {
        if (characters) characters->ClearLists();
        if (bullets) bullets->Clear();
        bulletTables.Shutdown();
        GameTest::TearDown();
    }

    // A live bullet of row 1 with the manager's next id; null when none was made.
    BulletObject* MakeBullet() {
        BulletCreateInfo info;
        info.bulletParamId = 1;
        return bullets->CreateBullet(info, 0);
    }

    // A character of the type built with the manager's next serial and registered in the slot.
    CharacterCtrlBase* AddCharacter(zk_uint32 slot, zk_int8 type = 14) {
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        CharacterCtrlBase* character =
            NewGameObject<CharacterCtrlBase>(heap, "CharacterCtrlBase", heap, slot, characters->GetNextSerial());
        if (character == nullptr) return nullptr;
        character->SetChrType(type);
        const zk_uint8 role = ChrType::GetRole(type);
        const bool player = ChrType::IsPlayerClass(type) && role <= kChrTypeRoleGhost;
        const bool registered = player ? characters->RegisterPlayerSlot(character, characters->FindFreePlayerSlot())
                                       : characters->RegisterCharacter(character);
        EXPECT_TRUE(registered);
        if (!registered) {
            character->AddReference();
            GameObject::ReleaseReference(character);
            return nullptr;
        }
        return character;
    }
    // Deletes the character at once (outside an update) and destroys it.
    void RemoveCharacter(CharacterCtrlBase* character) {
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    MapManager* maps = nullptr;
    EnemyGeneratorManager* generators = nullptr;
    SignManager* signs = nullptr;
    BulletManager* bullets = nullptr;
    ZKTest::BulletTableLoader bulletTables;
};

}  // namespace EntityHandleTestSupport
