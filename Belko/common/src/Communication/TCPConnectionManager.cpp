#include "Belko/common/src/Communication/TCPConnectionManager.h"

#include <vector>

#include "Belko/common/src/Communication/TCPConnection.h"
#include "Belko/common/src/Communication/Win32TCPSocketWrapper.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Platform/Kernel/Winsock.h"

namespace Belko {
namespace Communication {

namespace TCPConnectionManagerDetail {

namespace ws = plat::winsock;

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};
const char* const kSource = "Belko/common/src/Communication/TCPConnectionManager";
constexpr zk_int32 kRejectLine = 697;
constexpr zk_int32 kClosePendingLine = 1224;
constexpr zk_int32 kCloseListenerLine = 697;
constexpr size_t kBatch = 64;

bool SelectPass(ws::fd_set* read, ws::fd_set* write, ws::fd_set* except, zk_int32 highest) {
    ws::timeval zero{0, 0};
    if (read->fd_count + write->fd_count > 0 &&
        ws::select(highest + 1, read->fd_count > 0 ? read : nullptr, write->fd_count > 0 ? write : nullptr, nullptr,
                   &zero) == ws::SOCKET_ERROR)
        return false;
    if (except->fd_count > 0 && ws::select(highest + 1, nullptr, nullptr, except, &zero) == ws::SOCKET_ERROR)
        return false;
    return true;
}

}  // namespace TCPConnectionManagerDetail

TCPConnectionManager::TCPConnectionManager()
    : m_sendCapacity(kDefaultCapacity),
      m_receiveCapacity(kDefaultCapacity),
      m_acceptedSendCapacity(kDefaultCapacity),
      m_acceptedReceiveCapacity(kDefaultCapacity) {}

TCPConnectionManager::~TCPConnectionManager() {
    Shutdown();
}

void TCPConnectionManager::DestroySocket(TCPSocketWrapper* socket) {
    DeleteTCPSocketWrapper(socket);
}

zk_uint32 TCPConnectionManager::GetConnectionCount() {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_connections.size());
}

zk_uint32 TCPConnectionManager::GetPendingCount() {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_pending.size());
}

TCPConnection* TCPConnectionManager::CreateConnection(zk_uint32 ip, zk_uint16 port, TCPConnectionFactory* factory) {
    using TCPConnectionManagerDetail::g_log;
    ZKKR::ScopedLock lock(m_mutex);
    const PeerKey key{ip, port};
    if (m_sockets.count(key) != 0 || m_connections.count(key) != 0) {
        ZKLG::LogError(g_log, u"すでに同じIPアドレス、ポート番号に対する接続が生成されています");
        return nullptr;
    }
    if (factory == nullptr) return nullptr;
    TCPSocketWrapper* socket = CreateSocketWrapper();
    if (socket == nullptr) {
        ZKLG::LogError(g_log, u"Memory allocation error!!!");
        return nullptr;
    }
    TCPConnection* connection = factory->CreateConnection(this);
    if (connection == nullptr) {
        DestroySocket(socket);
        return nullptr;
    }
    connection->AddRef();
    if (!connection->AttachSocket(socket)) {
        connection->Unref();
        DestroySocket(socket);
        return nullptr;
    }
    connection->SetCapacities(m_sendCapacity, m_receiveCapacity);
    if (!connection->Connect(ip, port)) {
        connection->Unref();
        DestroySocket(socket);
        return nullptr;
    }
    m_sockets[key] = SocketEntry{socket, factory};
    m_connections[key] = connection;
    connection->AddRef();
    return connection;
}

bool TCPConnectionManager::Listen(zk_uint32 ip, zk_uint16 port, TCPConnectionFactory* factory) {
    ZKKR::ScopedLock lock(m_mutex);
    const PeerKey key{ip, port};
    if (factory == nullptr || m_listeners.count(key) != 0) return false;
    TCPSocketWrapper* socket = CreateSocketWrapper();
    if (socket == nullptr) {
        ZKLG::LogError(TCPConnectionManagerDetail::g_log, u"Memory allocation error!!!");
        return false;
    }
    if (!socket->Create() || !socket->Bind(ip, port) || !socket->Listen()) {
        DestroySocket(socket);
        return false;
    }
    m_listeners[key] = SocketEntry{socket, factory};
    return true;
}

TCPSocketWrapper* TCPConnectionManager::FindSocket(zk_uint32 ip, zk_uint16 port) {
    ZKKR::ScopedLock lock(m_mutex);
    auto found = m_sockets.find(PeerKey{ip, port});
    return found != m_sockets.end() ? found->second.socket : nullptr;
}

void TCPConnectionManager::Update() {
    using TCPConnectionManagerDetail::g_log;
    ZKKR::ScopedLock lock(m_mutex);
    if (!UpdateListeners()) ZKLG::LogError(g_log, u"ERROR!!! Updating listener socket was failed...");
    if (!UpdateConnectionSockets()) ZKLG::LogError(g_log, u"ERROR!!! Updating connection socket was failed...");
    if (!AuthenticatePending()) ZKLG::LogError(g_log, u"ERROR!!! 認証処理失敗");
    UpdateConnections();
}

bool TCPConnectionManager::UpdateListeners() {
    namespace ws = plat::winsock;
    using TCPConnectionManagerDetail::kBatch;
    std::vector<std::pair<PeerKey, SocketEntry>> listeners(m_listeners.begin(), m_listeners.end());
    for (size_t start = 0; start < listeners.size(); start += kBatch) {
        const size_t end = start + kBatch < listeners.size() ? start + kBatch : listeners.size();
        ws::fd_set read;
        ws::FdZero(&read);
        zk_int32 highest = 0;
        for (size_t i = start; i < end; ++i) listeners[i].second.socket->AddToSet(&read, &highest);
        if (read.fd_count == 0) continue;
        ws::timeval zero{0, 0};
        if (ws::select(highest + 1, &read, nullptr, nullptr, &zero) == ws::SOCKET_ERROR) return false;
        for (size_t i = start; i < end; ++i) {
            if (!listeners[i].second.socket->IsSet(&read)) continue;
            PeerKey peer{0, 0};
            TCPSocketWrapper* accepted = listeners[i].second.socket->Accept(&peer.address, &peer.port);
            if (accepted == nullptr) continue;
            if (m_pending.count(peer) != 0) {
                ZKLG::LogError(TCPConnectionManagerDetail::g_log, u"Memory allocation error!!!");
                accepted->Close();
                DestroySocket(accepted);
                continue;
            }
            m_pending[peer] = SocketEntry{accepted, listeners[i].second.factory};
        }
    }
    return true;
}

bool TCPConnectionManager::UpdateConnectionSockets() {
    namespace ws = plat::winsock;
    using TCPConnectionManagerDetail::kBatch;
    std::vector<TCPConnection*> connections;
    connections.reserve(m_connections.size());
    for (auto& entry : m_connections) connections.push_back(entry.second);
    for (size_t start = 0; start < connections.size(); start += kBatch) {
        const size_t end = start + kBatch < connections.size() ? start + kBatch : connections.size();
        ws::fd_set read, write, except;
        ws::FdZero(&read);
        ws::FdZero(&write);
        ws::FdZero(&except);
        zk_int32 highest = 0;
        for (size_t i = start; i < end; ++i) {
            TCPSocketWrapper* socket = connections[i]->GetSocket();
            if (socket == nullptr) continue;
            switch (connections[i]->GetRawState()) {
            case TCPConnection::kConnecting:
                socket->AddToSet(&write, &highest);
                socket->AddToSet(&except, &highest);
                break;
            case TCPConnection::kConnected:
                socket->AddToSet(&read, &highest);
                socket->AddToSet(&write, &highest);
                socket->AddToSet(&except, &highest);
                break;
            case TCPConnection::kClosePending:
                socket->AddToSet(&read, &highest);
                break;
            default:
                break;
            }
        }
        if (!TCPConnectionManagerDetail::SelectPass(&read, &write, &except, highest)) return false;
        for (size_t i = start; i < end; ++i) {
            TCPSocketWrapper* socket = connections[i]->GetSocket();
            if (socket == nullptr) continue;
            if (socket->IsSet(&read)) connections[i]->AddReadiness(TCPConnection::kReadable);
            if (socket->IsSet(&write)) connections[i]->AddReadiness(TCPConnection::kWritable);
            if (socket->IsSet(&except)) connections[i]->AddReadiness(TCPConnection::kError);
        }
    }
    return true;
}

bool TCPConnectionManager::AuthenticatePending() {
    using namespace TCPConnectionManagerDetail;
    std::vector<PeerKey> done;
    for (auto& entry : m_pending) {
        const PeerKey& peer = entry.first;
        TCPSocketWrapper* socket = entry.second.socket;
        TCPConnectionFactory* factory = entry.second.factory;
        const zk_int32 answer = factory->Authenticate(peer);
        if (answer == 0) {
            ZKLG::LogInfo(g_log, u"認証完了. 接続を許可します.");
            done.push_back(peer);
            if (m_sockets.count(peer) != 0 || m_connections.count(peer) != 0) {
                ZKLG::LogError(g_log, u"ハッシュマップへの要素挿入に失敗しました");
                socket->Close();
                DestroySocket(socket);
                continue;
            }
            TCPConnection* connection = factory->CreateConnection(peer, this);
            if (connection == nullptr || !connection->AttachAccepted(socket, peer.address, peer.port)) {
                if (connection != nullptr) {
                    connection->AddRef();
                    connection->Unref();
                }
                socket->Close();
                DestroySocket(socket);
                continue;
            }
            connection->AddRef();
            connection->SetCapacities(m_acceptedSendCapacity, m_acceptedReceiveCapacity);
            m_sockets[peer] = SocketEntry{socket, factory};
            m_connections[peer] = connection;
            ZKLG::LogInfo(g_log, u"新しいTCP接続を承認しました");
        } else if (answer == 1) {
            if (!socket->Shutdown()) socket->ReportError(kSource, kRejectLine);
            DestroySocket(socket);
            done.push_back(peer);
        }
    }
    for (const PeerKey& peer : done) m_pending.erase(peer);
    return true;
}

void TCPConnectionManager::UpdateConnections() {
    // The copies hold references: a handler may re-enter the manager (the mutex lets its own
    // thread in again) and remove connections from the table while this pass still walks them.
    std::vector<std::pair<PeerKey, TCPConnection*>> connections(m_connections.begin(), m_connections.end());
    for (auto& entry : connections) entry.second->AddRef();
    for (auto& entry : connections) {
        TCPConnection* connection = entry.second;
        auto found = m_connections.find(entry.first);
        if (found == m_connections.end() || found->second != connection) continue;
        connection->Update();
        if (connection->GetState() != 5) continue;
        found = m_connections.find(entry.first);
        if (found == m_connections.end() || found->second != connection) continue;
        auto socket = m_sockets.find(entry.first);
        connection->DetachSocket();
        if (socket != m_sockets.end()) {
            DestroySocket(socket->second.socket);
            m_sockets.erase(socket);
        }
        m_connections.erase(found);
        connection->Unref();
    }
    for (auto& entry : connections) entry.second->Unref();
}

void TCPConnectionManager::ClosePending() {
    using namespace TCPConnectionManagerDetail;
    for (auto& entry : m_pending) {
        if (!entry.second.socket->Shutdown()) entry.second.socket->ReportError(kSource, kClosePendingLine);
        entry.second.factory->OnPeerDropped(entry.first);
        DestroySocket(entry.second.socket);
    }
    m_pending.clear();
    std::vector<std::pair<PeerKey, TCPConnection*>> connections(m_connections.begin(), m_connections.end());
    m_connections.clear();
    for (auto& entry : connections) {
        entry.second->Disconnect();
        entry.second->DetachSocket();
        auto socket = m_sockets.find(entry.first);
        if (socket != m_sockets.end()) {
            DestroySocket(socket->second.socket);
            m_sockets.erase(socket);
        }
        entry.second->Unref();
    }
    for (auto& entry : m_sockets) DestroySocket(entry.second.socket);
    m_sockets.clear();
}

void TCPConnectionManager::CloseListeners() {
    using namespace TCPConnectionManagerDetail;
    for (auto& entry : m_listeners) {
        if (!entry.second.socket->Close()) entry.second.socket->ReportError(kSource, kCloseListenerLine);
        DestroySocket(entry.second.socket);
    }
    m_listeners.clear();
}

void TCPConnectionManager::Shutdown() {
    ZKKR::ScopedLock lock(m_mutex);
    ClosePending();
    CloseListeners();
}

Win32TCPConnectionManager::~Win32TCPConnectionManager() {}

TCPSocketWrapper* Win32TCPConnectionManager::CreateSocketWrapper() {
    return NewTCPSocketWrapper();
}

}  // namespace Communication
}  // namespace Belko
