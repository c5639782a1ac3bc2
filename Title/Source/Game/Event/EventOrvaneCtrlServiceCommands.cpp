// The event script commands on windows, sound, the camera, cut-scenes, online play, boss battles and system services.
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"

#include "Orvane/Source/Interface/OrvaneEventListener.h"

bool EventOrvaneCtrl::ExecuteServiceCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    static_cast<void>(id);
    static_cast<void>(event);
    return false;
}
