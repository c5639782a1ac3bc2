#include "Title/Source/Game/Online/NetMultiplayCtrlGameLink.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Network/Session/NetBasicManager.h"

NetMultiplayCtrlGameLink& NetMultiplayCtrlGameLink::Instance() {
    static NetMultiplayCtrlGameLink link;
    return link;
}

bool NetMultiplayCtrlGameLink::GetMultiplayFlag() {
    return NetGetGameManagerFlag();
}

void NetMultiplayCtrlGameLink::CloseMenus() {
    if (FeManager* frontEnd = GetFeManager()) frontEnd->CloseAllMenus();
}

MultiPlayPenaltyCtrl* NetMultiplayCtrlGameLink::GetPenalty() {
    NetBasicManagerGame* game = NetGetBasicManagerGame();
    return game != nullptr ? &game->GetLocalPenalty() : nullptr;
}

NetSummonSlotAreaManager* NetMultiplayCtrlGameLink::GetSummonSlotAreaManager() {
    const NetBasicManagerGame* game = NetGetBasicManagerGame();
    const NetBasicManager* basic = game != nullptr ? game->GetBasicManager() : nullptr;
    return basic != nullptr ? basic->GetSummonSlotAreaManager() : nullptr;
}
