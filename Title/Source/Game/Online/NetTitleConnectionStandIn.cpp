/*
 * Routes the title's connection questions to one current NetTitleConnection: the installed one, or
 * a default offline object. The free functions look it up on each call, so a newly installed
 * connection answers from the next question on. The logout bypasses it and goes straight to the
 * server manager.
 */
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"

#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace NetTitleConnectionStandInState {
NetTitleConnection g_offline;
NetTitleConnection* g_installed = nullptr;
}  // namespace NetTitleConnectionStandInState

void NetSetTitleConnection(NetTitleConnection* connection) {
    // Only the pointer is kept, so the connection must outlive its installation.
    NetTitleConnectionStandInState::g_installed = connection;
}

NetTitleConnection& NetGetTitleConnection() {
    using namespace NetTitleConnectionStandInState;
    return g_installed != nullptr ? *g_installed : g_offline;
}

bool NetIsGameServerLoggedIn() { return NetGetTitleConnection().IsGameServerLoggedIn(); }

zk_int32 NetGetDisconnectReason() { return NetGetTitleConnection().GetDisconnectReason(); }

void NetClearDisconnectReason() { NetGetTitleConnection().ClearDisconnectReason(); }

void NetLogoutGameServer() {
    if (NetSvrManager* server = NetGetSvrManager()) server->Logout();
}

bool NetTitleConnection::IsPenaltyOverLimit() const { return NetIsLocalPenaltyOverLimit(); }
