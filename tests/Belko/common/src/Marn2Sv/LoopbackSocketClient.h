// A started online client (the client library over an unthreaded remote-call system) that logs
// in over real sockets on 127.0.0.1: the login server's TCP exchange, then the game server's
// reliable datagram channel behind the envelope. The test steps it; its platform user is set just
// before its login, so clients that log in one after the other authenticate as different users.
#pragma once

#include <deque>
#include <string>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Platform/Steam/SteamTesting.h"

namespace LoopbackSocketTest {

using Marn2Sv::RequestStatusEntityBase;

class LoopbackSocketClient {
public:
    explicit LoopbackSocketClient(uint64_t steamId)
        : steamId(steamId), system(*RPCSystemTest::NewOnMain<Marn2Sv::RPCSystemImpl>(false)) {
        system.GetRequestCache().SetDiskCapacity(0);
        ready = Marn2ClientLib::InitializeClientLibrary(false);
        client = RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(&system);
        ready = ready && client != nullptr && client->Initialize();
    }
    ~LoopbackSocketClient() {
        ZKUT::DropRef(login);
        for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
        if (client != nullptr) Marn2ClientLib::DestroyClient(client);
    }
    LoopbackSocketClient(const LoopbackSocketClient&) = delete;
    LoopbackSocketClient& operator=(const LoopbackSocketClient&) = delete;

    // Starts the login at the server of that host name (the test's host table) and port, under
    // the server's public key.
    bool StartLogin(const std::string& host, zk_uint16 port, const std::string& publicPem) {
        plat::steam::testing::SetSteamId(steamId);
        Marn2Sv::LoginParameters parameters;
        parameters.loginServerHost = host;
        parameters.loginServerPort = port;
        parameters.publicKeyPem.assign(publicPem.begin(), publicPem.end());
        parameters.userId = "to be replaced";
        parameters.applicationVersion = 2;
        parameters.waitLoginValues[0] = 3;
        parameters.waitLoginValues[1] = 5;
        parameters.waitLoginValues[2] = 1;
        return ready && system.Login(parameters, &login);
    }
    bool LoginDone() const { return login != nullptr && login->GetState() == RequestStatusEntityBase::kDone; }
    bool LoggedIn() { return LoginDone() && login->GetResultCode() == 0 && system.IsLoggedIn(); }
    void Update() { system.Update(true); }
    // A fresh status handle, kept until the client goes.
    RequestStatusEntityBase*& Holder() {
        holders.push_back(nullptr);
        return holders.back();
    }
    RequestStatusEntityBase* Last() { return holders.back(); }
    bool Finished(RequestStatusEntityBase* status) const {
        return status != nullptr && status->GetState() == RequestStatusEntityBase::kDone;
    }

    const uint64_t steamId;
    Marn2Sv::RPCSystemImpl& system;
    Marn2ClientLib::Marn2ClientImpl* client = nullptr;
    bool ready = false;
    RequestStatusEntityBase* login = nullptr;
    std::deque<RequestStatusEntityBase*> holders;  // references stay valid as it grows
};

}  // namespace LoopbackSocketTest
