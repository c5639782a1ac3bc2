/*
 * Answers the in-game menu's questions about online state by asking the manager objects afresh on
 * each call, and turns those answers into whether a menu command is disabled. Callers get the
 * answers through GetFeInGameMenuOnline, which picks the object set last or, without one, the
 * game's own. IsInGameMenuCommandDisabled uses the same pick, so a set object decides the commands
 * too.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuOnline.h"

#include "Title/Source/Game/Online/NetPlayerMessageService.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeInGameMenuOnlineDetail {
const FeInGameMenuOnline* g_answers = nullptr;
const FeInGameMenuOnline& Game() {
    static const FeInGameMenuOnline game;
    return game;
}
}  // namespace FeInGameMenuOnlineDetail

bool FeInGameMenuOnline::HasBasicManager() const { return GetNetManagerRegistry() != nullptr; }

bool FeInGameMenuOnline::HasServerManager() const { return NetGetSvrManager() != nullptr; }

bool FeInGameMenuOnline::HasMessageStore() const { return NetGetPlayerMessageService() != nullptr; }

bool FeInGameMenuOnline::IsServerReady() const {
    const NetSvrManager* server = NetGetSvrManager();
    return server != nullptr && server->IsOnline();
}

bool FeInGameMenuOnline::IsOnlineFlagSet() const {
    return NetIsOnlineSetUp();
}

// A missing service counts as an empty list, so condition 3 stays disabled without one. A count of
// 0 or below is empty, 1 is not.
bool FeInGameMenuOnline::IsStoreFirstListEmpty() const {
    const NetPlayerMessageService* store = NetGetPlayerMessageService();
    return store == nullptr || store->GetWrittenCount() <= 0;
}

bool FeInGameMenuOnline::IsStoreSecondListEmpty() const {
    const NetPlayerMessageService* store = NetGetPlayerMessageService();
    return store == nullptr || store->GetReadCount() <= 0;
}

bool FeInGameMenuOnline::SessionHasOtherMembers() const {
    return !NetIsMultiplayIdle();
}

const FeInGameMenuOnline& GetFeInGameMenuOnline() {
    return FeInGameMenuOnlineDetail::g_answers != nullptr ? *FeInGameMenuOnlineDetail::g_answers
                                                          : FeInGameMenuOnlineDetail::Game();
}

// Only the pointer is kept, so the object must stay alive until another one or null is set.
void SetFeInGameMenuOnline(const FeInGameMenuOnline* answers) { FeInGameMenuOnlineDetail::g_answers = answers; }

bool IsInGameMenuCommandDisabled(zk_int32 condition) {
    if (condition == 0) return false;
    const FeInGameMenuOnline& online = GetFeInGameMenuOnline();
    if (!online.HasBasicManager() || !online.HasServerManager() || !online.HasMessageStore()) return true;
    switch (condition) {
        case 1: return !online.IsServerReady();
        // With 3 read messages and the flag set both halves are false and the command is enabled;
        // clearing the flag alone disables it.
        case 2: return online.IsStoreSecondListEmpty() || !online.IsOnlineFlagSet();
        case 3: return online.IsStoreFirstListEmpty() || !online.IsOnlineFlagSet();
        case 4: return online.SessionHasOtherMembers();
        default: return true;
    }
}
