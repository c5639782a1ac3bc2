/*
 * Hands the profile request to Steam; true means only that Steam's friends interface was there.
 */
#include "Title/Source/Game/Online/NetPlatformUserStandIn.h"

#include "Platform/Steam/SteamFriends.h"

bool OpenPlatformProfile(zk_uint64 platformId) {
    ISteamFriends* friends = SteamFriends();
    if (friends == nullptr) return false;
    friends->ActivateGameOverlayToUser("steamid", CSteamID(platformId));
    return true;
}
