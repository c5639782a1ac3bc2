#include "Title/Source/Game/Physics/HavokBroadPhaseBorder.h"

void HavokBroadPhaseBorder::NotifyListeners(PXEntity* owner) const {
    if (!owner || !m_listeners) return;
    // By index: a listener may add to the list while it is told.
    for (zk_size_t i = 0; i < m_listeners->size(); ++i) {
        PXWorldEventListener* listener = (*m_listeners)[i];
        if (listener) listener->OnEntityLeftBroadPhase(owner);
    }
}
