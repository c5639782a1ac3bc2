// The in-process peer-to-peer packets of the offline user: its sends are logged for the test
// control, the scripted peers' packets queue for it.
#include "Platform/Steam/SteamNetworking.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Steam/SteamHubInternal.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamNetworkingDetail {

// One queued packet. Whether it can be read depends on which deque of NetworkingState it sits in,
// not on a flag here; the arrival stamp is set once, when the packet is queued, and is used only
// by ExpireHeld.
struct Incoming {
    uint64_t from;
    int32_t channel;
    std::vector<uint8_t> bytes;
    uint64_t arrival = 0;  // the process clock's counter when it came
};

// How long a packet waits for its session to be accepted.
constexpr uint64_t kHoldSeconds = 10;

// One user's whole side of the traffic: a single instance serves the default user and each
// scripted peer has another. The mutex guards all other fields. Sessions are one-sided: each user
// records whom it has opened a session with, and the other side's set plays no part. A remote user
// is in sessions or in requested, never in both, because a request is recorded only while no
// session is open and opening one erases it.
struct NetworkingState {
    std::mutex mutex;
    std::vector<plat::steam::testing::P2PSend> sends;
    bool refuseSends = false;
    // Users the offline user has a session with, and those it was asked for one by.
    std::set<uint64_t> sessions;
    // Suppresses repeated requests: an id stays here from its first held packet until the user
    // accepts, sends to it, closes it or lets a packet expire, so three packets from one stranger
    // raise a single callback.
    std::set<uint64_t> requested;
    // Readable packets, and packets held until their sender's session is accepted, each in
    // arrival order.
    std::deque<Incoming> readable;
    std::deque<Incoming> held;
    // Senders whose request expired in this user's queues, with the error code.
    std::vector<plat::steam::testing::P2PFailure> peerFailures;
    // Set only on the default user's state, so faults touch only packets coming in to the default
    // user.
    plat::steam::testing::UnreliableFaults faults;
    // Counts unreliable packets since the faults were last set; the fault intervals are measured
    // against it.
    uint32_t unreliableCount = 0;
    uint64_t owner = 0;  // a peer's id; 0 for the default user's queues
};

// Created on first use and never deleted, so the pointer that g_networking takes during static
// initialisation is valid and stays so until the process ends.
NetworkingState& Networking() {
    static NetworkingState* state = new NetworkingState();
    return *state;
}

uint64_t LocalUser() { return plat::steam::testing::DefaultUserId(); }

// A scripted peer's queues: the same rules as the default user's, its requests raised at its
// own context. Peers live until Reset; a vanished one sends and receives nothing.
struct PeerQueues {
    // Its mutex also guards gone, which is why both the sending and the receiving path test gone
    // only after locking the state.
    NetworkingState state;
    bool gone = false;
};

// This mutex guards the map alone, not the queues in it. Where both are needed the order is a
// queue's mutex first and the registry's second, as Record and ResetNetworking do; taking them the
// other way round could deadlock.
struct PeerRegistry {
    std::mutex mutex;
    std::map<uint64_t, std::unique_ptr<PeerQueues>> peers;
};

PeerRegistry& Peers() {
    static PeerRegistry* registry = new PeerRegistry();
    return *registry;
}

// Null for an id without queues of its own. The pointer is used after the registry lock is
// released: the queues sit behind a unique_ptr, so adding peers does not move them, and they live
// until ResetNetworking clears the map. A reset must therefore not overlap with calls that still
// use a peer.
PeerQueues* FindPeer(uint64_t peer) {
    PeerRegistry& registry = Peers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.peers.find(peer);
    return it == registry.peers.end() ? nullptr : it->second.get();
}

// The limits are inclusive: 1200 bytes pass as unreliable and 1201 do not. A send type outside the
// four known ones is refused whatever the size.
bool IsRefused(uint64_t destination, uint32_t size, int32_t sendType) {
    if (destination == 0) return true;
    if (sendType == k_EP2PSendUnreliable || sendType == k_EP2PSendUnreliableNoDelay)
        return size > k_cbMaxSteamP2PUnreliablePacket;
    if (sendType == k_EP2PSendReliable || sendType == k_EP2PSendReliableWithBuffering)
        return size > k_cbMaxSteamP2PReliablePacket;
    return true;
}

// Moves the user's held packets behind the readable ones, keeping their order.
void ReleaseHeld(NetworkingState& state, uint64_t user) {
    // The caller holds the state's mutex. Packets of other senders stay held in their order.
    for (auto it = state.held.begin(); it != state.held.end();) {
        if (it->from == user) {
            state.readable.push_back(std::move(*it));
            it = state.held.erase(it);
        } else {
            ++it;
        }
    }
}

// The default user's failures found while a peer's queue was locked; handed to the default user's
// callbacks at its next run, outside every queue's lock.
struct FailureList {
    std::mutex mutex;
    std::vector<uint64_t> peers;
    void Add(uint64_t peer) {
        std::lock_guard<std::mutex> lock(mutex);
        peers.push_back(peer);
    }
    // Empties the list in one swap, so each failure is handed out once and the caller can post it
    // without holding this mutex.
    std::vector<uint64_t> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<uint64_t> taken;
        taken.swap(peers);
        return taken;
    }
};

FailureList& DefaultFailures() {
    static FailureList* list = new FailureList();
    return *list;
}

// Drops the packets held for 10 s or more; each sender whose request goes unanswered so learns
// of the failure (error 4, a time-out) once.
void ExpireHeld(NetworkingState& state) {
    // The caller holds the state's mutex. There is no timer: packets expire only when a call
    // reaches this code, so one may stay queued beyond its limit until the next such call.
    const uint64_t now = ZKKR::GetPerformanceCounter();
    const uint64_t limit = ZKKR::GetPerformanceFrequency() * kHoldSeconds;
    for (auto it = state.held.begin(); it != state.held.end();) {
        // A packet exactly 10 s old is dropped, since only a smaller age keeps it.
        if (now - it->arrival < limit) {
            ++it;
            continue;
        }
        const uint64_t from = it->from;
        it = state.held.erase(it);
        // Only the first expired packet of a sender finds the request still recorded. With packets
        // held at 0 s and 5 s, the first expires at 10 s and reports the failure; the second,
        // expiring at 15 s with no newer packet in between, finds no request and goes silently.
        if (state.requested.erase(from) == 0) continue;
        state.peerFailures.push_back({from, 4});
        // A peer with a context of its own hears of it; its callback queue is safe to reach
        // under this lock (the default user's is not, and never sends to itself).
        const uint64_t receiver = state.owner != 0 ? state.owner : LocalUser();
        if (from == LocalUser()) {
            DefaultFailures().Add(receiver);
        } else {
            P2PSessionConnectFail_t failure{};
            failure.m_steamIDRemote = CSteamID(receiver);
            failure.m_eP2PSessionError = 4;
            plat::steam::testing::PostToUser(from, P2PSessionConnectFail_t::k_iCallback, k_uAPICallInvalid, &failure,
                                             sizeof(failure));
        }
    }
}

// The first match is the oldest on that channel, as queued; packets on other channels are passed
// over and do not block it. The pointer is good only while the caller holds the mutex and leaves
// the deque unchanged.
const Incoming* NextReadable(NetworkingState& state, int32_t channel) {
    for (const Incoming& packet : state.readable)
        if (packet.channel == channel) return &packet;
    return nullptr;
}

// Queues a packet at a peer (held, with a request raised at it, until its session is open).
void DeliverToPeer(PeerQueues& peer, uint64_t peerId, uint64_t from, const void* data, uint32_t size, int32_t channel) {
    bool request = false;
    {
        NetworkingState& state = peer.state;
        std::lock_guard<std::mutex> lock(state.mutex);
        // The sender is not told: its SendP2PPacket still answers true, like a packet lost on the
        // way.
        if (peer.gone) return;
        // Run before the new packet is recorded, so that an expired request is cleared first and
        // this packet can raise a fresh one.
        ExpireHeld(state);
        Incoming packet{from, channel, {}, ZKKR::GetPerformanceCounter()};
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (size != 0) packet.bytes.assign(bytes, bytes + size);
        // What counts is whether the receiver has opened a session with the sender, not the
        // reverse.
        const bool open = state.sessions.count(from) != 0;
        (open ? state.readable : state.held).push_back(std::move(packet));
        // The insert succeeds only for a sender not yet waiting for an answer, which limits it to
        // one request.
        if (!open) request = state.requested.insert(from).second;
    }
    // Posted after the queue's lock is released.
    if (request) {
        P2PSessionRequest_t callback{};
        callback.m_steamIDRemote = CSteamID(from);
        plat::steam::testing::PostToUser(peerId, P2PSessionRequest_t::k_iCallback, k_uAPICallInvalid, &callback,
                                         sizeof(callback));
    }
}

class InProcessNetworking final : public ISteamNetworking {
public:
    // The default user's (peer 0) or a peer's.
    InProcessNetworking(NetworkingState* state, uint64_t peer) : m_state(state), m_peer(peer) {}

    // Records the send at the sender, then delivers it. If the default user sends to a peer, its
    // own side is now open, but the peer holds the packet until it accepts or sends back; that
    // reply is readable at the default user at once. True means the send was accepted, not that it
    // arrived: an id that belongs to nobody is logged and delivered nowhere.
    bool SendP2PPacket(CSteamID remote, const void* data, uint32_t size, EP2PSend sendType, int32_t channel) override {
        const uint64_t destination = remote.ConvertToUint64();
        const uint64_t from = m_peer != 0 ? m_peer : LocalUser();
        if (!Record(destination, from, data, size, sendType, channel)) return false;
        // Then on its way, outside the sender's lock (two users may send to each other at once).
        if (PeerQueues* peer = FindPeer(destination)) {
            DeliverToPeer(*peer, destination, from, data, size, channel);
        } else if (m_peer != 0 && destination == LocalUser()) {
            // Takes the test control's path, so a peer's unreliable packets are subject to the
            // seeded faults here too.
            plat::steam::testing::SendP2PFromPeer(from, data, size, sendType, channel);
        }
        return true;
    }

    // The sender's half of a send, done under its own lock: checks, log entry and opening of the
    // session. On false nothing has changed. The log keeps its own copy of the bytes, so the
    // caller may reuse its buffer.
    bool Record(uint64_t destination, uint64_t from, const void* data, uint32_t size, int32_t sendType,
                int32_t channel) {
        NetworkingState& state = *m_state;
        std::lock_guard<std::mutex> lock(state.mutex);
        if (m_peer != 0) {
            PeerQueues* self = FindPeer(m_peer);
            if (self == nullptr || self->gone) return false;
        }
        // A null pointer is accepted with size 0, which sends an empty packet.
        if (state.refuseSends || IsRefused(destination, size, sendType) || (size != 0 && data == nullptr)) return false;
        plat::steam::testing::P2PSend send;
        send.from = from;
        send.to = destination;
        send.sendType = sendType;
        send.channel = channel;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (size != 0) send.bytes.assign(bytes, bytes + size);
        state.sends.push_back(std::move(send));
        // Sending to a user opens the session with it, as accepting would.
        state.sessions.insert(destination);
        // The send answers a pending request from that user, so it must no longer be able to time
        // out.
        state.requested.erase(destination);
        ReleaseHeld(state, destination);
        return true;
    }

    // An empty packet answers true with size 0, so callers must go by the return value rather than
    // the size. On false the size is left untouched.
    bool IsP2PPacketAvailable(uint32_t* size, int32_t channel) override {
        NetworkingState& state = *m_state;
        std::lock_guard<std::mutex> lock(state.mutex);
        ExpireHeld(state);
        const Incoming* next = NextReadable(state, channel);
        if (next == nullptr) return false;
        if (size != nullptr) *size = static_cast<uint32_t>(next->bytes.size());
        return true;
    }

    bool ReadP2PPacket(void* destination, uint32_t destinationSize, uint32_t* size, CSteamID* remote,
                       int32_t channel) override {
        NetworkingState& state = *m_state;
        std::lock_guard<std::mutex> lock(state.mutex);
        for (auto it = state.readable.begin(); it != state.readable.end(); ++it) {
            if (it->channel != channel) continue;
            const uint32_t length = static_cast<uint32_t>(it->bytes.size());
            // Size and sender are written before the buffer is checked, so a caller can learn the
            // length from a failed read and retry with a larger buffer. They stay untouched when
            // the channel has no packet.
            if (size != nullptr) *size = length;
            if (remote != nullptr) *remote = CSteamID(it->from);
            if (length > destinationSize || (length != 0 && destination == nullptr)) return false;
            if (length != 0) std::memcpy(destination, it->bytes.data(), length);
            state.readable.erase(it);
            return true;
        }
        return false;
    }

    bool AcceptP2PSessionWithUser(CSteamID remote) override {
        const uint64_t user = remote.ConvertToUint64();
        if (user == 0) return false;
        NetworkingState& state = *m_state;
        std::lock_guard<std::mutex> lock(state.mutex);
        // Comes before the release so that a late accept does not make packets readable that have
        // already passed their time limit.
        ExpireHeld(state);
        // No request need be pending: accepting in advance lets the user's first packet become
        // readable directly.
        state.sessions.insert(user);
        state.requested.erase(user);
        ReleaseHeld(state, user);
        return true;
    }

    bool CloseP2PSessionWithUser(CSteamID remote) override {
        const uint64_t user = remote.ConvertToUint64();
        NetworkingState& state = *m_state;
        std::lock_guard<std::mutex> lock(state.mutex);
        const auto fromUser = [user](const Incoming& packet) { return packet.from == user; };
        // Evaluated before the packets are erased. The held queue is checked as well because an
        // expired packet removes the request while later packets of the same sender may still be
        // waiting. Stopping at the first hit leaves nothing behind, as an id is never in both
        // sets.
        const bool had = state.sessions.erase(user) != 0 || state.requested.erase(user) != 0 ||
                         std::any_of(state.held.begin(), state.held.end(), fromUser);
        state.readable.erase(std::remove_if(state.readable.begin(), state.readable.end(), fromUser),
                             state.readable.end());
        state.held.erase(std::remove_if(state.held.begin(), state.held.end(), fromUser), state.held.end());
        return had;
    }

private:
    // Not owned: points at the default user's state or into a PeerQueues in the registry.
    NetworkingState* m_state;
    uint64_t m_peer;
};

InProcessNetworking g_networking(&Networking(), 0);

// The peers' interface objects, kept apart from the registry under their own mutex; each points
// into that peer's PeerQueues, so both tables are filled and cleared together.
struct PeerInterfaces {
    std::mutex mutex;
    std::map<uint64_t, std::unique_ptr<InProcessNetworking>> interfaces;
};

PeerInterfaces& PeerInterfaceTable() {
    static PeerInterfaces* table = new PeerInterfaces();
    return *table;
}

}  // namespace SteamNetworkingDetail

// The client counts as running while SteamUtils() is not null. Only the access depends on it; the
// queues themselves are emptied by ResetNetworking.
ISteamNetworking* SteamNetworking() {
    return SteamUtils() == nullptr ? nullptr : &SteamNetworkingDetail::g_networking;
}

namespace plat::steam::testing {

// Clears the default user's state, then destroys every peer's queues and interfaces. Pointers
// obtained from PeerNetworking or FindPeer dangle afterwards.
void ResetNetworking() {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sends.clear();
    state.refuseSends = false;
    state.sessions.clear();
    state.requested.clear();
    state.readable.clear();
    state.held.clear();
    state.peerFailures.clear();
    state.faults = UnreliableFaults();
    state.unreliableCount = 0;
    // Taken and discarded, so failures from before the reset are not reported after it.
    SteamNetworkingDetail::DefaultFailures().Take();
    {
        SteamNetworkingDetail::PeerRegistry& registry = SteamNetworkingDetail::Peers();
        std::lock_guard<std::mutex> registryLock(registry.mutex);
        registry.peers.clear();
    }
    SteamNetworkingDetail::PeerInterfaces& table = SteamNetworkingDetail::PeerInterfaceTable();
    std::lock_guard<std::mutex> tableLock(table.mutex);
    table.interfaces.clear();
}

void AddPeerNetworking(uint64_t peer) {
    SteamNetworkingDetail::PeerRegistry& registry = SteamNetworkingDetail::Peers();
    SteamNetworkingDetail::PeerQueues* queues = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        std::unique_ptr<SteamNetworkingDetail::PeerQueues>& slot = registry.peers[peer];
        // Adding a known peer again keeps its queues, log and sessions as they are.
        if (slot) return;
        slot = std::make_unique<SteamNetworkingDetail::PeerQueues>();
        queues = slot.get();
        // Set before the interface exists, so that ExpireHeld names this peer, not the default
        // user, in its failures.
        queues->state.owner = peer;
    }
    SteamNetworkingDetail::PeerInterfaces& table = SteamNetworkingDetail::PeerInterfaceTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.interfaces[peer] = std::make_unique<SteamNetworkingDetail::InProcessNetworking>(&queues->state, peer);
}

ISteamNetworking* PeerNetworking(uint64_t peer) {
    SteamNetworkingDetail::PeerInterfaces& table = SteamNetworkingDetail::PeerInterfaceTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.interfaces.find(peer);
    return it == table.interfaces.end() ? nullptr : it->second.get();
}

// Sessions and waiting packets go, but the log of sends stays readable through PeerP2PSends, and
// the registry entry remains until the reset.
void VanishPeerNetworking(uint64_t peer) {
    SteamNetworkingDetail::PeerQueues* queues = SteamNetworkingDetail::FindPeer(peer);
    if (queues == nullptr) return;
    std::lock_guard<std::mutex> lock(queues->state.mutex);
    queues->gone = true;
    queues->state.readable.clear();
    queues->state.held.clear();
    queues->state.sessions.clear();
    queues->state.requested.clear();
}

// A copy, so the caller can examine it while traffic continues. An unknown peer gives the same
// empty list as one that sent nothing.
std::vector<P2PSend> PeerP2PSends(uint64_t peer) {
    SteamNetworkingDetail::PeerQueues* queues = SteamNetworkingDetail::FindPeer(peer);
    if (queues == nullptr) return {};
    std::lock_guard<std::mutex> lock(queues->state.mutex);
    return queues->state.sends;
}

std::vector<uint64_t> PeerP2PSessions(uint64_t peer) {
    SteamNetworkingDetail::PeerQueues* queues = SteamNetworkingDetail::FindPeer(peer);
    if (queues == nullptr) return {};
    std::lock_guard<std::mutex> lock(queues->state.mutex);
    return std::vector<uint64_t>(queues->state.sessions.begin(), queues->state.sessions.end());
}

void SetUnreliableFaults(const UnreliableFaults& faults) {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.faults = faults;
    // Restarting the count makes the intervals predictable: with dropEvery 3, the third and sixth
    // unreliable packets after this call are lost.
    state.unreliableCount = 0;
}

void ExpireHeldP2PPackets() {
    {
        SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
        std::lock_guard<std::mutex> lock(state.mutex);
        SteamNetworkingDetail::ExpireHeld(state);
    }
    // The pointers are collected under the registry lock and the queues locked only after its
    // release, because Record locks a queue first and then the registry.
    std::vector<SteamNetworkingDetail::PeerQueues*> peers;
    {
        SteamNetworkingDetail::PeerRegistry& registry = SteamNetworkingDetail::Peers();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto& entry : registry.peers) peers.push_back(entry.second.get());
    }
    for (SteamNetworkingDetail::PeerQueues* peer : peers) {
        std::lock_guard<std::mutex> lock(peer->state.mutex);
        SteamNetworkingDetail::ExpireHeld(peer->state);
    }
    // The default user's own failures, raised with no queue locked.
    for (uint64_t remote : SteamNetworkingDetail::DefaultFailures().Take()) {
        P2PSessionConnectFail_t failure{};
        failure.m_steamIDRemote = CSteamID(remote);
        failure.m_eP2PSessionError = 4;
        PostCallback(P2PSessionConnectFail_t::k_iCallback, &failure, sizeof(failure));
    }
}

// Covers only packets that expired in the default user's queues, as each peer's state keeps a list
// of its own.
std::vector<P2PFailure> GetP2PFailuresAtPeers() {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.peerFailures;
}

std::vector<P2PSend> GetP2PSends() {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.sends;
}

void ClearP2PSends() {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sends.clear();
}

// Affects only what the default user sends; peers' sends and incoming packets carry on.
void RefuseP2PSends(bool refuse) {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.refuseSends = refuse;
}

// A peer's packet arriving at the default user. It applies the same holding rules as
// DeliverToPeer, with the seeded faults added for unreliable sends. True is answered even for a
// packet that the faults drop.
bool SendP2PFromPeer(uint64_t from, const void* data, uint32_t size, int32_t sendType, int32_t channel) {
    if (from == 0 || SteamNetworkingDetail::IsRefused(SteamNetworkingDetail::LocalUser(), size, sendType)) return false;
    if (size != 0 && data == nullptr) return false;
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    bool request = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        SteamNetworkingDetail::ExpireHeld(state);
        SteamNetworkingDetail::Incoming packet{from, channel, {}, ZKKR::GetPerformanceCounter()};
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (size != 0) packet.bytes.assign(bytes, bytes + size);
        int copies = 1;
        bool reorder = false;
        if (sendType == k_EP2PSendUnreliable || sendType == k_EP2PSendUnreliableNoDelay) {
            const uint32_t n = ++state.unreliableCount;
            const UnreliableFaults& faults = state.faults;
            // Leaves before anything is queued or recorded, so a lost first packet raises no
            // session request. A drop also wins when a duplicate or reorder falls on the same
            // count.
            if (faults.dropEvery != 0 && n % faults.dropEvery == 0) return true;  // sent, and lost
            if (faults.duplicateEvery != 0 && n % faults.duplicateEvery == 0) copies = 2;
            reorder = faults.reorderEvery != 0 && n % faults.reorderEvery == 0;
        }
        const bool open = state.sessions.count(from) != 0;
        std::deque<SteamNetworkingDetail::Incoming>& queue = open ? state.readable : state.held;
        // With A and B queued, a packet C that is both duplicated and reordered gives A, C, B, C:
        // only the first copy overtakes. The packet overtaken is the last in the deque, whatever
        // its sender or channel.
        for (int i = 0; i < copies; ++i) {
            // Reordered: overtakes the packet queued last, when there is one.
            if (reorder && i == 0 && !queue.empty()) queue.insert(queue.end() - 1, packet);
            else queue.push_back(packet);
        }
        if (!open) request = state.requested.insert(from).second;
    }
    // Posted outside the lock: callback delivery holds the client's lock while handlers accept.
    if (request) {
        P2PSessionRequest_t callback{};
        callback.m_steamIDRemote = CSteamID(from);
        PostCallback(P2PSessionRequest_t::k_iCallback, &callback, sizeof(callback));
    }
    return true;
}

// Ids in ascending order, not in the order the sessions were opened.
std::vector<uint64_t> GetP2PSessions() {
    SteamNetworkingDetail::NetworkingState& state = SteamNetworkingDetail::Networking();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::vector<uint64_t>(state.sessions.begin(), state.sessions.end());
}

}  // namespace plat::steam::testing
