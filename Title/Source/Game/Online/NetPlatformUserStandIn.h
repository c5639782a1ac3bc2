// Stand-in for: online services — the local platform user id text and the platform profile overlay (the session library's)
// The local player's platform user id as 16 hexadecimal digits (the text form of the player data
// handle; here the platform client's user id) and the opening of the platform overlay on another
// user's profile ("steamid"). Both go to the platform client's offline layer; without it (before
// its start-up) there is no id and nothing opens. Delete when the session library lands.
//
// Contract: main thread. O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// 16 lower-case hexadecimal digits and a terminator; false (the text empty) without a platform user.
bool LocalPlatformUserIdText(zk_wchar (&out)[17]);
// Opens the platform overlay on the user's profile; false without the platform client.
bool OpenPlatformProfile(zk_uint64 platformId);
