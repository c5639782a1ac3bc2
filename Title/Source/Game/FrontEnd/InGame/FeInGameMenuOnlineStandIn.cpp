/*
 * Gives the in-game menu offline answers until another object is set, and judges from the answers
 * in use whether a command is disabled. With the offline answers, every condition other than 0
 * ends at the manager check and is disabled.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuOnlineStandIn.h"

namespace FeInGameMenuOnlineDetail {
const FeInGameMenuOnline* g_answers = nullptr;
const FeInGameMenuOnline& Offline() {
    static const FeInGameMenuOnline offline;
    return offline;
}
}  // namespace FeInGameMenuOnlineDetail

const FeInGameMenuOnline& GetFeInGameMenuOnline() {
    return FeInGameMenuOnlineDetail::g_answers != nullptr ? *FeInGameMenuOnlineDetail::g_answers
                                                          : FeInGameMenuOnlineDetail::Offline();
}

void SetFeInGameMenuOnline(const FeInGameMenuOnline* answers) { FeInGameMenuOnlineDetail::g_answers = answers; }

bool IsInGameMenuCommandDisabled(zk_int32 condition) {
    if (condition == 0) return false;
    const FeInGameMenuOnline& online = GetFeInGameMenuOnline();
    // Must come before the switch: the offline SessionHasOtherMembers is false, so condition 4
    // would otherwise come out enabled with no managers present.
    if (!online.HasBasicManager() || !online.HasServerManager() || !online.HasMessageStore()) return true;
    switch (condition) {
        case 1: return !online.IsServerReady();
        case 2: return online.IsStoreSecondListEmpty() || !online.IsOnlineFlagSet();
        case 3: return online.IsStoreFirstListEmpty() || !online.IsOnlineFlagSet();
        case 4: return online.SessionHasOtherMembers();
        default: return true;
    }
}
