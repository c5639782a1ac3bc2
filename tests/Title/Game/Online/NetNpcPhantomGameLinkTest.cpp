/*
 * Checks that the NPC phantom link gives its "nothing there" answers when no game world exists,
 * whatever handle it is asked about.
 */
#include "Title/Source/Game/Online/NetNpcPhantomGameLink.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/World/GameWorld.h"

namespace NetNpcPhantomGameLinkTest {

// The assertion on the world comes first because the expected answers hold only without one.
TEST(NetNpcPhantomGameLink, HandlesThatNameNoGeneratorEntryResolveToNothing) {
    ASSERT_EQ(GetGameWorld(), nullptr);
    NetNpcPhantomGameLink& link = NetNpcPhantomGameLink::Instance();
    // The empty handle, a character handle (kind 2) and a generator handle without a world.
    for (zk_uint32 handle : {0u, 0x12u, 0x4u | (3u << 4)}) {
        // A recognisable start value shows that a failed resolve leaves the caller's output
        // untouched.
        zk_uint8 type = 77;
        EXPECT_FALSE(link.ResolveGenerator(handle, &type)) << handle;
        EXPECT_EQ(type, 77) << handle;
        EXPECT_FALSE(link.IsGeneratorActive(handle)) << handle;
        EXPECT_EQ(link.GetCharacter(handle), nullptr) << handle;
        EXPECT_EQ(link.GetCharacterState(handle), INetNpcPhantomGame::kNoCharacter) << handle;
        EXPECT_FALSE(link.IsPlayerTypeCharacter(handle)) << handle;
    }
    EXPECT_FALSE(link.IsGameMultiplayFlag()) << "no basic manager's game";
    EXPECT_EQ(link.GetStayTime(1), -1.0f) << "no parameters: no limit";
}

}  // namespace NetNpcPhantomGameLinkTest
