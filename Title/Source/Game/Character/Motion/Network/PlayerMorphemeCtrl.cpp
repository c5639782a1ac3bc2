/*
 * Gives the player's animation control its table of member makers, its node-state controller and a
 * turn towards the dodge direction. The base walks the table to make the members, so table order
 * is creation order. OnPostUpdate reads the dodge byte that the node-state controller wrote into
 * the motion state record, and answers through the status record with a request for a forced
 * orientation.
 */
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrHitBackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrItemMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrRopeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/PlayerStartUpMotionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace PlayerMorphemeCtrlDetail {

using K = ChrKindMorphemeCtrl;

// The player's order.
constexpr K::MemberMaker kMembers[PlayerMorphemeCtrl::kMemberOrderCount] = {
    &K::Make<PlayerStartUpMotionCtrl>,
    &K::Make<ChrConditionMotionCtrl>,
    &K::Make<ChrWalkMotionCtrl>,
    &K::Make<ChrAttackMotionCtrl>,
    &K::Make<ChrJumpMotionCtrl>,
    &K::Make<ChrPartialIkMotionCtrl>,
    &K::MakePlain<ChrPassiveActionMotionCtrl>,
    &K::Make<ChrDodgeMotionCtrl>,
    &K::Make<ChrLadderMotionCtrl>,
    &K::MakeAligned<ChrDamageMotionCtrl>,
    &K::Make<ChrRopeMotionCtrl>,
    &K::Make<ChrGuardMotionCtrl>,
    &K::Make<ChrGrabMotionCtrl>,
    &K::Make<ChrEventActionMotionCtrl>,
    &K::Make<ChrItemMotionCtrl>,
    &K::Make<ChrHitBackMotionCtrl>,
};

// A value within this of 0 counts as zero.
constexpr zk_float32 kZero = 1.1920929e-7f;

}  // namespace PlayerMorphemeCtrlDetail

// The base stores a pointer to the table, so the table has to stay a constant that outlives the
// control.
PlayerMorphemeCtrl::PlayerMorphemeCtrl(ZKKR::ZKAllocator* allocator)
    : ChrKindMorphemeCtrl(allocator, PlayerMorphemeCtrlDetail::kMembers, kMemberOrderCount) {}

ChrMorphemeNodeCtrl* PlayerMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    // The one allocator provides the storage and is also handed to the constructor for the
    // object's own use.
    return new (allocator) PlayerMorphemeNodeCtrl(allocator);
}

void PlayerMorphemeCtrl::OnPostUpdate() {
    using namespace PlayerMorphemeCtrlDetail;
    // Either the character or one of its two records may be absent; the turn is then skipped for
    // this update.
    CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    const ChrMotionStateRecord* states = character->GetMotionStateRecord();
    if (status == nullptr || states == nullptr) return;
    constexpr zk_uint8 kActiveWithFlag = kNodeStateActive | kNodeStateFlag;
    // Both bits are required. A dodge that is active without its flag keeps just the active bit
    // after masking, which does not equal the pair, so no turn is requested.
    if ((states->GetNodeState(kNodeSlotDodge) & kActiveWithFlag) != kActiveWithFlag) return;
    if (status->dodgeKind == kUnturnedRollKind) return;
    // The status record takes a facing as a turn about the vertical axis.
    const Vector4& direction = status->dodgeVector;
    // Height is left out because the facing is a turn about the vertical axis. A vector of (0, 1,
    // 0) has no heading and stops here, while (0, 0, 0.5) goes on because one usable axis is
    // enough.
    if (std::fabs(direction.x) <= kZero && std::fabs(direction.z) <= kZero) return;
    // The vector is read afresh on each call, so the request is repeated while the conditions hold
    // and follows a direction that changes during the dodge.
    status->RequestForcedOrientation(FacingToQuaternion(direction), kDodgeTurnPriority);
}
