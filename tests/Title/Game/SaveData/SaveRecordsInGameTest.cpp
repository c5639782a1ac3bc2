// The records in a running game: the option settings reach the pad assignment and the vibration,
// the user record's camera inversion goes into the options, and the playthrough round is the
// progress record's.
#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "Fixtures/BufferHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/Services/AppUserRecord.h"
#include "Title/Source/Game/World/GameDataManager.h"
#include "Title/Source/Game/World/GameManagerImp.h"
#include "Title/Source/Game/World/PadKeyAssignTable.h"
#include "Title/Source/Game/World/RumbleManager.h"

namespace SaveRecordsInGameTest {

class SaveRecordsInGameTest : public GameTestSupport::GameTest {};

TEST_F(SaveRecordsInGameTest, TheGameSettingsReachThePadAssignmentAndTheVibration) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    ASSERT_NE(options, nullptr);
    const struct {
        zk_uint8 assign, keySwitch, vibration;
        zk_int32 entry4, entry6;
        zk_float32 strength;
    } cases[] = {{1, 0, 40, 13, 12, 0.4f}, {0, 1, 0, 12, 10, 0.0f}, {0, 0, 100, 12, 13, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.assign) << int(c.keySwitch));
        options->SetGameByte(GameOptionsRecord::kButtonAssignByte, c.assign);
        options->SetGameByte(GameOptionsRecord::kKeySwitchByte, c.keySwitch);
        options->SetGameByte(GameOptionsRecord::kVibrationByte, c.vibration);
        options->ApplyGameSettings();
        const PadKeyAssignSet* set = game->GetPadKeyAssignTable() != nullptr ? game->GetPadKeyAssignTable()->GetSet(0) : nullptr;
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->buttons[4], c.entry4);
        EXPECT_EQ(set->buttons[6], c.entry6);
        ASSERT_NE(game->GetRumbleManager(), nullptr);
        EXPECT_FLOAT_EQ(game->GetRumbleManager()->GetStrength(), c.strength);
    }
}

TEST_F(SaveRecordsInGameTest, TheUserRecordWritesItsCameraInversionIntoTheOptions) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    options->SetGameByte(GameOptionsRecord::kReverseVerticalByte, 1);
    ZKTest::BufferHeap heap(1 << 18);
    ZKUP::ZKUserPreferenceService service(heap.get());
    service.ActivateUser(service.CreateUser());
    AppUserRecord record;
    ASSERT_TRUE(record.Init(&service));
    // The built-in inversion is off.
    EXPECT_EQ(options->GetGameBlock()[GameOptionsRecord::kReverseVerticalByte], 0);
    record.Shutdown();
    ResetAppUserState();
}

TEST_F(SaveRecordsInGameTest, TheRoundIsTheProgressRecordsAndZeroWithoutOne) {
    EXPECT_EQ(GetCurrentRound(), 0);
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GetCurrentRound(), 1);
    game->GetGameDataManager()->GetPlayerStatus()->SetRound(4);
    EXPECT_EQ(GetCurrentRound(), 4);
}

}  // namespace SaveRecordsInGameTest
