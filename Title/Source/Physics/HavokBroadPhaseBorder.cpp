/*
 * Reacts to a body leaving the broad phase by letting the base class act, then finding the body's
 * entity through its link and passing it to NotifyListeners.
 */
#include "Title/Source/Physics/HavokBroadPhaseBorder.h"

#include "Title/Source/Physics/Body/PXEntity.h"

HavokBroadPhaseBorder::HavokBroadPhaseBorder(const ListenerList* listeners, hkpWorld* world)
    : hkpBroadPhaseBorder(world, hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY, false), m_listeners(listeners) {}

void HavokBroadPhaseBorder::maxPositionExceededCallback(hkpEntity* body) {
    hkpBroadPhaseBorder::maxPositionExceededCallback(body);
    const PXEntityLink* link = PXEntityLink::OfObject(body);
    if (link) NotifyListeners(link->owner);
}

void HavokBroadPhaseBorder::NotifyListeners(PXEntity* owner) const {
    if (!owner || !m_listeners) return;
    // By index: a listener may add to the list while it is told.
    for (zk_size_t i = 0; i < m_listeners->size(); ++i) {
        // The size is read again on each turn, so a listener appended during the pass is told in
        // the same pass.
        PXWorldEventListener* listener = (*m_listeners)[i];
        if (listener) listener->OnEntityLeftBroadPhase(owner);
    }
}
