// A record with a live character: the manager creates it, the record attaches it, snapshots take
// where it stands and faces and its hit points, clear a pending alert with the alert packet, and
// releasing keeps the snapshot while the handle goes.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace EnemyGeneratorChrRecordLiveTest {

using EnemyGeneratorTestWorld::At;
using EnemyGeneratorTestWorld::World;

constexpr zk_int32 kMap = 0x0A020000;
constexpr zk_int32 kSlot = 4;

class LiveRecordTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<World>(game);
        World::Area& area = world->AddArea(kSlot, kMap, {At(1, 6.0f)});
        world->Observe(area);
        ASSERT_NE(world->AddPlayer(), nullptr);
        world->Manager()->SetHoldFlags(EnemyGeneratorManager::kSpawningEnabled);
        for (int i = 0; i < 20 && world->Manager()->GetAliveCount() == 0; ++i) world->Frame();
        generator = world->Generator(kSlot, 0);
        ASSERT_NE(generator, nullptr);
        record = generator->GetRecord();
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override {
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
        GameTest::TearDown();
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    EnemyGeneratorCtrl* generator = nullptr;
    EnemyGeneratorChrRecord* record = nullptr;
};

TEST_F(LiveRecordTest, ASnapshotFollowsTheCharacterAndClearsItsAlertOnce) {
    CharacterCtrl* character = CharacterCtrl::CastFrom(static_cast<GameEntity*>(record->GetCharacter()));
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(record->stateFlags & EnemyGeneratorChrRecord::kHasState);
    ASSERT_TRUE(record->IsLocallyControlled());

    // The character walks to (3, 0, -4) and turns a quarter to the left.
    const zk_float32 half = std::sqrt(0.5f);
    Matrix44 world44 = Matrix44::Identity();
    Quaternion::SetRotationRows(Vector4{0.0f, half, 0.0f, half}, &world44);
    world44.row[3] = Vector4{3.0f, 0.0f, -4.0f, 1.0f};
    character->SetWorldMatrix(world44);
    record->alertByte = 2;
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    SetNetManagerRegistry(&registry);
    NetSessionTestSupport::InstallSessionManager(&session);
    record->Snapshot();
    record->Snapshot();
    // Online, a record of a map other than the group's bound map sends nothing.
    NetSummonManager summons(nullptr, nullptr);
    NetSummonTestSupport::BindWatchedMap(summons, kMap + 1);
    registry.summons = &summons;
    record->alertByte = 1;
    record->Snapshot();
    EXPECT_EQ(record->alertByte, 0);
    NetSessionTestSupport::InstallSessionManager(nullptr);
    SetNetManagerRegistry(nullptr);
    EXPECT_EQ(record->position[0], 3.0f);
    EXPECT_EQ(record->position[2], -4.0f);
    EXPECT_NEAR(record->yaw, 1.5707964f, 1e-5f);
    EXPECT_EQ(record->hitPoints, character->GetVitalValue());
    EXPECT_EQ(record->alertByte, 0);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, EnemyGeneratorPacketCtrl::kAlertCleared);
    EXPECT_EQ(session.sent[0].body, std::vector<zk_uint8>{0});

    // Released, the record keeps the last snapshot.
    world44.row[3] = Vector4{5.0f, 0.0f, 5.0f, 1.0f};
    character->SetWorldMatrix(world44);
    record->ReleaseCharacter();
    EXPECT_EQ(record->GetCharacter(), nullptr);
    EXPECT_EQ(record->position[0], 5.0f);
    record->Snapshot();  // nothing without a character
    EXPECT_EQ(record->position[0], 5.0f);
}

}  // namespace EnemyGeneratorChrRecordLiveTest
