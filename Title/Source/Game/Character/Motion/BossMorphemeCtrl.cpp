/*
 * Initialise walks a table of maker functions, collects the new members in a temporary list and
 * hands the whole list to the base in one call, so the table's order is the order of registration.
 * Creation is all or nothing: a failed allocation deletes what was made before anything is
 * registered. From the hand-over on, the members are released through DestroyComponents, which
 * both Finalise and the destructor call ahead of the base's own clean-up.
 */
#include "Title/Source/Game/Character/Motion/BossMorphemeCtrl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"

namespace BossMorphemeCtrlDetail {

typedef ChrMotionSubComponent* (*MemberMaker)(ZKKR::ZKAllocator* allocator);

template <class Member>
ChrMotionSubComponent* Make(ZKKR::ZKAllocator* allocator) {
    // A null result means the allocation failed; Initialise checks for it.
    return new (allocator) Member(allocator);
}

// This member's constructor takes no allocator, so the Make template cannot build it.
ChrMotionSubComponent* MakePassiveAction(ZKKR::ZKAllocator* allocator) {
    return new (allocator) ChrPassiveActionMotionCtrl();
}

// The boss's order.
constexpr MemberMaker kMembers[BossMorphemeCtrl::kMemberCount] = {
    &Make<EnemyWalkMotionCtrl>,
    &Make<EnemyPartialIkMotionCtrl>,
    &MakePassiveAction,
    &Make<EnemyJumpMotionCtrl>,
    &Make<ChrDodgeMotionCtrl>,
    &Make<EnemyAttackMotionCtrl>,
    &Make<BossDamageMotionCtrl>,
    &Make<ChrConditionMotionCtrl>,
    &Make<ChrGrabMotionCtrl>,
};

}  // namespace BossMorphemeCtrlDetail

BossMorphemeCtrl::~BossMorphemeCtrl() {
    DestroyComponents();
}

bool BossMorphemeCtrl::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    using namespace BossMorphemeCtrlDetail;
    if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    ZKUT::PODVector<ChrMotionSubComponent*> made(ZKKR::GetTemporaryAllocator());
    // Reserving all nine places first means a shortage of temporary memory shows before any member
    // exists; the loop is then skipped and the clean-up below finds an empty list.
    bool all = made.TryReserveElements(kMemberCount);
    for (zk_uint32 i = 0; all && i < kMemberCount; ++i) {
        ChrMotionSubComponent* member = kMembers[i](allocator);
        if (member == nullptr) {
            all = false;
            break;
        }
        made.push_back(member);
    }
    if (!all) {
        // None is registered: those already made go back to the allocator unbound.
        for (zk_size_t i = made.size(); i > 0; --i) ZKKR::DeleteObject(made[i - 1], allocator);
        made.Destroy();
        return false;
    }
    // When binding fails the members are not deleted here; that is left to DestroyComponents.
    const bool bound = InitialiseComponents(made.data(), static_cast<zk_uint32>(made.size()));
    // The list's storage goes away here, so InitialiseComponents may not keep the pointer to it.
    made.Destroy();
    return bound;
}

void BossMorphemeCtrl::Finalise() {
    DestroyComponents();
    ChrMorphemeCtrl::Finalise();
}

ChrMorphemeNodeCtrl* BossMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) EnemyMorphemeNodeCtrl(allocator);
}
