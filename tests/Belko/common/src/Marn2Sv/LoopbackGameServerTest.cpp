// Two clients of one process log in over the sockets, one after the other, and meet through the
// loopback game server's world: each is the player its login authenticated, the requests are the
// handlers' and a push of one client's request reaches the other over its own channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Communication/RequestConnection.h"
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
#include "Network/Loopback/WireBuilders.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Platform/Steam/SteamTesting.h"

namespace LoopbackSocketTest {

namespace steam = plat::steam::testing;
using NetworkTest::Bytes;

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
        login.Serve(login.Serving() ? 1 : 0);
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

// A user that logs in a second time is the same player: the newest login gets its pushes, and
// the player leaves the world only with its last channel.
TEST_F(LoopbackGameServerTest, AUserLoggedInTwiceIsOnePlayerThatLeavesWithItsLastChannel) {
    LoopbackSocketClient& first = LogIn(0x0110000100000aaaull);
    LoopbackSocketClient& again = LogIn(0x0110000100000aaaull);
    LoopbackSocketClient& bob = LogIn(0x0110000100000bbbull);
    ASSERT_TRUE(first.LoggedIn() && again.LoggedIn() && bob.LoggedIn());
    EXPECT_EQ(1u, first.system.GetPlayerId());
    EXPECT_EQ(1u, again.system.GetPlayerId());
    EXPECT_EQ(2u, bob.system.GetPlayerId());
    std::vector<int> ratedAt;
    for (int i : {0, 1}) {
        LoopbackSocketClient& c = i == 0 ? first : again;
        c.client->GetBloodMessageClient()->SetCallback(Marn2ClientLib::Marn2BloodMessage::Callback::FromFunction(
            [&ratedAt, i](Marn2ClientLib::Marn2BloodMessage::CallbackType, const void*, zk_uint32) { ratedAt.push_back(i); }));
    }
    Marn2ClientLib::Marn2Vector<zk_uint8> text;
    text.assign({'m'});
    ASSERT_EQ(0, first.client->GetBloodMessageClient()->CreateBloodMessage(&first.Holder(), 5, 60, 1, text));
    StepUntil(first, first.Last());
    ASSERT_EQ(0, bob.client->GetBloodMessageClient()->EvaluateBloodMessage(&bob.Holder(), 60, 1, 1));
    StepUntil(bob, bob.Last());
    for (int i = 0; i < 3000 && ratedAt.empty(); ++i) Step();
    EXPECT_EQ(std::vector<int>{1}, ratedAt);

    clients[1].reset();
    for (int i = 0; i < 20000 && game.ConnectedPlayers().size() == 3; ++i) Step();
    EXPECT_EQ((std::vector<zk_uint32>{1, 2}), game.ConnectedPlayers());
    EXPECT_TRUE(world.Player(1).connected);
    clients[0].reset();
    for (int i = 0; i < 20000 && world.Player(1).connected; ++i) Step();
    EXPECT_FALSE(world.Player(1).connected);
    EXPECT_EQ(std::vector<zk_uint32>{2}, game.ConnectedPlayers());
}

// Bytes on a client's channel that are no request are counted and dropped, and the server goes
// on answering that client.
TEST_F(LoopbackGameServerTest, PacketsThatAreNoRequestAreCountedAndTheClientIsStillServed) {
    LoopbackSocketClient& alice = LogIn(0x0110000100000aaaull);
    ASSERT_TRUE(alice.LoggedIn());
    auto* socket = static_cast<CSNWD::KWDPSocket*>(alice.system.GetGameConnection()->GetSocket());
    ASSERT_NE(socket, nullptr);
    using NetworkTest::MakePacket;
    using NetworkTest::MakeRequestMessage;
    const Bytes request = MakeRequestMessage(909, Bytes(4, 0), Bytes{0x08, 0x01});
    Bytes cut = MakePacket(6, 3, 0, Bytes(3, 0));
    cut.pop_back();
    const Bytes shortMessage = MakePacket(7, 5, 0, Bytes(5, 0));
    Bytes headerTooLong = MakeRequestMessage(909, Bytes(4, 0), Bytes{});
    headerTooLong[3] = 0x40;  // a header of 64 bytes in a message of 12
    Bytes deflated = MakePacket(9, 4, 0, Bytes{0, 0, 0, 0}, 1);
    deflated.insert(deflated.begin() + 12, {0x40, 0x00, 0x00, 0x00});  // 1 GiB once inflated
    const std::vector<Bytes> junk = {
        Bytes(5, 0x42),                                                       // shorter than a packet header
        cut,                                                                  // carries less than it says
        shortMessage,                                                         // a message too short to read
        MakePacket(8, zk_uint32(headerTooLong.size()), 0, headerTooLong),     // its header runs past its end
        deflated,                                                             // a compressed size beyond any request
        MakePacket(10, zk_uint32(request.size() + 8), 1, request),            // a later part of nothing
        MakePacket(11, 1u << 30, 0, Bytes(3, 0)),                             // larger than any request
    };
    for (const Bytes& packet : junk) {
        ZKIO::ZKOutputStream* out = socket->AcquireOutputStream(0);
        ASSERT_NE(out, nullptr);
        out->Write(packet.data(), zk_uint32(packet.size()));
        socket->ReleaseOutputStream(0);
    }
    for (int i = 0; i < 3000 && game.badMessages < 7; ++i) Step();
    EXPECT_EQ(7, game.badMessages);
    ASSERT_EQ(0, alice.client->SendServerPing(&alice.Holder()));
    StepUntil(alice, alice.Last());
    EXPECT_EQ(0, alice.Last()->GetResultCode());
    EXPECT_TRUE(alice.system.IsConnectedToGameServer());
}

// The world's fault scripts reach a client over the sockets as on the in-process path: an answer
// held back waits its server rounds, a result replaces the answer.
TEST_F(LoopbackGameServerTest, ScriptedFaultsHoldAnAnswerForItsRoundsOrReplaceIt) {
    LoopbackSocketClient& alice = LogIn(0x0110000100000aaaull);
    ASSERT_TRUE(alice.LoggedIn());
    NetworkTest::LoopbackFault held;
    held.delayRounds = 5;
    held.times = 1;
    world.faults[909] = held;
    ASSERT_EQ(0, alice.client->SendServerPing(&alice.Holder()));
    const size_t before = game.requests.size();
    for (int i = 0; i < 3000 && game.requests.size() == before; ++i) Step();
    ASSERT_EQ(909u, game.requests.back());
    // The round that read it and four more: still held.
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_FALSE(alice.Finished(alice.Last()));
    StepUntil(alice, alice.Last());
    EXPECT_EQ(0, alice.Last()->GetResultCode());

    NetworkTest::LoopbackFault refused;
    refused.result = 7;
    refused.detail = 3;
    world.faults[909] = refused;
    ASSERT_EQ(0, alice.client->SendServerPing(&alice.Holder()));
    StepUntil(alice, alice.Last());
    EXPECT_EQ(7, alice.Last()->GetResultCode());
    EXPECT_EQ(3, alice.Last()->GetResultDetail());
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
