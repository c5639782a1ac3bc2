// The multiplay flows' warps in the running game: the host's map and place a guest goes to, the
// return point a guest goes back to (a place, a bonfire, an event point or the event system's
// map entry), each handed to the game manager as its map change.
//
// Contract: main thread only; false (nothing asked) without a running game, for a place that is
// not finite, or when the game manager does not take the change.
#pragma once

#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

struct NetWarpRequest;

namespace NetGameSummonWarp {

// The game manager's record of the request; false when the request names nothing to go to.
bool MakeEntryRequest(const NetWarpRequest& request, MapEntryRequest& out);
bool Request(const NetWarpRequest& request);

}  // namespace NetGameSummonWarp
