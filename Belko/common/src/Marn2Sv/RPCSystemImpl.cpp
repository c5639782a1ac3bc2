/*
 * Runs the client's traffic with the login server over TCP and the game server over UDP, either on
 * a background thread or through calls to Update. A request gets an id and an entry in the pending
 * table before it is sent; an answer, a time-out, an explicit completion or Finalize then takes
 * the entry out and releases its reference. Both transports share that table and one id counter.
 * m_lock guards the connections, the table and the login state, while sending, waiting and joining
 * the thread happen outside it. Initialize has to succeed before a login or a request can start.
 */
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"

#include <cstring>
#include <new>
#include <vector>

#include "Belko/common/src/Communication/RequestSystem.h"
#include "Belko/common/src/Communication/TCPConnectionManager.h"
#include "Belko/common/src/Communication/TransportMessage.h"
#include "Belko/common/src/Communication/UDPConnectionManager.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/CachedRequestTask.h"
#include "Belko/common/src/Marn2Sv/CustomRequestConnectionForNP.h"
#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "Belko/common/src/System/TaskSystem.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2Sv {

namespace RPCSystemImplDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};
ZKLG::ZKCategoryHandle g_requestLog = {u"Belko.Request", nullptr, 0, 0};

// The first is a user state, the other two are connection states. A connection in state 3 can
// carry requests; one in state 5 is over and no longer keeps the thread's rounds short.
constexpr zk_int32 kSignedIn = 2;
constexpr zk_int32 kConnected = 3;
constexpr zk_int32 kFinished = 5;
// Values 0 to 19 of the game-server connection settings, the first five as Initialize sets them.
constexpr zk_uint32 kUdpSettings[Belko::Communication::kUDPConnectionSettingCount] = {
    0x20000,   0x20000,   0x28000,   0x28000, 128, 16384, 20480, 300000, 25000,  12,
    0x1000000, 0x1000000, 0x1100000, 0x1100000, 128, 16384, 20480, 20000, 300000, 15};

// Gives nullptr when the heap has no room, so callers test the result instead of catching an
// exception. What it makes has to go back through DeleteOnClientHeap, which uses the same
// allocator.
template <class T, class... Args>
T* NewOnClientHeap(Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), Belko::System::GetClientAllocator());
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T>
void DeleteOnClientHeap(T*& object) {
    // The member is cleared before the destructor runs, so code reached from that destructor
    // already finds nullptr instead of a half-destroyed object.
    T* held = object;
    object = nullptr;
    ZKKR::DeleteObject(held, Belko::System::GetClientAllocator());
}

// No connection and an unlisted state both give 3, so a caller can treat "gone" and "not there"
// alike. A connected one, state 3, gives 1; the numbers returned are not the state numbers.
zk_int32 StatusOfState(Belko::Communication::Connection* connection) {
    if (connection == nullptr) return 3;
    switch (connection->GetState()) {
        case 2: return 0;
        case 3: return 1;
        case 4: return 2;
        default: return 3;
    }
}

// The id travels in the machine's own byte order. OnResponseMessage copies the four bytes back the
// same way, so an id echoed unchanged finds its entry again.
void RequestIdBytes(zk_uint32 requestId, zk_uint8 (&bytes)[4]) {
    std::memcpy(bytes, &requestId, 4);
}

}  // namespace RPCSystemImplDetail

// ---- Preference listener ---------------------------------------------------------------------

void UserPreferenceNotifyListener::OnUserStateChanged(ZKUP::UserHandle user, zk_int32 state) {
    // Another user leaving the signed-in state does not matter here; the flag is raised just for
    // the active user at index 0.
    if (state == RPCSystemImplDetail::kSignedIn) return;
    if (user == ZKUP::ZKUserPreferenceService::GetInstance()->GetActiveUser(0))
        __atomic_store_n(&m_signedOut, 1, __ATOMIC_RELEASE);
}

void UserPreferenceNotifyListener::OnSignInChanged(zk_int32 previousState, zk_int32 newState) {
    using RPCSystemImplDetail::kSignedIn;
    // A sign-out sticks. Going from 2 to 0 raises the flag, and going back from 0 to 2 merely logs
    // a line, so Finalize still skips its wait for the server.
    if (previousState == kSignedIn && newState != kSignedIn) {
        __atomic_store_n(&m_signedOut, 1, __ATOMIC_RELEASE);
    } else if (previousState != kSignedIn && newState == kSignedIn && IsSignedOut()) {
        ZKLG::LogInfo(RPCSystemImplDetail::g_log,
                      u"サインアウトしてすぐにサインインした？でもサインアウトしたことにしておきます.");
    }
}

// ---- Construction ----------------------------------------------------------------------------

RPCSystemImpl::RPCSystemImpl(bool threaded) : m_threaded(threaded ? 1 : 0) {}

RPCSystemImpl::~RPCSystemImpl() {
    // Does nothing when Initialize did not succeed or Finalize has already run, because
    // m_udpRequestSystem is null in both cases.
    Finalize();
}

void RPCSystemImpl::DestroyTransports() {
    using namespace RPCSystemImplDetail;
    // The disk store's worker stops first: a task's load or a pending store may still use a buffer.
    m_requestCache.FinalizeDisk();
    // Each member is tested, so this serves both a half-done Initialize and a full Finalize. Tasks
    // go before the transports they send through, and the connection factory goes after the UDP
    // system whose connections are created with it. Clearing m_udpRequestSystem is also what lets
    // Initialize run again.
    if (m_taskSystem != nullptr) DeleteOnClientHeap(m_taskSystem);
    if (m_udpRequestSystem != nullptr) {
        m_udpRequestSystem->Shutdown(true);
        DeleteOnClientHeap(m_udpRequestSystem);
    }
    if (m_gameConnectionFactory != nullptr) DeleteOnClientHeap(m_gameConnectionFactory);
    if (m_tcpRequestSystem != nullptr) {
        if (m_tcpRequestSystem->GetManager() != nullptr) m_tcpRequestSystem->GetManager()->Shutdown();
        DeleteOnClientHeap(m_tcpRequestSystem);
    }
}

bool RPCSystemImpl::Initialize() {
    using namespace RPCSystemImplDetail;
    using Belko::Request::TCPRequestSystem;
    using Belko::Request::UDPRequestSystem;
    // The UDP system doubles as the mark of a running system: a second Initialize without a
    // Finalize between them returns false and leaves everything as it is.
    if (m_udpRequestSystem != nullptr) return false;
    m_udpRequestSystem = NewOnClientHeap<UDPRequestSystem>();
    if (m_udpRequestSystem == nullptr) {
        ZKLG::LogError(g_log, u"UDPリクエストシステムの生成に失敗しました");
        return false;
    }
    // A system that already has its manager is not initialised again. From here on each failure
    // goes through DestroyTransports, which releases whatever has been built so far.
    if (m_udpRequestSystem->GetManager() == nullptr && !m_udpRequestSystem->Initialize()) {
        ZKLG::LogError(g_log, u"UDPリクエストシステムの初期化に失敗しました");
        DestroyTransports();
        return false;
    }
    // The settings are in place before the first connection is created. SetUdpConnectionSettings
    // can later replace numbers 0 to 9; 10 to 19 keep the values given here.
    for (zk_uint32 i = 0; i < Belko::Communication::kUDPConnectionSettingCount; ++i)
        m_udpRequestSystem->GetManager()->SetSetting(i, kUdpSettings[i]);
    m_gameConnectionFactory = NewOnClientHeap<CustomRequestConnectionFactoryForNP>(m_udpRequestSystem);
    if (m_gameConnectionFactory == nullptr) {
        ZKLG::LogError(g_log, u"UDPリクエストシステムの生成に失敗しました");
        DestroyTransports();
        return false;
    }
    m_tcpRequestSystem = NewOnClientHeap<TCPRequestSystem>();
    if (m_tcpRequestSystem == nullptr) {
        ZKLG::LogError(g_log, u"TCPリクエストシステムの生成に失敗しました");
        DestroyTransports();
        return false;
    }
    if (!m_tcpRequestSystem->InitializeTCPRequestSystem({0x20000, 0x20000, 0x4000, 0x4000})) {
        ZKLG::LogError(g_log, u"TCPリクエストシステムの初期化に失敗しました");
        DestroyTransports();
        return false;
    }
    m_taskSystem = NewOnClientHeap<Belko::System::TaskSystem>();
    if (m_taskSystem == nullptr) {
        ZKLG::LogError(g_log, u"タスクシステムの生成に失敗しました");
        DestroyTransports();
        return false;
    }
    m_requestCache.InitializeDisk();
    // One handler serves both transports, which works because login and game requests draw their
    // ids from the same counter. The handlers hold a bare this, so the request systems must be
    // destroyed before this object is; Finalize sees to that. They are registered before the
    // thread starts, so its first round can already deliver to them.
    auto response = [this](Belko::Communication::Connection* c, const zk_uint8* h, zk_uint32 hl, const zk_uint8* b,
                           zk_uint32 bl) { OnResponseMessage(c, h, hl, b, bl); };
    m_tcpRequestSystem->RegisterHandler(kResponse, response);
    m_udpRequestSystem->RegisterHandler(kResponse, response);
    m_udpRequestSystem->RegisterHandler(
        kReconnect, [this](Belko::Communication::Connection*, const zk_uint8*, zk_uint32, const zk_uint8*,
                           zk_uint32) { OnReconnectRequest(); });
    m_udpRequestSystem->RegisterHandler(
        kDisconnect, [this](Belko::Communication::Connection* c, const zk_uint8*, zk_uint32, const zk_uint8*,
                            zk_uint32) { OnDisconnectRequest(c); });
    m_udpRequestSystem->RegisterHandler(
        kLogSettings, [this](Belko::Communication::Connection*, const zk_uint8*, zk_uint32, const zk_uint8* b,
                             zk_uint32 bl) { OnLogSettings(b, bl); });

    ZKUP::ZKUserPreferenceNotifyService* notify = ZKUP::ZKUserPreferenceService::GetInstance()->GetNotifyService();
    notify->SetMode(1);
    // A failed registration is logged but does not stop the start. The system then runs without
    // hearing of sign-outs from this listener, and the flag keeps the later removal from touching
    // a listener that was not added.
    m_listenerRegistered = notify->AddListener(&m_preferenceListener);
    if (!m_listenerRegistered) ZKLG::LogError(g_log, u"ユーザープリファレンス通知リスナーの登録に失敗しました");

    // A system finalised before starts again; without this it would never count as idle.
    m_finalizing = 0;
    // Without a thread nothing moves by itself: connections, tasks and time-outs advance when
    // Update is called.
    if (m_threaded) {
        m_stopRequested = 0;
        m_thread = NewOnClientHeap<ZKKR::ZKThread>(static_cast<ZKKR::ZKRunnable*>(this), kThreadStackSize, 0,
                                                  "RPCSystemThread", 0);
        // The thread object can exist while its creation failed, which shows as id 0. The listener
        // is taken off here as well, since DestroyTransports does not know about it.
        if (m_thread == nullptr || m_thread->GetThreadId() == 0) {
            ZKLG::LogError(g_log, u"バックグラウンドスレッドの生成に失敗しました");
            if (m_thread != nullptr) DeleteOnClientHeap(m_thread);
            if (m_listenerRegistered) notify->RemoveListener(&m_preferenceListener);
            m_listenerRegistered = false;
            DestroyTransports();
            return false;
        }
        m_thread->Start();
    }
    m_loggedIn = 0;
    m_reconnecting = 0;
    return true;
}

// The order matters: connections are closed while the thread still runs and can carry the
// disconnect out, then their references go, then the thread is joined, and only after that are the
// transports it used destroyed. Requests still pending are failed last.
void RPCSystemImpl::Finalize() {
    using namespace RPCSystemImplDetail;
    if (m_udpRequestSystem == nullptr) return;
    bool skipWait;
    {
        ZKKR::ScopedLock guard(m_lock);
        // While this is set RunRound does not count a round as idle, so the thread keeps to its
        // short waits and the disconnects below go through quickly.
        m_finalizing = 1;
        skipWait = m_signedOutOnShutdown != 0 || m_preferenceListener.IsSignedOut();
    }
    // Gives the server about a second to see each disconnect, unless the user has signed out.
    auto waitForDisconnect = [this, skipWait](Belko::Communication::Connection* connection) {
        // The clock counts whole seconds. A wait that starts at 100 ends when the clock shows 102,
        // so it lasts between one and two seconds for each connection, or less if the connection
        // leaves states 2 to 4 earlier.
        const zk_uint32 start = Belko::System::CurrentTimeSeconds();
        for (;;) {
            const zk_int32 state = connection->GetState();
            if (state < 2 || state > 4 || skipWait) return;
            // With no background thread this loop has to drive the disconnect itself. The light
            // update leaves out pending stores and time-outs.
            if (!m_threaded) Update(true);
            if (Belko::System::CurrentTimeSeconds() > start + 1) return;
            ZKKR::SleepMicroseconds(1000);
        }
    };
    // Each connection is held by a reference of its own while it winds down, so the member can be
    // dropped under the lock meanwhile.
    auto disconnect = [this, &waitForDisconnect](auto*& member) {
        Belko::Communication::Connection* connection = nullptr;
        {
            ZKKR::ScopedLock guard(m_lock);
            if (member != nullptr) {
                connection = member;
                connection->AddRef();
            }
        }
        if (connection == nullptr) return;
        connection->Disconnect();
        Wake();
        waitForDisconnect(connection);
        connection->Unref();
    };
    disconnect(m_gameConnection);
    disconnect(m_loginConnection);
    if (skipWait) ZKLG::LogInfo(g_log, u"サインアウトしたのでサーバーとの切断待ちをスキップしました");
    {
        ZKKR::ScopedLock guard(m_lock);
        ZKUT::DropRef(m_gameConnection);
        ZKUT::DropRef(m_loginConnection);
    }
    if (m_thread != nullptr) {
        // The flag is set before the wake, so a thread that wakes up finds it. m_lock must not be
        // held during the wait that follows: the thread takes that lock in every round, and
        // holding it here would leave both waiting for each other.
        __atomic_store_n(&m_stopRequested, 1, __ATOMIC_RELEASE);
        Wake();
        m_thread->Wait(ZKKR::kSyncInfinite);
        DeleteOnClientHeap(m_thread);
    }
    {
        ZKKR::ScopedLock guard(m_lock);
        DestroyTransports();
        // With the transports gone no answer can come, so each waiting status is told of the
        // failure and loses the reference that RegisterPendingRequest took. Without this a caller
        // polling its status would wait forever.
        for (auto& [id, status] : m_pendingRequests) {
            status->OnFailure();
            status->Unref();
        }
        m_pendingRequests.clear();
    }
    // The listener is a member of this object, so its registration must not outlive the object.
    if (m_listenerRegistered) {
        if (!ZKUP::ZKUserPreferenceService::GetInstance()->GetNotifyService()->RemoveListener(&m_preferenceListener))
            ZKLG::LogError(g_log, u"ユーザープリファレンス通知リスナーの登録解除に失敗しました");
        m_listenerRegistered = false;
    }
}

// ---- State -----------------------------------------------------------------------------------

bool RPCSystemImpl::GameConnectedLocked() {
    // The caller holds m_lock, as for the other method ending in Locked; otherwise the connection
    // could be released between the null test and GetState.
    return m_gameConnection != nullptr && m_gameConnection->GetState() == RPCSystemImplDetail::kConnected;
}

bool RPCSystemImpl::LoginConnectedLocked() {
    return m_loginConnection != nullptr && m_loginConnection->GetState() == RPCSystemImplDetail::kConnected;
}

bool RPCSystemImpl::IsLoggedIn() {
    ZKKR::ScopedLock guard(m_lock);
    // During a reconnect the game connection is down, yet the user still counts as logged in, so
    // callers do not take the gap for a logout. SendRequest accepts requests on the same flag.
    if (m_reconnecting) return true;
    // m_loggedIn stays 1 when a connection breaks, so the connection's state has to be asked as
    // well.
    return GameConnectedLocked() && m_loggedIn;
}

bool RPCSystemImpl::IsConnectedToGameServer() {
    ZKKR::ScopedLock guard(m_lock);
    return GameConnectedLocked();
}

bool RPCSystemImpl::IsReconnecting() {
    return __atomic_load_n(&m_reconnecting, __ATOMIC_ACQUIRE) != 0;
}

// Without the lock: the login task that ends a reconnect may go while the lock is held.
void RPCSystemImpl::SetReconnecting(bool reconnecting) {
    __atomic_store_n(&m_reconnecting, reconnecting ? 1 : 0, __ATOMIC_RELEASE);
}

void RPCSystemImpl::SetLoggedIn(zk_uint32 playerId) {
    ZKKR::ScopedLock guard(m_lock);
    m_playerId = playerId;
    m_loggedIn = 1;
}

bool RPCSystemImpl::InitializeMemoryCache(void* buffer, zk_uint32 size) {
    if (buffer == nullptr) {
        ZKLG::LogError(RPCSystemImplDetail::g_log, u"メモリキャッシュの初期化は、必ずバッファを指定しなければなりません");
        return false;
    }
    return m_requestCache.InitializeMemory(buffer, size);
}

void RPCSystemImpl::FinalizeMemoryCache() {
    m_requestCache.FinalizeMemory();
}

void RPCSystemImpl::SetTimeoutSeconds(zk_int32 seconds) {
    ZKKR::ScopedLock guard(m_lock);
    // CheckTimeouts reads this on each full pass, so a change also reaches requests already
    // waiting. A request sent at 100 under a limit of 30 fails at 111 if the limit has been
    // lowered to 10 meanwhile.
    m_timeoutSeconds = seconds;
}

bool RPCSystemImpl::RegisterPushHandler(zk_uint32 messageId, PushHandler handler) {
    // Handlers live in the UDP system. They can be registered after Initialize, and have to be
    // registered again after a Finalize and a new start.
    if (m_udpRequestSystem == nullptr) return false;
    return m_udpRequestSystem->RegisterHandler(messageId, std::move(handler));
}

void RPCSystemImpl::Logout() {
    // The login connection is released at once, while the game connection is just told to
    // disconnect: m_gameConnection keeps its reference until ConnectGameServer replaces it or
    // Finalize drops it.
    DropLoginConnection();
    DisconnectGameConnection();
    ZKKR::ScopedLock guard(m_lock);
    m_loggedIn = 0;
    m_playerId = 0;
}

bool RPCSystemImpl::AddTask(Belko::System::Task* task) {
    // False covers both a system that is not running and a refused task. Login and SendRequest
    // hold a reference of their own across this call, so they can still release the task
    // afterwards.
    return m_taskSystem != nullptr && m_taskSystem->AddTask(task) != 0;
}

void RPCSystemImpl::SetServiceState(zk_int32 state, const std::string& message) {
    ZKKR::ScopedLock guard(m_lock);
    m_serviceState = state;
    m_serviceMessage = message;
}

bool RPCSystemImpl::SetUdpConnectionSettings(const zk_uint32* values10) {
    // The caller must supply ten values; nothing here can check the length.
    if (m_udpRequestSystem == nullptr || m_udpRequestSystem->GetManager() == nullptr || values10 == nullptr)
        return false;
    for (zk_uint32 i = 0; i < 10; ++i) m_udpRequestSystem->GetManager()->SetSetting(i, values10[i]);
    return true;
}

zk_uint32 RPCSystemImpl::GetPendingRequestCount() {
    ZKKR::ScopedLock guard(m_lock);
    return static_cast<zk_uint32>(m_pendingRequests.size());
}

bool RPCSystemImpl::IsPendingRequest(zk_uint32 requestId) {
    ZKKR::ScopedLock guard(m_lock);
    return m_pendingRequests.count(requestId) != 0;
}

// ---- Connections -----------------------------------------------------------------------------

void RPCSystemImpl::Wake() {
    // The choice has to follow the order in WaitRound: login connection first, then game
    // connection, then the system's own signal. If the two differed, the wake would go to
    // something the thread is not waiting on, and a new request would sit until the wait ran out.
    if (m_loginConnection != nullptr && m_tcpRequestSystem != nullptr && m_tcpRequestSystem->GetManager() != nullptr) {
        m_tcpRequestSystem->GetManager()->GetSignal().Set(true);
    } else if (m_gameConnection != nullptr && m_udpRequestSystem != nullptr &&
               m_udpRequestSystem->GetManager() != nullptr) {
        m_udpRequestSystem->GetManager()->Wake();
    } else {
        m_wakeSignal.Set(true);
    }
}

bool RPCSystemImpl::ConnectLoginServer(zk_uint32 address, zk_uint16 port) {
    using namespace RPCSystemImplDetail;
    if (m_tcpRequestSystem == nullptr) {
        ZKLG::LogError(g_log, u"TCPリクエストシステムが作成されていません。");
        return false;
    }
    // The address carries its first part in the top byte: 0x01020304 is logged as the parts 1, 2,
    // 3 and 4.
    ZKLG::LogInfo(g_log, u"LoginServer(%d.%d.%d.%d:%d) への接続を開始します。", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF, port);
    Belko::Communication::TCPConnection* connection = nullptr;
    if (m_tcpRequestSystem->GetManager() != nullptr)
        connection = m_tcpRequestSystem->GetManager()->CreateConnection(address, port,
                                                                       &m_tcpRequestSystem->GetFactory());
    bool connected;
    {
        ZKKR::ScopedLock guard(m_lock);
        // The new connection replaces the old one in a single locked step. When none could be
        // created the member ends up null and the result is false, so the old connection does not
        // linger. True means just that a connection object exists; LoginConnectionStatus tells how
        // far it has come.
        ZKUT::DropRef(m_loginConnection);
        m_loginConnection = static_cast<Belko::Request::TCPRequestConnection*>(connection);
        connected = m_loginConnection != nullptr;
    }
    Wake();
    return connected;
}

void RPCSystemImpl::DropLoginConnection() {
    ZKKR::ScopedLock guard(m_lock);
    if (m_loginConnection == nullptr) return;
    m_loginConnection->Disconnect();
    ZKUT::DropRef(m_loginConnection);
    Wake();
}

bool RPCSystemImpl::ConnectGameServer(const zk_uint8* sessionKey16, zk_uint32 address, zk_uint16 port,
                                      zk_uint32 clientIdLow, zk_uint32 clientIdHigh) {
    using namespace RPCSystemImplDetail;
    if (m_udpRequestSystem == nullptr) {
        ZKLG::LogError(g_log, u"UDPリクエストシステムが作成されていません。");
        return false;
    }
    ZKLG::LogInfo(g_log, u"GameServer(%d.%d.%d.%d:%d) への接続を開始します。", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF, port);
    m_clientId[0] = clientIdLow;
    m_clientId[1] = clientIdHigh;
    // A null key keeps the one from an earlier call. Otherwise the caller's buffer must hold as
    // many bytes as m_sessionKey.
    if (sessionKey16 != nullptr) std::memcpy(m_sessionKey, sessionKey16, sizeof(m_sessionKey));
    m_connectionUserId = m_loginParameters.userId;
    Belko::Communication::UDPConnection* connection = nullptr;
    if (m_udpRequestSystem->GetManager() != nullptr && m_gameConnectionFactory != nullptr) {
        // The factory carries the values for the next connection, so they must be set before
        // CreateConnection. It is given the members and not the caller's buffer, which may be gone
        // once this method returns.
        m_gameConnectionFactory->Set(clientIdLow, clientIdHigh, m_sessionKey, m_connectionUserId);
        connection = m_udpRequestSystem->GetManager()->CreateConnection(address, port, m_gameConnectionFactory);
    } else {
        ZKLG::LogError(g_requestLog, u"コネクションマネージャが生成されていません");
    }
    bool connected;
    {
        ZKKR::ScopedLock guard(m_lock);
        ZKUT::DropRef(m_gameConnection);
        m_gameConnection = static_cast<Belko::Request::UDPRequestConnection*>(connection);
        connected = m_gameConnection != nullptr;
    }
    Wake();
    return connected;
}

void RPCSystemImpl::DisconnectGameConnection() {
    Belko::Communication::Connection* game = nullptr;
    {
        ZKKR::ScopedLock guard(m_lock);
        if (m_gameConnection == nullptr) return;
        game = m_gameConnection;
        // The extra reference keeps the connection alive if another thread replaces the member
        // meanwhile, and lets Disconnect run without m_lock. The member itself stays set.
        game->AddRef();
    }
    game->Disconnect();
    Wake();
    game->Unref();
}

zk_int32 RPCSystemImpl::LoginConnectionStatus() {
    ZKKR::ScopedLock guard(m_lock);
    return RPCSystemImplDetail::StatusOfState(m_loginConnection);
}

zk_int32 RPCSystemImpl::GameConnectionStatus() {
    ZKKR::ScopedLock guard(m_lock);
    return RPCSystemImplDetail::StatusOfState(m_gameConnection);
}

// ---- Login -----------------------------------------------------------------------------------

bool RPCSystemImpl::Login(const LoginParameters& parameters, RequestStatusEntityBase** statusHolder) {
    using namespace RPCSystemImplDetail;
    RequestStatusForLoginTask* status = NewOnClientHeap<RequestStatusForLoginTask>();
    if (status == nullptr) return false;
    status->AddRef();  // this call's own reference
    if (parameters.userId.empty()) {
        ZKLG::LogError(g_log, u"ログインユーザーIDに適切な文字列が指定されていません。");
        status->Unref();
        return false;
    }
    // The task works from a pointer to this copy, so the caller's parameters may go away as soon
    // as Login returns. On a reconnect the argument is this very member, and the assignment
    // changes nothing.
    m_loginParameters = parameters;
    const zk_uint32 requestId = NextRequestId();
    {
        ZKKR::ScopedLock guard(m_lock);
        // The entry must exist before the task is added: the background thread may run the task to
        // its end before this call returns, and it completes the login by this id.
        if (!RegisterPendingRequest(requestId, status)) {
            ZKLG::LogError(g_log, u"リクエスト結果取得エンティティの登録に失敗しました");
            status->Unref();
            return false;
        }
        // Marked under the same lock as the registration, so CheckTimeouts cannot fail the status
        // before it has been set to pending.
        RequestStatusEntityBase::MarkPending(status, statusHolder);
    }
    LoginTaskForNP* task = NewOnClientHeap<LoginTaskForNP>(this, requestId, &m_loginParameters);
    // Once added, the task may run and be released by the task system at any moment; this
    // reference keeps it valid for SetTask below.
    if (task != nullptr) task->AddRef();
    if (task != nullptr && AddTask(task)) {
        status->SetTask(task);
        task->Unref();
        status->Unref();
        Wake();
        return true;
    }
    if (task != nullptr) task->Unref();
    {
        ZKKR::ScopedLock guard(m_lock);
        // The entry can already be gone if a time-out took it, and then the table's reference has
        // been released there. The holder is emptied too, so a caller that gets false is not left
        // with a status nobody will complete.
        RequestStatusEntityBase* taken = TakePendingRequest(requestId);
        if (taken != nullptr) taken->Unref();
    }
    if (statusHolder != nullptr) ZKUT::DropRef(*statusHolder);
    status->Unref();
    return false;
}

// ---- Server messages -------------------------------------------------------------------------

void RPCSystemImpl::OnReconnectRequest() {
    using namespace RPCSystemImplDetail;
    if (IsReconnecting()) {
        ZKLG::LogInfo(g_log, u"サーバーから再接続要求が来ましたが、すでに再接続処理中なので無視します");
        return;
    }
    ZKLG::LogWarn(g_log, u"サーバーから再接続要求が来ました. 再接続処理を実行します");
    // Raised before the disconnect, so that IsLoggedIn stays true throughout; in the other order
    // callers could see a short logout.
    SetReconnecting(true);
    DisconnectGameConnection();
    if (!Login(m_loginParameters, nullptr)) ZKLG::LogError(g_log, u"サーバーへの再接続要求に失敗しました");
}

void RPCSystemImpl::OnDisconnectRequest(Belko::Communication::Connection* connection) {
    ZKLG::LogInfo(RPCSystemImplDetail::g_log, u"サーバーから切断要求が来たため、切断します");
    // Acts on the connection that delivered the message, not on m_gameConnection, so a late
    // message from an old connection does not close its successor.
    if (connection != nullptr) connection->Disconnect();
}

// The switch and the level arrive together; a body that does not parse leaves the level as it was.
void RPCSystemImpl::OnLogSettings(const zk_uint8* body, zk_uint32 size) {
    Marn2RequestMessage::JTLogUploadRequest request(Belko::System::GetMessageAllocator());
    if ((body == nullptr && size != 0) || !request.ParseFromArray(body, static_cast<int>(size))) {
        ZKLG::LogError(RPCSystemImplDetail::g_log, u"サーバーからJTログ設定リクエストが到着しましたがパースに失敗しました");
        return;
    }
    ZKKR::ScopedLock guard(m_lock);
    // A disabled log is stored as level 0, which SendLog treats as off.
    m_serverLogLevel = request.log_enabled() ? request.log_level() : 0;
}

// A line goes to the server only while the server asks for lines of its level or above.
bool RPCSystemImpl::SendLog(zk_int32 level, const zk_wchar* text) {
    zk_int32 threshold;
    {
        ZKKR::ScopedLock guard(m_lock);
        threshold = m_serverLogLevel;
    }
    // A line that is not wanted is no failure, so this returns true. With a threshold of 3, level
    // 2 is dropped and level 3 is sent; with 0 nothing is sent.
    if (threshold < 1 || level < threshold) return true;
    Marn2RequestMessage::JTLoggingMessage message(Belko::System::GetMessageAllocator());
    message.set_log_level(level);
    const ZKTX::ZKString narrow(text != nullptr ? text : u"", -1, ZKTX::CS_PLATFORM);
    message.set_text(narrow.data(), narrow.size());
    std::vector<zk_uint8> body(static_cast<size_t>(message.ByteSize()));
    if (!message.SerializeToArray(body.data(), static_cast<int>(body.size()))) {
        ZKLG::LogError(RPCSystemImplDetail::g_log, u"リクエストメッセージのシリアライズに失敗しました");
        return false;
    }
    // No answer is awaited. True means that the transport accepted the line; without a game
    // connection the result is false.
    return SendGameMessage(body.data(), static_cast<zk_uint32>(body.size())) != 0;
}

// ---- Thread ----------------------------------------------------------------------------------

void RPCSystemImpl::Update(bool light) {
    using namespace RPCSystemImplDetail;
    // The transports run first and the time-out check last, so an answer delivered in this pass
    // takes its entry out of the table before CheckTimeouts looks at it.
    if (m_tcpRequestSystem != nullptr) {
        if (m_tcpRequestSystem->GetManager() != nullptr) {
            m_tcpRequestSystem->GetManager()->Update();
        } else if (!m_threaded) {
            ZKLG::LogError(g_requestLog, u"コネクションマネージャが生成されていません");
            ZKKR::SleepMicroseconds(0);
        }
    }
    if (m_udpRequestSystem != nullptr) {
        Belko::Communication::UDPConnectionManager* manager = m_udpRequestSystem->GetManager();
        if (manager != nullptr) manager->Update();
        // The meter steps on every pass, with or without a connection manager.
        m_udpRequestSystem->GetMeter().Update();
        // A threaded system does its waiting in WaitRound; here a wait of 0 takes its place
        // without holding up the caller.
        if (manager != nullptr && !m_threaded) manager->Wait(0);
    }
    if (m_taskSystem != nullptr) m_taskSystem->Update();
    // Light passes stop here. Busy rounds come in quick succession, and RunRound makes a full pass
    // among them from time to time.
    if (light) return;
    m_requestCache.ProcessPendingStores();
    ZKKR::ScopedLock guard(m_lock);
    CheckTimeouts();
}

zk_int32 RPCSystemImpl::RunRound(bool& idle, zk_int32& busyRounds) {
    using namespace RPCSystemImplDetail;
    // On entry, idle asks for a full update. It is set after a quiet round and also, as a device,
    // after a long run of busy ones.
    Update(!idle);
    bool nowIdle;
    {
        ZKKR::ScopedLock guard(m_lock);
        nowIdle = m_pendingRequests.empty() && !m_finalizing;
        // A task due soon makes the round busy by itself, so the connections need no look.
        // Otherwise a connection that is neither connected nor finished, such as one still being
        // opened or closed, keeps the rounds short.
        if (m_taskSystem != nullptr && m_taskSystem->GetWait() < 100) {
            nowIdle = false;
        } else {
            for (Belko::Communication::Connection* c :
                 {static_cast<Belko::Communication::Connection*>(m_loginConnection),
                  static_cast<Belko::Communication::Connection*>(m_gameConnection)}) {
                if (c == nullptr) continue;
                const zk_int32 state = c->GetState();
                if (state != kConnected && state != kFinished) nowIdle = false;
            }
        }
    }
    if (nowIdle) {
        busyRounds = 0;
        idle = true;
        return kIdleWaitMicroseconds;
    }
    idle = false;
    // Under steady load no round would be idle, and time-outs and pending stores would starve. If
    // the constant were 10, the eleventh busy round in a row would reset the count and make the
    // next update a full one. The wait stays short all the same.
    if (++busyRounds > kBusyRoundsBeforeFullUpdate) {
        busyRounds = 0;
        idle = true;
    }
    return kBusyWaitMicroseconds;
}

void RPCSystemImpl::WaitRound(zk_int32 microseconds) {
    using namespace RPCSystemImplDetail;
    // Finalize drops the connections under the lock while this thread may still be waiting.
    bool login = false;
    bool game = false;
    {
        // Only the choice is made under the lock. Waiting with it held would stall each caller
        // that needs m_lock for the length of the wait.
        ZKKR::ScopedLock guard(m_lock);
        login = m_loginConnection != nullptr;
        game = m_gameConnection != nullptr;
    }
    if (login) {
        Belko::Communication::TCPConnectionManager* manager =
            m_tcpRequestSystem != nullptr ? m_tcpRequestSystem->GetManager() : nullptr;
        if (manager == nullptr) {
            ZKLG::LogError(g_requestLog, u"コネクションマネージャが生成されていません");
            // Sleeping for the same time keeps the thread from spinning when there is no manager
            // to wait on.
            ZKKR::SleepMicroseconds(microseconds);
        } else {
            manager->GetSignal().Set(false);
            manager->GetSignal().Lock(microseconds);
        }
    } else if (game) {
        Belko::Communication::UDPConnectionManager* manager =
            m_udpRequestSystem != nullptr ? m_udpRequestSystem->GetManager() : nullptr;
        if (manager == nullptr) {
            ZKLG::LogError(g_requestLog, u"コネクションマネージャが生成されていません");
            ZKKR::SleepMicroseconds(microseconds);
        } else {
            manager->Wait(microseconds);
        }
    } else {
        // Reset after the wait: a wake that came before the reset is served by the round that
        // follows, and the next wait blocks again instead of passing at once.
        m_wakeSignal.Lock(microseconds);
        m_wakeSignal.Set(false);
    }
}

void RPCSystemImpl::Run(ZKKR::ZKThreadMessagePort&) {
    m_wakeSignal.Set(false);
    // Starts as idle so that the first round is a full update.
    bool idle = true;
    zk_int32 busyRounds = 0;
    while (!__atomic_load_n(&m_stopRequested, __ATOMIC_ACQUIRE)) {
        const zk_int32 wait = RunRound(idle, busyRounds);
        // Asked again after the round, so a stop requested meanwhile does not cost one more wait.
        if (__atomic_load_n(&m_stopRequested, __ATOMIC_ACQUIRE)) break;
        WaitRound(wait);
    }
}

// ---- Request table ---------------------------------------------------------------------------

zk_uint32 RPCSystemImpl::NextRequestId() {
    ZKKR::ScopedLock guard(m_requestIdLock);
    // 0 is what the send methods return on failure, so it is skipped as an id: after 0xFFFFFFFF
    // comes 1. The counter has a lock of its own, so an id can be drawn with or without m_lock.
    if (++m_requestIdCounter == 0) m_requestIdCounter = 1;
    return m_requestIdCounter;
}

void RPCSystemImpl::SetRequestIdCounter(zk_uint32 value) {
    ZKKR::ScopedLock guard(m_requestIdLock);
    // Sets the last id used, not the next one: after a value of 41 the next request gets 42.
    m_requestIdCounter = value;
}

bool RPCSystemImpl::RegisterPendingRequest(zk_uint32 requestId, RequestStatusEntityBase* status) {
    // The caller holds m_lock. A duplicate id is refused and the entry already there stays
    // untouched. The reference is taken last, once both tables hold the id, so the failure paths
    // have nothing to release.
    if (status == nullptr || !m_pendingRequests.emplace(requestId, status).second) return false;
    if (!m_requestSendTimes.emplace(requestId, Belko::System::CurrentTimeSeconds()).second) {
        ZKLG::LogError(RPCSystemImplDetail::g_log, u"タイムアウト計測用情報の登録に失敗しました");
        m_pendingRequests.erase(requestId);
        return false;
    }
    status->AddRef();
    return true;
}

// The caller holds m_lock and takes over the table's reference, which it must release. Since the
// entry is removed under the lock, of an answer, a time-out and a failed send exactly one gets the
// status; the others find nullptr.
RequestStatusEntityBase* RPCSystemImpl::TakePendingRequest(zk_uint32 requestId) {
    m_requestSendTimes.erase(requestId);
    auto found = m_pendingRequests.find(requestId);
    if (found == m_pendingRequests.end()) return nullptr;
    RequestStatusEntityBase* status = found->second;
    m_pendingRequests.erase(found);
    return status;
}

void RPCSystemImpl::CompletePendingRequest(zk_uint32 requestId, zk_int32 resultCode, const zk_uint8* data,
                                           zk_uint32 size) {
    RequestStatusEntityBase* status;
    {
        ZKKR::ScopedLock guard(m_lock);
        status = TakePendingRequest(requestId);
    }
    if (status == nullptr) return;
    // The result is set outside m_lock, on a status no longer in the table. An id that has already
    // timed out was dropped quietly above.
    status->SetResultCode(resultCode, data, size);
    status->Unref();
}

// Removes the entry without giving the status a result; the caller reports the failure through its
// own return value. False means that someone else had already taken the entry.
bool RPCSystemImpl::ForgetPendingRequest(zk_uint32 requestId) {
    RequestStatusEntityBase* status;
    {
        ZKKR::ScopedLock guard(m_lock);
        status = TakePendingRequest(requestId);
    }
    if (status == nullptr) return false;
    status->Unref();
    return true;
}

zk_uint32 RPCSystemImpl::SendRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                                     RequestStatusEntityBase* status, RequestStatusEntityBase** statusHolder,
                                     RequestPreprocess preprocess) {
    using namespace RPCSystemImplDetail;
    if (status == nullptr || (data == nullptr && size != 0)) return 0;
    {
        ZKKR::ScopedLock guard(m_lock);
        // Requests are accepted during a reconnect although the connection is down, because the
        // sending is left to the task and not done in this call.
        if (!m_reconnecting && !GameConnectedLocked()) return 0;
    }
    const zk_uint32 requestId = NextRequestId();
    CachedRequestTask* task =
        NewOnClientHeap<CachedRequestTask>(this, messageId, requestId, data, size, status, std::move(preprocess));
    if (task == nullptr) {
        ZKLG::LogError(g_log, u"キャッシュリクエストタスクの生成に失敗しました");
        return 0;
    }
    task->AddRef();
    bool registered;
    {
        ZKKR::ScopedLock guard(m_lock);
        // As in Login, the entry comes before the task, which may look for it at once.
        registered = RegisterPendingRequest(requestId, status);
        if (registered) RequestStatusEntityBase::MarkPending(status, statusHolder);
    }
    if (registered && AddTask(task)) {
        task->Unref();
        Wake();
        return requestId;
    }
    if (registered) {
        ZKLG::LogError(g_log, u"キャッシュリクエストタスクの登録に失敗しました");
        // The entry, the holder's reference and finally the task are given up, so a return of 0
        // leaves nothing pending.
        ForgetPendingRequest(requestId);
        if (statusHolder != nullptr) ZKUT::DropRef(*statusHolder);
    } else {
        ZKLG::LogError(g_log, u"ステータス実態の登録に失敗しました");
    }
    ZKLG::LogError(g_log, u"キャッシュリクエストタスクの登録に失敗しました");
    task->Unref();
    return 0;
}

zk_uint32 RPCSystemImpl::SendGameRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                                         RequestStatusEntityBase* status, RequestStatusEntityBase** statusHolder,
                                         const RequestPreprocess& preprocess) {
    using namespace RPCSystemImplDetail;
    if (status == nullptr || (data == nullptr && size != 0)) return 0;
    {
        ZKKR::ScopedLock guard(m_lock);
        if (!GameConnectedLocked()) return 0;
    }
    // Declared out here because data points into it until the send is over. The preprocess works
    // on this copy, so the caller's bytes stay as they were; an empty request does not reach it.
    std::string rewritten;
    if (preprocess && size != 0) {
        rewritten.assign(reinterpret_cast<const char*>(data), size);
        if (!preprocess(rewritten)) {
            ZKLG::LogError(g_log, u"送信データ加工用プリプロセスコールバックが失敗を返しました");
            return 0;
        }
        data = reinterpret_cast<const zk_uint8*>(rewritten.data());
        size = static_cast<zk_uint32>(rewritten.size());
    }
    const zk_uint32 requestId = NextRequestId();
    Belko::Request::UDPRequestConnection* connection;
    {
        ZKKR::ScopedLock guard(m_lock);
        // The connection is fetched again because the lock was released while the preprocess ran,
        // and the one checked above may have been replaced. The reference taken below keeps it
        // alive while the send runs without the lock.
        connection = m_gameConnection;
        if (connection == nullptr || !RegisterPendingRequest(requestId, status)) {
            ZKLG::LogError(g_log, u"リクエスト結果取得エンティティの登録に失敗しました");
            return 0;
        }
        RequestStatusEntityBase::MarkPending(status, statusHolder);
        connection->AddRef();
    }
    zk_uint8 header[4];
    RequestIdBytes(requestId, header);
    const bool sent = m_udpRequestSystem->SendRequest(connection, messageId, header, data, size);
    connection->Unref();
    return FinishRequestSend(sent, requestId, statusHolder);
}

// A request that went out wakes the thread to wait for its answer; one that did not leaves no
// pending status behind.
zk_uint32 RPCSystemImpl::FinishRequestSend(bool sent, zk_uint32 requestId, RequestStatusEntityBase** statusHolder) {
    using namespace RPCSystemImplDetail;
    if (sent) {
        Wake();
        return requestId;
    }
    ZKLG::LogError(g_log, u"リクエストの送信に失敗しました");
    ForgetPendingRequest(requestId);
    if (statusHolder != nullptr) ZKUT::DropRef(*statusHolder);
    return 0;
}

zk_uint32 RPCSystemImpl::SendLoginRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                                          RequestStatusEntityBase* status, RequestStatusEntityBase** statusHolder) {
    using namespace RPCSystemImplDetail;
    if (status == nullptr || (data == nullptr && size != 0)) return 0;
    const zk_uint32 requestId = NextRequestId();
    Belko::Request::TCPRequestConnection* connection;
    {
        ZKKR::ScopedLock guard(m_lock);
        // The state check and the registration share one locked step, as nothing has to run
        // between them. An id drawn in vain leaves a gap in the numbering, which does no harm.
        if (!LoginConnectedLocked()) return 0;
        connection = m_loginConnection;
        if (!RegisterPendingRequest(requestId, status)) {
            ZKLG::LogError(g_log, u"リクエスト結果取得エンティティの登録に失敗しました");
            return 0;
        }
        RequestStatusEntityBase::MarkPending(status, statusHolder);
        connection->AddRef();
    }
    zk_uint8 header[4];
    RequestIdBytes(requestId, header);
    const bool sent = m_tcpRequestSystem->SendRequest(connection, messageId, header, data, size);
    connection->Unref();
    return FinishRequestSend(sent, requestId, statusHolder);
}

zk_uint32 RPCSystemImpl::SendGameMessage(const zk_uint8* data, zk_uint32 size) {
    using namespace RPCSystemImplDetail;
    if (data == nullptr && size != 0) return 0;
    Belko::Request::UDPRequestConnection* connection;
    {
        ZKKR::ScopedLock guard(m_lock);
        if (!GameConnectedLocked()) return 0;
        connection = m_gameConnection;
        connection->AddRef();
    }
    // The id fills the header and serves as the success value, but it is not registered: should an
    // answer to it come, OnResponseMessage finds no entry and drops it.
    const zk_uint32 requestId = NextRequestId();
    zk_uint8 header[4];
    RequestIdBytes(requestId, header);
    const bool sent = m_udpRequestSystem->SendRequest(connection, kGameMessageId, header, data, size);
    connection->Unref();
    if (!sent) {
        ZKLG::LogError(g_log, u"リクエストの送信に失敗しました");
        return 0;
    }
    Wake();
    return requestId;
}

void RPCSystemImpl::OnResponseMessage(Belko::Communication::Connection*, const zk_uint8* header,
                                      zk_uint32 headerLength, const zk_uint8* body, zk_uint32 bodyLength) {
    if (header == nullptr || headerLength != 4) {
        ZKLG::LogError(RPCSystemImplDetail::g_log, u"リクエストヘッダの長さがおかしいです");
        return;
    }
    zk_uint32 requestId;
    std::memcpy(&requestId, header, 4);
    RequestStatusEntityBase* status;
    {
        ZKKR::ScopedLock guard(m_lock);
        status = TakePendingRequest(requestId);
    }
    if (status == nullptr) return;  // a late answer after its time-out
    // A status the cached-request task sent under a second id can already have failed under the
    // first: its outcome stands, the late answer is dropped.
    if (status->GetState() != RequestStatusEntityBase::kDone) {
        // OnResponse gets the addresses of these locals and may move them on, for example past a
        // response header, without touching the transport's own values. A missing body counts as
        // size 0 whatever bodyLength says.
        const zk_uint8* data = body;
        zk_uint32 size = body != nullptr ? bodyLength : 0;
        status->OnResponse(&data, &size);
    }
    status->Unref();
}

void RPCSystemImpl::CheckTimeouts() {
    // Signed 64-bit on purpose: at clock 5 with a limit of 30 this is -25. In unsigned 32-bit
    // arithmetic it would wrap to a huge number, and every request would look expired.
    const zk_int64 limit = static_cast<zk_int64>(Belko::System::CurrentTimeSeconds()) - m_timeoutSeconds;
    // A message still arriving on the game connection spares the requests it may answer.
    zk_int64 arrivingSince = -1;
    if (m_gameConnection != nullptr) {
        // The queue's lock is taken inside m_lock, which the caller holds; taking the two in the
        // opposite order elsewhere could deadlock.
        ZKKR::ScopedLock queueGuard(Belko::Communication::MessageQueue::GetLock());
        const Belko::Communication::TransportMessage* pending = m_gameConnection->GetQueue().GetPendingMessage();
        if (pending != nullptr && pending->dataSize != pending->totalSize) arrivingSince = pending->lastPacketTime;
    }
    for (auto it = m_requestSendTimes.begin(); it != m_requestSendTimes.end();) {
        // At clock 100 with a limit of 30 the bound is 70: a request sent at 70 stays, one sent at
        // 69 fails. If the last packet of a half-received message came at 70 or later, every
        // request is spared in this pass, since it cannot be told whose answer is arriving.
        if (static_cast<zk_int64>(it->second) >= limit || arrivingSince >= limit) {
            ++it;
            continue;
        }
        auto found = m_pendingRequests.find(it->first);
        if (found != m_pendingRequests.end()) {
            RequestStatusEntityBase* status = found->second;
            // Out of the table before OnFailure, so an answer that comes later finds no entry.
            m_pendingRequests.erase(found);
            status->OnFailure();
            status->Unref();
        }
        // A send time whose status is already gone is cleared out here too. Erasing invalidates
        // the iterator, so the loop goes on from the one returned.
        it = m_requestSendTimes.erase(it);
    }
}

}  // namespace Marn2Sv
