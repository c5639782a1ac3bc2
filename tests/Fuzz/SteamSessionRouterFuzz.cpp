// Drives the lobby session's packet router with arbitrary steps against the in-process hub: a
// session hosts a lobby with two joined peers, a third peer joins and leaves as told, a fourth is
// never in the lobby. Peers send packets of any size and port (the data, control and voice ports
// or any other; control messages with a header or raw bytes), down to one- and two-byte packets;
// the session steps with or without the platform's callbacks, time moves, and the game reads its
// members' data streams in reads of any size. Each step is a selector byte (bits 0-2 what, bits
// 3-4 which peer, bits 5-7 a choice) and, where it needs them, a 16-bit little-endian size or a
// byte. The session may also open its peer-to-peer session with a peer ahead of the step, as a
// request answered on another thread would, so packets reach it before their member exists. Whatever arrives, every message the game reads is one the peer sent on the data port, in
// the order sent; the queue of packets waiting for their member never passes its bound; the
// session never holds more members than its capacity. Peers may also vanish, and the platform may
// report a peer's session failed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "Fixtures/SessionMessageWriter.h"
#include "Platform/Steam/SteamHub.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamSessionRouterFuzz {

typedef std::vector<std::uint8_t> Bytes;

constexpr std::uint16_t kDataPort = 102;
constexpr std::uint16_t kControlPort = 10010;
constexpr zk_uint32 kCapacity = 4;
constexpr int kPeerCount = 4;
constexpr int kStranger = 3;

void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "SteamSessionRouterFuzz: check at line %d failed\n", line);
    std::abort();
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool Has(std::size_t count) const { return size - at >= count; }
    std::uint8_t Byte() { return Has(1) ? data[at++] : 0; }
    std::uint16_t Size16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
};

// The session with its events dropped (the event thread does not run here).
class Session : public ZKJTD::SteamSessionLight {
public:
    Session(const JTDataType* types, zk_uint32 count) : SteamSessionLight(types, count, nullptr, kCapacity) {}

    ZKJTD::SteamSessionMemberLight* MemberOf(std::uint64_t steamId) const {
        for (zk_uint32 i = 0; i < GetMemberCount(); ++i) {
            auto* member = static_cast<ZKJTD::SteamSessionMemberLight*>(GetMember(i));
            if (member->GetSteamId() == steamId) return member;
        }
        return nullptr;
    }

protected:
    void PostSessionEvent(const JTEvent&) override {}
};

// A hub user that accepts every session request and answers connection checks; and, for the
// model, what it sent on the data port and what the game has read of it so far.
struct Peer {
    explicit Peer(plat::steam::Context& user) : context(user) {}

    plat::steam::Context& context;
    bool inLobby = false;
    std::deque<Bytes> sentData;
    Bytes partial;
    zk_uint32 memberId = 0;

    void Pump() {
        context.RunCallbacks();
        for (const plat::steam::ReceivedCallback& callback : context.TakeCallbacks())
            if (callback.id == P2PSessionRequest_t::k_iCallback)
                context.Networking()->AcceptP2PSessionWithUser(callback.As<P2PSessionRequest_t>().m_steamIDRemote);
        ISteamNetworking* networking = context.Networking();
        uint32_t size = 0;
        for (int i = 0; i < 64 && networking->IsP2PPacketAvailable(&size, 0); ++i) {
            Bytes packet(size);
            uint32_t read = 0;
            CSteamID from;
            if (!networking->ReadP2PPacket(packet.data(), size, &read, &from, 0)) break;
            if (read < 9 || (packet[0] | (packet[1] << 8)) != kControlPort || packet[8] != 12) continue;
            const Bytes answer = SessionMessageWriter::ControlMessage(36);
            Bytes reply{static_cast<std::uint8_t>(kControlPort & 0xFF), static_cast<std::uint8_t>(kControlPort >> 8)};
            reply.insert(reply.end(), answer.begin(), answer.end());
            networking->SendP2PPacket(from, reply.data(), static_cast<uint32_t>(reply.size()), k_EP2PSendReliable, 0);
        }
    }
};

class World {
public:
    World() {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKKR::SetClock(&m_clock);
        plat::steam::testing::Reset();
        Check(SteamAPI_Init());
        ZKJTD::PlayerDataManager::Start();
        localId = SteamUser()->GetSteamID().ConvertToUint64();
        std::uint8_t binary[8];
        for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(localId >> (8 * i));
        ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
        ZKJTD::SteamPlayerData local(players->CreateOnlineIDFromBinary(binary, 8), "host");
        local.MarkAsLocalPlayer();
        players->SetLocalPlayer(local);
        const JTDataType types[] = {JTDataType::GameData()};
        session = std::make_unique<Session>(types, 1);
        Check(session->ReserveBuffer() && session->Initialize());
        for (int i = 0; i < kPeerCount; ++i)
            peers.push_back(std::make_unique<Peer>(plat::steam::Hub::AddPeer("peer" + std::to_string(i))));
    }
    ~World() {
        session.reset();
        peers.clear();
        ZKJT::JTEventManager::Finalize();
        ZKJTD::PlayerDataManager::Stop();
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        ZKKR::SetClock(nullptr);
    }

    void Frame() {
        m_clock.AdvanceMilliseconds(1);
        SteamAPI_RunCallbacks();
        session->Update();
        for (auto& peer : peers) peer->Pump();
    }
    void Advance(zk_uint64 milliseconds) { m_clock.AdvanceMilliseconds(milliseconds); }

    // The session hosts a lobby and peers 0 and 1 are in it.
    void Open() {
        ZKJT::JTSessionPropertyList properties;
        properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, zk_int32(8), 0));
        Check(session->CreateSession(properties, false, 0));
        for (int i = 0; i < 8; ++i) Frame();
        Check(session->GetLobbyId() != 0);
        for (int i = 0; i < 2; ++i) SetInLobby(*peers[i], true);
        for (int i = 0; i < 8; ++i) Frame();
    }
    void SetInLobby(Peer& peer, bool in) {
        if (in) peer.context.Matchmaking()->JoinLobby(CSteamID(session->GetLobbyId()));
        else peer.context.Matchmaking()->LeaveLobby(CSteamID(session->GetLobbyId()));
        peer.inLobby = in;
    }

    std::uint64_t localId = 0;
    std::unique_ptr<Session> session;
    std::vector<std::unique_ptr<Peer>> peers;

private:
    ZKKR::ZKManualClock m_clock{1000000000ull};
};

void Send(World& world, Peer& peer, std::uint8_t choice, Input& in) {
    std::uint16_t port = kDataPort;
    switch (choice & 3) {
        case 1: port = kControlPort; break;
        case 2: port = ZKJTD::SteamSessionLight::kVoicePort; break;
        case 3: port = in.Size16(); break;
        default: break;
    }
    const std::uint32_t size = in.Size16() % 20000u;
    Bytes payload(size, static_cast<std::uint8_t>(size));
    for (std::uint32_t i = 0; i < size && in.Has(1); ++i) payload[i] = in.Byte();
    // A control message with a header about the bytes, now and then.
    if (port == kControlPort && (choice & 4) != 0 && !payload.empty()) {
        const std::uint8_t id = payload[0];
        payload = SessionMessageWriter::ControlMessage(id, Bytes(payload.begin() + 1, payload.end()));
    }
    Bytes packet{static_cast<std::uint8_t>(port & 0xFF), static_cast<std::uint8_t>(port >> 8)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    const EP2PSend type = port == ZKJTD::SteamSessionLight::kVoicePort ? k_EP2PSendUnreliableNoDelay : k_EP2PSendReliable;
    const bool sent = peer.context.Networking()->SendP2PPacket(CSteamID(world.localId), packet.data(),
                                                               static_cast<uint32_t>(packet.size()), type, 0);
    if (sent && port == kDataPort && payload.size() <= JTDataType::GameData().sendSize) peer.sentData.push_back(payload);
}

void SendTiny(World& world, Peer& peer, std::uint8_t choice) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(kDataPort & 0xFF), 0};
    peer.context.Networking()->SendP2PPacket(CSteamID(world.localId), bytes, choice % 3u, k_EP2PSendReliable, 0);
    // A two-byte packet is an empty message on the data port.
    if (choice % 3u == 2) peer.sentData.push_back(Bytes());
}

// The game reads the peer's data stream; a message read to its end must be one the peer sent
// there, later than the last one matched.
void Read(World& world, Peer& peer, std::uint32_t size) {
    ZKJTD::SteamSessionMemberLight* member = world.session->MemberOf(peer.context.SteamId());
    if (member == nullptr || member->GetMemberId() != peer.memberId) {
        peer.partial.clear();
        peer.memberId = member != nullptr ? member->GetMemberId() : 0;
    }
    if (member == nullptr) return;
    ZKIO::ZKInputStream* stream = world.session->GetInputStream(JTDataType::GameData(), member);
    Check(stream != nullptr);
    const zk_uint32 remaining = stream->GetRemainingSize();
    if (remaining != 0) {
        Bytes buffer(size + 1, 0xEE);
        const zk_int32 read = stream->Read(buffer.data(), size);
        const zk_uint32 expected = size < remaining ? size : remaining;
        Check(read == static_cast<zk_int32>(expected));
        Check(buffer[size] == 0xEE);
        peer.partial.insert(peer.partial.end(), buffer.begin(), buffer.begin() + read);
        if (expected == remaining) {
            while (!peer.sentData.empty() && peer.sentData.front() != peer.partial) peer.sentData.pop_front();
            Check(!peer.sentData.empty());
            peer.sentData.pop_front();
            peer.partial.clear();
        }
    }
    world.session->ReleaseInputStream(stream);
}

void Run(Input& in) {
    World world;
    world.Open();
    for (int steps = 0; steps < 256 && in.Has(1); ++steps) {
        const std::uint8_t selector = in.Byte();
        Peer& peer = *world.peers[(selector >> 3) & 3];
        const std::uint8_t choice = static_cast<std::uint8_t>(selector >> 5);
        switch (selector & 7) {
            case 0:
                Send(world, peer, choice, in);
                break;
            case 1:
                SendTiny(world, peer, choice);
                break;
            case 2:
                world.Frame();
                break;
            case 3:  // the step alone: packets may arrive before the notices that make their member
                world.session->Update();
                break;
            case 4:
                Read(world, peer, in.Size16() % 20000u);
                break;
            case 5:
                if (&peer == world.peers[kStranger].get()) break;
                // Now and then the peer's client vanishes for good (the others see it disconnected).
                if (choice == 7) plat::steam::Hub::Vanish(peer.context);
                else world.SetInLobby(peer, !peer.inLobby);
                break;
            case 6:
                if ((choice & 4) != 0) {  // the platform reports the session with the peer failed
                    P2PSessionConnectFail_t failure{};
                    failure.m_steamIDRemote = CSteamID(peer.context.SteamId());
                    failure.m_eP2PSessionError = in.Byte();
                    plat::steam::testing::PostCallback(P2PSessionConnectFail_t::k_iCallback, &failure, sizeof(failure));
                } else {
                    world.Advance(static_cast<zk_uint64>(in.Byte()) * 100);
                }
                break;
            default:
                // The session with the peer opened as a request answered on another thread would:
                // its packets become readable before the step sees the peer in the lobby.
                if ((choice & 1) != 0) SteamNetworking()->AcceptP2PSessionWithUser(CSteamID(peer.context.SteamId()));
                else peer.Pump();
                break;
        }
        Check(world.session->GetHeldPacketCount() <= ZKJTD::SteamSessionLight::kHeldPacketLimit);
        Check(world.session->GetMemberCount() <= kCapacity);
        for (zk_uint32 i = 0; i < world.session->GetMemberCount(); ++i) {
            const zk_int32 state = world.session->GetMember(i)->GetState();
            Check(state >= ZKJTD::SessionMemberLight::STATE_NONE && state <= ZKJTD::SessionMemberLight::STATE_LEAVING);
        }
        Check(world.session->MemberOf(world.peers[kStranger]->context.SteamId()) == nullptr);
    }
    // Whatever is still stored reads back as sent.
    for (int i = 0; i < 4; ++i) world.Frame();
    for (auto& peer : world.peers)
        for (int i = 0; i < 64; ++i) Read(world, *peer, 0xFFFF);
    // A session still in its lobby leaves it cleanly.
    const zk_int32 state = world.session->GetState();
    if (state != ZKJTD::SessionLight::STATE_IN_SESSION && state != ZKJTD::SessionLight::STATE_GAME) return;
    Check(world.session->LeaveSession(ZKJTD::SessionLight::kReasonApplicationLeave));
    // Members with many queued leaves may hold the leave up to its time-out.
    for (int i = 0; i < 64 && world.session->GetState() != ZKJTD::SessionLight::STATE_NONE; ++i) {
        world.Advance(1000);
        world.Frame();
    }
    Check(world.session->GetState() == ZKJTD::SessionLight::STATE_NONE);
    Check(world.session->GetLobbyId() == 0);
    Check(world.session->GetHeldPacketCount() == 0);
}

}  // namespace SteamSessionRouterFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SteamSessionRouterFuzz::Input in{data, size};
    SteamSessionRouterFuzz::Run(in);
    return 0;
}
