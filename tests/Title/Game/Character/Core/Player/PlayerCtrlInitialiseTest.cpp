// The player character's initialisation in a game in play: the start-up request (the force flag
// wins over the record's kind), the navigation attribute word by the common row's type, the switch
// records and the game data; a failed step leaves its members to Finalize, which gives every
// byte back.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerTurnCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace PlayerCtrlInitialiseTest {

using ZKTest::ChrParamRow;

class PlayerInitialiseTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        ASSERT_NE(game->GetNavigationSystem(), nullptr);
        heap = GetGlobalHeapAllocator();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // Player rows 1 to 9, each naming common row 100 + its id, whose type word is the id - 1.
        std::vector<ChrParamRow> mains;
        std::vector<ChrParamRow> commons;
        for (zk_uint32 id = 1; id <= 9; ++id) {
            mains.push_back(ChrParamRow(id, ZKTest::kChrMainRowSize).I32(8, static_cast<zk_int32>(100 + id)));
            commons.push_back(
                ChrParamRow(100 + id, ZKTest::kChrCommonRowSize).I32(4, static_cast<zk_int32>(id) - 1));
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(mains)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrCommonParam, ZKTest::WriteChrParamTable(commons)));
    }
    void TearDown() override {
        GetGameObjectCreationControl().failCreation.clear();
        // The characters hold rows of the tables: they go first.
        if (characters != nullptr) {
            characters->FinalizeAll();
            characters->ClearLists();
        }
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }

    // Made and initialised as the character manager does it, with a player action control.
    PlayerCtrl* Make() {
        PlayerCtrl* player = NewGameObject<PlayerCtrl>(heap, "PlayerCtrl", heap, &entry, 3u, 4u);
        EXPECT_NE(player, nullptr);
        return player;
    }
    ChrInitInfo Info(zk_int32 paramId) {
        ChrInitInfo info;
        info.type = 1;
        info.paramId = paramId;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        return info;
    }
    void Destroy(PlayerCtrl* player) {
        player->Finalize();
        DeleteGameObject(heap, player);
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKKR::ZKAllocator* heap = nullptr;
    CharacterResourceEntry entry;
};

TEST_F(PlayerInitialiseTest, TheForceFlagRequestsStartUpKind10WhateverTheRecordSays) {
    struct Case {
        zk_int32 kind;
        zk_int32 argument;
        bool forced;
        zk_uint8 statusKind;
        bool flag97;
    };
    const Case cases[] = {
        {3, 1, false, 3, true},
        {3, 0, true, 10, false},
        {0, 1, true, 10, true},
        // Kind 0 only marks the request done.
        {0, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + (c.forced ? 1 : 0));
        PlayerCtrl* player = Make();
        ChrInitInfo info = Info(1);
        PlayerActionCtrl* action = NewGameObject<PlayerActionCtrl>(heap, "PlayerActionCtrl", player);
        info.actionCtrl = action;
        info.startUpKind = c.kind;
        info.startUpArgument = c.argument;
        info.forceStartUpKind = c.forced ? 1 : 0;
        ASSERT_TRUE(player->Initialize(info));
        EXPECT_EQ(player->GetPlayerActionCtrl(), action);
        EXPECT_EQ(player->GetStatusRecord()->startUpKind, c.statusKind);
        EXPECT_EQ(player->GetStatusRecord()->GetStatusFlag(ChrStatusFlag::StartUpHold), c.flag97);
        EXPECT_EQ(action->IsStartUpDone(), c.statusKind == 0);
        Destroy(player);
    }
}

TEST_F(PlayerInitialiseTest, TheNavigationAttributeIs0x28OrTheTypeCodeOfTheCommonRow) {
    // Row id n has type word n - 1: types 0 to 8.
    const zk_uint32 expected[] = {0x28, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x28};
    for (zk_int32 id = 1; id <= 9; ++id) {
        SCOPED_TRACE(id);
        PlayerCtrl* player = Make();
        ASSERT_TRUE(player->Initialize(Info(id)));
        ChrNaviGraphLocationComponent* location = player->GetNaviLocationComponent();
        ASSERT_NE(location, nullptr);
        ASSERT_NE(location->GetFinder(), nullptr);
        EXPECT_EQ(location->GetFinder()->GetSearchFlags(), expected[id - 1]);
        Destroy(player);
    }
}

TEST_F(PlayerInitialiseTest, ItOwnsThreeSwitchRecordsItsGameDataAndTheCharacterLink) {
    PlayerCtrl* player = Make();
    EXPECT_EQ(player->GetSwitchRecord(0), nullptr);
    ASSERT_TRUE(player->Initialize(Info(1)));
    for (zk_int32 n = 0; n < PlayerCtrl::kSwitchRecordCount; ++n) {
        ChrSwitchRecord* record = player->GetSwitchRecord(n);
        ASSERT_NE(record, nullptr) << n;
        EXPECT_EQ(record->word0, 0);
        EXPECT_EQ(record->word1, 1);
        EXPECT_EQ(record->flag, 0);
    }
    EXPECT_EQ(player->GetSwitchRecord(3), nullptr);
    EXPECT_EQ(player->GetSwitchRecord(-1), nullptr);
    PlayerGameData* data = player->GetGameData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetOwner(), player);
    for (zk_int32 n = 0; n < PlayerGameData::kAttributeCount; ++n) EXPECT_EQ(data->GetBaseAttribute(n), 1) << n;
    EXPECT_EQ(data->GetLevel(), 1);
    ASSERT_NE(player->GetCharacterLink(), nullptr);
    EXPECT_EQ(player->GetCharacterLink()->character, player);
    // No action control was handed over: no start-up request.
    EXPECT_EQ(player->GetStatusRecord()->startUpKind, 0);
    Destroy(player);
}

// Each of its own allocations refused in turn: Initialize answers false, keeps what it made, and
// Finalize gives every byte back.
TEST_F(PlayerInitialiseTest, ARefusedAllocationFailsTheInitialisationAndFinalizeFreesTheRest) {
    for (const char* refused : {"ChrSwitchRecordArray", "PlayerGameData", "PlayerCharacterLink"}) {
        SCOPED_TRACE(refused);
        const zk_uint32 blocks = heap->GetAllocatedBlockCount();
        PlayerCtrl* player = Make();
        GetGameObjectCreationControl().failCreation = {refused};
        EXPECT_FALSE(player->Initialize(Info(1)));
        GetGameObjectCreationControl().failCreation.clear();
        EXPECT_EQ(player->GetSwitchRecord(0) != nullptr, std::string(refused) != "ChrSwitchRecordArray");
        EXPECT_EQ(player->GetCharacterLink(), nullptr);
        Destroy(player);
        game->GetTargetManager()->Update();  // the released targets leave the table's heap
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
    }
}

class CountingJumpCtrl : public ChrJumpCtrl {
public:
    void Update(zk_float32 frameTime) override {
        (void)frameTime;
        ++updates;
    }
    zk_int32 updates = 0;
};

// The character manager's player creator in a game in play: a PlayerCtrl with the player's action
// and animation controls, its action control updated once a frame for 300 frames.
TEST_F(PlayerInitialiseTest, CreatePlayerGivesAPlayerCtrlThatRunsEveryFrame) {
    characters->GetResourceList()->AddEntry(1, 1, 1, 1, nullptr, 0, 0, false);
    PlayerCreateRequest request;
    request.characterId = 1;
    request.chrType = 1;
    GameObjectCreationControl& control = GetGameObjectCreationControl();
    control.recordCreations = true;
    control.askedCreations.clear();
    GameEntityHandle handle;
    characters->CreatePlayer(handle, request);
    control.recordCreations = false;
    ASSERT_FALSE(handle.IsEmpty());
    PlayerCtrl* player = PlayerCtrl::CastFrom(static_cast<CharacterCtrl*>(handle.GetCharacter()));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<PlayerCtrl>());
    ASSERT_NE(player->GetPlayerActionCtrl(), nullptr);
    EXPECT_EQ(static_cast<CharacterActionCtrl*>(player->GetPlayerActionCtrl()), player->GetActionCtrl());
    // The animation control is made for the motion control, which lets it go again while the
    // character's resource has no network.
    EXPECT_EQ(std::count(control.askedCreations.begin(), control.askedCreations.end(), "PlayerMorphemeCtrl"), 1);
    ASSERT_NE(player->GetGameData(), nullptr);
    // A counting jump control stands in the action control's: one update per frame.
    CountingJumpCtrl* jump = NewGameObject<CountingJumpCtrl>(player->GetAllocator(), "CountingJumpCtrl");
    ASSERT_NE(jump, nullptr);
    PlayerActionCtrlTestAccess::SetJumpCtrl(*player->GetPlayerActionCtrl(), jump);
    for (zk_int32 frame = 0; frame < 300; ++frame) characters->Update(GameTestSupport::Frame(1.0f / 60.0f));
    EXPECT_EQ(jump->updates, 300);
    EXPECT_EQ(characters->GetRegisteredCount(), 1);
}

// The locomotion word of running.
constexpr zk_int32 kLocomotionRun = 3;

// The player's own turn and dodge controls, counting their updates.
class CountingTurnCtrl : public PlayerTurnCtrl {
public:
    void Update(zk_float32 frameTime) override {
        ++updates;
        PlayerTurnCtrl::Update(frameTime);
    }
    zk_int32 updates = 0;
};
class CountingDodgeCtrl : public PlayerDodgeCtrl {
public:
    void Update(zk_float32 frameTime) override {
        ++updates;
        PlayerDodgeCtrl::Update(frameTime);
    }
    zk_int32 updates = 0;
};

// A player made by the character manager in a game in play, its pad idle, through 300 in-game
// frames of the game manager: every frame runs its movement (which writes the locomotion word a
// test sets before each frame), turn, dodge and move IK (whose weights and body tilt are cleared
// before each frame and written again), and the player neither starts a locomotion state nor moves
// across the ground.
TEST_F(PlayerInitialiseTest, ACreatedPlayerWithAnIdlePadRunsItsControlsEveryFrameAndStandsStill) {
    characters->GetResourceList()->AddEntry(1, 1, 1, 1, nullptr, 0, 0, false);
    PlayerCreateRequest request;
    request.characterId = 1;
    request.chrType = 1;
    GameEntityHandle handle;
    characters->CreatePlayer(handle, request);
    PlayerCtrl* player = PlayerCtrl::CastFrom(static_cast<CharacterCtrl*>(handle.GetCharacter()));
    ASSERT_NE(player, nullptr);
    ChrStatusRecord* status = player->GetStatusRecord();
    ASSERT_NE(status, nullptr);
    PlayerActionCtrl* action = player->GetPlayerActionCtrl();
    ASSERT_NE(action->GetMoveIkCtrl(), nullptr);
    ASSERT_NE(action->GetMovementCtrl(), nullptr);
    auto* turn = NewGameObject<CountingTurnCtrl>(player->GetAllocator(), "CountingTurnCtrl");
    auto* dodge = NewGameObject<CountingDodgeCtrl>(player->GetAllocator(), "CountingDodgeCtrl");
    ASSERT_TRUE(turn != nullptr && dodge != nullptr);
    PlayerActionCtrlTestAccess::SetTurnCtrl(*action, turn);
    PlayerActionCtrlTestAccess::SetDodgeCtrl(*action, dodge);
    ASSERT_TRUE(turn->Initialize(player));
    ASSERT_TRUE(dodge->Initialize(player));
    const Vector4 start = player->GetWorldMatrix().row[3];
    for (zk_int32 frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        status->movementKind = kLocomotionRun;
        status->footLockWeight = 0.0f;
        status->PitchAnim() = -1.0f;
        game->UpdateInGame(GameTestSupport::Frame(1.0f / 60.0f));
        ASSERT_EQ(status->movementKind, 0) << "idle";
        ASSERT_FLOAT_EQ(status->footLockWeight, 0.7f);
        ASSERT_FLOAT_EQ(status->PitchAnim(), 1.0f);
        ASSERT_EQ(turn->updates, frame + 1);
        ASSERT_EQ(dodge->updates, frame + 1);
        const Vector4 at = player->GetWorldMatrix().row[3];
        ASSERT_FLOAT_EQ(at.x, start.x);
        ASSERT_FLOAT_EQ(at.z, start.z);
    }
}

// Entering a map: the area value and its change bit always; a map row's values into the state
// record, and with its byte 17 the phantom effect of affiliation 9's value (none above 3).
TEST_F(PlayerInitialiseTest, EnteringAMapSetsTheAreaValueAndPostsTheMapsPhantomEffect) {
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    ZKTest::AreaParamRowValues row;
    row.decimalMapId = 12000000;
    row.entryValue28 = 2.5f;
    row.entryWords[0] = 4;
    row.entryWords[1] = 8;
    row.entryWords[2] = 12;
    row.entryFlag = 7;
    row.vowDisplay = 1;
    row.entryValue32 = 3.5f;
    row.entryWord36 = 36;
    ZKTest::AreaParamRowValues plain;
    plain.decimalMapId = 13000000;
    ASSERT_TRUE(ZKTest::InstallAreaParamTable(maps->GetParams(), {row, plain}));
    struct Case {
        zk_int32 mapId;
        zk_uint8 affiliationValue;
        zk_int32 areaValue;
        zk_uint32 bits;
        zk_int32 effect;
        zk_int32 storedMap;
    };
    const Case cases[] = {
        // (12, 1, 0, 0) without a row: the area value alone.
        {0x0C010000, 1, 120100, 0x10, -1, -1},
        {0x0C000000, 1, 120000, 0x50, 400381, 0x0C000000},
        {0x0C000000, 3, 120000, 0x50, 400383, 0x0C000000},
        {0x0C000000, 4, 120000, 0x50, -1, 0x0C000000},
        // A row without byte 17 posts nothing.
        {0x0D000000, 1, 130000, 0x10, -1, 0x0D000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapId + c.affiliationValue);
        PlayerCtrl* player = Make();
        ChrInitInfo info = Info(1);
        PlayerActionCtrl* action = NewGameObject<PlayerActionCtrl>(heap, "PlayerActionCtrl", player);
        info.actionCtrl = action;
        ASSERT_TRUE(player->Initialize(info));
        player->GetGameData()->SetAffiliationValue(9, c.affiliationValue);
        ChrAttributeRecord* state = player->GetAttributeRecord();
        action->OnMapEntered(c.mapId);
        EXPECT_EQ(state->areaValue, c.areaValue);
        EXPECT_EQ(state->changeBits, c.bits);
        EXPECT_EQ(state->postedEffectId, c.effect);
        EXPECT_EQ(state->currentMapId, c.storedMap);
        if (c.storedMap == 0x0C000000) {
            EXPECT_EQ(state->mapValue28, 2.5f);
            EXPECT_EQ(state->mapWords[2], 12);
            EXPECT_EQ(state->mapFlag16, 1);
            EXPECT_EQ(state->mapValue32, 3.5f);
            EXPECT_EQ(state->mapWord36, 36);
        }
        Destroy(player);
    }
}

}  // namespace PlayerCtrlInitialiseTest
