/*
 * Records the local player's death with the online manager, then passes on the two currency
 * amounts.
 */
#include "Title/Source/Game/Online/NetLocalPlayerDeath.h"

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

void NetRecordLocalPlayerDeath() {
    NetSvrManager* online = NetGetSvrManager();
    // Both stay 0 without an online manager, and the notification is still sent.
    zk_int32 currencies[2] = {0, 0};
    if (online != nullptr) online->RecordDeath(currencies);
    NetSvrQuery::NotifyDeath(zk_uint32(currencies[1]), zk_uint32(currencies[0]));
}
