// A recording session manager for tests of the game code that registers packet receivers and sends
// packets: it keeps the registrations and every packet sent, and with a peer set it is one machine
// of a two-machine loopback that hands each sent packet to the peer's receiver of its type, with
// this machine's own handle as the sender. Members are named by the handles of NetTestMember, one
// player-data object per number for the whole run. InstallSessionManager publishes a manager where
// the game reaches it.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

namespace NetSessionTestSupport {

// A member known by its number (also its Steam id). The test support keeps it alive: the last
// handle going away frees nothing.
class NetTestMemberData final : public ZKJTD::PlayerData {
public:
    explicit NetTestMemberData(zk_uint64 number) : m_number(number) {}
    void OnLastRelease() override {}
    zk_uint32* GetAddress(zk_uint32* address) const override {
        if (address != nullptr) *address = 0;
        return address;
    }
    zk_uint16 GetPort() const override { return 0; }
    ZKTX::ZKWString* GetName(ZKTX::ZKWString* out) const override {
        if (out != nullptr) out->clear();
        return out;
    }
    bool IsSame(const ZKJTD::PlayerData* other) const override {
        const auto* member = dynamic_cast<const NetTestMemberData*>(other);
        return member != nullptr && member->m_number == m_number;
    }
    bool IsDifferent(const ZKJTD::PlayerData* other) const override { return !IsSame(other); }
    bool WriteToStream(ZKIO::ZKEndianOutputStreamWriter&, const ZKJTD::SessionLight*) override { return false; }
    bool Write(ZKIO::ZKEndianOutputStreamWriter&) override { return false; }
    bool Read(ZKIO::ZKEndianInputStreamReader&) override { return false; }
    zk_uint64 GetSteamId() const override { return m_number; }
    ZKTX::ZKWString* ToString(ZKTX::ZKWString* out) const override { return GetName(out); }

private:
    zk_uint64 m_number;
};

// The handle of member number n: equal handles for equal numbers.
inline ZKJT::JTPlayerDataHandle NetTestMember(zk_uint64 number) {
    static std::map<zk_uint64, std::unique_ptr<NetTestMemberData>>* members =
        new std::map<zk_uint64, std::unique_ptr<NetTestMemberData>>();
    std::unique_ptr<NetTestMemberData>& member = (*members)[number];
    if (!member) member = std::make_unique<NetTestMemberData>(number);
    return ZKJT::JTPlayerDataHandle(member.get());
}

class NetSessionManagerFake : public INetSessionManager {
public:
    struct SentPacket {
        zk_uint8 type = 0;
        std::vector<zk_uint8> body;
        // Sent to the host only.
        bool toHost = false;
        // Sent to this member only (empty: not to one member).
        ZKJT::JTPlayerDataHandle toPeer;
        // Sent to every member but this one (empty: no exception).
        ZKJT::JTPlayerDataHandle except;
        bool checked = true;
    };

    NetSessionManagerFake() : localPeer(NetTestMember(1)), hostPeer(NetTestMember(1)) {}

    bool IsOnline() const override { return true; }
    bool IsNetworkAvailable() const override { return true; }
    bool SignIn() override { return true; }
    bool IsSignedIn() const override { return true; }
    bool IsDummyServer() const override { return false; }
    zk_int32 GetServerListState() const override { return serverListState; }
    ZKJT::JTPlayerDataHandle GetHostHandle() const override { return hostPeer; }
    ZKJT::JTPlayerDataHandle GetOwnHandle() const override { return localPeer; }
    // The local player, the host, the loopback's other machine and those listed in members.
    void GetReadyMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const override {
        out.clear();
        const auto add = [&out](const ZKJT::JTPlayerDataHandle& member) {
            if (member.IsValid() && std::find(out.begin(), out.end(), member) == out.end()) out.push_back(member);
        };
        add(localPeer);
        add(hostPeer);
        if (peer != nullptr) add(peer->localPeer);
        for (const ZKJT::JTPlayerDataHandle& member : members) add(member);
    }
    zk_int32 GetReadyMemberCount() const override {
        std::vector<ZKJT::JTPlayerDataHandle> ready;
        GetReadyMembers(ready);
        return static_cast<zk_int32>(ready.size());
    }
    bool IsMemberReady(const ZKJT::JTPlayerDataHandle& member) const override {
        std::vector<ZKJT::JTPlayerDataHandle> ready;
        GetReadyMembers(ready);
        return std::find(ready.begin(), ready.end(), member) != ready.end();
    }
    // The ready members but the local player, then the joined ones.
    void GetOtherMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const override {
        INetSessionManager::GetOtherMembers(out);
        out.insert(out.end(), joinedMembers.begin(), joinedMembers.end());
    }
    bool IsMemberLagging(const ZKJT::JTPlayerDataHandle& member) const override {
        return std::find(lagging.begin(), lagging.end(), member) != lagging.end();
    }
    // False for a type listed in refusedTypes, a null receiver or a type already taken.
    bool RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) override {
        if (receiver == nullptr || receivers.count(type) != 0) return false;
        if (std::find(refusedTypes.begin(), refusedTypes.end(), type) != refusedTypes.end()) return false;
        receivers[type] = receiver;
        minimumStates[type] = minimumState;
        return true;
    }
    bool UnregisterPacketReceiver(zk_uint8 type) override {
        unregistered.push_back(type);
        return receivers.erase(type) != 0;
    }

    bool SendToMember(zk_uint8 type, const void* body, zk_uint16 length,
                      const ZKJT::JTPlayerDataHandle& member) override {
        return Send(type, body, length, false, member, ZKJT::JTPlayerDataHandle(), true);
    }
    bool SendToAll(zk_uint8 type, const void* body, zk_uint16 length) override {
        return Send(type, body, length, false, ZKJT::JTPlayerDataHandle(), ZKJT::JTPlayerDataHandle(), true);
    }
    bool SendToHost(zk_uint8 type, const void* body, zk_uint16 length) override {
        return Send(type, body, length, true, ZKJT::JTPlayerDataHandle(), ZKJT::JTPlayerDataHandle(), true);
    }
    bool SendToAllExcept(zk_uint8 type, const void* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& member) override {
        return Send(type, body, length, false, ZKJT::JTPlayerDataHandle(), member, true);
    }
    bool SendToMemberUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                               const ZKJT::JTPlayerDataHandle& member) override {
        return Send(type, body, length, false, member, ZKJT::JTPlayerDataHandle(), false);
    }
    bool SendToAllUnchecked(zk_uint8 type, const void* body, zk_uint16 length) override {
        return Send(type, body, length, false, ZKJT::JTPlayerDataHandle(), ZKJT::JTPlayerDataHandle(), false);
    }
    bool SendToHostUnchecked(zk_uint8 type, const void* body, zk_uint16 length) override {
        return Send(type, body, length, true, ZKJT::JTPlayerDataHandle(), ZKJT::JTPlayerDataHandle(), false);
    }
    bool SendToAllExceptUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                  const ZKJT::JTPlayerDataHandle& member) override {
        return Send(type, body, length, false, ZKJT::JTPlayerDataHandle(), member, false);
    }

    NetPacketReceiver* FindReceiver(zk_uint8 type) const {
        const auto found = receivers.find(type);
        return found != receivers.end() ? found->second : nullptr;
    }
    bool IsHost(const ZKJT::JTPlayerDataHandle& member) const { return member == hostPeer; }

    std::map<zk_uint8, NetPacketReceiver*> receivers;
    // The minimum own member state each type was last registered with.
    std::map<zk_uint8, zk_int32> minimumStates;
    std::vector<zk_uint8> refusedTypes;
    // The types unregistered, in order.
    std::vector<zk_uint8> unregistered;
    std::vector<SentPacket> sent;
    // What every send answers.
    bool sendResult = true;
    // The other machine of a two-machine loopback (may be this one), or null.
    NetSessionManagerFake* peer = nullptr;
    ZKJT::JTPlayerDataHandle localPeer;
    ZKJT::JTPlayerDataHandle hostPeer;
    // Further ready members.
    std::vector<ZKJT::JTPlayerDataHandle> members;
    // Members that joined but are not ready yet.
    std::vector<ZKJT::JTPlayerDataHandle> joinedMembers;
    std::vector<ZKJT::JTPlayerDataHandle> lagging;
    // What GetServerListState answers (5: the world is chosen).
    zk_int32 serverListState = 0;

private:
    bool Send(zk_uint8 type, const void* body, zk_uint16 length, bool toHost, const ZKJT::JTPlayerDataHandle& toPeer,
              const ZKJT::JTPlayerDataHandle& except, bool checked) {
        SentPacket packet;
        packet.type = type;
        const zk_uint8* bytes = static_cast<const zk_uint8*>(body);
        if (bytes != nullptr) packet.body.assign(bytes, bytes + length);
        packet.toHost = toHost;
        packet.toPeer = toPeer;
        packet.except = except;
        packet.checked = checked;
        sent.push_back(packet);
        NetSessionManagerFake* to = nullptr;
        if (toHost) {
            // A host sending to itself reaches its own receiver.
            if (peer != nullptr && peer->IsHost(peer->localPeer)) to = peer;
            else if (IsHost(localPeer)) to = this;
        } else if (toPeer.IsValid()) {
            if (peer != nullptr && peer->localPeer == toPeer) to = peer;
        } else if (peer != nullptr && !(except.IsValid() && peer->localPeer == except)) {
            to = peer;
        }
        if (to != nullptr)
            if (NetPacketReceiver* receiver = to->FindReceiver(type))
                receiver->OnReceivePacket(type, packet.body.empty() ? nullptr : packet.body.data(),
                                          static_cast<zk_uint16>(packet.body.size()), localPeer);
        return sendResult;
    }
};

// Puts the session manager into slot 0 of the published registry; without a published registry a
// record of the support's own is published to hold it, and taken away again when null is
// installed. Null empties the slot.
inline void InstallSessionManager(INetSessionManager* session) {
    static NetRegistryStandIn own;
    NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr && session != nullptr) {
        SetNetManagerRegistry(&own);
        registry = &own;
    }
    if (registry != nullptr) registry->sessionManager = session;
    if (session == nullptr && registry == &own) SetNetManagerRegistry(nullptr);
}

}  // namespace NetSessionTestSupport

namespace ZKJT {
// Test messages name a member by its number.
inline void PrintTo(const JTPlayerDataHandle& member, std::ostream* out) {
    if (member.IsValid()) *out << "member " << member.GetSteamId();
    else *out << "no member";
}
}  // namespace ZKJT
