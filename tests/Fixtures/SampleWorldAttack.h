// The sample world's fight: what the local player's lock-on and attacks need of the regulation
// beyond the characters' own rows. Written with the project's fixture writers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

struct ChrParamRow;

// The bare hand's action category and the one attack it offers: a punch, the first attack of
// every attack style (its attack-motion row and animation id).
inline constexpr zk_int32 kSampleBareHandActionCategoryId = 100;
inline constexpr zk_int32 kSamplePunchMotionId = 3000;

// The local player's movement while locked on (the move row's locked walk, turn and dash fields):
// walking at up to 2.5 m/s, dashing at 5 to 6 m/s, with accelerations and decelerations of 8 to
// 10 m/s per second. Without them a player who locks on while running keeps its speed forever,
// as nothing slows the locked walk.
void SetSampleLockedMoveRow(ChrParamRow& row);

// The image of the character table of the slot (a ChrParamSlot) when the fight has rows there:
// LockTargetParam's row 0, which every character's row names unless it names another, scales the
// lock-on's gathering radius and its candidate range by 1 (a zero-filled row would make every
// character too far to lock on to); WeaponParam's bare-hand row, which every empty hand holds,
// with its action category (WeaponActionCategoryParam) and the punch's attack-motion row
// (WeaponAttackMotionParam). Row 0 stays in each, zero-filled. False for another slot.
bool SampleAttackCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image);

}  // namespace ZKTest
