#include "Title/Source/Game/Character/Motion/ChrMorphemeKindStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"

namespace ChrMorphemeKindStandIns {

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
    return new (allocator) ChrKindNodeCtrlStandIn(allocator, m_paths, m_pathCount);
}
