// The AI script's one-step commands: this frame's input, action, attribute, setting and position
// requests, the settings the AI keeps, its damage record, its formation and party, and route
// orders.
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

bool ChrOrvaneCtrl::ExecuteAiCommand(Orvane::OrvaneEvent& event) {
    (void)event;
    return false;
}
