// The title's online calls reach the online services' one server manager and the installed
// connection: a logout is the server manager's own (and touches nothing else of it), and the
// reason clear goes to the connection the title watches.
#include <gtest/gtest.h>

#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace NetTitleConnectionTest {

class ReasonConnection : public NetTitleConnection {
public:
    zk_int32 GetDisconnectReason() const override { return reason; }
    void ClearDisconnectReason() override { reason = 0; }
    zk_int32 reason = 3;
};

TEST(NetTitleConnection, TheLogoutIsTheServerManagersAndTheClearReachesTheConnection) {
    NetLogoutGameServer();  // without a server manager nothing happens
    NetManagerRegistry* previous = GetNetManagerRegistry();
    NetRegistryStandIn registry;
    ZKTest::InitializedNetSvrManager server;
    server.GetPlayerManager()->GetPlayerRecord().counter = 7;
    registry.server = &server;
    SetNetManagerRegistry(&registry);
    ZKTest::SetLoginStatus(server, 1);
    NetLogoutGameServer();
    EXPECT_EQ(server.GetLoginStatus(), 0);
    EXPECT_EQ(server.GetPlayerCounter(), 7);
    SetNetManagerRegistry(previous);

    ReasonConnection connection;
    NetSetTitleConnection(&connection);
    EXPECT_EQ(NetGetDisconnectReason(), 3);
    NetClearDisconnectReason();
    EXPECT_EQ(NetGetDisconnectReason(), 0);
    NetSetTitleConnection(nullptr);
    NetClearDisconnectReason();  // the offline connection has no reason to clear
    EXPECT_EQ(NetGetDisconnectReason(), 0);
}

}  // namespace NetTitleConnectionTest
