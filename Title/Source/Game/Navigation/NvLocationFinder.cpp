#include "Title/Source/Game/Navigation/NvLocationFinder.h"

#include "Title/Source/Game/Navigation/NvTaskManager.h"

NvLocationFinder::~NvLocationFinder() { DropPending(); }

void NvLocationFinder::DropPending() {
    if (m_pending != nullptr) m_pending->Unref();
    m_pending = nullptr;
}

bool NvLocationFinder::SetWorld(NvNaviGraphWorld* world) {
    m_world = world;
    m_positionUpdatePending = true;
    return true;
}

void NvLocationFinder::SetPosition(const Vector4& position) {
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z &&
        position.w == m_position.w)
        return;
    m_position = position;
    m_positionUpdatePending = true;
}

bool NvLocationFinder::Step(NvTaskManager& tasks) {
    if (!m_positionUpdatePending) return false;
    if (m_pending == nullptr) {
        NvNaviPolyNearestSearchContext* search = tasks.CreatePolyNearestSearchContext();
        // Without memory for the search the request waits for the next frame.
        if (search == nullptr) return false;
        search->world = m_world;
        search->position = m_position;
        search->capabilityBits = m_searchFlags;
        search->radius = m_searchRange;
        search->elementId = m_key;
        search->AddRef();
        m_pending = search;
        return true;
    }
    if (m_pending->state != NvTaskContext::kStateSucceeded && m_pending->state != NvTaskContext::kStateFailed)
        return false;
    m_locationValue = m_pending->state == NvTaskContext::kStateSucceeded ? m_pending->resultId : -1;
    DropPending();
    m_positionUpdatePending = false;
    return false;
}
