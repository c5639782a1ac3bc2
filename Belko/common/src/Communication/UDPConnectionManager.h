// Creates the reliable datagram sockets of the client's outgoing game-server connections,
// configures them from the connection settings and drives their connections. Updates work on a
// copy of the table, so connection handlers run without the manager's mutex.
#pragma once

#include <map>

#include "Belko/common/src/Communication/ConnectionFactory.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace Belko {
namespace Communication {

// The twenty settings; the manager reads 0 to 9.
enum UDPConnectionSetting : zk_uint32 {
    kSendBufSize,
    kRecvBufSize,
    kEncryptBufSize,
    kDecryptBufSize,
    kCryptGrowBufSize,
    kChannelSendBufSize,
    kChannelRecvBufSize,
    kHeartbeatTimeout,
    kHeartbeatInterval,
    kHeartbeartRetryCount,
    kUDPConnectionSettingCount = 20,
};

class UDPConnectionManager {
public:
    // The socket options the settings go to, in the order they are set.
    static constexpr zk_uint32 kFlagReliableDatagram = 4;

    UDPConnectionManager();
    ~UDPConnectionManager();
    UDPConnectionManager(const UDPConnectionManager&) = delete;
    UDPConnectionManager& operator=(const UDPConnectionManager&) = delete;

    // A counted reference for the caller; null for a peer already connected or any failure.
    UDPConnection* CreateConnection(zk_uint32 ip, zk_uint16 port, UDPConnectionFactory* factory);
    void Update();
    // Microseconds, waited in whole milliseconds (at least 1 when positive) by the first socket.
    void Wait(zk_int32 timeoutMicroseconds);
    void Wake();
    // Disconnects every connection; unless forced, waits up to about a second for each to finish.
    void DisconnectAll(bool force);
    void DestroyListeners();

    zk_uint32 GetSetting(zk_uint32 index) const { return index < kUDPConnectionSettingCount ? m_settings[index] : 0; }
    void SetSetting(zk_uint32 index, zk_uint32 value) {
        if (index < kUDPConnectionSettingCount) m_settings[index] = value;
    }
    zk_uint32 GetConnectionCount();
    ZKKR::ZKPlainConditionSignal& GetSignal() { return m_signal; }

private:
    void WaitForDisconnection(UDPConnection* connection);

    zk_uint32 m_settings[kUDPConnectionSettingCount];
    std::map<PeerKey, UDPConnection*> m_connections;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_signal;
};

}  // namespace Communication
}  // namespace Belko
