#include "Title/Source/Game/Online/NetGameSummonSessions.h"

#include <vector>

#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetGameSummonSessions {

NetPartnerRecord RequestOf(zk_int32 type, zk_uint32 playerId) {
    NetPartnerRecord request;
    request.multiplayType = static_cast<zk_uint8>(type);
    request.partnerId = playerId;
    return request;
}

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
    return summons != nullptr && summons->StartSummonAccept(idText, request, place);
}

void ForgetGuest(const char* idText) {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->CancelAcceptById(idText);
}

bool CanAcceptRequest(zk_uint32 playerId, zk_int32 kind, zk_int32 mode) {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->CanAcceptRequest(RequestOf(kind, playerId), mode);
}

bool SlotAccepts(zk_int32 kind) {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->GetSlotAreaManager().CanReserveSlot(kind);
}

// The properties keep no per-kind area table: outside their area lock every kind's area counts.
bool IsMultiplayAreaUsable(zk_int32 kind, bool force) {
    const NetSvrManager* server = NetGetSvrManager();
    const NetSvrProperties* properties = server != nullptr ? server->GetProperties() : nullptr;
    const bool propertiesAccept = force || (properties != nullptr && !properties->IsAreaLocked());
    return propertiesAccept && SlotAccepts(kind);
}

// Stand-in for: online services — the online role table (20 request kinds for each of 10 roles) and the player table's online mark and area check of the own entry: every role permits every request kind, the own entry counts as online and refuses no guest; the game takes multiplayer while the summon manager holds no flow
bool RolePermits(zk_int32 kind) { return kind >= 0 && kind < 20; }
bool TakesMultiplayNow() { return NetGetSummonManager() != nullptr && !NetIsSummonBusy(); }
bool PlayerTableAcceptsGuest() { return true; }

bool CanAcceptMultiplayRequest(zk_int32 kind) {
    const NetSvrStateChartManager* chart = NetGetSvrStateChart();
    return RolePermits(kind) && TakesMultiplayNow() && chart != nullptr &&
           chart->CanStartActivity(NetSvrSummonSignManager::kBeingSummonedActivity);
}

}  // namespace NetGameSummonSessions
