// The game's event manager made ready for flags as a play's start and map entry make it: its flag
// and value buffers made and blocks 10 and 20 present, so flags 100000-109999 and 200000-209999
// can be set and read. Tests whose rows name flags use ids in those blocks. Header only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ZKTest {

// A flag of block 10 (n below 10000).
constexpr zk_uint32 EventTestFlag(zk_uint32 n) { return 100000 + n; }

// Null without a game manager or an event manager.
inline EventManager* OpenEventFlags() {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return nullptr;
    events->Initialize();
    events->OnMapEnter();
    return events;
}

}  // namespace ZKTest
