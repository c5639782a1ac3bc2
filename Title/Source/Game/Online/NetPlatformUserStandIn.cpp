#include "Title/Source/Game/Online/NetPlatformUserStandIn.h"

#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamUserStats.h"

bool LocalPlatformUserIdText(zk_wchar (&out)[17]) {
    out[0] = 0;
    ISteamUser* user = SteamUser();
    if (user == nullptr) return false;
    const zk_uint64 id = user->GetSteamID().ConvertToUint64();
    static constexpr char kDigits[] = "0123456789abcdef";
    for (zk_int32 i = 0; i < 16; ++i) out[i] = static_cast<zk_wchar>(kDigits[(id >> (60 - 4 * i)) & 0xFu]);
    out[16] = 0;
    return true;
}

bool OpenPlatformProfile(zk_uint64 platformId) {
    ISteamFriends* friends = SteamFriends();
    if (friends == nullptr) return false;
    friends->ActivateGameOverlayToUser("steamid", CSteamID(platformId));
    return true;
}
