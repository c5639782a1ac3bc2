// A world in play with the local player standing in it: the game manager started in play, the
// character tables installed, the resident character ready and the player created by the enemy
// generators on the start map. A test sets `playerStart` in its constructor to place the player
// elsewhere, extends SetUp after this one, and undoes its own set-up before calling this TearDown,
// which takes the player from the game and finalises every character while the world stands.
#pragma once

#include <memory>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"

namespace ChrParamTableTestSupport {

class LocalPlayerWorldTest : public GameTestSupport::GameTest {
protected:
    static constexpr zk_int32 kStartMap = 0x0A010000;

    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        generators = game->GetEnemyGeneratorManager();
        ASSERT_TRUE(characters && generators && game->GetMapManager());
        tables = std::make_unique<ChrParamTableInstaller>(characters);
        player = SpawnLocalPlayer(game, tables.get(), kStartMap, playerStart);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        // The characters go first: the game must not name a player they took with them.
        if (game) game->TakePlayer(nullptr);
        if (characters) {
            characters->FinalizeAll();
            characters->ClearLists();
        }
        tables.reset();
        GameTest::TearDown();
    }

    Vector4 playerStart{0.0f, 0.0f, 0.0f, 1.0f};
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    EnemyGeneratorManager* generators = nullptr;
    std::unique_ptr<ChrParamTableInstaller> tables;
    PlayerCtrl* player = nullptr;
};

}  // namespace ChrParamTableTestSupport
