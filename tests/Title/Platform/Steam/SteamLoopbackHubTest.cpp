// The loopback hub with two clients in one process: lobbies, names and packets between them, the
// greeting and frame rules, the mailbox, the server switch and the bounded packet queues.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Kernel/Winsock.h"
#include "Platform/Steam/Loopback/SteamHubFrame.h"
#include "Platform/Steam/Loopback/SteamLoopbackClient.h"
#include "Platform/Steam/Loopback/SteamLoopbackHub.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"
#include "Platform/Steam/SteamUserStats.h"

namespace SteamLoopbackHubTest {

using plat::steam::LoopbackClient;
using plat::steam::LoopbackHub;
using plat::steam::ReceivedCallback;
namespace loopback = plat::steam::loopback;
namespace ws = plat::winsock;

constexpr uint64_t kAlice = 0x0110000100000201ull;
constexpr uint64_t kBob = 0x0110000100000202ull;

// A client and everything it received so far.
struct Side {
    std::unique_ptr<LoopbackClient> client;
    std::vector<ReceivedCallback> got;

    void Collect() {
        if (!client) return;
        client->RunCallbacks();
        for (ReceivedCallback& entry : client->TakeCallbacks()) got.push_back(std::move(entry));
    }
    const ReceivedCallback* Find(int32_t id, SteamAPICall_t call = k_uAPICallInvalid) const {
        for (const ReceivedCallback& entry : got)
            if (entry.id == id && (call == k_uAPICallInvalid || entry.call == call)) return &entry;
        return nullptr;
    }
};

class SteamLoopbackHubFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::steam::testing::Reset();
        hub = LoopbackHub::ListenLoopback(0);
        ASSERT_TRUE(hub);
        ASSERT_NE(hub->Port(), 0);
        alice.client = Connect(kAlice, "Alice");
        bob.client = Connect(kBob, "Bob");
        ASSERT_TRUE(alice.client && bob.client);
    }
    void TearDown() override {
        alice.client.reset();
        bob.client.reset();
        hub.reset();
        plat::steam::testing::Reset();
    }
    std::unique_ptr<LoopbackClient> Connect(uint64_t id, const std::string& name,
                                            LoopbackClient::ConnectResult* result = nullptr) {
        return LoopbackClient::Connect(hub->Port(), id, name, result);
    }
    // Collects both sides' callbacks until the condition holds; false after 10 s without it.
    bool Until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            alice.Collect();
            bob.Collect();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            alice.client->WaitForActivity(50);
        }
    }
    // Alice makes a lobby and Bob joins it; the lobby's id.
    uint64_t Meet(int32_t slots = 4) {
        const SteamAPICall_t created = alice.client->Matchmaking()->CreateLobby(k_ELobbyTypePublic, slots);
        EXPECT_NE(created, k_uAPICallInvalid);
        EXPECT_TRUE(Until([&] { return alice.Find(LobbyCreated_t::k_iCallback, created) != nullptr; }));
        const LobbyCreated_t made = alice.Find(LobbyCreated_t::k_iCallback, created)->As<LobbyCreated_t>();
        EXPECT_EQ(made.m_eResult, 1);
        const SteamAPICall_t joined = bob.client->Matchmaking()->JoinLobby(CSteamID(made.m_ulSteamIDLobby));
        EXPECT_TRUE(Until([&] {
            return bob.Find(LobbyEnter_t::k_iCallback, joined) != nullptr && alice.Find(LobbyChatUpdate_t::k_iCallback);
        }));
        return made.m_ulSteamIDLobby;
    }
    // Reads every packet of channel 0 now readable at the side.
    static std::vector<std::vector<uint8_t>> Drain(Side& side, uint64_t* from = nullptr) {
        std::vector<std::vector<uint8_t>> packets;
        uint32_t size = 0;
        while (side.client->Networking()->IsP2PPacketAvailable(&size, 0)) {
            std::vector<uint8_t> bytes(size);
            CSteamID sender;
            if (!side.client->Networking()->ReadP2PPacket(bytes.data(), size, &size, &sender, 0)) break;
            if (from != nullptr) *from = sender.ConvertToUint64();
            packets.push_back(std::move(bytes));
        }
        return packets;
    }

    std::unique_ptr<LoopbackHub> hub;
    Side alice, bob;
};

TEST_F(SteamLoopbackHubFixture, TwoClientsMeetInALobbyAndSeeEachOther) {
    const uint64_t lobby = Meet(4);
    const LobbyChatUpdate_t entered = alice.Find(LobbyChatUpdate_t::k_iCallback)->As<LobbyChatUpdate_t>();
    EXPECT_EQ(entered.m_ulSteamIDUserChanged, kBob);
    EXPECT_EQ(entered.m_rgfChatMemberStateChange, uint32_t(k_EChatMemberStateChangeEntered));
    EXPECT_EQ(bob.Find(LobbyEnter_t::k_iCallback)->As<LobbyEnter_t>().m_EChatRoomEnterResponse,
              uint32_t(k_EChatRoomEnterResponseSuccess));

    ISteamMatchmaking* view = bob.client->Matchmaking();
    EXPECT_EQ(view->GetNumLobbyMembers(CSteamID(lobby)), 2);
    EXPECT_EQ(view->GetLobbyOwner(CSteamID(lobby)).ConvertToUint64(), kAlice);
    EXPECT_EQ(view->GetLobbyMemberByIndex(CSteamID(lobby), 1).ConvertToUint64(), kBob);
    EXPECT_STREQ(bob.client->Friends()->GetFriendPersonaName(CSteamID(kAlice)), "Alice");
    EXPECT_STREQ(bob.client->Friends()->GetPersonaName(), "Bob");
    EXPECT_TRUE(bob.client->Friends()->IsUserInSource(CSteamID(kAlice), CSteamID(lobby)));
    EXPECT_FALSE(bob.client->Friends()->IsUserInSource(CSteamID(0x0110000100000999ull), CSteamID(lobby)));

    // Bob's process ends: Alice sees him disconnected and stays the lobby's only member.
    bob.client.reset();
    alice.got.clear();
    ASSERT_TRUE(Until([&] { return alice.Find(LobbyChatUpdate_t::k_iCallback) != nullptr; }));
    EXPECT_EQ(alice.Find(LobbyChatUpdate_t::k_iCallback)->As<LobbyChatUpdate_t>().m_rgfChatMemberStateChange,
              uint32_t(k_EChatMemberStateChangeDisconnected));
    EXPECT_EQ(alice.client->Matchmaking()->GetNumLobbyMembers(CSteamID(lobby)), 1);
    bob.client = Connect(0x0110000100000203ull, "Carol");  // for TearDown
}

TEST_F(SteamLoopbackHubFixture, PacketsArriveWholeAndInOrderBothWaysOnceTheSessionIsAccepted) {
    Meet();
    std::vector<std::vector<uint8_t>> sent;
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> message(300, uint8_t(i));
        message[0] = uint8_t(i * 7);
        ASSERT_TRUE(alice.client->Networking()->SendP2PPacket(CSteamID(kBob), message.data(), 300, k_EP2PSendReliable));
        sent.push_back(message);
    }
    // Held until Bob accepts the session the first packet asked for.
    ASSERT_TRUE(Until([&] { return bob.Find(P2PSessionRequest_t::k_iCallback) != nullptr; }));
    EXPECT_EQ(bob.Find(P2PSessionRequest_t::k_iCallback)->As<P2PSessionRequest_t>().m_steamIDRemote.ConvertToUint64(),
              kAlice);
    EXPECT_TRUE(Drain(bob).empty());
    ASSERT_TRUE(bob.client->Networking()->AcceptP2PSessionWithUser(CSteamID(kAlice)));
    std::vector<std::vector<uint8_t>> received;
    uint64_t from = 0;
    ASSERT_TRUE(Until([&] {
        for (auto& packet : Drain(bob, &from)) received.push_back(std::move(packet));
        return received.size() >= sent.size();
    }));
    EXPECT_EQ(received, sent);
    EXPECT_EQ(from, kAlice);

    // Bob's answer needs no accepting: Alice opened the session by sending. A full-size reliable
    // packet passes whole; the limits refuse larger ones before anything is sent.
    std::vector<uint8_t> big(k_cbMaxSteamP2PReliablePacket, 0x5A);
    big.back() = 0xA5;
    ASSERT_TRUE(bob.client->Networking()->SendP2PPacket(CSteamID(kAlice), big.data(), uint32_t(big.size()),
                                                        k_EP2PSendReliable));
    EXPECT_FALSE(bob.client->Networking()->SendP2PPacket(CSteamID(kAlice), big.data(), uint32_t(big.size()) + 1,
                                                         k_EP2PSendReliable));
    EXPECT_FALSE(bob.client->Networking()->SendP2PPacket(CSteamID(kAlice), big.data(), 1201, k_EP2PSendUnreliable));
    std::vector<std::vector<uint8_t>> back;
    ASSERT_TRUE(Until([&] {
        for (auto& packet : Drain(alice)) back.push_back(std::move(packet));
        return !back.empty();
    }));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], big);
    EXPECT_EQ(alice.Find(P2PSessionRequest_t::k_iCallback), nullptr);
}

TEST_F(SteamLoopbackHubFixture, ATakenIdIsRefusedAndTheFirstUserKeepsItsConnection) {
    LoopbackClient::ConnectResult result = LoopbackClient::ConnectResult::Connected;
    EXPECT_FALSE(Connect(kAlice, "Mallory", &result));
    EXPECT_EQ(result, LoopbackClient::ConnectResult::Refused);
    EXPECT_EQ(hub->ClientCount(), 2);
    EXPECT_TRUE(alice.client->IsConnected());
    EXPECT_STREQ(bob.client->Friends()->GetFriendPersonaName(CSteamID(kAlice)), "");  // no lobby shared yet
    Meet();
    EXPECT_STREQ(bob.client->Friends()->GetFriendPersonaName(CSteamID(kAlice)), "Alice");

    EXPECT_FALSE(LoopbackClient::Connect(hub->Port(), 0, "Nobody", &result));
    EXPECT_EQ(result, LoopbackClient::ConnectResult::BadAddress);
}

// Raw connections that break the frame rules: the hub closes each, and serves the others on.
TEST_F(SteamLoopbackHubFixture, ABadFrameClosesOnlyItsConnection) {
    struct Case {
        const char* what;
        loopback::Frame frame;
        uint32_t announcedLength;  // 0: the frame's own
    };
    loopback::Frame notAGreeting;
    notAGreeting.type = loopback::FrameType::LobbyOwner;
    loopback::Frame greeting;
    greeting.type = loopback::FrameType::Hello;
    greeting.user = 0x0110000100000301ull;
    const Case cases[] = {
        {"above the limit", greeting, loopback::kMaxFramePayload + 1},
        {"first frame not a greeting", notAGreeting, 0},
        {"unknown type", greeting, 0},
    };
    int32_t expectedBad = 0;
    for (size_t index = 0; index < sizeof(cases) / sizeof(cases[0]); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(loopback::AppendFrame(c.frame, bytes));
        if (c.announcedLength != 0) {
            for (int i = 0; i < 4; ++i) bytes[size_t(i)] = uint8_t(c.announcedLength >> (8 * i));
        }
        if (index == 2) bytes[4] = 0x77;
        ws::WSADATA data{};
        ws::WSAStartup(0x0202, &data);
        const ws::SOCKET raw = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, ws::WS_IPPROTO_TCP);
        const ws::sockaddr_in where = ws::MakeIPv4Address(0x7F000001u, hub->Port());
        ASSERT_EQ(ws::connect(raw, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)), 0);
        ASSERT_EQ(ws::send(raw, reinterpret_cast<const char*>(bytes.data()), int32_t(bytes.size()), 0),
                  int32_t(bytes.size()));
        // The hub answers nothing and closes: the read ends.
        char sink[64];
        int32_t got = 0;
        while ((got = ws::recv(raw, sink, sizeof(sink), 0)) > 0) {
        }
        EXPECT_EQ(got, 0);
        ws::closesocket(raw);
        ws::WSACleanup();
        EXPECT_EQ(hub->ClosedForBadFrames(), ++expectedBad);
    }
    EXPECT_EQ(hub->ClientCount(), 2);
    EXPECT_EQ(alice.client->Matchmaking()->GetNumLobbyMembers(CSteamID(plat::steam::testing::kFirstLobbyId)), 0);
    Meet();
}

TEST_F(SteamLoopbackHubFixture, TheMailboxPassesNamedBlobsAndAWaitEndsWhenTheBlobArrives) {
    std::vector<uint8_t> blob;
    EXPECT_FALSE(bob.client->MailboxGet("search", &blob));
    bool waited = false;
    std::vector<uint8_t> got;
    std::thread waiter([&] { waited = bob.client->MailboxWait("search", 10000, &got); });
    alice.client->MailboxPut("other", {9});
    alice.client->MailboxPut("search", {1, 2, 3, 0, 4});
    waiter.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3, 0, 4}));
    ASSERT_TRUE(alice.client->MailboxGet("other", &blob));
    EXPECT_EQ(blob, std::vector<uint8_t>{9});
    // An empty blob is a blob.
    alice.client->MailboxPut("empty", {});
    EXPECT_TRUE(bob.client->MailboxWait("empty", 10000, &blob));
    EXPECT_TRUE(blob.empty());
}

TEST_F(SteamLoopbackHubFixture, TheServerSwitchReachesOnlyThatClient) {
    EXPECT_FALSE(hub->SetServersConnected(0x0110000100000999ull, false));
    ASSERT_TRUE(hub->SetServersConnected(kBob, false));
    ASSERT_TRUE(Until([&] { return bob.Find(SteamServersDisconnected_t::k_iCallback) != nullptr; }));
    EXPECT_EQ(bob.Find(SteamServersDisconnected_t::k_iCallback)->As<SteamServersDisconnected_t>().m_eResult, 3);
    ASSERT_TRUE(hub->SetServersConnected(kBob, true));
    ASSERT_TRUE(Until([&] { return bob.Find(SteamServersConnected_t::k_iCallback) != nullptr; }));
    EXPECT_EQ(alice.Find(SteamServersDisconnected_t::k_iCallback), nullptr);
}

// Installed as the process's user, the client answers the global accessors and its callbacks
// arrive through SteamAPI_RunCallbacks; the server switch turns BLoggedOn.
TEST_F(SteamLoopbackHubFixture, AnInstalledClientIsTheProcesssUser) {
    alice.client->InstallAsProcessUser();
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_EQ(SteamUser()->GetSteamID().ConvertToUint64(), kAlice);
    EXPECT_STREQ(SteamFriends()->GetPersonaName(), "Alice");
    EXPECT_EQ(SteamMatchmaking(), alice.client->Matchmaking());
    EXPECT_EQ(SteamNetworking(), alice.client->Networking());
    ASSERT_TRUE(SteamUser()->BLoggedOn());
    ASSERT_TRUE(hub->SetServersConnected(kAlice, false));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SteamUser()->BLoggedOn() && std::chrono::steady_clock::now() < deadline) {
        SteamAPI_RunCallbacks();
        alice.client->WaitForActivity(50);
    }
    EXPECT_FALSE(SteamUser()->BLoggedOn());
    SteamAPI_RunCallbacks();
    bool disconnected = false;
    for (const ReceivedCallback& entry : plat::steam::testing::GetDeliveredCallbacks())
        disconnected |= entry.id == SteamServersDisconnected_t::k_iCallback;
    EXPECT_TRUE(disconnected);
    // Gone, it leaves the process's user to the in-process hub.
    const ISteamMatchmaking* remote = alice.client->Matchmaking();
    alice.client.reset();
    EXPECT_NE(SteamMatchmaking(), nullptr);
    EXPECT_NE(SteamMatchmaking(), remote);
    SteamAPI_Shutdown();
}

TEST_F(SteamLoopbackHubFixture, AFullPerSenderQueueDropsThePacketAndRaisesOneFailure) {
    Meet();
    ASSERT_TRUE(bob.client->Networking()->AcceptP2PSessionWithUser(CSteamID(kAlice)));
    const size_t count = LoopbackClient::kMaxQueuedPerSender + 3;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t n = uint32_t(i);
        ASSERT_TRUE(alice.client->Networking()->SendP2PPacket(CSteamID(kBob), &n, sizeof(n), k_EP2PSendReliable));
    }
    ASSERT_TRUE(Until([&] { return bob.Find(P2PSessionConnectFail_t::k_iCallback) != nullptr; }));
    const P2PSessionConnectFail_t failure = bob.Find(P2PSessionConnectFail_t::k_iCallback)->As<P2PSessionConnectFail_t>();
    EXPECT_EQ(failure.m_steamIDRemote.ConvertToUint64(), kAlice);
    EXPECT_EQ(failure.m_eP2PSessionError, LoopbackClient::kQueueFullError);
    // Bob's answered call comes after every packet the hub held for him: all are in.
    bob.client->Matchmaking()->GetNumLobbyMembers(CSteamID(plat::steam::testing::kFirstLobbyId));
    // The queue kept the first packets, in order; once read, it has room again and a later
    // packet passes (frames keep their order, so every dropped one came before it).
    const std::vector<std::vector<uint8_t>> kept = Drain(bob);
    ASSERT_EQ(kept.size(), LoopbackClient::kMaxQueuedPerSender);
    for (size_t i = 0; i < kept.size(); ++i) {
        uint32_t n = 0;
        std::memcpy(&n, kept[i].data(), sizeof(n));
        ASSERT_EQ(n, uint32_t(i));
    }
    const uint32_t marker = 0xFFFFFFFFu;
    ASSERT_TRUE(alice.client->Networking()->SendP2PPacket(CSteamID(kBob), &marker, sizeof(marker), k_EP2PSendReliable));
    std::vector<std::vector<uint8_t>> later;
    ASSERT_TRUE(Until([&] {
        for (auto& packet : Drain(bob)) later.push_back(std::move(packet));
        return !later.empty();
    }));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(std::memcmp(later[0].data(), &marker, sizeof(marker)), 0);
    int failures = 0;
    for (const ReceivedCallback& entry : bob.got) failures += entry.id == P2PSessionConnectFail_t::k_iCallback;
    EXPECT_EQ(failures, 1);
}

// A receiver that reads nothing: the hub's unsent bytes for it stay bounded, and once they would
// pass the bound its packets are dropped and their sender hears of it.
TEST_F(SteamLoopbackHubFixture, AReceiverThatReadsNothingMakesTheHubDropAndTellTheSender) {
    constexpr uint64_t kDave = 0x0110000100000204ull;
    ws::WSADATA data{};
    ws::WSAStartup(0x0202, &data);
    const ws::SOCKET raw = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, ws::WS_IPPROTO_TCP);
    const ws::sockaddr_in where = ws::MakeIPv4Address(0x7F000001u, hub->Port());
    ASSERT_EQ(ws::connect(raw, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)), 0);
    // Dave greets and accepts Alice's session, then never reads again.
    std::vector<uint8_t> bytes;
    loopback::Frame hello;
    hello.type = loopback::FrameType::Hello;
    hello.user = kDave;
    loopback::AppendFrame(hello, bytes);
    loopback::Frame accept;
    accept.type = loopback::FrameType::AcceptSession;
    accept.user = kAlice;
    accept.request = 1;
    loopback::AppendFrame(accept, bytes);
    ASSERT_EQ(ws::send(raw, reinterpret_cast<const char*>(bytes.data()), int32_t(bytes.size()), 0), int32_t(bytes.size()));
    ASSERT_TRUE(Until([&] { return hub->ClientCount() == 3; }));
    // Full-size packets until the bound and the socket buffers between them are full (packets sent
    // before Dave's accept was served wait for it, then go the same way).
    const std::vector<uint8_t> packet(k_cbMaxSteamP2PReliablePacket, 0x33);
    ASSERT_TRUE(Until([&] {
        for (size_t i = 0; i < 4; ++i)
            alice.client->Networking()->SendP2PPacket(CSteamID(kDave), packet.data(), uint32_t(packet.size()),
                                                      k_EP2PSendReliable);
        return alice.Find(P2PSessionConnectFail_t::k_iCallback) != nullptr;
    }));
    const P2PSessionConnectFail_t failure = alice.Find(P2PSessionConnectFail_t::k_iCallback)->As<P2PSessionConnectFail_t>();
    EXPECT_EQ(failure.m_steamIDRemote.ConvertToUint64(), kDave);
    EXPECT_EQ(failure.m_eP2PSessionError, LoopbackHub::kQueueFullError);
    ws::closesocket(raw);
    ws::WSACleanup();
    ASSERT_TRUE(Until([&] { return hub->ClientCount() == 2; }));
}

}  // namespace SteamLoopbackHubTest
