#include "Title/Source/Game/Map/Navigation/MapAreaVisibilityGroups.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace MapNaviGroupSetDetail {
zk_float32 Clamp01(zk_float32 value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
const MapGroupMask kNoGroups;
constexpr zk_int32 kFirstCapacity = 16;
}  // namespace MapNaviGroupSetDetail

bool MapNaviGroupSet::Grow() { return Resize(m_capacity > 0 ? m_capacity * 2 : MapNaviGroupSetDetail::kFirstCapacity); }

bool MapNaviGroupSet::Resize(zk_int32 capacity) {
    if (m_allocator == nullptr || capacity < m_count) return false;
    void* memory = m_allocator->AllocateAligned(sizeof(MapNaviGroupNode) * static_cast<zk_size_t>(capacity),
                                                alignof(MapNaviGroupNode));
    if (memory == nullptr) return false;
    auto* nodes = static_cast<MapNaviGroupNode*>(memory);
    for (zk_int32 i = 0; i < m_count; ++i) {
        new (&nodes[i]) MapNaviGroupNode(m_nodes[i]);
        m_nodes[i].~MapNaviGroupNode();
    }
    // The chain of nodes with an id keeps its order; its links move with the nodes.
    auto moved = [&](MapNaviGroupNode* node) { return node != nullptr ? nodes + (node - m_nodes) : nullptr; };
    for (zk_int32 i = 0; i < m_count; ++i) nodes[i].nextWithId = moved(nodes[i].nextWithId);
    m_firstWithId = moved(m_firstWithId);
    if (m_nodes != nullptr) m_allocator->Free(m_nodes);
    m_nodes = nodes;
    m_capacity = capacity;
    LinkInOrder();
    return true;
}

void MapNaviGroupSet::LinkInOrder() {
    for (zk_int32 i = 0; i < m_count; ++i) m_nodes[i].next = i > 0 ? &m_nodes[i - 1] : nullptr;
    m_head = m_count > 0 ? &m_nodes[m_count - 1] : nullptr;
}

void MapNaviGroupSet::AddNode(zk_int32 nodeId, const void* entry, zk_float32 distance) {
    if (distance > farRadius || entry == nullptr) return;
    // Only a node that still has its id can be the one reported (an id of -1, which no search
    // reports, would match the lost ones too).
    const bool lostId = nodeId == -1;
    for (MapNaviGroupNode* node = lostId ? m_head : m_firstWithId; node != nullptr;
         node = lostId ? node->next : node->nextWithId) {
        if (node->nodeId != nodeId) continue;
        node->entry = entry;
        node->touched = 1;
        node->distance = distance;
        return;
    }
    if (distance > nearRadius) return;
    if (m_count == m_capacity && !Grow()) return;
    // At the array's end: the head of the list.
    auto* node = new (&m_nodes[m_count]) MapNaviGroupNode();
    node->nodeId = nodeId;
    node->entry = entry;
    node->touched = 1;
    node->state = MapNaviGroupNode::kEntering;
    node->distance = distance;
    const zk_float32 scale = nearRadius > 1.0f ? nearRadius : 1.0f;
    node->timer = (1.0f - MapNaviGroupSetDetail::Clamp01(distance / scale)) * enterDelay;
    node->next = m_head;
    m_head = node;
    node->nextWithId = m_firstWithId;
    m_firstWithId = node;
    ++m_count;
}

void MapNaviGroupSet::Advance(zk_float32 frameTime, const MapNaviGroupSource* source) {
    if (!(farRadius - 1.0f > nearRadius)) nearRadius = farRadius - 1.0f;
    for (MapGroupMask& mask : m_masks) mask = MapGroupMask();
    // Each node moves on by itself and the masks only gather bits, so the nodes are taken in
    // array order (from the list's last to its head) and the ones that stay are moved down over
    // the dropped ones in the same walk. The chain of nodes with an id is built from its end.
    MapNaviGroupNode* withId = nullptr;
    zk_int32 kept = 0;
    for (zk_int32 i = 0; i < m_count; ++i) {
        MapNaviGroupNode* node = &m_nodes[i];
        node->timer += frameTime;
        const bool touched = node->touched != 0;
        node->previouslyTouched = node->touched;
        node->touched = 0;
        if (!touched) node->nodeId = -1;
        const bool inside = node->distance <= farRadius && node->distance <= nearRadius;
        zk_int32 next = node->state;
        switch (node->state) {
        case MapNaviGroupNode::kEntering:
            next = touched && inside ? (node->timer >= enterDelay ? MapNaviGroupNode::kIn : MapNaviGroupNode::kEntering)
                                     : 0;
            break;
        case MapNaviGroupNode::kIn:
            next = touched && node->distance <= farRadius ? MapNaviGroupNode::kIn : MapNaviGroupNode::kLeaving;
            break;
        default:
            next = touched && inside ? MapNaviGroupNode::kIn
                                     : (node->timer >= leaveDelay ? 0 : MapNaviGroupNode::kLeaving);
            break;
        }
        if (next == 0) {
            node->~MapNaviGroupNode();
            continue;
        }
        if (next != node->state) {
            node->state = static_cast<zk_uint8>(next);
            node->timer = 0.0f;
        }
        zk_int32 area = -1;
        MapGroupMask groups;
        if (node->state != MapNaviGroupNode::kEntering && node->nodeId != -1 && source != nullptr &&
            source->FindNodeGroups(node->nodeId, area, groups) && area >= 0 && area < kAreaCount)
            m_masks[area] |= groups;
        MapNaviGroupNode* place = &m_nodes[kept];
        if (place != node) {
            new (place) MapNaviGroupNode(*node);
            node->~MapNaviGroupNode();
        }
        place->next = kept > 0 ? place - 1 : nullptr;
        ++kept;
        if (place->nodeId != -1) {
            place->nextWithId = withId;
            withId = place;
        }
    }
    m_count = kept;
    m_head = kept > 0 ? &m_nodes[kept - 1] : nullptr;
    m_firstWithId = withId;
    // After a burst of lost nodes has left, the array gives back what it no longer needs (when
    // the allocator can make the smaller one).
    if (m_capacity > MapNaviGroupSetDetail::kFirstCapacity && m_count <= m_capacity / 4) Resize(m_capacity / 2);
}

void MapNaviGroupSet::Clear() {
    for (zk_int32 i = 0; i < m_count; ++i) m_nodes[i].~MapNaviGroupNode();
    if (m_nodes != nullptr) m_allocator->Free(m_nodes);
    m_nodes = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_head = nullptr;
    m_firstWithId = nullptr;
    for (MapGroupMask& mask : m_masks) mask = MapGroupMask();
}

const MapGroupMask& MapNaviGroupSet::GetMask(zk_int32 areaIndex) const {
    return areaIndex >= 0 && areaIndex < kAreaCount ? m_masks[areaIndex] : MapNaviGroupSetDetail::kNoGroups;
}

const MapNaviGroupNode* MapNaviGroupSet::FindNode(zk_int32 nodeId) const {
    for (const MapNaviGroupNode* node = m_head; node != nullptr; node = node->next)
        if (node->nodeId == nodeId) return node;
    return nullptr;
}
