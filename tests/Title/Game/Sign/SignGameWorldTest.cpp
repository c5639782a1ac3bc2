// The sign sets' view of a game in play: areas named both ways, the player's data, and the developer
// message of a map location standing in its area.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/Sign/SignGameWorld.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace SignGameWorldTest {

TEST(SignGameWorldInPlay, NamesLoadedAreasBothWaysAndReadsThePlayersData) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 2000 && game->GetState() != kGameStateInGame; ++i) game->Step(GameFrameRecord{0.1f});
    ASSERT_EQ(game->GetState(), kGameStateInGame);
    SignGameWorld world;
    ASSERT_TRUE(world.HasMapManager());
    // Every map the map manager names a slot for reads back from that slot.
    const zk_int32 mapId = game->GetMapManager()->GetFloorMapId() >= 0 ? game->GetMapManager()->GetFloorMapId()
                                                                        : 0x0A020000;
    const zk_int32 area = world.FindAreaIndex(mapId);
    ASSERT_GE(area, 0);
    EXPECT_EQ(world.GetAreaMapId(area), mapId);
    Vector4 origin{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(world.GetAreaOrigin(area, &origin));
    EXPECT_EQ(origin.w, 0.0f);
    EXPECT_EQ(world.GetAreaMapId(63), -1);
    EXPECT_EQ(world.FindAreaIndex(-1), -1);

    // The player's name and the oldest place of its history: area number 1002 is map 0x0A020000.
    PlayerStatusRecord* status = game->GetGameDataManager()->GetPlayerStatus();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(world.HasPlayerData());
    status->SetName(u"Oscar");
    EXPECT_EQ(std::u16string(world.GetPlayerName()), u"Oscar");
    ProgressPlacementSample sample;
    sample.stateWord = 0xFFFFFFFFu;
    sample.position[0] = 3.0f;
    sample.position[1] = 4.0f;
    sample.position[2] = 5.0f;
    sample.direction[0] = 1.0f;
    sample.direction[2] = 0.0f;
    sample.areaNumber = 1002;
    status->RequestRestart();
    status->Sample(sample);
    zk_int32 savedMap = -1;
    Vector4 saved{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    ASSERT_TRUE(world.GetSavedPosition(&savedMap, &saved, &yaw));
    EXPECT_EQ(savedMap, 0x0A020000);
    EXPECT_FLOAT_EQ(saved.z, 5.0f);
    EXPECT_NEAR(yaw, 1.5707963f, 1e-5f);

    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
    AppLog::SetEnabled(true);
    EXPECT_FALSE(world.HasMapManager());
    EXPECT_FALSE(world.HasPlayerData());
}

}  // namespace SignGameWorldTest
