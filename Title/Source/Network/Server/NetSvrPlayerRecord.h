// The player record the game's rewards read of the online player manager: a counter the special
// effects compare with the network parameter's threshold, and the kills as an invader and of
// invaders as the host. Plain data.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrPlayerRecord {
    zk_uint16 counter = 0;
    zk_uint32 invaderKills = 0;
    zk_uint32 hostKills = 0;
};
