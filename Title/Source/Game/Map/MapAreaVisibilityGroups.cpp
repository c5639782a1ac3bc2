/*
 * Tracks navigation nodes around a point as they enter, stay in and leave, and merges the groups
 * of the nodes that count into one mask per area. AddNode marks a node as touched; Advance then
 * consumes the touches, steps each state and rebuilds the masks from nothing. A node therefore has
 * to be added again before each Advance to stay in.
 */
#include "Title/Source/Game/Map/MapAreaVisibilityGroups.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace MapNaviGroupSetDetail {
zk_float32 Clamp01(zk_float32 value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
const MapGroupMask kNoGroups;
}  // namespace MapNaviGroupSetDetail

void MapNaviGroupSet::AddNode(zk_int32 nodeId, const void* entry, zk_float32 distance) {
    if (distance > farRadius || entry == nullptr) return;
    for (MapNaviGroupNode* node = m_head; node != nullptr; node = node->next) {
        if (node->nodeId != nodeId) continue;
        node->entry = entry;
        node->touched = 1;
        node->distance = distance;
        return;
    }
    // A new node is admitted only within nearRadius, while a listed one is refreshed out to
    // farRadius, so a node near the border does not flicker.
    if (distance > nearRadius || m_allocator == nullptr) return;
    void* memory = m_allocator->Allocate(sizeof(MapNaviGroupNode));
    if (memory == nullptr) return;
    auto* node = new (memory) MapNaviGroupNode();
    node->nodeId = nodeId;
    node->entry = entry;
    node->touched = 1;
    node->state = MapNaviGroupNode::kEntering;
    node->distance = distance;
    const zk_float32 scale = nearRadius > 1.0f ? nearRadius : 1.0f;
    // Closer nodes get a head start: with nearRadius 10, enterDelay 2 and distance 2.5 the timer
    // starts at 0.75 * 2 = 1.5, leaving 0.5 to wait. The scale of at least 1 avoids dividing by
    // zero.
    node->timer = (1.0f - MapNaviGroupSetDetail::Clamp01(distance / scale)) * enterDelay;
    node->next = m_head;
    m_head = node;
}

void MapNaviGroupSet::Advance(zk_float32 frameTime, const MapNaviGroupSource* source) {
    // Keeps the near radius at least 1 below the far one: 20 and 19.5 become 20 and 19.
    if (!(farRadius - 1.0f > nearRadius)) nearRadius = farRadius - 1.0f;
    for (MapGroupMask& mask : m_masks) mask = MapGroupMask();
    MapNaviGroupNode** link = &m_head;
    while (MapNaviGroupNode* node = *link) {
        node->timer += frameTime;
        const bool touched = node->touched != 0;
        node->previouslyTouched = node->touched;
        node->touched = 0;
        // Losing the id stops the node adding groups at once, while its leave delay still runs. If
        // the same id is added later, it gets a fresh node that must enter again.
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
        // The link now holds the following node, so the loop continues without advancing it.
        if (next == 0) {
            *link = node->next;
            node->~MapNaviGroupNode();
            m_allocator->Free(node);
            continue;
        }
        if (next != node->state) {
            node->state = static_cast<zk_uint8>(next);
            // Restarting the timer makes leaveDelay count from the moment the node began leaving.
            node->timer = 0.0f;
        }
        zk_int32 area = -1;
        MapGroupMask groups;
        if (node->state != MapNaviGroupNode::kEntering && node->nodeId != -1 && source != nullptr &&
            source->FindNodeGroups(node->nodeId, area, groups) && area >= 0 && area < kAreaCount)
            m_masks[area] |= groups;
        link = &node->next;
    }
}

void MapNaviGroupSet::Clear() {
    while (MapNaviGroupNode* node = m_head) {
        m_head = node->next;
        node->~MapNaviGroupNode();
        m_allocator->Free(node);
    }
    for (MapGroupMask& mask : m_masks) mask = MapGroupMask();
}

const MapGroupMask& MapNaviGroupSet::GetMask(zk_int32 areaIndex) const {
    // An index out of range yields a shared default mask, so the returned reference is valid for
    // any index.
    return areaIndex >= 0 && areaIndex < kAreaCount ? m_masks[areaIndex] : MapNaviGroupSetDetail::kNoGroups;
}

const MapNaviGroupNode* MapNaviGroupSet::FindNode(zk_int32 nodeId) const {
    for (const MapNaviGroupNode* node = m_head; node != nullptr; node = node->next)
        if (node->nodeId == nodeId) return node;
    return nullptr;
}

zk_int32 MapNaviGroupSet::GetNodeCount() const {
    zk_int32 count = 0;
    for (const MapNaviGroupNode* node = m_head; node != nullptr; node = node->next) ++count;
    return count;
}
