// What the session layer asks of the running game: its phase (received batches are dropped while
// it starts up, phases 0 and 1) and the next number of its random generator (the server and world
// choice, and the draws a session's start makes). The game installs its answers when it starts
// online play; without them the phase reads -1 (not starting up) and nothing is drawn.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSessionGameHooks {
    zk_int32 (*phase)() = nullptr;
    zk_uint32 (*nextRandom)() = nullptr;
};

void NetSetSessionGameHooks(const NetSessionGameHooks& hooks);
// The running game's phase; -1 without an answer.
zk_int32 NetSessionGamePhase();
// The generator's next number into value; false (value untouched) without a generator.
bool NetSessionGameRandom(zk_uint32& value);
