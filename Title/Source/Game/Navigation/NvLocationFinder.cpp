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
    // A position handed over while the search was out is not the one searched: it keeps its
    // request, so the next step searches again instead of leaving the old place standing.
    const Vector4& searched = m_pending->position;
    m_positionUpdatePending = searched.x != m_position.x || searched.y != m_position.y ||
                              searched.z != m_position.z || searched.w != m_position.w;
    DropPending();
    return false;
}
