// Lobby sessions against the in-process hub: the library's session (the hub's default user) with
// its events recorded and its voice chat a recording fake, scripted peers that are hub users of
// their own speaking the control protocol byte by byte, and a fixture that steps them all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSessionLight.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/SessionMessageWriter.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamHub.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamLobbyPeers {

typedef std::vector<std::uint8_t> Bytes;

constexpr std::uint16_t kControlPort = 10010;
constexpr std::uint16_t kDataPort = 102;

// A peer-to-peer packet as the library sends it: the port little-endian, then the message.
inline Bytes Packet(std::uint16_t port, const Bytes& message) {
    Bytes packet{static_cast<std::uint8_t>(port & 0xFF), static_cast<std::uint8_t>(port >> 8)};
    packet.insert(packet.end(), message.begin(), message.end());
    return packet;
}

struct RecordedEvent {
    zk_int32 kind;
    bool succeeded;
    zk_int32 value;
    zk_int64 value64;
    std::uint64_t steamId;
};

// Where the session's voice goes, recorded.
class RecordingVoiceChat : public ZKJTD::SteamSessionLight::VoiceChat {
public:
    struct Voice {
        std::uint64_t lobby;
        std::uint64_t sender;
        Bytes bytes;
    };
    bool joins = true;
    std::vector<std::uint64_t> joined;
    std::vector<std::uint64_t> left;
    std::vector<std::uint64_t> added;
    std::vector<Voice> received;

    bool JoinChat(zk_uint64 lobbyId, zk_uint16, zk_uint32) override {
        joined.push_back(lobbyId);
        return joins;
    }
    void LeaveChat(zk_uint64 lobbyId) override { left.push_back(lobbyId); }
    bool AddChatMember(zk_uint64, zk_uint64 steamId) override {
        added.push_back(steamId);
        return true;
    }
    bool RemoveChatMember(zk_uint64, zk_uint64) override { return true; }
    void OnReceiveVoice(zk_uint64 lobbyId, zk_uint64 sender, const void* data, zk_uint32 size) override {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        received.push_back({lobbyId, sender, Bytes(bytes, bytes + size)});
    }
    bool IsTalking(zk_uint64, zk_uint64) override { return false; }
    bool IsChatMember(zk_uint64, zk_uint64) override { return false; }
};

// What a member's leave puts into its EVENT_LEAVE_PLAYER (which goes to the event thread).
struct RecordedLeave {
    std::uint64_t steamId;
    zk_int64 parameter;
    zk_uint32 reason;
};

// A Steam member that notes its leave as its channel closes.
class RecordingMember : public ZKJTD::SteamSessionMemberLight {
public:
    RecordingMember(ZKJTD::SessionMemberOwner* session, std::vector<RecordedLeave>* leaves)
        : SteamSessionMemberLight(session), m_leaves(leaves) {}

    void CloseChannelPhase() override {
        const SessionMemberTaskInfo* task = GetRunningMemberTask();
        if (task != nullptr && task->eventCode == ZKJT::EVENT_LEAVE_PLAYER)
            m_leaves->push_back({GetSteamId(), task->parameter, task->reason});
        SteamSessionMemberLight::CloseChannelPhase();
    }

private:
    std::vector<RecordedLeave>* m_leaves;
};

// The library's session with its events kept here instead of going to the event thread. Its
// pool holds recording members unless told to make its own.
class LobbySession : public ZKJTD::SteamSessionLight {
public:
    LobbySession(const JTDataType* types, zk_uint32 count, zk_uint32 capacity, VoiceChat* voice)
        : SteamSessionLight(types, count, nullptr, capacity, voice) {}

    bool ownMembers = false;
    std::vector<RecordedEvent> events;
    std::vector<RecordedLeave> leaves;

    bool ReserveBuffer() override {
        if (ownMembers) return SteamSessionLight::ReserveBuffer();
        if (!SessionLight::ReserveBuffer()) return false;
        for (zk_uint32 i = 0; i < GetMemberCapacity(); ++i)
            ReturnToPool(new (ZKJTD::GetLibraryAllocator()) RecordingMember(this, &leaves));
        return true;
    }
    std::vector<RecordedLeave> LeavesOf(std::uint64_t steamId) const {
        std::vector<RecordedLeave> found;
        for (const RecordedLeave& leave : leaves)
            if (leave.steamId == steamId) found.push_back(leave);
        return found;
    }

    std::vector<RecordedEvent> EventsOf(zk_int32 kind) const {
        std::vector<RecordedEvent> found;
        for (const RecordedEvent& event : events)
            if (event.kind == kind) found.push_back(event);
        return found;
    }
    ZKJTD::SteamSessionMemberLight* MemberOf(std::uint64_t steamId) const {
        for (zk_uint32 i = 0; i < GetMemberCount(); ++i) {
            auto* member = static_cast<ZKJTD::SteamSessionMemberLight*>(GetMember(i));
            if (member->GetSteamId() == steamId) return member;
        }
        return nullptr;
    }

protected:
    void PostSessionEvent(const JTEvent& event) override {
        events.push_back({event.kind, event.succeeded, event.value, event.value64, event.player.GetSteamId()});
    }
};

// A hub user of its own that speaks the control protocol: it accepts every session request,
// answers a connection check (12) with 36 and a property request (4) with 24, unless told not
// to, and keeps what it received.
class ScriptedPeer {
public:
    struct Received {
        std::uint64_t from;
        std::uint16_t port;
        Bytes message;
    };

    explicit ScriptedPeer(const std::string& name) : context(plat::steam::Hub::AddPeer(name)) {}

    plat::steam::Context& context;
    bool answerConnectCheck = true;
    bool answerPropertyRequest = true;
    // The body of the 24 it answers with.
    Bytes properties = SessionMessageWriter::PropertyListBuilder().Build();
    std::vector<Received> received;
    std::vector<plat::steam::ReceivedCallback> callbacks;

    std::uint64_t Id() const { return context.SteamId(); }

    bool Send(std::uint64_t to, const Bytes& packet, EP2PSend type = k_EP2PSendReliable) {
        return context.Networking()->SendP2PPacket(CSteamID(to), packet.data(), static_cast<uint32_t>(packet.size()),
                                                   type, 0);
    }
    bool SendControl(std::uint64_t to, std::uint8_t id, const Bytes& body = {}) {
        return Send(to, Packet(kControlPort, SessionMessageWriter::ControlMessage(id, body)));
    }

    void Pump() {
        context.RunCallbacks();
        for (plat::steam::ReceivedCallback& callback : context.TakeCallbacks()) {
            if (callback.id == P2PSessionRequest_t::k_iCallback)
                context.Networking()->AcceptP2PSessionWithUser(callback.As<P2PSessionRequest_t>().m_steamIDRemote);
            callbacks.push_back(callback);
        }
        ISteamNetworking* networking = context.Networking();
        uint32_t size = 0;
        while (networking->IsP2PPacketAvailable(&size, 0)) {
            Bytes packet(size);
            uint32_t read = 0;
            CSteamID from;
            if (!networking->ReadP2PPacket(packet.data(), size, &read, &from, 0)) break;
            if (read < 2) continue;
            const std::uint16_t port = static_cast<std::uint16_t>(packet[0] | (packet[1] << 8));
            Received arrival{from.ConvertToUint64(), port, Bytes(packet.begin() + 2, packet.begin() + read)};
            received.push_back(arrival);
            if (port != kControlPort) continue;
            // Whatever the library sends on its control channel is one whole message.
            const Bytes header = SessionMessageWriter::VersionHeader();
            if (arrival.message.size() < 7 || !std::equal(header.begin(), header.end(), arrival.message.begin())) {
                ADD_FAILURE() << "a control packet without its header, " << arrival.message.size() << " bytes";
                continue;
            }
            if (arrival.message[6] == 12 && answerConnectCheck) SendControl(arrival.from, 36);
            if (arrival.message[6] == 4 && answerPropertyRequest) SendControl(arrival.from, 24, properties);
        }
    }

    // The protocol ids of the control messages it received from the user, in order.
    std::vector<int> ControlIdsFrom(std::uint64_t from) const {
        std::vector<int> ids;
        for (const Received& arrival : received)
            if (arrival.from == from && arrival.port == kControlPort && arrival.message.size() >= 7)
                ids.push_back(arrival.message[6]);
        return ids;
    }

    // Creates a lobby of its own and answers its id (0 when the hub did not create one).
    std::uint64_t CreateLobby(int32_t maxMembers) {
        const SteamAPICall_t call = context.Matchmaking()->CreateLobby(k_ELobbyTypePublic, maxMembers);
        context.RunCallbacks();
        for (plat::steam::ReceivedCallback& callback : context.TakeCallbacks())
            if (callback.id == LobbyCreated_t::k_iCallback && callback.call == call)
                return callback.As<LobbyCreated_t>().m_ulSteamIDLobby;
        return 0;
    }
    void JoinLobby(std::uint64_t lobby) { context.Matchmaking()->JoinLobby(CSteamID(lobby)); }
    void LeaveLobby(std::uint64_t lobby) { context.Matchmaking()->LeaveLobby(CSteamID(lobby)); }
};

// The hub running, the library's user as the local player, and a session of one game data
// channel stepped together with the peers.
class SteamLobbyTest : public JTTestSupport::SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
        ZKJTD::PlayerDataManager::Start();
        localId = SteamUser()->GetSteamID().ConvertToUint64();
        std::uint8_t binary[8];
        for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(localId >> (8 * i));
        ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
        ZKJTD::SteamPlayerData local(players->CreateOnlineIDFromBinary(binary, 8), "host");
        local.MarkAsLocalPlayer();
        players->SetLocalPlayer(local);
    }
    void TearDown() override {
        session.reset();
        peers.clear();
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        SessionLibraryTest::TearDown();
    }

    void MakeSession(zk_uint32 capacity = 4, bool ownMembers = false) {
        const JTDataType types[] = {JTDataType::GameData()};
        session = std::make_unique<LobbySession>(types, 1, capacity, &voice);
        session->ownMembers = ownMembers;
        ASSERT_TRUE(session->ReserveBuffer());
        ASSERT_TRUE(session->Initialize());
    }
    ScriptedPeer& AddPeer(const std::string& name) {
        peers.push_back(std::make_unique<ScriptedPeer>(name));
        return *peers.back();
    }

    // One frame: the platform's callbacks, the session's step, then every peer.
    void Frame() {
        clock.AdvanceMilliseconds(1);
        SteamAPI_RunCallbacks();
        session->Update();
        for (auto& peer : peers) peer->Pump();
    }
    void Settle(int frames = 8) {
        for (int i = 0; i < frames; ++i) Frame();
    }

    // A created session hosting its own lobby (slots: as many as members, unless given); answers
    // the lobby id.
    std::uint64_t HostLobby(zk_int32 slots = 0) {
        ZKJT::JTSessionPropertyList properties;
        if (slots == 0) slots = static_cast<zk_int32>(session->GetMemberCapacity());
        properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, slots, 0));
        EXPECT_TRUE(session->CreateSession(properties, false, 0));
        Settle();
        EXPECT_EQ(session->GetState(), ZKJTD::SessionLight::STATE_IN_SESSION);
        return session->GetLobbyId();
    }
    // The peer joins the session's lobby and the session takes it in.
    void JoinPeer(ScriptedPeer& peer) {
        peer.JoinLobby(session->GetLobbyId());
        Settle();
    }
    int JoinEventsOf(std::uint64_t steamId) const {
        int count = 0;
        for (const RecordedEvent& event : session->EventsOf(ZKJT::EVENT_JOIN_PLAYER))
            if (event.steamId == steamId) ++count;
        return count;
    }

    std::uint64_t localId = 0;
    RecordingVoiceChat voice;
    std::unique_ptr<LobbySession> session;
    std::vector<std::unique_ptr<ScriptedPeer>> peers;
};

}  // namespace SteamLobbyPeers
