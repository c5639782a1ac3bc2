/*
 * Builds the set of motion sub-components that an ordinary enemy's animation control runs with.
 * Initialise calls a constant table of maker functions in order, gathers the results in a
 * temporary vector and hands them to InitialiseComponents as one batch, so a failed creation
 * leaves nothing half registered. Teardown runs the other way: the members go before the base
 * finalises.
 */
#include "Title/Source/Game/Character/Motion/EnemyMorphemeCtrl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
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
#include "Title/Source/Game/Character/Motion/EnemyMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"

namespace EnemyMorphemeCtrlDetail {

typedef ChrMotionSubComponent* (*MemberMaker)(ZKKR::ZKAllocator* allocator);

// Gives constructors of different types one signature, so that they can sit in a single table. It
// suits members whose constructor takes the allocator.
template <class Member>
ChrMotionSubComponent* Make(ZKKR::ZKAllocator* allocator) {
    return new (allocator) Member(allocator);
}

// The damage member holds vectors the network reads in blocks of four floats.
ChrMotionSubComponent* MakeDamage(ZKKR::ZKAllocator* allocator) {
    return new (std::align_val_t{16}, allocator) ChrDamageMotionCtrl(allocator);
}

// This member's constructor takes no argument, so the Make template cannot build it.
ChrMotionSubComponent* MakePassiveAction(ZKKR::ZKAllocator* allocator) {
    return new (allocator) ChrPassiveActionMotionCtrl();
}

// The enemy's order.
constexpr MemberMaker kMembers[EnemyMorphemeCtrl::kMemberCount] = {
    &Make<ChrConditionMotionCtrl>,
    &Make<EnemyWalkMotionCtrl>,
    &Make<EnemyAttackMotionCtrl>,
    &Make<EnemyJumpMotionCtrl>,
    &Make<EnemyPartialIkMotionCtrl>,
    &MakePassiveAction,
    &Make<ChrDodgeMotionCtrl>,
    &Make<ChrLadderMotionCtrl>,
    &MakeDamage,
    &Make<ChrGuardMotionCtrl>,
    &Make<ChrGrabMotionCtrl>,
    &Make<ChrEventActionMotionCtrl>,
    &Make<ChrHitBackMotionCtrl>,
};

}  // namespace EnemyMorphemeCtrlDetail

EnemyMorphemeCtrl::~EnemyMorphemeCtrl() {
    // After an earlier Finalise this is a second call, so DestroyComponents has to accept a set
    // that is already empty.
    DestroyComponents();
}

bool EnemyMorphemeCtrl::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    using namespace EnemyMorphemeCtrlDetail;
    if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    ZKUT::PODVector<ChrMotionSubComponent*> made(ZKKR::GetTemporaryAllocator());
    // Room for all thirteen pointers is reserved before any member exists. If that fails, the loop
    // is skipped and the failure branch runs with an empty vector.
    bool all = made.TryReserveElements(kMemberCount);
    for (zk_uint32 i = 0; all && i < kMemberCount; ++i) {
        ChrMotionSubComponent* member = kMembers[i](allocator);
        // If the fourth maker returns null, made holds three members, and the branch below deletes
        // indices 2, 1 and 0.
        if (member == nullptr) {
            all = false;
            break;
        }
        made.push_back(member);
    }
    if (!all) {
        // None is registered: those already made go back to the allocator unbound rather than
        // being lost.
        for (zk_size_t i = made.size(); i > 0; --i) ZKKR::DeleteObject(made[i - 1], allocator);
        made.Destroy();
        return false;
    }
    const bool bound = InitialiseComponents(made.data(), static_cast<zk_uint32>(made.size()));
    // Only the temporary pointer array goes here; the members live on until DestroyComponents.
    made.Destroy();
    return bound;
}

void EnemyMorphemeCtrl::Finalise() {
    DestroyComponents();
    ChrMorphemeCtrl::Finalise();
}

ChrMorphemeNodeCtrl* EnemyMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) EnemyMorphemeNodeCtrl(allocator);
}
