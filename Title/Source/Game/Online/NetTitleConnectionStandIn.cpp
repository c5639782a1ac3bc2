#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"

namespace NetTitleConnectionStandInState {
const NetTitleConnection g_offline;
const NetTitleConnection* g_installed = nullptr;
}  // namespace NetTitleConnectionStandInState

void NetSetTitleConnection(const NetTitleConnection* connection) {
    NetTitleConnectionStandInState::g_installed = connection;
}

const NetTitleConnection& NetGetTitleConnection() {
    using namespace NetTitleConnectionStandInState;
    return g_installed != nullptr ? *g_installed : g_offline;
}

bool NetIsGameServerLoggedIn() { return NetGetTitleConnection().IsGameServerLoggedIn(); }

zk_int32 NetGetDisconnectReason() { return NetGetTitleConnection().GetDisconnectReason(); }
