// Stand-in for: online services — the platform profile overlay (the session library's)
// The opening of the platform overlay on another user's profile ("steamid"), through the platform
// client's offline layer; without it (before its start-up) nothing opens. Delete when the session
// library lands.
//
// Contract: main thread. O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Opens the platform overlay on the user's profile; false without the platform client.
bool OpenPlatformProfile(zk_uint64 platformId);
