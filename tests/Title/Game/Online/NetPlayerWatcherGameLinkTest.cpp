// The watcher's view of the game answers "none" for every part the game does not have, so a
// watcher stepped before the world exists (or after it went) changes nothing and reports no death.
#include "Title/Source/Game/Online/NetPlayerWatcherGameLink.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/World/GameWorld.h"

namespace NetPlayerWatcherGameLinkTest {

TEST(NetPlayerWatcherGameLink, WithoutAGameWorldEveryAnswerIsNone) {
    ASSERT_EQ(GetGameWorld(), nullptr);
    NetPlayerWatcherGameLink& link = NetPlayerWatcherGameLink::Instance();
    zk_int32 mapId = 5, areaId = 5;
    EXPECT_FALSE(link.ReadFollowedEntity(mapId, areaId));
    zk_uint8 key = 9;
    const void* record = &key;
    EXPECT_FALSE(link.FindAreaRecord(1, key, record));
    Matrix44 world;
    bool alive = true;
    EXPECT_FALSE(link.ReadLocalCharacter(world, alive));
    zk_uint8 byte = 0;
    EXPECT_FALSE(link.ReadEventByte(byte));
    EXPECT_EQ(link.GetPlayerTargetEntity(), nullptr);
    link.NotifyLocalDeath();

    INetPlayerWatcherGame* previous = NetGetPlayerWatcherGame();
    NetSetPlayerWatcherGame(&link);
    NetPlayerWatcher watcher;
    watcher.Update();
    EXPECT_EQ(watcher.GetMapId(), -1);
    EXPECT_FALSE(watcher.IsLocalAlive());
    NetSetPlayerWatcherGame(previous);
}

}  // namespace NetPlayerWatcherGameLinkTest
