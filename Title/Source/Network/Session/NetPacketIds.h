// The game's peer-to-peer packet types (the type byte of each packet record) and the member state
// the local player needs before packets of a type are delivered (1 joined, 2 arriving, 3 ready).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace NetPacketId {

// Types are single bytes with inclusive First/Last ranges. MinimumState maps each to the lowest
// member state it needs by testing the exceptions first and giving the rest of 27 to 89 one shared
// answer, so a new or moved number has to be checked against that function too.
inline constexpr zk_uint8 kSyncData = 0;
inline constexpr zk_uint8 kLatencyPing = 2;
inline constexpr zk_uint8 kLatencyAnswer = 3;
inline constexpr zk_uint8 kSummonFirst = 4;
inline constexpr zk_uint8 kSummonLast = 18;
inline constexpr zk_uint8 kEnemy = 20;
inline constexpr zk_uint8 kEnemyReadyFirst = 21;
inline constexpr zk_uint8 kEnemyReadyLast = 24;
inline constexpr zk_uint8 kBulletEmitter = 27;
// Sits apart from 27 in number, in the gap between the grab range ending at 51 and the dead range
// starting at 53.
inline constexpr zk_uint8 kBulletEmitterSecond = 52;
inline constexpr zk_uint8 kChrDamageFirst = 28;
inline constexpr zk_uint8 kChrDamageLast = 31;
inline constexpr zk_uint8 kEventFlag = 32;
inline constexpr zk_uint8 kEventFlagCtrlFirst = 33;
inline constexpr zk_uint8 kEventFlagCtrlLast = 34;
inline constexpr zk_uint8 kMapStateActFirst = 36;
inline constexpr zk_uint8 kMapStateActLast = 38;
inline constexpr zk_uint8 kBullet = 39;
inline constexpr zk_uint8 kAiFlag = 41;
inline constexpr zk_uint8 kAiData = 42;
inline constexpr zk_uint8 kAiGroup = 43;
inline constexpr zk_uint8 kChrLockOnFirst = 45;
inline constexpr zk_uint8 kChrLockOnLast = 46;
inline constexpr zk_uint8 kSpEffect = 48;
inline constexpr zk_uint8 kDemo = 49;
inline constexpr zk_uint8 kChrGrabFirst = 50;
inline constexpr zk_uint8 kChrGrabLast = 51;
inline constexpr zk_uint8 kChrDeadFirst = 53;
inline constexpr zk_uint8 kChrDeadLast = 54;
inline constexpr zk_uint8 kChrMotionFirst = 55;
inline constexpr zk_uint8 kChrMotionLast = 56;
inline constexpr zk_uint8 kChrEquipFirst = 57;
inline constexpr zk_uint8 kChrEquipLast = 65;
inline constexpr zk_uint8 kChrStatus = 66;
inline constexpr zk_uint8 kEventConditionFirst = 68;
inline constexpr zk_uint8 kEventConditionLast = 70;
inline constexpr zk_uint8 kEventResultFirst = 71;
inline constexpr zk_uint8 kEventResultLast = 74;
inline constexpr zk_uint8 kBossBattleJoined = 75;
inline constexpr zk_uint8 kBossBattle = 76;
inline constexpr zk_uint8 kEnemyGeneratorFirst = 77;
inline constexpr zk_uint8 kEnemyGeneratorLast = 81;
inline constexpr zk_uint8 kNpcPhantomGenerate = 82;
inline constexpr zk_uint8 kNpcPhantomDead = 83;
inline constexpr zk_uint8 kPlayerManagerReady = 84;
inline constexpr zk_uint8 kMapItemPackFirst = 85;
inline constexpr zk_uint8 kMapItemPackLast = 88;
// Doubles as the upper bound of the shared range in MinimumState: a type numbered 90 or more gets
// 0 there until that bound moves.
inline constexpr zk_uint8 kPlayerManager = 89;

// Member states of the session's member table.
inline constexpr zk_int32 kStateJoined = 1;
// The numeric order matters, because MinimumState returns these values as lower bounds.
inline constexpr zk_int32 kStateArriving = 2;
inline constexpr zk_int32 kStateReady = 3;

// The minimum own member state of the receiver the game registers for a type; 0 for the types
// that have no receiver (1, 19, 25, 26, 35, 40, 44, 47, 67 and everything above 89).
constexpr zk_int32 MinimumState(zk_uint8 type) {
    if (type == kSyncData || type == kLatencyPing || type == kLatencyAnswer) return kStateJoined;
    if (type >= kSummonFirst && type <= kSummonLast) return kStateJoined;
    if (type == kEnemy) return kStateArriving;
    if (type >= kEnemyReadyFirst && type <= kEnemyReadyLast) return kStateReady;
    // 75 and 84 lie inside the shared range below, so both tests must come before it; otherwise
    // each would yield kStateArriving.
    if (type == kBossBattleJoined) return kStateJoined;
    if (type == kPlayerManagerReady) return kStateReady;
    switch (type) {
        case 1: case 19: case 25: case 26: case 35: case 40: case 44: case 47: case 67:
            // 0 is lower than every member state, so a plain "state >= minimum" test would accept
            // it; callers have to treat it as a separate case.
            return 0;
        default:
            break;
    }
    // For example, 39 passes every test above and gives kStateArriving, while 90 gives 0. The gaps
    // 35, 40, 44, 47 and 67 would also match here, which is why the switch returns first.
    return (type >= 27 && type <= kPlayerManager) ? kStateArriving : 0;
}

}  // namespace NetPacketId
