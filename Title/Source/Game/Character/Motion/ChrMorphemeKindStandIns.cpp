#include "Title/Source/Game/Character/Motion/ChrMorphemeKindStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionStandIns.h"
#include "Title/Source/Game/Character/Motion/ChrPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrRopeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"

namespace ChrMorphemeKindStandIns {

template <class Member>
ChrMotionSubComponent* Make(ZKKR::ZKAllocator* allocator) {
    return new (allocator) Member(allocator);
}

ChrMotionSubComponent* MakePassiveAction(ZKKR::ZKAllocator* allocator) {
    return new (allocator) ChrPassiveActionMotionCtrl();
}

constexpr ChrMotionMemberMaker kPlayerMembers[PlayerMorphemeCtrl::kMemberCount] = {
    &Make<ChrAttackMotionCtrl>,    &Make<ChrConditionMotionCtrl>,
    &Make<ChrDamageMotionCtrl>,    &Make<ChrHitBackMotionCtrl>,
    &Make<ChrDodgeMotionCtrl>,     &Make<ChrEventActionMotionCtrl>,
    &Make<ChrGrabMotionCtrl>,      &Make<ChrGuardMotionCtrl>,
    &Make<ChrJumpMotionCtrl>,      &Make<ChrLadderMotionCtrl>,
    &Make<ChrRopeMotionCtrl>,      &Make<ChrWalkMotionCtrl>,
    &Make<ChrPartialIkMotionCtrl>, &MakePassiveAction,
};

// The kind's members made on its allocator and bound; a member that could not be made fails the
// kind while the others still bind.
bool InitialiseKind(ChrMorphemeCtrl* kind, const ChrMotionMemberMaker* members, zk_uint32 count) {
    ZKUT::PODVector<ChrMotionSubComponent*> made(ZKKR::GetTemporaryAllocator());
    bool all = true;
    for (zk_uint32 i = 0; i < count; ++i) {
        if (ChrMotionSubComponent* member = members[i](kind->GetAllocator()))
            made.push_back(member);
        else
            all = false;
    }
    all = kind->InitialiseComponents(made.data(), static_cast<zk_uint32>(made.size())) && all;
    made.Destroy();
    return all;
}

}  // namespace ChrMorphemeKindStandIns

bool ChrKindNodeCtrlStandIn::CollectStatePaths(ZKUT::PODVector<const char*>* list) {
    for (zk_uint32 i = 0; i < m_count; ++i) list->push_back(m_paths[i].path);
    return true;
}

void ChrKindNodeCtrlStandIn::FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) {
    (void)stepTime;
    for (zk_uint32 i = 0; i < m_count; ++i) StoreNodeState(record, m_paths[i].slot, i);
}

PlayerMorphemeCtrl::~PlayerMorphemeCtrl() {
    DestroyComponents();
}

bool PlayerMorphemeCtrl::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    using namespace ChrMorphemeKindStandIns;
    if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
    return InitialiseKind(this, kPlayerMembers, kMemberCount);
}

void PlayerMorphemeCtrl::Finalise() {
    DestroyComponents();
    ChrMorphemeCtrl::Finalise();
}

ChrMorphemeNodeCtrl* PlayerMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) PlayerMorphemeNodeCtrl(allocator, m_paths, m_pathCount);
}

ChrListedKindStandIn::~ChrListedKindStandIn() {
    DestroyComponents();
}

bool ChrListedKindStandIn::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
    return ChrMorphemeKindStandIns::InitialiseKind(this, m_members, m_memberCount);
}

void ChrListedKindStandIn::Finalise() {
    DestroyComponents();
    ChrMorphemeCtrl::Finalise();
}

ChrMorphemeNodeCtrl* ChrListedKindStandIn::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) EnemyMorphemeNodeCtrl(allocator, m_paths, m_pathCount);
}
