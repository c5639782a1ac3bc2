// The boss adds' questions answered from the registry's session manager: a guest forwards its
// spawn point and does not spawn, the host and a game outside a session spawn themselves.
#include "Title/Source/Game/Online/NetBossAdds.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace NetBossAddsTest {

// Both answers come from plain fields, so a test can change the role or the online state after the
// registry already points at this object.
class Session : public NetSessionTestSupport::NetSessionManagerFake {
public:
    bool IsOnline() const override { return online; }
    zk_int32 GetSessionRole() const override { return role; }
    bool online = true;
    zk_int32 role = 0;
};

TEST(NetBossAddsTest, TheSessionRoleDecidesWhoSpawns) {
    NetManagerRegistry* previous = GetNetManagerRegistry();
    // With no registry the three session questions answer false, yet local spawning stays allowed:
    // a game without network managers must still get its adds.
    SetNetManagerRegistry(nullptr);
    EXPECT_FALSE(NetBossAdds::IsGameOnline());
    EXPECT_FALSE(NetBossAdds::IsSessionActive());
    EXPECT_FALSE(NetBossAdds::ShouldForward());
    EXPECT_TRUE(NetBossAdds::IsLocalAllowed());

    NetManagerRegistry registry;
    Session session;
    registry.sessionManager = &session;
    SetNetManagerRegistry(&registry);
    struct Case {
        zk_int32 role;
        bool active, forward, local;
    };
    // Role 2 counts as an active session and still spawns locally. Role 4 is the one row that
    // forwards, and the one that may not spawn itself. Roles 0, 1 and 3 behave as if no session
    // were running.
    const Case cases[] = {{0, false, false, true}, {1, false, false, true}, {2, true, false, true},
                          {3, false, false, true}, {4, true, true, false}};
    for (const Case& c : cases) {
        session.role = c.role;
        EXPECT_TRUE(NetBossAdds::IsGameOnline());
        EXPECT_EQ(NetBossAdds::IsSessionActive(), c.active) << c.role;
        EXPECT_EQ(NetBossAdds::ShouldForward(), c.forward) << c.role;
        EXPECT_EQ(NetBossAdds::IsLocalAllowed(), c.local) << c.role;
    }
    session.online = false;
    EXPECT_FALSE(NetBossAdds::IsGameOnline());
    // The registry and the session are locals of this test, so the global pointer has to be put
    // back before they go out of scope.
    SetNetManagerRegistry(previous);
}

}  // namespace NetBossAddsTest
