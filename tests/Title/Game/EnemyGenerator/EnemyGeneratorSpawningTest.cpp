// A generator's character made through the character manager: it keeps its generator's packed
// origin and the creation's cycle values, a fresh spawn clears the record's counters, and the
// counts rise by one.
#include <memory>

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EnemyGeneratorSpawningTest {

using EnemyGeneratorTestWorld::At;
using EnemyGeneratorTestWorld::GeneratorSpec;
using EnemyGeneratorTestWorld::World;

constexpr zk_int32 kMap = 0x0A020000;
constexpr zk_int32 kSlot = 4;

class SpawningTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<World>(game);
        manager = world->Manager();
    }
    void TearDown() override {
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
        GameTest::TearDown();
    }
    // The block of the one generator, built and bound, with the player on its floor part.
    EnemyGeneratorCtrl* Build(const GeneratorSpec& spec) {
        World::Area& area = world->AddArea(kSlot, kMap, {spec});
        world->Observe(area);
        EXPECT_NE(world->AddPlayer(), nullptr);
        world->Frame();
        return world->Generator(kSlot, 0);
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    EnemyGeneratorManager* manager = nullptr;
};

TEST_F(SpawningTest, TheCharacterKeepsItsOriginAndTheCreationsCycleValues) {
    game->GetGameDataManager()->GetPlayerStatus()->SetRound(3);
    EnemyGeneratorCtrl* generator = Build(At(9, 2.0f));
    ASSERT_NE(generator, nullptr);
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(generator->ResolveSpawnPoint());
    record->scriptCounters[1] = 4;
    record->hitCount = 2;
    record->stateFlags |= 0x80;  // multiplay type 2 for the character
    const Vector4 at{2.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 facing{0.0f, 0.0f, 0.0f, 1.0f};
    CharacterCtrl* character = manager->CreateCharacter(record, generator, at, facing, record->spawnPart,
                                                        EnemyGeneratorSpawning::kSpawnFresh);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->generatorOrigin, generator->GetPackedOrigin());
    EXPECT_EQ(character->generatorOrigin, EnemyGeneratorCtrl::PackOrigin(kSlot, 9, 0));
    EXPECT_TRUE(HasGeneratorId(character));
    EXPECT_EQ(record->GetCharacter(), character);
    EXPECT_EQ(record->scriptCounters[1], 0);
    EXPECT_EQ(record->hitCount, 0);
    EXPECT_EQ(manager->GetAliveCount(), 1);
    EXPECT_EQ(manager->GetSpawnsThisFrame(), 1);
    // The character's form of the cycle hit points reads what the creation handed it.
    EXPECT_EQ(character->GetCreationValues().paramBytes[4], 3);
    EXPECT_EQ(character->GetCreationValues().paramBytes[5], 2);
    EXPECT_EQ(GetHitPointsByCycle(character), GetHitPointsByCycle(generator->GetChrParamRow(), generator));
    // Online, the special effects find a generated enemy's owner through its origin: it is driven
    // here exactly while its record says so.
    NetBasicManager* online = game->GetNetBasicManager();
    ASSERT_NE(online, nullptr);
    NetSetStandInMultiplay(true);
    record->words[1] &= ~EnemyGeneratorChrRecord::kLocalControlBit;
    EXPECT_FALSE(SpEffectNet::IsNetOwnerOrSolo(character));
    record->words[1] |= EnemyGeneratorChrRecord::kLocalControlBit;
    EXPECT_TRUE(SpEffectNet::IsNetOwnerOrSolo(character));
    NetSetStandInMultiplay(false);
    // A record whose character lives makes no second one.
    EXPECT_EQ(manager->SpawnFromRecord(record), nullptr);
    EXPECT_EQ(manager->GetAliveCount(), 1);
}

}  // namespace EnemyGeneratorSpawningTest
