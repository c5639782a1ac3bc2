// The AI script's wander, path-following and orbit command families.
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

bool ChrOrvaneCtrl::ExecuteFamilyCommand(Orvane::OrvaneEvent& event) {
    (void)event;
    return false;
}

bool ChrOrvaneCtrl::ContinueFamilyCommand(zk_float32 dt, OrvaneCommandNode* node) {
    (void)dt;
    (void)node;
    return false;
}
