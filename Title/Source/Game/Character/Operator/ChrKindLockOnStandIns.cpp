/*
 * Builds a network player's lock-on control: the allocator goes to the base, then the value and
 * exactly eight bytes are copied in.
 */
#include "Title/Source/Game/Character/Operator/ChrKindLockOnStandIns.h"

#include <cstring>

NetworkPlayerLockTargetCtrl::NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator,
                                                         const zk_uint8 (&bytes)[8], zk_int32 value)
    : CharacterLockTargetCtrl(allocator), lockOnValue(value) {
    for (zk_int32 i = 0; i < 8; ++i) lockOnBytes[i] = bytes[i];
}
