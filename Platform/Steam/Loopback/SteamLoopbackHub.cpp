#include "Platform/Steam/Loopback/SteamLoopbackHub.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Kernel/Winsock.h"
#include "Platform/Steam/Loopback/SteamHubFrame.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamHub.h"
#include "Platform/Steam/SteamHubInternal.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"

namespace SteamLoopbackHubDetail {

namespace ws = plat::winsock;
using plat::steam::loopback::Frame;
using plat::steam::loopback::FrameType;
using plat::steam::loopback::SteamHubFrameReader;

struct Connection {
    ws::SOCKET socket = ws::INVALID_SOCKET;
    SteamHubFrameReader reader;
    std::vector<uint8_t> unsent;
    size_t unsentAt = 0;
    plat::steam::Context* user = nullptr;  // after the greeting
    bool closing = false;                  // close once the unsent bytes are out
    bool dead = false;
    // A reordered unreliable packet, sent after the sender's next one (or at the end of the cycle).
    std::vector<Frame> heldBack;
};

struct MailWaiter {
    Connection* connection;
    uint32_t request;
    std::string name;
};

}  // namespace SteamLoopbackHubDetail

namespace plat::steam {

struct LoopbackHub::Impl {
    using Frame = plat::steam::loopback::Frame;
    using FrameType = plat::steam::loopback::FrameType;
    using SteamHubFrameReader = plat::steam::loopback::SteamHubFrameReader;
    plat::winsock::SOCKET listener = plat::winsock::INVALID_SOCKET;
    uint16_t port = 0;
    Faults faults;
    std::mt19937 random;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> clients{0};
    std::atomic<int32_t> badFrames{0};
    std::atomic<uint32_t> lost{0}, doubled{0}, heldBack{0};

    // Test control asked from other threads, carried out by the hub's thread.
    std::mutex controlMutex;
    std::vector<std::pair<uint64_t, bool>> serverChanges;
    std::set<uint64_t> greeted;  // the ids of the open, greeted connections

    std::vector<std::unique_ptr<SteamLoopbackHubDetail::Connection>> connections;
    std::map<std::string, std::vector<uint8_t>> mailbox;
    std::vector<SteamLoopbackHubDetail::MailWaiter> mailWaiters;

    void Run();
    void Accept();
    bool Read(SteamLoopbackHubDetail::Connection& connection);
    void Serve(SteamLoopbackHubDetail::Connection& connection, Frame& frame);
    void SendPacket(SteamLoopbackHubDetail::Connection& connection, Frame& frame);
    void Pump(SteamLoopbackHubDetail::Connection& connection);
    void Flush(SteamLoopbackHubDetail::Connection& connection);
    void Close(SteamLoopbackHubDetail::Connection& connection);
    SteamLoopbackHubDetail::Connection* FindUser(uint64_t user);
    bool Roll(uint32_t percent) { return percent != 0 && random() % 100 < percent; }
};

}  // namespace plat::steam

namespace SteamLoopbackHubDetail {

void Queue(Connection& connection, const Frame& frame) {
    plat::steam::loopback::AppendFrame(frame, connection.unsent);
}

Frame ReplyTo(const Frame& request) {
    Frame reply;
    reply.type = FrameType::Reply;
    reply.request = request.request;
    return reply;
}

}  // namespace SteamLoopbackHubDetail

using SteamLoopbackHubDetail::Connection;

void plat::steam::LoopbackHub::Impl::Close(Connection& connection) {
    namespace ws = plat::winsock;
    if (connection.dead) return;
    connection.dead = true;
    ws::closesocket(connection.socket);
    for (auto it = mailWaiters.begin(); it != mailWaiters.end();)
        it = it->connection == &connection ? mailWaiters.erase(it) : it + 1;
    if (connection.user != nullptr) {
        {
            std::lock_guard<std::mutex> lock(controlMutex);
            greeted.erase(connection.user->SteamId());
        }
        plat::steam::Hub::Vanish(*connection.user);
        clients.fetch_sub(1);
    }
}

Connection* plat::steam::LoopbackHub::Impl::FindUser(uint64_t user) {
    for (auto& connection : connections)
        if (!connection->dead && connection->user != nullptr && connection->user->SteamId() == user)
            return connection.get();
    return nullptr;
}

void plat::steam::LoopbackHub::Impl::Accept() {
    namespace ws = plat::winsock;
    const ws::SOCKET socket = ws::accept(listener, nullptr, nullptr);
    if (socket == ws::INVALID_SOCKET) return;
    uint32_t nonBlocking = 1;
    ws::ioctlsocket(socket, ws::WS_FIONBIO, &nonBlocking);
    const int32_t noDelay = 1;
    ws::setsockopt(socket, ws::WS_IPPROTO_TCP, ws::WS_TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                   sizeof(noDelay));
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connections.push_back(std::move(connection));
}

// False when the peer closed or sent a bad frame.
bool plat::steam::LoopbackHub::Impl::Read(Connection& connection) {
    namespace ws = plat::winsock;
    uint8_t buffer[64 * 1024];
    const int32_t got = ws::recv(connection.socket, reinterpret_cast<char*>(buffer), int32_t(sizeof(buffer)), 0);
    if (got == 0) return false;
    if (got < 0) return ws::WSAGetLastError() == ws::WSAEWOULDBLOCK;
    connection.reader.Feed(buffer, size_t(got));
    Frame frame;
    SteamHubFrameReader::Status status;
    while ((status = connection.reader.Next(frame)) == SteamHubFrameReader::Status::Ready) {
        if (connection.closing) continue;
        Serve(connection, frame);
    }
    if (status != SteamHubFrameReader::Status::NeedMore) {
        badFrames.fetch_add(1);
        return false;
    }
    return true;
}

void plat::steam::LoopbackHub::Impl::SendPacket(Connection& connection, Frame& frame) {
    Frame reply = SteamLoopbackHubDetail::ReplyTo(frame);
    ISteamNetworking* networking = connection.user->Networking();
    const bool unreliable = frame.small == k_EP2PSendUnreliable || frame.small == k_EP2PSendUnreliableNoDelay;
    const auto send = [&](const Frame& packet) {
        return networking != nullptr &&
               networking->SendP2PPacket(CSteamID(packet.user), packet.payload.data(), uint32_t(packet.payload.size()),
                                         EP2PSend(packet.small), packet.value);
    };
    bool sent = false;
    if (unreliable && Roll(faults.lossPercent)) {
        sent = true;  // accepted, and lost on the way
        lost.fetch_add(1);
    } else if (unreliable && Roll(faults.reorderPercent)) {
        sent = true;
        heldBack.fetch_add(1);
        connection.heldBack.push_back(frame);
    } else {
        sent = send(frame);
        if (sent && unreliable && Roll(faults.duplicatePercent)) {
            send(frame);
            doubled.fetch_add(1);
        }
        if (sent) {
            for (const Frame& held : connection.heldBack) send(held);
            connection.heldBack.clear();
        }
    }
    reply.value = sent ? 1 : 0;
    Pump(connection);
    SteamLoopbackHubDetail::Queue(connection, reply);
}

void plat::steam::LoopbackHub::Impl::Serve(Connection& connection, Frame& frame) {
    using SteamLoopbackHubDetail::Queue;
    using SteamLoopbackHubDetail::ReplyTo;
    if (connection.user == nullptr) {
        Frame welcome;
        welcome.type = FrameType::Welcome;
        if (frame.type != FrameType::Hello) {
            badFrames.fetch_add(1);
            connection.closing = true;
            return;
        }
        const std::string name(frame.payload.begin(), frame.payload.end());
        connection.user = plat::steam::testing::AddPeerWithId(frame.user, name);
        if (connection.user != nullptr) plat::steam::testing::StopLoggingPeerSends(frame.user);
        welcome.value = connection.user != nullptr ? 1 : 0;
        Queue(connection, welcome);
        if (connection.user == nullptr) {
            connection.closing = true;
        } else {
            std::lock_guard<std::mutex> lock(controlMutex);
            greeted.insert(frame.user);
            clients.fetch_add(1);
        }
        return;
    }
    plat::steam::Context& user = *connection.user;
    Frame reply = ReplyTo(frame);
    switch (frame.type) {
        case FrameType::CreateLobby:
            reply.user = user.Matchmaking()->CreateLobby(ELobbyType(frame.small), frame.value);
            break;
        case FrameType::JoinLobby:
            reply.user = user.Matchmaking()->JoinLobby(CSteamID(frame.user));
            break;
        case FrameType::LeaveLobby:
            user.Matchmaking()->LeaveLobby(CSteamID(frame.user));
            return;
        case FrameType::LobbyMemberCount:
            reply.value = user.Matchmaking()->GetNumLobbyMembers(CSteamID(frame.user));
            break;
        case FrameType::LobbyMember:
            reply.user = user.Matchmaking()->GetLobbyMemberByIndex(CSteamID(frame.user), frame.value).ConvertToUint64();
            break;
        case FrameType::LobbyOwner:
            reply.user = user.Matchmaking()->GetLobbyOwner(CSteamID(frame.user)).ConvertToUint64();
            break;
        case FrameType::FriendName: {
            const std::string name = user.Friends()->GetFriendPersonaName(CSteamID(frame.user));
            reply.payload.assign(name.begin(), name.end());
            break;
        }
        case FrameType::UserInSource: {
            if (frame.payload.size() != 8) {
                reply.value = 0;
                break;
            }
            uint64_t source = 0;
            for (int i = 7; i >= 0; --i) source = source << 8 | frame.payload[size_t(i)];
            reply.value = user.Friends()->IsUserInSource(CSteamID(frame.user), CSteamID(source)) ? 1 : 0;
            break;
        }
        case FrameType::SendPacket:
            SendPacket(connection, frame);
            return;
        case FrameType::AcceptSession:
            reply.value = user.Networking()->AcceptP2PSessionWithUser(CSteamID(frame.user)) ? 1 : 0;
            break;
        case FrameType::CloseSession:
            reply.value = user.Networking()->CloseP2PSessionWithUser(CSteamID(frame.user)) ? 1 : 0;
            break;
        case FrameType::MailPut: {
            size_t zero = 0;
            while (zero < frame.payload.size() && frame.payload[zero] != 0) ++zero;
            if (zero == frame.payload.size()) return;  // no name's end: nothing to file
            const std::string name(frame.payload.begin(), frame.payload.begin() + std::ptrdiff_t(zero));
            std::vector<uint8_t>& blob = mailbox[name];
            blob.assign(frame.payload.begin() + std::ptrdiff_t(zero) + 1, frame.payload.end());
            for (auto it = mailWaiters.begin(); it != mailWaiters.end();) {
                if (it->name != name) {
                    ++it;
                    continue;
                }
                Frame answer;
                answer.type = FrameType::Reply;
                answer.request = it->request;
                answer.value = 1;
                answer.payload = blob;
                Queue(*it->connection, answer);
                it = mailWaiters.erase(it);
            }
            return;
        }
        case FrameType::MailGet: {
            const std::string name(frame.payload.begin(), frame.payload.end());
            auto found = mailbox.find(name);
            if (found == mailbox.end() && frame.small == 1) {
                mailWaiters.push_back({&connection, frame.request, name});
                return;
            }
            if (found != mailbox.end()) {
                reply.value = 1;
                reply.payload = found->second;
            }
            break;
        }
        default:
            // A frame only the hub sends, or a second greeting: the client is broken.
            badFrames.fetch_add(1);
            connection.closing = true;
            return;
    }
    // What the user had waiting goes first: a reply never overtakes an earlier callback or packet.
    Pump(connection);
    Queue(connection, reply);
}

// Hands the user's callbacks and readable packets to its connection.
void plat::steam::LoopbackHub::Impl::Pump(Connection& connection) {
    if (connection.user == nullptr || connection.dead) return;
    plat::steam::Context& user = *connection.user;
    for (Frame& held : connection.heldBack) {
        ISteamNetworking* networking = user.Networking();
        if (networking != nullptr)
            networking->SendP2PPacket(CSteamID(held.user), held.payload.data(), uint32_t(held.payload.size()),
                                      EP2PSend(held.small), held.value);
    }
    connection.heldBack.clear();
    user.RunCallbacks();
    for (plat::steam::ReceivedCallback& entry : user.TakeCallbacks()) {
        Frame frame;
        frame.type = FrameType::Callback;
        frame.value = entry.id;
        frame.user = entry.call;
        frame.payload = std::move(entry.bytes);
        SteamLoopbackHubDetail::Queue(connection, frame);
    }
    for (plat::steam::testing::P2PSend& packet : plat::steam::testing::TakePeerReadable(user.SteamId())) {
        if (connection.unsent.size() - connection.unsentAt + packet.bytes.size() > kMaxUnsentBytes) {
            // The receiver is not keeping up: the packet is lost and its sender hears of it.
            if (Connection* sender = FindUser(packet.from)) {
                P2PSessionConnectFail_t failure{};
                failure.m_steamIDRemote = CSteamID(user.SteamId());
                failure.m_eP2PSessionError = kQueueFullError;
                Frame frame;
                frame.type = FrameType::Callback;
                frame.value = P2PSessionConnectFail_t::k_iCallback;
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&failure);
                frame.payload.assign(bytes, bytes + sizeof(failure));
                SteamLoopbackHubDetail::Queue(*sender, frame);
            }
            continue;
        }
        Frame frame;
        frame.type = FrameType::Packet;
        frame.user = packet.from;
        frame.value = packet.channel;
        frame.payload = std::move(packet.bytes);
        SteamLoopbackHubDetail::Queue(connection, frame);
    }
}

void plat::steam::LoopbackHub::Impl::Flush(Connection& connection) {
    namespace ws = plat::winsock;
    while (!connection.dead && connection.unsentAt < connection.unsent.size()) {
        const size_t left = connection.unsent.size() - connection.unsentAt;
        const int32_t sent = ws::send(connection.socket, reinterpret_cast<const char*>(connection.unsent.data() + connection.unsentAt),
                                      int32_t(std::min<size_t>(left, 1 << 20)), 0);
        if (sent <= 0) {
            if (sent < 0 && ws::WSAGetLastError() == ws::WSAEWOULDBLOCK) break;
            Close(connection);
            return;
        }
        connection.unsentAt += size_t(sent);
    }
    if (connection.unsentAt == connection.unsent.size()) {
        connection.unsent.clear();
        connection.unsentAt = 0;
        if (connection.closing) Close(connection);
    }
}

void plat::steam::LoopbackHub::Impl::Run() {
    namespace ws = plat::winsock;
    while (!stop.load()) {
        ws::fd_set readable;
        ws::FdZero(&readable);
        ws::FdSetAdd(listener, &readable);
        ws::fd_set writable;
        ws::FdZero(&writable);
        for (auto& connection : connections) {
            if (connection->dead) continue;
            ws::FdSetAdd(connection->socket, &readable);
            if (connection->unsentAt < connection->unsent.size()) ws::FdSetAdd(connection->socket, &writable);
        }
        // A short wait bounds how late a callback raised by another user reaches its client.
        const ws::timeval wait{0, 2000};
        if (ws::select(0, &readable, &writable, nullptr, &wait) < 0) break;
        if (ws::FdIsSet(listener, &readable) && connections.size() < size_t(ws::WS_FD_SETSIZE - 1)) Accept();
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& connection = *connections[i];
            if (connection.dead || !ws::FdIsSet(connection.socket, &readable)) continue;
            if (!Read(connection)) Close(connection);
        }
        {
            std::lock_guard<std::mutex> lock(controlMutex);
            for (const auto& change : serverChanges) {
                if (Connection* connection = FindUser(change.first)) {
                    Frame frame;
                    frame.type = FrameType::ServersConnected;
                    frame.value = change.second ? 1 : 0;
                    SteamLoopbackHubDetail::Queue(*connection, frame);
                }
            }
            serverChanges.clear();
        }
        for (auto& connection : connections) Pump(*connection);
        for (auto& connection : connections) Flush(*connection);
        for (auto it = connections.begin(); it != connections.end();)
            it = (*it)->dead ? connections.erase(it) : it + 1;
    }
    for (auto& connection : connections) Close(*connection);
    connections.clear();
}

namespace plat::steam {

std::unique_ptr<LoopbackHub> LoopbackHub::ListenLoopback(uint16_t port, const Faults& faults) {
    namespace ws = plat::winsock;
    ws::WSADATA data{};
    if (ws::WSAStartup(0x0202, &data) != 0) return nullptr;
    const ws::SOCKET listener = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, ws::WS_IPPROTO_TCP);
    if (listener == ws::INVALID_SOCKET) {
        ws::WSACleanup();
        return nullptr;
    }
    // 127.0.0.1 only: the hub trusts whoever connects.
    const ws::sockaddr_in where = ws::MakeIPv4Address(0x7F000001u, port);
    ws::sockaddr_in bound{};
    int32_t length = sizeof(bound);
    if (ws::bind(listener, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)) != 0 ||
        ws::listen(listener, 16) != 0 ||
        ws::getsockname(listener, reinterpret_cast<ws::sockaddr*>(&bound), &length) != 0) {
        ws::closesocket(listener);
        ws::WSACleanup();
        return nullptr;
    }
    auto* impl = new Impl();
    impl->listener = listener;
    impl->port = __builtin_bswap16(bound.sin_port);
    impl->faults = faults;
    impl->random.seed(faults.seed);
    std::unique_ptr<LoopbackHub> hub(new LoopbackHub(impl));
    impl->thread = std::thread([impl] { impl->Run(); });
    return hub;
}

LoopbackHub::~LoopbackHub() {
    m_impl->stop.store(true);
    if (m_impl->thread.joinable()) m_impl->thread.join();
    plat::winsock::closesocket(m_impl->listener);
    plat::winsock::WSACleanup();
    delete m_impl;
}

uint16_t LoopbackHub::Port() const { return m_impl->port; }
int32_t LoopbackHub::ClientCount() const { return m_impl->clients.load(); }
int32_t LoopbackHub::ClosedForBadFrames() const { return m_impl->badFrames.load(); }

LoopbackHub::FaultCounts LoopbackHub::GetFaultCounts() const {
    FaultCounts counts;
    counts.lost = m_impl->lost.load();
    counts.doubled = m_impl->doubled.load();
    counts.heldBack = m_impl->heldBack.load();
    return counts;
}

bool LoopbackHub::SetServersConnected(uint64_t user, bool connected) {
    std::lock_guard<std::mutex> lock(m_impl->controlMutex);
    if (m_impl->greeted.count(user) == 0) return false;
    m_impl->serverChanges.push_back({user, connected});
    return true;
}

}  // namespace plat::steam
