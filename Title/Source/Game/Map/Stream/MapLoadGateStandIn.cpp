// Stand-in for: map — application load gate
#include "Title/Source/Game/Map/Stream/MapLoadGateStandIn.h"

namespace MapLoadGate {

// The installed query; null answers the open gate.
Query installedQuery = nullptr;

void SetQuery(Query query) { installedQuery = query; }

State GetState() { return installedQuery != nullptr ? installedQuery() : State(); }

bool IsBusy() {
    const State state = GetState();
    return state.flag && state.pendingLoads != 0;
}

}  // namespace MapLoadGate
