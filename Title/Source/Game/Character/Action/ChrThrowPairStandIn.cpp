/*
 * Reports no throw pair and leaves both outputs unwritten.
 */
#include "Title/Source/Game/Character/Action/ChrThrowPairStandIn.h"

bool ChrFindThrowPairGrabValue(CharacterCtrl*, CharacterCtrl**, zk_int32*) {
    return false;
}
