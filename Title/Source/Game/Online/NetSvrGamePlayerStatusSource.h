// What the online player manager reads of the running game. Online play counts as ready while a
// game world is in play and the online service manager is online (logged in with the base
// manager online). The collectors need the multiplayer layer's player table with the own entry,
// which the game does not have yet, so the item pass finds its preconditions unmet and keeps its
// marks; the full collection and the character data have nothing to read. The uploads therefore
// go out with what the status record holds.
//
// Contract: main thread; stateless, O(1).
#pragma once

#include "Title/Source/Network/Server/NetSvrPlayerManager.h"

class NetSvrGamePlayerStatusSource : public INetSvrPlayerStatusSource {
public:
    // The one source the basic manager installs.
    static NetSvrGamePlayerStatusSource& Instance();
    bool IsOnlinePlayReady() override;
};
