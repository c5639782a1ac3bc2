// The game manager's local player once the enemy generators created it: the game manager holds it
// as its player, and its life, position, leave requests and leave marking are the created
// character's; the unloaded area deletes it.
#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace GameManagerPlayerTest {

class CreatedPlayerTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {
protected:
    CreatedPlayerTest() { playerStart = Vector4{4.0f, 0.0f, -2.0f, 1.0f}; }
};

TEST_F(CreatedPlayerTest, TheCreatedCharacterIsTheGameManagersPlayerInPlaceOfTheStandIn) {
    EXPECT_STREQ(game->GetPlayerSourceName(), "created");
    EXPECT_EQ(game->GetLocalPlayerCharacter(), player);
    EXPECT_EQ(LocalPlayerCharacter(), player);
    EXPECT_TRUE(game->IsLocalPlayer(player));
    EXPECT_FALSE(FallbackPlayerExists());

    // Its life is the character's hit points.
    player->SetVitalLimit(50);
    player->GetGaugeRecord()->baseMaxHitPoints = 50;
    player->SetVitalValue(30);
    EXPECT_FALSE(game->IsPlayerDown());
    player->SetVitalValue(0);
    EXPECT_TRUE(game->IsPlayerDown());

    // An origin shift moves the character and asks its body to follow.
    zk_float32 before[4];
    ASSERT_TRUE(game->FindLocalPlayerPosition(before));
    game->RequestOriginShift({10.0f, 1.0f, -5.0f, 0.0f});
    game->ApplyOriginShift();
    zk_float32 after[4];
    ASSERT_TRUE(game->FindLocalPlayerPosition(after));
    EXPECT_FLOAT_EQ(after[0], before[0] + 10.0f);
    EXPECT_FLOAT_EQ(after[1], before[1] + 1.0f);
    EXPECT_FLOAT_EQ(after[2], before[2] - 5.0f);
    const ChrTargetRecord* target = player->GetTargetRecord();
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->requestFlags & ChrTargetRecord::kRequestPosition, 0u);
    EXPECT_FLOAT_EQ(target->requestedPosition.x, after[0]);
    EXPECT_FLOAT_EQ(target->requestedPosition.z, after[2]);
}

// The map manager's floor effects reach the player and the camera through the game manager: the
// floor value lands in the player's field with its changed flag, and the camera is the current
// view's matrix and focus point (none without a view).
TEST_F(CreatedPlayerTest, TheMapHandsItsFloorValueToThePlayerAndReadsTheCurrentView) {
    MapManagerHost* host = game->GetMapManager()->GetHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(player->GetMapFloorValue(), -1);
    EXPECT_EQ(player->GetMapFloorFlags(), 0u);
    host->SetPlayerFloorValue(9);
    EXPECT_EQ(player->GetMapFloorValue(), 9);
    EXPECT_EQ(player->GetMapFloorFlags(), CharacterCtrl::kMapFloorChanged);

    const ViewParam* previous = game->GetCurrentView();
    ViewParam view;
    view.InitDefault();
    view.world.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    view.focusPoint = {1.0f, 0.0f, 8.0f, 1.0f};
    game->SetCurrentView(&view);
    Matrix44 matrix = Matrix44::Identity();
    Vector4 target{0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(host->GetCamera(&matrix, &target));
    EXPECT_FLOAT_EQ(matrix.row[3].z, 3.0f);
    EXPECT_FLOAT_EQ(target.z, 8.0f);
    game->SetCurrentView(nullptr);
    EXPECT_FALSE(host->GetCamera(&matrix, &target));
    game->SetCurrentView(previous);
}

// Placed while the world is still being entered, the player has its falls held until the play is
// in game: a drop it makes before its floor's collision is there is no fall.
TEST_F(CreatedPlayerTest, ItsFallsAreHeldUntilThePlayIsInGame) {
    const zk_int32& held = player->GetStatusRecord()->requestCounters[ChrStatusRecord::kCounterLandingReset];
    EXPECT_EQ(held, 1);
    game->TakePlayer(player);
    EXPECT_EQ(held, 1) << "taken again: held once";
    game->SetState(kGameStateInGame);
    game->InGame(GameTestSupport::Frame(0.0f));
    EXPECT_EQ(held, 0);
    game->InGame(GameTestSupport::Frame(0.0f));
    EXPECT_EQ(held, 0);
    // Taken while in game, it is not held; taken again while the world is entered, it is.
    game->TakePlayer(player);
    EXPECT_EQ(held, 0);
    game->SetState(kGameStateEnterWorld);
    game->TakePlayer(player);
    EXPECT_EQ(held, 1);
    // Let go with the player: the game holds nothing of a character it no longer names.
    game->TakePlayer(nullptr);
    EXPECT_EQ(held, 0);
}

TEST_F(CreatedPlayerTest, ALeaveBlocksItsInputMarksItLeavingAndTheUnloadDeletesIt) {
    player->SetVitalValue(1);
    game->SetState(kGameStateInGame);
    ASSERT_TRUE(game->RequestReturnToTitle(false));
    EXPECT_EQ(player->GetControlRecord()->counter, 1);
    EXPECT_EQ(player->GetControlRecord()->eventCommand, 18);
    EXPECT_EQ(player->GetControlRecord()->eventArgument, 1);
    // Leaving ends with the player marked as leaving.
    game->SetState(kGameStateLeaving);
    for (int i = 0; i < 20 && game->GetState() == kGameStateLeaving; ++i)
        game->Leaving(GameTestSupport::Frame(0.5f));
    ASSERT_NE(game->GetState(), kGameStateLeaving);
    EXPECT_EQ(player->GetControlRecord()->flags & ChrControlData::kFlagLeaving, ChrControlData::kFlagLeaving);
    EXPECT_EQ(player->GetControlRecord()->mode, ChrControlData::kModeLeaving);

    // The unloaded area takes it: the character manager deletes it, the report keeps where it
    // came from.
    game->UnloadArea(GameTestSupport::Frame(0.0f));
    EXPECT_EQ(game->GetLocalPlayerCharacter(), nullptr);
    EXPECT_EQ(characters->GetPendingList().size(), 1u);
    EXPECT_STREQ(game->GetPlayerSourceName(), "created");
}

}  // namespace GameManagerPlayerTest
