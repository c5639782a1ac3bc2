#include "Title/Source/Game/Online/NetGameSummonSessions.h"

#include <vector>

#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetGameSummonSessions {

bool FillOwnSession(SessionSearchResult& out) {
    GameWorld* world = GetGameWorld();
    NetBasicManager* basic = world != nullptr ? world->GetNetBasicManager() : nullptr;
    NetSessionManager* session = basic != nullptr ? basic->GetSessionManager() : nullptr;
    NetSessionRecord record;
    std::vector<zk_uint8> locator;
    if (session == nullptr || !session->GetSessionInfo(record) || !NetWriteSessionLocator(locator, 0, record))
        return false;
    return out.Parse(locator.data(), locator.size());
}

bool JoinHostSession(const SessionSearchResult& session, const NetPartnerRecord& request, zk_int32 value) {
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return false;
    NetSessionRecord host;
    if (!NetReadSessionLocator(session.GetBytes(), 0, host)) return false;
    return summons->StartSummonJoin(&host, request, value);
}

bool ExpectGuest(const char* idText, const NetPartnerRecord& request, const NetSummonGuestPlace* place) {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->GetJoinCtrl() == nullptr && summons->StartSummonAccept(idText, request, place);
}

void ForgetGuest(const char* idText) {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->CancelAcceptById(idText);
}

}  // namespace NetGameSummonSessions
