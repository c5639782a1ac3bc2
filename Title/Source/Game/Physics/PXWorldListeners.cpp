// The listener lists, groups and layer pairs of PXWorld: plain bookkeeping beside the kit world.
#include "Title/Source/Game/Physics/HavokBroadPhaseBorder.h"
#include "Title/Source/Game/Physics/PXGroupFilter.h"
#include "Title/Source/Game/Physics/PXSystemGroupManager.h"
#include "Title/Source/Game/Physics/PXWorld.h"

#include <algorithm>

namespace PXWorldListeners {
// Compares pointers and removes the first match. A listener that is not in the list leaves it
// unchanged.
template <class T>
void EraseFirst(ZKUT::PODVector<T*>& list, T* listener) {
    for (T** it = list.begin(); it != list.end(); ++it) {
        if (*it == listener) {
            // Return straight after the erase: the loop's iterator must not be used once the array
            // has changed.
            list.erase(it);
            return;
        }
    }
}
}  // namespace PXWorldListeners

// Adding the same listener twice makes two entries, which take two removals to undo. The list
// holds the bare pointer, and removal does not delete the listener.
void PXWorld::AddPreSimulationListener(PXWorldPreSimulationListener* listener) { m_preListeners.push_back(listener); }

void PXWorld::RemovePreSimulationListener(PXWorldPreSimulationListener* listener) {
    PXWorldListeners::EraseFirst(m_preListeners, listener);
}

void PXWorld::AddPostSimulationListener(PXWorldPostSimulationListener* listener) {
    m_postListeners.push_back(listener);
}

void PXWorld::RemovePostSimulationListener(PXWorldPostSimulationListener* listener) {
    PXWorldListeners::EraseFirst(m_postListeners, listener);
}

void PXWorld::AddEventListener(PXWorldEventListener* listener) { m_eventListeners.push_back(listener); }

void PXWorld::RemoveEventListener(PXWorldEventListener* listener) {
    auto it = std::find(m_eventListeners.begin(), m_eventListeners.end(), listener);
    if (it != m_eventListeners.end()) m_eventListeners.erase(it);
}

// Without a group manager the answer is 0 and FreeSystemGroup does nothing, so the pair can be
// called either way.
zk_uint32 PXWorld::AllocateSystemGroup() { return m_groupManager != nullptr ? m_groupManager->Allocate() : 0; }

void PXWorld::FreeSystemGroup(zk_uint32 group) {
    if (m_groupManager != nullptr) m_groupManager->Free(group);
}

// Without a group filter the request is dropped and not remembered, so the layer pair has to be
// set again once a filter exists.
void PXWorld::EnableCollision(zk_int32 layerA, zk_int32 layerB) {
    if (m_groupFilter != nullptr) m_groupFilter->EnableCollision(layerA, layerB);
}

void PXWorld::DisableCollision(zk_int32 layerA, zk_int32 layerB) {
    if (m_groupFilter != nullptr) m_groupFilter->DisableCollision(layerA, layerB);
}

void PXRayCastInput::Init(const Vector4& start, const Vector4& displacement, zk_uint32 filter) {
    from = start;
    // The ray is given as a start and an offset, not as two end points: start (1, 2, 3, 1) with
    // displacement (0, -10, 0, 0) gives to = (1, -8, 3, 1). w is summed as well, so a displacement
    // with w = 0 keeps the start's w.
    to = Vector4{start.x + displacement.x, start.y + displacement.y, start.z + displacement.z, start.w + displacement.w};
    enableShapeCollectionFilter = false;
    filterInfo = filter;
    userData = 0;
}

// The cleared fraction is 0, not 1, so hit and not fraction tells whether anything was struck.
void PXRayCastOutput::Reset() {
    normal = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    hit = false;
    fraction = 0.0f;
    entity = nullptr;
    shapeKey = -1;
    rootCollidable = nullptr;
}

void PXSphereCastInput::Init(const Source& source, zk_uint32 filter) {
    // w is set here whatever the source holds: 1 for the point and 0 for the displacement, so
    // their sum is again a point with w = 1.
    start = Vector4{source.start.x, source.start.y, source.start.z, 1.0f};
    displacement = Vector4{source.displacement.x, source.displacement.y, source.displacement.z, 0.0f};
    radius = source.radius;
    filterInfo = filter;
}

void PXBoxCastInput::Init(const Source& source, zk_uint32 filter) {
    halfExtents = source.halfExtents;
    placement = source.placement;
    filterInfo = filter;
}
