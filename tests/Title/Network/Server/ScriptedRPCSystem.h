// A remote-call system that only records: the logins it was asked for (their parameters) and the
// requests sent (message id and body), each with its pending status, which the test completes
// with a result code and a response body when it likes. The service state and the player id are
// the test's. Nothing is sent anywhere and nothing runs on another thread.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"

namespace ZKTest {

class ScriptedRPCSystem : public Marn2Sv::RPCSystem {
public:
    struct Sent {
        zk_uint32 messageId;
        std::vector<zk_uint8> body;
        Marn2Sv::RequestStatusEntityBase* status;
    };

    ~ScriptedRPCSystem() override {
        for (Marn2Sv::RequestStatusEntityBase*& status : loginStatuses) ZKUT::DropRef(status);
        for (Sent& sent : requests) ZKUT::DropRef(sent.status);
    }

    bool Initialize() override { return true; }
    void Finalize() override {}
    bool IsLoggedIn() override { return loggedIn; }
    bool InitializeMemoryCache(void*, zk_uint32) override { return true; }
    void FinalizeMemoryCache() override {}
    void SetTimeoutSeconds(zk_int32) override {}
    bool RegisterPushHandler(zk_uint32, Marn2Sv::PushHandler) override { return true; }
    bool Login(const Marn2Sv::LoginParameters& parameters, Marn2Sv::RequestStatusEntityBase** holder) override {
        logins.push_back(parameters);
        if (!acceptLogin) return false;
        void* block = ZKKR::HeapNew(sizeof(Marn2Sv::RequestStatusForInternalDefault),
                                    alignof(Marn2Sv::RequestStatusForInternalDefault), Belko::System::GetClientAllocator());
        auto* status = ::new (block) Marn2Sv::RequestStatusForInternalDefault();
        status->AddRef();
        Marn2Sv::RequestStatusEntityBase::MarkPending(status, holder);
        loginStatuses.push_back(status);
        return true;
    }
    bool IsConnectedToGameServer() override { return loggedIn; }
    void Logout() override {
        ++logouts;
        loggedIn = false;
    }
    zk_uint32 SendRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                          Marn2Sv::RequestStatusEntityBase* status, Marn2Sv::RequestStatusEntityBase** holder,
                          Marn2Sv::RequestPreprocess) override {
        if (status == nullptr) return 0;
        status->AddRef();
        Marn2Sv::RequestStatusEntityBase::MarkPending(status, holder);
        requests.push_back({messageId, std::vector<zk_uint8>(data, data + size), status});
        return zk_uint32(requests.size());
    }
    bool SendLog(zk_int32, const zk_wchar*) override { return true; }
    const std::string* GetServiceMessage() override { return &serviceMessage; }
    zk_int32 GetServiceState() override { return serviceState; }
    zk_uint32 GetPlayerId() override { return playerId; }
    bool AddTask(Belko::System::Task*) override { return false; }

    // Completes a status as a response with the result code and the body after its header.
    static void Complete(Marn2Sv::RequestStatusEntityBase* status, zk_uint32 code,
                         const std::vector<zk_uint8>& body = {}) {
        std::vector<zk_uint8> bytes(16, 0);
        for (int i = 0; i < 4; ++i) bytes[3 - i] = zk_uint8(code >> (8 * i));
        bytes.insert(bytes.end(), body.begin(), body.end());
        const zk_uint8* data = bytes.data();
        zk_uint32 size = zk_uint32(bytes.size());
        status->OnResponse(&data, &size);
    }
    // The last login's status completed: 0 logs in with the player id.
    void FinishLogin(zk_uint32 code) {
        if (loginStatuses.empty()) return;
        if (code == 0) loggedIn = true;
        Complete(loginStatuses.back(), code);
    }
    // The requests of one message id, oldest first.
    std::vector<Sent*> RequestsOf(zk_uint32 messageId) {
        std::vector<Sent*> found;
        for (Sent& sent : requests)
            if (sent.messageId == messageId) found.push_back(&sent);
        return found;
    }

    bool acceptLogin = true;
    bool loggedIn = false;
    zk_int32 serviceState = 2;
    std::string serviceMessage;
    zk_uint32 playerId = 0;
    zk_int32 logouts = 0;
    std::vector<Marn2Sv::LoginParameters> logins;
    std::vector<Marn2Sv::RequestStatusEntityBase*> loginStatuses;
    std::vector<Sent> requests;
};

// A client maker for the online manager: the library's client over a new scripted system, whose
// place it writes into *made (cleared when the client goes).
inline Marn2ClientLib::Marn2Client* MakeScriptedClient(void* context) {
    auto** made = static_cast<ScriptedRPCSystem**>(context);
    ZKKR::ZKAllocator* main = Marn2ClientLib::GetMainAllocator();
    void* systemBlock = ZKKR::HeapNew(sizeof(ScriptedRPCSystem), alignof(ScriptedRPCSystem), main);
    auto* system = ::new (systemBlock) ScriptedRPCSystem();
    void* clientBlock = ZKKR::HeapNew(sizeof(Marn2ClientLib::Marn2ClientImpl), alignof(Marn2ClientLib::Marn2ClientImpl), main);
    *made = system;
    return ::new (clientBlock) Marn2ClientLib::Marn2ClientImpl(system);
}

inline void DestroyScriptedClient(void* context, Marn2ClientLib::Marn2Client* client) {
    *static_cast<ScriptedRPCSystem**>(context) = nullptr;
    Marn2ClientLib::DestroyClient(static_cast<Marn2ClientLib::Marn2ClientImpl*>(client));
}

inline NetSvrClientMaker ScriptedClientMaker(ScriptedRPCSystem** made) {
    NetSvrClientMaker maker;
    maker.create = &MakeScriptedClient;
    maker.destroy = &DestroyScriptedClient;
    maker.context = made;
    return maker;
}

}  // namespace ZKTest
