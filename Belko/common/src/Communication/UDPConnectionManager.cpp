#include "Belko/common/src/Communication/UDPConnectionManager.h"

#include <vector>

#include "Belko/common/src/Communication/CSNW/CSSocket.h"
#include "Belko/common/src/Communication/UDPConnection.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Communication {

namespace UDPConnectionManagerDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};

// Socket option numbers and the settings that feed them, in the order they are set.
struct OptionSetting {
    zk_uint32 option;
    zk_uint32 setting;
};
constexpr OptionSetting kOptions[] = {
    {9, kRecvBufSize},          {12, kSendBufSize},       {34, kChannelRecvBufSize}, {35, kChannelSendBufSize},
    {41, kHeartbeatTimeout},    {40, kHeartbeatInterval}, {39, kHeartbeartRetryCount},
};
constexpr zk_uint32 kDefaults[10] = {0x20000, 0x20000, 0x28000, 0x28000, 128, 0x4000, 20480, 300000, 25000, 12};
constexpr zk_int32 kDisconnectSleepMicroseconds = 100;
constexpr zk_uint32 kMaxDisconnectRounds = 5000;

}  // namespace UDPConnectionManagerDetail

UDPConnectionManager::UDPConnectionManager() {
    for (zk_uint32 i = 0; i < kUDPConnectionSettingCount; ++i)
        m_settings[i] = i < 10 ? UDPConnectionManagerDetail::kDefaults[i] : 0;
}

UDPConnectionManager::~UDPConnectionManager() {
    DisconnectAll(true);
}

zk_uint32 UDPConnectionManager::GetConnectionCount() {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_connections.size());
}

UDPConnection* UDPConnectionManager::CreateConnection(zk_uint32 ip, zk_uint16 port, UDPConnectionFactory* factory) {
    using namespace UDPConnectionManagerDetail;
    ZKKR::ScopedLock lock(m_mutex);
    const PeerKey key{ip, port};
    if (m_connections.count(key) != 0) {
        ZKLG::LogError(g_log, u"すでに同じIPアドレス、ポート番号に対する接続が生成されています");
        return nullptr;
    }
    if (factory == nullptr) return nullptr;
    CSNW::CSSocketFactory* sockets = CSNWD::GetUDPSocketFactory();
    CSNW::CSSocket* socket = sockets->CreateSocket(kFlagReliableDatagram);
    if (socket == nullptr) {
        ZKLG::LogError(g_log, u"ソケットの生成に失敗しました");
        return nullptr;
    }
    if (!socket->Open()) {
        ZKLG::LogError(g_log, u"InnerSocketの生成に失敗しました");
        sockets->DestroySocket(socket);
        return nullptr;
    }
    for (const OptionSetting& entry : kOptions) {
        const zk_uint32 value = m_settings[entry.setting];
        if (!socket->SetOption(entry.option, &value, sizeof(value))) {
            sockets->DestroySocket(socket);
            return nullptr;
        }
    }
    UDPConnection* connection = factory->CreateConnection(socket);
    if (connection == nullptr) {
        sockets->DestroySocket(socket);
        return nullptr;
    }
    // From here the connection owns the socket: releasing it closes and destroys the socket.
    connection->AddRef();
    socket->SetEventListener(connection, false);
    socket->SetCryptoListener(connection, 0, m_settings[kEncryptBufSize], m_settings[kDecryptBufSize],
                              m_settings[kCryptGrowBufSize]);
    if (!socket->Bind(0, 0)) {
        ZKLG::LogError(g_log, u"ソケットのバインドに失敗しました");
        connection->Unref();
        return nullptr;
    }
    if (!connection->Open(ip, port)) {
        connection->Unref();
        return nullptr;
    }
    m_connections[key] = connection;
    connection->AddRef();
    return connection;
}

void UDPConnectionManager::Update() {
    std::vector<std::pair<PeerKey, UDPConnection*>> copies;
    {
        ZKKR::ScopedLock lock(m_mutex);
        for (auto& entry : m_connections) {
            entry.second->AddRef();
            copies.push_back(entry);
        }
    }
    std::vector<std::pair<PeerKey, UDPConnection*>> finished;
    for (auto& entry : copies) {
        entry.second->Update();
        if (entry.second->GetState() == 5) finished.push_back(entry);
    }
    {
        ZKKR::ScopedLock lock(m_mutex);
        for (auto& entry : finished) {
            auto found = m_connections.find(entry.first);
            if (found != m_connections.end() && found->second == entry.second) {
                m_connections.erase(found);
                entry.second->Unref();
            }
        }
    }
    for (auto& entry : copies) entry.second->Unref();
}

void UDPConnectionManager::Wait(zk_int32 timeoutMicroseconds) {
    zk_uint32 milliseconds = timeoutMicroseconds > 0 ? static_cast<zk_uint32>(timeoutMicroseconds / 1000) : 0;
    if (timeoutMicroseconds > 0 && milliseconds == 0) milliseconds = 1;
    std::vector<UDPConnection*> owners;
    {
        ZKKR::ScopedLock lock(m_mutex);
        for (auto& entry : m_connections) {
            if (!entry.second->OwnsSocket() || entry.second->GetSocket() == nullptr) continue;
            entry.second->AddRef();
            owners.push_back(entry.second);
        }
    }
    for (UDPConnection* connection : owners) {
        connection->GetSocket()->Wait(milliseconds);
        // Only the first socket waits; the time is then used up.
        milliseconds = 0;
        connection->Unref();
    }
}

void UDPConnectionManager::Wake() {
    ZKKR::ScopedLock lock(m_mutex);
    for (auto& entry : m_connections) {
        if (entry.second->OwnsSocket() && entry.second->GetSocket() != nullptr) entry.second->GetSocket()->Wake();
        break;
    }
}

void UDPConnectionManager::WaitForDisconnection(UDPConnection* connection) {
    using namespace UDPConnectionManagerDetail;
    const zk_uint32 start = System::CurrentTimeSeconds();
    // Bounded in rounds as well: a clock that cannot be read would otherwise never let go.
    for (zk_uint32 round = 0; connection->GetState() != 5; ++round) {
        if (System::CurrentTimeSeconds() > start + 1 || round >= kMaxDisconnectRounds) {
            ZKLG::LogWarn(g_log, u"1秒以内に切断処理が完了しなかったので強制終了します");
            return;
        }
        connection->Update();
        ZKKR::SleepMicroseconds(kDisconnectSleepMicroseconds);
    }
}

void UDPConnectionManager::DisconnectAll(bool force) {
    ZKKR::ScopedLock lock(m_mutex);
    // Every connection starts its disconnection before any is waited for.
    for (auto& entry : m_connections) entry.second->Disconnect();
    if (!force)
        for (auto& entry : m_connections) WaitForDisconnection(entry.second);
    for (auto& entry : m_connections) entry.second->Unref();
    m_connections.clear();
}

void UDPConnectionManager::DestroyListeners() {}

}  // namespace Communication
}  // namespace Belko
