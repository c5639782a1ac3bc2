#include "Title/Source/Game/Character/Core/PlayerCtrlStandIns.h"

#include "Title/Source/Game/World/GameEntityHandle.h"

ZKRF::ZKRuntimeClass* PlayerCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PlayerCtrl>();
}
