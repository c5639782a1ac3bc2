// The remote-call system: owns the login-server (TCP) and game-server (UDP) request transports,
// the task system, the table of outstanding requests with their time-outs, and the background
// thread "RPCSystemThread" that drives all of them. The caller's thread hands in requests; the
// background thread completes their statuses. Request ids come from their own spin lock, never
// under the system's lock. The thread sleeps 100 ms per idle round and 1 ms per busy one; the
// time-out walk runs only on idle rounds and every sixth busy one.
#pragma once

#include <map>

#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "Belko/common/src/Marn2Sv/RequestCache.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"

namespace Belko {
namespace Request {
class TCPRequestSystem;
class UDPRequestSystem;
class TCPRequestConnection;
class UDPRequestConnection;
}  // namespace Request
namespace System {
class TaskSystem;
}
}  // namespace Belko

namespace Marn2Sv {

class CustomRequestConnectionFactoryForNP;

// Notices the user signing out, which lets Finalize skip waiting for the server's disconnect.
class UserPreferenceNotifyListener : public ZKUP::ZKUserPreferenceNotifyListener {
public:
    void OnUserStateChanged(ZKUP::UserHandle user, zk_int32 state) override;
    void OnUserEvent(zk_int32) override {}
    void OnSignInChanged(zk_int32 previousState, zk_int32 newState) override;
    bool IsSignedOut() const { return __atomic_load_n(&m_signedOut, __ATOMIC_ACQUIRE) != 0; }

private:
    volatile zk_uint8 m_signedOut = 0;
};

class RPCSystemImpl : public RPCSystem, public ZKKR::ZKRunnable {
public:
    static constexpr zk_uint32 kThreadStackSize = 0x10000;
    static constexpr zk_int32 kIdleWaitMicroseconds = 100000;
    static constexpr zk_int32 kBusyWaitMicroseconds = 1000;
    static constexpr zk_int32 kBusyRoundsBeforeFullUpdate = 5;
    static constexpr zk_uint32 kGameMessageId = 912;
    enum ServerMessage : zk_uint32 { kResponse = 0, kReconnect = 903, kDisconnect = 904, kLogSettings = 906 };

    // threaded false: no background thread; the caller steps the system (RunRound) itself.
    explicit RPCSystemImpl(bool threaded = true);
    ~RPCSystemImpl() override;
    RPCSystemImpl(const RPCSystemImpl&) = delete;
    RPCSystemImpl& operator=(const RPCSystemImpl&) = delete;

    bool Initialize() override;
    void Finalize() override;
    bool IsLoggedIn() override;
    bool InitializeMemoryCache(void* buffer, zk_uint32 size) override;
    void FinalizeMemoryCache() override;
    void SetTimeoutSeconds(zk_int32 seconds) override;
    bool RegisterPushHandler(zk_uint32 messageId, PushHandler handler) override;
    bool Login(const LoginParameters& parameters, RequestStatusEntityBase** statusHolder) override;
    bool IsConnectedToGameServer() override;
    void Logout() override;
    zk_uint32 SendRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size, RequestStatusEntityBase* status,
                          RequestStatusEntityBase** statusHolder, RequestPreprocess preprocess) override;
    bool SendLog(zk_int32 level, const zk_wchar* text) override;
    const std::string* GetServiceMessage() override { return &m_serviceMessage; }
    zk_int32 GetServiceState() override { return m_serviceState; }
    zk_uint32 GetPlayerId() override { return m_playerId; }
    bool AddTask(Belko::System::Task* task) override;

    // ---- Connections -----------------------------------------------------------------------
    bool ConnectLoginServer(zk_uint32 address, zk_uint16 port);
    void DropLoginConnection();
    bool ConnectGameServer(const zk_uint8* sessionKey16, zk_uint32 address, zk_uint16 port, zk_uint32 clientIdLow,
                           zk_uint32 clientIdHigh);
    void DisconnectGameConnection();
    // 0 connecting, 1 connected, 2 disconnecting, 3 otherwise or without a connection.
    zk_int32 LoginConnectionStatus();
    zk_int32 GameConnectionStatus();
    void SetServiceState(zk_int32 state, const std::string& message);
    // Values 0 to 9 of the game-server connection settings.
    bool SetUdpConnectionSettings(const zk_uint32* values10);
    void Wake();

    // ---- Request table ---------------------------------------------------------------------
    zk_uint32 NextRequestId();
    // Only for tests that need the id counter near its end.
    void SetRequestIdCounter(zk_uint32 value);
    // The caller holds the lock (LockTable).
    bool RegisterPendingRequest(zk_uint32 requestId, RequestStatusEntityBase* status);
    // The caller holds the lock; the caller receives the table's reference.
    RequestStatusEntityBase* TakePendingRequest(zk_uint32 requestId);
    void CompletePendingRequest(zk_uint32 requestId, zk_int32 resultCode, const zk_uint8* data, zk_uint32 size);
    bool ForgetPendingRequest(zk_uint32 requestId);
    zk_uint32 FinishRequestSend(bool sent, zk_uint32 requestId, RequestStatusEntityBase** statusHolder);
    zk_uint32 SendGameRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                              RequestStatusEntityBase* status, RequestStatusEntityBase** statusHolder,
                              const RequestPreprocess& preprocess);
    zk_uint32 SendLoginRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                               RequestStatusEntityBase* status, RequestStatusEntityBase** statusHolder);
    zk_uint32 SendGameMessage(const zk_uint8* data, zk_uint32 size);
    // Called under the lock by the full update.
    void CheckTimeouts();
    // The handler registered under message id 0 with both transports.
    void OnResponseMessage(Belko::Communication::Connection* connection, const zk_uint8* header,
                           zk_uint32 headerLength, const zk_uint8* body, zk_uint32 bodyLength);
    void LockTable() { m_lock.Lock(ZKKR::kSyncInfinite); }
    void UnlockTable() { m_lock.Unlock(); }

    // ---- Background thread -----------------------------------------------------------------
    void Run(ZKKR::ZKThreadMessagePort& port) override;
    // One round of the thread without its wait: the update (full unless light), then the idle
    // decision. Answers the microseconds the round would wait.
    zk_int32 RunRound(bool& idle, zk_int32& busyRounds);
    void Update(bool light);

    // ---- State -----------------------------------------------------------------------------
    bool IsReconnecting();
    void SetReconnecting(bool reconnecting);
    void SetLoggedIn(zk_uint32 playerId);
    zk_int32 GetTimeoutSeconds() const { return m_timeoutSeconds; }
    zk_int32 GetServerLogLevel() const { return m_serverLogLevel; }
    void SetServerLogLevel(zk_int32 level) { m_serverLogLevel = level; }
    zk_uint32 GetPendingRequestCount();
    bool IsPendingRequest(zk_uint32 requestId);
    Belko::Request::TCPRequestSystem* GetTCPRequestSystem() const { return m_tcpRequestSystem; }
    Belko::Request::UDPRequestSystem* GetUDPRequestSystem() const { return m_udpRequestSystem; }
    Belko::System::TaskSystem* GetTaskSystem() const { return m_taskSystem; }
    Belko::Request::UDPRequestConnection* GetGameConnection() const { return m_gameConnection; }
    Belko::Request::TCPRequestConnection* GetLoginConnection() const { return m_loginConnection; }
    RequestCache& GetRequestCache() { return m_requestCache; }
    UserPreferenceNotifyListener& GetPreferenceListener() { return m_preferenceListener; }
    const LoginParameters& GetLoginParameters() const { return m_loginParameters; }
    ZKKR::ZKThread* GetThread() const { return m_thread; }

private:
    void DestroyTransports();
    void WaitRound(zk_int32 microseconds);
    void OnReconnectRequest();
    void OnDisconnectRequest(Belko::Communication::Connection* connection);
    void OnLogSettings(const zk_uint8* body, zk_uint32 size);
    bool GameConnectedLocked();
    bool LoginConnectedLocked();

    Belko::Request::TCPRequestSystem* m_tcpRequestSystem = nullptr;
    Belko::Request::TCPRequestConnection* m_loginConnection = nullptr;
    Belko::Request::UDPRequestSystem* m_udpRequestSystem = nullptr;
    Belko::Request::UDPRequestConnection* m_gameConnection = nullptr;
    // Makes the encrypted game-server connection; lives as long as the UDP request system.
    CustomRequestConnectionFactoryForNP* m_gameConnectionFactory = nullptr;
    Belko::System::TaskSystem* m_taskSystem = nullptr;
    RequestCache m_requestCache;
    std::map<zk_uint32, RequestStatusEntityBase*> m_pendingRequests;
    std::map<zk_uint32, zk_uint32> m_requestSendTimes;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSpinLock> m_requestIdLock{4000u};
    zk_uint32 m_requestIdCounter = 0;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    ZKKR::ZKThread* m_thread = nullptr;
    zk_uint8 m_threaded;
    volatile zk_uint8 m_stopRequested = 0;
    volatile zk_uint8 m_finalizing = 0;
    zk_uint8 m_signedOutOnShutdown = 0;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_wakeSignal;
    LoginParameters m_loginParameters;
    zk_uint32 m_playerId = 0;
    zk_int32 m_serviceState = 0;
    std::string m_serviceMessage;
    volatile zk_int32 m_serverLogLevel = 0;
    volatile zk_uint8 m_loggedIn = 0;
    volatile zk_uint8 m_reconnecting = 0;
    zk_int32 m_timeoutSeconds = 30;
    // What the game-server connection is built with.
    zk_uint8 m_sessionKey[16] = {};
    zk_uint32 m_clientId[2] = {0, 0};
    std::string m_connectionUserId;
    UserPreferenceNotifyListener m_preferenceListener;
    bool m_listenerRegistered = false;
};

}  // namespace Marn2Sv
