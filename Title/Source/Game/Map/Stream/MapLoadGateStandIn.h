// Stand-in for: map — application load gate
// Whether the application holds back new area loads: its gate flag is set and loads are still
// pending. Nothing in the application keeps the flag and the count yet, so the default gate is
// open; a test installs a query to close it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace MapLoadGate {

struct State {
    bool flag = false;
    zk_int32 pendingLoads = 0;
};
// Null: the open gate again.
typedef State (*Query)();
void SetQuery(Query query);
State GetState();
// The flag set and the pending count not zero.
bool IsBusy();

}  // namespace MapLoadGate
