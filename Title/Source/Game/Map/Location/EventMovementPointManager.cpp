/*
 * Builds one control per watched point with placement new in allocator memory, so each is
 * destroyed by an explicit destructor call and then freed. The controls in use fill the first
 * m_count slots without gaps, which the loops here rely on. Controls only borrow their points, so
 * RemoveLayout has to run while the layout's points still exist.
 */
#include "Title/Source/Game/Map/Location/EventMovementPointManager.h"

#include <functional>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"

void EventMovementPointCtrl::Update(const Vector4* playerPosition) {
    if (m_point == nullptr || playerPosition == nullptr) return;
    // The old result must be saved before the new test; inside set with wasInside clear then marks
    // the frame of entry. A null position leaves both flags as they were.
    m_wasInside = m_inside;
    m_inside = m_point->Contains(*playerPosition) ? 1 : 0;
}

EventMovementPointManager::EventMovementPointManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    void* block = allocator != nullptr ? allocator->Allocate(sizeof(EventMovementPointCtrl*) * kCapacity) : nullptr;
    m_ctrls = static_cast<EventMovementPointCtrl**>(block);
}

EventMovementPointManager::~EventMovementPointManager() {
    Reset();
    if (m_ctrls != nullptr) m_allocator->Free(m_ctrls);
}

void EventMovementPointManager::Reset() {
    for (zk_int32 i = 0; i < m_count; ++i) {
        m_ctrls[i]->~EventMovementPointCtrl();
        m_allocator->Free(m_ctrls[i]);
    }
    m_count = 0;
}

void EventMovementPointManager::AddLayout(const MapAreaLayout& layout) {
    if (m_ctrls == nullptr) return;
    for (zk_int32 i = 0; i < layout.GetPointTotal() && m_count < kCapacity; ++i) {
        MapPoint* point = layout.GetPointAt(i);
        if (point->GetEntry().GetKind() != kEventMovementKind) continue;
        void* block = m_allocator->Allocate(sizeof(EventMovementPointCtrl));
        if (block == nullptr) return;
        m_ctrls[m_count++] = new (block) EventMovementPointCtrl(m_allocator, point);
    }
}

void EventMovementPointManager::RemoveLayout(const MapAreaLayout& layout) {
    const MapPoint* first = layout.GetPointAt(0);
    const MapPoint* end = first != nullptr ? first + layout.GetPointTotal() : nullptr;
    zk_int32 kept = 0;
    for (zk_int32 i = 0; i < m_count; ++i) {
        EventMovementPointCtrl* ctrl = m_ctrls[i];
        const std::less<const MapPoint*> before;
        // Membership is decided by address: the layout's points are treated as one array, and
        // std::less orders even pointers from different arrays. If controls 1 and 2 of five match,
        // 0, 3 and 4 close up into slots 0 to 2.
        if (first != nullptr && !before(ctrl->GetPoint(), first) && before(ctrl->GetPoint(), end)) {
            ctrl->~EventMovementPointCtrl();
            m_allocator->Free(ctrl);
        } else {
            m_ctrls[kept++] = ctrl;
        }
    }
    m_count = kept;
}

void EventMovementPointManager::Update(const Vector4* playerPosition) {
    for (zk_int32 i = 0; i < m_count; ++i) m_ctrls[i]->Update(playerPosition);
}
