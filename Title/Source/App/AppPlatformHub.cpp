/*
 * Keeps at most one loopback client for the process, owned by a static pointer that Connect fills
 * and Disconnect empties. An unset or empty PLAT_STEAM_HUB counts as success without a client, so
 * true from Connect does not mean that a hub was joined; IsConnected tells that.
 */
#include "Title/Source/App/AppPlatformHub.h"

#include <cstdlib>
#include <memory>

#include "Platform/Steam/Loopback/SteamLoopbackClient.h"

namespace AppPlatformHubDetail {

std::unique_ptr<plat::steam::LoopbackClient>& Client() {
    static std::unique_ptr<plat::steam::LoopbackClient> client;
    return client;
}

}  // namespace AppPlatformHubDetail

namespace AppPlatformHub {

bool Connect(std::string& error) {
    const char* hub = std::getenv("PLAT_STEAM_HUB");
    if (hub == nullptr || *hub == 0) return true;
    std::unique_ptr<plat::steam::LoopbackClient>& client = AppPlatformHubDetail::Client();
    // A client already held is kept without asking whether its link still stands; only after
    // Disconnect does Connect try the hub again.
    if (client) return true;
    using Result = plat::steam::LoopbackClient::ConnectResult;
    Result result = Result::BadAddress;
    client = plat::steam::LoopbackClient::ConnectFromEnvironment(&result);
    if (client) {
        client->InstallAsProcessUser();
        return true;
    }
    const std::string where = hub;
    switch (result) {
        case Result::BadAddress:
            error = "PLAT_STEAM_HUB \"" + where + "\" and PLAT_STEAM_ID name no hub on 127.0.0.1 and no user";
            break;
        case Result::Refused:
            error = "the platform hub at " + where + " refused the user (its id is taken)";
            break;
        default:
            error = "the platform hub at " + where + " cannot be reached";
            break;
    }
    return false;
}

void Disconnect() { AppPlatformHubDetail::Client().reset(); }

bool IsConnected() {
    const std::unique_ptr<plat::steam::LoopbackClient>& client = AppPlatformHubDetail::Client();
    return client && client->IsConnected();
}

}  // namespace AppPlatformHub
