#include "Title/Source/Game/Online/NetSvrGamePlayerStatusSource.h"

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

NetSvrGamePlayerStatusSource& NetSvrGamePlayerStatusSource::Instance() {
    static NetSvrGamePlayerStatusSource source;
    return source;
}

bool NetSvrGamePlayerStatusSource::IsOnlinePlayReady() {
    const NetSvrManager* server = NetGetSvrManager();
    return GetGameWorld() != nullptr && server != nullptr && server->IsOnline();
}
