/*
 * Supplies what sets an ordinary enemy's animation control apart from the shared one: a constant
 * table of member makers and the choice of node-state controller. The constructor hands the table
 * to the base, whose initialisation walks it from first to last, so a member's place in the table
 * decides when it is made and, in reverse, when it is destroyed. A table shorter than kMemberCount
 * would still compile, with null makers at its end that the base skips.
 */
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeCtrl.h"

#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrHitBackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"

namespace EnemyMorphemeCtrlDetail {

using K = ChrKindMorphemeCtrl;

// The enemy's order.
constexpr K::MemberMaker kMembers[EnemyMorphemeCtrl::kMemberCount] = {
    &K::Make<ChrConditionMotionCtrl>,
    &K::Make<EnemyWalkMotionCtrl>,
    &K::Make<EnemyAttackMotionCtrl>,
    &K::Make<EnemyJumpMotionCtrl>,
    &K::Make<EnemyPartialIkMotionCtrl>,
    &K::MakePlain<ChrPassiveActionMotionCtrl>,
    &K::Make<ChrDodgeMotionCtrl>,
    &K::Make<ChrLadderMotionCtrl>,
    &K::MakeAligned<ChrDamageMotionCtrl>,
    &K::Make<ChrGuardMotionCtrl>,
    &K::Make<ChrGrabMotionCtrl>,
    &K::Make<ChrEventActionMotionCtrl>,
    &K::Make<ChrHitBackMotionCtrl>,
};

}  // namespace EnemyMorphemeCtrlDetail

// The base keeps the table's address and not a copy, which holds because the table is a
// namespace-scope constant.
EnemyMorphemeCtrl::EnemyMorphemeCtrl(ZKKR::ZKAllocator* allocator)
    : ChrKindMorphemeCtrl(allocator, EnemyMorphemeCtrlDetail::kMembers, kMemberCount) {}

ChrMorphemeNodeCtrl* EnemyMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    // The allocator serves twice: it gives the object's storage and is passed on to its
    // constructor.
    return new (allocator) EnemyMorphemeNodeCtrl(allocator);
}
