#include "Platform/Steam/Loopback/SteamLoopbackClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "Platform/Kernel/Winsock.h"
#include "Platform/Steam/Loopback/SteamHubFrame.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamHubInternal.h"
#include "Platform/Steam/SteamIdText.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamLoopbackClientDetail {

namespace ws = plat::winsock;
using plat::steam::loopback::Frame;
using plat::steam::loopback::FrameType;

struct Incoming {
    uint64_t from;
    int32_t channel;
    std::vector<uint8_t> bytes;
};

class RemoteMatchmaking;
class RemoteNetworking;
class RemoteFriends;

}  // namespace SteamLoopbackClientDetail

namespace plat::steam {

struct LoopbackClient::Impl {
    using Frame = plat::steam::loopback::Frame;
    using FrameType = plat::steam::loopback::FrameType;
    using SteamHubFrameReader = plat::steam::loopback::SteamHubFrameReader;
    plat::winsock::SOCKET socket = plat::winsock::INVALID_SOCKET;
    uint64_t id = 0;
    std::string name;
    std::thread reader;
    std::atomic<bool> connected{false};
    bool installed = false;

    std::mutex writeMutex;  // one frame at a time on the socket

    std::mutex mutex;  // everything below
    std::condition_variable changed;
    uint32_t nextRequest = 1;
    std::map<uint32_t, Frame> replies;
    std::vector<ReceivedCallback> inbound;   // arrived, not yet handed out
    std::vector<ReceivedCallback> received;  // handed out by RunCallbacks, not yet taken
    std::deque<SteamLoopbackClientDetail::Incoming> readable;
    std::map<uint64_t, size_t> queuedPerSender;
    std::map<uint64_t, bool> overflowReported;
    std::map<uint64_t, std::string> names;  // stable storage for the names handed out
    uint64_t activity = 0;

    std::unique_ptr<SteamLoopbackClientDetail::RemoteMatchmaking> matchmaking;
    std::unique_ptr<SteamLoopbackClientDetail::RemoteNetworking> networking;
    std::unique_ptr<SteamLoopbackClientDetail::RemoteFriends> friends;

    bool Write(const Frame& frame);
    // Sends the request and waits for its reply; false when none came.
    bool Call(Frame request, Frame* reply, int32_t milliseconds = plat::steam::LoopbackClient::kReplySeconds * 1000);
    void ReadLoop();
    void OnFrame(Frame& frame);
};

}  // namespace plat::steam

namespace SteamLoopbackClientDetail {

bool SendAll(ws::SOCKET socket, const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const int32_t sent = ws::send(socket, reinterpret_cast<const char*>(bytes.data() + at),
                                      int32_t(std::min<size_t>(bytes.size() - at, 1 << 20)), 0);
        if (sent <= 0) return false;
        at += size_t(sent);
    }
    return true;
}

bool IsRefusedLocally(uint64_t destination, uint32_t size, int32_t sendType) {
    if (destination == 0) return true;
    if (sendType == k_EP2PSendUnreliable || sendType == k_EP2PSendUnreliableNoDelay)
        return size > k_cbMaxSteamP2PUnreliablePacket;
    if (sendType == k_EP2PSendReliable || sendType == k_EP2PSendReliableWithBuffering)
        return size > k_cbMaxSteamP2PReliablePacket;
    return true;
}

class RemoteMatchmaking final : public ISteamMatchmaking {
public:
    explicit RemoteMatchmaking(plat::steam::LoopbackClient::Impl* client) : m_client(client) {}
    SteamAPICall_t CreateLobby(ELobbyType lobbyType, int32_t maxMembers) override {
        Frame request, reply;
        request.type = FrameType::CreateLobby;
        request.small = uint16_t(lobbyType);
        request.value = maxMembers;
        return m_client->Call(request, &reply) ? reply.user : k_uAPICallInvalid;
    }
    SteamAPICall_t JoinLobby(CSteamID lobby) override { return Ask(FrameType::JoinLobby, lobby, 0).user; }
    void LeaveLobby(CSteamID lobby) override {
        Frame request;
        request.type = FrameType::LeaveLobby;
        request.user = lobby.ConvertToUint64();
        m_client->Write(request);
    }
    int32_t GetNumLobbyMembers(CSteamID lobby) override { return Ask(FrameType::LobbyMemberCount, lobby, 0).value; }
    CSteamID GetLobbyMemberByIndex(CSteamID lobby, int32_t index) override {
        return CSteamID(Ask(FrameType::LobbyMember, lobby, index).user);
    }
    CSteamID GetLobbyOwner(CSteamID lobby) override { return CSteamID(Ask(FrameType::LobbyOwner, lobby, 0).user); }

private:
    // The reply, or one of zeroes when none came.
    Frame Ask(FrameType type, CSteamID lobby, int32_t value) {
        Frame request, reply;
        request.type = type;
        request.user = lobby.ConvertToUint64();
        request.value = value;
        if (!m_client->Call(request, &reply)) return Frame();
        return reply;
    }
    plat::steam::LoopbackClient::Impl* m_client;
};

class RemoteNetworking final : public ISteamNetworking {
public:
    explicit RemoteNetworking(plat::steam::LoopbackClient::Impl* client) : m_client(client) {}
    bool SendP2PPacket(CSteamID remote, const void* data, uint32_t size, EP2PSend sendType, int32_t channel) override {
        if (IsRefusedLocally(remote.ConvertToUint64(), size, sendType) || (size != 0 && data == nullptr)) return false;
        Frame request, reply;
        request.type = FrameType::SendPacket;
        request.user = remote.ConvertToUint64();
        request.small = uint16_t(sendType);
        request.value = channel;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (size != 0) request.payload.assign(bytes, bytes + size);
        return m_client->Call(std::move(request), &reply) && reply.value != 0;
    }
    bool IsP2PPacketAvailable(uint32_t* size, int32_t channel) override {
        std::lock_guard<std::mutex> lock(m_client->mutex);
        for (const Incoming& packet : m_client->readable) {
            if (packet.channel != channel) continue;
            if (size != nullptr) *size = uint32_t(packet.bytes.size());
            return true;
        }
        return false;
    }
    bool ReadP2PPacket(void* destination, uint32_t destinationSize, uint32_t* size, CSteamID* remote,
                       int32_t channel) override {
        std::lock_guard<std::mutex> lock(m_client->mutex);
        for (auto it = m_client->readable.begin(); it != m_client->readable.end(); ++it) {
            if (it->channel != channel) continue;
            const uint32_t length = uint32_t(it->bytes.size());
            if (size != nullptr) *size = length;
            if (remote != nullptr) *remote = CSteamID(it->from);
            if (length > destinationSize || (length != 0 && destination == nullptr)) return false;
            if (length != 0) std::memcpy(destination, it->bytes.data(), length);
            size_t& queued = m_client->queuedPerSender[it->from];
            if (queued != 0) --queued;
            if (queued < plat::steam::LoopbackClient::kMaxQueuedPerSender) m_client->overflowReported[it->from] = false;
            m_client->readable.erase(it);
            return true;
        }
        return false;
    }
    bool AcceptP2PSessionWithUser(CSteamID remote) override { return Ask(FrameType::AcceptSession, remote); }
    bool CloseP2PSessionWithUser(CSteamID remote) override {
        const uint64_t user = remote.ConvertToUint64();
        const bool had = Ask(FrameType::CloseSession, remote);
        std::lock_guard<std::mutex> lock(m_client->mutex);
        for (auto it = m_client->readable.begin(); it != m_client->readable.end();)
            it = it->from == user ? m_client->readable.erase(it) : it + 1;
        m_client->queuedPerSender.erase(user);
        m_client->overflowReported.erase(user);
        return had;
    }

private:
    bool Ask(FrameType type, CSteamID user) {
        if (user.ConvertToUint64() == 0) return false;
        Frame request, reply;
        request.type = type;
        request.user = user.ConvertToUint64();
        return m_client->Call(request, &reply) && reply.value != 0;
    }
    plat::steam::LoopbackClient::Impl* m_client;
};

class RemoteFriends final : public ISteamFriends {
public:
    explicit RemoteFriends(plat::steam::LoopbackClient::Impl* client) : m_client(client) {}
    const char* GetPersonaName() override { return m_client->name.c_str(); }
    const char* GetFriendPersonaName(CSteamID user) override { return NameOf(m_client, user.ConvertToUint64()); }
    bool IsUserInSource(CSteamID user, CSteamID source) override {
        return InSource(m_client, user.ConvertToUint64(), source.ConvertToUint64());
    }
    void ActivateGameOverlayToUser(const char*, CSteamID) override {}
    void SetPlayedWith(CSteamID) override {}

    static const char* NameOf(plat::steam::LoopbackClient::Impl* client, uint64_t user) {
        if (user == client->id) return client->name.c_str();
        Frame request, reply;
        request.type = FrameType::FriendName;
        request.user = user;
        std::string name;
        if (client->Call(request, &reply)) name.assign(reply.payload.begin(), reply.payload.end());
        std::lock_guard<std::mutex> lock(client->mutex);
        // The same storage for the user from here on, so an earlier answer stays readable.
        std::string& kept = client->names[user];
        kept = name;
        return kept.c_str();
    }
    static bool InSource(plat::steam::LoopbackClient::Impl* client, uint64_t user, uint64_t source) {
        Frame request, reply;
        request.type = FrameType::UserInSource;
        request.user = user;
        for (int shift = 0; shift < 64; shift += 8) request.payload.push_back(uint8_t(source >> shift));
        return client->Call(request, &reply) && reply.value != 0;
    }

private:
    plat::steam::LoopbackClient::Impl* m_client;
};

// The installed client; the process has one user.
std::atomic<plat::steam::LoopbackClient::Impl*> g_installed{nullptr};
plat::steam::testing::RemoteBackend g_backend;

const char* InstalledFriendName(uint64_t user) {
    plat::steam::LoopbackClient::Impl* client = g_installed.load();
    return client != nullptr ? RemoteFriends::NameOf(client, user) : "";
}
bool InstalledUserInSource(uint64_t user, uint64_t source) {
    plat::steam::LoopbackClient::Impl* client = g_installed.load();
    return client != nullptr && RemoteFriends::InSource(client, user, source);
}
void InstalledBeforeRunCallbacks() {
    plat::steam::LoopbackClient::Impl* client = g_installed.load();
    if (client == nullptr) return;
    std::vector<plat::steam::ReceivedCallback> arrived;
    {
        std::lock_guard<std::mutex> lock(client->mutex);
        arrived.swap(client->inbound);
    }
    for (const plat::steam::ReceivedCallback& entry : arrived) {
        const void* data = entry.bytes.empty() ? nullptr : entry.bytes.data();
        if (entry.call != k_uAPICallInvalid)
            plat::steam::testing::PostCallResultToDefault(entry.call, entry.id, data, uint32_t(entry.bytes.size()));
        else
            plat::steam::testing::PostCallback(entry.id, data, uint32_t(entry.bytes.size()));
    }
}

}  // namespace SteamLoopbackClientDetail

bool plat::steam::LoopbackClient::Impl::Write(const Frame& frame) {
    std::vector<uint8_t> bytes;
    if (!plat::steam::loopback::AppendFrame(frame, bytes)) return false;
    std::lock_guard<std::mutex> lock(writeMutex);
    if (!connected.load()) return false;
    return SteamLoopbackClientDetail::SendAll(socket, bytes);
}

bool plat::steam::LoopbackClient::Impl::Call(Frame request, Frame* reply, int32_t milliseconds) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        request.request = nextRequest++;
        if (nextRequest == 0) nextRequest = 1;
    }
    const uint32_t number = request.request;
    if (!Write(request)) return false;
    std::unique_lock<std::mutex> lock(mutex);
    const bool answered = changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        return replies.count(number) != 0 || !connected.load();
    });
    auto it = replies.find(number);
    if (!answered || it == replies.end()) return false;
    *reply = std::move(it->second);
    replies.erase(it);
    return true;
}

void plat::steam::LoopbackClient::Impl::OnFrame(Frame& frame) {
    std::unique_lock<std::mutex> lock(mutex);
    ++activity;
    switch (frame.type) {
        case FrameType::Reply:
            replies[frame.request] = std::move(frame);
            break;
        case FrameType::Callback: {
            ReceivedCallback entry;
            entry.id = frame.value;
            entry.call = frame.user;
            entry.bytes = std::move(frame.payload);
            inbound.push_back(std::move(entry));
            break;
        }
        case FrameType::Packet: {
            size_t& queued = queuedPerSender[frame.user];
            if (queued >= plat::steam::LoopbackClient::kMaxQueuedPerSender) {
                bool& reported = overflowReported[frame.user];
                if (!reported) {
                    reported = true;
                    P2PSessionConnectFail_t failure{};
                    failure.m_steamIDRemote = CSteamID(frame.user);
                    failure.m_eP2PSessionError = plat::steam::LoopbackClient::kQueueFullError;
                    ReceivedCallback entry;
                    entry.id = P2PSessionConnectFail_t::k_iCallback;
                    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&failure);
                    entry.bytes.assign(bytes, bytes + sizeof(failure));
                    inbound.push_back(std::move(entry));
                }
                break;
            }
            ++queued;
            readable.push_back({frame.user, frame.value, std::move(frame.payload)});
            break;
        }
        case FrameType::ServersConnected: {
            // Through the offline user's own switch, which queues 101 or 103 at the default user;
            // a client that is not the process's user records the callback itself.
            if (installed) {
                lock.unlock();
                plat::steam::testing::SetServersConnected(frame.value != 0);
                lock.lock();
            } else {
                ReceivedCallback entry;
                entry.id = frame.value != 0 ? int32_t(SteamServersConnected_t::k_iCallback)
                                            : int32_t(SteamServersDisconnected_t::k_iCallback);
                if (frame.value == 0) {
                    const SteamServersDisconnected_t lost{3};
                    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&lost);
                    entry.bytes.assign(bytes, bytes + sizeof(lost));
                }
                inbound.push_back(std::move(entry));
            }
            break;
        }
        default:
            break;
    }
    changed.notify_all();
}

void plat::steam::LoopbackClient::Impl::ReadLoop() {
    namespace ws = plat::winsock;
    plat::steam::loopback::SteamHubFrameReader frames;
    std::vector<uint8_t> buffer(64 * 1024);
    for (;;) {
        const int32_t got = ws::recv(socket, reinterpret_cast<char*>(buffer.data()), int32_t(buffer.size()), 0);
        if (got <= 0) break;
        frames.Feed(buffer.data(), size_t(got));
        Frame frame;
        plat::steam::loopback::SteamHubFrameReader::Status status;
        while ((status = frames.Next(frame)) == plat::steam::loopback::SteamHubFrameReader::Status::Ready)
            OnFrame(frame);
        if (status != plat::steam::loopback::SteamHubFrameReader::Status::NeedMore) break;
    }
    std::lock_guard<std::mutex> lock(mutex);
    connected.store(false);
    ++activity;
    changed.notify_all();
}

namespace plat::steam {

std::unique_ptr<LoopbackClient> LoopbackClient::Connect(uint16_t port, uint64_t steamId, const std::string& personaName,
                                                        ConnectResult* result) {
    namespace ws = plat::winsock;
    ConnectResult ignored;
    ConnectResult& outcome = result != nullptr ? *result : ignored;
    outcome = ConnectResult::BadAddress;
    if (steamId == 0 || port == 0) return nullptr;
    ws::WSADATA data{};
    if (ws::WSAStartup(0x0202, &data) != 0) return nullptr;
    outcome = ConnectResult::Unreachable;
    const ws::SOCKET socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, ws::WS_IPPROTO_TCP);
    if (socket == ws::INVALID_SOCKET) {
        ws::WSACleanup();
        return nullptr;
    }
    const ws::sockaddr_in where = ws::MakeIPv4Address(0x7F000001u, port);
    const int32_t noDelay = 1;
    ws::setsockopt(socket, ws::WS_IPPROTO_TCP, ws::WS_TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                   sizeof(noDelay));
    if (ws::connect(socket, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)) != 0) {
        ws::closesocket(socket);
        ws::WSACleanup();
        return nullptr;
    }
    auto* impl = new Impl();
    impl->socket = socket;
    impl->id = steamId;
    impl->name = personaName;
    impl->connected.store(true);
    impl->matchmaking = std::make_unique<SteamLoopbackClientDetail::RemoteMatchmaking>(impl);
    impl->networking = std::make_unique<SteamLoopbackClientDetail::RemoteNetworking>(impl);
    impl->friends = std::make_unique<SteamLoopbackClientDetail::RemoteFriends>(impl);
    std::unique_ptr<LoopbackClient> client(new LoopbackClient(impl));

    // The greeting is answered before the reader starts, so a refusal is seen here.
    loopback::Frame hello;
    hello.type = loopback::FrameType::Hello;
    hello.user = steamId;
    hello.payload.assign(personaName.begin(), personaName.end());
    if (hello.payload.size() > 255) hello.payload.resize(255);
    std::vector<uint8_t> bytes;
    loopback::AppendFrame(hello, bytes);
    loopback::SteamHubFrameReader frames;
    loopback::Frame welcome;
    bool welcomed = false;
    if (SteamLoopbackClientDetail::SendAll(socket, bytes)) {
        uint8_t byte = 0;
        // Byte by byte, so nothing after the welcome is taken from the reader thread.
        while (ws::recv(socket, reinterpret_cast<char*>(&byte), 1, 0) == 1) {
            frames.Feed(&byte, 1);
            const loopback::SteamHubFrameReader::Status status = frames.Next(welcome);
            if (status == loopback::SteamHubFrameReader::Status::NeedMore) continue;
            welcomed = status == loopback::SteamHubFrameReader::Status::Ready && welcome.type == loopback::FrameType::Welcome;
            break;
        }
    }
    if (!welcomed || welcome.value != 1) {
        outcome = welcomed ? ConnectResult::Refused : ConnectResult::Unreachable;
        return nullptr;
    }
    impl->reader = std::thread([impl] { impl->ReadLoop(); });
    outcome = ConnectResult::Connected;
    return client;
}

std::unique_ptr<LoopbackClient> LoopbackClient::ConnectFromEnvironment(ConnectResult* result) {
    if (result != nullptr) *result = ConnectResult::BadAddress;
    const char* hub = std::getenv("PLAT_STEAM_HUB");
    const char* prefix = "127.0.0.1:";
    if (hub == nullptr || std::strncmp(hub, prefix, std::strlen(prefix)) != 0) return nullptr;
    const char* portText = hub + std::strlen(prefix);
    char* end = nullptr;
    const unsigned long port = std::strtoul(portText, &end, 10);
    if (*portText == 0 || end == nullptr || *end != 0 || port == 0 || port > 65535) return nullptr;
    uint64_t id = 0;
    if (!plat::steam::ParseSteamIdText(std::getenv("PLAT_STEAM_ID"), &id)) return nullptr;
    const char* name = std::getenv("PLAT_STEAM_NAME");
    return Connect(uint16_t(port), id, name != nullptr ? name : "", result);
}

LoopbackClient::~LoopbackClient() {
    namespace ws = plat::winsock;
    if (m_impl->installed) {
        testing::SetRemoteBackend(nullptr);
        SteamLoopbackClientDetail::g_installed.store(nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(m_impl->writeMutex);
        ws::shutdown(m_impl->socket, ws::WS_SD_BOTH);
    }
    if (m_impl->reader.joinable()) m_impl->reader.join();
    {
        std::lock_guard<std::mutex> lock(m_impl->writeMutex);
        m_impl->connected.store(false);
        ws::closesocket(m_impl->socket);
    }
    ws::WSACleanup();
    delete m_impl;
}

void LoopbackClient::InstallAsProcessUser() {
    testing::SetSteamId(m_impl->id);
    Hub::Default().SetPersonaName(m_impl->name);
    SteamLoopbackClientDetail::g_backend.matchmaking = m_impl->matchmaking.get();
    SteamLoopbackClientDetail::g_backend.networking = m_impl->networking.get();
    SteamLoopbackClientDetail::g_backend.friendName = &SteamLoopbackClientDetail::InstalledFriendName;
    SteamLoopbackClientDetail::g_backend.userInSource = &SteamLoopbackClientDetail::InstalledUserInSource;
    SteamLoopbackClientDetail::g_backend.beforeRunCallbacks = &SteamLoopbackClientDetail::InstalledBeforeRunCallbacks;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->installed = true;
    }
    SteamLoopbackClientDetail::g_installed.store(m_impl);
    testing::SetRemoteBackend(&SteamLoopbackClientDetail::g_backend);
}

uint64_t LoopbackClient::SteamId() const { return m_impl->id; }
bool LoopbackClient::IsConnected() const { return m_impl->connected.load(); }
ISteamMatchmaking* LoopbackClient::Matchmaking() { return m_impl->matchmaking.get(); }
ISteamNetworking* LoopbackClient::Networking() { return m_impl->networking.get(); }
ISteamFriends* LoopbackClient::Friends() { return m_impl->friends.get(); }

void LoopbackClient::RunCallbacks() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (ReceivedCallback& entry : m_impl->inbound) m_impl->received.push_back(std::move(entry));
    m_impl->inbound.clear();
}

std::vector<ReceivedCallback> LoopbackClient::TakeCallbacks() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ReceivedCallback> taken;
    taken.swap(m_impl->received);
    return taken;
}

void LoopbackClient::WaitForActivity(int32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    const uint64_t seen = m_impl->activity;
    m_impl->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return m_impl->activity != seen || !m_impl->inbound.empty(); });
}

void LoopbackClient::MailboxPut(const std::string& name, const std::vector<uint8_t>& blob) {
    loopback::Frame request;
    request.type = loopback::FrameType::MailPut;
    request.payload.assign(name.begin(), name.end());
    request.payload.push_back(0);
    request.payload.insert(request.payload.end(), blob.begin(), blob.end());
    m_impl->Write(request);
}

bool LoopbackClient::MailboxGet(const std::string& name, std::vector<uint8_t>* blob) {
    return MailboxWait(name, -1, blob);
}

bool LoopbackClient::MailboxWait(const std::string& name, int32_t milliseconds, std::vector<uint8_t>* blob) {
    loopback::Frame request, reply;
    request.type = loopback::FrameType::MailGet;
    request.small = milliseconds >= 0 ? 1 : 0;
    request.payload.assign(name.begin(), name.end());
    if (!m_impl->Call(request, &reply, milliseconds >= 0 ? milliseconds : kReplySeconds * 1000)) return false;
    if (reply.value == 0) return false;
    if (blob != nullptr) *blob = std::move(reply.payload);
    return true;
}

}  // namespace plat::steam
