/*
 * Creates, binds and destroys the motion sub-components named by a table that the derived class
 * passes in. Initialise makes them all before registering any, and Finalise and the destructor
 * take them down.
 */
#include "Title/Source/Game/Character/Motion/Network/ChrKindMorphemeCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"

ChrKindMorphemeCtrl::~ChrKindMorphemeCtrl() {
    DestroyComponents();
}

bool ChrKindMorphemeCtrl::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    ZKUT::PODVector<ChrMotionSubComponent*> made(ZKKR::GetTemporaryAllocator());
    bool all = made.TryReserveElements(m_memberCount);
    for (zk_uint32 i = 0; all && i < m_memberCount; ++i) {
        // An empty entry is passed over and is not a failure. With nine entries and one empty,
        // eight members are made, which is why the count passed on below is made.size() and not
        // m_memberCount.
        if (m_members[i] == nullptr) continue;
        ChrMotionSubComponent* member = m_members[i](allocator);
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
    const bool bound = InitialiseComponents(made.data(), static_cast<zk_uint32>(made.size()));
    made.Destroy();
    return bound;
}

void ChrKindMorphemeCtrl::Finalise() {
    // The members were bound after the base initialised, so they go before it finalises.
    DestroyComponents();
    ChrMorphemeCtrl::Finalise();
}
