// Stand-in for: enemy lock-on control
// Stand-in for the enemies' own lock-on control, which comes with the enemy controllers:
// EnemyLockTargetCtrl keeps its lock-on value and runs the base lock-on control. Tests tell the
// kinds apart by their classes.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

namespace ZKKR {
class ZKAllocator;
}

class EnemyLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    EnemyLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 value)
        : CharacterLockTargetCtrl(allocator), lockOnValue(value) {}
    zk_int32 lockOnValue;
};
