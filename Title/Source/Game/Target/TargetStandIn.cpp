/*
 * Keeps targets and their ids in two parallel vectors, searched linearly by id, entity or target.
 * An index means the same registration in both, so adding and removing must change them together.
 */
#include "Title/Source/Game/Target/TargetStandIn.h"

#include <cstddef>

#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameEntity.h"

void TargetManager::AddTarget(TargetCtrl* target) {
    if (!target) return;
    Log("AddTarget");
    m_targets.push_back(target);
    const zk_uint32 serial = m_nextSerial;
    // Wraps from 0xFFFF to 1, so no id has the zero serial that GetTarget refuses. The third
    // registration gets 0x00030003.
    m_nextSerial = serial >= 0xFFFFu ? 1u : serial + 1u;
    m_targetIds.push_back((serial << 16) | serial);
}

void TargetManager::RemoveTarget(TargetCtrl* target) {
    for (zk_size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i] != target) continue;
        Log("RemoveTarget");
        m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(i));
        m_targetIds.erase(m_targetIds.begin() + static_cast<std::ptrdiff_t>(i));
        // Stops at the first match: a target added twice keeps its later entry and id.
        return;
    }
}

TargetCtrl* TargetManager::GetTarget(zk_uint32 targetId) const {
    if ((targetId >> 16) == 0) return nullptr;
    for (zk_size_t i = 0; i < m_targetIds.size(); ++i)
        if (m_targetIds[i] == targetId) return m_targets[i];
    return nullptr;
}

zk_uint32 TargetManager::MakeHandle(const GameEntity* entity) const {
    if (!entity) return 0;
    // Calls into the registered targets, so a target must be removed before it is destroyed.
    for (zk_size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i]->GetEntity() == entity) return m_targetIds[i];
    return 0;
}

zk_uint32 TargetManager::GetTargetId(const TargetCtrl* target) const {
    for (zk_size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i] == target) return m_targetIds[i];
    return 0;
}

TargetCtrl::~TargetCtrl() = default;

bool TargetMapCtrl::IsLevelAvailable() const {
    const MapEntity* entity = MapEntity::CastFrom(m_mapEntity);
    return entity == nullptr || entity->IsLevelAvailable(-1);
}
