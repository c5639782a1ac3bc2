// What the handle tests share: a game manager with its play managers (characters, map, enemy
// generators, signs, bullets) over the recording stand-ins, the runtime classes registered, and
// characters registered in the character manager's slots as the real manager would: constructed
// with the next serial, then registered.
#pragma once

#include <memory>
#include <vector>

#include "Fixtures/BulletParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/CharacterModule.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace EntityHandleTestSupport {

inline void RegisterModules() {
    RegisterTitlePhysicsModule();
    RegisterTitleMapModule();
    RegisterTitleWorldModule();
    RegisterTitleCharacterModule();
}

class HandleWorldTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterModules();
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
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
        for (const auto& character : m_characters) characters->UnregisterCharacter(character.get());
        m_characters.clear();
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

    // A character of the type constructed with the manager's next serial and registered in the slot.
    CharacterCtrlBase* AddCharacter(zk_uint32 slot, zk_int8 type = 1) {
        m_characters.push_back(std::make_unique<CharacterCtrlBase>(nullptr, slot, characters->GetNextSerial()));
        CharacterCtrlBase* character = m_characters.back().get();
        character->SetChrType(type);
        EXPECT_TRUE(characters->RegisterCharacter(character));
        return character;
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    MapManager* maps = nullptr;
    EnemyGeneratorManager* generators = nullptr;
    SignManager* signs = nullptr;
    BulletManager* bullets = nullptr;
    ZKTest::BulletTableLoader bulletTables;

private:
    std::vector<std::unique_ptr<CharacterCtrlBase>> m_characters;
};

}  // namespace EntityHandleTestSupport
