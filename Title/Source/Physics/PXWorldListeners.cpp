// The listener lists, groups and layer pairs of PXWorld: plain bookkeeping beside the kit world.
#include "Title/Source/Physics/HavokBroadPhaseBorder.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXSystemGroupManager.h"
#include "Title/Source/Physics/PXWorld.h"

#include <algorithm>

namespace PXWorldListeners {
// During a pass the entry is only blanked, so the pass's indices keep naming the same listeners;
// the blank goes when the last pass ends.
template <class T>
void EraseFirst(ZKUT::PODVector<T*>& list, T* listener, bool duringPass) {
    if (listener == nullptr) return;
    for (T** it = list.begin(); it != list.end(); ++it) {
        if (*it == listener) {
            if (duringPass)
                *it = nullptr;
            else
                list.erase(it);
            return;
        }
    }
}

template <class T>
void DropBlanks(ZKUT::PODVector<T*>& list) {
    T** kept = list.begin();
    for (T** it = list.begin(); it != list.end(); ++it)
        if (*it != nullptr) *kept++ = *it;
    list.erase(kept, list.end());
}

// Calls the entries present when the pass began, reading each by index because a callback may
// append (moving the storage) or blank entries. The listeners up to three places ahead are asked
// to start fetching their memory (the one four ahead has only its first line fetched, so that the
// next asking finds it), each before any callback of this step could take it out.
template <class T, class Call, class Ahead>
void Notify(ZKUT::PODVector<T*>& list, Call call, Ahead ahead) {
    const zk_size_t count = list.size();
    for (zk_size_t i = 0; i < count; ++i) {
        if (i + 4 < count) __builtin_prefetch(list[i + 4]);
        for (zk_size_t k = 3; k > 0; --k)
            if (i + k < count && list[i + k] != nullptr) ahead(list[i + k], static_cast<int>(k));
        T* listener = list[i];
        if (listener != nullptr) call(listener);
    }
}
}  // namespace PXWorldListeners

void PXWorld::AddPreSimulationListener(PXWorldPreSimulationListener* listener) {
    if (listener != nullptr) m_preListeners.push_back(listener);
}

void PXWorld::RemovePreSimulationListener(PXWorldPreSimulationListener* listener) {
    PXWorldListeners::EraseFirst(m_preListeners, listener, m_listenerPasses > 0);
}

void PXWorld::AddPostSimulationListener(PXWorldPostSimulationListener* listener) {
    if (listener != nullptr) m_postListeners.push_back(listener);
}

void PXWorld::RemovePostSimulationListener(PXWorldPostSimulationListener* listener) {
    PXWorldListeners::EraseFirst(m_postListeners, listener, m_listenerPasses > 0);
}

void PXWorld::NotifyPreSimulation(zk_float32 dt, zk_float32 invDt) {
    ++m_listenerPasses;
    PXWorldListeners::Notify(
        m_preListeners, [&](PXWorldPreSimulationListener* listener) { listener->OnPreSimulation(this, dt, invDt); },
        [](PXWorldPreSimulationListener* listener, int ahead) { listener->PrefetchPreSimulation(ahead); });
    EndListenerPass();
}

void PXWorld::NotifyPostSimulation(zk_float32 dt, zk_float32 invDt) {
    ++m_listenerPasses;
    PXWorldListeners::Notify(
        m_postListeners, [&](PXWorldPostSimulationListener* listener) { listener->OnPostSimulation(this, dt, invDt); },
        [](PXWorldPostSimulationListener* listener, int ahead) { listener->PrefetchPostSimulation(ahead); });
    EndListenerPass();
}

void PXWorld::EndListenerPass() {
    if (--m_listenerPasses > 0) return;
    PXWorldListeners::DropBlanks(m_preListeners);
    PXWorldListeners::DropBlanks(m_postListeners);
}

void PXWorld::AddEventListener(PXWorldEventListener* listener) { m_eventListeners.push_back(listener); }

void PXWorld::RemoveEventListener(PXWorldEventListener* listener) {
    auto it = std::find(m_eventListeners.begin(), m_eventListeners.end(), listener);
    if (it != m_eventListeners.end()) m_eventListeners.erase(it);
}

zk_uint32 PXWorld::AllocateSystemGroup() { return m_groupManager != nullptr ? m_groupManager->Allocate() : 0; }

void PXWorld::FreeSystemGroup(zk_uint32 group) {
    if (m_groupManager != nullptr) m_groupManager->Free(group);
}

void PXWorld::EnableCollision(zk_int32 layerA, zk_int32 layerB) {
    if (m_groupFilter != nullptr) m_groupFilter->EnableCollision(layerA, layerB);
}

void PXWorld::DisableCollision(zk_int32 layerA, zk_int32 layerB) {
    if (m_groupFilter != nullptr) m_groupFilter->DisableCollision(layerA, layerB);
}

void PXRayCastInput::Init(const Vector4& start, const Vector4& displacement, zk_uint32 filter) {
    from = start;
    to = Vector4{start.x + displacement.x, start.y + displacement.y, start.z + displacement.z, start.w + displacement.w};
    enableShapeCollectionFilter = false;
    filterInfo = filter;
    userData = 0;
}

void PXRayCastOutput::Reset() {
    normal = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    hit = false;
    fraction = 0.0f;
    entity = nullptr;
    shapeKey = -1;
    rootCollidable = nullptr;
}

void PXSphereCastInput::Init(const Source& source, zk_uint32 filter) {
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
