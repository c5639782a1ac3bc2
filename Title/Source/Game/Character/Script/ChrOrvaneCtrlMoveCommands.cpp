// The AI script's multi-frame commands that turn the character, send path requests, walk it to
// navigation points and keep it in formation.
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

bool ChrOrvaneCtrl::ExecuteMoveCommand(Orvane::OrvaneEvent& event) {
    (void)event;
    return false;
}

bool ChrOrvaneCtrl::ContinueMoveCommand(zk_float32 dt, OrvaneCommandNode* node) {
    (void)dt;
    (void)node;
    return false;
}
