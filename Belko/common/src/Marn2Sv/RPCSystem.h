// The online client's single entry point to the game's server: the interface the client
// interface of the online features calls. RPCSystemImpl is the one implementation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Belko {
namespace System {
class Task;
}
namespace Communication {
class Connection;
}
}  // namespace Belko

namespace Marn2Sv {

class RequestStatusEntityBase;

// Copied by Login and reused by a reconnect.
struct LoginParameters {
    std::string loginServerHost;
    zk_uint32 loginServerPort = 0;
    std::vector<zk_uint8> publicKeyPem;
    std::string userId;
    std::string serverListText;
    zk_uint64 applicationVersion = 0;
    zk_uint32 waitLoginValues[3] = {0, 0, 0};
    zk_uint8 waitLoginFlag = 0;
};

// May rewrite the serialised request before it is sent; false stops the send.
typedef std::function<bool(std::string& body)> RequestPreprocess;
// Called on the background thread with the delivering connection, the request header and the body.
typedef std::function<void(Belko::Communication::Connection* connection, const zk_uint8* header,
                           zk_uint32 headerLength, const zk_uint8* body, zk_uint32 bodyLength)>
    PushHandler;

class RPCSystem {
public:
    virtual ~RPCSystem() {}
    virtual bool Initialize() = 0;
    virtual void Finalize() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual bool InitializeMemoryCache(void* buffer, zk_uint32 size) = 0;
    virtual void FinalizeMemoryCache() = 0;
    virtual void SetTimeoutSeconds(zk_int32 seconds) = 0;
    virtual bool RegisterPushHandler(zk_uint32 messageId, PushHandler handler) = 0;
    virtual bool Login(const LoginParameters& parameters, RequestStatusEntityBase** statusHolder) = 0;
    virtual bool IsConnectedToGameServer() = 0;
    virtual void Logout() = 0;
    // The request id, 0 on failure. preprocess is consumed either way.
    virtual zk_uint32 SendRequest(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size,
                                  RequestStatusEntityBase* status, RequestStatusEntityBase** statusHolder,
                                  RequestPreprocess preprocess) = 0;
    virtual bool SendLog(zk_int32 level, const zk_wchar* text) = 0;
    virtual const std::string* GetServiceMessage() = 0;
    virtual zk_int32 GetServiceState() = 0;
    virtual zk_uint32 GetPlayerId() = 0;
    virtual bool AddTask(Belko::System::Task* task) = 0;
};

}  // namespace Marn2Sv
