/*
 * Carries one login from host name to game server as a step machine: Run is called on each pass,
 * and a step either moves on or returns to be polled again. The path is resolve, connect, query
 * for the right login server, handshake, service status, session key, ticket, login, then the game
 * server. Requests share m_currentStatus, so one is under way at a time; readers bound to the
 * request store its answer in members and the following step judges the result. Steam's ticket
 * callback can also end the task, which is why m_finished and m_ticketReceived are atomic.
 */
#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Belko/common/src/Communication/TCPConnection.h"
#include "Belko/common/src/Communication/RequestConnection.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Platform/Kernel/Winsock.h"

namespace Marn2Sv {

namespace LoginTaskForNPDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};
ZKLG::ZKCategoryHandle g_communicationLog = {u"Belko.Communication", nullptr, 0, 0};

// The wait for the user login goes over the game connection; the other ids go over the login
// connection. Server info and handshake are sealed with the server's public key, the remaining
// login requests with the client key.
enum MessageId : zk_uint32 {
    kServiceStatus = 2,
    kSessionKey = 1,
    kLogin = 3,
    kServerInfo = 5,
    kHandshake = 6,
    kWaitForUserLogin = 902,
};
// These three are the results a login can end with besides success and the general local failure.
// They reach the waiting request through FinishWith.
constexpr zk_int32 kVersionRefused = 5;
constexpr zk_int32 kServiceNotRunning = 6;
constexpr zk_int32 kBanned = 9;
// Details qualify a login answer: the redirect accompanies result 0, the ban a result other than
// 0.
constexpr zk_uint32 kDetailRedirect = 16;
constexpr zk_uint32 kDetailBanned = 17;
constexpr zk_uint32 kDefaultSeed = 5489;
constexpr size_t kEarlyTicketAnswerLimit = 8;

zk_uint32 HostOrder(zk_uint32 network) {
    const zk_uint8* b = reinterpret_cast<const zk_uint8*>(&network);
    return (zk_uint32(b[0]) << 24) | (zk_uint32(b[1]) << 16) | (zk_uint32(b[2]) << 8) | zk_uint32(b[3]);
}

// Writes the most significant byte first; GetU32 is its inverse. The session-key step relies on
// the pair to compare the words it sent with those that come back.
void PutU32(zk_uint8* out, zk_uint32 value) {
    out[0] = zk_uint8(value >> 24);
    out[1] = zk_uint8(value >> 16);
    out[2] = zk_uint8(value >> 8);
    out[3] = zk_uint8(value);
}

zk_uint32 GetU32(const zk_uint8* p) {
    return (zk_uint32(p[0]) << 24) | (zk_uint32(p[1]) << 16) | (zk_uint32(p[2]) << 8) | zk_uint32(p[3]);
}

// A 32-bit value packed from the local date and time.
zk_uint32 DateTimeSeed() {
    // The fields are mixed, not kept apart. The year keeps its low six bits (2024 leaves 40), and
    // the milliseconds from bit 16 up overlap hour, day and month, so starts within the same
    // second still differ. The seed serves the choice of login server; keys and request words come
    // from RandomBytes.
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    return zk_uint32(now.GetYear()) << 26 ^ zk_uint32(now.GetMonth()) << 22 ^ zk_uint32(now.GetDay()) << 17 ^
           zk_uint32(now.GetHour()) << 12 ^ zk_uint32(now.GetMinute()) << 6 ^ zk_uint32(now.GetSecond()) ^
           zk_uint32(now.GetMillisecond()) << 16;
}

// Returns null when the heap refuses instead of constructing on a null block, so callers test the
// pointer before taking a reference.
template <class T, class... Args>
T* NewOnClientHeap(Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), Belko::System::GetClientAllocator());
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// Volatile writes, so that clearing memory which is about to be released is not optimised away.
void Wipe(void* bytes, zk_size_t size) {
    volatile zk_uint8* p = static_cast<volatile zk_uint8*>(bytes);
    for (zk_size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace LoginTaskForNPDetail

// Runs the reader for a successful answer and lets it turn that success into a local failure with
// detail 1. The result must be final before Finish, because the task reads it as soon as the
// status counts as done. When ConsumeHeader answers false the status is not finished here.
void RequestStatusForLogin::OnResponse(const zk_uint8** data, zk_uint32* size) {
    if (!ConsumeHeader(data, size)) return;
    if (m_resultCode == 0 && m_reader && !m_reader(*data, *size)) {
        m_resultCode = kLocalFailure;
        m_resultDetail = 1;
    }
    Finish();
}

LoginTaskForNP::LoginTaskForNP(RPCSystemImpl* system, zk_uint32 requestId, LoginParameters* parameters)
    : m_system(system), m_loginRequestId(requestId), m_parameters(parameters), m_random(LoginTaskForNPDetail::kDefaultSeed) {
    using namespace LoginTaskForNPDetail;
    // The steps poll connections and request states, so the task asks to be run on every pass.
    GetSchedule().kind = Belko::System::TaskSchedule::kEveryPass;
    m_random.seed(DateTimeSeed());
    m_ticketCallback.Register(this, &LoginTaskForNP::OnTicketResponse);
    // A refused cipher or RSA object does not stop construction. The pointers are tested where
    // they are used, and the step that needs the missing object fails the login.
    m_cwc = NewOnClientHeap<Belko::Security::CWCObject>();
    // This reference belongs to the task and is given back in the destructor.
    if (m_cwc != nullptr) m_cwc->AddRef();
    m_rsaObject = Belko::Security::CreateRSAObject();
    const std::vector<zk_uint8>& pem = m_parameters->publicKeyPem;
    if (pem.empty()) {
        ZKLG::LogError(g_log, u"RSA公開鍵が設定されていません。");
    } else if (m_rsaObject != nullptr &&
               m_rsaObject->LoadPublicKey(reinterpret_cast<const char*>(pem.data()), zk_uint32(pem.size()))) {
        ZKLG::LogInfo(g_log, u"RSA公開鍵を読み込みました。");
    } else {
        ZKLG::LogError(g_log, u"RSA公開鍵のロードに失敗しました");
    }
}

LoginTaskForNP::~LoginTaskForNP() {
    if (m_rsaObject != nullptr) Belko::Security::ReleaseRSAObject(m_rsaObject);
    // A reconnect lasts as long as its login task.
    m_system->SetReconnecting(false);
    m_system->DropLoginConnection();
    // The callback holds a pointer to this task, so it has to be unregistered before the object
    // goes away.
    m_ticketCallback.Unregister();
    ZKUT::DropRef(m_currentStatus);
    ZKUT::DropRef(m_cwc);
    // The payload buffer is wiped with the two keys because it begins with a copy of the session
    // key and carries the ticket after it.
    LoginTaskForNPDetail::Wipe(m_clientKey, sizeof(m_clientKey));
    LoginTaskForNPDetail::Wipe(m_sessionKey, sizeof(m_sessionKey));
    LoginTaskForNPDetail::Wipe(m_loginPayload, sizeof(m_loginPayload));
}

void LoginTaskForNP::Cleanup() {
    ZKUT::DropRef(m_currentStatus);
}

// With no status held, these three accessors read as a finished request with result 0 and detail
// 0, so steps need no null check. A step that waits for an answer must therefore be entered only
// after a send that succeeded.
bool LoginTaskForNP::StatusDone() const {
    return m_currentStatus == nullptr || m_currentStatus->GetState() == RequestStatusEntityBase::kDone;
}

zk_int32 LoginTaskForNP::StatusResult() const {
    return m_currentStatus != nullptr ? m_currentStatus->GetResultCode() : 0;
}

zk_int32 LoginTaskForNP::StatusDetail() const {
    return m_currentStatus != nullptr ? m_currentStatus->GetResultDetail() : 0;
}

// Logs and selects the failure step but completes nothing itself; connections are closed and the
// request is answered on the next pass. A caller has to return right after it, or a later SetStep
// would cancel the failure.
void LoginTaskForNP::Fail(const char16_t* message) {
    ZKLG::LogError(LoginTaskForNPDetail::g_log, message);
    SetStep(kFailureStep);
}

void LoginTaskForNP::CompleteLogin(zk_int32 result, const zk_uint8* data, zk_uint32 size) {
    m_system->CompletePendingRequest(m_loginRequestId, result, data, size);
}

// Ends a login that was refused for a known reason, so that the waiting request receives that
// result and not the general failure of StepFailure. The release store pairs with the acquire load
// in Run.
void LoginTaskForNP::FinishWith(zk_int32 result) {
    CompleteLogin(result, nullptr, 0);
    __atomic_store_n(&m_finished, 1, __ATOMIC_RELEASE);
    SetStep(kDoneStep);
    m_system->DropLoginConnection();
}

// Steam delivers this callback for tickets requested elsewhere in the process as well, so an
// answer counts only when its handle is ours. While GetAuthSessionTicket is still running the
// handle is unknown; answers are then put aside and StepAfterSessionKey sorts them out.
void LoginTaskForNP::OnTicketResponse(GetAuthSessionTicketResponse_t* response) {
    if (response == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_ticketMutex);
        if (m_ticketAsked) {
            // Bounded: only answers raced in while one call was under way are kept.
            if (m_earlyTicketAnswers.size() < LoginTaskForNPDetail::kEarlyTicketAnswerLimit)
                m_earlyTicketAnswers.push_back(*response);
            return;
        }
        if (m_ticketHandle == k_HAuthTicketInvalid || response->m_hAuthTicket != m_ticketHandle) return;
    }
    // Called after the lock is released, since a failed ticket drops the connection and completes
    // the login, neither of which should run under the ticket mutex.
    TakeTicketResponse(*response);
}

void LoginTaskForNP::TakeTicketResponse(const GetAuthSessionTicketResponse_t& response) {
    // 1 is Steam's success result. It sets a flag that StepLogin polls, and the login request is
    // still sent from Run.
    if (response.m_eResult == 1) {
        __atomic_store_n(&m_ticketReceived, 1, __ATOMIC_RELEASE);
        return;
    }
    ZKLG::LogError(LoginTaskForNPDetail::g_log, u"チケット取得失敗 : result=%d", response.m_eResult);
    m_system->DropLoginConnection();
    CompleteLogin(RequestStatusEntityBase::kLocalFailure, nullptr, 0);
    // Set last, after the request has been answered, because Run reports the task as finished from
    // here on. The failure step is not used on this path.
    __atomic_store_n(&m_finished, 1, __ATOMIC_RELEASE);
}

// The status comes back with one reference owned by the caller. The two SendUnder functions
// consume it; StepWaitForGameServer, which sends for itself, gives it back by hand.
RequestStatusForLogin* LoginTaskForNP::NewStatus(const char* name, RequestStatusForLogin::Reader reader) {
    RequestStatusForLogin* status =
        LoginTaskForNPDetail::NewOnClientHeap<RequestStatusForLogin>(name, std::move(reader));
    if (status != nullptr) status->AddRef();
    return status;
}

// Every send failure keeps one text whatever it sends; the message id tells them apart.
bool LoginTaskForNP::SendUnderServerKey(zk_uint32 messageId, const google_custom_ns::protobuf::MessageLite& message,
                                        RequestStatusEntityBase* status) {
    std::vector<zk_uint8> sealed;
    bool sent = false;
    if (LoginTaskCipher::SealWithServerKey(m_rsaObject, message, sealed)) {
        // The send is given m_currentStatus to fill, and that is the status the following step
        // polls through StatusDone.
        sent = m_system->SendLoginRequest(messageId, sealed.data(), zk_uint32(sealed.size()), status,
                                          &m_currentStatus) != 0;
        if (!sent)
            ZKLG::LogError(LoginTaskForNPDetail::g_log, u"サービスステータス取得リクエストの送信に失敗しました (%u)",
                           messageId);
    }
    // Gives up the caller's reference whether or not the request went out. A status must therefore
    // be checked for null before the call and not touched after it.
    status->Unref();
    return sent;
}

bool LoginTaskForNP::SendUnderClientKey(zk_uint32 messageId, const zk_uint8* payload, zk_uint32 size,
                                        RequestStatusEntityBase* status) {
    std::vector<zk_uint8> sealed;
    bool sent = false;
    // The cipher must have been keyed by StepAfterHandshake. Without a cipher object, or when
    // sealing fails, nothing is sent and the caller sees an ordinary failed send.
    if (m_cwc != nullptr && LoginTaskCipher::Seal(*m_cwc, payload, size, sealed)) {
        sent = m_system->SendLoginRequest(messageId, sealed.data(), zk_uint32(sealed.size()), status,
                                          &m_currentStatus) != 0;
        if (!sent)
            ZKLG::LogError(LoginTaskForNPDetail::g_log, u"サービスステータス取得リクエストの送信に失敗しました (%u)",
                           messageId);
    }
    // Consumes the reference on success and failure alike, as in SendUnderServerKey.
    status->Unref();
    return sent;
}

// Runs inside the readers. Its false becomes a local failure of the request in OnResponse, so an
// answer with a bad tag stops the login in the next step.
bool LoginTaskForNP::OpenAnswer(const zk_uint8* body, zk_uint32 size, std::vector<zk_uint8>& plain) {
    if (m_cwc != nullptr && LoginTaskCipher::Open(*m_cwc, body, size, plain)) return true;
    ZKLG::LogError(LoginTaskForNPDetail::g_log, u"受信データの復号化に失敗しました");
    return false;
}

zk_int32 LoginTaskForNP::Run() {
    // The ticket callback may have finished the task between two passes; no step may run after
    // that.
    if (__atomic_load_n(&m_finished, __ATOMIC_ACQUIRE) != 0) return kFinished;
    switch (GetStep()) {
    case 0: StepResolve(); break;
    case 1: StepPickServer(); break;
    case 2: StepQueryServer(); break;
    case 3: StepAfterQuery(); break;
    // Waits for a login server named by another one, reached from the server query or from a
    // redirect. Status 1 goes on to the handshake, 3 fails at once without going back to the
    // resolved candidates, and other values wait for the next pass.
    case 4: {
        const zk_int32 status = m_system->LoginConnectionStatus();
        if (status == 1) {
            SetStep(5);
        } else if (status == 3) {
            Fail(u"ログインサーバーから指定された別サーバーへの接続に失敗しました");
        }
        break;
    }
    case 5: StepHandshake(); break;
    case 6: StepAfterHandshake(); break;
    case 7: StepServiceStatus(); break;
    case 8: StepAfterServiceStatus(); break;
    case 9: StepAfterSessionKey(); break;
    case 10: StepLogin(); break;
    case 11: StepAfterLogin(); break;
    case 12: StepWaitForGameServer(); break;
    case 13: StepAfterWaitForLogin(); break;
    case kFailureStep: StepFailure(); break;
    default: __atomic_store_n(&m_finished, 1, __ATOMIC_RELEASE); break;
    }
    // Read again because the step just run may have finished the task, which is then reported in
    // the same pass.
    return __atomic_load_n(&m_finished, __ATOMIC_ACQUIRE) != 0 ? kFinished : kRunEveryPass;
}

// Collects the IPv4 addresses of the login host as candidates. getaddrinfo blocks, so this pass
// lasts as long as the name lookup.
void LoginTaskForNP::StepResolve() {
    using namespace LoginTaskForNPDetail;
    namespace ws = plat::winsock;
    ws::addrinfo hints{};
    hints.ai_family = ws::WS_AF_INET;
    ws::addrinfo* found = nullptr;
    const zk_int32 result = ws::getaddrinfo(m_parameters->loginServerHost.c_str(), nullptr, &hints, &found);
    if (result != 0) {
        ZKLG::LogError(g_communicationLog, u"アドレス変換(getaddrinfo)に失敗しました. res=%d", result);
        Fail(u"ログインサーバの名前解決に失敗しました");
        return;
    }
    for (ws::addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addr == nullptr || entry->ai_family != ws::WS_AF_INET) continue;
        ws::sockaddr_in address;
        // Copies the generic address into a sockaddr_in instead of reading it through a cast
        // pointer.
        std::memcpy(&address, entry->ai_addr, sizeof(address));
        m_candidateAddresses.push_back(HostOrder(address.sin_addr.s_addr));
    }
    // The list is freed once the addresses have been copied out and before the empty check, so
    // both exits below leave nothing allocated.
    if (found != nullptr) ws::freeaddrinfo(found);
    if (m_candidateAddresses.empty()) {
        ZKLG::LogError(g_communicationLog, u"該当アドレスが取得できませんでした");
        Fail(u"ログインサーバの名前解決に失敗しました");
        return;
    }
    // Called directly, so the first connection attempt starts in the same pass.
    StepPickServer();
}

// Draws a candidate at random and removes it before connecting, so a retry goes on to the
// remaining entries. With three candidates a random value of 7 picks index 1 and leaves two.
// StepQueryServer returns here only while candidates remain.
void LoginTaskForNP::StepPickServer() {
    zk_uint32 address = 0;
    if (!m_candidateAddresses.empty()) {
        const size_t index = m_random() % m_candidateAddresses.size();
        address = m_candidateAddresses[index];
        m_candidateAddresses.erase(m_candidateAddresses.begin() + static_cast<std::ptrdiff_t>(index));
    }
    m_serverAddress = address;
    m_serverPort = static_cast<zk_uint16>(m_parameters->loginServerPort);
    if (!m_system->ConnectLoginServer(m_serverAddress, m_serverPort)) {
        Fail(u"ログインサーバへの接続に失敗しました");
        return;
    }
    SetStep(2);
}

void LoginTaskForNP::StepQueryServer() {
    const zk_int32 connection = m_system->LoginConnectionStatus();
    // Still undecided, so the step stays and is polled again. Status 3 below is a failed attempt
    // and leads to the next candidate, or to failure once the list is empty.
    if (connection == 0 || connection == 2) return;
    if (connection == 3) {
        if (!m_candidateAddresses.empty()) {
            SetStep(1);
        } else {
            Fail(u"全てのログインサーバーへの接続に失敗しました");
        }
        return;
    }
    ISteamUser* user = SteamUser();
    if (user == nullptr) {
        Fail(u"SteamAPIが初期化されていません");
        return;
    }
    // Sixteen hex digits and the terminator. The id is zero-padded to a fixed width, so 0x1A2B
    // becomes 0000000000001a2b; later requests and the comparison in ReadWaitForUserLogin use this
    // same text.
    char id[17];
    std::snprintf(id, sizeof(id), "%016llx", static_cast<unsigned long long>(user->GetSteamID().ConvertToUint64()));
    m_parameters->userId = id;
    Marn2RequestMessage::RequestQueryLoginServerInfo query(Belko::System::GetMessageAllocator());
    query.set_user_id(id);
    query.set_app_version(m_parameters->applicationVersion);
    RequestStatusForLogin* status = NewStatus("RequestStatusForQueryLoginServerInfo", [this](const zk_uint8* body,
                                                                                             zk_uint32 size) {
        // Overwrites the address and port we connected to with those the server names.
        // StepAfterQuery then compares them with the actual peer.
        return LoginTaskCipher::ReadLoginServerInfo(m_rsaObject, body, size, m_serverAddress, m_serverPort);
    });
    if (status == nullptr) {
        Fail(u"リクエストステータスの実体を生成できませんでした");
        return;
    }
    if (!SendUnderServerKey(LoginTaskForNPDetail::kServerInfo, query, status)) {
        Fail(u"ログインサーバー情報取得リクエストの送信に失敗しました");
        return;
    }
    SetStep(3);
}

void LoginTaskForNP::StepAfterQuery() {
    if (!StatusDone()) return;
    // A refused query ends the login at once rather than at the request time-out.
    if (StatusResult() != 0) {
        Fail(u"ログインサーバー情報の取得に失敗しました");
        return;
    }
    // The server may name itself. If the peer already has the named address and port, the
    // connection is kept and the handshake follows; otherwise it is dropped and the named server
    // is connected to.
    const Belko::Request::TCPRequestConnection* connection = m_system->GetLoginConnection();
    if (connection != nullptr) {
        const plat::winsock::sockaddr_in& peer = connection->GetPeerAddress();
        const zk_uint32 address = LoginTaskForNPDetail::HostOrder(peer.sin_addr.s_addr);
        // sin_port is in network order, so on a little-endian machine the bytes are swapped back:
        // port 8080 (0x1F90) is read as 0x901F and becomes 0x1F90 again.
        const zk_uint16 port = static_cast<zk_uint16>((peer.sin_port & 0xFF) << 8 | peer.sin_port >> 8);
        if (address == m_serverAddress && port == m_serverPort) {
            SetStep(5);
            return;
        }
    }
    m_system->DropLoginConnection();
    if (!m_system->ConnectLoginServer(m_serverAddress, m_serverPort)) {
        Fail(u"ログインサーバへの接続に失敗しました");
        return;
    }
    SetStep(4);
}

void LoginTaskForNP::StepHandshake() {
    // A new key is drawn for each handshake, so a login server reached through a redirect does not
    // receive the key given to the previous one.
    if (!Belko::Security::RandomBytes(sizeof(m_clientKey), m_clientKey)) {
        Fail(u"ハンドシェイクリクエストの送信に失敗しました");
        return;
    }
    Marn2RequestMessage::RequestHandshake handshake(Belko::System::GetMessageAllocator());
    handshake.set_client_key(m_clientKey, sizeof(m_clientKey));
    // No reader: the handshake answer carries nothing the task keeps, and its result code alone
    // decides.
    RequestStatusForLogin* status = NewStatus("RequestStatusForInternalDefault", nullptr);
    // The null test has to come first, because SendUnderServerKey releases the status without
    // checking it.
    if (status == nullptr || !SendUnderServerKey(LoginTaskForNPDetail::kHandshake, handshake, status)) {
        Fail(u"ハンドシェイクリクエストの送信に失敗しました");
        return;
    }
    SetStep(6);
}

void LoginTaskForNP::StepAfterHandshake() {
    if (!StatusDone()) return;
    if (StatusResult() != 0) {
        Fail(u"サーバーとのハンドシェイクに失敗しました");
        return;
    }
    // The cipher is keyed after the server has accepted the handshake and before the first sealed
    // request. From here on, login messages in both directions use the client key.
    if (m_cwc == nullptr || !m_cwc->SetKey(m_clientKey, sizeof(m_clientKey))) {
        Fail(u"CWCオブジェクトの初期化に失敗しました");
        return;
    }
    StepServiceStatus();
}

void LoginTaskForNP::StepServiceStatus() {
    Marn2RequestMessage::GetServiceStatus request(Belko::System::GetMessageAllocator());
    request.set_language(m_parameters->waitLoginValues[1]);
    request.set_user_id(m_parameters->userId.c_str());
    request.set_app_version(m_parameters->applicationVersion);
    std::vector<zk_uint8> body(static_cast<size_t>(request.ByteSize()));
    RequestStatusForLogin* status = nullptr;
    if (request.SerializeToArray(body.data(), static_cast<int>(body.size()))) {
        status = NewStatus("RequestStatusForServiceStatus", [this](const zk_uint8* data, zk_uint32 size) {
            std::vector<zk_uint8> plain;
            // Cleared before the envelope is opened, so a failed answer cannot leave the reply of
            // an earlier login server in place.
            m_serviceStatus = LoginTaskCipher::ServiceStatusReply();
            if (!OpenAnswer(data, size, plain)) return false;
            // A payload that does not parse is not a failed request: the reply keeps state 0 and
            // the next step ends the login as service not running.
            LoginTaskCipher::ReadServiceStatus(plain.data(), zk_uint32(plain.size()), m_serviceStatus);
            if (m_serviceStatus.logLevelGiven) m_system->SetServerLogLevel(m_serviceStatus.logLevel);
            return true;
        });
    } else {
        ZKLG::LogError(LoginTaskForNPDetail::g_log, u"メッセージのシリアライズに失敗しました");
    }
    if (status == nullptr ||
        !SendUnderClientKey(LoginTaskForNPDetail::kServiceStatus, body.data(), zk_uint32(body.size()), status)) {
        Fail(u"サービスステータス取得リクエストの送信に失敗しました");
        return;
    }
    SetStep(8);
}

void LoginTaskForNP::StepAfterServiceStatus() {
    using namespace LoginTaskForNPDetail;
    if (!StatusDone()) return;
    // Tested before the general failure so that a refused version reaches the waiting request
    // under its own code.
    if (StatusResult() == kVersionRefused) {
        ZKLG::LogInfo(g_log, u"アプリケーションバージョンが不正です");
        FinishWith(kVersionRefused);
        return;
    }
    if (StatusResult() != 0) {
        Fail(u"サービスステータスの取得に失敗しました");
        return;
    }
    // State 2 is the one that lets the login continue. For any other state the value and its
    // message are stored in the system before FinishWith, so they are already there when the
    // request completes.
    if (m_serviceStatus.serviceState != 2) {
        if (m_serviceStatus.serviceState == 0) ZKLG::LogInfo(g_log, u"サービスが開始されていません");
        if (m_serviceStatus.serviceState == 1) ZKLG::LogInfo(g_log, u"メンテナンス中");
        m_system->SetServiceState(m_serviceStatus.serviceState, m_serviceStatus.serviceMessage);
        FinishWith(kServiceNotRunning);
        return;
    }
    // The two words are unpredictable: they come from the operating system's random source, not
    // from the client's date-seeded generator.
    zk_uint8 random[8];
    if (!Belko::Security::RandomBytes(sizeof(random), random)) {
        Fail(u"接続セッションキー取得リクエストの送信に失敗しました");
        return;
    }
    // The words are kept in memory order and sent most significant byte first; a word of
    // 0x01020304 travels as 01 02 03 04. The server has to return them as the first eight bytes of
    // the session key.
    std::memcpy(m_sessionKeyRequestWords, random, sizeof(random));
    zk_uint8 words[8];
    PutU32(words, m_sessionKeyRequestWords[0]);
    PutU32(words + 4, m_sessionKeyRequestWords[1]);
    // A redirect passes through here again. ReadSessionKey leaves the buffer untouched on a wrong
    // size, so the key of the previous round must be removed first.
    std::memset(m_sessionKey, 0, sizeof(m_sessionKey));
    RequestStatusForLogin* status = NewStatus("RequestStatusForSessionKey", [this](const zk_uint8* data, zk_uint32 size) {
        std::vector<zk_uint8> plain;
        if (!OpenAnswer(data, size, plain)) return false;
        // A wrong size does not fail the request here; the comparison in StepAfterSessionKey
        // decides whether the key is accepted.
        LoginTaskCipher::ReadSessionKey(plain.data(), zk_uint32(plain.size()), m_sessionKey);
        Wipe(plain.data(), plain.size());
        return true;
    });
    if (status == nullptr || !SendUnderClientKey(kSessionKey, words, sizeof(words), status)) {
        Fail(u"接続セッションキー取得リクエストの送信に失敗しました");
        return;
    }
    SetStep(9);
}

void LoginTaskForNP::StepAfterSessionKey() {
    using namespace LoginTaskForNPDetail;
    if (!StatusDone()) return;
    if (StatusResult() != 0) {
        Fail(u"接続セッションキーの取得に失敗しました");
        return;
    }
    // The key must begin with the two words of this request, which ties the answer to the
    // question. A key issued for another request fails here before a ticket is asked for.
    if (GetU32(m_sessionKey) != m_sessionKeyRequestWords[0] || GetU32(m_sessionKey + 4) != m_sessionKeyRequestWords[1]) {
        Fail(u"取得されたセッションキーが不正です");
        return;
    }
    ISteamUser* user = SteamUser();
    if (user == nullptr) {
        Fail(u"SteamAPIが初期化されていません");
        return;
    }
    // The login payload is the 16-byte session key followed directly by the ticket, which
    // GetAuthSessionTicket writes at offset 16.
    std::memcpy(m_loginPayload, m_sessionKey, sizeof(m_sessionKey));
    // Reset before the new ticket is asked for; after a redirect the flag of the first ticket
    // would otherwise let StepLogin send too early.
    __atomic_store_n(&m_ticketReceived, 0, __ATOMIC_RELEASE);
    {
        std::lock_guard<std::mutex> lock(m_ticketMutex);
        m_ticketHandle = k_HAuthTicketInvalid;
        // Raised before the call, because the answer may arrive before the handle has been
        // returned and could not be matched yet. The old handle is invalidated at the same time,
        // so late answers to it are not taken for the new ticket.
        m_ticketAsked = true;
        m_earlyTicketAnswers.clear();
    }
    SetStep(10);
    // Called without the mutex: an answer delivered during the call locks it in OnTicketResponse,
    // and std::mutex is not recursive.
    const HAuthTicket handle = user->GetAuthSessionTicket(m_loginPayload + 16, kTicketCapacity, &m_ticketLength);
    GetAuthSessionTicketResponse_t early{};
    bool answered = false;
    {
        std::lock_guard<std::mutex> lock(m_ticketMutex);
        m_ticketHandle = handle;
        m_ticketAsked = false;
        // Looks for the answer that belongs to the handle just received and takes the first match.
        // With handle 9, stored answers for 7 and 9 leave the one for 9. An invalid handle matches
        // none.
        for (const GetAuthSessionTicketResponse_t& answer : m_earlyTicketAnswers) {
            if (handle == k_HAuthTicketInvalid || answer.m_hAuthTicket != handle || answered) continue;
            early = answer;
            answered = true;
        }
        m_earlyTicketAnswers.clear();
    }
    if (answered) TakeTicketResponse(early);
}

void LoginTaskForNP::StepLogin() {
    // Polls until the ticket is confirmed. A refused ticket does not come through here, because
    // TakeTicketResponse finishes the task.
    if (__atomic_load_n(&m_ticketReceived, __ATOMIC_ACQUIRE) == 0) return;
    m_loginResultRead = false;
    RequestStatusForLogin* status = NewStatus("RequestStatusForLogin", [this](const zk_uint8* data, zk_uint32 size) {
        std::vector<zk_uint8> plain;
        if (!OpenAnswer(data, size, plain)) return false;
        // An unreadable result is recorded in the flag and does not fail the request, so
        // StepAfterLogin can still look at the result code and detail first.
        m_loginResultRead = LoginTaskCipher::ReadLoginResult(plain.data(), zk_uint32(plain.size()), m_loginResult);
        return true;
    });
    if (status == nullptr) {
        Fail(u"非同期ステータスの実体の生成に失敗しました");
        return;
    }
    // Limits the reported ticket length to the buffer behind the key. A 200-byte ticket that fits
    // gives a payload of 216 bytes.
    const zk_uint32 length = m_ticketLength <= kTicketCapacity ? m_ticketLength : kTicketCapacity;
    if (!SendUnderClientKey(LoginTaskForNPDetail::kLogin, m_loginPayload, 16 + length, status)) {
        Fail(u"ログインリクエストの送信に失敗しました");
        return;
    }
    SetStep(11);
}

void LoginTaskForNP::StepAfterLogin() {
    using namespace LoginTaskForNPDetail;
    if (!StatusDone()) return;
    if (StatusResult() != 0) {
        // A ban is separated from other refusals so that the caller receives its own result; the
        // remaining ones share the general failure.
        if (zk_uint32(StatusDetail()) == kDetailBanned) {
            ZKLG::LogInfo(g_log, u"VACによりBANされています");
            FinishWith(kBanned);
            return;
        }
        Fail(u"ログインに失敗しました。NP TCM が無効(又は有効)になっているかもしれません。ログインサーバの設定ファイル(LoginServerConfig.txt)のNetworkPlatformAuthentication の部分を確認して下さい。");
        return;
    }
    m_system->DropLoginConnection();
    // Without a whole login result there is no server to go to.
    if (!m_loginResultRead) {
        Fail(u"ログインに失敗しました。NP TCM が無効(又は有効)になっているかもしれません。ログインサーバの設定ファイル(LoginServerConfig.txt)のNetworkPlatformAuthentication の部分を確認して下さい。");
        return;
    }
    // The login result can name another login server instead of a game server. The old client key
    // is cleared, and step 4 leads to a new handshake, so status, session key and ticket are all
    // requested again from the new server.
    if (zk_uint32(StatusDetail()) == kDetailRedirect) {
        if (m_cwc != nullptr) m_cwc->ClearKey();
        m_serverAddress = m_loginResult.address;
        m_serverPort = m_loginResult.port;
        if (!m_system->ConnectLoginServer(m_serverAddress, m_serverPort)) {
            Fail(u"ログインサーバへの接続に失敗しました");
            return;
        }
        SetStep(4);
        return;
    }
    const zk_uint32* s = m_loginResult.settings;
    // Applied before ConnectGameServer so that the settings are in place when the connection is
    // made.
    if (m_system->SetUdpConnectionSettings(s))
        ZKLG::LogInfo(g_log,
                      u"UDP接続設定を更新しました. sendBufSize=%d, recvBufSize=%d, encryptBufSize=%d, decryptBufSize=%d, "
                      u"cryptGrowBufSize=%d, channelSendBufSize=%d, channelRecvBufSize=%d, heartbeatTimeout=%d, "
                      u"heartbeatInterval=%d, heartbeartRetryCount=%d",
                      s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
    // The address is in host order with the first octet on top: 0x0A000005 is logged as 10.0.0.5.
    const zk_uint32 address = m_loginResult.address;
    ZKLG::LogInfo(g_log, u"ゲームサーバー（%d.%d.%d.%d:%d）に接続します", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF, m_loginResult.port);
    ZKLG::LogDebug(g_log, u"接続用クライアントID : 0x%llX",
                   static_cast<unsigned long long>(zk_uint64(m_loginResult.clientIdHigh) << 32 | m_loginResult.clientIdLow));
    if (!m_system->ConnectGameServer(m_sessionKey, address, m_loginResult.port, m_loginResult.clientIdLow,
                                     m_loginResult.clientIdHigh)) {
        Fail(u"ゲームサーバーへのUDP接続開始に失敗しました");
        return;
    }
    // Kept for the error line of StepWaitForGameServer.
    m_gameServerAddress = address;
    m_gameServerPort = m_loginResult.port;
    SetStep(12);
}

void LoginTaskForNP::StepWaitForGameServer() {
    using namespace LoginTaskForNPDetail;
    const zk_int32 connection = m_system->GameConnectionStatus();
    if (connection == 3) {
        const zk_uint32 a = m_gameServerAddress;
        ZKLG::LogError(g_log, u"なぜかフロントエンドサーバー(%u.%u.%u.%u:%u)との接続が途絶えました. 暗号化パケットの復号化に失敗した可能性があります.",
                       a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF, zk_uint32(m_gameServerPort));
        // Sets the step directly instead of calling Fail, since the line with the server's address
        // has already been logged.
        SetStep(kFailureStep);
        return;
    }
    if (connection != 1) return;
    RequestStatusForLogin* waiting = NewStatus("RequestStatusForWaitingLogin", [this](const zk_uint8* data, zk_uint32 size) {
        // A body that does not parse leaves m_playerId as it was and does not fail the login; the
        // result code of the answer decides in the next step.
        LoginTaskCipher::ReadWaitForUserLogin(data, size, m_parameters->userId, m_playerId);
        return true;
    });
    if (waiting == nullptr) {
        Fail(u"ユーザーログイン待ち合わせリクエストの送信に失敗しました");
        return;
    }
    ZKLG::LogDebug(g_log, u"ユーザーログイン処理待ち開始");
    Marn2RequestMessage::RequestWaitForUserLogin request(Belko::System::GetMessageAllocator());
    request.set_user_id(m_parameters->userId.c_str());
    request.set_value_2(m_parameters->waitLoginValues[2]);
    request.set_value_3(m_parameters->waitLoginFlag != 0);
    request.set_language(m_parameters->waitLoginValues[1]);
    request.set_value_5(m_parameters->waitLoginValues[0]);
    std::vector<zk_uint8> body(static_cast<size_t>(request.ByteSize()));
    if (!request.SerializeToArray(body.data(), static_cast<int>(body.size()))) {
        ZKLG::LogError(g_log, u"ログイン待ちリクエストメッセージのシリアライズに失敗しました");
        // This path ends before the send, so the reference from NewStatus has to be returned here
        // as well as after SendGameRequest.
        waiting->Unref();
        Fail(u"ユーザーログイン待ち合わせリクエストの送信に失敗しました");
        return;
    }
    // The body goes out without an envelope of its own, because the game connection encrypts its
    // datagrams under the session key.
    const bool sent = m_system->SendGameRequest(kWaitForUserLogin, body.data(), zk_uint32(body.size()), waiting,
                                                &m_currentStatus, nullptr) != 0;
    waiting->Unref();
    if (!sent) {
        Fail(u"ユーザーログイン待ち合わせリクエストの送信に失敗しました");
        return;
    }
    SetStep(13);
}

void LoginTaskForNP::StepAfterWaitForLogin() {
    if (!StatusDone()) return;
    if (StatusResult() != 0) {
        Fail(u"ゲームサーバー側のユーザーログイン処理待ち合わせに失敗しました");
        return;
    }
    SetStep(kDoneStep);
    // The system is marked as logged in before the request completes, so whoever handles the
    // completion already finds the player id set.
    m_system->SetLoggedIn(m_playerId);
    zk_uint8 data[8];
    // The result is the 64-bit client id as two words, low word first, each in the machine's byte
    // order. On a little-endian machine high 1 and low 2 give 02 00 00 00 01 00 00 00.
    std::memcpy(data, &m_loginResult.clientIdLow, 4);
    std::memcpy(data + 4, &m_loginResult.clientIdHigh, 4);
    CompleteLogin(0, data, sizeof(data));
    __atomic_store_n(&m_finished, 1, __ATOMIC_RELEASE);
}

// The common end of the steps that failed, whichever connections were open. Both are closed before
// the waiting request is answered, and m_finished comes last, so Run reports the end after
// everything is done.
void LoginTaskForNP::StepFailure() {
    m_system->DropLoginConnection();
    m_system->DisconnectGameConnection();
    CompleteLogin(RequestStatusEntityBase::kLocalFailure, nullptr, 0);
    __atomic_store_n(&m_finished, 1, __ATOMIC_RELEASE);
}

}  // namespace Marn2Sv
