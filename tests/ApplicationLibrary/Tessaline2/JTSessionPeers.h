// Members for the light-session tests: a Steam member whose platform calls are recorded, and a
// scripted remote player behind it that answers the connection check (12 with 36) and the
// property request (4 with 24) or stays silent, over the member's in-memory control channel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/PlayerRecordWriter.h"
#include "Fixtures/SessionMessageWriter.h"

namespace JTSessionPeers {

class TestMember : public ZKJTD::SteamSessionMemberLight {
public:
    explicit TestMember(ZKJTD::SessionMemberOwner* session) : SteamSessionMemberLight(session) {}

    int closeCalls = 0;
    int addVoiceCalls = 0;
    int removeVoiceCalls = 0;
    // While set, the leave waits in its channel close.
    bool holdClose = false;

    void CloseChannelPhase() override {
        if (holdClose) return;
        SteamSessionMemberLight::CloseChannelPhase();
    }
    // The reason of the queued leave (0 when the running task is not one).
    zk_uint32 RunningLeaveReason() const {
        const SessionMemberTaskInfo* task = GetRunningMemberTask();
        return task != nullptr && task->eventCode == ZKJT::EVENT_LEAVE_PLAYER ? task->reason : 0;
    }

protected:
    const char* GetFriendPersonaName(zk_uint64) override { return "peer"; }
    bool CloseP2PSessionWithUser(zk_uint64) override {
        ++closeCalls;
        return true;
    }
    bool AddToVoiceChat(zk_uint64) override {
        ++addVoiceCalls;
        return true;
    }
    bool RemoveFromVoiceChat(zk_uint64) override {
        ++removeVoiceCalls;
        return true;
    }
};

// The session of the member tests: answers the connection check itself and marks a checked
// member when the answer comes.
class PeerSession : public JTSessionTestSupport::TestSession {
public:
    explicit PeerSession(zk_uint32 capacity = 4) : TestSession(capacity) {}

    void OnP2PConnectCheckRequest(ZKJTD::SessionMemberLight* member, ZKIO::ZKInputStream&) override {
        const SessionMessageWriter::Bytes answer = SessionMessageWriter::ControlMessage(36);
        SendControlMessage(member, answer.data(), static_cast<zk_uint32>(answer.size()));
    }
    void OnP2PConnectCheckResponce(ZKJTD::SessionMemberLight* member, ZKIO::ZKInputStream&) override {
        static_cast<TestMember*>(member)->SetConnectionChecked();
    }
    void OnMemberRemoved(ZKJTD::SessionMemberLight*) override { calls.push_back("OnMemberRemoved"); }
    void UpdatePlatform(zk_uint64 now) override { platformSteps.push_back(now); }
    std::vector<zk_uint64> platformSteps;

    // The handlers of the ids the library does not use, recorded by name.
    void OnProtocolID6(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("6"); }
    void OnProtocolID7(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("7"); }
    void OnProtocolID26And27(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("26/27"); }
    void OnProtocolID28(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("28"); }
    void OnProtocolID32(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("32"); }
    void OnProtocolID33(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("33"); }
    void OnProtocolID43(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("43"); }
    void OnProtocolID44(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("44"); }
    void OnProtocolID47(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("47"); }
    void OnProtocolID48(ZKJTD::SessionMemberLight*, ZKIO::ZKInputStream&) override { calls.push_back("48"); }
};

// One player in the session: its member, its channel and how its far end answers.
struct Peer {
    TestMember* member = nullptr;
    JTSessionChannels::MessageInputStream inbox;    // what the session reads from the player
    JTSessionChannels::MessageOutputStream outbox;  // what the session sent to the player
    size_t answered = 0;
    bool silent = false;
    bool local = false;
    std::uint64_t steamId = 0;
    std::u16string name;
    // The body of the 24 the far end answers a 4 with.
    SessionMessageWriter::Bytes properties = SessionMessageWriter::PropertyListBuilder().Build();

    void Push(const SessionMessageWriter::Bytes& message) { inbox.Push(message); }
    // Protocol ids of what the session sent, in order.
    std::vector<int> SentIds() const {
        std::vector<int> ids;
        for (const JTSessionChannels::Message& message : outbox.sent)
            ids.push_back(message.size() >= 7 ? message[6] : -1);
        return ids;
    }
    // Answers what arrived since the last call, unless silent.
    void Answer() {
        for (; answered < outbox.sent.size(); ++answered) {
            const JTSessionChannels::Message& message = outbox.sent[answered];
            if (silent || message.size() < 7) continue;
            if (message[6] == 12) Push(SessionMessageWriter::ControlMessage(36));
            if (message[6] == 4) Push(SessionMessageWriter::ControlMessage(24, properties));
        }
    }
    SessionMessageWriter::Bytes Record() const { return PlayerRecordWriter::Build(steamId, name); }
};

// Players of a session with their handles interned by the player-data manager.
class PeerSet {
public:
    explicit PeerSet(PeerSession& session) : m_session(session) {}
    ~PeerSet() {
        for (auto& peer : m_peers) {
            m_session.inboxes.erase(peer->member);
            m_session.outboxes.erase(peer->member);
        }
    }

    static ZKJT::JTPlayerDataHandle Handle(std::uint64_t steamId, const char* name, bool local) {
        std::uint8_t binary[8];
        for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(steamId >> (8 * i));
        ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
        ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), name);
        if (local) {
            data.MarkAsLocalPlayer();
            players->SetLocalPlayer(data);
            return players->GetLocalPlayer();
        }
        return players->GetOrCreateHandle(data);
    }

    // A member for the player, initialised, added and (unless told not to) asked to join.
    Peer& Add(std::uint64_t steamId, const char* name, bool host, bool local = false, bool initial = false,
              bool join = true) {
        m_peers.push_back(std::make_unique<Peer>());
        Peer& peer = *m_peers.back();
        peer.steamId = steamId;
        peer.name = std::u16string(name, name + std::char_traits<char>::length(name));
        peer.local = local;
        ZKJTD::SessionMemberLight* pooled = m_session.TakePoolMember();
        peer.member = pooled != nullptr ? static_cast<TestMember*>(pooled)
                                        : new (ZKJTD::GetLibraryAllocator()) TestMember(&m_session);
        EXPECT_TRUE(peer.member->Initialize(Handle(steamId, name, local)));
        peer.member->SetHost(host);
        peer.member->SetInitial(initial);
        m_session.inboxes[peer.member] = &peer.inbox;
        m_session.outboxes[peer.member] = &peer.outbox;
        EXPECT_TRUE(m_session.AddMember(peer.member));
        if (join) peer.member->RequestJoin();
        return peer;
    }
    // Every peer answers what it was sent.
    void Answer() {
        for (auto& peer : m_peers) peer->Answer();
    }
    Peer& operator[](size_t index) { return *m_peers[index]; }

private:
    PeerSession& m_session;
    std::vector<std::unique_ptr<Peer>> m_peers;
};

// Fills a session's pool with test members, as the platform does when it reserves buffers.
inline void FillPool(PeerSession& session) {
    ASSERT_TRUE(session.ReserveBuffer());
    for (zk_uint32 i = 0; i < session.GetMemberCapacity(); ++i)
        session.ReturnToPool(new (ZKJTD::GetLibraryAllocator()) TestMember(&session));
}

}  // namespace JTSessionPeers
