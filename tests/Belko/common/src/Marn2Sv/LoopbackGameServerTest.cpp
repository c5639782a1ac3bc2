// Two clients of one process log in over the sockets, one after the other, and meet through the
// loopback game server's world: each is the player its login authenticated, the requests are the
// handlers' and a push of one client's request reaches the other over its own channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "LoopbackSocketClient.h"
#include "Network/Loopback/GameServerCipher.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"

namespace LoopbackSocketTest {

namespace steam = plat::steam::testing;

class LoopbackGameServerTest : public NetworkTest::NetworkFixture {
protected:
    void SetUp() override {
        steam::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
        plat::winsock::testing::AddHost("login.test", 0x7F000001u);
        ASSERT_TRUE(game.Open());
        game.AttachWorld(world);
        login.script.gamePort = game.GetPort();
        login.script.distinctClientIds = true;
    }
    void TearDown() override {
        clients.clear();
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
        game.Close();
        Belko::Security::FinalizeSecurity();
        SteamAPI_Shutdown();
        steam::Reset();
    }
    void Step() {
        for (auto& c : clients)
            if (c) c->Update();
        login.Serve(0);
        SteamAPI_RunCallbacks();
        game.AdmitFrom(login);
        game.Update();
        clock.AdvanceMilliseconds(5);
        game.Serve();
    }
    // Logs a new client in; the rounds are bounded, never timed.
    LoopbackSocketClient& LogIn(uint64_t steamId) {
        clients.push_back(std::make_unique<LoopbackSocketClient>(steamId));
        LoopbackSocketClient& c = *clients.back();
        EXPECT_TRUE(c.StartLogin("login.test", login.GetPort(), NetworkTest::LoginServerKeys::Get().PublicPem()));
        for (int i = 0; i < 3000 && !c.LoginDone(); ++i) Step();
        return c;
    }
    void StepUntil(LoopbackSocketClient& c, RequestStatusEntityBase* status) {
        for (int i = 0; i < 3000 && !c.Finished(status); ++i) Step();
    }

    NetworkTest::LoopbackWorld world;
    NetworkTest::LoopbackLoginServer login;
    NetworkTest::LoopbackGameServer game;
    std::vector<std::unique_ptr<LoopbackSocketClient>> clients;
};

TEST_F(LoopbackGameServerTest, TwoClientsLoggedInOverTheSocketsMeetThroughTheWorld) {
    LoopbackSocketClient& alice = LogIn(0x0110000100000aaaull);
    ASSERT_TRUE(alice.LoggedIn());
    LoopbackSocketClient& bob = LogIn(0x0110000100000bbbull);
    ASSERT_TRUE(bob.LoggedIn());
    // Each is the player of its platform user, with a client id and envelope of its own.
    EXPECT_EQ(1u, alice.system.GetPlayerId());
    EXPECT_EQ(2u, bob.system.GetPlayerId());
    ASSERT_EQ(2u, login.grants.size());
    EXPECT_NE(login.grants[0].clientId, login.grants[1].clientId);
    EXPECT_EQ((std::vector<zk_uint32>{1, 2}), game.ConnectedPlayers());
    EXPECT_EQ((std::vector<zk_uint32>{1, 2}), world.ConnectedPlayers());
    EXPECT_EQ("0110000100000aaa", world.Player(1).userId);
    EXPECT_EQ(0u, game.Events().refusedPeers);
    ASSERT_NE(game.CipherOf(2), nullptr);
    EXPECT_EQ(0, game.CipherOf(2)->refused);

    Marn2ClientLib::Marn2BloodMessage* written = alice.client->GetBloodMessageClient();
    std::vector<zk_uint32> ratedBy;
    written->SetCallback(Marn2ClientLib::Marn2BloodMessage::Callback::FromFunction(
        [&ratedBy](Marn2ClientLib::Marn2BloodMessage::CallbackType, const void* record, zk_uint32) {
            ratedBy.push_back(static_cast<const zk_uint32*>(record)[0]);
        }));
    Marn2ClientLib::Marn2Vector<zk_uint8> text;
    text.assign({'h', 'i'});
    ASSERT_EQ(0, written->CreateBloodMessage(&alice.Holder(), 5, 60, 1, text));
    StepUntil(alice, alice.Last());
    zk_uint32 id = 0;
    ASSERT_EQ(0, written->CreateBloodMessageResult(alice.Last(), &id));
    EXPECT_EQ(1u, id);

    Marn2ClientLib::Marn2BloodMessage* reader = bob.client->GetBloodMessageClient();
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageCellLimit> limits;
    limits.push_back({1, 5, 5});
    ASSERT_EQ(0, reader->GetBloodMessageList(&bob.Holder(), 60, 10, limits));
    StepUntil(bob, bob.Last());
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageListData> listed;
    ASSERT_EQ(0, reader->GetBloodMessageListResult(bob.Last(), &listed));
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(1u, listed[0].player_id);
    EXPECT_EQ("0110000100000aaa", std::string(listed[0].user_id.begin(), listed[0].user_id.end()));

    // Bob's rating reaches Alice as a push on her channel.
    ASSERT_EQ(0, reader->EvaluateBloodMessage(&bob.Holder(), 60, 1, id));
    StepUntil(bob, bob.Last());
    for (int i = 0; i < 3000 && ratedBy.empty(); ++i) Step();
    EXPECT_EQ(std::vector<zk_uint32>{2}, ratedBy);
    ASSERT_EQ(1u, world.pushes.size());
    EXPECT_TRUE(world.pushes[0].delivered);
    EXPECT_TRUE(world.protocolErrors.empty());
}

// A client that goes closes its channel: the server lets its player leave the world, and the
// visit it still applied for is withdrawn at the player it was for.
TEST_F(LoopbackGameServerTest, AClientThatGoesLeavesTheWorldAndItsVisitIsWithdrawn) {
    LoopbackSocketClient& alice = LogIn(0x0110000100000aaaull);
    LoopbackSocketClient& bob = LogIn(0x0110000100000bbbull);
    ASSERT_TRUE(alice.LoggedIn());
    ASSERT_TRUE(bob.LoggedIn());
    Marn2PlayerData::AllStatus status(GetSystemHeapAllocator());
    status.mutable_item_using_info()->set_visit_kind_5_enabled(true);
    ASSERT_TRUE(world.MergeStatus(2, NetworkTest::LoopbackCall::Serialise(status)));
    std::vector<zk_int32> atBob;
    bob.client->GetVisitorClient0()->SetCallback(Marn2ClientLib::Marn2Visitor::Callback::FromFunction(
        [&atBob](Marn2ClientLib::Marn2Visitor::CallbackType type, const void*, zk_uint32) { atBob.push_back(type); }));
    Marn2ClientLib::Marn2Vector<zk_uint8> session;
    session.assign({1, 2, 3});
    ASSERT_EQ(0, alice.client->GetVisitorClient0()->Visit(&alice.Holder(), 1, 2, 2, session));
    for (int i = 0; i < 3000 && atBob.empty(); ++i) Step();
    ASSERT_EQ(std::vector<zk_int32>{0}, atBob);

    clients.front().reset();
    for (int i = 0; i < 20000 && world.Player(1).connected; ++i) Step();
    EXPECT_FALSE(world.Player(1).connected);
    EXPECT_EQ(std::vector<zk_uint32>{2}, game.ConnectedPlayers());
    for (int i = 0; i < 3000 && atBob.size() < 2; ++i) Step();
    EXPECT_EQ((std::vector<zk_int32>{0, 2}), atBob);
    EXPECT_TRUE(world.registrations.empty());
}

// A server in a process of its own has no record of the tickets a client's process issued: it
// checks a ticket by its bytes, which must be exactly what the offline back-end makes for the user
// and handle the ticket names.
TEST_F(LoopbackGameServerTest, ATicketOfAnotherProcessChecksOutByItsBytesAlone) {
    steam::SetSteamId(0x0110000100000dddull);
    std::vector<uint8_t> ticket(64);
    uint32_t length = 0;
    ASSERT_NE(0u, SteamUser()->GetAuthSessionTicket(ticket.data(), int32_t(ticket.size()), &length));
    ASSERT_EQ(64u, length);
    uint64_t owner = 0;
    EXPECT_TRUE(steam::ValidateTicketOfAnyProcess(ticket.data(), length, &owner));
    EXPECT_EQ(0x0110000100000dddull, owner);
    // Another user's id, another handle, a changed byte, a cut ticket, no ticket: refused.
    for (size_t at : {size_t(7), size_t(11), size_t(40), size_t(63)}) {
        std::vector<uint8_t> changed = ticket;
        changed[at] ^= 0x01;
        owner = 0;
        EXPECT_FALSE(steam::ValidateTicketOfAnyProcess(changed.data(), length, &owner)) << at;
        EXPECT_EQ(0u, owner) << at;
    }
    EXPECT_FALSE(steam::ValidateTicketOfAnyProcess(ticket.data(), length - 1, &owner));
    EXPECT_FALSE(steam::ValidateTicketOfAnyProcess(nullptr, length, &owner));
    const std::vector<uint8_t> zeros(64, 0);
    EXPECT_FALSE(steam::ValidateTicketOfAnyProcess(zeros.data(), 64, &owner));
}

}  // namespace LoopbackSocketTest
