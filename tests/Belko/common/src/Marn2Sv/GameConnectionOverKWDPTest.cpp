// A whole login against the loopback login server, then the loopback game server on its reliable
// socket on 127.0.0.1 behind its side of the datagram envelope: the wait for the user's login and
// the answer travel enveloped, and an answer altered on the way closes the channel.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Network/Loopback/GameServerCipher.h"
#include "Network/Loopback/KWDPEventLog.h"
#include "Network/Loopback/LoopbackDatagramRelay.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"
#include "Belko/common/src/Communication/RequestConnection.h"

namespace GameConnectionOverKWDPTest {

typedef std::vector<zk_uint8> Bytes;
namespace steam = plat::steam::testing;

class GameConnectionTest : public NetworkTest::NetworkFixture {
protected:
    static constexpr uint64_t kSteamId = 0x0110000100abcdefull;
    static constexpr zk_uint32 kPlayer = 88;

    void SetUp() override {
        steam::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        steam::SetSteamId(kSteamId);
        ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
        system.GetRequestCache().SetDiskCapacity(0);
        ASSERT_TRUE(system.Initialize());
        plat::winsock::testing::AddHost("login.test", 0x7F000001u);
        game.SetPlayerOf(kSteamId, kPlayer);
        ASSERT_TRUE(game.Open());
    }
    void TearDown() override {
        ZKUT::DropRef(holder);
        system.Finalize();
        game.Close();
        Belko::Security::FinalizeSecurity();
        SteamAPI_Shutdown();
        steam::Reset();
    }
    void Step() {
        system.Update(true);
        if (relay && silenceOnceConnected && system.IsConnectedToGameServer()) relay->silent = true;
        login.Serve(1);
        SteamAPI_RunCallbacks();
        // The game server admits the client the login granted, under the session key it handed out.
        game.AdmitFrom(login);
        cipher = game.FirstCipher();
        if (relay) relay->Pump();
        game.Update();
        if (relay) relay->Pump();
        clock.AdvanceMilliseconds(5);
        game.Serve();
    }
    void SendToClient(const Bytes& message) { ASSERT_TRUE(game.SendMessage(kPlayer, message)); }

    // Logs in with the game server behind the relay when there is one.
    void StartLogin() {
        login.script.gamePort = relay ? relay->GetPort() : game.GetPort();
        Marn2Sv::LoginParameters parameters;
        const std::string& pem = NetworkTest::LoginServerKeys::Get().PublicPem();
        parameters.loginServerHost = "login.test";
        parameters.loginServerPort = login.GetPort();
        parameters.publicKeyPem.assign(pem.begin(), pem.end());
        parameters.userId = "to be replaced";
        parameters.applicationVersion = 2;
        parameters.waitLoginValues[0] = 3;
        parameters.waitLoginValues[1] = 5;
        parameters.waitLoginValues[2] = 1;
        ASSERT_TRUE(system.Login(parameters, &holder));
    }
    bool LoginDone() const { return holder->GetState() == Marn2Sv::RequestStatusEntityBase::kDone; }
    void UseRelay(zk_uint32 seed) { relay = std::make_unique<NetworkTest::LoopbackDatagramRelay>(game.GetPort(), seed); }

    Marn2Sv::RPCSystemImpl system{false};
    NetworkTest::LoopbackLoginServer login;
    NetworkTest::LoopbackGameServer game;
    NetworkTest::KWDPEventLog& events = game.Events();
    NetworkTest::GameServerCipher* cipher = nullptr;
    std::unique_ptr<NetworkTest::LoopbackDatagramRelay> relay;
    bool silenceOnceConnected = false;
    std::vector<Bytes> pushes;
    Marn2Sv::RequestStatusEntityBase* holder = nullptr;
    std::vector<zk_uint32>& requests = game.requests;
};

TEST_F(GameConnectionTest, TheLoginEndsOnTheGameServerOverTheEnvelopeAndAnAlteredAnswerClosesTheChannel) {
    StartLogin();
    for (int i = 0; i < 1500 && !LoginDone(); ++i) Step();
    ASSERT_EQ(Marn2Sv::RequestStatusEntityBase::kDone, holder->GetState());
    EXPECT_EQ(0, holder->GetResultCode());
    EXPECT_TRUE(system.IsLoggedIn());
    EXPECT_EQ(88u, system.GetPlayerId());
    EXPECT_EQ(std::vector<zk_uint32>{902}, requests);
    ASSERT_NE(cipher, nullptr);
    EXPECT_EQ(0, cipher->refused);
    EXPECT_EQ((Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x03, 0x04}), cipher->clientId);
    Bytes identity(35, 0);
    const std::string id = "0110000100abcdef";
    std::copy(id.begin(), id.end(), identity.begin());
    std::copy(id.begin(), id.end(), identity.begin() + 18);
    EXPECT_EQ(identity, cipher->identity);
    EXPECT_EQ(0u, events.refusedPeers);

    // The client's opening datagram replayed from another port passes the envelope but is refused
    // as a peer, and the client's channel stays.
    {
        ASSERT_FALSE(cipher->firstOpening.empty());
        const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(raw, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(game.GetPort());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const Bytes& replay = cipher->firstOpening;
        ASSERT_EQ(ssize_t(replay.size()),
                  ::sendto(raw, replay.data(), replay.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
        for (int i = 0; i < 200 && events.refusedPeers == 0; ++i) Step();
        ::close(raw);
        EXPECT_EQ(1u, events.refusedPeers);
        EXPECT_EQ(1u, events.Count(3) - events.refusedPeers);
        EXPECT_TRUE(system.IsConnectedToGameServer());
    }

    // Datagrams of a stranger too short for the envelope, or with no valid tag, are refused
    // without touching the game server's channel.
    {
        Lines();
        const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(raw, 0);
        auto* game = static_cast<CSNWD::KWDPSocket*>(system.GetGameConnection()->GetSocket());
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(game->GetLocalPort());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (size_t size : {size_t(26), size_t(27)}) {
            const Bytes junk(size, 0x42);
            ASSERT_EQ(ssize_t(size), ::sendto(raw, junk.data(), size, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
        }
        ::close(raw);
        for (int i = 0; i < 20; ++i) Step();
        const std::vector<std::u16string> lines = Lines();
        EXPECT_TRUE(Has(lines, u"暗号化データのサイズが不正 - size = 26 Byte"));
        EXPECT_TRUE(Has(lines, u"署名検証の結果、改竄が認められました"));
        EXPECT_TRUE(system.IsConnectedToGameServer());
    }

    // An answer altered on the way is refused and the channel goes.
    Lines();
    cipher->tamperNext = true;
    SendToClient(NetworkTest::MakeRequestMessage(800, Bytes(4, 0), {0x08, 0x99, 0x07}));
    for (int i = 0; i < 400 && system.IsConnectedToGameServer(); ++i) Step();
    EXPECT_TRUE(Has(Lines(), u"署名検証の結果、改竄が認められました"));
    EXPECT_FALSE(system.IsConnectedToGameServer());
}

// Datagrams lost, doubled and reordered on both ways: the reliable channel still carries the
// login and the server's messages through, every opening datagram (the first one lost, so sent
// again) opens under a cipher keyed afresh, and a short datagram of the server is refused.
TEST_F(GameConnectionTest, TheLoginGetsThroughAPathThatLosesDoublesAndReordersDatagrams) {
    UseRelay(20261231);
    for (NetworkTest::LoopbackDatagramRelay::Faults* faults : {&relay->toServer, &relay->toClient}) {
        faults->dropPercent = 20;
        faults->duplicatePercent = 20;
        faults->reorderPercent = 20;
    }
    relay->toServer.dropFirst = 1;
    ASSERT_TRUE(system.RegisterPushHandler(800, [this](auto, auto, auto, const zk_uint8* body, zk_uint32 length) {
        pushes.emplace_back(body, body + length);
    }));
    StartLogin();
    for (int i = 0; i < 20000 && !LoginDone(); ++i) Step();
    ASSERT_TRUE(LoginDone());
    EXPECT_EQ(0, holder->GetResultCode());
    EXPECT_TRUE(system.IsLoggedIn());
    EXPECT_EQ(88u, system.GetPlayerId());
    EXPECT_GT(relay->dropped, 1);
    EXPECT_GT(relay->duplicated, 0);
    ASSERT_NE(cipher, nullptr);
    // The opening datagram was sent again after the first was lost, flagged each time, and each
    // one that arrived opened under a cipher keyed afresh.
    int flaggedSent = 0;
    for (const Bytes& datagram : relay->fromClient) flaggedSent += datagram.size() >= 36 && datagram[35] == 1 ? 1 : 0;
    EXPECT_GE(flaggedSent, 2);
    EXPECT_GE(cipher->flagged, 1);
    EXPECT_EQ(0, cipher->refused);
    EXPECT_EQ(0u, events.refusedPeers);

    // Server messages on the same path all arrive, once each and in order.
    const int before = relay->reordered + relay->dropped + relay->duplicated;
    for (zk_uint8 i = 0; i < 24; ++i) SendToClient(NetworkTest::MakeRequestMessage(800, Bytes(4, 0), {0x08, i}));
    for (int i = 0; i < 20000 && pushes.size() < 24; ++i) Step();
    ASSERT_EQ(24u, pushes.size());
    for (zk_uint8 i = 0; i < 24; ++i) EXPECT_EQ((Bytes{0x08, i}), pushes[i]);
    EXPECT_GT(relay->reordered + relay->dropped + relay->duplicated, before);
    EXPECT_GT(relay->reordered, 0);

    // A datagram from the server too short for the envelope is refused by its size, and as any
    // datagram of the peer that does not open, it closes the channel.
    Lines();
    relay->toClient = NetworkTest::LoopbackDatagramRelay::Faults();
    relay->toServer = NetworkTest::LoopbackDatagramRelay::Faults();
    ASSERT_TRUE(relay->SendToClient(Bytes(26, 0x42)));
    for (int i = 0; i < 2000 && system.IsConnectedToGameServer(); ++i) Step();
    EXPECT_TRUE(Has(Lines(), u"暗号化データのサイズが不正 - size = 26 Byte"));
    EXPECT_FALSE(system.IsConnectedToGameServer());
}

// A game server gone silent on the datagram side leaves the login to its time-out.
TEST_F(GameConnectionTest, ASilentGameServerEndsTheLoginWithThreeInTheFailureStep) {
    UseRelay(1);
    silenceOnceConnected = true;
    StartLogin();
    auto* status = static_cast<Marn2Sv::RequestStatusForLoginTask*>(holder);
    Marn2Sv::LoginTaskForNP* task = status->GetTask();
    ASSERT_NE(task, nullptr);
    task->AddRef();
    for (int i = 0; i < 3000 && std::find(requests.begin(), requests.end(), 902u) == requests.end(); ++i) Step();
    EXPECT_EQ(std::vector<zk_uint32>{902}, requests);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FALSE(LoginDone());
    clock.AdvanceMilliseconds(31000);
    system.Update(false);
    ASSERT_TRUE(LoginDone());
    EXPECT_EQ(3, holder->GetResultCode());
    EXPECT_EQ(Marn2Sv::LoginTaskForNP::kFailureStep, task->GetStep());
    EXPECT_FALSE(system.IsLoggedIn());
    task->Unref();
}

}  // namespace GameConnectionOverKWDPTest
