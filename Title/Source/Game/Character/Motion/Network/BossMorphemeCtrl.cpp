/*
 * Supplies the two things in which a boss differs from the shared control: its table of member
 * makers and its node controller. The constructor hands the table to ChrKindMorphemeCtrl, whose
 * Initialise calls the makers in table order and binds the results.
 */
#include "Title/Source/Game/Character/Motion/Network/BossMorphemeCtrl.h"

#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"

namespace BossMorphemeCtrlDetail {

using K = ChrKindMorphemeCtrl;

// The boss's order.
constexpr K::MemberMaker kMembers[BossMorphemeCtrl::kMemberCount] = {
    &K::Make<EnemyWalkMotionCtrl>,
    &K::Make<EnemyPartialIkMotionCtrl>,
    &K::MakePlain<ChrPassiveActionMotionCtrl>,
    &K::Make<EnemyJumpMotionCtrl>,
    &K::Make<ChrDodgeMotionCtrl>,
    &K::Make<EnemyAttackMotionCtrl>,
    &K::Make<BossDamageMotionCtrl>,
    &K::Make<ChrConditionMotionCtrl>,
    &K::Make<ChrGrabMotionCtrl>,
};

}  // namespace BossMorphemeCtrlDetail

// The base reads the table later, in Initialise, so it must outlive the constructor; a
// namespace-scope constant does. kMemberCount also sizes the array, and an entry left out at the
// end would be null, which Initialise skips.
BossMorphemeCtrl::BossMorphemeCtrl(ZKKR::ZKAllocator* allocator)
    : ChrKindMorphemeCtrl(allocator, BossMorphemeCtrlDetail::kMembers, kMemberCount) {}

ChrMorphemeNodeCtrl* BossMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) EnemyMorphemeNodeCtrl(allocator);
}
