// Stand-in for: player and enemy lock-on controls
// Stand-ins for the character kinds' own lock-on controls, which come with the player and enemy
// controllers: PlayerLockTargetCtrl, EnemyLockTargetCtrl (keeps its lock-on value) and
// NetworkPlayerLockTargetCtrl (keeps its eight lock-on bytes and value) run the base lock-on
// control. Tests tell the kinds apart by their classes.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

namespace ZKKR {
class ZKAllocator;
}

class PlayerLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    using CharacterLockTargetCtrl::CharacterLockTargetCtrl;
};

class EnemyLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    EnemyLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 value)
        : CharacterLockTargetCtrl(allocator), lockOnValue(value) {}
    zk_int32 lockOnValue;
};

class NetworkPlayerLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator, const zk_uint8 (&bytes)[8], zk_int32 value);
    zk_uint8 lockOnBytes[8];
    zk_int32 lockOnValue;
};
