// The event script commands on characters, the player and the enemy generators.
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"

#include "Orvane/Source/Interface/OrvaneEventListener.h"

bool EventOrvaneCtrl::ExecuteCharacterCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    static_cast<void>(id);
    static_cast<void>(event);
    return false;
}
