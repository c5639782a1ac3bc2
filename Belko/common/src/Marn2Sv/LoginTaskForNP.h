// One login, as a task of the remote-call system: finds a login server among the resolved
// addresses, hands it a client key under its RSA key, checks the service state, obtains the
// session key for the game server, presents the platform's authentication ticket, opens the
// encrypted connection to the game server and waits until the game server has taken the user in.
// Every step is one Run on the background thread; every ending completes the login status
// (unless it timed out first). The ticket callback arrives on the thread that runs the platform's
// callbacks.
#pragma once

#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include "Belko/common/src/Marn2Sv/LoginTaskCipher.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/System/TaskSystem.h"
#include "Platform/Steam/SteamUserStats.h"

namespace Belko {
namespace Security {
class CWCObject;
class RSAObject;
}  // namespace Security
}  // namespace Belko

namespace Marn2Sv {

class RPCSystemImpl;
struct LoginParameters;

// The status of one login step: the body after the response header goes to the step's reader
// while the result is 0; a reader that refuses the body fails the status with 1, detail 1.
class RequestStatusForLogin : public RequestStatusEntityBase {
public:
    typedef std::function<bool(const zk_uint8* body, zk_uint32 size)> Reader;
    RequestStatusForLogin(const char* name, Reader reader) : m_name(name), m_reader(std::move(reader)) {}
    const char* GetStatusName() const override { return m_name; }
    void OnResponse(const zk_uint8** data, zk_uint32* size) override;

private:
    const char* m_name;
    Reader m_reader;
};

class LoginTaskForNP : public Belko::System::Task {
public:
    static constexpr zk_int32 kFailureStep = 14;
    static constexpr zk_int32 kDoneStep = 15;
    static constexpr zk_uint32 kTicketCapacity = 1008;

    LoginTaskForNP(RPCSystemImpl* system, zk_uint32 requestId, LoginParameters* parameters);
    ~LoginTaskForNP() override;

    zk_int32 Run() override;
    void Cleanup() override;
    void MoveToFailureStep() { __atomic_store_n(&m_step, kFailureStep, __ATOMIC_RELEASE); }
    zk_int32 GetStep() const { return __atomic_load_n(&m_step, __ATOMIC_ACQUIRE); }
    zk_uint32 GetRequestId() const { return m_loginRequestId; }
    // An answer may come before GetAuthSessionTicket has returned its handle (the platform's
    // callbacks run on another thread): it is kept until the handle is known.
    void OnTicketResponse(GetAuthSessionTicketResponse_t* response);

    // For tests: the words of the session-key request.
    zk_uint32 GetSessionKeyRequestWord(zk_uint32 index) const { return m_sessionKeyRequestWords[index & 1]; }

private:
    void SetStep(zk_int32 step) { __atomic_store_n(&m_step, step, __ATOMIC_RELEASE); }
    bool StatusDone() const;
    zk_int32 StatusResult() const;
    zk_int32 StatusDetail() const;
    // Logs the line at ERROR and goes to the failure step.
    void Fail(const char16_t* message);
    void TakeTicketResponse(const GetAuthSessionTicketResponse_t& response);
    // Completes the login with the result and no data, ends the task and drops the login connection.
    void FinishWith(zk_int32 result);
    void CompleteLogin(zk_int32 result, const zk_uint8* data, zk_uint32 size);
    bool SendUnderServerKey(zk_uint32 messageId, const google_custom_ns::protobuf::MessageLite& message,
                            RequestStatusEntityBase* status);
    bool SendUnderClientKey(zk_uint32 messageId, const zk_uint8* payload, zk_uint32 size,
                            RequestStatusEntityBase* status);
    RequestStatusForLogin* NewStatus(const char* name, RequestStatusForLogin::Reader reader);
    // Opens an enveloped answer; false (logged) when it does not open.
    bool OpenAnswer(const zk_uint8* body, zk_uint32 size, std::vector<zk_uint8>& plain);

    void StepResolve();
    void StepPickServer();
    void StepQueryServer();
    void StepAfterQuery();
    void StepHandshake();
    void StepAfterHandshake();
    void StepServiceStatus();
    void StepAfterServiceStatus();
    void StepAfterSessionKey();
    void StepLogin();
    void StepAfterLogin();
    void StepWaitForGameServer();
    void StepAfterWaitForLogin();
    void StepFailure();

    RPCSystemImpl* m_system;
    zk_uint32 m_loginRequestId;
    volatile zk_int32 m_step = 0;
    RequestStatusEntityBase* m_currentStatus = nullptr;
    Belko::Security::RSAObject* m_rsaObject = nullptr;
    Belko::Security::CWCObject* m_cwc = nullptr;
    LoginParameters* m_parameters;
    zk_uint32 m_sessionKeyRequestWords[2] = {0, 0};
    zk_uint8 m_sessionKey[16] = {};
    LoginTaskCipher::ServiceStatusReply m_serviceStatus;
    LoginTaskCipher::LoginResult m_loginResult;
    bool m_loginResultRead = false;
    zk_uint32 m_playerId = 0;
    volatile zk_uint8 m_ticketReceived = 0;
    zk_uint32 m_serverAddress = 0;
    zk_uint16 m_serverPort = 0;
    std::vector<zk_uint32> m_candidateAddresses;
    zk_uint8 m_clientKey[16] = {};
    std::mt19937 m_random;
    zk_uint32 m_gameServerAddress = 0;
    zk_uint16 m_gameServerPort = 0;
    CCallback<LoginTaskForNP, GetAuthSessionTicketResponse_t> m_ticketCallback;
    // Guards the handle and the answers that came while it was being asked for.
    std::mutex m_ticketMutex;
    zk_uint32 m_ticketHandle = 0;
    bool m_ticketAsked = false;
    std::vector<GetAuthSessionTicketResponse_t> m_earlyTicketAnswers;
    zk_uint8 m_loginPayload[16 + kTicketCapacity] = {};
    zk_uint32 m_ticketLength = 0;
    volatile zk_uint8 m_finished = 0;
};

}  // namespace Marn2Sv
