// The staff roll's world in a game in play: event flags, the current slot record's bits and the
// progress flag, the local player's hold counter and end items, the menu mode guard, the item lot
// through the item window, the front end's skip input, the playthrough; without a game every
// operation answers neutrally. Then a whole roll whose credits never come runs its end steps on
// the game.
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollGameWorld.h"

#include <gtest/gtest.h>

#include "Fixtures/EventFlagsInPlay.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeOperatorEndroll.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace FeEndrollGameWorldTest {

TEST(FeEndrollGameWorld, WithoutAGameEveryOperationAnswersNeutrally) {
    FeManager manager;
    FeEndrollGameWorld world(manager);
    EXPECT_FALSE(world.RaiseHold());
    world.LowerHold();
    EXPECT_TRUE(world.IsEndItemBlocked()) << "no player: no end items";
    EXPECT_FALSE(world.GetEventFlag(FeOperatorEndroll::kFirstLotFlag));
    world.SetEventFlag(FeOperatorEndroll::kFirstLotFlag, true);
    world.AwardItemLot(FeOperatorEndroll::kFirstLot);
    world.SetPlayerRecordBits(0x40);
    world.SetPlaythroughFlag();
    world.UnlockTrophy(FeOperatorEndroll::kTrophy);
    world.StartFadeToZero(0.0f);
    world.SetMusicOverride(FeOperatorEndroll::kMusicOverride, true);
    world.StartMusic(3);
    EXPECT_TRUE(world.GetMusic().IsEmpty()) << "no sound playback";
    world.StopMusic();
    world.RequestSave(0);
    world.WarpToFixedDestination(1);
    EXPECT_EQ(world.GetPressedInput(), 0u) << "no input state";
    EXPECT_GT(world.GetScreenHeight(), 0.0f);
    world.RequestText(u"menu:/Text/engus/NoSuchFile.fmg");
    EXPECT_EQ(world.GetTextState(), -1);
    EXPECT_EQ(world.GetTextSize(), 0u);
}

TEST(FeEndrollGameWorld, TheMenuModeGuardIsHeldOnceAndLetGoOnce) {
    FeManager manager;
    const zk_int32 locks = manager.GetMenuOpenLockCount();
    {
        FeEndrollGameWorld world(manager);
        world.ApplyMenuMode(FeOperatorEndroll::kMenuMode);
        world.ApplyMenuMode(FeOperatorEndroll::kMenuMode);
        EXPECT_TRUE(world.IsMenuModeApplied());
        EXPECT_EQ(manager.GetMenuOpenLockCount(), locks + 1) << "mode 5 locks the menus' opening";
        world.ReleaseMenuMode();
        world.ReleaseMenuMode();
        EXPECT_EQ(manager.GetMenuOpenLockCount(), locks);
        world.ApplyMenuMode(FeOperatorEndroll::kMenuMode);
    }
    EXPECT_EQ(manager.GetMenuOpenLockCount(), locks) << "a world gone lets its guard go";
}

TEST(FeEndrollGameWorld, TheSkipButtonOfTheMenuInputReachesTheRoll) {
    FeManager manager;
    FeEndrollGameWorld world(manager);
    AppPadState pad;
    manager.SetCurrentInputState(&pad);
    EXPECT_EQ(world.GetPressedInput(), 0u);
    pad.pressed = 1ull << 4;  // the action bound to the menus' 0x1000
    EXPECT_EQ(world.GetPressedInput() & 0x1000u, 0x1000u);
    pad.pressed = 0;
    EXPECT_EQ(world.GetPressedInput(), 0u) << "read anew each frame";
    manager.SetCurrentInputState(nullptr);
}

// The roll's music override is the sound manager's music request 3 (no music over the roll's
// own); music no loaded bank defines is no music at all.
TEST(FeEndrollGameWorld, TheMusicOverrideIsTheSoundManagersMusicRequest) {
    ZKKR::ZKManualClock clock{1000000};
    ZKKR::SetClock(&clock);
    {
        SoundManagerTestSupport::RunningSoundManagerOf<SoundManagerTestSupport::TestSettingsOf<Sound::AppSoundManager>>
            sound;
        ASSERT_TRUE(sound.manager.IsRunning());
        FeManager manager;
        FeEndrollGameWorld world(manager);
        world.SetMusicOverride(FeOperatorEndroll::kMusicOverride, true);
        EXPECT_EQ(sound.manager.GetMusicLevel(), 3);
        world.SetMusicOverride(FeOperatorEndroll::kMusicOverride, false);
        EXPECT_EQ(sound.manager.GetMusicLevel(), 0);
        world.SetMusicOverride(0, true);
        EXPECT_EQ(sound.manager.GetMusicLevel(), 0) << "0 is never a request";
        world.StartMusic(3);
        EXPECT_TRUE(world.GetMusic().IsEmpty());
        world.StopMusic();
    }
    ZKKR::SetClock(nullptr);
}

class FeEndrollGameWorldInPlayTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        events = ZKTest::OpenEventFlags();
        ASSERT_NE(events, nullptr);
        game->SetState(kGameStateInGame);
        frontEnd = game->GetFeManager();
        ASSERT_NE(frontEnd, nullptr);
    }
    SaveSlotSummaryTable* Slots() const { return game->GetGameDataManager()->GetSaveSlotSummaries(); }

    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
    FeManager* frontEnd = nullptr;
};

TEST_F(FeEndrollGameWorldInPlayTest, FlagsRecordsAndTheProgressFlagGoToTheGameData) {
    FeEndrollGameWorld world(*frontEnd);
    const zk_int32 flag = static_cast<zk_int32>(ZKTest::EventTestFlag(6000));
    EXPECT_FALSE(world.GetEventFlag(flag));
    world.SetEventFlag(flag, true);
    EXPECT_TRUE(world.GetEventFlag(flag));
    world.SetEventFlag(flag, false);
    EXPECT_FALSE(world.GetEventFlag(flag));
    EXPECT_FALSE(world.GetEventFlag(0));
    EXPECT_FALSE(world.GetEventFlag(-5));

    SaveSlotSummaryTable* slots = Slots();
    ASSERT_NE(slots, nullptr);
    slots->SetCurrentSlot(2);
    zk_uint8* entry = slots->GetEntry(2);
    entry[SaveSlotSummaryTable::kFlagsAt] = SaveSlotSummaryTable::kFlagUsed;
    world.SetPlayerRecordBits(0x40);
    world.SetPlayerRecordBits(0x20);
    EXPECT_EQ(entry[SaveSlotSummaryTable::kFlagsAt], SaveSlotSummaryTable::kFlagUsed | 0x60);
    EXPECT_EQ(slots->GetEntry(1)[SaveSlotSummaryTable::kFlagsAt], 0) << "only the current record";
    slots->SetCurrentSlot(-1);
    world.SetPlayerRecordBits(0x40);  // no current record: nothing

    PlayerStatusRecord* progress = game->GetGameDataManager()->GetPlayerStatus();
    ASSERT_NE(progress, nullptr);
    progress->SetSavedFlag(0);
    world.SetPlaythroughFlag();
    EXPECT_EQ(progress->GetSavedFlag(), 1);
    progress->SetRound(2);
    EXPECT_EQ(world.GetPlaythrough(), 2);
}

TEST_F(FeEndrollGameWorldInPlayTest, TheHoldCounterAndTheEndItemsAreThoseOfTheLocalPlayer) {
    FeEndrollGameWorld world(*frontEnd);
    EXPECT_FALSE(world.RaiseHold()) << "no player yet";
    EXPECT_TRUE(world.IsEndItemBlocked());
    ZKTest::PlayerTestCharacter local;
    CharacterCtrl* player = &local;
    game->TakePlayer(player);
    EXPECT_FALSE(world.IsEndItemBlocked()) << "a player with game data may take the end items";
    const zk_int32 before = player->GetHoldCount();
    ASSERT_TRUE(world.RaiseHold());
    EXPECT_EQ(player->GetHoldCount(), before + 1);
    world.LowerHold();
    EXPECT_EQ(player->GetHoldCount(), before);
    world.LowerHold();
    EXPECT_GE(player->GetHoldCount(), 0) << "never below 0";
    local.SetGameData(nullptr);
    EXPECT_TRUE(world.IsEndItemBlocked()) << "a player without game data";
    local.SetGameData(&local.gameData);
    game->TakePlayer(nullptr);
}

TEST_F(FeEndrollGameWorldInPlayTest, AnItemLotGoesThroughTheItemWindow) {
    FeEndrollGameWorld world(*frontEnd);
    EventWindowManager* windows = events->GetWindowManager();
    ASSERT_NE(windows, nullptr);
    const zk_int32 given = windows->GetItemDrawsGiven();
    world.AwardItemLot(FeOperatorEndroll::kFirstLot);
    // No lot table in this game: nothing is drawn, so nothing is given and no notice opens.
    EXPECT_EQ(windows->GetItemDrawsGiven(), given);
    EXPECT_FALSE(world.IsAdoptionItemShown());
}

// A roll whose credits file never comes: the end steps still ask for both lots, set the flags
// and records, warp to the next playthrough's start and let the guard and the hold go.
TEST_F(FeEndrollGameWorldInPlayTest, ARollWithoutCreditsRunsItsEndStepsOnTheGame) {
    ZKTest::PlayerTestCharacter local;
    local.SetVitals(100, 100);  // a player who is down would hold the warp back
    game->TakePlayer(&local);
    FeEndrollGameWorld world(*frontEnd);
    FeOperatorEndroll roll(&world);
    SaveSlotSummaryTable* slots = Slots();
    slots->SetCurrentSlot(0);
    slots->GetEntry(0)[SaveSlotSummaryTable::kFlagsAt] = SaveSlotSummaryTable::kFlagUsed;
    CharacterCtrl* player = &local;
    const zk_int32 holdBefore = player->GetHoldCount();
    const zk_int32 locks = frontEnd->GetMenuOpenLockCount();

    roll.Setup();
    EXPECT_EQ(frontEnd->GetMenuOpenLockCount(), locks + 1);
    EXPECT_EQ(player->GetHoldCount(), holdBefore + 1);
    roll.Start();
    for (int i = 0; i < 10 && !roll.IsIdle(); ++i) roll.Update(1.0f / 60.0f);
    ASSERT_TRUE(roll.IsIdle());
    EXPECT_TRUE(roll.HasTimedOut());

    EXPECT_EQ(slots->GetEntry(0)[SaveSlotSummaryTable::kFlagsAt] & 0x60, 0x60);
    EXPECT_EQ(game->GetGameDataManager()->GetPlayerStatus()->GetSavedFlag(), 1);
    EXPECT_EQ(game->GetStartRecord().mapId, MapWorldHooks::MakeMapId(10, 4, 0, 0)) << "warp 1";
    EXPECT_EQ(game->GetStartRecord().GetPointId(), 4650);
    // The warp's leaving locks the menus itself; the roll's own guard is gone.
    EXPECT_FALSE(world.IsMenuModeApplied());
    EXPECT_EQ(player->GetHoldCount(), holdBefore);
    // Both lots were asked for (the player may take them), each marked by its flag.
    EXPECT_TRUE(world.GetEventFlag(FeOperatorEndroll::kFirstLotFlag));
    EXPECT_TRUE(world.GetEventFlag(FeOperatorEndroll::kSecondLotFlag));
    roll.Unload();
    game->TakePlayer(nullptr);
}

}  // namespace FeEndrollGameWorldTest
