// The event script commands on map objects, event points, map areas and items.
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"

#include "Orvane/Source/Interface/OrvaneEventListener.h"

bool EventOrvaneCtrl::ExecuteMapCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    static_cast<void>(id);
    static_cast<void>(event);
    return false;
}
