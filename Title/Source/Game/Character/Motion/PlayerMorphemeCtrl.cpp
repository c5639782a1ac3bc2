/*
 * Builds the player's motion sub-components, binds them to the network and, after an update, asks
 * for a turn towards the dodge direction. Initialise runs the base first, makes the members from a
 * fixed table into a temporary list, and hands the list over for binding once the whole table has
 * been made. Finalise and the destructor take the members down again. OnPostUpdate depends on the
 * node-state bytes having been refreshed beforehand, since it reads the dodge byte from the motion
 * state record.
 */
#include "Title/Source/Game/Character/Motion/PlayerMorphemeCtrl.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrUtilityRoutines.h"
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
#include "Title/Source/Game/Character/Motion/PlayerMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/PlayerStartUpMotionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace PlayerMorphemeCtrlDetail {

// One signature for all makers lets the table hold members of different types, which the caller
// handles through their common base.
typedef ChrMotionSubComponent* (*MemberMaker)(ZKKR::ZKAllocator* allocator);

template <class Member>
ChrMotionSubComponent* Make(ZKKR::ZKAllocator* allocator) {
    // The allocator is used for the storage and given to the member for its own needs.
    return new (allocator) Member(allocator);
}

// The damage member holds vectors the network reads in blocks of four floats.
ChrMotionSubComponent* MakeDamage(ZKKR::ZKAllocator* allocator) {
    // Plain Make states no alignment, so this member has its own maker that asks for a 16-byte
    // boundary.
    return new (std::align_val_t{16}, allocator) ChrDamageMotionCtrl(allocator);
}

ChrMotionSubComponent* MakePassiveAction(ZKKR::ZKAllocator* allocator) {
    // This constructor takes no arguments, so the Make template cannot build it.
    return new (allocator) ChrPassiveActionMotionCtrl();
}

// The player's order.
constexpr MemberMaker kMembers[PlayerMorphemeCtrl::kMemberOrderCount] = {
    &Make<PlayerStartUpMotionCtrl>,
    &Make<ChrConditionMotionCtrl>,
    &Make<ChrWalkMotionCtrl>,
    &Make<ChrAttackMotionCtrl>,
    &Make<ChrJumpMotionCtrl>,
    &Make<ChrPartialIkMotionCtrl>,
    &MakePassiveAction,
    &Make<ChrDodgeMotionCtrl>,
    &Make<ChrLadderMotionCtrl>,
    &MakeDamage,
    &Make<ChrRopeMotionCtrl>,
    &Make<ChrGuardMotionCtrl>,
    &Make<ChrGrabMotionCtrl>,
    &Make<ChrEventActionMotionCtrl>,
    &Make<ChrItemMotionCtrl>,
    &Make<ChrHitBackMotionCtrl>,
};

// A value within this of 0 counts as zero.
constexpr zk_float32 kZero = 1.1920929e-7f;

}  // namespace PlayerMorphemeCtrlDetail

// This also runs on a control that was already finalised, so DestroyComponents has to cope with
// having nothing left to destroy.
PlayerMorphemeCtrl::~PlayerMorphemeCtrl() {
    DestroyComponents();
}

bool PlayerMorphemeCtrl::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    using namespace PlayerMorphemeCtrlDetail;
    // The base comes first; when it fails, no member has been made and there is nothing to undo.
    if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    // The list lives on the temporary heap, while the members it points to live on the control's
    // allocator and outlast it.
    ZKUT::PODVector<ChrMotionSubComponent*> made(ZKKR::GetTemporaryAllocator());
    // If the list gets no memory, the loop is skipped and the failure branch below runs with an
    // empty list.
    bool all = made.TryReserveElements(kMemberCount);
    for (zk_uint32 i = 0; all && i < kMemberOrderCount; ++i) {
        // A null entry keeps a place in the order without a member and does not count as a
        // failure.
        if (kMembers[i] == nullptr) continue;
        ChrMotionSubComponent* member = kMembers[i](allocator);
        if (member == nullptr) {
            all = false;
            break;
        }
        made.push_back(member);
    }
    // Deletion runs from the last made to the first. The unsigned index counts from size down to 1
    // and is used as i - 1, so it cannot wrap below zero: with three made, it deletes 2, 1 and 0.
    if (!all) {
        // None is registered: those already made go back to the allocator unbound.
        for (zk_size_t i = made.size(); i > 0; --i) ZKKR::DeleteObject(made[i - 1], allocator);
        made.Destroy();
        return false;
    }
    // A false from here differs from the one above: the members have been handed over and are not
    // deleted by this function.
    const bool bound = InitialiseComponents(made.data(), static_cast<zk_uint32>(made.size()));
    // Frees the list of pointers, not the members.
    made.Destroy();
    return bound;
}

void PlayerMorphemeCtrl::Finalise() {
    // Members go before the base, the reverse of Initialise.
    DestroyComponents();
    ChrMorphemeCtrl::Finalise();
}

ChrMorphemeNodeCtrl* PlayerMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) PlayerMorphemeNodeCtrl(allocator);
}

void PlayerMorphemeCtrl::OnPostUpdate() {
    using namespace PlayerMorphemeCtrlDetail;
    CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    const ChrMotionStateRecord* states = character->GetMotionStateRecord();
    // Without either record there is no dodge state to read or nowhere to put the request.
    if (status == nullptr || states == nullptr) return;
    constexpr zk_uint8 kActiveWithFlag = kNodeStateActive | kNodeStateFlag;
    // The masked value must equal the pair, so the active bit or the flag alone is not enough.
    if ((states->GetNodeState(kNodeSlotDodge) & kActiveWithFlag) != kActiveWithFlag) return;
    // One roll kind is exempt and keeps the facing it has.
    if (status->dodgeKind == kUnturnedRollKind) return;
    // The status record takes a facing as a turn about the vertical axis.
    const Vector4& direction = status->dodgeVector;
    // Both horizontal parts must be near zero to stop here: (0.3, 0, 0) still gives a heading, a
    // purely vertical vector does not.
    if (std::fabs(direction.x) <= kZero && std::fabs(direction.z) <= kZero) return;
    status->RequestForcedOrientation(FacingToQuaternion(direction), kDodgeTurnPriority);
}
